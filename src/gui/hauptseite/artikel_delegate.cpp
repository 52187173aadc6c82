/*
 * Paints one article row of a list view and works out where each clickable part of that row lies.
 * geometrie lays parts out from the left (photo, handle, box) and from the right (selection box or
 * end text, then swatch). It centres the title and detail lines in the space between and, for an
 * opened row, places the control buttons in a line below. paint and sizeHint fetch the row from an
 * ArtikelModell, and paint asks an ArtikelListe view for hover, focus, drag and swipe state before
 * handing everything to maleZeile. The list calls the same geometrie and bereichRechteck for hit
 * tests, so drawing and clicking share one layout.
 */
#include "gui/hauptseite/artikel_delegate.h"
#include "gui/hauptseite/zeilen_masse.h"
#include "gui/hauptseite/artikel_liste.h"

#include "core/models/farbe.h"
#include "core/text/ui_uebersetzer.h"
#include "gui/material_icons.h"

#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QHash>
#include <QHelpEvent>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace korbly {

using namespace zeilen;

// ---- delegate ----

ArtikelDelegate::ArtikelDelegate(ZeilenArt art, QObject* parent)
    : QStyledItemDelegate(parent)
    , _art(art)
    , _seite(0x19, 0x76, 0xD2)
{
    // Each font starts from the application font, so the family follows the platform, with pixel
    // sizes fixed for the row layout.
    _titelFont = QApplication::font();
    _titelFont.setPixelSize(15);
    _detailFont = QApplication::font();
    _detailFont.setPixelSize(13);
    _anzahlFont = QApplication::font();
    _anzahlFont.setPixelSize(19);
    _anzahlFont.setBold(true);
    _endFont = QApplication::font();
    _endFont.setPixelSize(14);
    _endFont.setWeight(QFont::DemiBold);
    // Rows of the erledigt kind get a struck-through title; the strike-out does not change the
    // measured heights below.
    if (art == ZeilenArt::erledigt)
        _titelFont.setStrikeOut(true);
    // Title and detail line heights, with a few pixels of spacing, are measured only here and
    // reused by geometrie and zeilenHoehe; nothing recomputes them later.
    _titelHoehe = QFontMetrics(_titelFont).height() + 6;
    _detailHoehe = QFontMetrics(_detailFont).height() + 1;
    icons();
}

// Renders every icon once with its colour baked in. Only the plus icon uses _seite, which the
// member list sets before this runs, so setSeitenFarbe has to rebuild just that one.
void ArtikelDelegate::icons()
{
    _griffIcon = MaterialIcons::icon(QStringLiteral("drag_indicator"), QColor(0xBD, 0xBD, 0xBD), 20);
    _bearbeitenIcon = MaterialIcons::icon(QStringLiteral("edit"), detailFarbe, 20);
    _loeschenIcon = MaterialIcons::icon(QStringLiteral("delete"), rot, 20);
    _minusIcon = MaterialIcons::icon(QStringLiteral("remove"), detailFarbe, 22);
    _plusIcon = MaterialIcons::icon(QStringLiteral("add"), _seite, 22);
    _paletteIcon = MaterialIcons::icon(QStringLiteral("palette"), detailFarbe, 20);
    _paletteKleinIcon = MaterialIcons::icon(QStringLiteral("palette"), QColor(0x75, 0x75, 0x75), 14);
    _wischIcon = MaterialIcons::icon(QStringLiteral("delete"), Qt::white, 24);
}

void ArtikelDelegate::setSeitenFarbe(const QColor& farbe)
{
    // An unchanged colour returns early, so the icon is not rendered again.
    if (farbe == _seite)
        return;
    // Boxes, focus ring, tile tint and count read _seite at paint time; the delegate requests no
    // repaint here, so the view has to update itself to show the new colour.
    _seite = farbe;
    _plusIcon = MaterialIcons::icon(QStringLiteral("add"), _seite, 22);
}

void ArtikelDelegate::setAuswahlModus(bool an)
{
    // Only stored; geometrie reads it on the next layout, where it puts a selection box at the end
    // in place of the end text. Row height does not depend on it.
    _auswahlModus = an;
}

