/*
 * Implements two secret stores. SessionCredentialStore is a hash map behind coroutines that finish
 * without waiting. KeychainCredentialStore sends each call to QtKeychain through ausfuehren, which
 * awaits the job's finished signal under a time limit. It tracks three states: unknown until the
 * first answer, reachable after an answer, and session-only after any failure, time-out or missing
 * session bus. Session-only is never left. Every secret read or written is mirrored in the inner
 * session store, so reads after the switch fall back to it.
 */
#include "core/platform/credential_store.h"

#include <QCoro/QCoroSignal>
#include <QDBusConnection>
#include <QPointer>

#include <qt6keychain/keychain.h>

namespace korbly {

// --- SessionCredentialStore ---------------------------------------------------------------------

std::optional<QString> SessionCredentialStore::lesen(const QString& name) const
{
    const auto it = _werte.constFind(name);
    if (it == _werte.cend())
        return std::nullopt;
    return *it;
}

QCoro::Task<std::optional<QString>> SessionCredentialStore::read(QString name)
{
    co_return lesen(name);
}

QCoro::Task<bool> SessionCredentialStore::write(QString name, QString secret)
{
    schreiben(name, secret);
    co_return true;
}

QCoro::Task<bool> SessionCredentialStore::remove(QString name)
{
    entfernen(name);
    co_return true;
}

// --- KeychainCredentialStore --------------------------------------------------------------------

namespace {

struct JobErgebnis
{
    QKeychain::Error fehler = QKeychain::NoError;
    QString text; // the secret of a read job
};

// Starts the job and waits at most `zeitlimit` for it. None when it did not finish in time. The job
// deletes itself when it finishes, also when that happens after the time-out.
QCoro::Task<std::optional<JobErgebnis>> ausfuehren(QKeychain::Job* job, std::chrono::milliseconds zeitlimit)
{
    job->setAutoDelete(true);
    // Never fall back to a settings file: a secret that cannot go to the service stays in memory.
    job->setInsecureFallback(false);
    // Connected before the start, so a job that fails at once is not missed.
    auto fertig = qCoro(job, &QKeychain::Job::finished, zeitlimit);
    job->start();
    const auto signal = co_await std::move(fertig);
    if (!signal)
        co_return std::nullopt;
    // Resumed from within the finished signal: the job is still alive here.
    JobErgebnis ergebnis;
    ergebnis.fehler = job->error();
    // Only a read job without an error carries a secret; write and delete jobs leave the text
    // empty.
    if (auto* lesen = qobject_cast<QKeychain::ReadPasswordJob*>(job); lesen && ergebnis.fehler == QKeychain::NoError)
        ergebnis.text = lesen->textData();
    co_return ergebnis;
}

} // namespace

KeychainCredentialStore::KeychainCredentialStore(QString dienst, std::chrono::milliseconds zeitlimit, QObject* parent)
    : QObject(parent)
    , _dienst(std::move(dienst))
    , _zeitlimit(zeitlimit)
{
}

bool KeychainCredentialStore::keychainVerwenden()
{
    if (_zustand == Zustand::nurSitzung)
        return false;
    // The bus is checked only while the state is still unknown; once the service has answered,
    // later calls go to it without checking again.
    if (_zustand == Zustand::unbekannt && !QDBusConnection::sessionBus().isConnected()) {
        aufSitzungUmstellen();
        return false;
    }
    return true;
}

void KeychainCredentialStore::aufSitzungUmstellen()
{
    _zustand = Zustand::nurSitzung;
}

QCoro::Task<bool> KeychainCredentialStore::probe()
{
    // Only the first probe asks the service. Later calls report the current state, which a failed
    // read may already have turned session-only.
    if (_zustand == Zustand::unbekannt)
        co_await read(QStringLiteral("korbly_verbindungstest"));
    co_return persistent();
}

QCoro::Task<std::optional<QString>> KeychainCredentialStore::read(QString name)
{
    if (!keychainVerwenden())
        co_return _sitzung.lesen(name);

    // The store may be destroyed while the job runs; the guard keeps members from being touched
    // after resuming.
    QPointer<KeychainCredentialStore> self(this);
    auto* job = new QKeychain::ReadPasswordJob(_dienst);
    job->setKey(name);
    const auto ergebnis = co_await ausfuehren(job, _zeitlimit);
    if (!self)
        co_return std::nullopt;

    // EntryNotFound counts as an answer: the service is reachable and only the entry is absent.
    if (ergebnis && (ergebnis->fehler == QKeychain::NoError || ergebnis->fehler == QKeychain::EntryNotFound)) {
        if (_zustand == Zustand::unbekannt)
            _zustand = Zustand::erreichbar;
        if (ergebnis->fehler == QKeychain::NoError) {
            // The secret is cached so a later switch to session-only can still serve it.
            _sitzung.schreiben(name, ergebnis->text);
            co_return ergebnis->text;
        }
        // This drops a stale session copy so the mirror matches the service.
        _sitzung.entfernen(name);
        co_return std::nullopt;
    }
    // Any other error or a time-out switches for good; the answer then comes from what this run
    // already saw, possibly nothing.
    aufSitzungUmstellen();
    co_return _sitzung.lesen(name);
}

QCoro::Task<bool> KeychainCredentialStore::write(QString name, QString secret)
{
    if (!keychainVerwenden()) {
        _sitzung.schreiben(name, secret);
        co_return true;
    }

    QPointer<KeychainCredentialStore> self(this);
    auto* job = new QKeychain::WritePasswordJob(_dienst);
    job->setKey(name);
    job->setTextData(secret);
    const auto ergebnis = co_await ausfuehren(job, _zeitlimit);
    if (!self)
        co_return false;

    // Mirrored whatever the outcome, so the secret is readable for the rest of the run and true is
    // returned even when the service failed.
    _sitzung.schreiben(name, secret);
    if (ergebnis && ergebnis->fehler == QKeychain::NoError) {
        if (_zustand == Zustand::unbekannt)
            _zustand = Zustand::erreichbar;
    } else {
        aufSitzungUmstellen();
    }
    co_return true;
}

QCoro::Task<bool> KeychainCredentialStore::remove(QString name)
{
    if (!keychainVerwenden()) {
        _sitzung.entfernen(name);
        co_return true;
    }

    QPointer<KeychainCredentialStore> self(this);
    auto* job = new QKeychain::DeletePasswordJob(_dienst);
    job->setKey(name);
    const auto ergebnis = co_await ausfuehren(job, _zeitlimit);
    if (!self)
        co_return false;

    // Removed from the mirror first; an absent entry counts as a successful answer, just as it
    // does for read.
    _sitzung.entfernen(name);
    if (ergebnis && (ergebnis->fehler == QKeychain::NoError || ergebnis->fehler == QKeychain::EntryNotFound)) {
        if (_zustand == Zustand::unbekannt)
            _zustand = Zustand::erreichbar;
    } else {
        aufSitzungUmstellen();
    }
    co_return true;
}

} // namespace korbly
