/*
 * Keeps a bounded history of article names, newest first, in two parallel lists: the entries and
 * their folded keys from vorschlagsSchluessel, which every method keeps at the same positions and
 * free of duplicate keys. The loading constructor merges stored entries by key. merke moves a name
 * to the front, raises its count and then lets begrenze trim the older half. mitNamenDerListen
 * joins the kept names with the names now on the lists into VerlaufsName values, the type the
 * suggestions are built from.
 */
#include "core/state/namens_verlauf_liste.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace korbly {

namespace {

bool hatZeichen(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

// Adds with saturation at the qint64 maximum instead of overflowing; this relies on b being
// non-negative, and every caller here passes a count of at least 1.
qint64 summe(qint64 a, qint64 b)
{
    return a > std::numeric_limits<qint64>::max() - b ? std::numeric_limits<qint64>::max() : a + b;
}

// Narrows a 64-bit count to the int of VerlaufsName: counts above the int maximum become that
// maximum, and zero or negative counts become 1.
int alsHaeufigkeit(qint64 anzahl)
{
    return static_cast<int>(std::clamp<qint64>(anzahl, 1, std::numeric_limits<int>::max()));
}

} // namespace

NamensVerlauf::NamensVerlauf(qsizetype grenze)
    : _grenze(std::max<qsizetype>(grenze, 1))
{
}

NamensVerlauf::NamensVerlauf(const QList<NamensVerlaufEintrag>& eintraege, qsizetype grenze)
    : NamensVerlauf(grenze)
{
    // Maps each key to the index of its first entry, so later entries of the same name fold into
    // that one instead of being appended.
    QHash<QString, qsizetype> position;
    for (const NamensVerlaufEintrag& e : eintraege) {
        if (!hatZeichen(e.name))
            continue;
        // Keys come from the trimmed name, as in merke, so stored entries and new additions fold
        // alike.
        const QString schluessel = vorschlagsSchluessel(e.name.trimmed());
        if (const auto it = position.constFind(schluessel); it != position.cend()) {
            NamensVerlaufEintrag& erster = _eintraege[*it];
            // Every stored entry adds at least 1, so an entry saved with a count of 0 still counts
            // as one use.
            erster.anzahl = summe(erster.anzahl, std::max<qint64>(e.anzahl, 1));
            // An absent day never replaces a present one.
            if (e.zuletzt && (!erster.zuletzt || *erster.zuletzt < *e.zuletzt))
                erster.zuletzt = e.zuletzt;
            continue;
        }
        if (_eintraege.size() >= _grenze)
            continue; // a name seen once more above still counts; a new one does not fit
        position.insert(schluessel, _eintraege.size());
        _eintraege.append(e);
        _eintraege.last().anzahl = std::max<qint64>(e.anzahl, 1);
        _schluessel.append(schluessel);
    }
}

bool NamensVerlauf::merke(const RavivavIvez& artikel, const QDate& tag)
{
    return merke(artikel.name, artikel.nameTranslations, artikel.kategorie, tag);
}

bool NamensVerlauf::merke(const QString& name, const std::optional<QMap<QString, QString>>& nameTranslations,
                          const std::optional<QString>& kategorie, const QDate& tag)
{
    // Leading and trailing spaces are dropped before storing, so " Milch " is kept as "Milch".
    const QString gespeichert = name.trimmed();
    if (!hatZeichen(gespeichert))
        return false;
    const QString schluessel = vorschlagsSchluessel(gespeichert);
    NamensVerlaufEintrag eintrag;
    // Linear search over the keys. There is at most one match because keys stay unique.
    const qsizetype pos = _schluessel.indexOf(schluessel);
    if (pos >= 0) {
        // An existing entry is taken out of its place rather than updated there, so the prepend
        // below moves it to the front; its key leaves at the same position to keep both lists
        // aligned.
        eintrag = _eintraege.takeAt(pos);
        _schluessel.removeAt(pos);
        eintrag.anzahl = summe(eintrag.anzahl, 1);
    }
    eintrag.name = gespeichert;
    // Empty translations or an empty category count as absent and leave the kept ones.
    if (nameTranslations && !nameTranslations->isEmpty())
        eintrag.nameTranslations = nameTranslations;
    if (kategorie && !kategorie->isEmpty())
        eintrag.kategorie = kategorie;
    if (tag.isValid())
        eintrag.zuletzt = tag;
    _eintraege.prepend(std::move(eintrag));
    _schluessel.prepend(schluessel);
    // Trimming comes after the prepend, and begrenze never removes index 0 while two or more
    // entries remain, so the name just recorded always survives.
    begrenze();
    return true;
}

void NamensVerlauf::begrenze()
{
    // The most recent half stays; of the older half, the least used goes, and of those the one used
    // longest ago (the last).
    while (_eintraege.size() > _grenze) {
        // Only indices from ab onward may go, so the newer half is protected; the max with 1 keeps
        // index 0 out of reach even when there are only two entries.
        const qsizetype ab = std::max<qsizetype>(_eintraege.size() / 2, 1);
        // The scan starts at the oldest entry and moves to a new candidate only on a strictly
        // smaller count, so ties go to the older one. With counts 5, 4, 1, 3, 2 and a bound of 4,
        // ab is 2, the scan checks indices 3 and 2, and index 2 (count 1) is removed.
        qsizetype weg = _eintraege.size() - 1;
        for (qsizetype i = weg - 1; i >= ab; --i)
            if (_eintraege[i].anzahl < _eintraege[weg].anzahl)
                weg = i;
        _eintraege.removeAt(weg);
        _schluessel.removeAt(weg);
    }
}

void NamensVerlauf::leeren()
{
    _eintraege.clear();
    _schluessel.clear();
}

QList<VerlaufsName> NamensVerlauf::mitNamenDerListen(const QList<VerlaufsName>& aufDenListen) const
{
    QList<VerlaufsName> namen;
    namen.reserve(_eintraege.size() + aufDenListen.size());
    // Keys are unique among the kept entries, so each kept name gets its own index below gemerkt;
    // names found only on the lists get indices from gemerkt on.
    QHash<QString, qsizetype> position;
    for (qsizetype i = 0; i < _eintraege.size(); ++i) {
        const NamensVerlaufEintrag& e = _eintraege[i];
        namen.append({e.name, e.nameTranslations, e.kategorie, alsHaeufigkeit(e.anzahl)});
        position.insert(_schluessel[i], i);
    }
    const qsizetype gemerkt = namen.size();
    // How many articles on the lists bear each kept name.
    QList<int> aufListen(gemerkt, 0);
    for (const VerlaufsName& v : aufDenListen) {
        if (!hatZeichen(v.name))
            continue;
        const QString schluessel = vorschlagsSchluessel(v.name.trimmed());
        const auto it = position.constFind(schluessel);
        // A list name that is not kept is added once with count 1; later articles of the same name
        // raise that count below.
        if (it == position.cend()) {
            position.insert(schluessel, namen.size());
            namen.append({v.name, v.nameTranslations, v.kategorie, 1});
            continue;
        }
        // For a kept name the articles are only tallied here and compared with its history count
        // at the end, so the history count is never added to.
        if (*it < gemerkt) {
            ++aufListen[*it];
            continue;
        }
        VerlaufsName& vorhanden = namen[*it];
        ++vorhanden.anzahl;
        // A list-only name takes its category from the first of its articles that has one.
        if (!vorhanden.kategorie)
            vorhanden.kategorie = v.kategorie;
    }
    for (qsizetype i = 0; i < gemerkt; ++i)
        namen[i].anzahl = std::max(namen[i].anzahl, aufListen[i]);
    return namen;
}

} // namespace korbly
