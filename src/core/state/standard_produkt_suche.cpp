/*
 * Finds the category entry behind a name, comparing case-insensitively through gleich.
 * sucheInKategorie runs the three per-category steps, and sucheStandardProdukt walks the
 * categories in order before optionally trying the built-in name tables of UiTexte. A result
 * always carries the German name under "de", plus every translation found at the matched product's
 * index. _sucheUebersetzungInKategorien is a narrower reverse lookup for one language, and
 * _cleanHtmlTags strips tag-like text with one shared pattern.
 */
#include "core/state/standard_produkt_suche.h"

#include "core/text/ui_texte.h"

#include <QRegularExpression>

namespace korbly {

namespace {

// Both sides are folded with toLower, so "Milch" matches "MILCH". Nothing is trimmed, so
// surrounding spaces prevent a match.
bool gleich(const QString& a, const QString& b)
{
    return a.toLower() == b.toLower();
}

std::optional<StandardProduktInfo> sucheInKategorie(const QString& name, const Kategorie& k)
{
    // 1. The German products.
    for (qsizetype i = 0; i < k.produkte.size(); ++i) {
        if (!gleich(k.produkte[i], name))
            continue;
        // Translations are parallel lists: the entry at the same index i in each language's list
        // names this product. A list shorter than i + 1 contributes nothing.
        StandardProduktInfo info{k.produkte[i], k.name, {{QStringLiteral("de"), k.produkte[i]}}};
        if (k.produkteTranslations) {
            for (auto it = k.produkteTranslations->cbegin(); it != k.produkteTranslations->cend(); ++it)
                if (it.value().size() > i)
                    info.uebersetzungen.insert(it.key(), it.value()[i]);
        }
        return info;
    }
    // 2. The products' translations. A translation beyond the end of the German products has no
    // product to stand for and is passed over.
    if (k.produkteTranslations) {
        for (auto it = k.produkteTranslations->cbegin(); it != k.produkteTranslations->cend(); ++it) {
            const QStringList& liste = it.value();
            // j is bounded by both lists: with 3 German products, a 4th entry in the English list
            // is never compared.
            for (qsizetype j = 0; j < liste.size() && j < k.produkte.size(); ++j) {
                if (!gleich(liste[j], name))
                    continue;
                StandardProduktInfo info{k.produkte[j], k.name, {{QStringLiteral("de"), k.produkte[j]}}};
                for (auto andere = k.produkteTranslations->cbegin(); andere != k.produkteTranslations->cend(); ++andere)
                    if (andere.value().size() > j)
                        info.uebersetzungen.insert(andere.key(), andere.value()[j]);
                info.uebersetzungen.insert(it.key(), liste[j]);
                return info;
            }
        }
    }
    // 3. The category's name in other languages (its German name is not compared here).
    if (k.nameTranslations) {
        // A hit on the category's own name returns the category as deName, with only "de" and the
        // matching language filled in.
        for (auto it = k.nameTranslations->cbegin(); it != k.nameTranslations->cend(); ++it)
            if (gleich(it.value(), name))
                return StandardProduktInfo{k.name, k.name, {{QStringLiteral("de"), k.name}, {it.key(), it.value()}}};
    }
    return std::nullopt;
}

} // namespace

std::optional<StandardProduktInfo> sucheStandardProdukt(const QString& name, const QList<Kategorie>& kategorien,
                                                        bool mitEingebautenNamen)
{
    // The first category with any hit wins, so an earlier category's translation beats a later
    // category's German product.
    for (const Kategorie& k : kategorien)
        if (auto info = sucheInKategorie(name, k))
            return info;
    if (!mitEingebautenNamen)
        return std::nullopt;
    // 4. The built-in names of the products in the interface languages.
    const auto& tabellen = UiTexte::translations();
    QStringList sprachen = UiTexte::sprachen();
    // German is left out because the category steps already compared the stored German names.
    sprachen.removeAll(QStringLiteral("de"));
    for (const Kategorie& k : kategorien) {
        for (const QString& p : k.produkte) {
            for (const QString& sprache : sprachen) {
                // A language without a table is skipped; the search goes on with the next
                // language.
                const auto tabelle = tabellen.constFind(sprache);
                if (tabelle == tabellen.cend())
                    continue;
                const auto text = tabelle->constFind(p);
                if (text == tabelle->cend() || !gleich(*text, name))
                    continue;
                // The loops run category, product, then language, so the first product in category
                // order whose built-in name in any language matches wins.
                StandardProduktInfo info{p, k.name, {{QStringLiteral("de"), p}}};
                // The result gathers the product's built-in name in every non-German language
                // whose table has it.
                for (const QString& andere : sprachen) {
                    const auto t = tabellen.constFind(andere);
                    if (t == tabellen.cend())
                        continue;
                    if (const auto wort = t->constFind(p); wort != t->cend())
                        info.uebersetzungen.insert(andere, *wort);
                }
                info.uebersetzungen.insert(sprache, *text);
                return info;
            }
        }
    }
    return std::nullopt;
}

std::optional<QString> _sucheUebersetzungInKategorien(const QString& name, const QString& sprache,
                                                      const QList<Kategorie>& kategorien)
{
    // Categories are checked in order. Within one category, its name in `sprache` is checked
    // before its products, and the products are compared by their German names whatever `sprache`
    // is.
    for (const Kategorie& k : kategorien) {
        if (k.nameTranslations) {
            const auto it = k.nameTranslations->constFind(sprache);
            if (it != k.nameTranslations->cend() && gleich(*it, name))
                return k.name;
        }
        for (const QString& p : k.produkte)
            if (gleich(p, name))
                return p;
    }
    return std::nullopt;
}

QString _cleanHtmlTags(QString text)
{
    // The pattern is built once and shared by all calls. "<b>Milch</b>" becomes "Milch", while a
    // lone "<" without a closing ">" stays.
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    return text.remove(tag);
}

} // namespace korbly
