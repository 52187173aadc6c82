// The update server's version document, followed as the update check follows it: the version
// compared with the own one, the download address checked before it could be opened.

#include "fuzz_hilfen.h"

#include "core/platform/browser.h"
#include "core/state/update_check.h"
#include "core/version.h"

using namespace korbly;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse)
{
    fuzz::einrichten();
    const auto dokument = leseVersionsDokument(fuzz::eingabe(daten, groesse));
    if (!dokument)
        return 0;
    if (dokument->version)
        (void)AppVersion::isNewer(*dokument->version);
    if (dokument->downloadWindows)
        (void)istOeffenbareAdresse(QUrl(dokument->downloadWindows->trimmed()));
    return 0;
}
