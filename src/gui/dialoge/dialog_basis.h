#pragma once

#include <QCoro/QCoroTask>
#include <QColor>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QString>

class QFrame;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace korbly {

// The colours the dialogs share.
namespace DialogFarben {
inline const QColor primaer{0x19, 0x76, 0xD2};        // the seed blue of the program
inline const QColor primaerContainer{0xD6, 0xE6, 0xFA}; // light blue behind a selected row
inline const QColor aufPrimaerContainer{0x0D, 0x3C, 0x75};
inline const QColor rot{0xD3, 0x2F, 0x2F};
inline const QColor text{0x21, 0x21, 0x21};
inline const QColor textGrau{0x61, 0x61, 0x61};
inline const QColor rahmenGrau{0xBD, 0xBD, 0xBD};
inline const QColor mittelGrau{0x9E, 0x9E, 0x9E};
inline const QColor hellGrau{0xE0, 0xE0, 0xE0};
inline const QColor bernstein{0xFF, 0xB3, 0x00};
} // namespace DialogFarben

// A colour text "#RRGGBB" read as an opaque colour; `ersatz` for anything else.
QColor farbeAusText(const QString& text, const QColor& ersatz);

// A filled circle of `farbe`, `durchmesser` pixels wide (drawn sharp on HiDPI screens).
QPixmap kreisPixmap(const QColor& farbe, int durchmesser, qreal pixelRatio = 1.0);

// A modal dialog that covers the window of its parent with a scrim and holds its content on a card
// with rounded corners: in the middle of the window, as a sheet at its bottom edge, or (without a
// card) over the whole window. It is drawn inside the window, as a child of the window's outermost
// widget, never as a window of its own; while it is open, keys, shortcuts and clicks reach only it.
// It follows the window when it is resized.
class OverlayDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Lage { mitte, unten, voll };

    // `zusatzStil`: further style sheet rules of the dialog, after the shared ones. (The style sheet
    // is set once here: a second setStyleSheet would not reach widgets below the card.)
    OverlayDialog(QWidget* parent, Lage lage, bool aussenKlickSchliesst, QColor scrim = QColor(0, 0, 0, 110),
                  const QString& zusatzStil = {});
    ~OverlayDialog() override;

    // Puts the keyboard focus inside the dialog (its default button, else its first control) unless
    // it is already there.
    void fokusHinein();

    // Raises the open dialogs over `fenster` again, in the order they opened: a page that raises one
    // of its own floating widgets (the add button) calls this so that no widget sits above a scrim.
    static void obenHalten(QWidget* fenster);

    // The card and its layout; null for Lage::voll.
    QFrame* karte() const { return _karte; }
    QVBoxLayout* karteLayout() const { return _karteLayout; }

    // The card's preferred width; it never gets wider than the window allows.
    void setKartenBreite(int breite);
    virtual int kartenBreite() const;
    // The card's greatest height (besides the window's own limit); 0 for none.
    void setKartenMaxHoehe(int hoehe);

    // The area the dialog covers, in global coordinates: the parent's window, or the screen.
    QRect fensterRechteck() const;

    // Places the dialog over the window and the card in it.
    void anpassen();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The card's height for its width: its layout's natural height.
    virtual int kartenHoehe(int breite) const;

private:
    void karteSetzen();

    Lage _lage;
    bool _aussenKlickSchliesst;
    QColor _scrim;
    QFrame* _karte = nullptr;
    QVBoxLayout* _karteLayout = nullptr;
    int _kartenBreite = 400;
    int _kartenMaxHoehe = 0;
    QWidget* _fenster = nullptr;
    QPointer<QWidget> _vorherFokus;
};

// Carries the end of one dialog to the coroutine waiting for it.
class DialogWaechter : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void fertig(int code);
};

// Opens the dialog (window-modal, without a nested event loop), waits until it is finished and
// answers its result code; QDialog::Rejected when the dialog is destroyed before. Then the dialog is
// deleted (later).
QCoro::Task<int> oeffneUndWarte(QDialog* dialog);

// A dialog in the middle of the window whose card starts with its title; named for tests and screen
// readers by `objectName` and the title. Outside clicks do not close it.
OverlayDialog* titelDialog(QWidget* parent, const QString& objectName, const QString& titel, int breite);

// Building blocks of the dialogs' content. Labels show plain text only.
QLabel* titelLabel(const QString& text, QWidget* parent);
QLabel* textLabel(const QString& text, QWidget* parent);
QLabel* untertitelLabel(const QString& text, QWidget* parent);
QLabel* iconLabel(const QString& iconName, const QColor& farbe, int px, QWidget* parent);
// A title row: an icon (optional) and the title.
QHBoxLayout* titelZeile(const QString& iconName, const QColor& iconFarbe, QLabel* titel);

// A flat text button in the primary colour.
QPushButton* textKnopf(const QString& text, const QString& objectName, QWidget* parent);
// A filled button in `farbe` with white text.
QPushButton* gefuellterKnopf(const QString& text, const QString& objectName, const QColor& farbe, QWidget* parent);
// A button row aligned to the right.
QHBoxLayout* knopfZeile(std::initializer_list<QPushButton*> knoepfe);

// A full-width, flat button that holds its own widgets in a row (an icon, a label with plain text, …).
// Its labels let clicks through; keyboard and screen readers see one button.
class ZeilenKnopf : public QPushButton
{
    Q_OBJECT

public:
    explicit ZeilenKnopf(QWidget* parent = nullptr);
    QHBoxLayout* zeile() const { return _zeile; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Adds a widget to the row and makes it transparent for the mouse.
    void hinzufuegen(QWidget* widget, int stretch = 0);

private:
    QHBoxLayout* _zeile;
};

// A switch: a rounded track with a thumb, on to the right in the primary colour.
class Schalter : public QAbstractButton
{
    Q_OBJECT

public:
    explicit Schalter(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A row of a title, a subtitle under it and a control at its end (a check box or a switch); a click
// anywhere on the row toggles the control.
class SchalterZeile : public QWidget
{
    Q_OBJECT

public:
    SchalterZeile(QAbstractButton* steuerung, QWidget* parent = nullptr);
    void setTexte(const QString& titel, const QString& untertitel);
    QAbstractButton* steuerung() const { return _steuerung; }
    QLabel* titel() const { return _titel; }
    QLabel* untertitel() const { return _untertitel; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QAbstractButton* _steuerung;
    QLabel* _titel;
    QLabel* _untertitel;
};

// A scrolling area whose natural height is that of its content, so that a dialog grows with its
// content up to its limit and scrolls beyond. Only scrolls vertically.
class ScrollBereich : public QScrollArea
{
    Q_OBJECT

public:
    ScrollBereich(QWidget* inhalt, QWidget* parent);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int breite) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// A thin horizontal line.
QFrame* trennLinie(QWidget* parent);

} // namespace korbly
