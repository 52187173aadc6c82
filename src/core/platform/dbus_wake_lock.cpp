#include "core/platform/dbus_wake_lock.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <utility>

namespace korbly {

namespace {

// Errors that say the service lives elsewhere (another object path), not that it is missing or stuck.
bool andererPfadKoennteHelfen(const QDBusError& fehler)
{
    switch (fehler.type()) {
    case QDBusError::UnknownObject:
    case QDBusError::UnknownMethod:
    case QDBusError::UnknownInterface:
        return true;
    default:
        return false;
    }
}

QDBusMessage unInhibitNachricht(const QString& dienst, const QString& objektPfad, uint cookie)
{
    QDBusMessage nachricht = QDBusMessage::createMethodCall(dienst, objektPfad, DBusWakeLock::schnittstelle,
                                                            QStringLiteral("UnInhibit"));
    nachricht << cookie;
    return nachricht;
}

} // namespace

DBusWakeLock::DBusWakeLock(QDBusConnection bus, QString dienst, QString grund, std::chrono::milliseconds zeitlimit,
                           QObject* parent)
    : QObject(parent)
    , _bus(std::move(bus))
    , _dienst(std::move(dienst))
    , _grund(std::move(grund))
    , _zeitlimit(zeitlimit)
{
}

DBusWakeLock::~DBusWakeLock()
{
    if (_cookie)
        _sendeUnInhibit(*_cookie, _cookiePfad);
    if (_laufendesInhibit) {
        // The answer still comes after this lock is gone: hand its cookie back then.
        QDBusPendingCallWatcher* watcher = _laufendesInhibit;
        QObject::disconnect(watcher, nullptr, this, nullptr);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                         [bus = _bus, dienst = _dienst, objektPfad = _laufenderPfad](QDBusPendingCallWatcher* w) {
                             const QDBusPendingReply<uint> antwort = *w;
                             if (!antwort.isError())
                                 bus.send(unInhibitNachricht(dienst, objektPfad, antwort.value()));
                             w->deleteLater();
                         });
    }
}

void DBusWakeLock::aktivieren()
{
    if (_aktiv)
        return;
    _aktiv = true;
    // A call under way brings a cookie that is kept now; a cookie is never held while inactive.
    if (!_laufendesInhibit && !_cookie)
        _sendeInhibit(pfad);
}

void DBusWakeLock::deaktivieren()
{
    if (!_aktiv)
        return;
    _aktiv = false;
    if (_cookie) {
        _sendeUnInhibit(*_cookie, _cookiePfad);
        _cookie.reset();
    }
    // A call under way hands its cookie back when it arrives.
}

void DBusWakeLock::_sendeInhibit(const QString& objektPfad)
{
    if (!_bus.isConnected())
        return;
    QDBusMessage nachricht = QDBusMessage::createMethodCall(_dienst, objektPfad, schnittstelle, QStringLiteral("Inhibit"));
    nachricht << anwendungsName << _grund;
    const QDBusPendingCall anruf = _bus.asyncCall(nachricht, static_cast<int>(_zeitlimit.count()));
    // Not a child of this lock: when the lock goes first, the watcher still hands the cookie back.
    _laufendesInhibit = new QDBusPendingCallWatcher(anruf);
    _laufenderPfad = objektPfad;
    connect(_laufendesInhibit, &QDBusPendingCallWatcher::finished, this,
            [this, objektPfad](QDBusPendingCallWatcher* w) { _inhibitBeantwortet(w, objektPfad); });
}

void DBusWakeLock::_inhibitBeantwortet(QDBusPendingCallWatcher* watcher, const QString& objektPfad)
{
    _laufendesInhibit = nullptr;
    _laufenderPfad.clear();
    watcher->deleteLater();
    const QDBusPendingReply<uint> antwort = *watcher;
    if (antwort.isError()) {
        if (_aktiv && objektPfad == pfad && andererPfadKoennteHelfen(antwort.error()))
            _sendeInhibit(alterPfad);
        return;
    }
    const uint cookie = antwort.value();
    if (_aktiv) {
        _cookie = cookie;
        _cookiePfad = objektPfad;
    } else {
        _sendeUnInhibit(cookie, objektPfad);
    }
}

void DBusWakeLock::_sendeUnInhibit(uint cookie, const QString& objektPfad)
{
    if (_bus.isConnected())
        _bus.send(unInhibitNachricht(_dienst, objektPfad, cookie));
}

} // namespace korbly
