// A stored shopping list (the value of a "korbly_" key). The fast list reader must agree with the
// ordinary reader through the JSON library on every input: the same acceptance, the same records
// to the bit. And what the list writer writes must be taken by the fast path as the same records.

#include "fuzz_hilfen.h"

#include "core/models/artikel_liste_lesen.h"
#include "core/state/korbly_page_state.h"

#include <bit>

using namespace korbly;

namespace {

bool gleicheZahl(const std::optional<double>& a, const std::optional<double>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || std::bit_cast<std::uint64_t>(*a) == std::bit_cast<std::uint64_t>(*b);
}

bool gleich(const RavivavIvez& a, const RavivavIvez& b)
{
    return a.id == b.id && a.name == b.name && a.nameTranslations == b.nameTranslations && a.bemerkung == b.bemerkung
           && a.anzahl == b.anzahl && a.istErledigt == b.istErledigt && a.kategorie == b.kategorie
           && gleicheZahl(a.menge, b.menge) && a.einheit == b.einheit && gleicheZahl(a.preis, b.preis)
           && a.farbe == b.farbe && a.fotoPath == b.fotoPath;
}

void vergleiche(const char* was, const QList<RavivavIvez>& erwartet, const QList<RavivavIvez>& gelesen,
                const QByteArray& text)
{
    bool ok = erwartet.size() == gelesen.size();
    for (qsizetype i = 0; ok && i < erwartet.size(); ++i)
        ok = gleich(erwartet[i], gelesen[i]);
    if (!ok)
        fuzz::abweichung(was, text,
                         QString::fromUtf8(KorblyPageState::alsJsonArrayUeberBaum(erwartet)) + QStringLiteral("\n")
                             + QString::fromUtf8(KorblyPageState::alsJsonArrayUeberBaum(gelesen)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse)
{
    fuzz::einrichten();
    const QByteArray text = fuzz::eingabe(daten, groesse);

    bool fehlerhaftBaum = false;
    const QList<RavivavIvez> baum = fuzz::leseUeberBaum<RavivavIvez>(text, fehlerhaftBaum);

    bool fehlerhaft = false;
    const QList<RavivavIvez> gelesen = leseArtikelListe(text, fehlerhaft);
    if (fehlerhaft != fehlerhaftBaum)
        fuzz::abweichung("the list reader and the JSON library disagree on acceptance", text);
    vergleiche("the list reader and the JSON library read different records", baum, gelesen, text);

    bool fehlerhaftAllgemein = false;
    const QList<RavivavIvez> allgemein = leseArtikelListeAllgemein(text, fehlerhaftAllgemein);
    if (fehlerhaftAllgemein != fehlerhaftBaum)
        fuzz::abweichung("the general list reader and the JSON library disagree on acceptance", text);
    vergleiche("the general list reader and the JSON library read different records", baum, allgemein, text);

    if (const auto schnell = leseArtikelListeSchnell(text)) {
        if (fehlerhaftBaum)
            fuzz::abweichung("the fast path takes a list the JSON library rejects", text);
        vergleiche("the fast path and the JSON library read different records", baum, *schnell, text);
    }

    // Written back: the direct writer gives the JSON library's text, and the fast path reads it.
    const QByteArray geschrieben = KorblyPageState::alsJsonArray(baum);
    if (geschrieben != KorblyPageState::alsJsonArrayUeberBaum(baum))
        fuzz::abweichung("the list writer and the JSON library write different texts", text,
                         QString::fromUtf8(geschrieben));
    const auto wieder = leseArtikelListeSchnell(geschrieben);
    if (!wieder)
        fuzz::abweichung("the fast path declines the writer's own text", text, QString::fromUtf8(geschrieben));
    vergleiche("the list read back differs", baum, *wieder, text);
    return 0;
}
