#pragma once

#include "core/models/notizbuch.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace korbly {

// The notebook file: one JSON object, the notebook's JSON form, compact, UTF-8.

// Files larger than this are not read.
inline constexpr qint64 maxNotizbuchDateiBytes = 10 * 1024 * 1024;
// Arrays and objects nested deeper than this are refused before parsing (a notebook needs 3).
inline constexpr int maxNotizbuchTiefe = 16;

// Reads a notebook out of the bytes of a notebook file. None (and a reason in `fehler`) for bytes
// that are too many, nested too deeply, not JSON, or not a notebook.
std::optional<Notizbuch> leseNotizbuchJson(QByteArrayView utf8, QString* fehler = nullptr);

// Reads the notebook file at `pfad` (at most maxNotizbuchDateiBytes).
std::optional<Notizbuch> leseNotizbuchDatei(const QString& pfad, QString* fehler = nullptr);

// Writes the notebook to `pfad` through a temporary file that replaces the target only when complete.
bool schreibeNotizbuchDatei(const QString& pfad, const Notizbuch& notizbuch, QString* fehler = nullptr);

// The suggested file name for a notebook: its name with no path separators, no "..", no control or
// reserved characters, no leading dot, at most 100 characters, followed by ".json".
QString notizbuchDateiName(const QString& name);

} // namespace korbly
