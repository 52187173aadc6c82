/*
 * Checks the built-in interface text tables and the lookup built on them. The first tests read
 * UiTexte's per-language tables directly: each language must hold the German key set, and the name
 * keys must match the default categories and products. They also check that placeholders agree,
 * that no text is blank and that no German is left over. Later tests call UiTexte::translate to
 * check its fallback from the asked language to German and then to the key itself. The last group
 * drives UiUebersetzer's global translator and current language, which a fixture resets after each
 * test so every test starts with no lookup and German.
 */
#include "core/models/standard_daten.h"
#include "core/text/ui_texte.h"
#include "core/text/ui_uebersetzer.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include <map>

using namespace korbly;

namespace {

// German is the reference language: its table defines the key set, the placeholders and the
// default names every other table is compared against.
const QString de = QStringLiteral("de");

// Dereferences the found iterator without checking it, so it may only be called with a language
// the translations hold; HoldsTheFiveLanguagesInOrder checks that every entry of
// UiTexte::sprachen() is one.
const UiTexte::Tabelle& tabelle(const QString& sprache)
{
    return *UiTexte::translations().constFind(sprache);
}

// Collects the distinct brace-wrapped placeholders of a text as a set, so order and repetition do
// not matter: "{name} hat {anzahl}, {name}" gives {"{name}", "{anzahl}"}.
QSet<QString> platzhalter(const QString& text)
{
    // Static so the pattern is compiled once for all calls; \w+ needs at least one word character,
    // so an empty "{}" is not counted as a placeholder.
    static const QRegularExpression muster(QStringLiteral("\\{\\w+\\}"));
    QSet<QString> gefunden;
    for (auto it = muster.globalMatch(text); it.hasNext();)
        gefunden.insert(it.next().captured());
    return gefunden;
}

// Interface keys are lower-case identifiers; every other key is a default category or product name.
bool istOberflaechenSchluessel(const QString& key)
{
    // Anchored at both ends, so a single upper-case letter, blank, ampersand or umlaut makes the
    // key a name key: "speichern" is an interface key, while "Aepfel" and "Obst & Gemuese" are
    // names.
    static const QRegularExpression muster(QStringLiteral("^[a-z0-9_]+$"));
    return muster.match(key).hasMatch();
}

// Every language but the first; relies on German being first in sprachen(), which
// HoldsTheFiveLanguagesInOrder asserts.
QStringList fremdsprachen()
{
    return UiTexte::sprachen().mid(1);
}

} // namespace

// ---- The shape of the table ----

TEST(UiTexteTabelle, HoldsTheFiveLanguagesInOrder)
{
    EXPECT_EQ(UiTexte::sprachen(), (QStringList{"de", "pl", "en", "cs", "nl"}));
    // Together with the contains loop below, a size of five means the table holds exactly the
    // listed languages and no other.
    EXPECT_EQ(UiTexte::translations().size(), 5);
    for (const QString& sprache : UiTexte::sprachen())
        EXPECT_TRUE(UiTexte::translations().contains(sprache)) << sprache.toStdString();
}

TEST(UiTexteTabelle, EveryLanguageHoldsExactlyTheGermanKeys)
{
    // Missing and extra keys come from two set differences, so each failure names the offending
    // key and language instead of reporting a bare count mismatch.
    const auto deutscheSchluessel = QSet<QString>(tabelle(de).keyBegin(), tabelle(de).keyEnd());
    for (const QString& sprache : fremdsprachen()) {
        const auto& t = tabelle(sprache);
        const auto schluessel = QSet<QString>(t.keyBegin(), t.keyEnd());
        for (const QString& fehlt : deutscheSchluessel - schluessel)
            ADD_FAILURE() << sprache.toStdString() << " lacks " << fehlt.toStdString();
        for (const QString& zuviel : schluessel - deutscheSchluessel)
            ADD_FAILURE() << sprache.toStdString() << " has a key German lacks: " << zuviel.toStdString();
    }
}

