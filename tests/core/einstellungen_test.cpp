// The settings object: defaults, loading, write-through setters and listener notification.
#include "core/settings/einstellungen.h"
#include "core/store/preference_store.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QFile>

#include <sqlite3.h>

#include <memory>

// Lets gtest print a QString in failure messages as quoted text, so the EXPECT_EQ checks on
// QString fields below report readable values.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace korbly;

namespace {

using BoolSetter = QCoro::Task<> (AppEinstellungen::*)(bool);
using TextSetter = QCoro::Task<> (AppEinstellungen::*)(QString);

// One boolean setting as a row: its store key, the member field, its setter and its default, so
// each test can run the same checks over every setting in a loop.
struct BoolEinstellung
{
    const char* key;
    // Pointer to member, read as e.*s.feld on whichever object is being checked.
    bool AppEinstellungen::*feld;
    BoolSetter setter;
    bool standard;
};

// One text setting as a row; anderer is a value different from the default, which the setter test
// writes so that a change actually happens.
struct TextEinstellung
{
    const char* key;
    QString AppEinstellungen::*feld;
    TextSetter setter;
    const char* standard;
    const char* anderer;
};

// The store key need not match the field name: "wakelock" is the key for bildschirmAn. Together
// with the three text rows these are the nine keys counted after the setter test.
const BoolEinstellung boolEinstellungen[] = {
    {"mehrsprachig", &AppEinstellungen::mehrsprachig, &AppEinstellungen::setMehrsprachig, true},
    {"spracheToggleSichtbar", &AppEinstellungen::spracheToggleSichtbar, &AppEinstellungen::setSpracheToggleSichtbar, true},
    {"wakelock", &AppEinstellungen::bildschirmAn, &AppEinstellungen::setBildschirmAn, false},
    {"updateCheckAktiviert", &AppEinstellungen::updateCheckAktiviert, &AppEinstellungen::setUpdateCheckAktiviert, true},
    {"produktChipsAnzeigen", &AppEinstellungen::produktChipsAnzeigen, &AppEinstellungen::setProduktChipsAnzeigen, true},
    {"autokorrektur", &AppEinstellungen::autokorrektur, &AppEinstellungen::setAutokorrektur, true},
};

const TextEinstellung textEinstellungen[] = {
    {"sprache", &AppEinstellungen::aktuelleSprache, &AppEinstellungen::setAktuelleSprache, "de", "pl"},
    {"spracheingabeModus", &AppEinstellungen::spracheingabeModus, &AppEinstellungen::setSpracheingabeModus, "tastatur",
     "beide"},
    {"uebersetzungsModus", &AppEinstellungen::uebersetzungsModus, &AppEinstellungen::setUebersetzungsModus, "online",
     "kategorien"},
};

// Each test gets a fresh directory and database file, so no key written by one test is seen by
// another.
class Einstellungen : public testing::Test
{
protected:
    void SetUp() override
    {
        path = test::freshDir("einstellungen") + "/prefs.sqlite";
        store = PreferenceStore::open(path);
        // ASSERT in SetUp ends the test before its body runs when the store cannot be opened.
        ASSERT_TRUE(store);
    }

    // Waits synchronously for the coroutine to finish; the object gets only a raw pointer, and the
    // fixture keeps ownership of the store.
    void initialisieren() { QCoro::waitFor(e.initialisieren(store.get())); }

    // Lets every insert or update of the table fail, as a store that no longer accepts writes.
    void schreibenVerbieten()
    {
        // A second connection to the same file, opened without SQLITE_OPEN_CREATE, so the file
        // created in SetUp must already exist; triggers installed here abort every insert and
        // update on the prefs table while reads keep working.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        char* message = nullptr;
        const int rc = sqlite3_exec(db,
                                    "CREATE TRIGGER nein_insert BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'gesperrt'); END;"
                                    "CREATE TRIGGER nein_update BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, 'gesperrt'); END;",
                                    nullptr, nullptr, &message);
        // message stays null when exec succeeds, hence the fallback to an empty text before
        // streaming it.
        EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
        sqlite3_free(message);
        sqlite3_close(db);
    }

