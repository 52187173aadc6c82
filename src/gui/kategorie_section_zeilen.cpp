/*
 * Turns articles into list rows and shows them. baueArtikelZeile derives a row's title, detail
 * lines, colour, spoken text and thumbnail, using a process-wide preview cache. ArtikelModell
 * holds the rows and applies a new list as removals, moves and inserts, and ArtikelDelegate
 * computes each row's geometry and paints it. ArtikelListe turns mouse and keys into signals for
 * clicked areas, swipes and reorders. The delegate's geometrie is the single source of where
 * things are, used both for painting and for hit testing in bereichBei. The list is as tall as all
 * its rows, has no scroll bars and leaves scrolling to an enclosing QScrollArea.
 */
#include "gui/kategorie_section_zeilen.h"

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

namespace {

// Row metrics (device-independent pixels).
constexpr int kachelRandX = 4; // tile inset, left and right
constexpr int kachelRandY = 2; // tile inset, top and bottom
constexpr int innen = 10; // padding inside the tile
constexpr int vorschauKante = 44; // thumbnail
constexpr int griffBreite = 22;
constexpr int boxZone = 30; // clickable zone of a box or swatch
constexpr int boxKante = 20;
constexpr int swatchKante = 22;
constexpr int leisteHoehe = 50; // control line of an opened row
constexpr int knopfKante = 36;
constexpr int anzahlBreite = 60;
constexpr int mindestHoehe = 52;
constexpr int kachelRadius = 10;

const QColor textFarbe {0x21, 0x21, 0x21};
const QColor detailFarbe {0x61, 0x61, 0x61};
const QColor grau {0x9E, 0x9E, 0x9E};
const QColor rot {0xD3, 0x2F, 0x2F};

// ---- photos ----

struct VorschauEintrag
{
    QPixmap bild;
    bool datei = false; // a file: shown only while it exists
};

// One cache for the whole process, keyed by the photo text (a file path or an embedded image).
// Entries are dropped singly only when their file has gone, and all together past 400 entries.
QHash<QString, VorschauEintrag>& vorschauCache()
{
    static QHash<QString, VorschauEintrag> cache;
    return cache;
}

// Reads an image scaled down while decoding so that it still covers `kante` × `kante` pixels.
QImage leseBild(QImageReader& reader, int kante)
{
    // Applies orientation metadata stored in the image while reading.
    reader.setAutoTransform(true);
    const QSize groesse = reader.size();
    if (kante > 0 && groesse.isValid() && !groesse.isEmpty()) {
        // A factor below 1 only shrinks the image. With kante 88, a 4000 × 3000 photo is decoded
        // at about 118 × 88, while a 60 × 60 one, or any image with kante 0, is read at full size.
        const qreal faktor = std::max(qreal(kante) / groesse.width(), qreal(kante) / groesse.height());
        if (faktor < 1.0)
            reader.setScaledSize(
                QSize(std::max(1, qCeil(groesse.width() * faktor)), std::max(1, qCeil(groesse.height() * faktor))));
    }
    return reader.read();
}

QImage ladeBild(const QString& fotoPath, int kante)
{
    // Embedded photos carry their bytes in the text itself as Base64 and are read from an
    // in-memory buffer.
    if (istEingebettetesBild(fotoPath)) {
        QByteArray bytes = QByteArray::fromBase64(fotoPath.toLatin1());
        QBuffer puffer(&bytes);
        puffer.open(QIODevice::ReadOnly);
        QImageReader reader(&puffer);
        return leseBild(reader, kante);
    }
    if (!QFileInfo(fotoPath).isFile())
        return {};
    QImageReader reader(fotoPath);
    return leseBild(reader, kante);
}

// Crops the centre square: the image is scaled to cover kante × kante and the middle is cut out.
// For example, 118 × 88 at kante 88 stays 118 × 88 and the crop starts at x = 15. A null image
// gives a null pixmap.
QPixmap quadrat(const QImage& bild, int kante)
{
    if (bild.isNull())
        return {};
    const QImage gefuellt = bild.scaled(kante, kante, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QImage mitte = gefuellt.copy((gefuellt.width() - kante) / 2, (gefuellt.height() - kante) / 2, kante, kante);
    QPixmap pixmap = QPixmap::fromImage(mitte);
    // With ratio 2, a pixmap of 2 × vorschauKante pixels, as fotoVorschau makes, draws at
    // vorschauKante device-independent pixels.
    pixmap.setDevicePixelRatio(2.0);
    return pixmap;
}

// ---- colours ----

// Relative luminance (sRGB), 0 for black to 1 for white.
double luminanz(const QColor& c)
{
    const auto kanal = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * kanal(c.redF()) + 0.7152 * kanal(c.greenF()) + 0.0722 * kanal(c.blueF());
}

// Text on a background of colour `c`: dark or white, whichever stands out more.
QColor textAuf(const QColor& c)
{
    const double l = luminanz(c);
    // Contrast ratios are computed as (lighter + 0.05) / (darker + 0.05), with white at luminance
    // 1. A white background gives gegenWeiss 1, so dark text; a black one gives gegenWeiss 21, so
    // white text.
    const double gegenWeiss = 1.05 / (l + 0.05);
    const double gegenDunkel = (l + 0.05) / (luminanz(textFarbe) + 0.05);
    return gegenDunkel >= gegenWeiss ? textFarbe : QColor(Qt::white);
}

// A colour used for text on white, darkened where it would be too light to read.
QColor lesbar(const QColor& c)
{
    QColor d = c;
    // Each step darkens by a factor of 1.25 until the contrast with white reaches 3.0, for at most
    // six steps. A colour still too light after six steps is returned as it is.
    for (int i = 0; i < 6 && 1.05 / (luminanz(d) + 0.05) < 3.0; ++i)
        d = d.darker(125);
    return d;
}

QColor mitAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

QRect zentriert(const QRect& zone, int breite, int hoehe)
{
    return {zone.left() + (zone.width() - breite) / 2, zone.top() + (zone.height() - hoehe) / 2, breite, hoehe};
}

QString zustandsText(bool erledigt)
{
    return UiUebersetzer::translate(erledigt ? QStringLiteral("erledigt") : QStringLiteral("nicht_erledigt"));
}

} // namespace

// ---- rows ----

ArtikelZeile baueArtikelZeile(
    const RavivavIvez& artikel, ZeilenArt art, bool ausgewaehlt, bool aufgeklappt, const ArtikelZeile* vorher)
{
    ArtikelZeile z;
    z.artikel = artikel;
    z.ausgewaehlt = ausgewaehlt;
    z.aufgeklappt = aufgeklappt;

    const QString name = UiUebersetzer::translateArticle(artikel.name, artikel.nameTranslations);
    const QString anzahl = QString::number(artikel.anzahl);
    const QString anzahlName = anzahl + QStringLiteral(" x ") + name;
    // Rows of an open list lead with the count before the name. They show the amount, or else the
    // unit, and a price only when it is set and not zero.
    if (art == ZeilenArt::offen) {
        z.titel = anzahlName;
        if (artikel.menge)
            z.details << artikel.mengeString();
        else if (artikel.einheit)
            z.details << artikel.einheitString();
        if (artikel.preis && *artikel.preis != 0)
            z.details << artikel.preisString();
    } else {
        // Rows of other lists show only the name as title, with amount and price joined by " | "
        // on one line. The unit appears only when there is no amount, and the count goes at the
        // end as, for example, 3x. Here a zero price is still shown.
        z.titel = name;
        QStringList teile;
        if (artikel.menge)
            teile << artikel.mengeString();
        if (artikel.preis)
            teile << artikel.preisString();
        if (!teile.isEmpty())
            z.details << teile.join(QStringLiteral(" | "));
        if (artikel.einheit && !artikel.menge)
            z.details << artikel.einheitString();
        z.endText = anzahl + QLatin1Char('x');
    }
    // A non-empty note is the last detail line in both kinds of row.
    if (artikel.bemerkung && !artikel.bemerkung->isEmpty())
        z.details << *artikel.bemerkung;

    // A colour is set only for a non-empty stored string. Otherwise z.farbe stays an invalid
    // QColor, which the delegate reads as no colour.
    if (artikel.farbe && !artikel.farbe->isEmpty())
        z.farbe = QColor::fromRgba(_hexToColorSafe(*artikel.farbe));

    // The accessible text starts with count and name whatever the row kind, followed by the detail
    // lines and the translated done or not-done state, all joined by commas.
    QStringList gesprochen {anzahlName};
    gesprochen << z.details << zustandsText(art == ZeilenArt::erledigt);
    z.zugaenglich = gesprochen.join(QStringLiteral(", "));

    // Reusing the previous row's pixmap keeps its cacheKey, so gleichAngezeigt sees no change and
    // no dataChanged is sent for it.
    if (artikel.fotoPath && !artikel.fotoPath->isEmpty()) {
        // An embedded photo is the same picture as long as its text is; a file is looked at again.
        if (vorher && !vorher->fotoDatei && !vorher->vorschau.isNull() && vorher->artikel.fotoPath == artikel.fotoPath)
            z.vorschau = vorher->vorschau;
        else
            z.vorschau = fotoVorschau(*artikel.fotoPath, &z.fotoDatei);
    }
    return z;
}

QImage fotoBild(const QString& fotoPath)
{
    if (fotoPath.isEmpty())
        return {};
    // Full-size image: kante 0 turns off decode-time scaling, and nothing is cached.
    return ladeBild(fotoPath, 0);
}

QPixmap fotoVorschau(const QString& fotoPath, bool* istDatei)
{
    // istDatei is reset first, then set from the cache entry or from the kind of path, even on the
    // returns that give no pixmap.
    if (istDatei)
        *istDatei = false;
    if (fotoPath.isEmpty())
        return {};
    auto& cache = vorschauCache();
    const auto it = cache.constFind(fotoPath);
    if (it != cache.cend()) {
        if (istDatei)
            *istDatei = it->datei;
        // A cached file thumbnail is returned only while the file exists. Once the file is gone,
        // the entry is dropped and a null pixmap returned, so a file that comes back is read
        // afresh.
        if (!it->datei || QFileInfo(fotoPath).isFile())
            return it->bild;
        cache.erase(it);
        return {};
    }
    const bool eingebettet = istEingebettetesBild(fotoPath);
    if (istDatei)
        *istDatei = !eingebettet;
    // A missing file is not cached, so it is looked for again on the next call.
    if (!eingebettet && !QFileInfo(fotoPath).isFile())
        return {};
    // Decoded at twice the thumbnail edge to match the pixel ratio set in quadrat.
    const int kante = 2 * vorschauKante;
    QPixmap bild = quadrat(ladeBild(fotoPath, kante), kante);
    // Past 400 entries the whole cache is emptied at once. Failed decodes are cached too, as null
    // pixmaps.
    if (cache.size() > 400)
        cache.clear();
    cache.insert(fotoPath, {bild, !eingebettet});
    return bild;
}

// ---- model ----

ArtikelModell::ArtikelModell(ZeilenArt art, QObject* parent)
    : QAbstractListModel(parent)
    , _art(art)
{
}

int ArtikelModell::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has children.
    return parent.isValid() ? 0 : static_cast<int>(_zeilen.size());
}

