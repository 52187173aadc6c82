// The real program started on a D-Bus session of its own whose Secret Service never answers (a
// locked keyring waiting for its unlock prompt): the window must be painted as soon as without any
// keyring, and the keyring is asked only afterwards.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// A private session bus, ended with the object.
class PrivaterBus
{
public:
    PrivaterBus()
    {
        _daemon.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (_daemon.waitForStarted(5000) && _daemon.waitForReadyRead(5000))
            _adresse = QString::fromUtf8(_daemon.readLine()).trimmed();
    }
    ~PrivaterBus()
    {
        _daemon.kill();
        _daemon.waitForFinished(2000);
    }
    QString adresse() const { return _adresse; }

private:
    QProcess _daemon;
    QString _adresse;
};

// Starts korbly and answers how long it took until its window was first painted; none when it was
// not painted within `grenzeMs`. With a keyring process, the program runs on until the keyring says
// it was asked (at most 5 s more). The program is ended afterwards.
std::optional<qint64> zeitBisZumFenster(const QString& busAdresse, qint64 grenzeMs, QProcess* keyring = nullptr)
{
    QTemporaryDir heim;
    const QString meldung = heim.filePath(QStringLiteral("start"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), heim.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), heim.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), heim.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), heim.path());
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAdresse);
    env.insert(QStringLiteral("KORBLY_STARTMELDUNG"), meldung);
    QProcess programm;
    programm.setProcessEnvironment(env);
    programm.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer uhr;
    uhr.start();
    programm.start(QStringLiteral(KORBLY_PROGRAMM), {});
    if (!programm.waitForStarted(5000))
        return std::nullopt;
    std::optional<qint64> zeit;
    while (uhr.elapsed() < grenzeMs && programm.state() == QProcess::Running) {
        if (QFile::exists(meldung) && QFileInfo(meldung).size() > 0) {
            zeit = uhr.elapsed();
            break;
        }
        QTest::qWait(10);
    }
    if (zeit && keyring)
        keyring->waitForReadyRead(5000);
    programm.kill();
    programm.waitForFinished(3000);
    return zeit;
}

} // namespace

TEST(StartOhneKeyring, WindowIsPaintedWithoutWaitingForASilentSecretService)
{
    // Without any Secret Service on the bus: the time the start takes anyway.
    PrivaterBus ohne;
    ASSERT_FALSE(ohne.adresse().isEmpty()) << "dbus-daemon did not start";
    const auto ohneKeyring = zeitBisZumFenster(ohne.adresse(), 20000);
    ASSERT_TRUE(ohneKeyring) << "the window was not painted without a keyring";

    // With one that owns its name and never answers.
    PrivaterBus mit;
    ASSERT_FALSE(mit.adresse().isEmpty());
    QProcess keyring;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), mit.adresse());
    keyring.setProcessEnvironment(env);
    keyring.start(QStringLiteral(KORBLY_STUMMER_KEYRING), {});
    ASSERT_TRUE(keyring.waitForReadyRead(5000));
    ASSERT_EQ(keyring.readLine().trimmed(), "bereit");

    const auto mitStummemKeyring = zeitBisZumFenster(mit.adresse(), 20000, &keyring);
    ASSERT_TRUE(mitStummemKeyring) << "the window was not painted within 20 s";
    // The keyring was asked (after the window), and never answered.
    EXPECT_EQ(keyring.readLine().trimmed(), "anfrage");
    keyring.kill();
    keyring.waitForFinished(2000);

    // Start-up times vary on a loaded machine; a wait for the keyring would add seconds (its
    // time limit), far beyond this margin.
    EXPECT_LT(*mitStummemKeyring, *ohneKeyring + 2500)
        << "with a silent keyring " << *mitStummemKeyring << " ms, without " << *ohneKeyring << " ms";
}
