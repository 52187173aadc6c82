// The screen wake lock against a screen saver service on the D-Bus session bus (the private session
// of scripts/test.sh). The service is a fake object in this process, exported on a second bus
// connection, so every call of the lock really travels over the bus and is answered only when the
// event loop runs: a lock that waited for its answers would stall here.
#include "core/platform/dbus_wake_lock.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace korbly;
using namespace std::chrono_literals;

namespace {

// Stands in for the desktop's screen saver: hands out cookies and records what it was asked.
class FakeScreenSaver : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    enum class Verhalten { antwortet, fehler, schweigt };

    struct Inhibit
    {
        QString anwendung;
        QString grund;
        uint cookie;
    };

    Verhalten verhalten = Verhalten::antwortet;
    QList<Inhibit> inhibits;
    QList<uint> unInhibits;

public Q_SLOTS:
    uint Inhibit(const QString& anwendung, const QString& grund)
    {
        const uint cookie = _naechsterCookie++;
        inhibits.append({anwendung, grund, cookie});
        switch (verhalten) {
        case Verhalten::antwortet:
            break;
        case Verhalten::fehler:
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("nicht erlaubt"));
            break;
        case Verhalten::schweigt:
            setDelayedReply(true); // and never answer
            break;
        }
        return cookie;
    }

    void UnInhibit(uint cookie) { unInhibits.append(cookie); }

private:
    uint _naechsterCookie = 1001;
};

bool warteBis(const std::function<bool()>& bedingung, int ms = 5000)
{
    return QTest::qWaitFor(bedingung, ms);
}

// Lets the event loop run a while, so answers that should not come have had their chance.
void laufenLassen()
{
    QTest::qWait(150);
}

// A second connection to the session bus that owns a service name and exports the fake there.
class Dienst
{
public:
    Dienst()
        : _verbindungsName(QStringLiteral("korbly-fake-screensaver-") + QUuid::createUuid().toString(QUuid::Id128))
        , _bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, _verbindungsName))
    {
    }
    ~Dienst()
    {
        for (const QString& pfad : _pfade)
            _bus.unregisterObject(pfad);
        for (const QString& name : _namen)
            _bus.unregisterService(name);
        QDBusConnection::disconnectFromBus(_verbindungsName);
    }

    bool verbunden() const { return _bus.isConnected(); }

    bool exportiere(const QString& pfad)
    {
        _pfade << pfad;
        return _bus.registerObject(pfad, &fake, QDBusConnection::ExportAllSlots);
    }
    bool besitze(const QString& name)
    {
        _namen << name;
        return _bus.registerService(name);
    }

    FakeScreenSaver fake;

private:
    QString _verbindungsName;
    QDBusConnection _bus;
    QStringList _pfade;
    QStringList _namen;
};

// A bus name no other test process uses (tests run in parallel on one session bus).
QString eigenerDienstName()
{
    return QStringLiteral("org.korbly.test.ScreenSaver_") + QUuid::createUuid().toString(QUuid::Id128);
}

class WakeLockDBus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no D-Bus session bus; scripts/test.sh runs the tests inside one";
        ASSERT_TRUE(dienst.verbunden());
    }

    Dienst dienst;
    FakeScreenSaver& fake = dienst.fake;
};

