// The desktop credential store against a real Secret Service (gnome-keyring, started unlocked by
// scripts/test-session.sh inside the private D-Bus session of scripts/test.sh), and its session-only
// behaviour where no Secret Service can be reached.
#include "core/platform/credential_store.h"
#include "core/store/preference_store.h"
#include "support/test_env.h"

#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

using namespace korbly;
using namespace korbly::test;

namespace {

QString eindeutig(const QString& vorne)
{
    return vorne + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Files below `ordner` whose bytes contain `secret`.
QStringList dateienMit(const QString& ordner, const QString& secret)
{
    QStringList treffer;
    const QByteArray gesucht = secret.toUtf8();
    QDirIterator it(ordner, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile datei(it.next());
        if (datei.open(QIODevice::ReadOnly) && datei.readAll().contains(gesucht))
            treffer << datei.fileName();
    }
    return treffer;
}

// The secret as the Secret Service itself holds it for the service and key, asked with secret-tool;
// none when it holds none.
std::optional<QString> ausDemSecretService(const QString& dienst, const QString& key)
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"), {QStringLiteral("lookup"), QStringLiteral("server"), dienst,
                                                QStringLiteral("user"), key});
    if (!tool.waitForFinished(20000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(tool.readAllStandardOutput());
}

TEST(KeychainCredentialStore, StoresReadsReplacesAndRemovesThroughTheSecretService)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no D-Bus session bus; scripts/test.sh runs the tests inside one";
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("secret-tool")).isEmpty())
        << "secret-tool (libsecret-tools) is missing; scripts/setup.sh installs it";

    const QString dienst = eindeutig(QStringLiteral("korbly-test-"));
    const QString erster = eindeutig(QStringLiteral("erster-"));
    const QString zweiter = eindeutig(QStringLiteral("zweiter-"));
    const QString libre = eindeutig(QStringLiteral("libre-"));
    const QString deeplKey = QStringLiteral("deepl_api_key");
    const QString libreKey = QStringLiteral("libre_api_key");

    KeychainCredentialStore store(dienst);
    ASSERT_TRUE(QCoro::waitFor(store.probe())) << "no Secret Service answers on the session bus";
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(QCoro::waitFor(store.read(deeplKey)), std::nullopt);

    // Store: another store object (as after a restart) and the service itself see the key.
    EXPECT_TRUE(QCoro::waitFor(store.write(deeplKey, erster)));
    EXPECT_TRUE(QCoro::waitFor(store.write(libreKey, libre)));
    {
        KeychainCredentialStore nachNeustart(dienst);
        EXPECT_EQ(QCoro::waitFor(nachNeustart.read(deeplKey)), erster);
        EXPECT_EQ(QCoro::waitFor(nachNeustart.read(libreKey)), libre);
        EXPECT_TRUE(nachNeustart.persistent());
    }
    EXPECT_EQ(ausDemSecretService(dienst, deeplKey), erster);

    // Replace.
    EXPECT_TRUE(QCoro::waitFor(store.write(deeplKey, zweiter)));
    {
        KeychainCredentialStore nachNeustart(dienst);
        EXPECT_EQ(QCoro::waitFor(nachNeustart.read(deeplKey)), zweiter);
    }
    EXPECT_EQ(ausDemSecretService(dienst, deeplKey), zweiter);

    // Remove one; the other stays.
    EXPECT_TRUE(QCoro::waitFor(store.remove(deeplKey)));
    {
        KeychainCredentialStore nachNeustart(dienst);
        EXPECT_EQ(QCoro::waitFor(nachNeustart.read(deeplKey)), std::nullopt);
        EXPECT_EQ(QCoro::waitFor(nachNeustart.read(libreKey)), libre);
    }
    EXPECT_EQ(ausDemSecretService(dienst, deeplKey), std::nullopt);

    EXPECT_TRUE(store.persistent());
    EXPECT_FALSE(store.nurSitzung());
    // Nothing went to a file of ours (no plain-text fallback).
    for (const QString& secret : {erster, zweiter, libre})
        EXPECT_EQ(dateienMit(testHome(), secret), QStringList());

    EXPECT_TRUE(QCoro::waitFor(store.remove(libreKey)));
    EXPECT_EQ(ausDemSecretService(dienst, libreKey), std::nullopt);
}

