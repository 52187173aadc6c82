#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace korbly {

// The file side of the list and category exchange, shared by the main page and the category
// management.

// A file read for an import.
struct GeleseneDatei
{
    enum class Fehler { keiner, fehlt, zuGross, unlesbar };
    Fehler fehler = Fehler::keiner;
    QByteArray bytes;
};

// Reads a whole file of at most `maxBytes`; a larger one is not read.
GeleseneDatei leseDateiBegrenzt(const QString& pfad, qint64 maxBytes);

// Writes a file through a temporary file that replaces the target only when everything was written,
// so a failure never leaves half a file. None on success, else the reason.
std::optional<QString> schreibeDateiGanz(const QString& pfad, const QByteArray& inhalt);

// The folder of imported photos: "fotos" in the user's documents folder.
QString importFotoOrdner();

// Writes photo bytes to a new file "<uuid>.jpg" in `ordner` (created when missing) when they are at
// most maxFotoBytes and read as an image. Answers the path; none otherwise.
std::optional<QString> schreibeImportFoto(const QString& ordner, const QByteArray& bild);

} // namespace korbly