// The text block is the title plus one line per detail, padded by innen above and below. It is
// raised to the photo side plus 8 pixels each way for open rows with a preview, or to mindestHoehe
// otherwise. The control line is added if the row is opened, plus the tile margin top and bottom.
// Example: with two details, a title height of 24 and a detail height of 17, the block is 2*innen
// + 58.
int ArtikelDelegate::zeilenHoehe(const ArtikelZeile& zeile) const
{
    int inhalt = 2 * innen + _titelHoehe + static_cast<int>(zeile.details.size()) * _detailHoehe;
    // This is the same test geometrie uses to place the photo; the two must agree or the row is
    // sized for a photo it does not draw.
    const bool foto = _art == ZeilenArt::offen && !zeile.vorschau.isNull();
    inhalt = std::max(inhalt, foto ? vorschauKante + 2 * 8 : mindestHoehe);
    return inhalt + (zeile.aufgeklappt ? leisteHoehe : 0) + 2 * kachelRandY;
}

ArtikelDelegate::Geometrie ArtikelDelegate::geometrie(const QRect& rect, const ArtikelZeile& zeile) const
{
    Geometrie g;
    // Every other rectangle lies inside this tile, which is the row rectangle minus the margins.
    g.kachel = rect.adjusted(kachelRandX, kachelRandY, -kachelRandX, -kachelRandY);
    // oben excludes the side padding and, for an opened row, the control line, so start and end
    // parts are centred only in the upper area.
    QRect oben = g.kachel.adjusted(innen, 0, -innen, zeile.aufgeklappt ? -leisteHoehe : 0);
    int x = oben.left();
    const bool offen = _art == ZeilenArt::offen;
    // The preview is centred vertically in oben, and the parts after it start 8 pixels to its
    // right.
    if (offen && !zeile.vorschau.isNull()) {
        g.foto = QRect(x, oben.top() + (oben.height() - vorschauKante) / 2, vorschauKante, vorschauKante);
        x += vorschauKante + 8;
    }
    // Only open rows get a drag handle; the done box follows it in every row.
    if (offen) {
        g.griff = QRect(x, oben.top(), griffBreite, oben.height());
        x += griffBreite;
    }
    g.box = QRect(x, oben.top(), boxZone, oben.height());
    x += boxZone + 8;

    // QRect::right() is width minus one, so rechts is the exclusive right edge; end parts are
    // stacked leftwards from it.
    int rechts = oben.right() + 1;
    // Selection mode wins over the end text, so in selection mode non-open rows show the selection
    // box in place of their text.
    if (_auswahlModus) {
        g.auswahl = QRect(rechts - boxZone, oben.top(), boxZone, oben.height());
        rechts -= boxZone + 2;
    } else if (!offen) {
        // The end text zone is the text width plus 4 pixels, so a longer text narrows the title.
        const int breite = QFontMetrics(_endFont).horizontalAdvance(zeile.endText) + 4;
        g.endText = QRect(rechts - breite, oben.top(), breite, oben.height());
        rechts -= breite + 4;
    }
    // Every row gets a swatch zone just left of the selection box or end text.
    g.farbe = QRect(rechts - boxZone, oben.top(), boxZone, oben.height());
    rechts -= boxZone + 8;

    // When rect is sized by zeilenHoehe, oben is at least block plus 2*innen high, so the centred
    // block starts at or below oben's top.
    const int block = _titelHoehe + static_cast<int>(zeile.details.size()) * _detailHoehe;
    int y = oben.top() + (oben.height() - block) / 2;
    // Clamped to zero, so a very narrow row yields empty text rectangles rather than negative
    // widths.
    const int breite = std::max(0, rechts - x);
    g.titel = QRect(x, y, breite, _titelHoehe);
    y += _titelHoehe;
    // One rectangle per detail, in order, so maleZeile can pair detailZeilen[i] with details[i].
    for (qsizetype i = 0; i < zeile.details.size(); ++i) {
        g.detailZeilen << QRect(x, y, breite, _detailHoehe);
        y += _detailHoehe;
    }

    if (zeile.aufgeklappt) {
        g.leiste = QRect(oben.left(), oben.bottom() + 1, oben.width(), leisteHoehe);
        // All buttons in the control line share one vertical centre, ky.
        const int ky = g.leiste.top() + (g.leiste.height() - knopfKante) / 2;
        int lx = g.leiste.left();
        // Places a button at lx and moves lx past it with a 6 pixel gap.
        const auto links = [&](QRect& r) {
            r = QRect(lx, ky, knopfKante, knopfKante);
            lx += knopfKante + 6;
        };
        // Left group: edit, then the colour button for non-open rows only, then delete.
        links(g.bearbeiten);
        if (!offen)
            links(g.farbeKnopf);
        links(g.loeschen);
        // Right group, built leftwards from the exclusive right edge: plus for open rows, then the
        // count pill, then minus to its left for open rows. Non-open rows show only the count.
        int rx = g.leiste.right() + 1;
        if (offen) {
            g.plus = QRect(rx - knopfKante, ky, knopfKante, knopfKante);
            rx -= knopfKante + 6;
        }
        g.anzahl = QRect(rx - anzahlBreite, ky, anzahlBreite, knopfKante);
        rx -= anzahlBreite + 6;
        if (offen)
            g.minus = QRect(rx - knopfKante, ky, knopfKante, knopfKante);
    }
    return g;
}

