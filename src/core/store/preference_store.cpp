#include "core/store/preference_store.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sqlite3.h>

namespace korbly {

namespace {

// Resets a cached statement when leaving the scope, whatever happens.
struct StatementScope
{
    sqlite3_stmt* stmt;
    ~StatementScope()
    {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

bool bindKey(sqlite3_stmt* stmt, int index, const QString& key, QByteArray& buffer)
{
    buffer = key.toUtf8();
    return sqlite3_bind_text(stmt, index, buffer.constData(), static_cast<int>(buffer.size()), SQLITE_STATIC)
           == SQLITE_OK;
}

} // namespace

PreferenceStore::~PreferenceStore()
{
    sqlite3_finalize(_get);
    sqlite3_finalize(_set);
    sqlite3_finalize(_remove);
    if (_db)
        sqlite3_close(_db);
}

QString PreferenceStore::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/korbly/prefs.sqlite";
}

std::unique_ptr<PreferenceStore> PreferenceStore::open(const QString& path, QString* fehler)
{
    auto fail = [&](const QString& text) -> std::unique_ptr<PreferenceStore> {
        if (fehler)
            *fehler = text;
        return nullptr;
    };

    QDir().mkpath(QFileInfo(path).absolutePath());
    std::unique_ptr<PreferenceStore> store(new PreferenceStore);
    store->_path = path;
    const QByteArray file = QFile::encodeName(path);
    if (sqlite3_open_v2(file.constData(), &store->_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        return fail(QString::fromUtf8(store->_db ? sqlite3_errmsg(store->_db) : "out of memory"));
    }
    sqlite3_busy_timeout(store->_db, 2000);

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
    if (sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
        return nullptr;
    return stmt;
}

bool PreferenceStore::containsKey(const QString& key) const
{
    StatementScope scope{_get};
    QByteArray buffer;
    return bindKey(_get, 1, key, buffer) && sqlite3_step(_get) == SQLITE_ROW;
}

QStringList PreferenceStore::keys() const
{
    QStringList result;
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
    leser(QByteArrayView(text, sqlite3_column_bytes(_get, 0)));
    return true;
}

std::optional<bool> PreferenceStore::getBool(const QString& key) const
{
    StatementScope scope{_get};
    QByteArray buffer;
    if (!bindKey(_get, 1, key, buffer) || sqlite3_step(_get) != SQLITE_ROW)
        return std::nullopt;
    if (sqlite3_column_type(_get, 0) != SQLITE_INTEGER)
        return std::nullopt;
    return sqlite3_column_int64(_get, 0) != 0;
}

bool PreferenceStore::setString(const QString& key, const QString& value)
{
    return setStringUtf8(key, value.toUtf8());
}

bool PreferenceStore::setStringUtf8(const QString& key, const QByteArray& valueBuffer)
{
    StatementScope scope{_set};
    QByteArray keyBuffer;
    return bindKey(_set, 1, key, keyBuffer)
           && sqlite3_bind_text(_set, 2, valueBuffer.constData(), static_cast<int>(valueBuffer.size()),
                                SQLITE_STATIC) == SQLITE_OK
           && sqlite3_step(_set) == SQLITE_DONE;
}

bool PreferenceStore::setBool(const QString& key, bool value)
{
    StatementScope scope{_set};
    QByteArray keyBuffer;
    return bindKey(_set, 1, key, keyBuffer) && sqlite3_bind_int(_set, 2, value ? 1 : 0) == SQLITE_OK
           && sqlite3_step(_set) == SQLITE_DONE;
}

bool PreferenceStore::remove(const QString& key)
{
    StatementScope scope{_remove};
    QByteArray buffer;
    return bindKey(_remove, 1, key, buffer) && sqlite3_step(_remove) == SQLITE_DONE;
}

} // namespace korbly