TEST(UiTexteTabelle, NameEntriesAreExactlyTheDefaultCategoriesAndProducts)
{
    // The expected name keys are the default categories plus each product of every built-in entry;
    // being a set, it counts each distinct name once.
    QSet<QString> standardNamen(standardKategorien().cbegin(), standardKategorien().cend());
    const StandardProdukte produkte = StandardProdukte::eingebaut();
    for (const auto& eintrag : produkte.eintraege())
        for (const QString& produkt : eintrag.produkte)
            standardNamen.insert(produkt);
    // 13 categories and 147 distinct products; ASSERT ends the test at once when the defaults
    // change, instead of reporting each changed name again for all five languages below.
    ASSERT_EQ(standardNamen.size(), 13 + 147);

    for (const QString& sprache : UiTexte::sprachen()) {
        QSet<QString> namen;
        qsizetype oberflaeche = 0;
        // Splits each table's keys by the lower-case rule: interface keys are only counted, all
        // others must match the default names exactly.
        for (auto it = tabelle(sprache).cbegin(); it != tabelle(sprache).cend(); ++it) {
            if (istOberflaechenSchluessel(it.key()))
                ++oberflaeche;
            else
                namen.insert(it.key());
        }
        for (const QString& fehlt : standardNamen - namen)
            ADD_FAILURE() << sprache.toStdString() << " lacks the default name " << fehlt.toStdString();
        for (const QString& zuviel : namen - standardNamen)
            ADD_FAILURE() << sprache.toStdString() << " has a name key that is no default name: "
                          << zuviel.toStdString();
        // 290 interface keys of the screens and the remaining table, "import_aktuellen_supermarkt", and
        // the keys the program adds for its own messages.
        const QStringList eigene = {"daten_unlesbar", "noch_nicht_verfuegbar", "gesamt_prefix",
                                    "foto_nicht_gespeichert", "liste_nicht_geschrieben", "artikel_nicht_gespeichert",
                                    "kopie_nicht_geschrieben", "speicher_beschaedigt", "speicher_beschaedigt_leer",
                                    "speicher_nur_lesen", "speicher_anderswo_geoeffnet", "speicher_nicht_zu_oeffnen",
                                    "speichern_fehlgeschlagen", "supermarkt_loeschen_leer",
                                    "supermarkt_loeschen_artikel", "artikel_verschieben_nach", "liste_mitloeschen",
                                    "aenderungen_verwerfen", "aenderungen_verwerfen_text",
                                    "verwerfen", "kategorie_name_vergeben", "uebersetzungen_fehlgeschlagen",
                                    "uebersetzung_abgebrochen", "uebersetzung_gestoppt", "stopp", "internet_pruefen",
                                    "deutschen_namen_suchen", "kategorie_loeschen_artikel", "artikel_mitloeschen",
                                    "kategorie_artikel_verschoben", "kategorie_artikel_mitgeloescht",
                                    "nach_oben", "nach_unten", "ausgewaehlt", "anzahl_verringern",
                                    "export_fehlgeschlagen", "datei_nicht_utf8", "datei_zu_gross",
                                    "kategorien_importieren_wie", "einzelne_supermaerkte_importieren",
                                    "einzelne_kategorien_importieren", "namens_vorschlaege", "drucken",
                                    "als_pdf_speichern", "ohne_kategorie", "pdf_gespeichert", "pdf_fehlgeschlagen",
                                    "drucken_fehlgeschlagen", "rueckgaengig", "wiederholen", "rueckgaengig_gemacht",
                                    "wiederholt", "nichts_rueckgaengig", "nichts_wiederholen", "verlauf_uebersprungen",
                                    "alle_erledigt", "alle_artikel_geloescht", "notiz_geloescht", "notizbuch_geloescht", "ich_hoere_zu",
                                    "ich_hoere_zu_text", "mikrofon_fehlt", "audio_server_fehlt", "aufnahme_fehlgeschlagen"};
        // Presence is checked key by key so a lost message is reported by name; the count below
        // additionally catches interface keys that nobody listed.
        for (const QString& schluessel : eigene)
            EXPECT_TRUE(tabelle(sprache).contains(schluessel)) << sprache.toStdString() << " " << schluessel.toStdString();
        // Expects exactly 291 plus one per listed message key, so adding an interface key to the
        // tables without listing it here fails in every language.
        EXPECT_EQ(oberflaeche, 291 + eigene.size()) << sprache.toStdString();
    }
}