// Parts the row does not have come back as their default empty rectangles; keiner gives an empty
// rectangle and zeile the whole tile.
QRect ArtikelDelegate::bereichRechteck(const Geometrie& g, ZeilenBereich bereich) const
{
    switch (bereich) {
    case ZeilenBereich::keiner:
        return {};
    case ZeilenBereich::zeile:
        return g.kachel;
    case ZeilenBereich::foto:
        return g.foto;
    case ZeilenBereich::griff:
        return g.griff;
    case ZeilenBereich::erledigtBox:
        return g.box;
    case ZeilenBereich::farbe:
        return g.farbe;
    case ZeilenBereich::auswahl:
        return g.auswahl;
    case ZeilenBereich::bearbeiten:
        return g.bearbeiten;
    case ZeilenBereich::farbeKnopf:
        return g.farbeKnopf;
    case ZeilenBereich::loeschen:
        return g.loeschen;
    case ZeilenBereich::minus:
        return g.minus;
    case ZeilenBereich::anzahl:
        return g.anzahl;
    case ZeilenBereich::plus:
        return g.plus;
    }
    // Only reached for a value the switch does not list.
    return {};
}

QRect ArtikelDelegate::gemaltesRechteck(const Geometrie& g, ZeilenBereich bereich) const
{
    const QRect zone = bereichRechteck(g, bereich);
    // An absent part is returned empty as is, so centring never produces a rectangle for something
    // not drawn.
    if (zone.isEmpty())
        return zone;
    switch (bereich) {
    case ZeilenBereich::erledigtBox:
    case ZeilenBereich::auswahl:
        // The boxes are drawn at boxKante inside a wider clickable zone; hit tests use the zone,
        // not this square.
        return zentriert(zone, boxKante, boxKante);
    case ZeilenBereich::farbe:
        return zentriert(zone, swatchKante, swatchKante);
    default:
        return zone;
    }
}

void ArtikelDelegate::maleBox(QPainter* p, const QRect& box, bool gehakt, bool rund) const
{
    // Inset by one pixel so the 2 pixel outline stays inside box.
    const QRectF r = QRectF(box).adjusted(1, 1, -1, -1);
    // save and restore keep pen, brush and hints from leaking into the caller's painter.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (gehakt) {
        p->setPen(Qt::NoPen);
        p->setBrush(_seite);
    } else {
        p->setPen(QPen(_seite, 2));
        p->setBrush(Qt::white);
    }
    // rund draws a circle, as for the selection box; otherwise a rounded square, as for the done
    // box.
    if (rund)
        p->drawEllipse(r);
    else
        p->drawRoundedRect(r, 4, 4);
    if (gehakt) {
        // The tick is given as fractions of r, so it scales with the box; in a 20 pixel r it
        // starts 4.8 right and 10.4 down from the corner.
        QPainterPath haken;
        haken.moveTo(r.left() + r.width() * 0.24, r.top() + r.height() * 0.52);
        haken.lineTo(r.left() + r.width() * 0.43, r.top() + r.height() * 0.70);
        haken.lineTo(r.left() + r.width() * 0.77, r.top() + r.height() * 0.32);
        p->setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p->setBrush(Qt::NoBrush);
        p->drawPath(haken);
    }
    p->restore();
}

void ArtikelDelegate::maleKnopf(QPainter* p, const QRect& r, const QIcon& icon, bool hover) const
{
    // The hover circle fills the whole button zone, behind the icon.
    if (hover) {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(QColor(0, 0, 0, 18));
        p->drawEllipse(QRectF(r));
        p->restore();
    }
    // Icons are painted at 22x22 centred in the zone, whatever size they were rendered at.
    icon.paint(p, zentriert(r, 22, 22));
}