TEST(SessionCredentialStore, KeepsSecretsForTheSessionOnly)
{
    SessionCredentialStore store;
    EXPECT_FALSE(store.persistent());
    EXPECT_EQ(QCoro::waitFor(store.read(QStringLiteral("deepl_api_key"))), std::nullopt);
    EXPECT_TRUE(QCoro::waitFor(store.write(QStringLiteral("deepl_api_key"), QStringLiteral("a"))));
    EXPECT_TRUE(QCoro::waitFor(store.write(QStringLiteral("deepl_api_key"), QStringLiteral("b"))));
    EXPECT_EQ(QCoro::waitFor(store.read(QStringLiteral("deepl_api_key"))), QStringLiteral("b"));
    EXPECT_TRUE(QCoro::waitFor(store.remove(QStringLiteral("deepl_api_key"))));
    EXPECT_EQ(QCoro::waitFor(store.read(QStringLiteral("deepl_api_key"))), std::nullopt);
}

// Owns a name on a bus and swallows every call to it without ever answering.
class StummesObjekt final : public QDBusVirtualObject
{
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage&, const QDBusConnection&) override { return true; }
};

// A private D-Bus daemon without any activatable service.
class PrivaterBus
{
public:
    explicit PrivaterBus(const QString& ordner)
    {
        const QString konfiguration = ordner + "/bus.conf";
        QFile datei(konfiguration);
        if (!datei.open(QIODevice::WriteOnly))
            return;
        datei.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                    " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                    "<busconfig><type>session</type><listen>unix:dir="
                    + ordner.toUtf8()
                    + "</listen><auth>EXTERNAL</auth>"
                      "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                      "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        datei.close();
        _daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + konfiguration,
                                                      QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (!_daemon.waitForStarted(5000))
            return;
        if (!QTest::qWaitFor([this] { return _daemon.canReadLine() || _daemon.state() != QProcess::Running; }, 5000))
            return;
        _adresse = QString::fromUtf8(_daemon.readLine()).trimmed();
    }

    ~PrivaterBus()
    {
        if (!_verbindung.isEmpty())
            QDBusConnection::disconnectFromBus(_verbindung);
        _daemon.terminate();
        if (!_daemon.waitForFinished(5000))
            _daemon.kill();
        _daemon.waitForFinished(5000);
    }

    QString adresse() const { return _adresse; }

    // Takes the Secret Service's name on this bus and never answers a call to it.
    bool secretServiceStumm()
    {
        _verbindung = eindeutig(QStringLiteral("korbly-stumm-"));
        QDBusConnection bus = QDBusConnection::connectToBus(_adresse, _verbindung);
        return bus.isConnected() && bus.registerService(QStringLiteral("org.freedesktop.secrets"))
               && bus.registerVirtualObject(QStringLiteral("/"), &_stumm, QDBusConnection::SubPath);
    }

private:
    QProcess _daemon;
    QString _adresse;
    QString _verbindung;
    StummesObjekt _stumm;
};