TEST(UiTexteTabelle, NoTextIsEmptyOrBlank)
{
    // trimmed() strips surrounding whitespace, so a text made only of blanks or line breaks counts
    // as empty, while texts with edge blanks such as "Gesamt: " still pass.
    for (const QString& sprache : UiTexte::sprachen())
        for (auto it = tabelle(sprache).cbegin(); it != tabelle(sprache).cend(); ++it)
            EXPECT_FALSE(it.value().trimmed().isEmpty()) << sprache.toStdString() << " " << it.key().toStdString();
}

TEST(UiTexteTabelle, EveryLanguageUsesTheGermanPlaceholders)
{
    // Counts the German texts with at least one placeholder, so the final check notices when
    // placeholders are added to or removed from German texts.
    qsizetype mitPlatzhaltern = 0;
    for (auto it = tabelle(de).cbegin(); it != tabelle(de).cend(); ++it) {
        const QSet<QString> erwartet = platzhalter(it.value());
        if (!erwartet.isEmpty())
            ++mitPlatzhaltern;
        // A key missing from a language makes value() return an empty string and thus an empty
        // set, which only matches a German text without placeholders; missing keys are reported by
        // EveryLanguageHoldsExactlyTheGermanKeys.
        for (const QString& sprache : fremdsprachen())
            EXPECT_EQ(platzhalter(tabelle(sprache).value(it.key())), erwartet)
                << sprache.toStdString() << " " << it.key().toStdString();
    }
    // The 27 keys of the description's placeholder table, "daten_unlesbar", the four store
    // messages that name a file, the two texts of the supermarket delete dialog, and the five messages
    // of the category pages that name a category or count articles or translations, the exchange's
    // failed export and category import question, the saved or failed PDF, the undo's count of
    // skipped entries, and the listening line with the words heard.
    EXPECT_EQ(mitPlatzhaltern, 45);
}

// A text equal to the German one (ignoring case) is German left over, unless the word is also that
// language's own word. The allowed cases, by German text and language:
TEST(UiTexteTabelle, NoGermanLeftInTheOtherLanguages)
{
    const QStringList alle = fremdsprachen();
    // Maps a German text, not a key, to the languages in which an identical translation is
    // accepted.
    const std::map<QString, QStringList> gleicheWoerter = {
        // Brand names.
        {"Cola", alle}, {"Cola Zero", alle}, {"Nutella", alle},
        // Dishes and foods known by their original name.
        {"Pizza", alle}, {"Popcorn", alle}, {"Mozzarella", alle}, {"Ricotta", alle}, {"Crème Fraîche", alle},
        {"Salami", {"pl", "en", "nl"}}, {"Mortadella", {"en", "nl"}}, {"Currywurst", {"pl", "en", "cs"}},
        {"Bratwurst", {"en"}}, {"Schnitzel", {"en", "nl"}}, {"Kabanos", {"en", "cs", "nl"}},
        {"Steak", {"en", "cs"}}, {"Bacon", {"en"}}, {"Baguette", {"en"}}, {"Avocado", {"en", "nl"}},
        {"Ananas", {"pl", "cs", "nl"}}, {"Paprika", {"cs", "nl"}}, {"Snacks", {"en", "nl"}},
        {"Wraps", {"nl"}}, {"Chips", {"nl"}}, {"Champignons", {"nl"}}, {"Shampoo", {"en", "nl"}},
        // International interface words.
        {"OK", alle}, {"Online", alle}, {"Offline", alle}, {"App", {"en", "nl"}}, {"Filter", {"en", "nl"}},
        // Words the language writes as German does.
        {"Name", {"en"}}, {"Butter", {"en"}}, {"Kategorie", {"cs"}}, {"Galerie", {"cs"}},
        {"Bananen", {"nl"}}, {"Tomaten", {"nl"}}, {"Bier", {"nl"}}, {"Supermarkt", {"nl"}}, {"Foto +", {"nl"}},
        {"Beide", {"nl"}}, {"Automatisch", {"nl"}},
    };
    // Each language's name is shown in that language whatever the current language is.
    const QSet<QString> eigennamen{"sprache_de", "sprache_pl", "sprache_en", "sprache_cs", "sprache_nl", "de", "pl"};
    // The German table already holds the Polish label of the Polish name field.
    const QString polnischInDeutsch = QStringLiteral("kategoriename_pl");

    for (auto it = tabelle(de).cbegin(); it != tabelle(de).cend(); ++it) {
        // Keys in eigennamen are skipped for every language, whatever their texts.
        if (eigennamen.contains(it.key()))
            continue;
        for (const QString& sprache : fremdsprachen()) {
            // A key missing from the language gives an empty text, which never equals a non-blank
            // German text, so missing keys do not show up here.
            const QString text = tabelle(sprache).value(it.key());
            // Example: German "Pizza" and English "pizza" compare equal ignoring case, and then
            // pass only because "Pizza" is allowed for all languages.
            if (text.compare(it.value(), Qt::CaseInsensitive) != 0)
                continue;
            if (it.key() == polnischInDeutsch && sprache == "pl")
                continue;
            // Looked up by the exact German text, so case matters here even though the comparison
            // with the translation above ignores it.
            const auto erlaubt = gleicheWoerter.find(it.value());
            if (erlaubt != gleicheWoerter.end() && erlaubt->second.contains(sprache))
                continue;
            ADD_FAILURE() << sprache.toStdString() << " " << it.key().toStdString() << " is still German: \""
                          << text.toStdString() << "\"";
        }
    }
}