    QString path;
    std::unique_ptr<PreferenceStore> store;
    // Declared after store, so it is destroyed before the store it points to.
    AppEinstellungen e;
};

// The listener is added before loading, so this counts the load notification: one call for all
// nine values, not one per value.
TEST_F(Einstellungen, EmptyStoreGivesDefaultsAndOneNotification)
{
    int aufrufe = 0;
    e.addListener([&] { ++aufrufe; });
    initialisieren();
    EXPECT_EQ(aufrufe, 1);

    for (const auto& s : boolEinstellungen)
        EXPECT_EQ(e.*s.feld, s.standard) << s.key;
    for (const auto& s : textEinstellungen)
        EXPECT_EQ(e.*s.feld, s.standard) << s.key;
    // Defaults live only in the object; loading an empty store adds no keys.
    EXPECT_TRUE(store->keys().isEmpty()) << "loading writes nothing";
}

TEST_F(Einstellungen, StoredValuesAreLoadedUnchecked)
{
    for (const auto& s : boolEinstellungen)
        ASSERT_TRUE(store->setBool(s.key, !s.standard));
    ASSERT_TRUE(store->setString("sprache", "fr"));
    ASSERT_TRUE(store->setString("spracheingabeModus", "app"));
    ASSERT_TRUE(store->setString("uebersetzungsModus", ""));
    initialisieren();

    for (const auto& s : boolEinstellungen)
        EXPECT_EQ(e.*s.feld, !s.standard) << s.key;
    EXPECT_EQ(e.aktuelleSprache, "fr");
    EXPECT_EQ(e.spracheingabeModus, "app");
    EXPECT_EQ(e.uebersetzungsModus, ""); // an empty text is a value, not a missing key

    // A key holding the other type counts as missing; loading again notifies once more.
    ASSERT_TRUE(store->setBool("sprache", true));
    ASSERT_TRUE(store->setString("wakelock", "true"));
    int aufrufe = 0;
    e.addListener([&] { ++aufrufe; });
    e._ladeEinstellungen();
    EXPECT_EQ(aufrufe, 1);
    EXPECT_EQ(e.aktuelleSprache, "de");
    EXPECT_FALSE(e.bildschirmAn);
}

// The listener records, for each key, the field and the stored value: -1 marks a missing boolean,
// "<fehlt>" a missing text.
TEST_F(Einstellungen, SetterWritesTheKeyThenNotifies)
{
    initialisieren();
    QString gesehen;
    e.addListener([&] {
        // What a listener finds when it is called: the field and the store already changed.
        gesehen.clear();
        for (const auto& s : boolEinstellungen)
            gesehen += QStringLiteral("%1=%2/%3;")
                           .arg(QString::fromLatin1(s.key))
                           .arg(int(e.*s.feld))
                           .arg(store->getBool(s.key).has_value() ? int(*store->getBool(s.key)) : -1);
        for (const auto& s : textEinstellungen)
            gesehen += QStringLiteral("%1=%2/%3;")
                           .arg(QString::fromLatin1(s.key), e.*s.feld, store->getString(s.key).value_or("<fehlt>"));
    });

    for (const auto& s : boolEinstellungen) {
        SCOPED_TRACE(s.key);
        gesehen.clear();
        QCoro::waitFor((e.*s.setter)(!s.standard));
        EXPECT_EQ(e.*s.feld, !s.standard);
        EXPECT_EQ(store->getBool(s.key), !s.standard);
        EXPECT_FALSE(store->getString(s.key)) << "booleans are stored as booleans";
        // In "%1=%2/%2;" the second arg fills both %2 places, so the match needs field and stored
        // value to be equal, e.g. "wakelock=1/1;" after setBildschirmAn(true).
        EXPECT_TRUE(gesehen.contains(QStringLiteral("%1=%2/%2;").arg(QString::fromLatin1(s.key)).arg(int(!s.standard))))
            << gesehen.toStdString();
    }
    for (const auto& s : textEinstellungen) {
        SCOPED_TRACE(s.key);
        gesehen.clear();
        QCoro::waitFor((e.*s.setter)(s.anderer));
        EXPECT_EQ(e.*s.feld, s.anderer);
        EXPECT_EQ(store->getString(s.key), s.anderer);
        EXPECT_TRUE(gesehen.contains(QStringLiteral("%1=%2/%2;").arg(QString::fromLatin1(s.key), QString::fromLatin1(s.anderer)))) << gesehen.toStdString();
    }
    // Nine keys, nothing else.
    EXPECT_EQ(store->keys().size(), 9);

    // A fresh object over the same store sees every change.
    AppEinstellungen neu;
    QCoro::waitFor(neu.initialisieren(store.get()));
    for (const auto& s : boolEinstellungen)
        EXPECT_EQ(neu.*s.feld, !s.standard) << s.key;
    for (const auto& s : textEinstellungen)
        EXPECT_EQ(neu.*s.feld, s.anderer) << s.key;
}

// A setter given the current value neither writes its key nor calls any listener.
TEST_F(Einstellungen, UnchangedValueWritesNothingAndNotifiesNobody)
{
    initialisieren();
    int aufrufe = 0;
    e.addListener([&] { ++aufrufe; });

    for (const auto& s : boolEinstellungen) {
        QCoro::waitFor((e.*s.setter)(s.standard));
        EXPECT_FALSE(store->containsKey(s.key)) << s.key;
    }
    for (const auto& s : textEinstellungen) {
        // Same content from a different string object.
        QCoro::waitFor((e.*s.setter)(QString::fromUtf8(QByteArray(s.standard))));
        EXPECT_FALSE(store->containsKey(s.key)) << s.key;
    }
    EXPECT_EQ(aufrufe, 0);

    QCoro::waitFor(e.setBildschirmAn(true));
    EXPECT_EQ(aufrufe, 1);
    ASSERT_TRUE(store->remove("wakelock"));
    // The comparison is against the field, not the store: with the key removed, setting the same
    // value again still writes nothing and notifies nobody.
    QCoro::waitFor(e.setBildschirmAn(true));
    EXPECT_EQ(aufrufe, 1);
    EXPECT_FALSE(store->containsKey("wakelock"));
}

// Texts are stored as given: no trimming, no case change and no check against a list of allowed
// values.
TEST_F(Einstellungen, TextsAreTakenUnchanged)
{
    initialisieren();
    QCoro::waitFor(e.setAktuelleSprache("fr"));
    EXPECT_EQ(e.aktuelleSprache, "fr");
    EXPECT_EQ(store->getString("sprache"), "fr");
    QCoro::waitFor(e.setAktuelleSprache(" PL "));
    EXPECT_EQ(store->getString("sprache"), " PL ");
}

// Listeners are called in the order they were added; removing by id drops only that one.
TEST_F(Einstellungen, ListenersInRegistrationOrderAndRemovable)
{
    initialisieren();
    QStringList log;
    const auto a = e.addListener([&] { log << "a"; });
    const auto b = e.addListener([&] { log << "b"; });
    const auto c = e.addListener([&] { log << "c"; });

    QCoro::waitFor(e.setAutokorrektur(false));
    EXPECT_EQ(log, (QStringList{"a", "b", "c"}));

    log.clear();
    e.removeListener(b);
    QCoro::waitFor(e.setAutokorrektur(true));
    EXPECT_EQ(log, (QStringList{"a", "c"}));

    log.clear();
    e.removeListener(a);
    e.removeListener(c);
    e.removeListener(c); // twice is harmless
    QCoro::waitFor(e.setAutokorrektur(false));
    EXPECT_TRUE(log.isEmpty());
}

// A listener removed during a notification round is skipped in that same round; one added during a
// round is first called in the next round.
TEST_F(Einstellungen, ListenersChangedDuringANotification)
{
    initialisieren();
    QStringList log;
    AppEinstellungen::ListenerId spaeter = 0;
    AppEinstellungen::ListenerId dritter = 0;
    e.addListener([&] {
        log << "erster";
        // A page closed by the first listener removes its own listener: it is not called any more.
        e.removeListener(dritter);
        // The guard adds the new listener only once; without it every round would add another.
        if (spaeter == 0)
            spaeter = e.addListener([&] { log << "neu"; });
    });
    e.addListener([&] { log << "zweiter"; });
    dritter = e.addListener([&] { log << "dritter"; });

    QCoro::waitFor(e.setMehrsprachig(false));
    EXPECT_EQ(log, (QStringList{"erster", "zweiter"}));

    log.clear();
    QCoro::waitFor(e.setMehrsprachig(true));
    EXPECT_EQ(log, (QStringList{"erster", "zweiter", "neu"}));
}

TEST_F(Einstellungen, FailedStoreWriteKeepsTheNewValueButNotifiesNobodyAndIsReported)
{
    // A stored "en" shows that a failed write leaves the old stored value in place.
    ASSERT_TRUE(store->setString("sprache", "en"));
    initialisieren();
    int aufrufe = 0;
    e.addListener([&] { ++aufrufe; });
    QStringList gemeldet;
    e.onSchreibfehler = [&](const QString& key) { gemeldet << key; };

    schreibenVerbieten();
    // Confirms the triggers also block the store's own write path; otherwise the checks below
    // would pass without any write ever failing.
    EXPECT_FALSE(store->setBool("probe", true)) << "the store must refuse writes for this test";

    QCoro::waitFor(e.setAktuelleSprache("pl"));
    QCoro::waitFor(e.setBildschirmAn(true));
    EXPECT_EQ(e.aktuelleSprache, "pl");
    EXPECT_TRUE(e.bildschirmAn);
    EXPECT_EQ(aufrufe, 0);
    // Failed keys are reported in call order and by store key, so bildschirmAn is reported as
    // "wakelock".
    EXPECT_EQ(gemeldet, (QStringList{"sprache", "wakelock"}));
    EXPECT_EQ(store->getString("sprache"), "en");
    EXPECT_FALSE(store->containsKey("wakelock"));

    // The running system uses the new value: setting it again is "unchanged".
    QCoro::waitFor(e.setAktuelleSprache("pl"));
    // The field already holds "pl", so the repeated call counts as unchanged: no write is tried
    // and nothing more is reported.
    EXPECT_EQ(aufrufe, 0);
}

} // namespace