QVariant ArtikelModell::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= _zeilen.size())
        return {};
    const ArtikelZeile& z = _zeilen.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return z.titel;
    case Qt::AccessibleTextRole:
        return z.zugaenglich;
    case Qt::AccessibleDescriptionRole:
        return z.details.join(QStringLiteral(", "));
    case IdRolle:
        return z.artikel.id;
    case DetailsRolle:
        return z.details;
    case AufgeklapptRolle:
        return z.aufgeklappt;
    case AusgewaehltRolle:
        return z.ausgewaehlt;
    case FotoRolle:
        // FotoRolle only tells whether a thumbnail exists; painting reads the pixmap from the row
        // itself.
        return !z.vorschau.isNull();
    default:
        return {};
    }
}

int ArtikelModell::zeileVon(const QString& id) const
{
    // Linear scan: with a repeated id the first row wins, and an absent id gives -1.
    for (int i = 0; i < _zeilen.size(); ++i)
        if (_zeilen.at(i).artikel.id == id)
            return i;
    return -1;
}

namespace {

// Compares only what is painted or spoken. The thumbnail is compared by cacheKey, so a copy of the
// same pixmap matches and a newly decoded one does not; of the article itself only the count is
// compared.
bool gleichAngezeigt(const ArtikelZeile& a, const ArtikelZeile& b)
{
    return a.titel == b.titel && a.details == b.details && a.endText == b.endText && a.zugaenglich == b.zugaenglich
        && a.farbe == b.farbe && a.ausgewaehlt == b.ausgewaehlt && a.aufgeklappt == b.aufgeklappt
        && a.vorschau.cacheKey() == b.vorschau.cacheKey() && a.artikel.anzahl == b.artikel.anzahl;
}

} // namespace