TEST(UiTexteTabelle, NoGermanLettersOutsideGerman)
{
    // ä, ö, ü and ß are German letters; none of the other four languages uses them, except the Swedish
    // loanword Dutch uses for crispbread.
    static const QRegularExpression deutscheBuchstaben(QStringLiteral("[äöüÄÖÜß]"));
    for (const QString& sprache : fremdsprachen())
        for (auto it = tabelle(sprache).cbegin(); it != tabelle(sprache).cend(); ++it) {
            // Exact text only: any other value containing these letters, under any key of the four
            // other languages, fails.
            if (sprache == "nl" && it.value() == QStringLiteral("Knäckebröd"))
                continue;
            EXPECT_FALSE(deutscheBuchstaben.match(it.value()).hasMatch())
                << sprache.toStdString() << " " << it.key().toStdString();
        }
}

// ---- German texts ----

TEST(UiTexteDeutsch, NamesWithUmlautsAndEveryOtherNameAsStored)
{
    // Name keys are stored without umlauts; these map such keys to their German display text, and
    // every other name key must display as the key itself.
    const std::map<QString, QString> umlautFormen = {
        {"Obst & Gemuese", "Obst & Gemüse"},   {"Getraenke", "Getränke"},
        {"Tiefkuehl", "Tiefkühl"},             {"Suessigkeiten", "Süßigkeiten"},
        {"Aepfel", "Äpfel"},                   {"Kaese", "Käse"},
        {"Creme Fraiche", "Crème Fraîche"},    {"Frischkaese", "Frischkäse"},
        {"Haehnchenbrust", "Hähnchenbrust"},   {"Haehnchen", "Hähnchen"},
        {"Gefluegel", "Geflügel"},             {"Weisswurst", "Weißwurst"},
        {"Leberkaese", "Leberkäse"},           {"Broetchen", "Brötchen"},
        {"Knaeckebrot", "Knäckebrot"},         {"Nuesse", "Nüsse"},
        {"Gummibaeren", "Gummibären"},         {"Muesliriegel", "Müsliriegel"},
        {"Fischstaebchen", "Fischstäbchen"},   {"Gemuese TK", "Gemüse TK"},
        {"Aufbackbroetchen", "Aufbackbrötchen"}, {"Kuechentuecher", "Küchentücher"},
        {"Muellbeutel", "Müllbeutel"},         {"Spuelmittel", "Spülmittel"},
        {"Zahnbuerste", "Zahnbürste"},         {"Briefumschlaege", "Briefumschläge"},
    };
    // std::map keeps one entry per key, so a duplicated line would shrink the size below 26 and
    // stop the test here.
    ASSERT_EQ(umlautFormen.size(), 26u);

    qsizetype gleichDemSchluessel = 0;
    for (auto it = tabelle(de).cbegin(); it != tabelle(de).cend(); ++it) {
        if (istOberflaechenSchluessel(it.key()))
            continue;
        const auto form = umlautFormen.find(it.key());
        if (form != umlautFormen.end()) {
            EXPECT_EQ(it.value(), form->second) << it.key().toStdString();
        } else {
            EXPECT_EQ(it.value(), it.key());
            ++gleichDemSchluessel;
        }
    }
    // 134 name keys shown as written plus the 26 umlaut forms make the 160 default names counted
    // in NameEntriesAreExactlyTheDefaultCategoriesAndProducts.
    EXPECT_EQ(gleichDemSchluessel, 134);
    // The reverse check: an umlaut form whose key is absent from the table would otherwise never
    // be compared above.
    for (const auto& [key, text] : umlautFormen)
        EXPECT_TRUE(tabelle(de).contains(key)) << key.toStdString();
}

