// The stored categories ("kategorien"): every record read is written back and
// read again as the same record.

#include "fuzz_hilfen.h"

#include "core/models/kategorie.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse)
{
    return korbly::fuzz::pruefeDatensatzListe<korbly::Kategorie>(daten, groesse);
}