void ArtikelModell::ersetzen(int row, const ArtikelZeile& zeile)
{
    // The new row is stored even when nothing visible changed, so fields not compared stay
    // current; only a visible change repaints.
    const bool geaendert = !gleichAngezeigt(_zeilen.at(row), zeile);
    _zeilen[row] = zeile;
    if (geaendert) {
        const QModelIndex i = index(row);
        Q_EMIT dataChanged(i, i);
    }
}

void ArtikelModell::setZeilen(const QList<ArtikelZeile>& neu)
{
    // Beyond this many moves in one update, the model is reset instead of moving rows one by one.
    constexpr int grenzeVerschiebungen = 16;

    // 1. Rows whose id is gone (counted with repeats, should an id occur twice).
    QHash<QString, int> bedarf;
    // bedarf counts each id in the new list, and an old row is kept while its id still has unused
    // demand. Example: old a, b, c, a against new b, a, d keeps rows 0 and 1 and drops rows 2 and
    // 3.
    for (const ArtikelZeile& z : neu)
        ++bedarf[z.artikel.id];
    QList<bool> behalten(_zeilen.size(), false);
    for (int i = 0; i < _zeilen.size(); ++i) {
        auto it = bedarf.find(_zeilen.at(i).artikel.id);
        if (it != bedarf.end() && *it > 0) {
            --*it;
            behalten[i] = true;
        }
    }
    // Removes runs of dropped rows from the back, one beginRemoveRows per run, so the indexes
    // still to be visited do not shift. In the example, rows 2 to 3 go in one call, leaving a, b.
    for (int i = static_cast<int>(_zeilen.size()) - 1; i >= 0;) {
        if (behalten.at(i)) {
            --i;
            continue;
        }
        const int ende = i;
        while (i >= 0 && !behalten.at(i))
            --i;
        beginRemoveRows({}, i + 1, ende);
        _zeilen.remove(i + 1, ende - i);
        endRemoveRows();
    }

    // 2. Walk the new order: keep, move up, or insert runs of new rows.
    QHash<QString, int> vorhanden; // old rows not matched yet, by id
    // vorhanden counts the kept rows not yet matched, by id.
    for (const ArtikelZeile& z : std::as_const(_zeilen))
        ++vorhanden[z.artikel.id];
    int verschiebungen = 0;
    for (int i = 0; i < neu.size();) {
        const QString& id = neu.at(i).artikel.id;
        // The same id is already in place: take the new data, repainting only on a visible change.
        if (i < _zeilen.size() && _zeilen.at(i).artikel.id == id) {
            --vorhanden[id];
            ersetzen(i, neu.at(i));
            ++i;
            continue;
        }
        // The id's row lies further down. Every row before i is settled and row i has another id,
        // so the search from i + 1 finds it. In the example, at i = 0 the b is found at row 1,
        // moved up, and matched on the next pass.
        if (vorhanden.value(id) > 0) {
            int j = i + 1;
            while (_zeilen.at(j).artikel.id != id)
                ++j;
            if (++verschiebungen > grenzeVerschiebungen) {
                beginResetModel();
                _zeilen = neu;
                endResetModel();
                return;
            }
            // A single row moves up to i, a destination before its source j.
            beginMoveRows({}, j, j, {}, i);
            _zeilen.move(j, i);
            endMoveRows();
            continue; // now matches at i
        }
        // No old row is left for this id, so it is inserted as one block together with the
        // following new rows that have none either. In the example, d goes in at 2, giving b, a,
        // d.
        int ende = i + 1;
        while (ende < neu.size() && vorhanden.value(neu.at(ende).artikel.id) == 0)
            ++ende;
        beginInsertRows({}, i, ende - 1);
        for (int k = i; k < ende; ++k)
            _zeilen.insert(k, neu.at(k));
        endInsertRows();
        i = ende;
    }
    if (_zeilen.size() > neu.size()) {
        beginRemoveRows({}, static_cast<int>(neu.size()), static_cast<int>(_zeilen.size()) - 1);
        _zeilen.resize(neu.size());
        endRemoveRows();
    }
}

void ArtikelModell::setzeZeile(int row, const ArtikelZeile& zeile)
{
    if (row >= 0 && row < _zeilen.size())
        ersetzen(row, zeile);
}

void ArtikelModell::einfuegen(int row, const ArtikelZeile& zeile)
{
    // The row is clamped into 0..count, so -1 puts it first and a large value appends it.
    row = std::clamp(row, 0, static_cast<int>(_zeilen.size()));
    beginInsertRows({}, row, row);
    _zeilen.insert(row, zeile);
    endInsertRows();
}

void ArtikelModell::anhaengen(const QList<ArtikelZeile>& zeilen)
{
    // An empty list would give an insert range that ends before it starts, so nothing is
    // signalled.
    if (zeilen.isEmpty())
        return;
    const int erste = static_cast<int>(_zeilen.size());
    beginInsertRows({}, erste, erste + static_cast<int>(zeilen.size()) - 1);
    _zeilen.append(zeilen);
    endInsertRows();
}

void ArtikelModell::entfernen(int row)
{
    if (row < 0 || row >= _zeilen.size())
        return;
    beginRemoveRows({}, row, row);
    _zeilen.removeAt(row);
    endRemoveRows();
}

