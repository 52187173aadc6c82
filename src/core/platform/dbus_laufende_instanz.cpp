/*
 * Implements both sides of a single-instance handshake over org.freedesktop.Application on D-Bus.
 * In the running program, AnwendungsDienst exports its slots at "/" and at the path derived from
 * the service name, then claims the name without queueing. Activate, Open and ActivateAction all
 * end in hervorholenGewuenscht with local paths and a focus token. In a later start,
 * DBusLaufendeInstanz may first wait for the name to get an owner. It then sends Activate or Open
 * with this start's tokens and reports whether a proper reply came back in time.
 */
#include "core/platform/dbus_laufende_instanz.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QThread>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFileInfo>
#include <QUrl>

#include <utility>

namespace korbly {

namespace {

// The keys of org.freedesktop.Application's platform data that carry the focus permission.
const QString aktivierungsSchluessel = QStringLiteral("activation-token");
const QString startIdSchluessel = QStringLiteral("desktop-startup-id");

// Prefers the Wayland activation-token and falls back to desktop-startup-id; gives an empty string
// when neither is present.
QString tokenAus(const QVariantMap& platformData)
{
    const QString token = platformData.value(aktivierungsSchluessel).toString();
    return token.isEmpty() ? platformData.value(startIdSchluessel).toString() : token;
}

} // namespace

AnwendungsDienst::AnwendungsDienst(QString dienstName, QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , _bus(std::move(bus))
    , _dienstName(std::move(dienstName))
{
}

AnwendungsDienst::~AnwendungsDienst()
{
    // Only an instance that owns the name unregisters; a failed anmelden has already withdrawn its
    // objects.
    if (!_angemeldet)
        return;
    _bus.unregisterService(_dienstName);
    _bus.unregisterObject(QStringLiteral("/"));
    _bus.unregisterObject(objektPfad(_dienstName));
}

QString AnwendungsDienst::objektPfad(const QString& dienstName)
{
    QString pfad = QLatin1Char('/') + dienstName;
    // Object path elements allow only letters, digits and underscores, so "a.b-c" becomes
    // "/a/b_c".
    pfad.replace(QLatin1Char('.'), QLatin1Char('/')).replace(QLatin1Char('-'), QLatin1Char('_'));
    return pfad;
}

bool AnwendungsDienst::anmelden()
{
    if (_angemeldet)
        return true;
    if (!_bus.isConnected())
        return false;
    const auto art = QDBusConnection::ExportAllSlots;
    if (!_bus.registerObject(QStringLiteral("/"), this, art))
        return false;
    // Only the registration at "/" must succeed; the result for the derived path is ignored.
    _bus.registerObject(objektPfad(_dienstName), this, art);
    // Without queueing: a name another process owns is not waited for.
    const auto antwort = _bus.interface()->registerService(_dienstName, QDBusConnectionInterface::DontQueueService,
                                                           QDBusConnectionInterface::DontAllowReplacement);
    // Any result other than ServiceRegistered, such as a name another process already owns or a
    // missing reply, withdraws both objects, so a program that does not own the name exports
    // nothing.
    if (!antwort.isValid() || antwort.value() != QDBusConnectionInterface::ServiceRegistered) {
        _bus.unregisterObject(QStringLiteral("/"));
        _bus.unregisterObject(objektPfad(_dienstName));
        return false;
    }
    _angemeldet = true;
    return true;
}

void AnwendungsDienst::Activate(const QVariantMap& platformData)
{
    Q_EMIT hervorholenGewuenscht({}, tokenAus(platformData));
}

void AnwendungsDienst::Open(const QStringList& uris, const QVariantMap& platformData)
{
    QStringList dateien;
    for (const QString& uri : uris) {
        const QUrl url(uri);
        if (url.isLocalFile())
            dateien << QFileInfo(url.toLocalFile()).absoluteFilePath();
        else if (QFileInfo(uri).isAbsolute())
            dateien << uri; // a plain path, as some callers send
    }
    Q_EMIT hervorholenGewuenscht(dateien, tokenAus(platformData));
}

void AnwendungsDienst::ActivateAction(const QString&, const QVariantList&, const QVariantMap& platformData)
{
    // The program offers no actions of its own: any action shows the window.
    Q_EMIT hervorholenGewuenscht({}, tokenAus(platformData));
}

DBusLaufendeInstanz::DBusLaufendeInstanz(QString dienstName, QDBusConnection bus, std::chrono::milliseconds zeitlimit,
                                         std::chrono::milliseconds anmeldeFrist)
    : _bus(std::move(bus))
    , _dienstName(std::move(dienstName))
    , _zeitlimit(zeitlimit)
    , _anmeldeFrist(anmeldeFrist)
{
}

bool DBusLaufendeInstanz::hervorholen(const QStringList& dateien)
{
    if (!_bus.isConnected())
        return false;
    // Waits only with a bus interface and a positive grace period. It polls about every 50 ms (20
    // ms of events plus a 30 ms sleep) until the name has an owner or the period ends; the call is
    // sent either way.
    if (QDBusConnectionInterface* busDienst = _bus.interface(); busDienst && _anmeldeFrist.count() > 0) {
        QElapsedTimer uhr;
        uhr.start();
        while (!busDienst->isServiceRegistered(_dienstName).value() && uhr.elapsed() < _anmeldeFrist.count()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(30);
        }
    }
    QVariantMap platformData;
    // Both tokens go along when set; the receiver uses the activation token first.
    if (const QString token = qEnvironmentVariable("XDG_ACTIVATION_TOKEN"); !token.isEmpty())
        platformData.insert(aktivierungsSchluessel, token);
    if (const QString startId = qEnvironmentVariable("DESKTOP_STARTUP_ID"); !startId.isEmpty())
        platformData.insert(startIdSchluessel, startId);

    QDBusMessage aufruf;
    if (dateien.isEmpty()) {
        aufruf = QDBusMessage::createMethodCall(_dienstName, QStringLiteral("/"), AnwendungsDienst::schnittstelle,
                                                QStringLiteral("Activate"));
        aufruf << platformData;
    } else {
        QStringList uris;
        for (const QString& datei : dateien)
            uris << QUrl::fromLocalFile(QFileInfo(datei).absoluteFilePath()).toString(QUrl::FullyEncoded);
        aufruf = QDBusMessage::createMethodCall(_dienstName, QStringLiteral("/"), AnwendungsDienst::schnittstelle,
                                                QStringLiteral("Open"));
        aufruf << uris << platformData;
    }
    // The name is never started on demand: only a running program answers.
    aufruf.setAutoStartService(false);
    const QDBusMessage antwort = _bus.call(aufruf, QDBus::BlockWithGui, static_cast<int>(_zeitlimit.count()));
    // An error reply or a time-out has a different message type, so only a real reply counts as
    // success.
    return antwort.type() == QDBusMessage::ReplyMessage;
}

} // namespace korbly
