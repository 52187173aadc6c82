#pragma once

// The undo history of the running program: what a destructive or bulk action removed, added or
// changed, record by record, so that undo puts exactly those records back and redo repeats the
// action. Nothing here is stored across runs.
//
// A step holds, for every place the action touched (the list of one supermarket, the categories, the
// supermarkets, the notebooks, the notes of one notebook), the records that differ before and after
// the action: complete records as their stored JSON, with their index before and after. Undo and redo
// are applied to the place as it is now, not as a snapshot of the whole list, so a change made after
// the action is kept:
//  - a record the step removes is taken out by its id (nothing happens when it is gone already);
//  - a record the step puts back is inserted at its former index (clamped to the list's length), in
//    ascending order of those indices; when a record of that id is there already it is not inserted
//    again (never a duplicate);
//  - a record the step changed gets back only the fields that still hold what the step left; a field
//    changed later keeps its later value; a changed record that is gone since is skipped and counted.
// A place that no longer exists (a supermarket or notebook deleted since) is skipped as a whole: its
// records are counted as skipped and reported, nothing is written and nothing crashes.

#include "core/models/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace korbly {

// One record that differs between before and after an action. `vorher` none: the action added it;
// `nachher` none: the action removed it; both: the action changed it.
struct DatensatzAenderung
{
    QString id;
    std::optional<Json> vorher;
    std::optional<Json> nachher;
    qsizetype indexVorher = -1;
    qsizetype indexNachher = -1;
};

enum class VerlaufsRichtung { rueckgaengig, wiederholen };

// The records of one list (identified by their "id" key) that an action removed, added or changed.
struct ListenAenderung
{
    QList<DatensatzAenderung> datensaetze;

    bool leer() const { return datensaetze.isEmpty(); }

    // The difference between a list before and after an action.
    static ListenAenderung zwischen(const QList<Json>& vorher, const QList<Json>& nachher);

    // Applies the change to `liste` in the given direction (see the top of this file). Answers the
    // number of changed records that were gone and therefore skipped.
    int anwenden(QList<Json>& liste, VerlaufsRichtung richtung) const;
};

// The places of the data an action can touch.
struct VerlaufsOrt
{
    enum class Art { artikel, kategorien, supermaerkte, notizbuecher, notizen };
    Art art = Art::artikel;
    QString id; // the supermarket (artikel) or the notebook (notizen); empty otherwise

    static VerlaufsOrt artikel(const QString& supermarktId) { return {Art::artikel, supermarktId}; }
    static VerlaufsOrt kategorien() { return {Art::kategorien, {}}; }
    static VerlaufsOrt supermaerkte() { return {Art::supermaerkte, {}}; }
    static VerlaufsOrt notizbuecher() { return {Art::notizbuecher, {}}; }
    static VerlaufsOrt notizen(const QString& notizbuchId) { return {Art::notizen, notizbuchId}; }

    bool operator==(const VerlaufsOrt&) const = default;
};

struct VerlaufsTeil
{
    VerlaufsOrt ort;
    ListenAenderung aenderung;
    // Whether the store held the place before and after the action (the reset removes the lists):
    // a place that was not held and is empty again is removed rather than written empty.
    bool gespeichertVorher = true;
    bool gespeichertNachher = true;
};

// One undoable action.
struct VerlaufsSchritt
{
    // What the action was, as the message that announced it.
    QString beschreibung;
    // Given by the history: names the step for a message's button.
    quint64 nummer = 0;
    // The supermarket whose list was shown: undo and redo show it again (when it still exists).
    QString supermarktId;
    QList<VerlaufsTeil> teile;
    // The current notebook before and after (a deleted current notebook is replaced); none when the
    // action did not change it.
    std::optional<std::pair<QString, QString>> aktuellesNotizbuch;

    bool leer() const { return teile.isEmpty() && !aktuellesNotizbuch; }
};

// The two stacks of undo and redo. A new step clears the redo part; the oldest steps are dropped
// beyond `maxSchritte`.
class AenderungsVerlauf
{
public:
    static constexpr qsizetype maxSchritte = 100;

    // Keeps the step (not an empty one) and answers its number (0 when not kept).
    quint64 merke(VerlaufsSchritt schritt);
    bool kannRueckgaengig() const { return !_rueckgaengig.isEmpty(); }
    bool kannWiederholen() const { return !_wiederholen.isEmpty(); }
    // Takes the last step to undo (it moves to the redo part); none when there is none. With a
    // number: that step, also when later ones were kept since (a message's button undoes the action
    // it announced, not one recorded without a message after it); none when it is not there.
    std::optional<VerlaufsSchritt> nimmRueckgaengig(std::optional<quint64> nummer = std::nullopt);
    // Takes the last undone step (or the one of that number) to repeat; it moves back to the undo part.
    std::optional<VerlaufsSchritt> nimmWiederholen(std::optional<quint64> nummer = std::nullopt);
    qsizetype anzahlRueckgaengig() const { return _rueckgaengig.size(); }
    qsizetype anzahlWiederholen() const { return _wiederholen.size(); }

private:
    QList<VerlaufsSchritt> _rueckgaengig;
    QList<VerlaufsSchritt> _wiederholen;
    quint64 _letzteNummer = 0;
};

// Records as the JSON the store holds, and back. A record the reader refuses is left out (records
// that came from toJson are always read back).
template<typename T>
QList<Json> alsJsonListe(const QList<T>& liste)
{
    QList<Json> r;
    r.reserve(liste.size());
    for (const T& t : liste)
        r.append(t.toJson());
    return r;
}

template<typename T>
QList<T> ausJsonListe(const QList<Json>& liste)
{
    QList<T> r;
    r.reserve(liste.size());
    for (const Json& j : liste)
        if (auto t = T::fromJson(j))
            r.append(std::move(*t));
    return r;
}

} // namespace korbly
