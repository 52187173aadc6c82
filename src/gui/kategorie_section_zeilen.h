#pragma once

// The article rows of a category block: a small list model whose rows carry their display texts
// (worked out once when the data is set), the delegate that paints a row and knows where its parts
// are, and the list view that turns clicks, drags, swipes and keys on the rows into actions.

#include "core/models/korbly_item.h"

#include <QAbstractListModel>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QListView>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QStringList>
#include <QStyledItemDelegate>

#include <optional>

namespace korbly {

// Open rows (drag handle, count buttons) or rows of the done block.
enum class ZeilenArt { offen, erledigt };

// The parts of a row the user can act on.
enum class ZeilenBereich {
    keiner,
    zeile, // anywhere else on the row: opens or closes its controls
    foto, // the thumbnail: full-screen photo
    griff, // the drag handle
    erledigtBox, // the done box
    farbe, // the colour swatch
    auswahl, // the selection box (selection mode)
    bearbeiten, // control line: edit
    farbeKnopf, // control line of done rows: colour
    loeschen, // control line: delete
    minus, // control line of open rows: count − 1
    anzahl, // control line: the count, opens the count picker
    plus, // control line of open rows: count + 1
};

// One row as shown. The texts are built when the row's data is set, so painting never translates.
struct ArtikelZeile
{
    RavivavIvez artikel;
    QString titel; // open: "3 x Milch"; done: "Milch"
    QStringList details; // the lines below the title
    QString endText; // done rows outside selection mode: "3x"
    QString zugaenglich; // what a screen reader says about the row
    QColor farbe; // the article's colour; invalid without one
    QPixmap vorschau; // the photo's thumbnail; null without a photo that can be shown
    bool fotoDatei = false; // the photo is a file (looked at again with new data) rather than embedded
    bool ausgewaehlt = false;
    bool aufgeklappt = false;
};

// Builds a row for an article. The photo is taken from `vorher` when it shows the same photo,
// otherwise from the thumbnail cache.
ArtikelZeile baueArtikelZeile(const RavivavIvez& artikel, ZeilenArt art, bool ausgewaehlt, bool aufgeklappt,
    const ArtikelZeile* vorher = nullptr);

// The photo of an article: the embedded image or the file's image; null when there is none.
QImage fotoBild(const QString& fotoPath);
// Its square thumbnail as the rows show it, sharp at twice the size. Decoded thumbnails are kept by
// photo reference (a file only while it exists), so a photo is decoded once. `istDatei` tells
// whether the reference is a file path rather than an embedded image.
QPixmap fotoVorschau(const QString& fotoPath, bool* istDatei = nullptr);

class ArtikelModell final : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Rolle {
        IdRolle = Qt::UserRole + 1,
        DetailsRolle, // QStringList: the lines below the title
        AufgeklapptRolle, // bool
        AusgewaehltRolle, // bool
        FotoRolle, // bool: a thumbnail is shown
    };

    explicit ArtikelModell(ZeilenArt art, QObject* parent = nullptr);

    ZeilenArt art() const { return _art; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const ArtikelZeile& zeile(int row) const { return _zeilen.at(row); }
    const QList<ArtikelZeile>& zeilen() const { return _zeilen; }
    // The row of an id; -1 when it has none.
    int zeileVon(const QString& id) const;

    // Takes the rows. Rows whose id stays keep their model index (changed texts are a dataChanged);
    // only rows that came, went or moved are inserted, removed or moved. A big reshuffle resets.
    void setZeilen(const QList<ArtikelZeile>& neu);
    void setzeZeile(int row, const ArtikelZeile& zeile);
    void einfuegen(int row, const ArtikelZeile& zeile);
    // Adds rows at the end (one insertion).
    void anhaengen(const QList<ArtikelZeile>& zeilen);
    void entfernen(int row);

private:
    void ersetzen(int row, const ArtikelZeile& zeile);

    ZeilenArt _art;
    QList<ArtikelZeile> _zeilen;
};

// Paints a row and tells where its parts are.
class ArtikelDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // Where the parts of one row are, in the coordinates of the row's rectangle. Rectangles of parts
    // the row does not have are empty.
    struct Geometrie
    {
        QRect kachel; // the row's rounded tile
        QRect foto, griff, box, titel, farbe, auswahl, endText;
        QList<QRect> detailZeilen;
        QRect leiste; // the control line of an opened row
        QRect bearbeiten, farbeKnopf, loeschen, minus, anzahl, plus;
    };

    ArtikelDelegate(ZeilenArt art, QObject* parent = nullptr);

    void setSeitenFarbe(const QColor& farbe);
    QColor seitenFarbe() const { return _seite; }
    void setAuswahlModus(bool an);
    bool auswahlModus() const { return _auswahlModus; }

    Geometrie geometrie(const QRect& rect, const ArtikelZeile& zeile) const;
    QRect bereichRechteck(const Geometrie& g, ZeilenBereich bereich) const;
    int zeilenHoehe(const ArtikelZeile& zeile) const;

    // What a row looks like apart from its data.
    struct Zustand
    {
        ZeilenBereich hover = ZeilenBereich::keiner;
        bool fokus = false;
        bool gezogen = false; // the row being dragged to another place (drawn faint in its old place)
        int wischVersatz = 0; // < 0 while the row is swiped to the left
    };
    void maleZeile(QPainter* p, const QRect& rect, const ArtikelZeile& zeile, const Zustand& zustand) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void maleBox(QPainter* p, const QRect& r, bool gehakt, bool rund) const;
    void maleKnopf(QPainter* p, const QRect& r, const QIcon& icon, bool hover) const;
    void icons();

    ZeilenArt _art;
    QColor _seite;
    bool _auswahlModus = false;
    QFont _titelFont, _detailFont, _anzahlFont, _endFont;
    int _titelHoehe = 0;
    int _detailHoehe = 0;
    QIcon _griffIcon, _bearbeitenIcon, _loeschenIcon, _minusIcon, _plusIcon, _paletteIcon, _paletteKleinIcon,
        _wischIcon;
};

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
    // How far a row or chip must be dragged to the left to delete it.
    static int wischSchwelle(int breite);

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