TEST_F(WakeLockDBus, InhibitsOnceAndHandsTheSameCookieBack)
{
    // The name the desktops use; only a private session bus leaves it free for the fake.
    if (!dienst.besitze(DBusWakeLock::standardDienst))
        GTEST_SKIP() << "another screen saver owns org.freedesktop.ScreenSaver on this bus";
    ASSERT_TRUE(dienst.exportiere(QStringLiteral("/org/freedesktop/ScreenSaver")));

    auto lock = std::make_unique<DBusWakeLock>();
    EXPECT_FALSE(lock->istAktiv());

    lock->aktivieren();
    EXPECT_TRUE(lock->istAktiv());
    ASSERT_TRUE(warteBis([&] { return lock->haeltSperre(); }));
    ASSERT_EQ(fake.inhibits.size(), 1);
    EXPECT_EQ(fake.inhibits[0].anwendung, QStringLiteral("korbly"));
    EXPECT_EQ(fake.inhibits[0].grund, DBusWakeLock::standardGrund);
    EXPECT_FALSE(fake.inhibits[0].grund.isEmpty());

    // Switching on again keeps the one inhibition.
    lock->aktivieren();
    laufenLassen();
    EXPECT_EQ(fake.inhibits.size(), 1);

    lock->deaktivieren();
    EXPECT_FALSE(lock->istAktiv());
    ASSERT_TRUE(warteBis([&] { return fake.unInhibits.size() == 1; }));
    EXPECT_EQ(fake.unInhibits[0], fake.inhibits[0].cookie);
    EXPECT_FALSE(lock->haeltSperre());

    // Switching off again hands nothing back twice.
    lock->deaktivieren();
    laufenLassen();
    EXPECT_EQ(fake.unInhibits.size(), 1);

    // On again: a new cookie, handed back when the lock goes.
    lock->aktivieren();
    ASSERT_TRUE(warteBis([&] { return lock->haeltSperre(); }));
    ASSERT_EQ(fake.inhibits.size(), 2);
    EXPECT_NE(fake.inhibits[1].cookie, fake.inhibits[0].cookie);
    lock.reset();
    ASSERT_TRUE(warteBis([&] { return fake.unInhibits.size() == 2; }));
    EXPECT_EQ(fake.unInhibits[1], fake.inhibits[1].cookie);
}

struct WechselFall
{
    const char* name;
    const char* schritte;   // a: aktivieren, d: deaktivieren, x: destroy the lock; all without waiting
    bool aktivAmEnde;
    int unInhibitsAmEnde;   // every one of them with the cookie handed out
};

// Switching faster than the service answers ends in the state asked for last, with one Inhibit.
TEST_F(WakeLockDBus, SwitchingWhileTheAnswerIsUnderWayEndsInTheLastState)
{
    const WechselFall faelle[] = {
        {"on, off", "ad", false, 1},
        {"on, off, on", "ada", true, 0},
        {"on, on, off, off", "aadd", false, 1},
        {"on, then gone", "ax", false, 1},
    };
    for (const WechselFall& f : faelle) {
        SCOPED_TRACE(f.name);
        // A service of its own per case: a lock left on hands its cookie back when it goes.
        Dienst eigener;
        const QString name = eigenerDienstName();
        ASSERT_TRUE(eigener.besitze(name));
        ASSERT_TRUE(eigener.exportiere(DBusWakeLock::pfad));
        const FakeScreenSaver& saver = eigener.fake;
        auto lock = std::make_unique<DBusWakeLock>(QDBusConnection::sessionBus(), name);
        for (const char* s = f.schritte; *s; ++s) {
            if (*s == 'a')
                lock->aktivieren();
            else if (*s == 'd')
                lock->deaktivieren();
            else
                lock.reset();
        }
        ASSERT_TRUE(warteBis([&] { return !saver.inhibits.isEmpty() && (!lock || !lock->wartetAufAntwort()); }));
        if (f.unInhibitsAmEnde > 0) {
            ASSERT_TRUE(warteBis([&] { return saver.unInhibits.size() == f.unInhibitsAmEnde; }));
        }
        laufenLassen();

        ASSERT_EQ(saver.inhibits.size(), 1);
        ASSERT_EQ(saver.unInhibits.size(), f.unInhibitsAmEnde);
        for (uint cookie : saver.unInhibits)
            EXPECT_EQ(cookie, saver.inhibits[0].cookie);
        if (lock) {
            EXPECT_EQ(lock->istAktiv(), f.aktivAmEnde);
            EXPECT_EQ(lock->haeltSperre(), f.aktivAmEnde);
        }
    }
}

