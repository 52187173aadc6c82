#pragma once

#include <QByteArrayView>
#include <QLockFile>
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
// One process writes a store: a writable store holds a lock file beside the store file
// ("prefs.sqlite.lock") for as long as it is open. A lock left by a process that no longer runs is
// taken over.
//
// All calls are synchronous and cheap; they run on the interface thread.
class PreferenceStore
{
public:
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Opens (and creates when missing, with its folder) the store file and takes its lock. Returns
    // null and sets `fehler` when the file cannot be opened, is not a store, or another process
    // holds the lock. A file the process may not write is opened for reading only (see nurLesen).
    static std::unique_ptr<PreferenceStore> open(const QString& path, QString* fehler = nullptr);
    // The same with a lock already taken by the caller (null: none could be taken; the store is then
    // opened for reading only).
    static std::unique_ptr<PreferenceStore> openMitSperre(const QString& path, std::unique_ptr<QLockFile> sperre,
                                                          QString* fehler = nullptr);
    // Opens an existing store for reading only, without a lock and without changing the file.
    static std::unique_ptr<PreferenceStore> openNurLesen(const QString& path, QString* fehler = nullptr);

    // The lock file of a store file.
    static QString sperrPfad(const QString& path) { return path + QStringLiteral(".lock"); }
    enum class Sperre
    {
        genommen,
        anderswoGehalten, // a running process holds it
        nichtMoeglich,    // the folder does not allow a lock file
    };
    // Takes the lock of a store file; null (and the reason in `ergebnis`) when it cannot be taken.
    static std::unique_ptr<QLockFile> nimmSperre(const QString& path, Sperre& ergebnis);

    // $XDG_DATA_HOME/korbly/prefs.sqlite
    static QString defaultPath();

    QString path() const { return _path; }
    // True when the file can only be read (write-protected file or folder): every write fails.
    bool nurLesen() const { return _nurLesen; }

    // The storage type of a stored value.
    enum class Werttyp
    {
        fehlt,
        text,
        ganzzahl,
        kommazahl,
        blob,
        null,
    };
    Werttyp typ(const QString& key) const;
    // Hands the stored value's type and bytes to `leser` without copying them: a text's bytes as
    // stored (not necessarily valid UTF-8), a blob's bytes, a number's decimal text. The view is
    // valid only during the call. False (and `leser` not called) when the key is absent.
    bool leseRoh(const QString& key, const std::function<void(Werttyp, QByteArrayView)>& leser) const;
    // Copies the value of `key` byte for byte and with its storage type to the new key `ziel`.
    // False when `key` is absent, `ziel` exists already, or the write failed.
    bool kopiere(const QString& key, const QString& ziel);
    // Whether both keys hold the same value: the same storage type and the same bytes.
    bool gleicherWert(const QString& a, const QString& b) const;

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
    static std::unique_ptr<PreferenceStore> oeffne(const QString& path, std::unique_ptr<QLockFile> sperre,
                                                   bool nurLesen, QString* fehler);

    QString _path;
    std::unique_ptr<QLockFile> _sperre;
    bool _nurLesen = false;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _get = nullptr;
    sqlite3_stmt* _set = nullptr;
    sqlite3_stmt* _remove = nullptr;
};

} // namespace korbly
