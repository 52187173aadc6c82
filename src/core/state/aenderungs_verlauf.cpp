/*
 * Records changes to lists of JSON records keyed by their id string and replays them in either
 * direction for undo and redo. ListenAenderung::zwischen compares two versions of a list. anwenden
 * then removes records, merges changed ones field by field and reinserts records, so that edits
 * made since the step survive. AenderungsVerlauf keeps numbered steps on an undo stack and a redo
 * stack: merke pushes a step and clears redo, and the nimm methods move the last step, or the one
 * with a given number, to the other stack for the caller to apply.
 */
#include "core/state/aenderungs_verlauf.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace korbly {

namespace {

// A record without a string id gets the empty id, so all such records share one key.
QString idVon(const Json& record)
{
    const auto it = record.find("id");
    return it != record.end() && it->is_string() ? fromStd(it->get<std::string>()) : QString();
}

// Gives `aktuell` the fields that `von` → `zu` changed, where `aktuell` still holds the value of `von`.
void feldweiseUebernehmen(Json& aktuell, const Json& von, const Json& zu)
{
    // A value that is not an object is replaced as a whole, and only if it still equals von.
    if (!aktuell.is_object() || !von.is_object() || !zu.is_object()) {
        if (aktuell == von)
            aktuell = zu;
        return;
    }
    for (auto it = zu.begin(); it != zu.end(); ++it) {
        const auto alt = von.find(it.key());
        if (alt != von.end() && *alt == it.value())
            continue;
        const auto jetzt = aktuell.find(it.key());
        // A field counts as untouched if it still holds von's value, or if it was absent in von
        // and is still absent. Only then does it take zu's value. Example: von {n:1}, zu {n:2},
        // aktuell {n:3} leaves n at 3.
        const bool unveraendert = alt == von.end() ? jetzt == aktuell.end() : jetzt != aktuell.end() && *jetzt == *alt;
        if (unveraendert)
            aktuell[it.key()] = it.value();
    }
    for (auto it = von.begin(); it != von.end(); ++it) {
        if (zu.contains(it.key()))
            continue;
        const auto jetzt = aktuell.find(it.key());
        // A field that zu dropped is erased only if it still holds von's value.
        if (jetzt != aktuell.end() && *jetzt == it.value())
            aktuell.erase(it.key());
    }
}

} // namespace

ListenAenderung ListenAenderung::zwischen(const QList<Json>& vorher, const QList<Json>& nachher)
{
    QHash<QString, qsizetype> nachherIndex;
    for (qsizetype i = 0; i < nachher.size(); ++i)
        nachherIndex.insert(idVon(nachher[i]), i);
    QSet<QString> vorherIds;
    ListenAenderung a;
    for (qsizetype i = 0; i < vorher.size(); ++i) {
        const QString id = idVon(vorher[i]);
        vorherIds.insert(id);
        const auto n = nachherIndex.constFind(id);
        // Each earlier record becomes a removal (index -1 afterwards) when its id is gone, becomes
        // a change when the record differs, and is left out when it is equal.
        if (n == nachherIndex.cend())
            a.datensaetze.append({id, vorher[i], std::nullopt, i, -1});
        else if (nachher[*n] != vorher[i])
            a.datensaetze.append({id, vorher[i], nachher[*n], i, *n});
    }
    for (qsizetype i = 0; i < nachher.size(); ++i) {
        const QString id = idVon(nachher[i]);
        if (!vorherIds.contains(id))
            a.datensaetze.append({id, std::nullopt, nachher[i], -1, i});
    }
    return a;
}

