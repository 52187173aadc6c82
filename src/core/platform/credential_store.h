#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

namespace korbly {

// Protected storage for secrets: the API keys of the translation services ("deepl_api_key",
// "libre_api_key"). Secrets never go to the preference store, a log or a message.
//
// Every call is asynchronous and never raises; a store that cannot keep a secret beyond the
// running session says so through persistent().
class CredentialStore
{
public:
    virtual ~CredentialStore() = default;

    // The secret stored under `name`; none when nothing is stored (or it cannot be read).
    virtual QCoro::Task<std::optional<QString>> read(QString name) = 0;

    // Stores `secret` under `name`, replacing an earlier one. True when the secret can be read back
    // in this run; whether it also survives a restart tells persistent() afterwards.
    virtual QCoro::Task<bool> write(QString name, QString secret) = 0;

    // Removes the secret under `name`; true when none is stored under it afterwards.
    virtual QCoro::Task<bool> remove(QString name) = 0;

    // Whether secrets written now will still be there after a restart.
    virtual bool persistent() const = 0;
};

// Keeps secrets in memory for the running session only; nothing is ever written anywhere.
class SessionCredentialStore final : public CredentialStore
{
public:
    QCoro::Task<std::optional<QString>> read(QString name) override;
    QCoro::Task<bool> write(QString name, QString secret) override;
    QCoro::Task<bool> remove(QString name) override;
    bool persistent() const override { return false; }

    // The synchronous core of the three calls above.
    std::optional<QString> lesen(const QString& name) const;
    void schreiben(const QString& name, const QString& secret) { _werte.insert(name, secret); }
    void entfernen(const QString& name) { _werte.remove(name); }

private:
    QHash<QString, QString> _werte;
};

// The desktop's credential store (the Secret Service, through QtKeychain). Secrets are stored under
// the service name `dienst` with the secret's name as key.
//
// Where no Secret Service is reachable — no D-Bus session bus, no service on it, an error from it,
// or no answer within `zeitlimit` — the store turns session-only for the rest of the run: secrets
// written from then on live in memory only, persistent() is false, and nothing is ever written in
// the clear (QtKeychain's plain-text fallback stays off). Secrets read or written before the
// switch stay readable for the session.
//
// persistent() is true only once the service has answered (probe(), or any read, write or remove).
class KeychainCredentialStore final : public QObject, public CredentialStore
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds standardZeitlimit{10000};

    explicit KeychainCredentialStore(QString dienst = QStringLiteral("korbly"),
                                     std::chrono::milliseconds zeitlimit = standardZeitlimit,
                                     QObject* parent = nullptr);

    // Asks the service once (a read of an entry that need not exist); true when it answered.
    // Afterwards persistent() tells the outcome.
    QCoro::Task<bool> probe();

    QCoro::Task<std::optional<QString>> read(QString name) override;
    QCoro::Task<bool> write(QString name, QString secret) override;
    QCoro::Task<bool> remove(QString name) override;
    bool persistent() const override { return _zustand == Zustand::erreichbar; }

    // True once a failure has made this store session-only for the rest of the run.
    bool nurSitzung() const { return _zustand == Zustand::nurSitzung; }

    QString dienst() const { return _dienst; }

private:
    enum class Zustand { unbekannt, erreichbar, nurSitzung };

    // Whether the keychain may be asked at all; switches to session-only without a session bus.
    bool keychainVerwenden();
    void aufSitzungUmstellen();

    QString _dienst;
    std::chrono::milliseconds _zeitlimit;
    Zustand _zustand = Zustand::unbekannt;
    // Every secret read or written in this run, so a later switch to session-only loses none.
    SessionCredentialStore _sitzung;
};

} // namespace korbly
