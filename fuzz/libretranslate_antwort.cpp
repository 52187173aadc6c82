// LibreTranslate's reply to a translation request (the body of a reply with status 200).

#include "fuzz_hilfen.h"

#include "core/translate/ml_translator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse)
{
    korbly::fuzz::einrichten();
    (void)korbly::leseLibreTranslateAntwort(korbly::fuzz::eingabe(daten, groesse));
    return 0;
}
