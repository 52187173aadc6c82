// Opening the store at start: one process at a time, a damaged file kept aside byte for byte and
// never written, a new store from every row that can still be read.
#include "core/settings/einstellungen.h"
#include "core/state/korbly_page_state.h"
#include "core/store/speicher_start.h"
#include "support/fakes.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <unistd.h>

// GoogleTest prints a QString in a failed comparison through this overload, as its UTF-8 text in
// quotes.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace korbly;

namespace {

// A file that cannot be opened reads as the marker "<missing>", not as empty bytes. In the "Leer"
// case the expected content is empty, so a missing set-aside file still fails the comparison.
QByteArray lies(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Truncate replaces an existing file whole. The ASSERT macros in this void helper return only from
// the helper, so the calling test goes on after a failed write.
void schreibeDatei(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// KORBLY_FIXTURES is a string macro joined to the slash at compile time, so fixture files are
// found by folder plus name.
QByteArray fixture(const char* name)
{
    return lies(QStringLiteral(KORBLY_FIXTURES "/") + QLatin1String(name));
}

// The files in a folder other than the lock file, by name.
QStringList dateienIn(const QString& ordner)
{
    // QDir::Files leaves out folders, and sorting by name gives the fixed order that the joined
    // comparison in the damage test relies on.
    QStringList namen = QDir(ordner).entryList(QDir::Files, QDir::Name);
    // The lock file is dropped so that the folder comparisons do not depend on whether a lock
    // exists at that moment.
    namen.removeIf([](const QString& n) { return n.endsWith(QLatin1String(".lock")); });
    return namen;
}

// PRAGMA integrity_check of a file through its own connection.
QString integritaet(const QString& path)
{
    // The check runs on a separate read-only connection, so it also works while the tested store
    // is still open. If the file cannot be opened, the result stays "<cannot open>".
    sqlite3* db = nullptr;
    QString ergebnis = QStringLiteral("<cannot open>");
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK
            && sqlite3_step(stmt) == SQLITE_ROW)
            ergebnis = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        else
            ergebnis = QString::fromUtf8(sqlite3_errmsg(db));
        // sqlite3_finalize accepts the null statement left by a failed prepare.
        sqlite3_finalize(stmt);
    }
    // The handle is closed even when opening failed, because SQLite may hand one out on failure
    // too; closing a null handle does nothing.
    sqlite3_close(db);
    return ergebnis;
}

// The bytes arrive by value, so the fixture data is not changed. Each byte in [ab, ab + anzahl) is
// inverted bit by bit; for example 0x0D becomes 0xF2. There is no bounds check, so ab + anzahl
// must not exceed the size.
QByteArray gekippt(QByteArray bytes, qsizetype ab, qsizetype anzahl)
{
    for (qsizetype i = ab; i < ab + anzahl; ++i)
        bytes[i] = static_cast<char>(~bytes[i]);
    return bytes;
}

// One damage case for the parameterised test: a name, a generator for the file content, and an
// inclusive range of how many values must be recovered.
struct SchadenFall
{
    const char* name;
    // A function rather than bytes, so the fixture is read, or the foreign database is built, only
    // when the case runs.
    std::function<QByteArray()> inhalt;
    // Lower and upper bounds, both inclusive, for SpeicherStart::gerettet.
    int gerettetMindestens;
    int gerettetHoechstens;
};

class BeschaedigterSpeicher : public ::testing::TestWithParam<SchadenFall>
{
};

// Each case writes damaged bytes and opens them. The test then checks the set-aside copy, the new
// store, the message, and a second start.
TEST_P(BeschaedigterSpeicher, IsKeptAsideUnchangedAndANewStoreHoldsWhatWasReadable)
{
    const SchadenFall& f = GetParam();
    const QString ordner = test::freshDir(QStringLiteral("schaden"));
    const QString pfad = ordner + "/prefs.sqlite";
    // The exact bytes are kept so the set-aside copy can be compared byte for byte, both now and
    // after the second start.
    const QByteArray vorher = f.inhalt();
    schreibeDatei(pfad, vorher);

    SpeicherStart start = oeffneSpeicherBeimStart(pfad);

    // The streamed fehler text shows why the store was not judged damaged.
    ASSERT_EQ(start.befund, SpeicherStart::Befund::beschaedigt) << start.fehler.toStdString();
    ASSERT_TRUE(start.store);
    EXPECT_FALSE(start.schaden.isEmpty());
    // The damaged bytes, unchanged, under a name that says what they are.
    const QFileInfo beiseite(start.beiseitePfad);
    EXPECT_EQ(beiseite.absolutePath(), ordner);
    EXPECT_TRUE(beiseite.fileName().startsWith("prefs.beschaedigt-")) << beiseite.fileName().toStdString();
    EXPECT_TRUE(beiseite.fileName().endsWith(".sqlite"));
    EXPECT_EQ(lies(start.beiseitePfad), vorher);
    // Exactly four files are expected. The set-aside copy sorts first because "prefs.b" comes
    // before "prefs.s". The new store follows, with SQLite's -shm and -wal side files.
    EXPECT_EQ(dateienIn(ordner).join(' ').toStdString(),
              QStringList({beiseite.fileName(), "prefs.sqlite", "prefs.sqlite-shm", "prefs.sqlite-wal"}).join(' ').toStdString());

    // The new store is sound, writable, and holds what could be read.
    EXPECT_GE(start.gerettet, f.gerettetMindestens);
    // For example, TabellenzeigerGekippt accepts any count from 0 to 18, while SchemaGekippt must
    // recover none.
    EXPECT_LE(start.gerettet, f.gerettetHoechstens);
    // Each recovered value becomes exactly one key; nothing else is added.
    EXPECT_EQ(start.store->keys().size(), start.gerettet);
    EXPECT_FALSE(start.store->nurLesen());
    EXPECT_TRUE(start.store->setString("neu", "geschrieben"));
    // The new file passes SQLite's integrity check while the store is still open.
    EXPECT_EQ(integritaet(pfad), "ok");

    // The person is told what happened and where the file is.
    const QString hinweis = speicherStartHinweis(start, pfad, "de");
    EXPECT_TRUE(hinweis.contains(start.beiseitePfad)) << hinweis.toStdString();
    EXPECT_TRUE(hinweis.startsWith("Der Datenspeicher war beschädigt")) << hinweis.toStdString();
    // The count sentence must appear exactly when something was recovered. With 18 values the text
    // contains "18 gespeicherte Werte"; with 0 it must not contain that sentence.
    EXPECT_EQ(hinweis.contains(QString::number(start.gerettet) + " gespeicherte Werte"), start.gerettet > 0);

    // The next start finds a healthy store and touches the damaged file no more.
    start.store.reset();
    SpeicherStart zweiter = oeffneSpeicherBeimStart(pfad);
    EXPECT_EQ(zweiter.befund, SpeicherStart::Befund::inOrdnung);
    ASSERT_TRUE(zweiter.store);
    EXPECT_EQ(zweiter.store->getString("neu"), QString("geschrieben"));
    EXPECT_TRUE(speicherStartHinweis(zweiter, pfad, "de").isEmpty());
    // The second start leaves the set-aside copy byte for byte as it was.
    EXPECT_EQ(lies(beiseite.absoluteFilePath()), vorher);
}

// Each case is named by its name field, and the name becomes the suffix of the generated test.
INSTANTIATE_TEST_SUITE_P(
    Faelle, BeschaedigterSpeicher,
    ::testing::Values(
        // Every row is still in the table, but the index that finds them is cut off.
        SchadenFall{"AbgeschnittenIndexVerloren", [] { return fixture("store-truncated-41906-index-lost.sqlite"); }, 18, 18},
        SchadenFall{"IndexseiteGekippt", [] { return gekippt(fixture("store-baseline.sqlite"), 32768, 8); }, 18, 18},
        SchadenFall{"TabellenzeigerGekippt", [] { return gekippt(fixture("store-baseline.sqlite"), 16392, 8); }, 0, 18},
        SchadenFall{"SchemaGekippt", [] { return gekippt(fixture("store-baseline.sqlite"), 100, 8); }, 0, 0},
        SchadenFall{"NurKopf", [] { return fixture("store-baseline.sqlite").left(100); }, 0, 0},
        SchadenFall{"KeinSqlite", [] { return QByteArray("[{\"id\":\"a\",\"name\":\"Milch\"}]\n").repeated(300); }, 0, 0},
        SchadenFall{"Leer", [] { return QByteArray(); }, 0, 0},
        SchadenFall{"SqliteOhneTabelle", [] {
            // Builds a valid SQLite file whose only table is another one. The store still treats
            // it as damaged and recovers nothing.
            const QString p = test::freshDir("fremd") + "/fremd.sqlite";
            sqlite3* db = nullptr;
            sqlite3_open(QFile::encodeName(p).constData(), &db);
            sqlite3_exec(db, "CREATE TABLE andere(x); INSERT INTO andere VALUES(1);", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            return lies(p);
        }, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpeicherStart, TheListsOfAStoreWithALostIndexAreShownAndNoDefaultsAreWritten)
{
    // Before the check, this store looked empty: the six default supermarkets were written as a
    // second "supermaerkte" row and the person's list seemed gone.
    const QString pfad = test::freshDir(QStringLiteral("index")) + "/prefs.sqlite";
    // The cut-off fixture keeps its rows, but the index that finds them is lost.
    schreibeDatei(pfad, fixture("store-truncated-41906-index-lost.sqlite"));
    SpeicherStart start = oeffneSpeicherBeimStart(pfad);
    ASSERT_TRUE(start.store);
    ASSERT_EQ(start.befund, SpeicherStart::Befund::beschaedigt);

    AppEinstellungen einstellungen;
    // QCoro::waitFor runs the coroutine to completion before the next line.
    QCoro::waitFor(einstellungen.initialisieren(start.store.get()));
    test::RecordingNotifier notifier;
    KorblyPageDienste d;
    d.store = start.store.get();
    d.einstellungen = &einstellungen;
    d.notifier = &notifier;
    KorblyPageState state(d);
    // Loading the page data is the step that wrote the defaults when the store looked empty.
    QCoro::waitFor(state._ladenDaten());

    EXPECT_EQ(state._ausgewaehlterSupermarktId, "0e09cb36-fea6-49f5-8a5b-b0a8e7f76afd");
    EXPECT_EQ(state._artikel.size(), 24);
    // Six supermarkets and 24 articles come from the recovered rows, not from a second defaults
    // row.
    EXPECT_EQ(state._supermaerkte.size(), 6);
    // Every value is the one of the healthy store the damaged file was cut from.
    const QString gesund = test::freshDir(QStringLiteral("gesund")) + "/prefs.sqlite";
    schreibeDatei(gesund, fixture("store-baseline.sqlite"));
    // The healthy source of the damaged fixture is opened read-only as the reference.
    const auto vergleich = PreferenceStore::openNurLesen(gesund);
    ASSERT_TRUE(vergleich);
    // Identical key lists prove that loading added no key.
    EXPECT_EQ(start.store->keys(), vergleich->keys()) << "nothing was added by the load";
    for (const QString& key : vergleich->keys()) {
        EXPECT_EQ(start.store->typ(key), vergleich->typ(key)) << key.toStdString();
        EXPECT_EQ(start.store->getStringUtf8(key), vergleich->getStringUtf8(key)) << key.toStdString();
    }
    // Any notifier message is shown joined, so the failure says what was reported.
    EXPECT_TRUE(notifier.nachrichten.isEmpty()) << notifier.nachrichten.join(" | ").toStdString();
}

TEST(SpeicherStart, AHealthyStoreIsOpenedAsItIsAndNothingIsPutAside)
{
    const QString ordner = test::freshDir(QStringLiteral("gesund"));
    const QString pfad = ordner + "/prefs.sqlite";
    schreibeDatei(pfad, fixture("store-baseline.sqlite"));
    SpeicherStart start = oeffneSpeicherBeimStart(pfad);
    ASSERT_EQ(start.befund, SpeicherStart::Befund::inOrdnung);
    ASSERT_TRUE(start.store);
    // The baseline fixture holds 18 values, the same number the index cases recover.
    EXPECT_EQ(start.store->keys().size(), 18);
    EXPECT_TRUE(start.beiseitePfad.isEmpty());
    for (const QString& name : dateienIn(ordner))
        EXPECT_FALSE(name.contains("beschaedigt")) << name.toStdString();

    // A first start: a new, empty store.
    const QString neu = test::freshDir(QStringLiteral("erster")) + "/unter/prefs.sqlite";
    SpeicherStart erster = oeffneSpeicherBeimStart(neu);
    ASSERT_EQ(erster.befund, SpeicherStart::Befund::inOrdnung);
    ASSERT_TRUE(erster.store);
    EXPECT_TRUE(erster.store->keys().isEmpty());
    EXPECT_TRUE(erster.store->setBool("x", true));
}

TEST(SpeicherStart, ASecondOpeningOfAStoreInUseOpensNothingAndChangesNothing)
{
    const QString pfad = test::freshDir(QStringLiteral("sperre")) + "/prefs.sqlite";
    SpeicherStart erster = oeffneSpeicherBeimStart(pfad);
    ASSERT_TRUE(erster.store);
    ASSERT_TRUE(erster.store->setString("liste", "Alpha"));
    // The lock file sits at the path derived by sperrPfad and exists while the first store is
    // open.
    EXPECT_TRUE(QFileInfo::exists(PreferenceStore::sperrPfad(pfad)));

    // A second start while the first holds the lock gets no store and a befund that says why.
    SpeicherStart zweiter = oeffneSpeicherBeimStart(pfad);
    EXPECT_EQ(zweiter.befund, SpeicherStart::Befund::anderswoGeoeffnet);
    EXPECT_FALSE(zweiter.store);
    // Only the first 25 characters are compared: "korbly ist bereits geöffn".
    EXPECT_EQ(speicherStartHinweis(zweiter, pfad, "de").left(25), "korbly ist bereits geöffn");
    QString fehler;
    // Opening directly is refused too, and its error text names another process.
    EXPECT_FALSE(PreferenceStore::open(pfad, &fehler));
    EXPECT_TRUE(fehler.contains("another process")) << fehler.toStdString();
    // Reading without the lock stays possible and writes nothing.
    auto leser = PreferenceStore::openNurLesen(pfad);
    ASSERT_TRUE(leser);
    EXPECT_TRUE(leser->nurLesen());
    EXPECT_EQ(leser->getString("liste"), QString("Alpha"));
    // The read-only store refuses writes, and the first store keeps its value.
    EXPECT_FALSE(leser->setString("liste", "Beta"));
    EXPECT_EQ(erster.store->getString("liste"), QString("Alpha"));

    // Once the first one has closed, the store opens again.
    erster.store.reset();
    // Both stores are closed before the third start.
    leser.reset();
    SpeicherStart dritter = oeffneSpeicherBeimStart(pfad);
    EXPECT_EQ(dritter.befund, SpeicherStart::Befund::inOrdnung);
    ASSERT_TRUE(dritter.store);
    EXPECT_EQ(dritter.store->getString("liste"), QString("Alpha"));
}

TEST(SpeicherStart, AWriteProtectedStoreIsOnlyReadAndKeepsItsBytes)
{
    // Root ignores file permissions, so the file would stay writable and the case could not be
    // shown.
    if (::geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind root; the program test covers this case as another user";
    const QString pfad = test::freshDir(QStringLiteral("nurlesen")) + "/prefs.sqlite";
    schreibeDatei(pfad, fixture("store-baseline.sqlite"));
    // Only read bits are left, for owner, group and others.
    QFile::setPermissions(pfad, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const QByteArray vorher = lies(pfad);

    SpeicherStart start = oeffneSpeicherBeimStart(pfad);
    ASSERT_EQ(start.befund, SpeicherStart::Befund::nurLesen);
    ASSERT_TRUE(start.store);
    EXPECT_TRUE(start.store->nurLesen());
    EXPECT_EQ(start.store->keys().size(), 18);
    // The write is refused instead of failing silently.
    EXPECT_FALSE(start.store->setString("sprache", "pl"));
    EXPECT_TRUE(speicherStartHinweis(start, pfad, "de").contains("nicht gespeichert werden"));
    start.store.reset();
    // After closing, the file holds exactly its earlier bytes, so the read-only opening wrote
    // nothing into it.
    EXPECT_EQ(lies(pfad), vorher);
}

} // namespace
