#pragma once

#include "core/platform/laufende_instanz.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <chrono>

namespace korbly {

// The running program's side of "one program, one window": it offers the freedesktop.org interface
// org.freedesktop.Application on the D-Bus session bus under the program's id (objects "/" and the
// id's path, "/io/github/korbly/Korbly"). A later start calls Activate (no files) or Open (the
// files as file:// addresses); both ask the window to the front.
class AnwendungsDienst final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    static inline const QString schnittstelle = QStringLiteral("org.freedesktop.Application");

    explicit AnwendungsDienst(QString dienstName, QDBusConnection bus = QDBusConnection::sessionBus(),
                              QObject* parent = nullptr);
    ~AnwendungsDienst() override;

    // Registers the objects and takes the service name. False where there is no bus or another
    // process owns the name already (a program on another store); the program then runs without it.
    bool anmelden();
    bool angemeldet() const { return _angemeldet; }

    // The object path desktop programs derive from their service name
    // ("io.github.korbly.Korbly" → "/io/github/korbly/Korbly").
    static QString objektPfad(const QString& dienstName);

public Q_SLOTS:
    // The methods of org.freedesktop.Application.
    void Activate(const QVariantMap& platformData);
    void Open(const QStringList& uris, const QVariantMap& platformData);
    void ActivateAction(const QString& actionName, const QVariantList& parameter, const QVariantMap& platformData);

Q_SIGNALS:
    // The window is to come to the front; `dateien` are local absolute paths (possibly none).
    // `aktivierungsToken` is the desktop's permission to take the focus (Wayland's activation token
    // or X11's startup id), empty when the caller had none.
    void hervorholenGewuenscht(const QStringList& dateien, const QString& aktivierungsToken);

private:
    QDBusConnection _bus;
    QString _dienstName;
    bool _angemeldet = false;
};

// The later start's side: asks the program that owns the service name to come to the front.
class DBusLaufendeInstanz final : public LaufendeInstanz
{
public:
    static constexpr std::chrono::milliseconds standardZeitlimit{5000};

    // `anmeldeFrist`: how long to wait for the name to get an owner, for a caller that knows a
    // program runs (it holds the store) but may have started a moment ago and not yet be listening.
    // Zero: a name without owner is answered at once.
    explicit DBusLaufendeInstanz(QString dienstName, QDBusConnection bus = QDBusConnection::sessionBus(),
                                 std::chrono::milliseconds zeitlimit = standardZeitlimit,
                                 std::chrono::milliseconds anmeldeFrist = std::chrono::milliseconds(0));

    // Calls Activate, or Open with the files as file:// addresses, and waits up to the time limit
    // for the answer. The desktop's activation token or startup id of this start goes along.
    // While waiting for the name's owner, events of this thread are processed.
    bool hervorholen(const QStringList& dateien) override;

private:
    QDBusConnection _bus;
    QString _dienstName;
    std::chrono::milliseconds _zeitlimit;
    std::chrono::milliseconds _anmeldeFrist;
};

} // namespace korbly
