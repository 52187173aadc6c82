#pragma once

#include "core/models/kategorie.h"
#include "core/models/korbly_item.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace korbly {

// A name the lists hold or held: the article's stored name, its own translations and its category,
// and how often it counts (one article on a list, or the times the name was added).
struct VerlaufsName
{
    QString name;
    std::optional<QMap<QString, QString>> nameTranslations;
    std::optional<QString> kategorie;
    int anzahl = 1;

    bool operator==(const VerlaufsName&) const = default;
};

// The names of a list's articles, in list order.
QList<VerlaufsName> verlaufsNamen(const QList<RavivavIvez>& artikel);

// One suggestion for a name being typed.
struct NamensVorschlag
{
    QString anzeigename;              // the name as shown, in the data language
    QString name;                     // the stored (German) name
    std::optional<QString> kategorie; // the category a choice preselects (stored name)
    bool istStandardprodukt = false;  // a product of a category (else a name from the lists)
    int haeufigkeit = 0;              // how often the name was added or occurs on the lists

    bool operator==(const NamensVorschlag&) const = default;
};

// The text folded for matching: lower case, accents dropped ("Äpfel" → "apfel"), "ß" as "ss".
QString vorschlagsSchluessel(const QString& text);

// Suggestions while a name is typed. The candidates are every category's standard products and the
// names from the lists and their history, shown in the data language; a name that is also a product
// is one candidate (the product, with the name's count). Names given more than once are one
// candidate whose count is the sum of theirs. Built once, asked on every key stroke.
//
// Order: a candidate whose shown (or stored) name starts with the text comes first, then one where a
// word inside starts with it, then one that holds it anywhere; within each, names with the higher
// count first, then shorter names, then alphabetically. Matching ignores case and accents.
class NamensVorschlaege
{
public:
    static constexpr qsizetype standardGrenze = 8;

    NamensVorschlaege() = default;
    // Shown names come from UiUebersetzer in its current (data) language.
    NamensVorschlaege(const QList<Kategorie>& kategorien, const QList<VerlaufsName>& verlauf);

    // The best suggestions for `text` (at most `grenze`); none for a text without letters or digits.
    QList<NamensVorschlag> vorschlaege(const QString& text, qsizetype grenze = standardGrenze) const;

    qsizetype anzahlKandidaten() const { return _kandidaten.size(); }

private:
    struct Kandidat
    {
        NamensVorschlag vorschlag;
        QString schluessel;       // the shown name, folded
        QString schluesselStamm;  // the stored name, folded; empty when equal to `schluessel`
        QString sortierName;      // the shown name in lower case, for the alphabetical tie-break
    };

    QList<Kandidat> _kandidaten;
};

} // namespace korbly
