// The real program, started offscreen on a private store: killed while it writes, started on
// damaged stores, started twice (without a desktop bus, and on the private session bus of the
// test command). It writes on its own through the same operations as a person's
// clicks (KORBLY_TEST_SCHREIBTAKT_MS) and prints each change the store acknowledged.
#include "core/models/json.h"
#include "core/platform/anwendung.h"
#include "core/state/korbly_page_state.h"
#include "core/store/preference_store.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <sqlite3.h>

#include <csignal>
#include <optional>
#include <random>
#include <unistd.h>

using namespace korbly;

namespace {

QByteArray lies(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QByteArray fixture(const char* name)
{
    return lies(QStringLiteral(KORBLY_FIXTURES "/") + QLatin1String(name));
}

// A private home for the program: its store is <home>/.local/share/korbly/prefs.sqlite.
struct ProgrammHeim
{
    QString home = test::freshDir(QStringLiteral("programm"));
    QString speicherOrdner() const { return home + "/.local/share/korbly"; }
    QString speicher() const { return speicherOrdner() + "/prefs.sqlite"; }
};

// One run of the program. As root, `alsAndererNutzer` starts it as "nobody", so that file
// permissions bind it. Without `sitzungsBus` it sees no desktop bus.
class Lauf
{
public:
    struct Art
    {
        bool alsAndererNutzer = false;
        bool sitzungsBus = false;
        QStringList argumente;
    };

    Lauf(const ProgrammHeim& heim, bool alsAndererNutzer = false)
        : Lauf(heim, Art{alsAndererNutzer, false, {}})
    {
    }
    Lauf(const ProgrammHeim& heim, const Art& art)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", heim.home);
        env.insert("XDG_DATA_HOME", heim.home + "/.local/share");
        env.insert("XDG_CONFIG_HOME", heim.home + "/.config");
        env.insert("XDG_CACHE_HOME", heim.home + "/.cache");
        env.insert("XDG_RUNTIME_DIR", heim.home + "/run");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        if (!art.sitzungsBus)
            env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent"); // no desktop services
        env.insert("KORBLY_TEST_SCHREIBTAKT_MS", "2");
        QDir().mkpath(heim.home + "/run");
        QFile::setPermissions(heim.home + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        _prozess.setProcessEnvironment(env);
        if (art.alsAndererNutzer && ::geteuid() == 0)
            _prozess.start("setpriv", QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", "--",
                                                  KORBLY_PROGRAMM} + art.argumente);
        else
            _prozess.start(KORBLY_PROGRAMM, art.argumente);
        EXPECT_TRUE(_prozess.waitForStarted(10000)) << _prozess.errorString().toStdString();
    }
    ~Lauf() { toeten(); }

    // Reads what the program printed until `bedingung` holds or `ms` passed.
    bool warteBis(const std::function<bool()>& bedingung, int ms)
    {
        QDeadlineTimer frist(ms);
        while (true) {
            lesen();
            if (bedingung())
                return true;
            if (frist.hasExpired() || _prozess.state() != QProcess::Running)
                return bedingung();
            _prozess.waitForReadyRead(20);
        }
    }

    qint64 pid() const { return _prozess.processId(); }
    bool laeuft() const { return _prozess.state() == QProcess::Running; }
    // Waits up to `ms` for the program to end on its own; its exit code, or none when it still runs
    // or crashed.
    std::optional<int> warteAufEnde(int ms)
    {
        if (!warteBis([&] { return _prozess.state() == QProcess::NotRunning; }, ms))
            return std::nullopt;
        _prozess.waitForFinished(1000);
        lesen();
        if (_prozess.exitStatus() != QProcess::NormalExit)
            return std::nullopt;
        return _prozess.exitCode();
    }

    void toeten()
    {
        if (_prozess.state() == QProcess::NotRunning)
            return;
        ::kill(static_cast<pid_t>(_prozess.processId()), SIGKILL);
        _prozess.waitForFinished(10000);
        lesen(); // what was printed before the kill is still in the pipe
    }

    // The acknowledged writes: "gespeichert <n> <list>" lines.
    QList<QByteArray> bestaetigt() const
    {
        QList<QByteArray> r;
        for (const QByteArray& zeile : _ausgabe.split('\n'))
            if (zeile.startsWith("gespeichert "))
                r << zeile;
        return r;
    }
    const QByteArray& fehlerAusgabe() const { return _fehler; }

private:
    void lesen()
    {
        _ausgabe += _prozess.readAllStandardOutput();
        _fehler += _prozess.readAllStandardError();
    }

    QProcess _prozess;
    QByteArray _ausgabe;
    QByteArray _fehler;
};

// A list as names and done flags, the form the program prints.
Json paare(const QList<RavivavIvez>& liste)
{
    Json r = Json::array();
    for (const RavivavIvez& a : liste)
        r.push_back(Json::array({toStd(a.name), a.istErledigt}));
    return r;
}

Json listeAus(const QByteArray& bestaetigung)
{
    const qsizetype zweites = bestaetigung.indexOf(' ', 12);
    return Json::parse(bestaetigung.mid(zweites + 1).toStdString());
}

// Whether `danach` is `vorher` after exactly one of the writer's changes: an article appended, one
// done flag flipped, or one article removed.
bool einSchrittWeiter(const Json& vorher, const Json& danach)
{
    if (danach.size() == vorher.size() + 1) {
        Json ohneLetztes = danach;
        ohneLetztes.erase(ohneLetztes.size() - 1);
        return ohneLetztes == vorher && danach.back()[1] == false;
    }
    if (danach.size() == vorher.size()) {
        int anders = 0;
        for (size_t i = 0; i < vorher.size(); ++i) {
            if (vorher[i][0] != danach[i][0])
                return false;
            anders += vorher[i][1] != danach[i][1];
        }
        return anders == 1;
    }
    if (danach.size() + 1 == vorher.size()) {
        for (size_t weg = 0; weg < vorher.size(); ++weg) {
            Json ohne = vorher;
            ohne.erase(weg);
            if (ohne == danach)
                return true;
        }
    }
    return false;
}

QString integritaet(const QString& path)
{
    sqlite3* db = nullptr;
    QString ergebnis = QStringLiteral("<cannot open>");
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        ergebnis.clear();
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK)
            while (sqlite3_step(stmt) == SQLITE_ROW)
                ergebnis += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        else
            ergebnis = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return ergebnis;
}

