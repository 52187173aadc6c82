// The preference store: texts and booleans under flat keys in one SQLite file, kept between runs and
// intact when the writing process is killed in the middle of a write.
#include "core/store/preference_store.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <sqlite3.h>

#include <csignal>
#include <memory>

// gtest looks this overload up for QString values, so a failed assertion prints the text in quotes
// instead of as raw bytes.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace korbly;

namespace {

// A plain sqlite3 connection to look at the file the way a person with the sqlite3 tool would.
class RoheDatei
{
public:
    // The file is opened read-write without the create flag, so a missing file fails instead of
    // becoming a new, empty database.
    explicit RoheDatei(const QString& path)
    {
        // sqlite3_open_v2 can hand back a handle even when it fails. That handle is closed and set
        // to null so that offen() reports false and the destructor has nothing left to close.
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(_db);
            _db = nullptr;
        }
    }
    // sqlite3_close accepts a null handle and does nothing, so a connection that failed to open
    // needs no special case here.
    ~RoheDatei() { sqlite3_close(_db); }
    bool offen() const { return _db != nullptr; }

    // The first column of every row of a query, as texts (NULL as "<null>").
    QStringList spalte(const char* sql, const QString& parameter = {}) const
    {
        // Every row adds exactly one entry. A query without rows gives an empty list, which the
        // tests compare against.
        QStringList result;
        sqlite3_stmt* stmt = nullptr;
        // A statement that does not compile becomes a single "<error: …>" entry, so the comparison
        // fails and shows SQLite's message instead of stepping a null statement.
        if (sqlite3_prepare_v2(_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            return {QStringLiteral("<error: %1>").arg(QString::fromUtf8(sqlite3_errmsg(_db)))};
        // The UTF-8 bytes live until the function returns, because SQLITE_STATIC lets SQLite use
        // them without copying for the whole step loop.
        const QByteArray p = parameter.toUtf8();
        // Only the default, null parameter skips binding. An empty but non-null text is still
        // bound as ?1.
        if (!parameter.isNull())
            sqlite3_bind_text(stmt, 1, p.constData(), static_cast<int>(p.size()), SQLITE_STATIC);
        // The loop stops at the end of the rows and also at any step error, and the two are not
        // told apart.
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            // The length comes from sqlite3_column_bytes, read after the text, so the whole stored
            // value is converted even where it contains a NUL character.
            result << (text ? QString::fromUtf8(text, sqlite3_column_bytes(stmt, 0)) : QStringLiteral("<null>"));
        }
        sqlite3_finalize(stmt);
        return result;
    }

private:
    // Stays null when opening failed, and every later call relies on offen() having been checked.
    sqlite3* _db = nullptr;
};

QString neueDatei(const char* name)
{
    // Each test names its own fresh directory, so no file from an earlier run or another test is
    // found at the path.
    return test::freshDir(QString::fromLatin1(name)) + "/prefs.sqlite";
}

TEST(PreferenceStore, TextsAndBooleansUnderFlatKeys)
{
    auto store = PreferenceStore::open(neueDatei("store-basics"));
    ASSERT_TRUE(store);

    // Getters return optionals: an absent key answers none for both types, and containsKey agrees.
    EXPECT_FALSE(store->getString("fehlt"));
    EXPECT_FALSE(store->getBool("fehlt"));
    EXPECT_FALSE(store->containsKey("fehlt"));

    // Covers multi-byte UTF-8, a character outside the BMP, quotes, a backslash and a newline, all
    // of which must come back unchanged.
    const QString unicode = QString::fromUtf8("Käse ℔ 🍎 \"zitiert\" \\ \n zweite Zeile");
    ASSERT_TRUE(store->setString("text", unicode));
    ASSERT_TRUE(store->setString("leer", ""));
    ASSERT_TRUE(store->setBool("an", true));
    ASSERT_TRUE(store->setBool("aus", false));

    EXPECT_EQ(store->getString("text"), unicode);
    EXPECT_EQ(store->getString("leer"), QString()); // present and empty, not absent
    EXPECT_TRUE(store->getString("leer").has_value());
    EXPECT_EQ(store->getBool("an"), true);
    EXPECT_EQ(store->getBool("aus"), false);
    // keys() comes back sorted by name, not in the order of the setters above.
    EXPECT_EQ(store->keys(), (QStringList{"an", "aus", "leer", "text"}));

    // A value of the other type answers none.
    EXPECT_FALSE(store->getBool("text"));
    // An empty text is still a text and is not read as false.
    EXPECT_FALSE(store->getBool("leer"));
    EXPECT_FALSE(store->getString("an"));
    EXPECT_FALSE(store->getString("aus"));

    // Overwriting replaces the whole value, also with the other type.
    ASSERT_TRUE(store->setString("text", "kurz"));
    EXPECT_EQ(store->getString("text"), "kurz");
    // A key that held a boolean can be overwritten with a text, after which getBool answers none.
    ASSERT_TRUE(store->setString("an", "jetzt Text"));
    EXPECT_EQ(store->getString("an"), "jetzt Text");
    EXPECT_FALSE(store->getBool("an"));

    ASSERT_TRUE(store->remove("text"));
    EXPECT_FALSE(store->containsKey("text"));
    EXPECT_FALSE(store->getString("text"));
    // Removing a key that was never set still reports success.
    EXPECT_TRUE(store->remove("nie-gesetzt"));
    EXPECT_EQ(store->keys(), (QStringList{"an", "aus", "leer"}));
}

TEST(PreferenceStore, ValuesSurviveReopeningInAWalFileReadableWithSqlite)
{
    const QString path = neueDatei("store-reopen");
    {
        auto store = PreferenceStore::open(path);
        ASSERT_TRUE(store);
        // path() gives back the path exactly as it was passed to open.
        EXPECT_EQ(store->path(), path);
        ASSERT_TRUE(store->setString("supermaerkte", R"([{"id":"s1","name":"Aldi"}])"));
        ASSERT_TRUE(store->setBool("wakelock", true));
        // A key that was set and removed in the same session must not reappear after reopening.
        ASSERT_TRUE(store->setString("weg", "x"));
        ASSERT_TRUE(store->remove("weg"));
    }
    {
        // The braces above have destroyed the store, so this raw connection reads what was written
        // to disk.
        RoheDatei roh(path);
        ASSERT_TRUE(roh.offen());
        // WAL is a mode stored in the file itself, so a fresh connection reports it.
        EXPECT_EQ(roh.spalte("PRAGMA journal_mode"), QStringList{"wal"});
        EXPECT_EQ(roh.spalte("SELECT typeof(value) FROM prefs WHERE key = ?1", "supermaerkte"), QStringList{"text"});
        // A boolean is stored as the SQLite integer 1, not as text.
        EXPECT_EQ(roh.spalte("SELECT typeof(value) || ':' || value FROM prefs WHERE key = ?1", "wakelock"),
                  QStringList{"integer:1"});
        // The removed key has no row left in the table.
        EXPECT_EQ(roh.spalte("SELECT key FROM prefs ORDER BY key"), (QStringList{"supermaerkte", "wakelock"}));
    }
    auto store = PreferenceStore::open(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getString("supermaerkte"), R"([{"id":"s1","name":"Aldi"}])");
    EXPECT_EQ(store->getBool("wakelock"), true);
    EXPECT_FALSE(store->containsKey("weg"));
}

TEST(PreferenceStore, AFileThatIsNoStoreIsNotOpened)
{
    const QString path = neueDatei("store-garbage");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 8192 bytes of one letter carry no SQLite header, so opening must fail.
    f.write(QByteArray(8192, 'x'));
    f.close();

    QString fehler;
    EXPECT_FALSE(PreferenceStore::open(path, &fehler));
    // On failure, open also fills the error text it was given.
    EXPECT_FALSE(fehler.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Crash safety: a child process writes self-checking values in a loop and is killed with SIGKILL.
// Afterwards the file must be intact and every key must hold one whole value that was written.

struct GeschriebenerWert
{
    // Stays -1 when no round number could be read.
    long runde = -1;
    QString fehler; // empty when the value is whole
};

// "<round>|<payload>|<payload length>", the payload one letter repeated: 'a' + (round + k) % 26.
GeschriebenerWert pruefeWert(const QString& wert, int k)
{
    // Example with round 3 and key 2: the letter is 'a' + (3 + 2) % 26 = 'f', so "3|fffff|5" is
    // whole and "3|fff|5" is not.
    GeschriebenerWert r;
    const qsizetype erster = wert.indexOf('|');
    const qsizetype letzter = wert.lastIndexOf('|');
    // A single separator makes the first and last index equal, which this branch rejects.
    if (erster < 0 || letzter <= erster) {
        r.fehler = "no two separators";
        return r;
    }
    bool okRunde = false;
    bool okLaenge = false;
    r.runde = wert.left(erster).toLong(&okRunde);
    const qsizetype laenge = wert.mid(letzter + 1).toLongLong(&okLaenge);
    // The payload is what lies strictly between the two separators.
    const QStringView payload = QStringView(wert).mid(erster + 1, letzter - erster - 1);
    if (!okRunde || !okLaenge) {
        r.fehler = "round or length unreadable";
    } else if (payload.size() != laenge) {
        r.fehler = QStringLiteral("payload of %1 characters, %2 announced").arg(payload.size()).arg(laenge);
    } else if (payload.isEmpty()) {
        r.fehler = "empty payload";
    } else {
        // Each key k is shifted by its own offset, so a value copied from another key or round
        // shows a wrong letter.
        const QChar zeichen(static_cast<char16_t>(u'a' + (r.runde + k) % 26));
        for (const QChar c : payload) {
            if (c != zeichen) {
                // The first foreign letter is enough, so the check stops there.
                r.fehler = QStringLiteral("payload mixes '%1' into '%2'").arg(c).arg(zeichen);
                break;
            }
        }
    }
    return r;
}

TEST(PreferenceStoreCrash, KilledWriterLeavesEveryKeyWholeAndTheFileIntact)
{
    const QString path = neueDatei("store-crash");
    // All eight passes reuse one file, so each writer starts from the state the previous kill left
    // behind.
    for (int durchgang = 0; durchgang < 8; ++durchgang) {
        SCOPED_TRACE(testing::Message() << "kill " << durchgang);
        QProcess kind;
        // Stderr stays on its own channel, so only the child's standard output is searched for
        // "ready".
        kind.setProcessChannelMode(QProcess::SeparateChannels);
        // The child program is given the store's path as its only argument.
        kind.start(QStringLiteral(KORBLY_STORE_CHILD), {path});
        ASSERT_TRUE(kind.waitForStarted(10000)) << kind.errorString().toStdString();

        QByteArray ausgabe;
        QElapsedTimer uhr;
        uhr.start();
        // Polls in steps of 200 ms until "ready" arrives, 20 s pass or the child ends on its own.
        while (!ausgabe.contains("ready") && uhr.elapsed() < 20000 && kind.state() == QProcess::Running) {
            kind.waitForReadyRead(200);
            ausgabe += kind.readAllStandardOutput();
        }
        ASSERT_TRUE(ausgabe.contains("ready")) << "child exit code " << kind.exitCode();

        // Let it write for a while; vary the moment of the kill between runs.
        QThread::msleep(static_cast<unsigned long>(150 + 41 * durchgang));
        // The sleep before this lasts from 150 ms in the first pass to 437 ms in the eighth (150 +
        // 41 × 7). The child must still be running, or the kill would not land in the middle of
        // its writes.
        ASSERT_EQ(kind.state(), QProcess::Running) << "the writer stopped by itself, code " << kind.exitCode();
        // SIGKILL cannot be caught, so the child gets no chance to finish a transaction or close
        // the database.
        ASSERT_EQ(::kill(static_cast<pid_t>(kind.processId()), SIGKILL), 0);
        ASSERT_TRUE(kind.waitForFinished(10000));
        // A process ended by a signal is reported as CrashExit, not as a normal exit.
        EXPECT_EQ(kind.exitStatus(), QProcess::CrashExit);

        QStringList werte;
        {
            RoheDatei roh(path);
            ASSERT_TRUE(roh.offen());
            // integrity_check answers with the single row "ok" only when the file has no damage.
            EXPECT_EQ(roh.spalte("PRAGMA integrity_check"), QStringList{"ok"});
            long vorherigeRunde = -1;
            long kleinste = -1;
            for (int k = 0; k < 8; ++k) {
                const QStringList wert = roh.spalte("SELECT value FROM prefs WHERE key = ?1", QStringLiteral("key%1").arg(k));
                // Exactly one row means the key exists and is not doubled.
                ASSERT_EQ(wert.size(), 1) << "key" << k;
                const GeschriebenerWert geprueft = pruefeWert(wert.first(), k);
                EXPECT_TRUE(geprueft.fehler.isEmpty()) << "key" << k << ": " << geprueft.fehler.toStdString();
                // Keys are written in order, one transaction each: later keys are at most one round behind.
                if (k > 0) {
                    // Rounds must not rise from one key to the next.
                    EXPECT_LE(geprueft.runde, vorherigeRunde) << "key" << k;
                    EXPECT_GE(geprueft.runde, kleinste) << "key" << k;
                } else {
                    // Example: if key0 holds round 10, every later key must hold round 9 or 10.
                    kleinste = geprueft.runde - 1;
                }
                vorherigeRunde = geprueft.runde;
                // Kept so the store can later be checked against the same values the raw
                // connection saw.
                werte << wert.first();

                // value(0) yields an empty text when there is no row, so a missing flag fails the
                // check below instead of crashing.
                const QString flag = roh.spalte("SELECT typeof(value) || ':' || value FROM prefs WHERE key = ?1",
                                                QStringLiteral("flag%1").arg(k))
                                         .value(0);
                // A flag must be stored as an integer of 0 or 1. A text or a partly written value
                // would fail.
                EXPECT_TRUE(flag == "integer:0" || flag == "integer:1") << "flag" << k << ": " << flag.toStdString();
            }
        }

        // The store itself opens the crashed file and reads the same values.
        auto store = PreferenceStore::open(path);
        // The store must open a file left by a killed writer without an error.
        ASSERT_TRUE(store);
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(store->getString(QStringLiteral("key%1").arg(k)), werte.value(k)) << "key" << k;
            EXPECT_TRUE(store->getBool(QStringLiteral("flag%1").arg(k)).has_value()) << "flag" << k;
        }
    }
}

} // namespace
