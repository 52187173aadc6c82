#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace korbly {

// The key-value preference store: texts and booleans under flat keys, kept between runs.
//
// One SQLite file with the table prefs(key TEXT PRIMARY KEY, value NOT NULL); texts are stored as
// TEXT, booleans as INTEGER 0/1. The journal is WAL and every set or remove is one transaction, so a
// write that is interrupted (even by SIGKILL) leaves the previous value of every key readable and
// the file intact.
//
// All calls are synchronous and cheap; they run on the interface thread.
class PreferenceStore
{
public:
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Opens (and creates when missing, with its folder) the store file. Returns null and sets
    // `fehler` when the file cannot be opened or is not a store.
    static std::unique_ptr<PreferenceStore> open(const QString& path, QString* fehler = nullptr);

    // $XDG_DATA_HOME/korbly/prefs.sqlite
    static QString defaultPath();

    QString path() const { return _path; }

    bool containsKey(const QString& key) const;
    QStringList keys() const;

    // The stored text; none when the key is absent or holds a boolean.
    std::optional<QString> getString(const QString& key) const;
    // The same as UTF-8 bytes (large JSON values skip two conversions).
    std::optional<QByteArray> getStringUtf8(const QString& key) const;
    // Hands the stored UTF-8 bytes to `leser` without copying them (long lists are read this way);
    // the view is valid only during the call, and the store must not be used from within it.
    // False (and `leser` not called) when the key is absent or holds a boolean.
    bool leseStringUtf8(const QString& key, const std::function<void(QByteArrayView)>& leser) const;
    // The stored boolean; none when the key is absent or holds a text.
    std::optional<bool> getBool(const QString& key) const;

    // Each returns false when the write failed; the previous value then stays in place.
    bool setString(const QString& key, const QString& value);
    // The same for a text already encoded as UTF-8 (large JSON values skip two conversions).
    bool setStringUtf8(const QString& key, const QByteArray& utf8);
    bool setBool(const QString& key, bool value);
    bool remove(const QString& key);

private:
    PreferenceStore() = default;
    sqlite3_stmt* prepare(const char* sql) const;

    QString _path;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _get = nullptr;
    sqlite3_stmt* _set = nullptr;
    sqlite3_stmt* _remove = nullptr;
};

} // namespace korbly