// Every stored value parses: the data lists with all their records, the picture map as an object,
// no value kept aside as unreadable. Answers the selected supermarket's list.
Json pruefeAlleWerte(PreferenceStore& store)
{
    QStringList unlesbar;
    for (const QString& key : store.keys()) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_FALSE(key.contains(".unlesbar"));
        if (key.startsWith("korbly_")) {
            EXPECT_TRUE(KorblyPageState::leseArtikel(store, key, unlesbar).has_value());
        } else if (key == "supermaerkte") {
            EXPECT_TRUE(KorblyPageState::leseGespeicherteListe<Supermarkt>(store, key, unlesbar));
        } else if (key == "kategorien") {
            EXPECT_TRUE(KorblyPageState::leseGespeicherteListe<Kategorie>(store, key, unlesbar));
        } else if (key == "notizbuecher") {
            EXPECT_TRUE(KorblyPageState::leseGespeicherteListe<Notizbuch>(store, key, unlesbar));
        } else if (key == KorblyPageState::namensVerlaufSchluessel()) {
            EXPECT_TRUE(KorblyPageState::leseGespeicherteListe<NamensVerlaufEintrag>(store, key, unlesbar));
        } else if (key == "standardProdukteBilder") {
            const auto json = parseJson(store.getString(key).value_or(QString()));
            EXPECT_TRUE(json && json->is_object());
        } else {
            EXPECT_NE(store.typ(key), PreferenceStore::Werttyp::blob);
        }
    }
    EXPECT_TRUE(unlesbar.isEmpty()) << unlesbar.join(", ").toStdString();
    // The selected supermarket, else the first one (as the program chooses).
    QString ausgewaehlt = store.getString("ausgewaehlterSupermarkt").value_or(QString());
    if (ausgewaehlt.isEmpty()) {
        const auto maerkte = KorblyPageState::leseGespeicherteListe<Supermarkt>(store, "supermaerkte", unlesbar);
        if (maerkte && !maerkte->isEmpty())
            ausgewaehlt = maerkte->first().id;
    }
    const auto liste = KorblyPageState::leseArtikel(store, KorblyPageState::artikelSchluessel(ausgewaehlt), unlesbar);
    return paare(liste.value_or(QList<RavivavIvez>()));
}