// ---- delegate ----

ArtikelDelegate::ArtikelDelegate(ZeilenArt art, QObject* parent)
    : QStyledItemDelegate(parent)
    , _art(art)
    , _seite(0x19, 0x76, 0xD2)
{
    // Fonts are fixed pixel sizes on top of the application font. The title and detail line
    // heights derive from them and drive both row height and layout.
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
    if (art == ZeilenArt::erledigt)
        _titelFont.setStrikeOut(true);
    // Line heights get extra room: 6 pixels for the title and 1 for each detail line.
    _titelHoehe = QFontMetrics(_titelFont).height() + 6;
    _detailHoehe = QFontMetrics(_detailFont).height() + 1;
    icons();
}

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
    // Only the plus icon is tinted with the page colour; every other use of _seite reads it at
    // paint time.
    if (farbe == _seite)
        return;
    _seite = farbe;
    _plusIcon = MaterialIcons::icon(QStringLiteral("add"), _seite, 22);
}

void ArtikelDelegate::setAuswahlModus(bool an)
{
    // Only stores the flag; geometrie reads it, and nothing is repainted here.
    _auswahlModus = an;
}

int ArtikelDelegate::zeilenHoehe(const ArtikelZeile& zeile) const
{
    // Height is padding, the title and one line per detail, but at least 52, or 60 (44 + 2 × 8)
    // for an open-list row with a photo. An opened row adds the 50-pixel control line, and the
    // tile inset adds 4. With a 24-pixel title and two 17-pixel details: 20 + 24 + 34 = 78, so 82,
    // or 132 when opened.
    int inhalt = 2 * innen + _titelHoehe + static_cast<int>(zeile.details.size()) * _detailHoehe;
    const bool foto = _art == ZeilenArt::offen && !zeile.vorschau.isNull();
    inhalt = std::max(inhalt, foto ? vorschauKante + 2 * 8 : mindestHoehe);
    return inhalt + (zeile.aufgeklappt ? leisteHoehe : 0) + 2 * kachelRandY;
}