TEST_F(WakeLockDBus, FindsAServiceThatLivesOnlyAtTheOldPath)
{
    const QString name = eigenerDienstName();
    ASSERT_TRUE(dienst.besitze(name));
    ASSERT_TRUE(dienst.exportiere(QStringLiteral("/ScreenSaver")));

    DBusWakeLock lock(QDBusConnection::sessionBus(), name);
    lock.aktivieren();
    ASSERT_TRUE(warteBis([&] { return lock.haeltSperre(); }));
    ASSERT_EQ(fake.inhibits.size(), 1);
    lock.deaktivieren();
    ASSERT_TRUE(warteBis([&] { return fake.unInhibits.size() == 1; }));
    EXPECT_EQ(fake.unInhibits[0], fake.inhibits[0].cookie);
}

struct KaputtFall
{
    const char* name;
    bool nameBesetzt;             // a connection owns the service name
    bool objekt;                  // the fake is exported at the usual path
    FakeScreenSaver::Verhalten verhalten;
};

// Without a working service the lock only remembers its state: calls return at once, nothing is
// handed back that was never given, and switching on later asks again.
TEST_F(WakeLockDBus, WithoutAWorkingServiceOnlyTheStateIsKept)
{
    const KaputtFall faelle[] = {
        {"nobody owns the name", false, false, FakeScreenSaver::Verhalten::antwortet},
        {"name without an object", true, false, FakeScreenSaver::Verhalten::antwortet},
        {"service answers with an error", true, true, FakeScreenSaver::Verhalten::fehler},
        {"service never answers", true, true, FakeScreenSaver::Verhalten::schweigt},
    };
    for (const KaputtFall& f : faelle) {
        SCOPED_TRACE(f.name);
        Dienst kaputt;
        ASSERT_TRUE(kaputt.verbunden());
        const QString name = eigenerDienstName();
        if (f.nameBesetzt) {
            ASSERT_TRUE(kaputt.besitze(name));
        }
        if (f.objekt) {
            ASSERT_TRUE(kaputt.exportiere(DBusWakeLock::pfad));
        }
        kaputt.fake.verhalten = f.verhalten;

        DBusWakeLock lock(QDBusConnection::sessionBus(), name, DBusWakeLock::standardGrund, 400ms);
        QElapsedTimer uhr;
        uhr.start();
        lock.aktivieren();
        EXPECT_LT(uhr.elapsed(), 200);
        EXPECT_TRUE(lock.istAktiv());
        ASSERT_TRUE(warteBis([&] { return !lock.wartetAufAntwort(); }));
        EXPECT_TRUE(lock.istAktiv());
        EXPECT_FALSE(lock.haeltSperre());

        uhr.restart();
        lock.deaktivieren();
        EXPECT_LT(uhr.elapsed(), 200);
        EXPECT_FALSE(lock.istAktiv());

        const qsizetype vorher = kaputt.fake.inhibits.size();
        lock.aktivieren();
        ASSERT_TRUE(warteBis([&] { return !lock.wartetAufAntwort(); }));
        EXPECT_TRUE(lock.istAktiv());
        if (f.objekt) {
            EXPECT_EQ(kaputt.fake.inhibits.size(), vorher + 1);
        }
        lock.deaktivieren();
        laufenLassen();
        EXPECT_TRUE(kaputt.fake.unInhibits.isEmpty());
    }
}

TEST(WakeLockOhneBus, OnlyRemembersTheState)
{
    const QString verbindung = QStringLiteral("korbly-kein-bus");
    {
        const QDBusConnection keinBus =
            QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/korbly-bus-socket"), verbindung);
        ASSERT_FALSE(keinBus.isConnected());

        DBusWakeLock lock(keinBus);
        for (int runde = 0; runde < 2; ++runde) {
            lock.aktivieren();
            EXPECT_TRUE(lock.istAktiv());
            EXPECT_FALSE(lock.wartetAufAntwort());
            lock.aktivieren();
            EXPECT_TRUE(lock.istAktiv());
            lock.deaktivieren();
            EXPECT_FALSE(lock.istAktiv());
            EXPECT_FALSE(lock.haeltSperre());
        }
        lock.aktivieren(); // and destroyed while on
    }
    QDBusConnection::disconnectFromBus(verbindung);
}

} // namespace

#include "wake_lock_test.moc"
