#pragma once

// The list view of a category block's rows: turns clicks, drags, swipes and keys on the rows into
// actions.

#include "gui/hauptseite/artikel_delegate.h"
#include "gui/hauptseite/artikel_modell.h"

#include <QListView>
#include <QPersistentModelIndex>
#include <QPixmap>

#include <optional>

namespace korbly {

// The rows of one group (open or done). It has no scrolling of its own: its height follows its
// content, so the page around it scrolls. It paints only what is visible.
class ArtikelListe final : public QListView
{
    Q_OBJECT

public:
    ArtikelListe(ZeilenArt art, QWidget* parent = nullptr);

    ArtikelModell* modell() const { return _modell; }
    ArtikelDelegate* zeilenDelegate() const { return _delegate; }
    ZeilenArt art() const { return _art; }

    // The part of the row at a point of the viewport (and the row's index).
    ZeilenBereich bereichBei(const QPoint& punkt, QModelIndex* index = nullptr) const;
    // A part's rectangle in viewport coordinates; empty when the row does not have that part.
    QRect bereichRechteck(const QModelIndex& index, ZeilenBereich bereich) const;
    // Where that part is drawn, in viewport coordinates (inside its clickable rectangle).
    QRect gemaltesRechteck(const QModelIndex& index, ZeilenBereich bereich) const;
    // How far a row or chip must be dragged to the left to delete it.
    static int wischSchwelle(int breite);
    // The tooltip of a part; empty for parts without one.
    static QString bereichTooltip(ZeilenBereich bereich);

    // Acts on a part of a row as a click on it does (clicks, keys and screen readers all come here).
    void ausloesen(const QModelIndex& index, ZeilenBereich bereich);

    // The height of all rows.
    int inhaltsHoehe() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // For the delegate.
    ArtikelDelegate::Zustand zustand(const QModelIndex& index) const;

Q_SIGNALS:
    // A click on a part of a row, or its key.
    void bereichAusgeloest(const QModelIndex& index, ZeilenBereich bereich);
    // A row dragged to the left past the threshold and let go.
    void weggewischt(const QModelIndex& index);
    // An open row dragged by its handle to another place: the old row and the gap it was dropped in,
    // counted before the row was taken out (the first of three moved to the end: 0 and 3).
    void verschoben(int alterIndex, int neuerIndex);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override;

private:
    enum class Modus { klick, wischen, ziehen, nichts };
    struct Druck
    {
        QPersistentModelIndex index;
        ZeilenBereich bereich = ZeilenBereich::keiner;
        QPoint start;
        QPoint jetzt;
        Modus modus = Modus::klick;
        int versatz = 0; // swipe: how far to the left
        int luecke = -1; // drag: the gap the row would be dropped in
        QPixmap bild; // drag: the row as it follows the pointer
        int greifY = 0; // drag: where in the row it was taken
    };

    void hoeheAnpassen();
    void zeileAktualisieren(const QModelIndex& index);
    int lueckeBei(int y) const;
    void hoverSetzen(const QModelIndex& index, ZeilenBereich bereich);
    void sichtbarMachen(const QModelIndex& index);

    ZeilenArt _art;
    ArtikelModell* _modell;
    ArtikelDelegate* _delegate;
    std::optional<Druck> _druck;
    QPersistentModelIndex _hoverIndex;
    ZeilenBereich _hoverBereich = ZeilenBereich::keiner;
    int _hoehe = -1;
    bool _tastaturFokus = false; // the focus ring shows only while the keyboard is used
};

} // namespace korbly
