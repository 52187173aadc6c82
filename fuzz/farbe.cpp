// Colour texts (a supermarket's or an article's "farbe"), checked against the rule itself: "#" and
// exactly six hexadecimal digits give that colour, opaque; anything else gives black.

#include "fuzz_hilfen.h"

#include "core/models/farbe.h"

using namespace korbly;

namespace {

quint32 nachDerRegel(const QString& text)
{
    constexpr quint32 schwarz = 0xFF000000u;
    if (text.size() != 7 || text[0] != u'#')
        return schwarz;
    quint32 wert = 0;
    for (qsizetype i = 1; i < 7; ++i) {
        const char16_t c = text[i].unicode();
        int ziffer = -1;
        if (c >= u'0' && c <= u'9')
            ziffer = c - u'0';
        else if (c >= u'a' && c <= u'f')
            ziffer = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            ziffer = c - u'A' + 10;
        if (ziffer < 0)
            return schwarz;
        wert = wert * 16 + static_cast<quint32>(ziffer);
    }
    return 0xFF000000u | wert;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse)
{
    fuzz::einrichten();
    const QByteArray eingabe = fuzz::eingabe(daten, groesse);
    const QString text = QString::fromUtf8(eingabe);
    const quint32 farbe = _hexToColorSafe(text);
    const quint32 erwartet = nachDerRegel(text);
    if (farbe != erwartet)
        fuzz::abweichung("a colour text is read against the rule", eingabe,
                         QStringLiteral("read %1, the rule gives %2").arg(farbe, 8, 16).arg(erwartet, 8, 16));
    return 0;
}