TEST(UiTexteDeutsch, TextsWithQuotesLineBreaksAndEdgeBlanks)
{
    // Texts whose exact characters matter: inner line breaks, escaped quotes, a trailing blank, a
    // blank after a paragraph break, a euro sign, and non-German text held in the German table.
    const std::map<QString, QString> erwartet = {
        {"standardprodukt_entfernen", "Als Standardprodukt\nentfernen"},
        {"alle_kategorien_artikel_geloescht",
         "Alle Kategorien UND Artikel werden gelöscht. Die Supermärkte bleiben erhalten. Diese Aktion kann nicht "
         "rückgängig gemacht werden.\n\n Es empfiehlt sich, vorher einen Datenexport durchzuführen."},
        {"sprache_geaendert_auf", "Sprache geändert auf "},
        {"ungueltiges_csv", "Ungültiges CSV-Format. Spalte \"Name\" fehlt"},
        {"artikel_existiert_info",
         "\"{name}\" ist bereits in der Liste (Anzahl: {anzahl}). Soll die Anzahl erhöht werden?"},
        {"standardprodukt_entfernen_text",
         "\"{name}\" wird aus der Kategorie \"{kategorie}\" entfernt und steht nicht mehr automatisch zur Auswahl."},
        {"kategoriename_pl", "Nazwa kategorii (Polski)"},
        {"sprache_cs", "Čeština"},
        {"preis", "Preis (€)"},
        {"gesamtsumme", "Gesamtsumme: {summe} €"},
        {"import_aktuellen_supermarkt", "In aktuellen Supermarkt importieren"},
        {"gesamt_prefix", "Gesamt: "},
        {"daten_unlesbar", "Einige gespeicherte Daten waren unlesbar. Die lesbaren Einträge wurden geladen; der "
                           "Originaltext ist gesichert unter: {keys}"},
        {"noch_nicht_verfuegbar", "Noch nicht verfügbar"},
    };
    // Goes through translate rather than reading the table, so these also exercise the lookup for
    // German.
    for (const auto& [key, text] : erwartet)
        EXPECT_EQ(UiTexte::translate(key, de), text) << key.toStdString();
}

// ---- Lookup with fallback ----

TEST(UiTexteTranslate, LanguageThenGermanThenKey)
{
    struct Fall
    {
        const char* key;
        const char* sprache;
        QString erwartet;
    };
    // Cases: a translated key; an unknown code, the empty code and "DE" all falling back to the
    // German text; name keys in each language and in an unknown one; keys written with umlauts
    // that come back as written; and the empty key.
    const Fall faelle[] = {
        {"artikel_name_fehlt", "pl", "Wprowadź nazwę artykułu"},
        {"artikel_name_fehlt", "fr", "Bitte geben Sie einen Artikelnamen ein"},
        {"artikel_name_fehlt", "", "Bitte geben Sie einen Artikelnamen ein"},
        {"artikel_name_fehlt", "DE", "Bitte geben Sie einen Artikelnamen ein"},
        {"import_aktuellen_supermarkt", "en", "Import to current supermarket"},
        {"sprache_pl", "pl", "Polski"},
        {"vor_tagen", "de", "Vor {days} Tagen"},
        {"vor_tagen", "en", "{days} days ago"},
        {"Aepfel", "de", "Äpfel"},
        {"Aepfel", "pl", "Jabłka"},
        {"Aepfel", "en", "Apples"},
        {"Aepfel", "cs", "Jablka"},
        {"Aepfel", "nl", "Appels"},
        {"Aepfel", "fr", "Äpfel"},
        {"Nürnberger", "de", "Nürnberger"},
        {"Fleischkäse", "de", "Fleischkäse"},
        {"", "de", ""},
    };
    // fromUtf8 decodes the char literals so keys like "Nürnberger" reach the lookup with their
    // umlauts intact.
    for (const Fall& f : faelle)
        EXPECT_EQ(UiTexte::translate(QString::fromUtf8(f.key), QString::fromUtf8(f.sprache)), f.erwartet)
            << f.key << " in \"" << f.sprache << "\"";
}

