#pragma once

#include <QString>

namespace korbly {

// A colour text ("#" and six hexadecimal digits, either case) as an opaque 0xAARRGGBB value. An empty
// text, one without "#", one whose length is not 7, or digits that are not hexadecimal give black.
// Only the digits 0-9, a-f and A-F count: no sign, no "0x", no white space.
inline quint32 _hexToColorSafe(const QString& text)
{
    constexpr quint32 schwarz = 0xFF000000u;
    if (text.size() != 7 || !text.startsWith(QLatin1Char('#')))
        return schwarz;
    quint32 wert = 0;
    for (qsizetype i = 1; i < 7; ++i) {
        const char16_t c = text[i].unicode();
        quint32 ziffer = 0;
        if (c >= u'0' && c <= u'9')
            ziffer = c - u'0';
        else if (c >= u'a' && c <= u'f')
            ziffer = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            ziffer = c - u'A' + 10;
        else
            return schwarz;
        wert = wert << 4 | ziffer;
    }
    return 0xFF000000u | wert;
}

} // namespace korbly