ArtikelDelegate::Geometrie ArtikelDelegate::geometrie(const QRect& rect, const ArtikelZeile& zeile) const
{
    Geometrie g;
    // The tile is inset from the cell; oben is the part above the control line, less the inner
    // padding left and right.
    g.kachel = rect.adjusted(kachelRandX, kachelRandY, -kachelRandX, -kachelRandY);
    QRect oben = g.kachel.adjusted(innen, 0, -innen, zeile.aufgeklappt ? -leisteHoehe : 0);
    int x = oben.left();
    const bool offen = _art == ZeilenArt::offen;
    // Left to right: the photo (open lists with a thumbnail), the handle (open lists), the done
    // box, then the text from x.
    if (offen && !zeile.vorschau.isNull()) {
        g.foto = QRect(x, oben.top() + (oben.height() - vorschauKante) / 2, vorschauKante, vorschauKante);
        x += vorschauKante + 8;
    }
    if (offen) {
        g.griff = QRect(x, oben.top(), griffBreite, oben.height());
        x += griffBreite;
    }
    g.box = QRect(x, oben.top(), boxZone, oben.height());
    x += boxZone + 8;

    // QRect::right() is the last pixel inside, so +1 gives the edge to count back from.
    int rechts = oben.right() + 1;
    // Right to left: the selection box in selection mode, or else the count text in lists that are
    // not open; then the colour swatch. The text ends 8 pixels before the swatch.
    if (_auswahlModus) {
        g.auswahl = QRect(rechts - boxZone, oben.top(), boxZone, oben.height());
        rechts -= boxZone + 2;
    } else if (!offen) {
        const int breite = QFontMetrics(_endFont).horizontalAdvance(zeile.endText) + 4;
        g.endText = QRect(rechts - breite, oben.top(), breite, oben.height());
        rechts -= breite + 4;
    }
    g.farbe = QRect(rechts - boxZone, oben.top(), boxZone, oben.height());
    rechts -= boxZone + 8;

    const int block = _titelHoehe + static_cast<int>(zeile.details.size()) * _detailHoehe;
    // The title and detail block is centred vertically in the upper part, also when the minimum
    // height or the photo makes the row taller.
    int y = oben.top() + (oben.height() - block) / 2;
    // Clamped at 0, so a very narrow row gives empty text rects rather than negative widths.
    const int breite = std::max(0, rechts - x);
    g.titel = QRect(x, y, breite, _titelHoehe);
    y += _titelHoehe;
    for (qsizetype i = 0; i < zeile.details.size(); ++i) {
        g.detailZeilen << QRect(x, y, breite, _detailHoehe);
        y += _detailHoehe;
    }

    // The control line has edit, colour (lists that are not open) and delete from the left. In
    // open lists plus, count and minus come from the right; in the others, only the count. Buttons
    // that are not placed are left empty, and the painter and the hit test skip empty rects.
    if (zeile.aufgeklappt) {
        g.leiste = QRect(oben.left(), oben.bottom() + 1, oben.width(), leisteHoehe);
        const int ky = g.leiste.top() + (g.leiste.height() - knopfKante) / 2;
        int lx = g.leiste.left();
        const auto links = [&](QRect& r) {
            r = QRect(lx, ky, knopfKante, knopfKante);
            lx += knopfKante + 6;
        };
        links(g.bearbeiten);
        if (!offen)
            links(g.farbeKnopf);
        links(g.loeschen);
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
    return {};
}

void ArtikelDelegate::maleBox(QPainter* p, const QRect& zone, bool gehakt, bool rund) const
{
    // The box is boxKante, centred in its click zone and shrunk by one pixel so the 2-pixel
    // outline stays inside.
    const QRectF r = QRectF(zentriert(zone, boxKante, boxKante)).adjusted(1, 1, -1, -1);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // A ticked box is filled with the page colour and has a white check; an unticked one is white
    // with a page-coloured outline. rund draws a circle, which is used for the selection box.
    if (gehakt) {
        p->setPen(Qt::NoPen);
        p->setBrush(_seite);
    } else {
        p->setPen(QPen(_seite, 2));
        p->setBrush(Qt::white);
    }
    if (rund)
        p->drawEllipse(r);
    else
        p->drawRoundedRect(r, 4, 4);
    if (gehakt) {
        QPainterPath haken;
        // The check is given in fractions of the box, so it scales with boxKante.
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
    // A faint round highlight sits under the icon while hovered; the icon itself is drawn 22
    // pixels square in the middle.
    if (hover) {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(QColor(0, 0, 0, 18));
        p->drawEllipse(QRectF(r));
        p->restore();
    }
    icon.paint(p, zentriert(r, 22, 22));
}

void ArtikelDelegate::maleZeile(QPainter* p, const QRect& rect, const ArtikelZeile& z, const Zustand& zustand) const
{
    const Geometrie g = geometrie(rect, z);
    const bool offen = _art == ZeilenArt::offen;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF kachel = QRectF(g.kachel).adjusted(0.5, 0.5, -0.5, -0.5);

    // On a swipe to the left, the tile slot is clipped and filled red. The delete icon sits 18
    // pixels right of where the row's end has moved to (right edge 500, offset -100: icon at 418).
    // Everything after that is drawn shifted by the offset on a white tile, until the restore at
    // the end.
    if (zustand.wischVersatz < 0) {
        // Swiped to the left: red behind, a delete icon right after the row's moved end.
        p->setClipRect(g.kachel);
        p->setPen(Qt::NoPen);
        p->setBrush(rot);
        p->drawRoundedRect(kachel, kachelRadius, kachelRadius);
        const int iconX = g.kachel.right() + zustand.wischVersatz + 18;
        _wischIcon.paint(p, QRect(iconX, g.kachel.center().y() - 12, 24, 24));
        p->translate(zustand.wischVersatz, 0);
        p->setBrush(Qt::white);
        p->drawRoundedRect(kachel, kachelRadius, kachelRadius);
    }
    // A row being dragged stays in its place but faint; the moving copy is painted by the list's
    // paintEvent.
    if (zustand.gezogen)
        p->setOpacity(0.3);

    // Tile.
    p->setPen(Qt::NoPen);
    // The tile background is the first that applies: an opened row, tinted with the page colour
    // and outlined; then a coloured open-list row; then a light fill on hover.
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
    // The ring is drawn only when Zustand asks for it, which the list does only for keyboard focus
    // on the current row.
    if (zustand.fokus) {
        p->setBrush(Qt::NoBrush);
        p->setPen(QPen(_seite, 2));
        p->drawRoundedRect(kachel.adjusted(1, 1, -1, -1), kachelRadius - 1, kachelRadius - 1);
    }

    // Start: photo, handle, done box.
    if (!g.foto.isEmpty()) {
        QPainterPath rund;
        rund.addRoundedRect(QRectF(g.foto), 8, 8);
        p->save();
        p->setClipPath(rund, Qt::IntersectClip);
        p->drawPixmap(g.foto, z.vorschau);
        p->restore();
    }
    if (!g.griff.isEmpty())
        _griffIcon.paint(p, zentriert(g.griff, 20, 20));
    // The done box is ticked in every list that is not an open one: its state follows the list,
    // not the article.
    maleBox(p, g.box, !offen, false);

    // Title and detail lines (plain text).
    const QFontMetrics titelFm(_titelFont);
    p->setFont(_titelFont);
    if (offen) {
        // In open lists, a coloured row gets its title on a pill of that colour, as wide as the
        // elided text plus 7 pixels on each side, with dark or white text chosen by textAuf.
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
        p->setPen(hinterlegt ? textAuf(z.farbe) : textFarbe);
        p->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
    } else {
        // In other lists the colour tints the title itself, darkened by lesbar to stay readable on
        // white; without a colour the title is grey.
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
        // The swatch is a filled circle in the row colour, or a light grey circle with a small
        // palette icon when there is none. Hover adds a 4-pixel halo.
        const QRectF s = QRectF(zentriert(g.farbe, swatchKante, swatchKante)).adjusted(0.5, 0.5, -0.5, -0.5);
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
    // geometrie fills at most one of auswahl and endText, so at most one of the two is drawn.
    if (!g.auswahl.isEmpty())
        maleBox(p, g.auswahl, z.ausgewaehlt, true);
    if (!g.endText.isEmpty()) {
        p->setFont(_endFont);
        p->setPen(QColor(0x75, 0x75, 0x75));
        p->drawText(g.endText, Qt::AlignRight | Qt::AlignVCenter, z.endText);
    }

    // Control line of an opened row.
    if (!g.leiste.isEmpty()) {
        p->setPen(QPen(mitAlpha(_seite, 45), 1));
        p->drawLine(QPointF(g.leiste.left(), g.leiste.top() + 0.5), QPointF(g.leiste.right(), g.leiste.top() + 0.5));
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
        // The count pill has a radius of half its height, so its ends are round, and it is darker
        // while hovered.
        p->setBrush(mitAlpha(_seite, zustand.hover == ZeilenBereich::anzahl ? 60 : 34));
        p->drawRoundedRect(QRectF(g.anzahl), knopfKante / 2.0, knopfKante / 2.0);
        p->setFont(_anzahlFont);
        p->setPen(_seite);
        p->drawText(g.anzahl, Qt::AlignCenter, QString::number(z.artikel.anzahl));
    }
    p->restore();
}

void ArtikelDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Rows are read from the ArtikelModell directly, and under any other model nothing is painted.
    // Interaction state comes from the view only when it is an ArtikelListe; otherwise the default
    // Zustand is used.
    const auto* modell = qobject_cast<const ArtikelModell*>(index.model());
    if (!modell || index.row() >= modell->rowCount())
        return;
    Zustand zustand;
    if (const auto* liste = qobject_cast<const ArtikelListe*>(option.widget))
        zustand = liste->zustand(index);
    maleZeile(painter, option.rect, modell->zeile(index.row()), zustand);
}

QSize ArtikelDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const auto* modell = qobject_cast<const ArtikelModell*>(index.model());
    if (!modell || index.row() >= modell->rowCount())
        return {};
    // The height is zeilenHoehe, the same value ArtikelListe sums for its own height.
    return {200, zeilenHoehe(modell->zeile(index.row()))};
}

// ---- list ----

ArtikelListe::ArtikelListe(ZeilenArt art, QWidget* parent)
    : QListView(parent)
    , _art(art)
    , _modell(new ArtikelModell(art, this))
    , _delegate(new ArtikelDelegate(art, this))
{
    setModel(_modell);
    setItemDelegate(_delegate);
    // Selection, editing and scroll bars are off: rows act through the list's own signals, and the
    // list is sized to its content.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setUniformItemSizes(false);
    setResizeMode(QListView::Adjust);
    setAutoScroll(false);
    setTabKeyNavigation(false);
    setFocusPolicy(Qt::StrongFocus);
    // Fixed vertical policy: the height is set by hoeheAnpassen, not by the parent layout.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Mouse tracking on the viewport gives move events without a pressed button, and these drive
    // the hover state.
    viewport()->setMouseTracking(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    setPalette(pal);
    viewport()->setAutoFillBackground(false); // the block's card shows through

    // Row count changes resize the list; changes in a row's height are handled in dataChanged.
    const auto anpassen = [this] { hoeheAnpassen(); };
    connect(_modell, &QAbstractItemModel::rowsInserted, this, anpassen);
    connect(_modell, &QAbstractItemModel::rowsRemoved, this, anpassen);
    connect(_modell, &QAbstractItemModel::modelReset, this, anpassen);
    hoeheAnpassen();
}

int ArtikelListe::wischSchwelle(int breite)
{
    // Takes 30 % of the row width, held to 48..160 pixels: a width of 400 gives 120, 1000 gives
    // 160 and 100 gives 48.
    return std::clamp(breite * 3 / 10, 48, 160);
}

int ArtikelListe::inhaltsHoehe() const
{
    int h = 0;
    // Sums the delegate's heights instead of asking the view, so the result does not depend on the
    // view's layout having run.
    for (const ArtikelZeile& z : _modell->zeilen())
        h += _delegate->zeilenHoehe(z);
    return h;
}

QSize ArtikelListe::sizeHint() const
{
    return {QListView::sizeHint().width(), inhaltsHoehe()};
}

QSize ArtikelListe::minimumSizeHint() const
{
    // The minimum height is the full content, so a layout cannot squeeze rows out of view.
    return {0, inhaltsHoehe()};
}

void ArtikelListe::hoeheAnpassen()
{
    const int h = inhaltsHoehe();
    // setFixedHeight is called only when the height really changes.
    if (h == _hoehe)
        return;
    _hoehe = h;
    setFixedHeight(h);
}

ArtikelDelegate::Zustand ArtikelListe::zustand(const QModelIndex& index) const
{
    ArtikelDelegate::Zustand z;
    // Hover applies only to the row under the pointer, and the focus ring only with keyboard focus
    // on the current row. Swipe offset or drag fading applies only to the pressed row in that
    // mode.
    if (_hoverIndex.isValid() && _hoverIndex == index)
        z.hover = _hoverBereich;
    z.fokus = _tastaturFokus && hasFocus() && index == currentIndex();
    if (_druck && _druck->index == index) {
        if (_druck->modus == Modus::wischen)
            z.wischVersatz = _druck->versatz;
        else if (_druck->modus == Modus::ziehen)
            z.gezogen = true;
    }
    return z;
}

ZeilenBereich ArtikelListe::bereichBei(const QPoint& punkt, QModelIndex* index) const
{
    const QModelIndex i = indexAt(punkt);
    if (index)
        *index = i;
    if (!i.isValid())
        return ZeilenBereich::keiner;
    const ArtikelDelegate::Geometrie g = _delegate->geometrie(visualRect(i), _modell->zeile(i.row()));
    // The first area in this order that holds the point wins. A point in the control line but on
    // no button is keiner, so gaps there do nothing; anywhere else on the row is zeile.
    for (ZeilenBereich b : {ZeilenBereich::foto, ZeilenBereich::griff, ZeilenBereich::erledigtBox, ZeilenBereich::farbe,
             ZeilenBereich::auswahl, ZeilenBereich::bearbeiten, ZeilenBereich::farbeKnopf, ZeilenBereich::loeschen,
             ZeilenBereich::minus, ZeilenBereich::anzahl, ZeilenBereich::plus}) {
        if (_delegate->bereichRechteck(g, b).contains(punkt))
            return b;
    }
    if (!g.leiste.isEmpty() && g.leiste.contains(punkt))
        return ZeilenBereich::keiner;
    return ZeilenBereich::zeile;
}

QRect ArtikelListe::bereichRechteck(const QModelIndex& index, ZeilenBereich bereich) const
{
    if (!index.isValid() || index.model() != _modell)
        return {};
    return _delegate->bereichRechteck(_delegate->geometrie(visualRect(index), _modell->zeile(index.row())), bereich);
}

void ArtikelListe::zeileAktualisieren(const QModelIndex& index)
{
    if (index.isValid())
        viewport()->update(visualRect(index));
}

void ArtikelListe::hoverSetzen(const QModelIndex& index, ZeilenBereich bereich)
{
    // Nothing happens when both row and area are unchanged, so moves within one area do not
    // repaint.
    if (QPersistentModelIndex(index) == _hoverIndex && bereich == _hoverBereich)
        return;
    const QModelIndex alt = _hoverIndex;
    _hoverIndex = index;
    _hoverBereich = bereich;
    // Both the previous and the new row repaint, so the highlight leaves one and appears on the
    // other.
    zeileAktualisieren(alt);
    zeileAktualisieren(index);
    // Open hand over the handle, pointing hand over any other area, arrow elsewhere.
    Qt::CursorShape form = Qt::ArrowCursor;
    if (bereich == ZeilenBereich::griff)
        form = Qt::OpenHandCursor;
    else if (bereich != ZeilenBereich::keiner)
        form = Qt::PointingHandCursor;
    viewport()->setCursor(form);
}

int ArtikelListe::lueckeBei(int y) const
{
    const int n = _modell->rowCount();
    // The gap is before the first row whose middle lies below y, or n past the last row. With rows
    // 60 high from 0, y = 70 lies above row 1's middle at 90, so the gap is 1.
    for (int r = 0; r < n; ++r)
        if (y < visualRect(_modell->index(r)).center().y())
            return r;
    return n;
}

void ArtikelListe::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    QModelIndex index;
    const ZeilenBereich bereich = bereichBei(event->position().toPoint(), &index);
    // A press outside every row ends any press in progress.
    if (!index.isValid()) {
        _druck.reset();
        return;
    }
    // Mouse focus hides the keyboard focus ring, and the pressed row becomes current so later keys
    // act on it.
    setFocus(Qt::MouseFocusReason);
    _tastaturFokus = false;
    setCurrentIndex(index);
    Druck d;
    d.index = index;
    d.bereich = bereich;
    d.start = d.jetzt = event->position().toPoint();
    _druck = d;
    event->accept();
}

void ArtikelListe::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click is handled as another press, so the following release counts as an ordinary
    // click.
    mousePressEvent(event);
}