void ArtikelDelegate::maleZeile(QPainter* p, const QRect& rect, const ArtikelZeile& z, const Zustand& zustand) const
{
    // Geometry is computed afresh on every paint by the same function the list uses for hit tests.
    const Geometrie g = geometrie(rect, z);
    const bool offen = _art == ZeilenArt::offen;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    // The half-pixel inset puts 1 pixel strokes on pixel centres, keeping them sharp.
    const QRectF kachel = QRectF(g.kachel).adjusted(0.5, 0.5, -0.5, -0.5);

    if (zustand.wischVersatz < 0) {
        // Swiped to the left: red behind, a delete icon right after the row's moved end.
        p->setClipRect(g.kachel);
        p->setPen(Qt::NoPen);
        p->setBrush(rot);
        p->drawRoundedRect(kachel, kachelRadius, kachelRadius);
        // The icon sits 18 pixels right of the shifted tile's end; with wischVersatz -100 and a
        // tile right edge of 400 it is at x 318.
        const int iconX = g.kachel.right() + zustand.wischVersatz + 18;
        _wischIcon.paint(p, QRect(iconX, g.kachel.center().y() - 12, 24, 24));
        // The translation stays on the painter for the rest of the row, so every later part is
        // shifted; the clip keeps them inside the unshifted tile.
        p->translate(zustand.wischVersatz, 0);
        // A white tile under the shifted row covers the red everywhere except the uncovered strip
        // at the right.
        p->setBrush(Qt::white);
        p->drawRoundedRect(kachel, kachelRadius, kachelRadius);
    }
    // The row stays faint in its old place; the list's paintEvent draws the floating copy.
    if (zustand.gezogen)
        p->setOpacity(0.3);

    // Tile.
    p->setPen(Qt::NoPen);
    // The first match picks the tile fill: an opened row gets a tint and outline in the page
    // colour, an open row with a colour gets that colour at low alpha, and any other row gets a
    // light fill only while hovered.
    if (z.aufgeklappt) {
        p->setBrush(mitAlpha(_seite, 18));
        p->setPen(QPen(mitAlpha(_seite, 70), 1));
        p->drawRoundedRect(kachel, kachelRadius, kachelRadius);
    } else if (offen && z.farbe.isValid()) {
        p->setBrush(mitAlpha(z.farbe, 90));
        p->drawRoundedRect(kachel, kachelRadius, kachelRadius);
    } else if (zustand.hover != ZeilenBereich::keiner) {
        p->setBrush(QColor(0xF3, 0xF5, 0xF7));
        p->drawRoundedRect(kachel, kachelRadius, kachelRadius);
    }
    // The focus ring sits one pixel inside the tile edge.
    if (zustand.fokus) {
        p->setBrush(Qt::NoBrush);
        p->setPen(QPen(_seite, 2));
        p->drawRoundedRect(kachel.adjusted(1, 1, -1, -1), kachelRadius - 1, kachelRadius - 1);
    }

    // Start: photo, handle, done box.
    if (!g.foto.isEmpty()) {
        // The preview is clipped to a rounded rectangle, and drawPixmap scales it to g.foto.
        QPainterPath rund;
        rund.addRoundedRect(QRectF(g.foto), 8, 8);
        p->save();
        p->setClipPath(rund, Qt::IntersectClip);
        p->drawPixmap(g.foto, z.vorschau);
        p->restore();
    }
    if (!g.griff.isEmpty())
        _griffIcon.paint(p, zentriert(g.griff, 20, 20));
    // Non-open rows always show a checked box, open rows an unchecked one.
    maleBox(p, gemaltesRechteck(g, ZeilenBereich::erledigtBox), !offen, false);

    // Title and detail lines (plain text).
    const QFontMetrics titelFm(_titelFont);
    p->setFont(_titelFont);
    if (offen) {
        // An open row with a colour draws its title on a pill in that colour, sized to the elided
        // text plus 7 pixels each side. The padding is subtracted before eliding so the pill fits
        // in g.titel.
        const bool hinterlegt = z.farbe.isValid();
        const int polster = hinterlegt ? 7 : 0;
        const QString text = titelFm.elidedText(z.titel, Qt::ElideRight, std::max(0, g.titel.width() - 2 * polster));
        const QRect textRect(
            g.titel.left() + polster, g.titel.top(), titelFm.horizontalAdvance(text), g.titel.height());
        if (hinterlegt) {
            p->setPen(Qt::NoPen);
            p->setBrush(z.farbe);
            p->drawRoundedRect(QRectF(textRect.adjusted(-polster, 1, polster, -1)), 6, 6);
        }
        // textAuf picks the text colour against the pill's colour.
        p->setPen(hinterlegt ? textAuf(z.farbe) : textFarbe);
        p->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
    } else {
        // Other row kinds draw no pill; a row with a colour tints the title through lesbar,
        // otherwise grey.
        p->setPen(z.farbe.isValid() ? lesbar(z.farbe) : grau);
        p->drawText(
            g.titel, Qt::AlignLeft | Qt::AlignVCenter, titelFm.elidedText(z.titel, Qt::ElideRight, g.titel.width()));
    }
    const QFontMetrics detailFm(_detailFont);
    p->setFont(_detailFont);
    p->setPen(offen ? detailFarbe : QColor(0x75, 0x75, 0x75));
    for (qsizetype i = 0; i < g.detailZeilen.size(); ++i) {
        const QRect& r = g.detailZeilen.at(i);
        p->drawText(
            r, Qt::AlignLeft | Qt::AlignVCenter, detailFm.elidedText(z.details.at(i), Qt::ElideRight, r.width()));
    }

    // End: swatch, selection box or count.
    {
        // The swatch is drawn at swatchKante, centred in the clickable swatch zone.
        const QRectF s = QRectF(gemaltesRechteck(g, ZeilenBereich::farbe)).adjusted(0.5, 0.5, -0.5, -0.5);
        // While hovered, a faint halo 4 pixels larger than the swatch is drawn under it.
        if (zustand.hover == ZeilenBereich::farbe) {
            p->setPen(Qt::NoPen);
            p->setBrush(QColor(0, 0, 0, 18));
            p->drawEllipse(s.adjusted(-4, -4, 4, 4));
        }
        if (z.farbe.isValid()) {
            p->setBrush(z.farbe);
            p->setPen(QPen(QColor(0, 0, 0, 50), 1));
            p->drawEllipse(s);
        } else {
            p->setBrush(QColor(0xEE, 0xEE, 0xEE));
            p->setPen(QPen(QColor(0xDD, 0xDD, 0xDD), 1));
            p->drawEllipse(s);
            _paletteKleinIcon.paint(p, zentriert(g.farbe, 14, 14));
        }
    }
    if (!g.auswahl.isEmpty())
        maleBox(p, gemaltesRechteck(g, ZeilenBereich::auswahl), z.ausgewaehlt, true);
    // The end text is right-aligned, so it ends at the same x in every row.
    if (!g.endText.isEmpty()) {
        p->setFont(_endFont);
        p->setPen(QColor(0x75, 0x75, 0x75));
        p->drawText(g.endText, Qt::AlignRight | Qt::AlignVCenter, z.endText);
    }

    // Control line of an opened row.
    if (!g.leiste.isEmpty()) {
        // A thin line in the page colour separates the control line from the upper area.
        p->setPen(QPen(mitAlpha(_seite, 45), 1));
        p->drawLine(QPointF(g.leiste.left(), g.leiste.top() + 0.5), QPointF(g.leiste.right(), g.leiste.top() + 0.5));
        // Buttons the row does not have are skipped, because their rectangles are empty.
        const auto knopf = [&](const QRect& r, const QIcon& icon, ZeilenBereich b) {
            if (!r.isEmpty())
                maleKnopf(p, r, icon, zustand.hover == b);
        };
        knopf(g.bearbeiten, _bearbeitenIcon, ZeilenBereich::bearbeiten);
        knopf(g.farbeKnopf, _paletteIcon, ZeilenBereich::farbeKnopf);
        knopf(g.loeschen, _loeschenIcon, ZeilenBereich::loeschen);
        knopf(g.minus, _minusIcon, ZeilenBereich::minus);
        knopf(g.plus, _plusIcon, ZeilenBereich::plus);
        p->setPen(Qt::NoPen);
        // The count pill is darker while hovered; its half-height radius gives fully round ends.
        p->setBrush(mitAlpha(_seite, zustand.hover == ZeilenBereich::anzahl ? 60 : 34));
        p->drawRoundedRect(QRectF(g.anzahl), knopfKante / 2.0, knopfKante / 2.0);
        p->setFont(_anzahlFont);
        p->setPen(_seite);
        p->drawText(g.anzahl, Qt::AlignCenter, QString::number(z.artikel.anzahl));
    }
    p->restore();
}

// Rows of another model type, or past the end of this one, are left unpainted.
void ArtikelDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* modell = qobject_cast<const ArtikelModell*>(index.model());
    if (!modell || index.row() >= modell->rowCount())
        return;
    Zustand zustand;
    // State comes from the view only when it is an ArtikelListe; in any other view the row paints
    // with hover, focus, drag and swipe all off.
    if (const auto* liste = qobject_cast<const ArtikelListe*>(option.widget))
        zustand = liste->zustand(index);
    maleZeile(painter, option.rect, modell->zeile(index.row()), zustand);
}

// The width of 200 is only a hint; the height is zeilenHoehe, the same value the list adds up for
// its fixed height.
QSize ArtikelDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const auto* modell = qobject_cast<const ArtikelModell*>(index.model());
    if (!modell || index.row() >= modell->rowCount())
        return {};
    return {200, zeilenHoehe(modell->zeile(index.row()))};
}

} // namespace korbly
