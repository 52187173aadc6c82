/*
 * Wires the PocketSphinx backend into an ErkennerBausteine as three callables, each calling
 * findeSphinxModell anew when it runs, so a model installed or moved later is found.
 */
#include "core/platform/sprache/grammatik.h"
#include "core/platform/sprache/offline_spracherkennung.h"
#include "core/platform/sprache/sprach_dekoder.h"

namespace korbly {

ErkennerBausteine sphinxBausteine()
{
    ErkennerBausteine bausteine;
    bausteine.modellVorhanden = [] { return findeSphinxModell().vorhanden(); };
    bausteine.baueGrammatik = [](ErkennungsSprache sprache, const GrammatikQuellen& quellen) {
        return baueGrammatik(sprache, quellen, findeSphinxModell().woerterbuch);
    };
    bausteine.erzeugeDekoder = [](const Grammatik& grammatik) {
        // fehler and einstellungen keep their defaults here: no error text is asked for, and the
        // program's own decoder settings apply.
        return erzeugeSphinxDekoder(findeSphinxModell(), grammatik);
    };
    return bausteine;
}

} // namespace korbly
