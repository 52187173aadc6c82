// The main page's routines for category names across every stored list, and the category
// management page it opens.

#include "core/platform/notifier.h"
#include "core/settings/einstellungen.h"
#include "core/state/kategorien_verwaltung_state.h"
#include "core/state/korbly_page_state.h"
#include "core/state/main_page_seiten.h"

#include <QPointer>

namespace korbly {

// Runs the change function on the on-screen list first, then on every other supermarket's stored
// list. A list is written back only when the function reports at least one change, and the result
// is the total count over all lists. Lists that cannot be read are left out of the change and
// reported together at the end.
int KorblyPageState::fuerAlleListen(const std::function<int(QList<RavivavIvez>&)>& aendern)
{
    int summe = 0;
    // The selected supermarket's articles live in _artikel, so they are changed in memory and
    // stored through schreibeArtikel rather than read from the store.
    const int hier = aendern(_artikel);
    if (hier > 0)
        schreibeArtikel();
    summe += hier;
    QStringList unlesbar;
    for (const Supermarkt& s : std::as_const(_supermaerkte)) {
        // This list was already handled through _artikel above; handling it again would count and
        // write it twice.
        if (s.id == _ausgewaehlterSupermarktId)
            continue;
        const QString key = artikelSchluessel(s.id);
        // A list whose last write failed comes from memory, so its change is not lost.
        auto liste = leseArtikelAktuell(key, unlesbar);
        // An empty result means the list could not be read; its key is collected in unlesbar and
        // the list is skipped unchanged.
        if (!liste)
            continue;
        const int n = aendern(*liste);
        if (n > 0)
            schreibe(key, alsJsonArray(*liste));
        summe += n;
    }
    // One report for all unreadable lists, after the loop, instead of one per list.
    meldeUnlesbareDaten(unlesbar);
    return summe;
}

// Applies a rename in three steps: articles in all lists, every supermarket's category order, then
// the pictures of renamed products. Returns only the number of articles whose category changed. It
// emits one redraw at the end.
int KorblyPageState::_kategorieUmbenennen(const KategorieUmbenennung& u)
{
    // 1. The articles of every list.
    const int anzahl = fuerAlleListen([&](QList<RavivavIvez>& liste) {
        int n = 0;
        for (RavivavIvez& a : liste) {
            if (a.kategorie && u.alteNamen.contains(*a.kategorie)) {
                a.kategorie = u.neuerName;
                ++n;
            }
        }
        return n;
    });

    // 2. Every supermarket's category order.
    bool reihenfolgeGeaendert = false;
    for (Supermarkt& s : _supermaerkte) {
        const QStringList& alt = s.kategorieReihenfolge;
        // erste is the first position holding an old name or the new name. For order [Obst, Milch,
        // Brot] with old name Milch and new name Käse, erste is 1.
        qsizetype erste = -1;
        for (qsizetype i = 0; i < alt.size() && erste < 0; ++i)
            if (u.alteNamen.contains(alt[i]) || alt[i] == u.neuerName)
                erste = i;
        if (erste < 0)
            continue;
        QStringList neu;
        // When the old names are kept, they stay in place and the new name is inserted before them
        // once: [Obst, Milch, Brot] becomes [Obst, Käse, Milch, Brot].
        if (u.alteBehalten) {
            neu = alt;
            if (!neu.contains(u.neuerName))
                neu.insert(erste, u.neuerName);
        } else {
            // Otherwise every old name and any existing copy of the new name collapse into one
            // entry at erste: [Käse, Obst, Milch] with old name Milch becomes [Käse, Obst].
            for (qsizetype i = 0; i < alt.size(); ++i) {
                const bool betroffen = u.alteNamen.contains(alt[i]) || alt[i] == u.neuerName;
                if (!betroffen)
                    neu << alt[i];
                else if (i == erste)
                    neu << u.neuerName;
            }
        }
        // Supermarkets are stored only if some order actually changed.
        if (neu != alt) {
            s.kategorieReihenfolge = neu;
            reihenfolgeGeaendert = true;
        }
    }
    if (reihenfolgeGeaendert)
        _speichernSupermaerkte();

    // 3. Pictures of renamed standard products.
    const auto istProdukt = [&](const QString& name) {
        return std::any_of(_kategorien.cbegin(), _kategorien.cend(),
                           [&](const Kategorie& k) { return k.produkte.contains(name); });
    };
    bool bilderGeaendert = false;
    for (auto it = u.produktNamen.cbegin(); it != u.produktNamen.cend(); ++it) {
        const auto bild = _standardProdukteBilder.constFind(it.key());
        // Skips identity renames, products without a picture, and new names that already have a
        // picture, so an existing picture is never overwritten.
        if (it.key() == it.value() || bild == _standardProdukteBilder.cend() || _standardProdukteBilder.contains(it.value()))
            continue;
        // The picture is copied out before insert, because inserting into the hash can invalidate
        // the bild iterator.
        const QString daten = *bild;
        _standardProdukteBilder.insert(it.value(), daten);
        if (!istProdukt(it.key()))
            _standardProdukteBilder.remove(it.key());
        bilderGeaendert = true;
    }
    if (bilderGeaendert)
        _speichereStandardProdukteBilder();

    Q_EMIT neuZeichnen();
    return anzahl;
}

// Pairs products by position only when both lists are the same length. A difference counts as a
// rename only if the old name is gone from the new list. So [Apfel, Birne] to [Birne, Apfel] gives
// nothing, while [Apfel, Birne] to [Äpfel, Birne] gives Apfel to Äpfel.
QHash<QString, QString> KorblyPageState::produktUmbenennungen(const Kategorie& alt, const Kategorie& neu)
{
    QHash<QString, QString> namen;
    if (alt.produkte.size() != neu.produkte.size())
        return namen;
    for (qsizetype i = 0; i < alt.produkte.size(); ++i)
        if (alt.produkte[i] != neu.produkte[i] && !neu.produkte.contains(alt.produkte[i]))
            namen.insert(alt.produkte[i], neu.produkte[i]);
    return namen;
}

void KorblyPageState::_kategorieGeaendert(const Kategorie& alt, const Kategorie& neu)
{
    KategorieUmbenennung u;
    u.neuerName = neu.name;
    // While another category still carries the old name, its articles belong to that one.
    const bool alterNameBleibt = std::any_of(_kategorien.cbegin(), _kategorien.cend(),
                                             [&](const Kategorie& k) { return k.name == alt.name; });
    // Articles move off the old name only if the name changed and no remaining category still
    // carries it. A product rename alone can still trigger the update with no old names.
    if (alt.name != neu.name && !alterNameBleibt)
        u.alteNamen << alt.name;
    u.produktNamen = produktUmbenennungen(alt, neu);
    if (!u.alteNamen.isEmpty() || !u.produktNamen.isEmpty())
        _kategorieUmbenennen(u);
}

// Counts articles with exactly this category across all lists. The selected list is counted from
// memory, and the others are read from the store.
int KorblyPageState::artikelAnzahlInKategorie(const QString& name)
{
    const auto zaehle = [&](const QList<RavivavIvez>& liste) {
        return static_cast<int>(std::count_if(liste.cbegin(), liste.cend(),
                                              [&](const RavivavIvez& a) { return a.kategorie && *a.kategorie == name; }));
    };
    int summe = zaehle(_artikel);
    QStringList unlesbar;
    for (const Supermarkt& s : std::as_const(_supermaerkte))
        if (s.id != _ausgewaehlterSupermarktId)
            if (const auto liste = leseArtikelAktuell(artikelSchluessel(s.id), unlesbar))
                summe += zaehle(*liste);
    meldeUnlesbareDaten(unlesbar);
    return summe;
}

// With no ziel the matching articles are deleted; with a ziel they are moved to that category.
// Either way the name leaves every supermarket's order, and the article count is returned.
int KorblyPageState::_kategorieArtikelEntfernen(const QString& name, const std::optional<QString>& ziel)
{
    const int anzahl = fuerAlleListen([&](QList<RavivavIvez>& liste) {
        const auto betroffen = [&](const RavivavIvez& a) { return a.kategorie && *a.kategorie == name; };
        if (!ziel)
            return static_cast<int>(liste.removeIf(betroffen));
        int n = 0;
        for (RavivavIvez& a : liste) {
            if (betroffen(a)) {
                a.kategorie = *ziel;
                ++n;
            }
        }
        return n;
    });
    // Deleted articles must leave the selection too, so only ids still present in _artikel remain
    // selected.
    if (!ziel) {
        QSet<QString> ids;
        for (const RavivavIvez& a : std::as_const(_artikel))
            ids.insert(a.id);
        _ausgewaehlteArtikel.removeIf([&](const QString& id) { return !ids.contains(id); });
    }
    bool reihenfolgeGeaendert = false;
    for (Supermarkt& s : _supermaerkte)
        reihenfolgeGeaendert = s.kategorieReihenfolge.removeAll(name) > 0 || reihenfolgeGeaendert;
    if (reihenfolgeGeaendert)
        _speichernSupermaerkte();
    Q_EMIT neuZeichnen();
    return anzahl;
}

// Names of all categories except the one with this id; duplicate names are kept as they are.
QStringList KorblyPageState::andereKategorieNamen(const QString& id) const
{
    QStringList namen;
    for (const Kategorie& k : _kategorien)
        if (k.id != id)
            namen << k.name;
    return namen;
}

// Opens the category management page with a copy of the categories and callbacks into this state.
// Each callback checks the QPointer, so after this state is destroyed it does nothing and returns
// 0.
QCoro::Task<> KorblyPageState::_kategorienVerwalten()
{
    if (!_dienste.seiten) {
        _dienste.notifier->zeigeNachricht(_uebersetzeUI(QStringLiteral("noch_nicht_verfuegbar")));
        co_return;
    }
    QPointer<KorblyPageState> self(this);
    KategorienVerwaltungKontext kontext;
    kontext.kategorien = _kategorien;
    kontext.aktuelleSprache = _dienste.einstellungen->aktuelleSprache;
    kontext.mehrsprachig = _dienste.einstellungen->mehrsprachig;
    // Replaces the whole category list, redraws, then stores.
    kontext.onKategorienGeaendert = [self](const QList<Kategorie>& kategorien) {
        if (!self)
            return;
        self->_kategorien = kategorien;
        Q_EMIT self->neuZeichnen();
        self->_speichernKategorien();
    };
    kontext.onKategorieGeaendert = [self](const Kategorie& alt, const Kategorie& neu) {
        if (self)
            self->_kategorieGeaendert(alt, neu);
    };
    kontext.kategorieUmbenennen = [self](const KategorieUmbenennung& u) {
        return self ? self->_kategorieUmbenennen(u) : 0;
    };
    kontext.artikelAnzahl = [self](const QString& name) { return self ? self->artikelAnzahlInKategorie(name) : 0; };
    kontext.kategorieArtikelEntfernen = [self](const QString& name, const std::optional<QString>& ziel) {
        return self ? self->_kategorieArtikelEntfernen(name, ziel) : 0;
    };
    kontext.austausch = _dienste.austausch;
    co_await _dienste.seiten->kategorienVerwalten(std::move(kontext));
    // Redraws once more after the management page closes, if this state still exists.
    if (self)
        Q_EMIT neuZeichnen();
}

} // namespace korbly
