#pragma once

#include <QCoro/QCoroTask>
#include <QColor>
#include <QStackedWidget>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace korbly {

// A page pushed on top of the main page inside the same window: a title bar with a back button,
// the title and the page's actions, and the page's body below. The back button and Escape leave the
// page without saving (`schliessen`).
//
// Object names: "zurueck_button", "seiten_titel".
class Seite : public QWidget
{
    Q_OBJECT

public:
    Seite(const QString& titel, const QColor& titelFarbe, QWidget* parent = nullptr);

    void setTitel(const QString& titel);
    QString titel() const;
    QToolButton* zurueckKnopf() const { return _zurueck; }
    // The row at the end of the title bar that holds the page's actions.
    QHBoxLayout* aktionen() const { return _aktionen; }
    // The body below the title bar.
    QVBoxLayout* inhalt() const { return _inhalt; }
    // A round icon button for the title bar (white icon).
    QToolButton* titelKnopf(const QString& objectName, const QString& icon, const QString& tooltip);

    bool istGeschlossen() const { return _geschlossen; }

public Q_SLOTS:
    // Leaves the page; it is removed from the window soon after.
    void schliessen();
    // The back button and Escape: leaves the page (a page with unsaved changes asks first).
    virtual void zurueck() { schliessen(); }

Q_SIGNALS:
    void geschlossen();

protected:
    // Escape (or Back) was pressed; true when the page used it itself, so that it does not close.
    virtual bool escapeAbfangen() { return false; }

private:
    QLabel* _titel;
    QToolButton* _zurueck;
    QHBoxLayout* _aktionen;
    QVBoxLayout* _inhalt;
    bool _geschlossen = false;
};

// The stack of the window's views: the main view at the bottom and pushed pages above it.
class SeitenStapel : public QStackedWidget
{
    Q_OBJECT

public:
    using QStackedWidget::QStackedWidget;

    // Shows the page on top and returns when it has closed (or was destroyed); then it is removed
    // and deleted, and the view below it shows again.
    QCoro::Task<> zeigeUndWarte(Seite* seite);

    // The page on top; null while the main view shows.
    Seite* oberste() const;

Q_SIGNALS:
    // A page was pushed or removed.
    void obersteGeaendert();
};

} // namespace korbly
