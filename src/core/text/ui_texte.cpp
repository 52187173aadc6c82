/*
 * Builds each language's key-to-text table once from the built-in UTF-8 entry lists, then answers
 * lookups with the German text as fallback and the key after that.
 */
#include "core/text/ui_texte.h"

#include <QtGlobal>

namespace korbly {

namespace {

QString ausUtf8(std::string_view text)
{
    // The view need not end in a null, so its length is passed explicitly.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

const QStringList& UiTexte::sprachen()
{
    static const QStringList codes{QStringLiteral("de"), QStringLiteral("pl"), QStringLiteral("en"),
                                   QStringLiteral("cs"), QStringLiteral("nl")};
    return codes;
}

const QHash<QString, UiTexte::Tabelle>& UiTexte::translations()
{
    static const QHash<QString, Tabelle> tabellen = [] {
        // Must list the sources in the same order as sprachen(), since index i pairs each source
        // with its code.
        const std::span<const Eintrag> quellen[] = {tabelleDe(), tabellePl(), tabelleEn(), tabelleCs(),
                                                    tabelleNl()};
        QHash<QString, Tabelle> ergebnis;
        for (qsizetype i = 0; i < sprachen().size(); ++i) {
            const auto& quelle = quellen[i];
            Tabelle tabelle;
            tabelle.reserve(static_cast<qsizetype>(quelle.size()));
            for (const Eintrag& e : quelle)
                tabelle.insert(ausUtf8(e.key), ausUtf8(e.text));
            // Keys are unique per source (checked at compile time); equal sizes confirm it survived the
            // conversion to QString as well.
            Q_ASSERT(static_cast<std::size_t>(tabelle.size()) == quelle.size());
            ergebnis.insert(sprachen().at(i), std::move(tabelle));
        }
        return ergebnis;
    }();
    return tabellen;
}

QString UiTexte::translate(const QString& key, const QString& sprache)
{
    const auto& alle = translations();
    const auto sprachTabelle = alle.constFind(sprache);
    if (sprachTabelle != alle.cend()) {
        const auto text = sprachTabelle->constFind(key);
        if (text != sprachTabelle->cend())
            return *text;
    }
    // "de" always has a table here because sprachen() lists it, so the result is dereferenced
    // without a check.
    const Tabelle& deutsch = *alle.constFind(QStringLiteral("de"));
    const auto text = deutsch.constFind(key);
    if (text != deutsch.cend())
        return *text;
    // For example, translate("x", "fr") finds no "fr" table and no German "x", so it returns "x"
    // itself.
    return key;
}

} // namespace korbly
