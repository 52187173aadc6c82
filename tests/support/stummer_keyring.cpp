// A Secret Service that never answers: owns "org.freedesktop.secrets" on the D-Bus session it is
// given and swallows every call to any object, as a locked keyring waiting for its unlock prompt
// does. Prints "bereit" once it owns the name and "anfrage" for the first call it swallows.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>

#include <cstdio>

namespace {

class Schweiger final : public QDBusVirtualObject
{
public:
    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        if (!_gemeldet && message.type() == QDBusMessage::MethodCallMessage) {
            _gemeldet = true;
            std::printf("anfrage\n");
            std::fflush(stdout);
        }
        return true; // handled, never answered
    }

private:
    bool _gemeldet = false;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    Schweiger schweiger;
    if (!bus.isConnected() || !bus.registerVirtualObject(QStringLiteral("/"), &schweiger, QDBusConnection::SubPath)
        || !bus.registerService(QStringLiteral("org.freedesktop.secrets"))) {
        std::fprintf(stderr, "stummer_keyring: cannot own org.freedesktop.secrets\n");
        return 1;
    }
    std::printf("bereit\n");
    std::fflush(stdout);
    return app.exec();
}
