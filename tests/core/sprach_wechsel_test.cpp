// Applying the language dialog's answer: settings written whatever closed the dialog, the name
// translator's hooks in their order, and the message after a change of language.
#include "core/settings/einstellungen.h"
#include "core/state/sprach_wechsel.h"
#include "core/store/preference_store.h"
#include "core/text/ui_texte.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QStringList>

#include <memory>

// GoogleTest prints a QString in a failed comparison through this overload, as its UTF-8 text in
// quotes.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace korbly;

namespace {

// Each test gets a store in a fresh folder, with settings initialised from it before the test body
// runs.
class SprachWechsel : public testing::Test
{
protected:
    void SetUp() override
    {
        store = PreferenceStore::open(test::freshDir("sprachwechsel") + "/prefs.sqlite");
        ASSERT_TRUE(store);
        QCoro::waitFor(einstellungen.initialisieren(store.get()));
    }

    // Starts from stored settings, as after a restart.
    void starteMit(const QString& sprache, bool mehrsprachig, bool toggle)
    {
        // The values are written to the store first, then reloaded, so the settings hold them as
        // after a restart.
        ASSERT_TRUE(store->setString("sprache", sprache));
        ASSERT_TRUE(store->setBool("mehrsprachig", mehrsprachig));
        ASSERT_TRUE(store->setBool("spracheToggleSichtbar", toggle));
        einstellungen._ladeEinstellungen();
    }

    // Hooks that write every call into one log, in order.
    SprachWechselHooks protokollHooks()
    {
        // Each hook appends one entry to the same log, so the log records the order of calls.
        // nachricht also keeps its text.
        SprachWechselHooks h;
        h.setCurrentLanguage = [this](const QString& code) { log << "setCurrentLanguage:" + code; };
        h.setOnlineEnabled = [this](bool an) { log << QStringLiteral("onlineEnabled:%1").arg(an); };
        h.providerSetzen = [this] { log << "provider"; };
        h.prefetch = [this] { log << "prefetch"; };
        h.nachricht = [this](const QString& text) {
            log << "nachricht";
            nachrichten << text;
        };
        return h;
    }

    // Returns the result of applying the answer: true in the cases below where a stored setting
    // changed, false where none did.
    bool anwenden(SprachDialogAntwort antwort)
    {
        return QCoro::waitFor(spracheAendernUebernehmen(einstellungen, std::move(antwort), protokollHooks()));
    }

