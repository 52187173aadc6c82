#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace korbly {

// Date texts: ISO 8601 local date-times without a zone designator, with three digits of
// milliseconds ("2024-03-05T17:04:09.123").
QString datumText(const QDateTime& t);

// Reads an ISO 8601 date or date-time ("2024-03-05", "2024-03-05T17:04", "2024-03-05 17:04:09.123456",
// with or without "Z" or an offset such as "+01:00", up to ±23:59). A time with a zone is converted
// to local time. None when the text is not such a date; never an invalid date-time.
std::optional<QDateTime> datumAusText(const QString& text);

} // namespace korbly
