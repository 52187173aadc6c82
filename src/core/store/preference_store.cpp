/*
 * Implements the preference store on one SQLite connection per object. open and its variants all
 * end in oeffne, which decides between read-only and writable from the lock and from what SQLite
 * reports, sets up WAL and the prefs table when writing, and prepares three statements for get,
 * set and remove. Every single-key call reuses those cached statements under a StatementScope that
 * resets them afterwards, while keys, kopiere and gleicherWert prepare and finalize their own
 * statement. Key and value bytes are bound with SQLITE_STATIC, so their buffers must live until
 * the step is done. The lock file, when taken, is held until the object is destroyed.
 */
#include "core/store/preference_store.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <sqlite3.h>

namespace korbly {

namespace {

// Resets a cached statement when leaving the scope, whatever happens.
struct StatementScope
{
    // One of the three cached statements, borrowed for one call.
    sqlite3_stmt* stmt;
    ~StatementScope()
    {
        // Resetting lets the next call step the statement from the start; clearing the bindings
        // drops the pointers to the caller's buffers.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

bool bindKey(sqlite3_stmt* stmt, int index, const QString& key, QByteArray& buffer)
{
    // SQLITE_STATIC does not copy, so the bytes stay in the caller's buffer, which must outlive
    // the step.
    buffer = key.toUtf8();
    return sqlite3_bind_text(stmt, index, buffer.constData(), static_cast<int>(buffer.size()), SQLITE_STATIC)
           == SQLITE_OK;
}

} // namespace

PreferenceStore::~PreferenceStore()
{
    // sqlite3_finalize accepts null, so this also works for an object whose oeffne failed before
    // preparing.
    sqlite3_finalize(_get);
    sqlite3_finalize(_set);
    sqlite3_finalize(_remove);
    // The lock in _sperre is released after this body, when the members are destroyed, so the file
    // is closed before another process can take the lock.
    if (_db)
        sqlite3_close(_db);
}

QString PreferenceStore::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/korbly/prefs.sqlite";
}

std::unique_ptr<QLockFile> PreferenceStore::nimmSperre(const QString& path, Sperre& ergebnis)
{
    // The folder must exist before a lock file can be created in it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto sperre = std::make_unique<QLockFile>(sperrPfad(path));
    // The program keeps its lock for the whole run: only a lock of a process that no longer runs is
    // stale, never one that is merely old.
    sperre->setStaleLockTime(0);
    // Waits zero milliseconds: either the lock is free now, or it is reported as held.
    if (sperre->tryLock(0)) {
        ergebnis = Sperre::genommen;
        return sperre;
    }
    // LockFailedError means that another running process holds the lock; any other error, such as
    // a folder without write access, means that no lock is possible at all.
    ergebnis = sperre->error() == QLockFile::LockFailedError ? Sperre::anderswoGehalten : Sperre::nichtMoeglich;
    return nullptr;
}

std::unique_ptr<PreferenceStore> PreferenceStore::open(const QString& path, QString* fehler)
{
    Sperre ergebnis = Sperre::genommen;
    auto sperre = nimmSperre(path, ergebnis);
    // Only a lock held elsewhere stops the open; with nichtMoeglich, sperre is null and oeffne
    // opens the store read-only.
    if (ergebnis == Sperre::anderswoGehalten) {
        if (fehler)
            *fehler = QStringLiteral("the store is open in another process (lock %1)").arg(sperrPfad(path));
        return nullptr;
    }
    return oeffne(path, std::move(sperre), false, fehler);
}

std::unique_ptr<PreferenceStore> PreferenceStore::openMitSperre(const QString& path, std::unique_ptr<QLockFile> sperre,
                                                                QString* fehler)
{
    return oeffne(path, std::move(sperre), false, fehler);
}

std::unique_ptr<PreferenceStore> PreferenceStore::openNurLesen(const QString& path, QString* fehler)
{
    return oeffne(path, nullptr, true, fehler);
}

std::unique_ptr<PreferenceStore> PreferenceStore::oeffne(const QString& path, std::unique_ptr<QLockFile> sperre,
                                                         bool nurLesen, QString* fehler)
{
    auto fail = [&](const QString& text) -> std::unique_ptr<PreferenceStore> {
        if (fehler)
            *fehler = text;
        return nullptr;
    };

    // Without the lock another process may be writing: then this one only reads.
    nurLesen = nurLesen || !sperre;
    if (!nurLesen)
        QDir().mkpath(QFileInfo(path).absolutePath());
    std::unique_ptr<PreferenceStore> store(new PreferenceStore);
    store->_path = path;
    store->_sperre = std::move(sperre);
    const QByteArray file = QFile::encodeName(path);
    // SQLITE_OPEN_CREATE only when writing, so a read-only open never creates a missing file.
    const int flags = nurLesen ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    // NOMUTEX: the connection is used from one thread only.
    if (sqlite3_open_v2(file.constData(), &store->_db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        return fail(QString::fromUtf8(store->_db ? sqlite3_errmsg(store->_db) : "out of memory"));
    // A writer from another process may hold the file for a moment; calls wait up to 2000 ms for
    // it instead of failing at once.
    sqlite3_busy_timeout(store->_db, 2000);
    // A write-protected file is opened for reading only by SQLite itself, which it knows once the
    // file has been read (SQLite opens it on first use).
    const int gelesen = sqlite3_exec(store->_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (gelesen != SQLITE_OK && nurLesen) {
        // A WAL file in a write-protected folder cannot get its shared-memory file: read it as a file
        // that nobody changes (nobody can, without that file).
        sqlite3_close(store->_db);
        store->_db = nullptr;
        // The immutable query parameter tells SQLite that the file cannot change, so it needs
        // neither locks nor the shared-memory file.
        const QByteArray uri = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded).toUtf8() + "?immutable=1";
        if (sqlite3_open_v2(uri.constData(), &store->_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                            nullptr)
            != SQLITE_OK)
            return fail(QString::fromUtf8(store->_db ? sqlite3_errmsg(store->_db) : "out of memory"));
    }
    // SQLite may have opened a writable request read-only, for example for a protected file; this
    // takes that case into account too.
    store->_nurLesen = nurLesen || sqlite3_db_readonly(store->_db, "main") == 1;

    if (!store->_nurLesen) {
        // WAL keeps the last committed state readable whatever happens to a writer; NORMAL
        // synchronisation loses at most the last commits on power loss, never consistency.
        const char* setup = "PRAGMA page_size=16384;" // new files only: fewer overflow pages for long lists
                            "PRAGMA journal_mode=WAL;"
                            "PRAGMA synchronous=NORMAL;"
                            "PRAGMA wal_autocheckpoint=1024;"
                            "PRAGMA journal_size_limit=33554432;"
                            "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value NOT NULL);";
        char* message = nullptr;
        if (sqlite3_exec(store->_db, setup, nullptr, nullptr, &message) != SQLITE_OK) {
            const QString text = QString::fromUtf8(message ? message : "cannot set up the store");
            sqlite3_free(message);
            return fail(text);
        }
    }

    // Prepared once here and reused by every get, set and remove until the destructor finalizes
    // them.
    store->_get = store->prepare("SELECT value FROM prefs WHERE key = ?1");
    store->_set = store->prepare("INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                                 "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    store->_remove = store->prepare("DELETE FROM prefs WHERE key = ?1");
    if (!store->_get || !store->_set || !store->_remove)
        return fail(QString::fromUtf8(sqlite3_errmsg(store->_db)));
    return store;
}

sqlite3_stmt* PreferenceStore::prepare(const char* sql) const
{
    sqlite3_stmt* stmt = nullptr;
    // SQLITE_PREPARE_PERSISTENT marks the statement as long-lived.
    if (sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
        return nullptr;
    return stmt;
}

bool PreferenceStore::containsKey(const QString& key) const
{
    StatementScope scope{_get};
    QByteArray buffer;
    // True exactly when a row with this key exists, whatever the type of its value.
    return bindKey(_get, 1, key, buffer) && sqlite3_step(_get) == SQLITE_ROW;
}

QStringList PreferenceStore::keys() const
{
    QStringList result;
    // Prepared for this call only and finalized below; a failed prepare gives an empty list.
    sqlite3_stmt* stmt = prepare("SELECT key FROM prefs ORDER BY key");
    if (!stmt)
        return result;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        result << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                                    sqlite3_column_bytes(stmt, 0));
    sqlite3_finalize(stmt);
    return result;
}

std::optional<QString> PreferenceStore::getString(const QString& key) const
{
    const auto utf8 = getStringUtf8(key);
    if (!utf8)
        return std::nullopt;
    return QString::fromUtf8(*utf8);
}

std::optional<QByteArray> PreferenceStore::getStringUtf8(const QString& key) const
{
    StatementScope scope{_get};
    QByteArray buffer;
    if (!bindKey(_get, 1, key, buffer) || sqlite3_step(_get) != SQLITE_ROW)
        return std::nullopt;
    // Only TEXT counts; a boolean stored as INTEGER gives none.
    if (sqlite3_column_type(_get, 0) != SQLITE_TEXT)
        return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_get, 0));
    return QByteArray(text, sqlite3_column_bytes(_get, 0));
}

bool PreferenceStore::leseStringUtf8(const QString& key, const std::function<void(QByteArrayView)>& leser) const
{
    StatementScope scope{_get};
    QByteArray buffer;
    if (!bindKey(_get, 1, key, buffer) || sqlite3_step(_get) != SQLITE_ROW)
        return false;
    if (sqlite3_column_type(_get, 0) != SQLITE_TEXT)
        return false;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_get, 0));
    // The view points into SQLite's memory, which the reset at the end of scope invalidates.
    leser(QByteArrayView(text, sqlite3_column_bytes(_get, 0)));
    return true;
}

PreferenceStore::Werttyp PreferenceStore::typ(const QString& key) const
{
    Werttyp ergebnis = Werttyp::fehlt;
    // For an absent key leseRoh never calls the lambda, so fehlt stays.
    leseRoh(key, [&](Werttyp t, QByteArrayView) { ergebnis = t; });
    return ergebnis;
}

bool PreferenceStore::leseRoh(const QString& key, const std::function<void(Werttyp, QByteArrayView)>& leser) const
{
    StatementScope scope{_get};
    QByteArray buffer;
    if (!bindKey(_get, 1, key, buffer) || sqlite3_step(_get) != SQLITE_ROW)
        return false;
    // Stays null for SQLITE_NULL, with daten null.
    Werttyp t = Werttyp::null;
    const char* daten = nullptr;
    switch (sqlite3_column_type(_get, 0)) {
    case SQLITE_TEXT:
        t = Werttyp::text;
        daten = reinterpret_cast<const char*>(sqlite3_column_text(_get, 0));
        break;
    case SQLITE_BLOB:
        t = Werttyp::blob;
        daten = static_cast<const char*>(sqlite3_column_blob(_get, 0));
        break;
    case SQLITE_INTEGER:
        t = Werttyp::ganzzahl;
        // A number is read through sqlite3_column_text, which gives its decimal text; for example,
        // an INTEGER 1 arrives as the single byte "1".
        daten = reinterpret_cast<const char*>(sqlite3_column_text(_get, 0));
        break;
    case SQLITE_FLOAT:
        t = Werttyp::kommazahl;
        daten = reinterpret_cast<const char*>(sqlite3_column_text(_get, 0));
        break;
    default:
        break;
    }
    // The size after the conversion a number may need.
    const int groesse = sqlite3_column_bytes(_get, 0);
    // A null value gives an empty view rather than a size taken without data.
    leser(t, QByteArrayView(daten, daten ? groesse : 0));
    return true;
}

bool PreferenceStore::kopiere(const QString& key, const QString& ziel)
{
    if (_nurLesen)
        return false;
    // Inside SQLite, so the value is never converted: same bytes, same storage type.
    sqlite3_stmt* stmt = prepare("INSERT INTO prefs(key, value) SELECT ?2, value FROM prefs WHERE key = ?1");
    if (!stmt)
        return false;
    QByteArray a;
    QByteArray b;
    // An absent key inserts zero rows and fails on the changes test; an existing ziel breaks the
    // primary key, so the step does not reach DONE.
    const bool ok = bindKey(stmt, 1, key, a) && bindKey(stmt, 2, ziel, b) && sqlite3_step(stmt) == SQLITE_DONE
                    && sqlite3_changes(_db) == 1;
    sqlite3_finalize(stmt);
    return ok;
}

bool PreferenceStore::gleicherWert(const QString& a, const QString& b) const
{
    // Texts compare with the binary collation (byte for byte); a text never equals a blob.
    sqlite3_stmt* stmt = prepare("SELECT x.value = y.value AND typeof(x.value) = typeof(y.value) "
                                 "FROM prefs x, prefs y WHERE x.key = ?1 AND y.key = ?2");
    if (!stmt)
        return false;
    QByteArray pa;
    QByteArray pb;
    const bool gleich = bindKey(stmt, 1, a, pa) && bindKey(stmt, 2, b, pb) && sqlite3_step(stmt) == SQLITE_ROW
                        && sqlite3_column_int(stmt, 0) == 1;
    sqlite3_finalize(stmt);
    return gleich;
}

std::optional<bool> PreferenceStore::getBool(const QString& key) const
{
    StatementScope scope{_get};
    QByteArray buffer;
    if (!bindKey(_get, 1, key, buffer) || sqlite3_step(_get) != SQLITE_ROW)
        return std::nullopt;
    if (sqlite3_column_type(_get, 0) != SQLITE_INTEGER)
        return std::nullopt;
    // Any non-zero integer reads as true, not only 1.
    return sqlite3_column_int64(_get, 0) != 0;
}

bool PreferenceStore::setString(const QString& key, const QString& value)
{
    return setStringUtf8(key, value.toUtf8());
}

bool PreferenceStore::setStringUtf8(const QString& key, const QByteArray& valueBuffer)
{
    if (_nurLesen)
        return false;
    StatementScope scope{_set};
    QByteArray keyBuffer;
    return bindKey(_set, 1, key, keyBuffer)
           && sqlite3_bind_text(_set, 2, valueBuffer.constData(), static_cast<int>(valueBuffer.size()),
                                SQLITE_STATIC) == SQLITE_OK
           && sqlite3_step(_set) == SQLITE_DONE;
}

bool PreferenceStore::setBool(const QString& key, bool value)
{
    if (_nurLesen)
        return false;
    StatementScope scope{_set};
    QByteArray keyBuffer;
    // Stored as INTEGER 0 or 1, the type getBool requires.
    return bindKey(_set, 1, key, keyBuffer) && sqlite3_bind_int(_set, 2, value ? 1 : 0) == SQLITE_OK
           && sqlite3_step(_set) == SQLITE_DONE;
}

bool PreferenceStore::remove(const QString& key)
{
    if (_nurLesen)
        return false;
    StatementScope scope{_remove};
    QByteArray buffer;
    // Deleting an absent key still reaches DONE, so it returns true.
    return bindKey(_remove, 1, key, buffer) && sqlite3_step(_remove) == SQLITE_DONE;
}

} // namespace korbly