TEST(UiTexteTranslate, UnknownKeysComeBackExactlyAsWritten)
{
    // Each key is close to a real one (different case, the umlaut form of a stored key, a trailing
    // blank, a bare placeholder), so the lookup must match keys exactly, in known, unknown and
    // empty languages alike.
    const QStringList unbekannt{"Gibt_Es_Nicht", "gibt_es_nicht", "Quinoa", "aepfel", "Äpfel", "speichern ",
                                "{count}"};
    QStringList sprachen = UiTexte::sprachen();
    sprachen << "fr" << "";
    for (const QString& key : unbekannt)
        for (const QString& sprache : sprachen)
            EXPECT_EQ(UiTexte::translate(key, sprache), key) << key.toStdString() << " in " << sprache.toStdString();
}

// ---- UiUebersetzer ----

class UiTexteUebersetzer : public ::testing::Test
{
protected:
    // UiUebersetzer keeps its translator and language across tests, so each test ends by restoring
    // no lookup and German, which keeps the result independent of test order.
    void TearDown() override
    {
        UiUebersetzer::setUiTranslator({});
        UiUebersetzer::setCurrentLanguage(QStringLiteral("de"));
    }
};

TEST_F(UiTexteUebersetzer, GivesTheKeyWhileNoLookupIsSet)
{
    // ASSERT because the expectations below only hold while no lookup is installed.
    ASSERT_FALSE(UiUebersetzer::uiTranslator());
    EXPECT_EQ(UiUebersetzer::translate("speichern"), "speichern");
    EXPECT_EQ(UiUebersetzer::translate("Aepfel"), "Aepfel");
}

TEST_F(UiTexteUebersetzer, FollowsTheLanguageReadAtEachCall)
{
    QString sprache = "de";
    // The lambda captures sprache by reference, so each translate call reads its current value;
    // changing the local switches the language without installing a new translator.
    UiUebersetzer::setUiTranslator([&sprache](const QString& key) { return UiTexte::translate(key, sprache); });
    EXPECT_EQ(UiUebersetzer::translate("speichern"), "Speichern");
    EXPECT_EQ(UiUebersetzer::translate("Kaese"), "Käse");

    sprache = "pl";
    EXPECT_EQ(UiUebersetzer::translate("speichern"), "Zapisz");
    sprache = "nl";
    EXPECT_EQ(UiUebersetzer::translate("Kaese"), "Kaas");
    // An unknown key still comes back unchanged through the installed translator, because
    // UiTexte::translate returns such keys as written.
    EXPECT_EQ(UiUebersetzer::translate("kein_solcher_schluessel"), "kein_solcher_schluessel");

    // Installing an empty function returns to the no-lookup behaviour of
    // GivesTheKeyWhileNoLookupIsSet.
    UiUebersetzer::setUiTranslator({});
    EXPECT_EQ(UiUebersetzer::translate("speichern"), "speichern");
}

TEST_F(UiTexteUebersetzer, AnEmptyAnswerGivesTheKey)
{
    // Answers an empty QString for "leer" and upper case otherwise, telling apart passing the
    // answer on from replacing an empty answer with the key.
    UiUebersetzer::setUiTranslator([](const QString& key) { return key == "leer" ? QString() : key.toUpper(); });
    EXPECT_EQ(UiUebersetzer::translate("leer"), "leer");
    EXPECT_EQ(UiUebersetzer::translate("voll"), "VOLL");
}

TEST_F(UiTexteUebersetzer, CurrentLanguageIsWhatWasSet)
{
    EXPECT_EQ(UiUebersetzer::currentLanguage(), "de");
    // Includes "fr", which has no table: the current language is returned as it was set, without
    // being checked against sprachen(); the loop ends on "de".
    for (const QString code : {"pl", "en", "fr", "de"}) {
        UiUebersetzer::setCurrentLanguage(code);
        EXPECT_EQ(UiUebersetzer::currentLanguage(), code);
    }
}