void ArtikelListe::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // Without a left-button press in progress, moves only update hover and cursor.
    if (!_druck || !(event->buttons() & Qt::LeftButton)) {
        QModelIndex index;
        const ZeilenBereich b = bereichBei(pos, &index);
        hoverSetzen(index, b);
        return;
    }
    Druck& d = *_druck;
    // The pressed row's index is no longer valid, so the press is abandoned.
    if (!d.index.isValid()) {
        _druck.reset();
        viewport()->update();
        return;
    }
    d.jetzt = pos;
    const QPoint delta = pos - d.start;
    const int schwelle = QApplication::startDragDistance();
    switch (d.modus) {
    case Modus::klick:
        // A drag starts only in open lists, from the handle or the done box, after a mainly
        // vertical move of at least the platform's drag distance, and only when there is more than
        // one row.
        if (_art == ZeilenArt::offen && (d.bereich == ZeilenBereich::griff || d.bereich == ZeilenBereich::erledigtBox)
            && std::abs(delta.y()) >= schwelle && std::abs(delta.y()) > std::abs(delta.x())
            && _modell->rowCount() > 1) {
            d.modus = Modus::ziehen;
            const QRect r = visualRect(d.index);
            // greifY keeps the point where the row was grabbed, so the floating copy does not jump
            // to the pointer.
            d.greifY = d.start.y() - r.top();
            const qreal dpr = devicePixelRatioF();
            // Takes a snapshot of the row at the widget's pixel ratio: a white outlined tile with
            // the row painted in its default state. paintEvent draws it while dragging.
            d.bild = QPixmap(r.size() * dpr);
            d.bild.setDevicePixelRatio(dpr);
            d.bild.fill(Qt::transparent);
            QPainter p(&d.bild);
            p.setRenderHint(QPainter::Antialiasing);
            const QRectF kachel
                = QRectF(r.translated(-r.topLeft())).adjusted(kachelRandX, kachelRandY, -kachelRandX, -kachelRandY);
            p.setPen(QPen(QColor(0, 0, 0, 40), 1));
            p.setBrush(Qt::white);
            p.drawRoundedRect(kachel.adjusted(0.5, 0.5, -0.5, -0.5), kachelRadius, kachelRadius);
            _delegate->maleZeile(&p, r.translated(-r.topLeft()), _modell->zeile(d.index.row()), {});
            p.end();
            d.luecke = lueckeBei(pos.y());
            viewport()->setCursor(Qt::ClosedHandCursor);
            viewport()->update();
        } else if (delta.x() <= -schwelle && std::abs(delta.x()) > std::abs(delta.y())) {
            d.modus = Modus::wischen;
            d.versatz = std::min(0, delta.x());
            zeileAktualisieren(d.index);
        } else if (delta.manhattanLength() > 3 * schwelle) {
            d.modus = Modus::nichts;
        }
        break;
    case Modus::wischen:
        // The offset never goes above 0: a swipe only moves the row to the left.
        d.versatz = std::min(0, delta.x());
        zeileAktualisieren(d.index);
        break;
    case Modus::ziehen:
        d.luecke = lueckeBei(pos.y());
        viewport()->update();
        break;
    case Modus::nichts:
        break;
    }
    event->accept();
}