int ListenAenderung::anwenden(QList<Json>& liste, VerlaufsRichtung richtung) const
{
    const bool zurueck = richtung == VerlaufsRichtung::rueckgaengig;
    // Undoing swaps the roles: nachher is where the list starts and vorher is the target.
    const auto von = [&](const DatensatzAenderung& d) -> const std::optional<Json>& { return zurueck ? d.nachher : d.vorher; };
    const auto zu = [&](const DatensatzAenderung& d) -> const std::optional<Json>& { return zurueck ? d.vorher : d.nachher; };
    const auto zuIndex = [&](const DatensatzAenderung& d) { return zurueck ? d.indexVorher : d.indexNachher; };

    // 1. Records the direction removes.
    QSet<QString> weg;
    for (const DatensatzAenderung& d : datensaetze)
        if (von(d) && !zu(d))
            weg.insert(d.id);
    if (!weg.isEmpty())
        liste.removeIf([&](const Json& j) { return weg.contains(idVon(j)); });

    // 2. Changed records, field by field.
    int uebersprungen = 0;
    for (const DatensatzAenderung& d : datensaetze) {
        if (!von(d) || !zu(d))
            continue;
        const auto it = std::find_if(liste.begin(), liste.end(), [&](const Json& j) { return idVon(j) == d.id; });
        if (it == liste.end())
            ++uebersprungen;
        else
            feldweiseUebernehmen(*it, *von(d), *zu(d));
    }

    // 3. Records the direction puts back, at their index, in ascending order.
    QList<const DatensatzAenderung*> einfuegen;
    for (const DatensatzAenderung& d : datensaetze)
        if (!von(d) && zu(d))
            einfuegen.append(&d);
    // Inserting in ascending index order lets each insertion shift later ones into place, and the
    // stable sort keeps equal indices in their recorded order. Example: targets 1 and 3 into [a,b]
    // give [a,x,b], then [a,x,b,y].
    std::stable_sort(einfuegen.begin(), einfuegen.end(),
                     [&](const DatensatzAenderung* a, const DatensatzAenderung* b) { return zuIndex(*a) < zuIndex(*b); });
    QSet<QString> vorhanden;
    for (const Json& j : std::as_const(liste))
        vorhanden.insert(idVon(j));
    for (const DatensatzAenderung* d : std::as_const(einfuegen)) {
        // A record whose id is already present is not inserted a second time.
        if (vorhanden.contains(d->id))
            continue;
        // Clamping lets a list that has shrunk since the step take the record at its end.
        liste.insert(std::clamp<qsizetype>(zuIndex(*d), 0, liste.size()), *zu(*d));
        vorhanden.insert(d->id);
    }
    return uebersprungen;
}

quint64 AenderungsVerlauf::merke(VerlaufsSchritt schritt)
{
    // An empty step is not recorded and answers 0, while real step numbers start at 1.
    if (schritt.leer())
        return 0;
    schritt.nummer = ++_letzteNummer;
    _wiederholen.clear();
    _rueckgaengig.append(std::move(schritt));
    // Past maxSchritte, the oldest steps are dropped from the front.
    while (_rueckgaengig.size() > maxSchritte)
        _rueckgaengig.removeFirst();
    return _letzteNummer;
}

namespace {

std::optional<VerlaufsSchritt> verschiebe(QList<VerlaufsSchritt>& von, QList<VerlaufsSchritt>& nach,
                                          std::optional<quint64> nummer)
{
    // Without a number the top step is taken. With a number, the search runs down from the top,
    // and a number that is not found answers none.
    qsizetype i = von.size() - 1;
    if (nummer)
        while (i >= 0 && von[i].nummer != *nummer)
            --i;
    if (i < 0)
        return std::nullopt;
    VerlaufsSchritt s = von.takeAt(i);
    // The step is appended to the other stack and also returned, so it already counts as moved
    // when the caller applies it.
    nach.append(s);
    return s;
}

} // namespace

std::optional<VerlaufsSchritt> AenderungsVerlauf::nimmRueckgaengig(std::optional<quint64> nummer)
{
    return verschiebe(_rueckgaengig, _wiederholen, nummer);
}

std::optional<VerlaufsSchritt> AenderungsVerlauf::nimmWiederholen(std::optional<quint64> nummer)
{
    return verschiebe(_wiederholen, _rueckgaengig, nummer);
}

} // namespace korbly