TEST(Programm, FiftyKillsWhileWritingLeaveASoundStoreWithTheLastAcknowledgedWrite)
{
    ProgrammHeim heim;
    std::mt19937 zufall(20240611);
    std::uniform_int_distribution<int> nachBestaetigung(0, 400);
    std::uniform_int_distribution<int> beimStart(0, 600);
    Json zuletztBestaetigt = Json::array();
    int bestaetigungen = 0;
    int unversehrt = 0;
    for (int lauf = 0; lauf < 50; ++lauf) {
        SCOPED_TRACE(testing::Message() << "kill " << lauf);
        {
            Lauf programm(heim);
            if (lauf % 5 == 4) {
                // A kill during the start: while the store is checked and the list is read.
                QThread::msleep(static_cast<unsigned long>(beimStart(zufall)));
            } else {
                ASSERT_TRUE(programm.warteBis([&] { return !programm.bestaetigt().isEmpty(); }, 30000))
                    << "no acknowledged write; stderr: " << programm.fehlerAusgabe().constData();
                QThread::msleep(static_cast<unsigned long>(nachBestaetigung(zufall)));
            }
            programm.toeten();
            const QList<QByteArray> b = programm.bestaetigt();
            bestaetigungen += static_cast<int>(b.size());
            if (!b.isEmpty())
                zuletztBestaetigt = listeAus(b.last());
        }

        ASSERT_EQ(integritaet(heim.speicher()), "ok");
        auto store = PreferenceStore::openNurLesen(heim.speicher());
        ASSERT_TRUE(store);
        const Json gespeichert = pruefeAlleWerte(*store);
        const bool vorhanden = gespeichert == zuletztBestaetigt || einSchrittWeiter(zuletztBestaetigt, gespeichert);
        EXPECT_TRUE(vorhanden) << "acknowledged: " << zuletztBestaetigt.dump() << "\nstored: " << gespeichert.dump();
        unversehrt += vorhanden && !HasFailure();
        if (HasFatalFailure())
            return;
    }
    EXPECT_EQ(unversehrt, 50);
    EXPECT_GT(bestaetigungen, 200) << "the program wrote too little to test anything";
    std::printf("[ figures  ] %d of 50 kills intact with the last acknowledged write; %d writes acknowledged\n",
                unversehrt, bestaetigungen);
}

TEST(Programm, ASecondStartOnTheSameStoreWritesNothingAndSaysTheListIsOpen)
{
    ProgrammHeim heim;
    Lauf erster(heim);
    ASSERT_TRUE(erster.warteBis([&] { return erster.bestaetigt().size() >= 3; }, 30000))
        << erster.fehlerAusgabe().constData();
    Lauf zweiter(heim);
    ASSERT_TRUE(zweiter.warteBis([&] { return zweiter.fehlerAusgabe().contains("korbly ist bereits ge"); }, 30000))
        << zweiter.fehlerAusgabe().constData();
    // The first one goes on writing; the second one never does.
    const qsizetype bisher = erster.bestaetigt().size();
    ASSERT_TRUE(erster.warteBis([&] { return erster.bestaetigt().size() >= bisher + 20; }, 30000));
    zweiter.toeten();
    erster.toeten();
    EXPECT_TRUE(zweiter.bestaetigt().isEmpty());

    auto store = PreferenceStore::openNurLesen(heim.speicher());
    ASSERT_TRUE(store);
    const Json gespeichert = pruefeAlleWerte(*store);
    const Json bestaetigt = listeAus(erster.bestaetigt().last());
    EXPECT_TRUE(gespeichert == bestaetigt || einSchrittWeiter(bestaetigt, gespeichert)) << gespeichert.dump();
}

