#pragma once

#include <QString>

namespace korbly {

// A colour text ("#" and six hexadecimal digits, either case) as an opaque 0xAARRGGBB value. An empty
// text, one without "#", one whose length is not 7, or digits that are not hexadecimal give black.
inline quint32 _hexToColorSafe(const QString& text)
{
    constexpr quint32 schwarz = 0xFF000000u;
    if (text.size() != 7 || !text.startsWith(QLatin1Char('#')))
        return schwarz;
    bool ok = false;
    const uint wert = QStringView(text).mid(1).toUInt(&ok, 16);
    return ok ? (0xFF000000u | wert) : schwarz;
}

} // namespace korbly
