#pragma once

#include "core/models/korbly_item.h"
#include "core/models/namens_verlauf.h"
#include "core/state/namens_vorschlaege.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace korbly {

// The names people added to their lists, kept after the articles have left them: what the
// suggestions while typing offer beside the standard products. Most recently added first; one entry
// per name, where names that differ only in case or accents (the same `vorschlagsSchluessel`) are
// one name. Bounded: beyond `grenze` names, the least used of the older half goes.
class NamensVerlauf
{
public:
    static constexpr qsizetype standardGrenze = 1000;

    explicit NamensVerlauf(qsizetype grenze = standardGrenze);
    // Takes stored entries in their order. Entries of one name become the first of them, with the
    // counts added and the later day; beyond the bound only the first (most recent) ones stay.
    explicit NamensVerlauf(const QList<NamensVerlaufEintrag>& eintraege, qsizetype grenze = standardGrenze);

    // An article of this name was added to a list on `tag`: the name's count goes up (a new name
    // starts at 1) and it becomes the most recent. The spelling is the one given now; translations and
    // category given now replace the kept ones, absent ones keep them. False (nothing kept) for a
    // name without letters or digits.
    bool merke(const RavivavIvez& artikel, const QDate& tag);
    bool merke(const QString& name, const std::optional<QMap<QString, QString>>& nameTranslations,
               const std::optional<QString>& kategorie, const QDate& tag);

    const QList<NamensVerlaufEintrag>& eintraege() const { return _eintraege; }
    qsizetype size() const { return _eintraege.size(); }
    bool isEmpty() const { return _eintraege.isEmpty(); }
    qsizetype grenze() const { return _grenze; }
    void leeren();

    // The candidates of the suggestions: every kept name with its count, then the names on the lists
    // (`aufDenListen`, one per article) that are not kept. A name both kept and on the lists counts
    // as the larger of its count and the number of articles that bear it.
    QList<VerlaufsName> mitNamenDerListen(const QList<VerlaufsName>& aufDenListen) const;

private:
    void begrenze();

    qsizetype _grenze;
    QList<NamensVerlaufEintrag> _eintraege;
    QStringList _schluessel; // the folded name of every entry, same positions
};

} // namespace korbly
