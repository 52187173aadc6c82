/*
 * Checks how the UI translator turns article, product and category names into the current
 * language, using a table of UI texts, the categories' own translation lists and an article's own
 * translation map, with German as the fallback. Each case sets the language first, and the
 * fixture's `kategorien` list supplies the user categories. The last test wires a loopback HTTP
 * server into a registered MlTranslator. It checks that prefetchTranslation sends a request only
 * for a language other than German with online mode on, and that the answer is cached per language
 * until the language changes.
 */
#include "core/text/ui_texte.h"
#include "core/text/ui_uebersetzer.h"
#include "support/uebersetzer_test.h"

#include <gtest/gtest.h>

using namespace korbly;

namespace {

// The translator as the main page sets it up, with a category list of the test's own.
class NamensUebersetzung : public test::UebersetzerTest
{
};

using test::testKategorie;

} // namespace

TEST_F(NamensUebersetzung, ArticleNames)
{
    // Three products but only two English entries, so "Linsenmehl" has no English slot while
    // Polish covers all three.
    Kategorie eigene = testKategorie("Vorrat", {"Reis", "Nudeln", "Linsenmehl"});
    // Product translations match by position: "Nudeln" is at index 1, so English index 1 gives
    // "Pasta".
    eigene.produkteTranslations = QMap<QString, QStringList>{{"en", {"Rice", "Pasta"}}, {"pl", {"Ryż", "Makaron", "Mąka"}}};
    kategorien = {eigene};

    struct Fall
    {
        const char* sprache;
        QString name;
        // nullopt means the article carries no translations of its own, so the answer comes from
        // the table, the categories or the name itself.
        std::optional<QMap<QString, QString>> translations;
        QString erwartet;
    };
    const QMap<QString, QString> eigenePl{{"pl", "Mleko świeże"}};
    const QMap<QString, QString> leerPl{{"pl", ""}};
    // The second row's expectation is taken from the table itself, so it holds for whatever Polish
    // text the table has.
    const Fall faelle[] = {
        {"pl", "Milch", eigenePl, "Mleko świeże"},        // the article's own translation first
        {"pl", "Milch", leerPl, UiTexte::translate("Milch", "pl")}, // an empty entry: the table's name
        {"de", "Kaese", std::nullopt, "Käse"},             // German gets its umlauts
        {"de", "Gartenschlauch", std::nullopt, "Gartenschlauch"},
        {"en", "Nudeln", std::nullopt, "Pasta"},           // positional product translation
        {"en", "Linsenmehl", std::nullopt, "Linsenmehl"},   // third product, "en" has two entries
        {"pl", "Linsenmehl", std::nullopt, "Mąka"},
        {"fr", "Aepfel", std::nullopt, "Äpfel"},           // unknown language: German texts
    };
    for (const Fall& f : faelle) {
        // Set before every call, because the result depends on the language current at the call.
        setSprache(f.sprache);
        EXPECT_EQ(UiUebersetzer::translateArticle(f.name, f.translations), f.erwartet)
            << f.sprache << " " << f.name.toStdString();
    }
    // Backs the second row: were the table to give "Milch" unchanged, that row would pass without
    // showing the table was used.
    EXPECT_NE(UiTexte::translate("Milch", "pl"), "Milch");
}

TEST_F(NamensUebersetzung, ProductAndCategoryNames)
{
    Kategorie vorrat = testKategorie("Vorrat", {"Reis", "Nudeln"});
    vorrat.produkteTranslations = QMap<QString, QStringList>{{"en", {"Rice"}}};
    vorrat.nameTranslations = QMap<QString, QString>{{"en", "Pantry"}};
    // Both categories list "Nudeln", but only this one has an English name for it, at index 0.
    Kategorie zweite = testKategorie("Extra", {"Nudeln"});
    zweite.produkteTranslations = QMap<QString, QStringList>{{"en", {"Noodles"}}};
    kategorien = {vorrat, zweite};

    struct Fall
    {
        const char* sprache;
        const char* name;
        QString erwartet;
    };
    // In the "Nudeln" row, the first category holds the name at index 1 but has only one English
    // entry. The result stays "Nudeln" rather than "Noodles", so the search ends at the first
    // category that contains the name.
    const Fall faelle[] = {
        {"en", "Getraenke", "Drinks"},      // default category through the table
        {"de", "Getraenke", "Getränke"},
        {"en", "Reis", "Rice"},             // positional product translation
        {"en", "Nudeln", "Nudeln"},         // found untranslated in the first category: the search stops
        {"en", "Vorrat", "Pantry"},         // a user category's own name translation
        {"de", "Vorrat", "Vorrat"},
        {"pl", "Vorrat", "Vorrat"},         // no Polish translation: the German name
        {"en", "Unbekannt", "Unbekannt"},
    };
    for (const Fall& f : faelle) {
        setSprache(f.sprache);
        EXPECT_EQ(UiUebersetzer::translateProduct(f.name), f.erwartet) << f.sprache << " " << f.name;
    }
    // Confirms the table entry that the first row depends on.
    EXPECT_EQ(UiTexte::translate("Getraenke", "en"), "Drinks");
}