void ArtikelListe::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !_druck) {
        event->ignore();
        return;
    }
    // The press is copied and cleared before any signal, so handlers see no press in progress, and
    // the repaint drops the swipe and drag drawing.
    const Druck d = *_druck;
    _druck.reset();
    viewport()->update();
    event->accept();
    if (!d.index.isValid())
        return;
    const QModelIndex index = d.index;
    switch (d.modus) {
    case Modus::klick: {
        QModelIndex jetzt;
        const ZeilenBereich b = bereichBei(event->position().toPoint(), &jetzt);
        // A click fires only when released on the same row and area where it started; the handle
        // and keiner never fire.
        if (jetzt == index && b == d.bereich && b != ZeilenBereich::keiner && b != ZeilenBereich::griff)
            Q_EMIT bereichAusgeloest(index, b);
        break;
    }
    case Modus::wischen:
        // A swipe of at least wischSchwelle reports the row; shorter swipes spring back with the
        // repaint above.
        if (-d.versatz >= wischSchwelle(visualRect(index).width()))
            Q_EMIT weggewischt(index);
        break;
    case Modus::ziehen: {
        viewport()->setCursor(Qt::ArrowCursor);
        const int alt = index.row();
        const int neu = d.luecke;
        // The gap counts in the old order, so gaps alt and alt + 1 both mean the row's own place
        // and nothing moves. Row 2 dropped at gap 0 gives verschoben(2, 0).
        if (neu >= 0 && neu != alt && neu != alt + 1)
            Q_EMIT verschoben(alt, neu);
        break;
    }
    case Modus::nichts:
        break;
    }
}

void ArtikelListe::focusInEvent(QFocusEvent* event)
{
    // Only Tab or Backtab turn the focus ring on. Entering with no current row makes the first row
    // current.
    _tastaturFokus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    if (!currentIndex().isValid() && _modell->rowCount() > 0)
        setCurrentIndex(_modell->index(0));
    QListView::focusInEvent(event);
}