TEST(Programm, ASecondStartOnTheSessionBusHandsOverToTheFirstAndEndsAtOnce)
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        GTEST_SKIP() << "no D-Bus session bus; scripts/test.sh runs the tests inside one";
    const QString dienst = anwendungsId();
    if (bus.interface()->isServiceRegistered(dienst).value())
        GTEST_SKIP() << "a korbly runs on this session bus already";

    ProgrammHeim heim;
    Lauf erster(heim, Lauf::Art{.sitzungsBus = true, .argumente = {}});
    ASSERT_TRUE(erster.warteBis([&] { return erster.bestaetigt().size() >= 3; }, 30000))
        << erster.fehlerAusgabe().constData();
    // The first one answers under the program's id on the bus.
    ASSERT_TRUE(erster.warteBis([&] { return bus.interface()->isServiceRegistered(dienst).value(); }, 10000));
    EXPECT_EQ(bus.interface()->servicePid(dienst).value(), static_cast<uint>(erster.pid()));

    // The second start (with a list file, as the desktop's "open with" gives it) is answered and ends
    // with success; one the first did not answer would stay with its message box.
    QElapsedTimer uhr;
    uhr.start();
    Lauf zweiter(heim, Lauf::Art{.sitzungsBus = true, .argumente = {"einkauf.csv"}});
    const std::optional<int> ende = zweiter.warteAufEnde(15000);
    ASSERT_TRUE(ende.has_value()) << "the second start did not end; stderr: " << zweiter.fehlerAusgabe().constData();
    EXPECT_EQ(*ende, 0) << zweiter.fehlerAusgabe().constData();
    EXPECT_LT(uhr.elapsed(), 10000);
    EXPECT_TRUE(zweiter.bestaetigt().isEmpty());

    // The first runs on, still the only one holding the store and the only one writing it.
    const qsizetype bisher = erster.bestaetigt().size();
    ASSERT_TRUE(erster.warteBis([&] { return erster.bestaetigt().size() >= bisher + 20; }, 30000));
    ASSERT_TRUE(erster.laeuft());
    QLockFile sperre(PreferenceStore::sperrPfad(heim.speicher()));
    qint64 halter = 0;
    QString rechner, programm;
    ASSERT_TRUE(sperre.getLockInfo(&halter, &rechner, &programm));
    EXPECT_EQ(halter, erster.pid());
    EXPECT_EQ(bus.interface()->servicePid(dienst).value(), static_cast<uint>(erster.pid()));
    erster.toeten();

    auto store = PreferenceStore::openNurLesen(heim.speicher());
    ASSERT_TRUE(store);
    const Json gespeichert = pruefeAlleWerte(*store);
    const Json bestaetigt = listeAus(erster.bestaetigt().last());
    EXPECT_TRUE(gespeichert == bestaetigt || einSchrittWeiter(bestaetigt, gespeichert)) << gespeichert.dump();
}

// ---- A damaged store at start ----

struct StartFall
{
    const char* name;
    std::function<QByteArray()> inhalt;
    bool schreibgeschuetzt;     // the file
    bool ordnerGeschuetzt = false; // its folder too
};

class SchadenBeimStart : public ::testing::TestWithParam<StartFall>
{
};

QByteArray gekippt(QByteArray bytes, qsizetype ab)
{
    for (qsizetype i = ab; i < ab + 8; ++i)
        bytes[i] = static_cast<char>(~bytes[i]);
    return bytes;
}