// Without a reachable Secret Service, keys work for the running session, persistent() says they will
// not survive, and nothing is written anywhere in the clear. Each case runs the store in a child
// process, since a process keeps the D-Bus session it started with.
TEST(KeychainCredentialStore, WithoutASecretServiceKeysLiveForTheSessionOnly)
{
    enum class Umgebung { keinBus, busOhneDienst, dienstAntwortetNicht };
    struct Fall
    {
        const char* name;
        Umgebung umgebung;
    };
    const Fall faelle[] = {
        {"no session bus", Umgebung::keinBus},
        {"a bus without a Secret Service", Umgebung::busOhneDienst},
        {"a Secret Service that never answers", Umgebung::dienstAntwortetNicht},
    };
    const int zeitlimitMs = 1000;

    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        const QString home = freshDir(QStringLiteral("ohne-dienst"));
        const QString prefsPfad = home + "/.local/share/korbly/prefs.sqlite";
        const QString secret = eindeutig(QStringLiteral("geheim-"));

        std::optional<PrivaterBus> bus;
        QString adresse = QStringLiteral("unix:path=") + home + "/kein-bus";
        if (fall.umgebung != Umgebung::keinBus) {
            bus.emplace(freshDir(QStringLiteral("bus")));
            ASSERT_TRUE(bus->adresse().startsWith(QStringLiteral("unix:"))) << "dbus-daemon did not start";
            adresse = bus->adresse();
            if (fall.umgebung == Umgebung::dienstAntwortetNicht) {
                ASSERT_TRUE(bus->secretServiceStumm());
            }
        }

        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        umgebung.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), adresse);
        umgebung.insert(QStringLiteral("HOME"), home);
        umgebung.insert(QStringLiteral("XDG_DATA_HOME"), home + "/.local/share");
        umgebung.insert(QStringLiteral("XDG_CONFIG_HOME"), home + "/.config");
        umgebung.insert(QStringLiteral("XDG_CACHE_HOME"), home + "/.cache");
        umgebung.remove(QStringLiteral("DISPLAY"));
        umgebung.remove(QStringLiteral("WAYLAND_DISPLAY"));

        QProcess kind;
        kind.setProcessEnvironment(umgebung);
        kind.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        kind.start(QStringLiteral(KORBLY_CREDENTIAL_CHILD),
                   {prefsPfad, eindeutig(QStringLiteral("korbly-test-")), QString::number(zeitlimitMs), secret});
        ASSERT_TRUE(kind.waitForStarted(5000));
        // The event loop runs meanwhile, so the silent service really receives (and swallows) the calls.
        ASSERT_TRUE(QTest::qWaitFor([&] { return kind.state() == QProcess::NotRunning; }, 30000));
        ASSERT_EQ(kind.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(kind.exitCode(), 0);

        QMap<QString, QString> bericht;
        for (const QByteArray& zeile : kind.readAllStandardOutput().split('\n')) {
            const qsizetype gleich = zeile.indexOf('=');
            if (gleich > 0)
                bericht.insert(QString::fromUtf8(zeile.left(gleich)), QString::fromUtf8(zeile.mid(gleich + 1)));
        }
        EXPECT_EQ(bericht.value("probe"), "0");
        EXPECT_EQ(bericht.value("gespeichert"), "1");
        EXPECT_EQ(bericht.value("deepl_geladen"), "1");
        EXPECT_EQ(bericht.value("libre_geladen"), "1");
        EXPECT_EQ(bericht.value("gelesen"), "1");
        EXPECT_EQ(bericht.value("persistent"), "0");
        EXPECT_EQ(bericht.value("nur_sitzung"), "1");
        EXPECT_EQ(bericht.value("bleiben_erhalten"), "0");
        // One time limit at most, then no more waiting for the service.
        EXPECT_LT(bericht.value("dauer_ms").toInt(), 3 * zeitlimitMs) << bericht.value("dauer_ms").toStdString();

        // Nothing in the clear: neither the preference store nor any other file holds the key.
        auto prefs = PreferenceStore::open(prefsPfad);
        ASSERT_TRUE(prefs);
        EXPECT_FALSE(prefs->containsKey(QStringLiteral("deepl_api_key")));
        EXPECT_FALSE(prefs->containsKey(QStringLiteral("libre_api_key")));
        prefs.reset();
        EXPECT_EQ(dateienMit(home, secret), QStringList());
    }
}

} // namespace
