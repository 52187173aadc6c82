// "One program, one window" over a real D-Bus session bus (scripts/test.sh runs one): the running
// program's service and a later start's call, on two connections as in two processes.
#include "core/platform/dbus_laufende_instanz.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>

#include <memory>

using namespace korbly;

namespace {

class LaufendeInstanzTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no D-Bus session bus; scripts/test.sh runs the tests inside one";
        // A later start is another process: another connection to the bus.
        zweite = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("zweiter_start")));
        ASSERT_TRUE(zweite->isConnected());
    }
    void TearDown() override
    {
        zweite.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("zweiter_start"));
        qunsetenv("XDG_ACTIVATION_TOKEN");
    }

    // A name of this test alone, so a program running on the same bus is never disturbed.
    const QString name = QStringLiteral("io.github.korbly.Test.P%1").arg(QCoreApplication::applicationPid());
    std::unique_ptr<QDBusConnection> zweite;
};

TEST_F(LaufendeInstanzTest, ALaterStartReachesTheRunningOneWithItsFilesAndToken)
{
    AnwendungsDienst dienst(name);
    ASSERT_TRUE(dienst.anmelden());
    EXPECT_EQ(QDBusConnection::sessionBus().interface()->serviceOwner(name).value(),
              QDBusConnection::sessionBus().baseService());
    QSignalSpy gewuenscht(&dienst, &AnwendungsDienst::hervorholenGewuenscht);

    struct Fall
    {
        const char* name;
        QStringList dateien;
        QByteArray token;
        QStringList ankommend;
    };
    const Fall faelle[] = {
        {"ohne Dateien", {}, {}, {}},
        {"Dateien", {"liste.csv", "/tmp/Einkauf März.csv"}, {}, {QDir::current().absoluteFilePath("liste.csv"), "/tmp/Einkauf März.csv"}},
        {"Wayland-Token", {}, "token-4711", {}},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        if (fall.token.isEmpty())
            qunsetenv("XDG_ACTIVATION_TOKEN");
        else
            qputenv("XDG_ACTIVATION_TOKEN", fall.token);
        gewuenscht.clear();
        DBusLaufendeInstanz laufende(name, *zweite);
        EXPECT_TRUE(laufende.hervorholen(fall.dateien));
        ASSERT_EQ(gewuenscht.size(), 1);
        EXPECT_EQ(gewuenscht.at(0).at(0).toStringList(), fall.ankommend);
        EXPECT_EQ(gewuenscht.at(0).at(1).toString(), QString::fromUtf8(fall.token));
    }

    // A second program (on another store) cannot take the name; the first keeps it.
    AnwendungsDienst anderer(name, *zweite);
    EXPECT_FALSE(anderer.anmelden());
    EXPECT_EQ(QDBusConnection::sessionBus().interface()->serviceOwner(name).value(),
              QDBusConnection::sessionBus().baseService());
}

TEST_F(LaufendeInstanzTest, WithNoOneRunningOrNoBusTheLaterStartIsToldAtOnce)
{
    {
        AnwendungsDienst dienst(name);
        ASSERT_TRUE(dienst.anmelden());
    } // the program ended: the name is free again
    ASSERT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(name).value());

    QElapsedTimer uhr;
    uhr.start();
    DBusLaufendeInstanz niemand(name, *zweite);
    EXPECT_FALSE(niemand.hervorholen({}));
    EXPECT_FALSE(niemand.hervorholen({"liste.csv"}));

    const QDBusConnection keinBus = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent"),
                                                                  QStringLiteral("kein_bus"));
    DBusLaufendeInstanz ohneBus(name, keinBus);
    EXPECT_FALSE(ohneBus.hervorholen({}));
    AnwendungsDienst dienstOhneBus(name, keinBus);
    EXPECT_FALSE(dienstOhneBus.anmelden());
    QDBusConnection::disconnectFromBus(QStringLiteral("kein_bus"));
    EXPECT_LT(uhr.elapsed(), 2000) << "no waiting for the time limit";
}

TEST_F(LaufendeInstanzTest, AProgramThatTookTheStoreAMomentAgoIsWaitedForUntilItListens)
{
    // The first start holds the store but registers on the bus only 600 ms later.
    AnwendungsDienst dienst(name);
    QSignalSpy gewuenscht(&dienst, &AnwendungsDienst::hervorholenGewuenscht);
    QTimer::singleShot(600, &dienst, [&] { dienst.anmelden(); });

    QElapsedTimer uhr;
    uhr.start();
    DBusLaufendeInstanz laufende(name, *zweite, DBusLaufendeInstanz::standardZeitlimit, std::chrono::seconds(3));
    EXPECT_TRUE(laufende.hervorholen({"liste.csv"}));
    EXPECT_GE(uhr.elapsed(), 550);
    ASSERT_EQ(gewuenscht.size(), 1);
    EXPECT_EQ(gewuenscht.at(0).at(0).toStringList(), QStringList{QDir::current().absoluteFilePath("liste.csv")});

    // One that never starts listening is given up after the time allowed.
    const QString niemand = name + QStringLiteral(".Niemand");
    uhr.restart();
    DBusLaufendeInstanz nieAngemeldet(niemand, *zweite, DBusLaufendeInstanz::standardZeitlimit,
                                      std::chrono::milliseconds(400));
    EXPECT_FALSE(nieAngemeldet.hervorholen({}));
    EXPECT_GE(uhr.elapsed(), 350);
    EXPECT_LT(uhr.elapsed(), 3000);
}

} // namespace
