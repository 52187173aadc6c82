#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <span>
#include <string_view>

namespace korbly {

// The interface text table: every label, button text, hint and message of the program by key, in the
// five languages "de", "pl", "en", "cs" and "nl". It also holds the display name, in each language, of
// the default categories and standard products, keyed by their stored form without umlauts ("Aepfel" →
// "Äpfel" in German, "Jabłka" in Polish), so that name translation can pass a name through the same
// lookup as an interface key.
//
// Texts may hold placeholders in braces ("{count}", "{name}", …); the table never fills them in, the
// caller replaces them after the lookup. The same placeholders stand in every language of a key.
class UiTexte
{
public:
    UiTexte() = delete;

    using Tabelle = QHash<QString, QString>; // key → text

    // Language code → (key → text). Built on first use and never changed afterwards.
    static const QHash<QString, Tabelle>& translations();

    // The languages of the table, in order: "de", "pl", "en", "cs", "nl".
    static const QStringList& sprachen();

    // The text of `key` in `sprache`. Falls back to the German text where the language is not in the
    // table or lacks the key, and to the key itself where no German text exists either. Never empty for a
    // non-empty key.
    static QString translate(const QString& key, const QString& sprache);

private:
    // One entry of a built-in language table, as written in the sources (UTF-8).
    struct Eintrag
    {
        std::string_view key;
        std::string_view text;
    };

    // True when no key appears twice; each language table checks itself with it at compile time.
    static constexpr bool schluesselEindeutig(std::span<const Eintrag> eintraege)
    {
        for (std::size_t i = 0; i < eintraege.size(); ++i)
            for (std::size_t j = i + 1; j < eintraege.size(); ++j)
                if (eintraege[i].key == eintraege[j].key)
                    return false;
        return true;
    }

    // The built-in tables, one source file each (ui_texte_de.cpp, …).
    static std::span<const Eintrag> tabelleDe();
    static std::span<const Eintrag> tabellePl();
    static std::span<const Eintrag> tabelleEn();
    static std::span<const Eintrag> tabelleCs();
    static std::span<const Eintrag> tabelleNl();
};

} // namespace korbly