TEST_F(NamensUebersetzung, WithoutHooksNamesComeBackUnchanged)
{
    // With both hooks emptied, there is neither the table nor any category to consult, even for
    // Polish.
    UiUebersetzer::setUiTranslator({});
    UiUebersetzer::setCategoriesProvider({});
    setSprache("pl");
    EXPECT_EQ(UiUebersetzer::translateProduct("Aepfel"), "Aepfel");
    EXPECT_EQ(UiUebersetzer::translateArticle("Aepfel", std::nullopt), "Aepfel");
}

// ---- Background prefetch against a loopback service ----

#include "core/platform/credential_store.h"
#include "core/store/preference_store.h"
#include "core/translate/ml_translator.h"
#include "support/loopback_http_server.h"
#include "support/test_env.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QTest>

TEST(NamensUebersetzungPrefetch, RequestsOnlyForAnotherLanguageWithOnlineModeAndCachesTheAnswer)
{
    test::LoopbackHttpServer server;
    ASSERT_TRUE(server.laeuft());
    // Every request gets the same reply, so any request for "Milch" yields "Mleko".
    server.antworteImmer({200, "application/json", R"({"responseStatus":200,"responseData":{"translatedText":"Mleko"}})"});
    auto prefs = PreferenceStore::open(test::freshDir("prefetch") + "/prefs.sqlite");
    SessionCredentialStore credentials;
    QNetworkAccessManager netz;
    // Bypasses any system proxy so the requests reach the loopback server directly.
    netz.setProxy(QNetworkProxy::NoProxy);
    UebersetzerEndpunkte endpunkte;
    // Points the translator's service endpoint at the local server.
    endpunkte.myMemory = server.basisUrl();
    MlTranslator translator(*prefs, credentials, netz, endpunkte);
    // Registered globally for the translator's use; unset at the end, since the object lives on
    // this stack frame.
    MlTranslator::setInstance(&translator);

    struct Fall
    {
        const char* sprache;
        bool online;
        bool anfrage;
    };
    // German never asks, Polish offline never asks, and Polish online asks. The online Polish row
    // is last, so its answer is in the cache for the check after the loop.
    for (const Fall f : {Fall{"de", true, false}, Fall{"pl", false, false}, Fall{"pl", true, true}}) {
        server.anfragenLeeren();
        UiUebersetzer::setCurrentLanguage(f.sprache);
        UiUebersetzer::setOnlineEnabled(f.online);
        UiUebersetzer::prefetchTranslation("Milch");
        // The request runs asynchronously; the wait lets the event loop send it and take the
        // reply.
        QTest::qWait(200);
        EXPECT_EQ(!server.anfragen().isEmpty(), f.anfrage) << f.sprache << " online=" << f.online;
    }
    EXPECT_EQ(UiUebersetzer::cachedTranslation("pl", "Milch"), QString("Mleko"));
    // A cached name is not asked again; a change of language empties the cache.
    server.anfragenLeeren();
    UiUebersetzer::prefetchTranslation("Milch");
    QTest::qWait(100);
    EXPECT_TRUE(server.anfragen().isEmpty());
    // A change of language empties the cache, so even the Polish entry is gone.
    UiUebersetzer::setCurrentLanguage("en");
    EXPECT_FALSE(UiUebersetzer::cachedTranslation("pl", "Milch"));

    // Restores German, offline mode and no instance, so later tests start from the usual global
    // state.
    UiUebersetzer::setOnlineEnabled(false);
    UiUebersetzer::setCurrentLanguage("de");
    MlTranslator::setInstance(nullptr);
}
