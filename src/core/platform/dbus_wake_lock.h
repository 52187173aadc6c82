#pragma once

#include "core/platform/wake_lock.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class QDBusPendingCallWatcher;

namespace korbly {

// Keeps the screen on through the desktop's screen saver service on the D-Bus session bus
// (org.freedesktop.ScreenSaver): aktivieren asks it to Inhibit, deaktivieren hands the cookie back
// with UnInhibit.
//
// Every call is asynchronous, so the interface thread never waits for the bus; istAktiv() answers
// the requested state at once. Where there is no bus, no such service, or the service fails or does
// not answer within `zeitlimit`, the lock only remembers its state and the screen behaves as the
// desktop decides. Switching on and off while a call is under way ends in the state asked for last:
// a cookie that arrives after deaktivieren is handed back at once. A lock destroyed while active
// hands its cookie back too.
class DBusWakeLock final : public QObject, public WakeLock
{
    Q_OBJECT

public:
    static inline const QString standardDienst = QStringLiteral("org.freedesktop.ScreenSaver");
    static inline const QString schnittstelle = QStringLiteral("org.freedesktop.ScreenSaver");
    // Where the service is looked for, in this order (older desktops offer only the second path).
    static inline const QString pfad = QStringLiteral("/org/freedesktop/ScreenSaver");
    static inline const QString alterPfad = QStringLiteral("/ScreenSaver");
    static inline const QString anwendungsName = QStringLiteral("korbly");
    static inline const QString standardGrund = QStringLiteral("Die Einkaufsliste bleibt sichtbar");
    static constexpr std::chrono::milliseconds standardZeitlimit{5000};

    explicit DBusWakeLock(QDBusConnection bus = QDBusConnection::sessionBus(),
                          QString dienst = standardDienst, QString grund = standardGrund,
                          std::chrono::milliseconds zeitlimit = standardZeitlimit, QObject* parent = nullptr);
    ~DBusWakeLock() override;

    void aktivieren() override;
    void deaktivieren() override;
    bool istAktiv() const override { return _aktiv; }

    // Whether the service currently holds an inhibition of this lock (a cookie was received and not
    // yet handed back).
    bool haeltSperre() const { return _cookie.has_value(); }
    // Whether a call to the service is still waiting for its answer.
    bool wartetAufAntwort() const { return _laufendesInhibit != nullptr; }

private:
    void _sendeInhibit(const QString& objektPfad);
    void _inhibitBeantwortet(QDBusPendingCallWatcher* watcher, const QString& objektPfad);
    void _sendeUnInhibit(uint cookie, const QString& objektPfad);

    QDBusConnection _bus;
    QString _dienst;
    QString _grund;
    std::chrono::milliseconds _zeitlimit;

    bool _aktiv = false;
    std::optional<uint> _cookie;
    QString _cookiePfad; // the object path that gave the cookie
    QDBusPendingCallWatcher* _laufendesInhibit = nullptr;
    QString _laufenderPfad;
};

} // namespace korbly
