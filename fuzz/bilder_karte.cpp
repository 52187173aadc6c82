// The stored standard-product pictures ("standardProdukteBilder"): a map read is written back and
// read again as the same map.

#include "fuzz_hilfen.h"

#include "core/models/bilder_karte.h"

using namespace korbly;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse)
{
    fuzz::einrichten();
    const QByteArray text = fuzz::eingabe(daten, groesse);
    const auto bilder = leseBilderKarte(QString::fromUtf8(text));
    if (!bilder)
        return 0;
    const QString geschrieben = schreibeBilderKarte(*bilder);
    const auto wieder = leseBilderKarte(geschrieben);
    if (!wieder)
        fuzz::abweichung("the written picture map cannot be read again", text, geschrieben);
    if (*wieder != *bilder)
        fuzz::abweichung("the picture map read again differs", text, geschrieben);
    return 0;
}
