#pragma once

// Paints an article row and knows where its parts are.

#include "gui/hauptseite/artikel_zeile.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QStyledItemDelegate>

namespace korbly {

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
    // Where a part is drawn: the boxes and the swatch centred in their clickable zone, every other
    // part fills its zone.
    QRect gemaltesRechteck(const Geometrie& g, ZeilenBereich bereich) const;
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
    void maleBox(QPainter* p, const QRect& box, bool gehakt, bool rund) const;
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

} // namespace korbly