    std::unique_ptr<PreferenceStore> store;
    AppEinstellungen einstellungen;
    QStringList log;
    QStringList nachrichten;
};

TEST_F(SprachWechsel, DialogStartValuesComeFromTheSettings)
{
    starteMit("cs", false, true);
    const SprachDialogWerte w = sprachDialogStartwerte(einstellungen);
    EXPECT_EQ(w.sprache, "cs");
    EXPECT_FALSE(w.mehrsprachig);
    EXPECT_TRUE(w.spracheToggleSichtbar);
}

TEST_F(SprachWechsel, CancelAfterSwitchingMultilingualOffStillStoresItAndSetsGerman)
{
    starteMit("pl", true, true);

    // The answer lists the chosen language (none for Cancel), then the multilingual flag, then the
    // language button switch.
    EXPECT_TRUE(anwenden({std::nullopt, /*mehrsprachig*/ false, /*toggle*/ true}));

    EXPECT_FALSE(einstellungen.mehrsprachig);
    EXPECT_EQ(einstellungen.aktuelleSprache, "de");
    EXPECT_EQ(store->getBool("mehrsprachig"), false);
    EXPECT_EQ(store->getString("sprache"), "de");
    // German is forced only by setting the language and turning online off; provider, prefetch and
    // message are not called.
    EXPECT_EQ(log, (QStringList{"setCurrentLanguage:de", "onlineEnabled:0"}));
    EXPECT_TRUE(nachrichten.isEmpty()) << "German was forced, not chosen: no message";
}

TEST_F(SprachWechsel, SavingGermanAfterSwitchingMultilingualOffShowsNoMessage)
{
    // The dialog selects "de" when multilingual mode goes off and Save answers it.
    starteMit("nl", true, false);

    EXPECT_TRUE(anwenden({QStringLiteral("de"), false, false}));

    EXPECT_EQ(store->getString("sprache"), "de");
    EXPECT_EQ(store->getBool("mehrsprachig"), false);
    EXPECT_EQ(log, (QStringList{"setCurrentLanguage:de", "onlineEnabled:0"}));
}

TEST_F(SprachWechsel, TheLanguageButtonSwitchIsStoredWhateverClosedTheDialog)
{
    struct Fall
    {
        std::optional<QString> sprache;
        bool toggle;
    };
    const Fall faelle[] = {{std::nullopt, false}, {QStringLiteral("en"), true}, {QStringLiteral("en"), false}};
    for (const Fall& f : faelle) {
        // Each case starts with the opposite toggle value, so every closing of the dialog has a
        // change to store.
        starteMit("en", true, !f.toggle);
        log.clear();

        EXPECT_TRUE(anwenden({f.sprache, true, f.toggle}));

        EXPECT_EQ(store->getBool("spracheToggleSichtbar"), f.toggle);
        EXPECT_EQ(store->getBool("mehrsprachig"), true);
        EXPECT_EQ(store->getString("sprache"), "en");
        EXPECT_TRUE(log.isEmpty()) << "language unchanged: the translator is not touched";
    }
}

TEST_F(SprachWechsel, ChoosingTheSameLanguageShowsNoMessageAndChangesNothing)
{
    starteMit("pl", true, true);

    // Same language and same switches: false, and no hook is called.
    EXPECT_FALSE(anwenden({QStringLiteral("pl"), true, true}));

    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(nachrichten.isEmpty());
    EXPECT_EQ(store->getString("sprache"), "pl");
}

TEST_F(SprachWechsel, CancelWithoutChangesChangesNothing)
{
    starteMit("cs", true, true);
    EXPECT_FALSE(anwenden({std::nullopt, true, true}));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(store->getString("sprache"), "cs");
}

TEST_F(SprachWechsel, SwitchingToPolishStoresItAndShowsThePolishMessage)
{
    starteMit("de", true, true);

    EXPECT_TRUE(anwenden({QStringLiteral("pl"), true, true}));

    EXPECT_EQ(einstellungen.aktuelleSprache, "pl");
    EXPECT_EQ(store->getString("sprache"), "pl");
    // A real change runs the hooks in this order: provider first, then language, online on,
    // prefetch, and finally the message.
    EXPECT_EQ(log, (QStringList{"provider", "setCurrentLanguage:pl", "onlineEnabled:1", "prefetch", "nachricht"}));
    ASSERT_EQ(nachrichten.size(), 1);
    // The message is the prefix translated into the new language, followed by that language's own
    // name.
    EXPECT_EQ(nachrichten[0], UiTexte::translate("sprache_geaendert_auf", "pl") + "Polski");
    EXPECT_EQ(nachrichten[0], QString::fromUtf8("Zmieniono język na Polski"));
}

TEST_F(SprachWechsel, TheMessageIsInTheNewLanguageFollowedByItsOwnName)
{
    struct Fall
    {
        const char* von;
        const char* nach;
        const char* nachricht;
    };
    const Fall faelle[] = {
        {"pl", "de", "Sprache geändert auf Deutsch"},
        {"de", "en", "Language changed to English"},
        {"de", "cs", "Jazyk změněn na Čeština"},
        {"en", "nl", "Taal gewijzigd naar Nederlands"},
    };
    for (const Fall& f : faelle) {
        starteMit(f.von, true, true);
        nachrichten.clear();
        EXPECT_TRUE(anwenden({QString::fromLatin1(f.nach), true, true}));
        EXPECT_EQ(nachrichten, QStringList{QString::fromUtf8(f.nachricht)}) << f.von << " -> " << f.nach;
        EXPECT_EQ(store->getString("sprache"), QString::fromLatin1(f.nach));
    }
}

TEST_F(SprachWechsel, EmptyHooksAreSkipped)
{
    starteMit("de", true, true);
    // Empty hooks (all left unset) are skipped, but the answer is still stored.
    EXPECT_TRUE(QCoro::waitFor(spracheAendernUebernehmen(einstellungen, {QStringLiteral("nl"), true, false}, {})));
    EXPECT_EQ(store->getString("sprache"), "nl");
    EXPECT_EQ(store->getBool("spracheToggleSichtbar"), false);
}

TEST(SprachWechselNamen, EachLanguageHasItsOwnName)
{
    const std::pair<const char*, const char*> namen[] = {
        {"de", "Deutsch"}, {"pl", "Polski"}, {"en", "English"}, {"cs", "Čeština"}, {"nl", "Nederlands"}, {"fr", "fr"},
    };
    for (const auto& [code, name] : namen)
        EXPECT_EQ(eigenerSprachname(QString::fromLatin1(code)), QString::fromUtf8(name)) << code;
}

} // namespace
