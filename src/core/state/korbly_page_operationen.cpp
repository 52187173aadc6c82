// The list operations of the main page's state and the values derived from its data.

#include "core/platform/notifier.h"
#include "core/platform/wake_lock.h"
#include "core/settings/einstellungen.h"
#include "core/state/korbly_page_state.h"
#include "core/state/main_page_prompts.h"
#include "core/store/preference_store.h"

#include <QHash>
#include <QPointer>

#include <algorithm>

namespace korbly {

// ---- Derived values ----

const Supermarkt* KorblyPageState::aktuellerSupermarkt() const
{
    // Returns the first supermarket with the selected id. When none matches, the first supermarket
    // stands in, so only an empty list gives nullptr.
    for (const Supermarkt& s : _supermaerkte)
        if (s.id == _ausgewaehlterSupermarktId)
            return &s;
    return _supermaerkte.isEmpty() ? nullptr : &_supermaerkte.first();
}

QString KorblyPageState::seitenFarbe() const
{
    const Supermarkt* s = aktuellerSupermarkt();
    // Without any supermarket the page falls back to this fixed blue.
    return s ? s->farbe : QStringLiteral("#1976D2");
}

QList<Kategorie> KorblyPageState::_getSortierteKategorien() const
{
    // Only an exact id match applies a category order here. With no match the categories keep
    // their stored order, unlike the fallback in aktuellerSupermarkt.
    const Supermarkt* markt = nullptr;
    for (const Supermarkt& s : _supermaerkte)
        if (s.id == _ausgewaehlterSupermarktId)
            markt = &s;
    // Each category name is shown once: a name listed twice in the order stands at its first place,
    // and of two categories with one name the first gives the block its look (the block holds the
    // articles of that name). The stored order stays as it is.
    QList<Kategorie> result;
    result.reserve(_kategorien.size());
    QSet<QString> gezeigt;
    gezeigt.reserve(_kategorien.size());
    // Example: the order ["Obst","Brot","Obst"] with categories Brot, Milch, Obst gives Obst and
    // Brot here, then Milch from the second loop.
    if (markt) {
        for (const QString& name : markt->kategorieReihenfolge) {
            if (gezeigt.contains(name))
                continue;
            // Order names with no category of that name are skipped without being marked as shown.
            const auto it = std::find_if(_kategorien.cbegin(), _kategorien.cend(),
                                         [&](const Kategorie& k) { return k.name == name; });
            if (it != _kategorien.cend()) {
                result.append(*it);
                gezeigt.insert(name);
            }
        }
    }
    // Categories missing from the order follow in stored order, and the gezeigt set also drops a
    // second category whose name is already placed.
    for (const Kategorie& k : _kategorien) {
        if (!gezeigt.contains(k.name)) {
            result.append(k);
            gezeigt.insert(k.name);
        }
    }
    return result;
}

namespace {

// Orders the articles of one category as the supermarket's article order says: ids in that order
// first (by their first occurrence), the others after them in list order.
void ordneNachReihenfolge(QList<RavivavIvez>& artikel, const QHash<QString, qsizetype>& position)
{
    // There is nothing to order without positions or with fewer than two articles.
    // std::stable_sort keeps list order among equal keys.
    if (position.isEmpty() || artikel.size() < 2)
        return;
    // Positioned ids sort before unpositioned ones, and positioned ones sort by position. Two
    // unpositioned ids compare equal, so they stay in list order. Example: positions {c:0, a:1}
    // turn [a, b, c] into [c, a, b].
    std::stable_sort(artikel.begin(), artikel.end(), [&](const RavivavIvez& a, const RavivavIvez& b) {
        const auto pa = position.constFind(a.id);
        const auto pb = position.constFind(b.id);
        const bool hatA = pa != position.cend();
        const bool hatB = pb != position.cend();
        if (hatA != hatB)
            return hatA;
        // This is reached with hatA false only when both lack a position, and such a pair must
        // compare as not less to keep the ordering strict.
        return hatA && *pa < *pb;
    });
}

// Maps each article id to its first index in the supermarket's article order. A null supermarket
// gives an empty map, which leaves articles in list order.
QHash<QString, qsizetype> reihenfolgePositionen(const Supermarkt* markt)
{
    QHash<QString, qsizetype> position;
    if (!markt)
        return position;
    position.reserve(markt->artikelReihenfolge.size());
    // Duplicates keep their first index: ["x","y","x"] gives x→0 and y→1.
    for (qsizetype i = 0; i < markt->artikelReihenfolge.size(); ++i)
        if (!position.contains(markt->artikelReihenfolge[i]))
            position.insert(markt->artikelReihenfolge[i], i);
    return position;
}

} // namespace

// Collects the category's articles in list order, then applies the current supermarket's article
// order. Articles without a category never match.
QList<RavivavIvez> KorblyPageState::artikelVonKategorie(const QString& kategorieName) const
{
    QList<RavivavIvez> result;
    for (const RavivavIvez& a : _artikel)
        if (a.kategorie && *a.kategorie == kategorieName)
            result.append(a);
    // The position map is built only when there is something to sort.
    if (result.size() >= 2)
        ordneNachReihenfolge(result, reihenfolgePositionen(aktuellerSupermarkt()));
    return result;
}

// Groups every categorised article by category name in one pass, then sorts each group with one
// shared position map. Articles without a category are left out.
QHash<QString, QList<RavivavIvez>> KorblyPageState::artikelNachKategorie() const
{
    QHash<QString, QList<RavivavIvez>> gruppen;
    QList<RavivavIvez>* letzte = nullptr;
    const QString* letzterName = nullptr;
    for (const RavivavIvez& a : _artikel) {
        if (!a.kategorie)
            continue;
        // Neighbouring articles often share their category: no second lookup then.
        if (!letzterName || *letzterName != *a.kategorie) {
            letzte = &gruppen[*a.kategorie];
            letzterName = &*a.kategorie;
        }
        letzte->append(a);
    }
    const QHash<QString, qsizetype> position = reihenfolgePositionen(aktuellerSupermarkt());
    for (auto it = gruppen.begin(); it != gruppen.end(); ++it)
        ordneNachReihenfolge(*it, position);
    return gruppen;
}

// With the filter alle the sorted list is returned whole. Otherwise a category is kept only when
// its articles meet the filter.
QList<Kategorie> KorblyPageState::gezeigteKategorien() const
{
    const QList<Kategorie> sortiert = _getSortierteKategorien();
    if (_kategorieFilter == KategorieFilter::alle)
        return sortiert;
    // One pass over the list: what each category name holds.
    struct Inhalt
    {
        bool artikel = false;
        bool ausgewaehlt = false;
        bool offen = false;
    };
    // Categories with no articles get the all-false default from value(), so every filter other
    // than alle hides them.
    QHash<QString, Inhalt> inhalt;
    for (const RavivavIvez& a : _artikel) {
        if (!a.kategorie)
            continue;
        Inhalt& i = inhalt[*a.kategorie];
        i.artikel = true;
        // A category counts as selected when any of its articles is in the selection, and as open
        // when any of them is not done.
        i.ausgewaehlt = i.ausgewaehlt || _ausgewaehlteArtikel.contains(a.id);
        i.offen = i.offen || !a.istErledigt;
    }
    QList<Kategorie> result;
    for (const Kategorie& k : sortiert) {
        const Inhalt i = inhalt.value(k.name);
        // Any other filter value shows the categories that still hold an unfinished article.
        const bool zeigen = _kategorieFilter == KategorieFilter::mitArtikeln       ? i.artikel
                            : _kategorieFilter == KategorieFilter::mitAusgewaehlten ? i.ausgewaehlt
                                                                                    : i.offen;
        if (zeigen)
            result.append(k);
    }
    return result;
}

double KorblyPageState::gesamtSumme() const
{
    // Articles without a price add nothing. Each priced article adds price times count: 1.5 at
    // count 3 adds 4.5.
    double summe = 0;
    for (const RavivavIvez& a : _artikel)
        if (a.preis)
            summe += *a.preis * static_cast<double>(a.anzahl);
    return summe;
}

QString KorblyPageState::gesamtText() const
{
    // The amount gets two decimals and a decimal comma, so 4.5 becomes "4,50 €" in every language.
    const QString betrag = QString::number(gesamtSumme(), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')) +
                           QStringLiteral(" €");
    const QString& sprache = _dienste.einstellungen->aktuelleSprache;
    // German and Polish prefixes are fixed here. Every other language takes its prefix from the UI
    // texts.
    if (sprache == QLatin1String("de"))
        return QStringLiteral("Gesamtbetrag: ") + betrag;
    if (sprache == QLatin1String("pl"))
        return QStringLiteral("Łączna kwota: ") + betrag;
    return _uebersetzeUI(QStringLiteral("gesamt_prefix")) + betrag;
}

// Linear search for the first article with this id. It returns -1 when the id is absent, and the
// callers here check for that before indexing.
qsizetype KorblyPageState::artikelIndex(const QString& id) const
{
    for (qsizetype i = 0; i < _artikel.size(); ++i)
        if (_artikel[i].id == id)
            return i;
    return -1;
}

// ---- List operations ----

bool KorblyPageState::_artikelHinzufuegen(const QString& name, const std::optional<QString>& kategorie, qint64 anzahl)
{
    // Only open articles block a new one, compared without case. With "Milch" ticked off, "milch"
    // can be added; an open "Milch" refuses it with a short message and false.
    const bool offenVorhanden = std::any_of(_artikel.cbegin(), _artikel.cend(), [&](const RavivavIvez& a) {
        return !a.istErledigt && a.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (offenVorhanden) {
        _dienste.notifier->zeigeNachricht(QStringLiteral("\"") + name + QStringLiteral("\" bereits in der Liste"), 2000);
        return false;
    }
    RavivavIvez a;
    a.id = neueUuid();
    a.name = name;
    a.anzahl = anzahl;
    a.kategorie = kategorie;
    // The standard picture is looked up by the exact name as typed.
    const auto bild = _standardProdukteBilder.constFind(name);
    if (bild != _standardProdukteBilder.cend())
        a.fotoPath = *bild;
    _artikel.append(std::move(a));
    // The signal takes the id read back from the list, because a has been moved from.
    Q_EMIT artikelGeaendert(_artikel.last().id);
    _speichernArtikel();
    // merkeNamen looks at pending writes. Running it after the list write lets a failed list write
    // hold the history back without a second message.
    merkeNamen(_artikel.last());
    return true;
}

QCoro::Task<> KorblyPageState::_artikelVerschieben()
{
    // QPointer notices if the state is destroyed while a dialog is awaited, and each self check
    // after a co_await relies on it.
    QPointer<KorblyPageState> self(this);
    if (_ausgewaehlteArtikel.isEmpty())
        co_return;
    // Only supermarkets other than the selected one can receive the articles.
    QList<Supermarkt> kandidaten;
    for (const Supermarkt& s : _supermaerkte)
        if (s.id != _ausgewaehlterSupermarktId)
            kandidaten.append(s);
    if (kandidaten.isEmpty()) {
        _dienste.notifier->zeigeNachricht(QStringLiteral("Keine anderen Supermärkte verfuegbar"));
        co_return;
    }
    if (!prompts())
        co_return;
    // The size of the selection is passed, so the question can say how many articles move.
    const int anzahl = static_cast<int>(_ausgewaehlteArtikel.size());
    const auto zielId = co_await prompts()->waehleZielSupermarkt(kandidaten, anzahl);
    if (!self || !zielId)
        co_return;
    // The chosen id is looked up in the candidates copied before the dialog, so its name is known
    // even if the supermarket list changed meanwhile.
    const auto ziel = std::find_if(kandidaten.cbegin(), kandidaten.cend(), [&](const Supermarkt& s) { return s.id == *zielId; });
    if (ziel == kandidaten.cend())
        co_return;
    const QString zielName = ziel->name;

    const QString zielSchluessel = artikelSchluessel(*zielId);
    QStringList unlesbar;
    // leseArtikelAktuell prefers a write still waiting for that key over the store, so earlier
    // changes to the target are kept. An absent key starts an empty target list.
    QList<RavivavIvez> zielListe = leseArtikelAktuell(zielSchluessel, unlesbar).value_or(QList<RavivavIvez>());
    meldeUnlesbareDaten(unlesbar);
    // The recording covers both lists before anything changes, so undo can restore the source and
    // the target together.
    const VerlaufsAufnahme aufnahme = nimmAuf({VerlaufsOrt::artikel(_ausgewaehlterSupermarktId), VerlaufsOrt::artikel(*zielId)});
    QList<RavivavIvez> verschoben;
    QList<RavivavIvez> bleiben;
    // One pass splits the list: selected articles move and the rest stay, each group in its
    // relative order. Moved articles go to the end of the target list.
    for (RavivavIvez& a : _artikel)
        (_ausgewaehlteArtikel.contains(a.id) ? verschoben : bleiben).append(std::move(a));
    _artikel = std::move(bleiben);
    zielListe.append(verschoben);
    // Selection mode ends with an empty selection, as in _toggleAuswahlModus.
    _ausgewaehlteArtikel.clear();
    _auswahlModus = false;
    Q_EMIT neuZeichnen();

    // Both writes run even if the first fails. schreibe reports each failure and keeps it for a
    // retry.
    const bool zielGespeichert = schreibe(zielSchluessel, alsJsonArray(zielListe));
    const bool listeGespeichert = schreibeArtikel();
    const QString text = QString::number(verschoben.size()) + QStringLiteral(" Artikel nach ") + zielName +
                         QStringLiteral(" verschoben");
    const bool gemerkt = merkeSchritt(aufnahme, text);
    // Only a move that reached the store is announced; a failed write has been reported already.
    if (self && _angezeigt && zielGespeichert && listeGespeichert) {
        // gemerkt decides whether the message offers undo or is only a plain note.
        if (gemerkt)
            meldeRueckgaengigMoeglich(text);
        else
            _dienste.notifier->zeigeNachricht(text);
    }
}

void KorblyPageState::_artikelAuswahlUmschalten(const QString& id)
{
    // QSet::remove returns false when the id was not selected, so one call both tests and
    // unselects; otherwise the id is added.
    if (!_ausgewaehlteArtikel.remove(id))
        _ausgewaehlteArtikel.insert(id);
    // Under the selected-only filter a category can appear or vanish, so the whole page is redrawn
    // instead of one article.
    if (_kategorieFilter == KategorieFilter::mitAusgewaehlten)
        Q_EMIT neuZeichnen();
    else
        Q_EMIT artikelGeaendert(id);
}

void KorblyPageState::_toggleAuswahlModus()
{
    _auswahlModus = !_auswahlModus;
    // Leaving the mode clears the selection. The selected-only filter would then hide every
    // category, so it falls back to mitArtikeln.
    if (!_auswahlModus) {
        _ausgewaehlteArtikel.clear();
        if (_kategorieFilter == KategorieFilter::mitAusgewaehlten)
            _kategorieFilter = KategorieFilter::mitArtikeln;
    }
    Q_EMIT neuZeichnen();
}

void KorblyPageState::_alleNichtErledigtenAuswaehlen()
{
    // Replaces the selection instead of adding to it, and does not turn selection mode on.
    _ausgewaehlteArtikel.clear();
    for (const RavivavIvez& a : _artikel)
        if (!a.istErledigt)
            _ausgewaehlteArtikel.insert(a.id);
    Q_EMIT neuZeichnen();
}

void KorblyPageState::_setKategorieFilter(KategorieFilter filter)
{
    _kategorieFilter = filter;
    Q_EMIT neuZeichnen();
}

void KorblyPageState::_alleErledigen()
{
    // The state is recorded before every article is marked done, so undo can bring back the
    // earlier ticks.
    const VerlaufsAufnahme aufnahme = nimmAuf({VerlaufsOrt::artikel(_ausgewaehlterSupermarktId)});
    for (RavivavIvez& a : _artikel)
        a.istErledigt = true;
    Q_EMIT neuZeichnen();
    const bool gespeichert = schreibeArtikel();
    const QString text = _uebersetzeUI(QStringLiteral("alle_erledigt"));
    // Undo is offered only when the step was recorded and the list was saved.
    if (merkeSchritt(aufnahme, text) && gespeichert)
        meldeRueckgaengigMoeglich(text);
}

QCoro::Task<> KorblyPageState::_alleLoeschenDialog()
{
    QPointer<KorblyPageState> self(this);
    if (!prompts())
        co_return;
    // The answer is empty when cancelled; otherwise its value says whether the categories go too.
    const auto auchKategorien = co_await prompts()->bestaetigeAlleLoeschen();
    if (!self || !auchKategorien)
        co_return;
    // Categories join the recording only when they are cleared.
    QList<VerlaufsOrt> orte{VerlaufsOrt::artikel(_ausgewaehlterSupermarktId)};
    if (*auchKategorien)
        orte << VerlaufsOrt::kategorien();
    const VerlaufsAufnahme aufnahme = nimmAuf(orte);
    _artikel.clear();
    _ausgewaehlteArtikel.clear();
    // Only the selected supermarket's list is cleared; the other lists stay in the store.
    if (*auchKategorien) {
        _kategorien.clear();
        _speichernKategorien();
    }
    Q_EMIT neuZeichnen();
    const bool gespeichert = schreibeArtikel();
    const QString text = _uebersetzeUI(QStringLiteral("alle_artikel_geloescht"));
    if (merkeSchritt(aufnahme, text) && gespeichert)
        meldeRueckgaengigMoeglich(text);
}

QCoro::Task<> KorblyPageState::_allesZuruecksetzenDialog()
{
    QPointer<KorblyPageState> self(this);
    if (!prompts())
        co_return;
    // The reset runs only after a yes, and only while the state still exists.
    const bool ja = co_await prompts()->bestaetigeZuruecksetzen();
    if (self && ja)
        co_await _allesZuruecksetzen();
}

QCoro::Task<> KorblyPageState::_farbeAendernDialog(QString id)
{
    QPointer<KorblyPageState> self(this);
    // The article's current colour is handed to the dialog.
    const qsizetype index = artikelIndex(id);
    if (index < 0 || !prompts())
        co_return;
    const auto wahl = co_await prompts()->waehleFarbe(_artikel[index].farbe);
    if (!self || !wahl)
        co_return;
    // The index found before the dialog could now point at another article, so the id is looked up
    // again.
    const qsizetype jetzt = artikelIndex(id); // the list may have changed meanwhile
    if (jetzt < 0)
        co_return;
    _artikel[jetzt].farbe = wahl->farbe;
    Q_EMIT artikelGeaendert(id);
    _speichernArtikel();
}

// kategorie is taken by value, so it outlives the caller across the co_await.
QCoro::Task<> KorblyPageState::_kategorieBearbeiten(Kategorie kategorie)
{
    QPointer<KorblyPageState> self(this);
    // Without a category editor the person gets only a not-available message.
    if (!_dienste.kategorieEditor) {
        _dienste.notifier->zeigeNachricht(_uebersetzeUI(QStringLiteral("noch_nicht_verfuegbar")));
        co_return;
    }
    KategorieEditorEingabe eingabe;
    eingabe.kategorie = kategorie;
    eingabe.mehrsprachig = _dienste.einstellungen->mehrsprachig;
    eingabe.aktuelleSprache = _dienste.einstellungen->aktuelleSprache;
    // The names of the other categories are passed so the editor knows which names are taken.
    eingabe.vergebeneNamen = andereKategorieNamen(kategorie.id);
    const auto bearbeitet = co_await _dienste.kategorieEditor(std::move(eingabe));
    if (!self || !bearbeitet)
        co_return;
    // The category is found again by id after the editor returns, and if it was deleted meanwhile
    // nothing changes. The old copy goes to _kategorieGeaendert together with the edited one.
    for (Kategorie& k : _kategorien) {
        if (k.id == kategorie.id) {
            const Kategorie alt = k;
            k = *bearbeitet;
            Q_EMIT neuZeichnen();
            _speichernKategorien();
            _kategorieGeaendert(alt, *bearbeitet);
            co_return;
        }
    }
}

QCoro::Task<> KorblyPageState::_kategorieLoeschen(Kategorie kategorie)
{
    QPointer<KorblyPageState> self(this);
    if (!prompts())
        co_return;
    const QString sprache = _dienste.einstellungen->aktuelleSprache;
    // Another category of the same name keeps the articles: only this entry goes then.
    const bool nameBleibt = std::any_of(_kategorien.cbegin(), _kategorien.cend(), [&](const Kategorie& k) {
        return k.id != kategorie.id && k.name == kategorie.name;
    });
    // The articles of every list count: the question says how many and where they go.
    const int anzahl = nameBleibt ? 0 : artikelAnzahlInKategorie(kategorie.name);
    // The question gets the translated category name and the article count, which is 0 when the
    // name stays.
    KategorieLoeschenFrage frage = kategorieLoeschenFrage(_kategorien, kategorie.id, _uebersetzeUI(kategorie.name), anzahl, sprache);
    // An empty answer means cancelled. Otherwise antwort->ziel names the category that takes the
    // articles, or is empty when they are deleted with it.
    const auto antwort = co_await prompts()->kategorieLoeschen(std::move(frage));
    if (!self || !antwort)
        co_return;
    // When the name stays, only the category list is recorded. Otherwise the supermarkets and
    // every article list are recorded as well.
    QList<VerlaufsOrt> orte{VerlaufsOrt::kategorien()};
    if (!nameBleibt)
        orte << VerlaufsOrt::supermaerkte() << alleArtikelOrte();
    const VerlaufsAufnahme aufnahme = nimmAuf(orte);
    // If no category with this id is left, the operation ends here and nothing is saved.
    if (_kategorien.removeIf([&](const Kategorie& k) { return k.id == kategorie.id; }) == 0)
        co_return;
    _speichernKategorien();
    int n = 0;
    // n counts the articles moved or deleted. With nameBleibt it stays 0 and the plain message is
    // used.
    if (!nameBleibt)
        n = _kategorieArtikelEntfernen(kategorie.name, antwort->ziel);
    Q_EMIT neuZeichnen();
    QString text = _uebersetzeUI(QStringLiteral("kategorie_geloescht")) + QStringLiteral(": ") + _uebersetzeUI(kategorie.name);
    if (n > 0) {
        const QString key = antwort->ziel ? QStringLiteral("kategorie_artikel_verschoben")
                                          : QStringLiteral("kategorie_artikel_mitgeloescht");
        // Example: 3 articles moved to "Obst" fill {count} with 3 and {name} with the translated
        // "Obst".
        text = _uebersetzeUI(key)
                   .replace(QStringLiteral("{count}"), QString::number(n))
                   .replace(QStringLiteral("{name}"), _uebersetzeUI(antwort->ziel.value_or(QString())));
    }
    if (merkeSchritt(aufnahme, text))
        meldeRueckgaengigMoeglich(text);
}

QCoro::Task<> KorblyPageState::_supermarktWechseln(QString id)
{
    // The selection is stored before the list is read, and schreibe reports a failed write.
    schreibe(QStringLiteral("ausgewaehlterSupermarkt"), id.toUtf8());
    const QString schluessel = artikelSchluessel(id);
    QStringList unlesbar;
    // A list whose last write failed comes from memory: its changes are not lost by the switch.
    QList<RavivavIvez> liste = leseArtikelAktuell(schluessel, unlesbar).value_or(QList<RavivavIvez>());
    meldeUnlesbareDaten(unlesbar);
    // The id and the list change together only after the read, so the page never pairs the new id
    // with the old list.
    _ausgewaehlterSupermarktId = id;
    _artikel = std::move(liste);
    Q_EMIT neuZeichnen();
    // Translations of the new list's names are fetched ahead, except in German.
    _prefetchTranslations();
    co_return;
}

QCoro::Task<> KorblyPageState::_toggleWakelock()
{
    QPointer<KorblyPageState> self(this);
    AppEinstellungen& e = *_dienste.einstellungen;
    // The setting is written first. The wake lock then follows the setting's value as it stands
    // after the write.
    co_await e.setBildschirmAn(!e.bildschirmAn);
    if (!self)
        co_return;
    if (e.bildschirmAn)
        _dienste.wakeLock->aktivieren();
    else
        _dienste.wakeLock->deaktivieren();
    // Only a shown page is redrawn; after dispose nothing is emitted.
    if (_angezeigt)
        Q_EMIT neuZeichnen();
}

// ---- Answers to the category block ----

void KorblyPageState::_erledigtUmschalten(const QString& id)
{
    const qsizetype i = artikelIndex(id);
    if (i < 0)
        return;
    // The step keeps the article's JSON before and after the toggle, with i as both indices
    // because the article stays in place.
    VerlaufsSchritt schritt;
    schritt.supermarktId = _ausgewaehlterSupermarktId;
    DatensatzAenderung aenderung{id, _artikel[i].toJson(), std::nullopt, i, i};
    _artikel[i].istErledigt = !_artikel[i].istErledigt;
    aenderung.nachher = _artikel[i].toJson();
    schritt.beschreibung = _artikel[i].name + QStringLiteral(": ")
                           + _uebersetzeUI(_artikel[i].istErledigt ? QStringLiteral("erledigt") : QStringLiteral("nicht_erledigt"));
    schritt.teile.append({VerlaufsOrt::artikel(_ausgewaehlterSupermarktId), ListenAenderung{{aenderung}}});
    // Recorded for Ctrl+Z without a message: ticking off while shopping is not interrupted.
    merkeSchritt(std::move(schritt));
    if (_kategorieFilter == KategorieFilter::mitNichtErledigten)
        Q_EMIT neuZeichnen(); // the category may appear or disappear
    else
        Q_EMIT artikelGeaendert(id);
    // The list is saved after the signal, so the page updates first.
    _speichernArtikel();
}

void KorblyPageState::_artikelLoeschen(const QString& id)
{
    const qsizetype i = artikelIndex(id);
    if (i < 0)
        return;
    // takeAt removes the article and keeps a copy for the undo record.
    const RavivavIvez geloescht = _artikel.takeAt(i);
    // The id also leaves the selection, so the selection never names a missing article.
    _ausgewaehlteArtikel.remove(id);
    Q_EMIT neuZeichnen();
    // The list is written before the step is recorded. The step stores the removed JSON with its
    // old index i and -1 as the other index.
    const bool gespeichert = schreibeArtikel();
    VerlaufsSchritt schritt;
    schritt.supermarktId = _ausgewaehlterSupermarktId;
    schritt.beschreibung = _uebersetzeUI(QStringLiteral("artikel_geloescht")) + QStringLiteral(": ") + geloescht.name;
    schritt.teile.append({VerlaufsOrt::artikel(_ausgewaehlterSupermarktId),
                          ListenAenderung{{DatensatzAenderung{id, geloescht.toJson(), std::nullopt, i, -1}}}});
    const QString text = schritt.beschreibung;
    merkeSchritt(std::move(schritt));
    // A failed write keeps its message on screen (the undo is there all the same, by Ctrl+Z).
    if (gespeichert)
        meldeRueckgaengigMoeglich(text);
}

void KorblyPageState::_anzahlAendern(const QString& id, qint64 differenz)
{
    const qsizetype i = artikelIndex(id);
    if (i < 0)
        return;
    // The count stays between 1 and 999: 998 + 5 gives 999, and 1 - 1 gives 1.
    _artikel[i].anzahl = std::clamp<qint64>(_artikel[i].anzahl + differenz, 1, 999);
    Q_EMIT artikelGeaendert(id);
    _speichernArtikel();
}

void KorblyPageState::_produktEntfernen(const QString& kategorieId, const QString& produkt)
{
    // Only the first category with this id changes, and removeOne drops only the first equal
    // product name. The page is redrawn and saved even when nothing matched.
    for (Kategorie& k : _kategorien) {
        if (k.id == kategorieId) {
            k.produkte.removeOne(produkt);
            break;
        }
    }
    Q_EMIT neuZeichnen();
    _speichernKategorien();
}

void KorblyPageState::_reihenfolgeAendern(const QString& kategorieName, int alterIndex, int neuerIndex)
{
    Supermarkt* markt = nullptr;
    for (Supermarkt& s : _supermaerkte)
        if (s.id == _ausgewaehlterSupermarktId)
            markt = &s;
    // With no supermarket matching the selected id, the first supermarket takes the new order.
    if (!markt && !_supermaerkte.isEmpty())
        markt = &_supermaerkte.first();
    if (!markt)
        return;
    QStringList ids;
    // ids holds the category's open articles in their current sorted order.
    for (const RavivavIvez& a : artikelVonKategorie(kategorieName))
        if (!a.istErledigt)
            ids << a.id;
    // neuerIndex may equal the count, meaning the end. Any other index out of range changes
    // nothing.
    if (alterIndex < 0 || alterIndex >= ids.size() || neuerIndex < 0 || neuerIndex > ids.size())
        return;
    const QString id = ids.takeAt(alterIndex);
    // neuerIndex is a position in the list before the removal, so moving down inserts one place
    // earlier: [a,b,c] with 0→2 gives [b,a,c], and 0→3 gives [b,c,a].
    ids.insert(alterIndex < neuerIndex ? neuerIndex - 1 : neuerIndex, id);
    // Earlier order entries outside this block follow in their old order, so the other categories
    // keep their relative order behind it.
    for (const QString& alt : std::as_const(markt->artikelReihenfolge))
        if (!ids.contains(alt))
            ids << alt;
    markt->artikelReihenfolge = ids;
    Q_EMIT neuZeichnen();
    _speichernSupermaerkte();
}

} // namespace korbly