TEST_P(SchadenBeimStart, TheFileIsNeverOverwrittenKeptAsideAndThePersonIsTold)
{
    const StartFall& f = GetParam();
    ProgrammHeim heim;
    QDir().mkpath(heim.speicherOrdner());
    const QByteArray vorher = f.inhalt();
    {
        QFile datei(heim.speicher());
        ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
        datei.write(vorher);
    }
    if (f.schreibgeschuetzt) {
        QFile::setPermissions(heim.speicher(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        // As root the program runs as "nobody": it must reach the folders of its home.
        QDirIterator alle(heim.home, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        QFile::setPermissions(heim.home, QFileDevice::Permissions(0x7777));
        while (alle.hasNext())
            QFile::setPermissions(alle.next(), QFileDevice::Permissions(0x7777));
        for (QString d = heim.home; d.size() > 1; d = QFileInfo(d).absolutePath())
            QFile::setPermissions(d, QFile::permissions(d) | QFile::ExeOther | QFile::ReadOther);
        if (f.ordnerGeschuetzt)
            QFile::setPermissions(heim.speicherOrdner(), QFileDevice::Permissions(0x5555));
    }

    Lauf programm(heim, f.schreibgeschuetzt);
    ASSERT_TRUE(programm.warteBis([&] { return programm.fehlerAusgabe().contains("korbly: Der Datenspeicher"); }, 30000))
        << programm.fehlerAusgabe().constData();
    const QString hinweis = QString::fromUtf8(programm.fehlerAusgabe());
    if (f.schreibgeschuetzt) {
        // The list is shown, every change fails and is reported, nothing is acknowledged.
        EXPECT_TRUE(hinweis.contains("Änderungen können nicht gespeichert werden")) << hinweis.toStdString();
        QThread::msleep(700);
        programm.toeten();
        EXPECT_TRUE(programm.bestaetigt().isEmpty());
        EXPECT_EQ(lies(heim.speicher()), vorher);
        EXPECT_TRUE(QDir(heim.speicherOrdner()).entryList({"*beschaedigt*"}).isEmpty());
        return;
    }
    ASSERT_TRUE(programm.warteBis([&] { return programm.bestaetigt().size() >= 5; }, 30000))
        << programm.fehlerAusgabe().constData();
    programm.toeten();

    const QStringList beiseite = QDir(heim.speicherOrdner()).entryList({"prefs.beschaedigt-*.sqlite"});
    ASSERT_EQ(beiseite.size(), 1);
    const QString beiseitePfad = heim.speicherOrdner() + "/" + beiseite.first();
    EXPECT_EQ(lies(beiseitePfad), vorher) << "the damaged bytes, unchanged";
    EXPECT_TRUE(hinweis.contains(beiseitePfad)) << "the dialog says where: " << hinweis.toStdString();
    EXPECT_EQ(integritaet(heim.speicher()), "ok");
    auto store = PreferenceStore::openNurLesen(heim.speicher());
    ASSERT_TRUE(store);
    EXPECT_EQ(pruefeAlleWerte(*store), listeAus(programm.bestaetigt().last()));
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, SchadenBeimStart,
    ::testing::Values(StartFall{"Abgeschnitten", [] { return fixture("store-truncated-41906-index-lost.sqlite"); }, false},
                      StartFall{"IndexGekippt", [] { return gekippt(fixture("store-baseline.sqlite"), 32768); }, false},
                      StartFall{"SchemaGekippt", [] { return gekippt(fixture("store-baseline.sqlite"), 100); }, false},
                      StartFall{"KeinSqlite", [] { return QByteArray("Einkaufsliste\nMilch\nBrot\n").repeated(500); }, false},
                      StartFall{"Leer", [] { return QByteArray(); }, false},
                      StartFall{"Schreibgeschuetzt", [] { return fixture("store-baseline.sqlite"); }, true},
                      StartFall{"OrdnerSchreibgeschuetzt", [] { return fixture("store-baseline.sqlite"); }, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
