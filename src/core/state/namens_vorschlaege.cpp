/*
 * Builds and queries the name suggestions shown while typing. vorschlagsSchluessel folds text to
 * lower case without accents. The constructor gathers the standard products and the history names
 * into candidates with their folded keys, merging names that are found again by stored or shown
 * name. vorschlaege ranks the candidates that contain the folded text by where the match starts,
 * then by count, length and spelling. Candidates are built once and each query only reads them.
 */
#include "core/state/namens_vorschlaege.h"

#include "core/text/ui_uebersetzer.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <vector>

namespace korbly {

namespace {

// How a folded key holds the folded text: 0 at its start, 1 at the start of a later word, 2 inside a
// word; -1 not at all.
int trefferArt(const QString& schluessel, const QString& text)
{
    // Example: in the key "rote apfel" the text "apfel" first sits after a space, giving 1; in
    // "bratapfel" it follows a letter and no later match exists, giving 2.
    qsizetype pos = schluessel.indexOf(text);
    if (pos < 0)
        return -1;
    if (pos == 0)
        return 0;
    // Later occurrences are searched too, so a single match after a word boundary is enough; pos
    // stays above 0 in this loop, so pos - 1 is always a valid index.
    for (; pos >= 0; pos = schluessel.indexOf(text, pos + 1))
        if (!schluessel.at(pos - 1).isLetterOrNumber())
            return 1;
    return 2;
}

bool hatZeichen(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

// Saturating addition for the int counts; b is a history count of at least 1 here.
int plus(int a, int b)
{
    return a > std::numeric_limits<int>::max() - b ? std::numeric_limits<int>::max() : a + b;
}

} // namespace

QList<VerlaufsName> verlaufsNamen(const QList<RavivavIvez>& artikel)
{
    QList<VerlaufsName> namen;
    namen.reserve(artikel.size());
    for (const RavivavIvez& a : artikel)
        namen.append({a.name, a.nameTranslations, a.kategorie, 1});
    return namen;
}

QString vorschlagsSchluessel(const QString& text)
{
    // Most names are plain ASCII: nothing to take apart.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return text.toLower();
    // Compatibility decomposition splits an accented letter into its base letter and a combining
    // mark, so in "Crème" the è becomes e plus a mark; the marks are then dropped as non-spacing.
    const QString zerlegt = text.normalized(QString::NormalizationForm_KD);
    QString ergebnis;
    ergebnis.reserve(zerlegt.size());
    for (QChar c : zerlegt) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        // ß and capital ẞ do not decompose, so they are mapped by hand; this puts "Straße" and
        // "Strasse" on one key.
        if (c == QChar(0x00DF) || c == QChar(0x1E9E)) { // ß, ẞ
            ergebnis += QStringLiteral("ss");
            continue;
        }
        ergebnis += c.toLower();
    }
    return ergebnis;
}

NamensVorschlaege::NamensVorschlaege(const QList<Kategorie>& kategorien, const QList<VerlaufsName>& verlauf)
{
    // A candidate is found again by its stored name and by its shown name, both in lower case.
    QHash<QString, qsizetype> nachName;
    // Looks up a candidate by its stored name first, then by its shown name; -1 means neither is
    // known yet.
    const auto finde = [&](const QString& name, const QString& anzeige) -> qsizetype {
        if (const auto it = nachName.constFind(name.toLower()); it != nachName.cend())
            return *it;
        if (const auto it = nachName.constFind(anzeige.toLower()); it != nachName.cend())
            return *it;
        return -1;
    };
    const auto neu = [&](NamensVorschlag v) {
        Kandidat k;
        k.schluessel = vorschlagsSchluessel(v.anzeigename);
        k.schluesselStamm = vorschlagsSchluessel(v.name);
        // An empty stem means the stored name adds nothing to match against, so vorschlaege skips
        // the second lookup.
        if (k.schluesselStamm == k.schluessel)
            k.schluesselStamm.clear();
        k.sortierName = v.anzeigename.toLower();
        // neu is called only after finde found neither name, so these inserts never redirect an
        // earlier candidate.
        nachName.insert(v.name.toLower(), _kandidaten.size());
        nachName.insert(v.anzeigename.toLower(), _kandidaten.size());
        k.vorschlag = std::move(v);
        _kandidaten.append(std::move(k));
    };

    for (const Kategorie& kategorie : kategorien) {
        for (const QString& produkt : kategorie.produkte) {
            if (!hatZeichen(produkt))
                continue;
            // A product is checked against earlier candidates by its stored and its translated
            // name, so a product listed in two categories, or two products that translate alike,
            // yield one candidate.
            const QString anzeige = UiUebersetzer::translateProduct(produkt);
            if (finde(produkt, anzeige) >= 0)
                continue; // the first category that has the product gives its category
            neu({anzeige, produkt, kategorie.name, true, 0});
        }
    }
    for (const VerlaufsName& v : verlauf) {
        // Names with a count below 1 carry no weight and are left out.
        if (!hatZeichen(v.name) || v.anzahl < 1)
            continue;
        // The built-in and category translations decide only when the name is not found as stored.
        qsizetype i = -1;
        // A direct hit on the stored name skips the translation call and leaves anzeige empty;
        // anzeige is only needed when a new candidate is made.
        if (const auto it = nachName.constFind(v.name.toLower()); it != nachName.cend())
            i = *it;
        QString anzeige;
        if (i < 0) {
            anzeige = UiUebersetzer::translateArticle(v.name, v.nameTranslations);
            i = finde(v.name, anzeige);
        }
        if (i >= 0) {
            NamensVorschlag& vorhanden = _kandidaten[i].vorschlag;
            // Products start at 0, so a product met by a history name of count 3 ends with
            // haeufigkeit 3, and a second matching name of count 2 raises it to 5. The product
            // keeps istStandardprodukt and its own category when it has one.
            vorhanden.haeufigkeit = plus(vorhanden.haeufigkeit, v.anzahl);
            if (!vorhanden.kategorie)
                vorhanden.kategorie = v.kategorie;
            continue;
        }
        neu({anzeige, v.name, v.kategorie, false, v.anzahl});
    }
}

QList<NamensVorschlag> NamensVorschlaege::vorschlaege(const QString& text, qsizetype grenze) const
{
    // The query is folded exactly like the candidate keys, so case and accents do not matter; a
    // grenze of 0 or below, or a text of only spaces or punctuation, gives no result.
    const QString gesucht = vorschlagsSchluessel(text.trimmed());
    if (grenze <= 0 || !hatZeichen(gesucht))
        return {};
    struct Treffer
    {
        int art;
        qsizetype index;
    };
    std::vector<Treffer> treffer;
    for (qsizetype i = 0; i < _kandidaten.size(); ++i) {
        const Kandidat& k = _kandidaten[i];
        int art = trefferArt(k.schluessel, gesucht);
        // A start match on the shown name is already the best kind; otherwise the stored name may
        // give a better one. Example: shown "Apples", stored "Äpfel", text "apf": the shown key
        // has no match, but the stem "apfel" starts with it, so the kind is 0.
        if (art != 0 && !k.schluesselStamm.isEmpty()) {
            const int stamm = trefferArt(k.schluesselStamm, gesucht);
            if (stamm >= 0 && (art < 0 || stamm < art))
                art = stamm;
        }
        if (art >= 0)
            treffer.push_back({art, i});
    }
    const auto vorher = [this](const Treffer& a, const Treffer& b) {
        if (a.art != b.art)
            return a.art < b.art;
        const Kandidat& ka = _kandidaten[a.index];
        const Kandidat& kb = _kandidaten[b.index];
        if (ka.vorschlag.haeufigkeit != kb.vorschlag.haeufigkeit)
            return ka.vorschlag.haeufigkeit > kb.vorschlag.haeufigkeit;
        if (ka.sortierName.size() != kb.sortierName.size())
            return ka.sortierName.size() < kb.sortierName.size();
        if (ka.sortierName != kb.sortierName)
            return ka.sortierName < kb.sortierName;
        // The index is the last key, so the order is total and equal candidates keep their
        // building order, with products before history names.
        return a.index < b.index;
    };
    const auto ende = treffer.begin() + std::min<qsizetype>(grenze, static_cast<qsizetype>(treffer.size()));
    // Only the first grenze places are sorted; the rest of the vector stays unordered and is
    // discarded.
    std::partial_sort(treffer.begin(), ende, treffer.end(), vorher);
    QList<NamensVorschlag> ergebnis;
    ergebnis.reserve(ende - treffer.begin());
    for (auto it = treffer.begin(); it != ende; ++it)
        ergebnis.append(_kandidaten[it->index].vorschlag);
    return ergebnis;
}

} // namespace korbly
