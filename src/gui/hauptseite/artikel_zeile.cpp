/*
 * Turns an article into the row a block shows and loads its photo thumbnail. baueArtikelZeile()
 * works out the title, detail lines, end text, colour and spoken text once, and takes the
 * thumbnail from the previous row or from fotoVorschau(). A photo is either embedded base64 text
 * or a file path. ladeBild() reads both through leseBild(), which scales while decoding, and
 * quadrat() crops the result to a square. Thumbnails are kept in one cache keyed by the photo
 * reference.
 */
#include "gui/hauptseite/artikel_zeile.h"
#include "gui/hauptseite/zeilen_masse.h"

#include "core/models/farbe.h"
#include "core/models/zeilen_menge.h"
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

namespace {

// ---- photos ----

struct VorschauEintrag
{
    QPixmap bild;
    bool datei = false; // a file: shown only while it exists
};

QHash<QString, VorschauEintrag>& vorschauCache()
{
    // A function-local static: built on first use and shared by every call to fotoVorschau.
    static QHash<QString, VorschauEintrag> cache;
    return cache;
}

// Reads an image scaled down while decoding so that it still covers `kante` × `kante` pixels.
QImage leseBild(QImageReader& reader, int kante)
{
    reader.setAutoTransform(true);
    const QSize groesse = reader.size();
    if (kante > 0 && groesse.isValid() && !groesse.isEmpty()) {
        // The larger ratio makes the shorter side reach kante: 400×200 with kante 100 gives 0.5
        // and decodes at 200×100.
        const qreal faktor = std::max(qreal(kante) / groesse.width(), qreal(kante) / groesse.height());
        // Only shrinks; smaller images and kante 0 (as fotoBild passes) are read at full size.
        if (faktor < 1.0)
            reader.setScaledSize(
                QSize(std::max(1, qCeil(groesse.width() * faktor)), std::max(1, qCeil(groesse.height() * faktor))));
    }
    return reader.read();
}

QImage ladeBild(const QString& fotoPath, int kante)
{
    if (istEingebettetesBild(fotoPath)) {
        // The reference itself is the image's base64 text; the buffer lives only for this call,
        // which reads the image before returning.
        QByteArray bytes = QByteArray::fromBase64(fotoPath.toLatin1());
        QBuffer puffer(&bytes);
        puffer.open(QIODevice::ReadOnly);
        QImageReader reader(&puffer);
        return leseBild(reader, kante);
    }
    // A missing path or a directory gives a null image instead of a reader error.
    if (!QFileInfo(fotoPath).isFile())
        return {};
    QImageReader reader(fotoPath);
    return leseBild(reader, kante);
}

QPixmap quadrat(const QImage& bild, int kante)
{
    if (bild.isNull())
        return {};
    // Fills the square, then crops its centre: 200×100 for kante 100 is copied from x 50, y 0.
    const QImage gefuellt = bild.scaled(kante, kante, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QImage mitte = gefuellt.copy((gefuellt.width() - kante) / 2, (gefuellt.height() - kante) / 2, kante, kante);
    QPixmap pixmap = QPixmap::fromImage(mitte);
    // With ratio 2 the pixmap paints at half its pixel size, sharp on high-density screens.
    pixmap.setDevicePixelRatio(2.0);
    return pixmap;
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
    const ZeilenMenge menge = zeilenMenge(artikel, name);
    // Open rows show the quantity title, plus a price only when it is non-zero. Done rows show the
    // plain name, with quantity and price on one line joined by " | ", the unit only without a
    // quantity, and the count as "3x".
    if (art == ZeilenArt::offen) {
        z.titel = menge.titel;
        if (!menge.menge.isEmpty())
            z.details << menge.menge;
        if (artikel.preis && *artikel.preis != 0)
            z.details << artikel.preisString();
    } else {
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
        z.endText = QString::number(artikel.anzahl) + QLatin1Char('x');
    }
    if (artikel.bemerkung && !artikel.bemerkung->isEmpty())
        z.details << *artikel.bemerkung;

    if (artikel.farbe && !artikel.farbe->isEmpty())
        z.farbe = QColor::fromRgba(_hexToColorSafe(*artikel.farbe));

    // For both kinds the spoken text starts from the quantity title, then adds the detail lines
    // and whether the row is done.
    QStringList gesprochen {menge.titel};
    gesprochen << z.details << zustandsText(art == ZeilenArt::erledigt);
    z.zugaenglich = gesprochen.join(QStringLiteral(", "));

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
    return ladeBild(fotoPath, 0);
}

QPixmap fotoVorschau(const QString& fotoPath, bool* istDatei)
{
    // Reset first so an empty path reports no file.
    if (istDatei)
        *istDatei = false;
    if (fotoPath.isEmpty())
        return {};
    auto& cache = vorschauCache();
    const auto it = cache.constFind(fotoPath);
    if (it != cache.cend()) {
        if (istDatei)
            *istDatei = it->datei;
        // A cached file thumbnail is used only while the file exists. Otherwise its entry is
        // dropped and null is returned, so a file that comes back is decoded again.
        if (!it->datei || QFileInfo(fotoPath).isFile())
            return it->bild;
        cache.erase(it);
        return {};
    }
    const bool eingebettet = istEingebettetesBild(fotoPath);
    if (istDatei)
        *istDatei = !eingebettet;
    // A missing file is not cached, so it is looked at again on the next call.
    if (!eingebettet && !QFileInfo(fotoPath).isFile())
        return {};
    // Decoded at twice the shown edge, to match the ratio of 2 that quadrat() sets.
    const int kante = 2 * vorschauKante;
    QPixmap bild = quadrat(ladeBild(fotoPath, kante), kante);
    // Past 400 entries the whole cache is dropped rather than single entries.
    if (cache.size() > 400)
        cache.clear();
    // A thumbnail that failed to decode is stored as null too, so it is not decoded again.
    cache.insert(fotoPath, {bild, !eingebettet});
    return bild;
}

} // namespace korbly
