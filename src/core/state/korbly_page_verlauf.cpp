// The main page's undo history: recording what an action changed, and undoing or repeating it on
// the data as it is now (see aenderungs_verlauf.h for how records are put back).

#include "core/platform/notifier.h"
#include "core/state/korbly_page_state.h"
#include "core/store/preference_store.h"

#include <QPointer>

#include <algorithm>

namespace korbly {

// Lists the article places of every supermarket, with the selected supermarket first and then the
// others in `_supermaerkte` order, skipping the selected id. The selected id heads the list even
// when it names no supermarket.
QList<VerlaufsOrt> KorblyPageState::alleArtikelOrte() const
{
    QList<VerlaufsOrt> orte{VerlaufsOrt::artikel(_ausgewaehlterSupermarktId)};
    for (const Supermarkt& s : _supermaerkte)
        if (s.id != _ausgewaehlterSupermarktId)
            orte << VerlaufsOrt::artikel(s.id);
    return orte;
}

// Reads a place's current content as JSON records, or nullopt when the place does not exist. The
// selected supermarket's articles come from memory in `_artikel`. Another supermarket's articles
// are read from storage, and any unreadable entries are reported.
std::optional<QList<Json>> KorblyPageState::leseOrt(const VerlaufsOrt& ort)
{
    switch (ort.art) {
    case VerlaufsOrt::Art::artikel: {
        if (ort.id == _ausgewaehlterSupermarktId)
            return alsJsonListe(_artikel);
        const bool gibtEs = std::any_of(_supermaerkte.cbegin(), _supermaerkte.cend(),
                                        [&](const Supermarkt& s) { return s.id == ort.id; });
        if (!gibtEs)
            return std::nullopt;
        QStringList unlesbar;
        const auto liste = leseArtikelAktuell(artikelSchluessel(ort.id), unlesbar);
        meldeUnlesbareDaten(unlesbar);
        // An existing supermarket with nothing stored reads as an empty list rather than as
        // absent, so it can still take part in a step.
        return alsJsonListe(liste.value_or(QList<RavivavIvez>()));
    }
    case VerlaufsOrt::Art::kategorien:
        return alsJsonListe(_kategorien);
    case VerlaufsOrt::Art::supermaerkte:
        return alsJsonListe(_supermaerkte);
    case VerlaufsOrt::Art::notizbuecher:
        return alsJsonListe(_notizbuecher);
    case VerlaufsOrt::Art::notizen:
        // A notes place is found by its notebook id; when no notebook matches, the place counts as
        // absent.
        for (const Notizbuch& b : std::as_const(_notizbuecher))
            if (b.id == ort.id)
                return alsJsonListe(b.notizen);
        return std::nullopt;
    }
    return std::nullopt;
}

// Tells whether a place is backed by a stored value. Places other than articles always count as
// stored. For articles, a waiting write in `_ausstehend` decides first: a waiting removal (an
// empty value) gives false. Otherwise the store's key decides.
bool KorblyPageState::ortGespeichert(const VerlaufsOrt& ort) const
{
    if (ort.art != VerlaufsOrt::Art::artikel)
        return true;
    const QString key = artikelSchluessel(ort.id);
    const auto wartend = _ausstehend.constFind(key);
    return wartend != _ausstehend.cend() ? wartend->has_value() : _dienste.store->containsKey(key);
}

// Writes a list back into a place. For articles, `gespeichert` false with an empty list removes
// the key instead of storing an empty array. Example: a list first created by the action is undone
// to zero records with gespeichertVorher false, so its key disappears again.
void KorblyPageState::schreibeOrt(const VerlaufsOrt& ort, const QList<Json>& liste, bool gespeichert)
{
    switch (ort.art) {
    case VerlaufsOrt::Art::artikel:
        if (!gespeichert && liste.isEmpty()) {
            if (ort.id == _ausgewaehlterSupermarktId) {
                _artikel.clear();
                _ausgewaehlteArtikel.clear();
            }
            schreibe(artikelSchluessel(ort.id), std::nullopt);
        } else if (ort.id == _ausgewaehlterSupermarktId) {
            _artikel = ausJsonListe<RavivavIvez>(liste);
            QSet<QString> ids;
            for (const RavivavIvez& a : std::as_const(_artikel))
                ids.insert(a.id);
            // Keeps the selection to ids that are still on the restored list.
            _ausgewaehlteArtikel.removeIf([&](const QString& id) { return !ids.contains(id); });
            schreibeArtikel();
        } else {
            // The list of a supermarket that is not shown goes straight to storage; memory is not
            // touched.
            schreibe(artikelSchluessel(ort.id), alsJsonArray(ausJsonListe<RavivavIvez>(liste)));
        }
        return;
    case VerlaufsOrt::Art::kategorien:
        _kategorien = ausJsonListe<Kategorie>(liste);
        schreibeKategorien();
        return;
    case VerlaufsOrt::Art::supermaerkte:
        _supermaerkte = ausJsonListe<Supermarkt>(liste);
        schreibeSupermaerkte();
        return;
    case VerlaufsOrt::Art::notizbuecher:
        _notizbuecher = ausJsonListe<Notizbuch>(liste);
        _aktuellesNotizbuch(); // an id that names no notebook falls back to the first one
        speichereNotizbuecher();
        return;
    case VerlaufsOrt::Art::notizen:
        // When the notebook no longer exists, the write does nothing.
        for (Notizbuch& b : _notizbuecher) {
            if (b.id == ort.id) {
                b.notizen = ausJsonListe<Notiz>(liste);
                speichereNotizbuecher();
                return;
            }
        }
        return;
    }
}

// Snapshots the places before an action: their content, whether each is stored, the selected
// supermarket and, when notebooks are among them, the current notebook. `vorher` and `gespeichert`
// follow the order of `orte` index by index, which merkeSchritt relies on.
KorblyPageState::VerlaufsAufnahme KorblyPageState::nimmAuf(QList<VerlaufsOrt> orte)
{
    VerlaufsAufnahme a;
    a.supermarktId = _ausgewaehlterSupermarktId;
    for (const VerlaufsOrt& ort : orte) {
        a.vorher << leseOrt(ort);
        a.gespeichert << ortGespeichert(ort);
        if (ort.art == VerlaufsOrt::Art::notizbuecher)
            a.aktuellesNotizbuch = _aktuellesNotizbuchId;
    }
    a.orte = std::move(orte);
    return a;
}

// Compares each snapshot with the place as it is now and keeps only the places whose change is not
// empty, together with their stored flags before and after. A change of the current notebook is
// kept only when both ids are set and differ. It returns false and records nothing when no change
// remains.
bool KorblyPageState::merkeSchritt(const VerlaufsAufnahme& aufnahme, const QString& beschreibung)
{
    VerlaufsSchritt schritt;
    schritt.beschreibung = beschreibung;
    schritt.supermarktId = aufnahme.supermarktId;
    for (qsizetype i = 0; i < aufnahme.orte.size(); ++i) {
        const VerlaufsOrt& ort = aufnahme.orte[i];
        // A place that did not exist before the action holds nothing to put back.
        const auto nachher = leseOrt(ort);
        ListenAenderung aenderung = ListenAenderung::zwischen(aufnahme.vorher[i].value_or(QList<Json>()),
                                                              nachher.value_or(QList<Json>()));
        if (!aenderung.leer())
            schritt.teile.append({ort, std::move(aenderung), aufnahme.gespeichert[i], ortGespeichert(ort)});
    }
    if (aufnahme.aktuellesNotizbuch && _aktuellesNotizbuchId && aufnahme.aktuellesNotizbuch != _aktuellesNotizbuchId)
        schritt.aktuellesNotizbuch = std::pair(*aufnahme.aktuellesNotizbuch, *_aktuellesNotizbuchId);
    if (schritt.leer())
        return false;
    merkeSchritt(std::move(schritt));
    return true;
}

void KorblyPageState::merkeSchritt(VerlaufsSchritt schritt)
{
    // `_letzterSchritt` holds the number the history gave to the step, so that
    // meldeRueckgaengigMoeglich can name this exact step.
    _letzterSchritt = _verlauf.merke(std::move(schritt));
}

// Shows a message for 6000 ms whose undo action passes the last recorded step's number to the
// history. The QPointer makes a late button press do nothing once this state is gone.
void KorblyPageState::meldeRueckgaengigMoeglich(const QString& text)
{
    QPointer<KorblyPageState> self(this);
    const quint64 nummer = _letzterSchritt;
    _dienste.notifier->zeigeNachrichtMitAktion(text, _uebersetzeUI(QStringLiteral("rueckgaengig")), [self, nummer] {
        if (self)
            self->wendeVerlaufAn(VerlaufsRichtung::rueckgaengig, nummer);
    }, 6000);
}

bool KorblyPageState::_rueckgaengig()
{
    return wendeVerlaufAn(VerlaufsRichtung::rueckgaengig);
}

bool KorblyPageState::_wiederholen()
{
    return wendeVerlaufAn(VerlaufsRichtung::wiederholen);
}

// Takes a step from the history, passing it `nummer` when one is given. With no step it shows a
// 2000 ms message and returns false. Otherwise it applies every part, restores the current
// notebook, emits redraw signals and offers the opposite direction.
bool KorblyPageState::wendeVerlaufAn(VerlaufsRichtung richtung, std::optional<quint64> nummer)
{
    const bool zurueck = richtung == VerlaufsRichtung::rueckgaengig;
    const std::optional<VerlaufsSchritt> schritt =
        zurueck ? _verlauf.nimmRueckgaengig(nummer) : _verlauf.nimmWiederholen(nummer);
    if (!schritt) {
        _dienste.notifier->zeigeNachricht(
            _uebersetzeUI(zurueck ? QStringLiteral("nichts_rueckgaengig") : QStringLiteral("nichts_wiederholen")), 2000);
        return false;
    }
    // The list an action on articles was done on is shown again (when its supermarket still exists),
    // so that what is put back can be seen.
    const bool listen = std::any_of(schritt->teile.cbegin(), schritt->teile.cend(),
                                    [](const VerlaufsTeil& t) { return t.ort.art == VerlaufsOrt::Art::artikel; });
    const bool markt = std::any_of(_supermaerkte.cbegin(), _supermaerkte.cend(),
                                   [&](const Supermarkt& s) { return s.id == schritt->supermarktId; });
    if (listen && markt && schritt->supermarktId != _ausgewaehlterSupermarktId)
        _supermarktWechseln(schritt->supermarktId);

    int uebersprungen = 0;
    bool notizen = false;
    // Undo goes through the places in reverse order, redo in the recorded order: a list of a
    // supermarket the action added is emptied before its supermarket leaves (and filled after it is back).
    QList<VerlaufsTeil> teile = schritt->teile;
    if (zurueck)
        std::reverse(teile.begin(), teile.end());
    for (const VerlaufsTeil& teil : std::as_const(teile)) {
        auto liste = leseOrt(teil.ort);
        if (!liste) {
            // The place is gone (its supermarket or notebook was deleted since): skipped and reported.
            uebersprungen += static_cast<int>(teil.aenderung.datensaetze.size());
            continue;
        }
        // `anwenden` adds the number of records it could not apply to the count that is reported
        // as skipped.
        uebersprungen += teil.aenderung.anwenden(*liste, richtung);
        // The stored flag of the side being restored is used: the one from before for undo, the
        // one from after for redo. This way the key ends up present or removed as it was on that
        // side.
        schreibeOrt(teil.ort, *liste, zurueck ? teil.gespeichertVorher : teil.gespeichertNachher);
        notizen = notizen || teil.ort.art == VerlaufsOrt::Art::notizbuecher || teil.ort.art == VerlaufsOrt::Art::notizen;
    }
    // The current notebook is restored only when its id still names a notebook; otherwise it stays
    // as it is.
    if (schritt->aktuellesNotizbuch) {
        const QString& id = zurueck ? schritt->aktuellesNotizbuch->first : schritt->aktuellesNotizbuch->second;
        if (std::any_of(_notizbuecher.cbegin(), _notizbuecher.cend(), [&](const Notizbuch& b) { return b.id == id; })) {
            _aktuellesNotizbuchId = id;
            speichereNotizbuecher();
            notizen = true;
        }
    }
    if (notizen)
        Q_EMIT notizbuecherWiederhergestellt();
    Q_EMIT neuZeichnen();

    QString text = _uebersetzeUI(zurueck ? QStringLiteral("rueckgaengig_gemacht") : QStringLiteral("wiederholt"));
    if (!schritt->beschreibung.isEmpty())
        text += QStringLiteral(": ") + schritt->beschreibung;
    // Example: 3 skipped records turn "{count}" into "3" on a second line.
    if (uebersprungen > 0)
        text += QLatin1Char('\n') + _uebersetzeUI(QStringLiteral("verlauf_uebersprungen"))
                                        .replace(QStringLiteral("{count}"), QString::number(uebersprungen));
    // The offered action reverses this one on the same step number: after an undo it redoes the
    // step, and after a redo it undoes it.
    QPointer<KorblyPageState> self(this);
    _dienste.notifier->zeigeNachrichtMitAktion(
        text, _uebersetzeUI(zurueck ? QStringLiteral("wiederholen") : QStringLiteral("rueckgaengig")),
        [self, zurueck, nummer = schritt->nummer] {
            if (self)
                self->wendeVerlaufAn(zurueck ? VerlaufsRichtung::wiederholen : VerlaufsRichtung::rueckgaengig, nummer);
        },
        6000);
    return true;
}

} // namespace korbly
