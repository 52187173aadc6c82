/*
 * Reads and writes the files of the list and category exchange: a size-capped whole-file read that
 * reports why it failed, an all-or-nothing write, and the storing of imported photo bytes under a
 * fresh name in a folder below the documents location. schreibeImportFoto builds on
 * schreibeDateiGanz, so a photo file either appears complete or not at all.
 */
#include "core/state/austausch_dateien.h"

#include "core/exchange/liste_import.h"
#include "core/models/standard_daten.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QStandardPaths>

namespace korbly {

GeleseneDatei leseDateiBegrenzt(const QString& pfad, qint64 maxBytes)
{
    GeleseneDatei ergebnis;
    const QFileInfo info(pfad);
    if (!info.exists()) {
        ergebnis.fehler = GeleseneDatei::Fehler::fehlt;
        return ergebnis;
    }
    QFile datei(pfad);
    if (!info.isFile() || !datei.open(QIODevice::ReadOnly)) {
        ergebnis.fehler = GeleseneDatei::Fehler::unlesbar;
        return ergebnis;
    }
    // A file whose reported size is already over the limit is refused before any byte is read.
    if (datei.size() > maxBytes) {
        ergebnis.fehler = GeleseneDatei::Fehler::zuGross;
        return ergebnis;
    }
    // Read one byte more than allowed: a file that grew meanwhile (or reports no size) is caught too.
    ergebnis.bytes = datei.read(maxBytes + 1);
    // Example with maxBytes 100: up to 101 bytes are requested, and getting 101 means the file
    // holds more than 100, so the bytes are dropped and zuGross is reported. A result with an
    // error never carries bytes.
    if (ergebnis.bytes.size() > maxBytes) {
        ergebnis.bytes.clear();
        ergebnis.fehler = GeleseneDatei::Fehler::zuGross;
    } else if (datei.error() != QFileDevice::NoError) {
        ergebnis.bytes.clear();
        ergebnis.fehler = GeleseneDatei::Fehler::unlesbar;
    }
    return ergebnis;
}

std::optional<QString> schreibeDateiGanz(const QString& pfad, const QByteArray& inhalt)
{
    QSaveFile datei(pfad);
    if (!datei.open(QIODevice::WriteOnly))
        return datei.errorString();
    if (datei.write(inhalt) != inhalt.size()) {
        const QString grund = datei.errorString();
        datei.cancelWriting();
        return grund;
    }
    if (!datei.commit())
        return datei.errorString();
    return std::nullopt;
}

QString importFotoOrdner()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/fotos");
}

std::optional<QString> schreibeImportFoto(const QString& ordner, const QByteArray& bild)
{
    // Bytes that QImage cannot decode are refused whatever their format, and an accepted image
    // always gets the .jpg ending.
    if (bild.isEmpty() || bild.size() > maxFotoBytes || QImage::fromData(bild).isNull())
        return std::nullopt;
    if (!QDir().mkpath(ordner))
        return std::nullopt;
    const QString pfad = ordner + QLatin1Char('/') + neueUuid() + QStringLiteral(".jpg");
    // Any returned reason means failure; the reason is dropped and the caller only sees no path.
    if (schreibeDateiGanz(pfad, bild))
        return std::nullopt;
    return pfad;
}

} // namespace korbly