void ArtikelListe::keyPressEvent(QKeyEvent* event)
{
    // Any key press switches to keyboard focus, showing the ring on the current row.
    if (!_tastaturFokus) {
        _tastaturFokus = true;
        zeileAktualisieren(currentIndex());
    }
    const QModelIndex index = currentIndex();
    if (index.isValid()) {
        std::optional<ZeilenBereich> bereich;
        const bool offen = _art == ZeilenArt::offen;
        // Keys map to the same areas as clicks and go out through bereichAusgeloest. Space is the
        // done box, Delete is delete, and Return or Enter is the row. Plus and minus work only in
        // open lists, and E edits only without Ctrl, Alt or Meta.
        switch (event->key()) {
        case Qt::Key_Space:
            bereich = ZeilenBereich::erledigtBox;
            break;
        case Qt::Key_Delete:
            bereich = ZeilenBereich::loeschen;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            bereich = ZeilenBereich::zeile;
            break;
        case Qt::Key_Plus:
            if (offen)
                bereich = ZeilenBereich::plus;
            break;
        case Qt::Key_Minus:
            if (offen)
                bereich = ZeilenBereich::minus;
            break;
        case Qt::Key_E:
            if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
                bereich = ZeilenBereich::bearbeiten;
            break;
        default:
            break;
        }
        if (bereich) {
            event->accept();
            Q_EMIT bereichAusgeloest(index, *bereich);
            return;
        }
    }
    // Other keys, such as arrows, go to QListView; if they moved the current row, the page scrolls
    // to show it.
    const QModelIndex vorher = currentIndex();
    QListView::keyPressEvent(event);
    if (currentIndex() != vorher)
        sichtbarMachen(currentIndex());
}

void ArtikelListe::sichtbarMachen(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // Finds the nearest ancestor QScrollArea whose content holds this list and maps the row's
    // centre into that content. It then asks for that point with a vertical margin of half the row
    // plus 8, so the whole row and 8 pixels around it are shown.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        auto* bereich = qobject_cast<QScrollArea*>(w);
        if (bereich && bereich->widget() && bereich->widget()->isAncestorOf(this)) {
            const QRect r = visualRect(index);
            const QPoint mitte = viewport()->mapTo(bereich->widget(), r.center());
            bereich->ensureVisible(mitte.x(), mitte.y(), 0, r.height() / 2 + 8);
            return;
        }
    }
}

void ArtikelListe::wheelEvent(QWheelEvent* event)
{
    // No scrolling of its own: the page around it scrolls.
    event->ignore();
}

bool ArtikelListe::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    // The tooltip names the area under the pointer, and the area's rect is passed so the tip goes
    // once the pointer leaves it. The event counts as handled either way, so the list view shows
    // no tooltip of its own.
    case QEvent::ToolTip: {
        auto* he = static_cast<QHelpEvent*>(event);
        QModelIndex index;
        const ZeilenBereich b = bereichBei(he->pos(), &index);
        QString text;
        switch (b) {
        case ZeilenBereich::bearbeiten:
            text = QStringLiteral("Bearbeiten");
            break;
        case ZeilenBereich::loeschen:
            text = QStringLiteral("Löschen");
            break;
        case ZeilenBereich::farbeKnopf:
        case ZeilenBereich::farbe:
            text = QStringLiteral("Farbe ändern");
            break;
        case ZeilenBereich::anzahl:
            text = QStringLiteral("Anzahl wählen");
            break;
        default:
            break;
        }
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(he->globalPos(), text, viewport(), bereichRechteck(index, b));
        }
        return true;
    }
    case QEvent::Leave:
        hoverSetzen({}, ZeilenBereich::keiner);
        break;
    default:
        break;
    }
    return QListView::viewportEvent(event);
}

void ArtikelListe::paintEvent(QPaintEvent* event)
{
    QListView::paintEvent(event);
    // Only while dragging is anything drawn on top of the rows.
    if (!_druck || _druck->modus != Modus::ziehen || !_druck->index.isValid())
        return;
    const Druck& d = *_druck;
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    // Where the row would land.
    const int n = _modell->rowCount();
    int y = 0;
    // The drop line sits at the top of the row at the gap, or just below the last row for gap n,
    // or at 0 with no rows.
    if (d.luecke < n)
        y = visualRect(_modell->index(d.luecke)).top();
    else if (n > 0)
        y = visualRect(_modell->index(n - 1)).bottom() + 1;
    // The row, following the pointer.
    const int oben = d.jetzt.y() - d.greifY;
    // The floating copy is placed so the grab point stays under the pointer, over a faint shadow 3
    // pixels lower.
    p.setPen(Qt::NoPen);
    p.setOpacity(0.14);
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRectF(kachelRandX + 1, oben + kachelRandY + 3, viewport()->width() - 2 * kachelRandX - 2,
                          d.bild.deviceIndependentSize().height() - 2 * kachelRandY),
        kachelRadius, kachelRadius);
    p.setOpacity(0.92);
    p.drawPixmap(QPoint(0, oben), d.bild);
    p.setOpacity(1.0);
    // The line where it would land, above everything.
    const QColor farbe = _delegate->seitenFarbe();
    p.setPen(QPen(farbe, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14, y), QPointF(viewport()->width() - 10, y));
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(farbe);
    p.drawEllipse(QPointF(10, y), 5, 5);
}

// If any changed row's laid-out height differs from what the delegate now reports, a delayed
// relayout moves the rows below it; the list's own height is then updated.
void ArtikelListe::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    QListView::dataChanged(topLeft, bottomRight, roles);
    // A row that got taller or shorter (opened, more detail lines) moves the rows below it.
    for (int r = topLeft.row(); r <= bottomRight.row(); ++r) {
        const QModelIndex i = _modell->index(r);
        if (visualRect(i).height() != _delegate->zeilenHoehe(_modell->zeile(r))) {
            scheduleDelayedItemsLayout();
            break;
        }
    }
    hoeheAnpassen();
}

} // namespace korbly
