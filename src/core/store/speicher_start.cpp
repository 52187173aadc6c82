#include "core/store/speicher_start.h"

#include "core/text/ui_texte.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

#include <set>
#include <vector>

namespace korbly {

namespace {

// The journal files SQLite keeps beside a store file.
const char* const journalEndungen[] = {"-wal", "-shm", "-journal"};

// A row read from a damaged file.
struct Zeile
{
    QByteArray key;
    sqlite3_value* wert = nullptr; // a copy owned by the row
};

class Zeilen
{
public:
    ~Zeilen()
    {
        for (Zeile& z : liste)
            sqlite3_value_free(z.wert);
    }
    std::vector<Zeile> liste;
};

// A read-only connection to a file that may be damaged; closed when leaving the scope.
struct NurLeseVerbindung
{
    sqlite3* db = nullptr;
    ~NurLeseVerbindung() { sqlite3_close(db); }
};

// Opens a file for reading only. A WAL file in a write-protected folder cannot get its
// shared-memory file: it is then read as a file that nobody changes (nobody can, without that file).
bool oeffneZumLesen(const QString& path, NurLeseVerbindung& v)
{
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &v.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return false;
    const int rc = sqlite3_exec(v.db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if ((rc & 0xff) != SQLITE_READONLY && (rc & 0xff) != SQLITE_CANTOPEN)
        return true; // readable, or damaged: the check tells which
    sqlite3_close(v.db);
    v.db = nullptr;
    const QByteArray uri = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded).toUtf8() + "?immutable=1";
    return sqlite3_open_v2(uri.constData(), &v.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK;
}

bool istSchaden(int code)
{
    const int primaer = code & 0xff;
    return primaer == SQLITE_CORRUPT || primaer == SQLITE_NOTADB;
}

enum class Pruefung
{
    inOrdnung,
    beschaedigt,
    nichtLesbar, // the file could not be looked at (permissions, I/O): nothing is known about it
};

// Looks at an existing store file without changing it.
Pruefung pruefeDatei(const QString& path, QString& schaden, QString& fehler)
{
    QFile datei(path);
    if (!datei.open(QIODevice::ReadOnly)) {
        fehler = datei.errorString();
        return Pruefung::nichtLesbar;
    }
    if (datei.size() == 0) {
        schaden = QStringLiteral("the file is empty");
        return Pruefung::beschaedigt;
    }
    static const QByteArray kopf("SQLite format 3\0", 16);
    if (datei.read(16) != kopf) {
        schaden = QStringLiteral("the file is not an SQLite database");
        return Pruefung::beschaedigt;
    }
    datei.close();

    NurLeseVerbindung v;
    if (!oeffneZumLesen(path, v)) {
        fehler = QString::fromUtf8(v.db ? sqlite3_errmsg(v.db) : "out of memory");
        return Pruefung::nichtLesbar;
    }
    sqlite3_stmt* stmt = nullptr;
    QStringList befunde;
    int rc = sqlite3_prepare_v2(v.db, "PRAGMA quick_check", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            befunde << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    }
    const int code = sqlite3_extended_errcode(v.db);
    const QString meldung = QString::fromUtf8(sqlite3_errmsg(v.db));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        if (istSchaden(code)) {
            schaden = meldung;
            return Pruefung::beschaedigt;
        }
        fehler = meldung;
        return Pruefung::nichtLesbar;
    }
    if (befunde != QStringList{QStringLiteral("ok")}) {
        schaden = befunde.join(QLatin1Char('\n'));
        return Pruefung::beschaedigt;
    }

    // A healthy SQLite file that is no store (another program's database) is kept aside as well.
    bool hatTabelle = false;
    if (sqlite3_prepare_v2(v.db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", -1, &stmt,
                           nullptr)
        == SQLITE_OK) {
        hatTabelle = sqlite3_step(stmt) == SQLITE_ROW;
        sqlite3_finalize(stmt);
    }
    if (!hatTabelle) {
        schaden = QStringLiteral("the file holds no prefs table");
        return Pruefung::beschaedigt;
    }
    return Pruefung::inOrdnung;
}

// Every row of the prefs table that can still be read. The table is scanned without its index
// (an index that lost its pages finds nothing); a scan that meets a damaged page is continued from
// the other end, so rows on both sides of it are found.
void leseLesbareZeilen(const QString& path, Zeilen& zeilen)
{
    NurLeseVerbindung v;
    if (!oeffneZumLesen(path, v))
        return;
    std::set<sqlite3_int64> gelesen;
    for (const char* sql : {"SELECT rowid, key, value FROM prefs NOT INDEXED ORDER BY rowid",
                            "SELECT rowid, key, value FROM prefs NOT INDEXED ORDER BY rowid DESC"}) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(v.db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            return;
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const sqlite3_int64 rowid = sqlite3_column_int64(stmt, 0);
            if (!gelesen.insert(rowid).second)
                break; // the backward scan reached the rows of the forward scan
            if (sqlite3_column_type(stmt, 1) == SQLITE_NULL || sqlite3_column_type(stmt, 2) == SQLITE_NULL)
                continue;
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            zeilen.liste.push_back(Zeile{QByteArray(key, sqlite3_column_bytes(stmt, 1)),
                                         sqlite3_value_dup(sqlite3_column_value(stmt, 2))});
        }
        sqlite3_finalize(stmt);
        if (rc == SQLITE_DONE)
            return; // one whole scan: every row was read
    }
}

void entferneMitJournalen(const QString& path)
{
    QFile::remove(path);
    for (const char* endung : journalEndungen)
        QFile::remove(path + QLatin1String(endung));
}

// Writes a new store file with the rows (in their order; a key found again goes to key + ".doppelt",
// ".doppelt.2", ...). Answers the number of rows written, or -1 when the file could not be written.
int schreibeNeuenSpeicher(const QString& path, const Zeilen& zeilen)
{
    entferneMitJournalen(path);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr)
        != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    int geschrieben = 0;
    bool ok = sqlite3_exec(db,
                           "PRAGMA page_size=16384;"
                           "CREATE TABLE prefs(key TEXT PRIMARY KEY, value NOT NULL);"
                           "BEGIN;",
                           nullptr, nullptr, nullptr)
              == SQLITE_OK;
    sqlite3_stmt* einfuegen = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO prefs(key, value) VALUES(?1, ?2)", -1, &einfuegen, nullptr) == SQLITE_OK;
    for (const Zeile& z : zeilen.liste) {
        if (!ok)
            break;
        for (int n = 0;; ++n) {
            const QByteArray key = n == 0   ? z.key
                                   : n == 1 ? z.key + ".doppelt"
                                            : z.key + ".doppelt." + QByteArray::number(n);
            sqlite3_bind_text(einfuegen, 1, key.constData(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            sqlite3_bind_value(einfuegen, 2, z.wert);
            const int rc = sqlite3_step(einfuegen);
            sqlite3_reset(einfuegen);
            if (rc == SQLITE_DONE) {
                ++geschrieben;
                break;
            }
            if (sqlite3_extended_errcode(db) != SQLITE_CONSTRAINT_PRIMARYKEY) {
                ok = false;
                break;
            }
        }
    }
    sqlite3_finalize(einfuegen);
    ok = ok && sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = sqlite3_close(db) == SQLITE_OK && ok;
    if (!ok) {
        entferneMitJournalen(path);
        return -1;
    }
    return geschrieben;
}

// A free name beside the store that says what the file is: prefs.beschaedigt-20240131-142501.sqlite
QString beiseiteName(const QString& path)
{
    const QFileInfo info(path);
    const QString basis = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
                          QStringLiteral(".beschaedigt-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString endung = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 1;; ++n) {
        const QString kandidat = n == 1 ? basis + endung : basis + QLatin1Char('-') + QString::number(n) + endung;
        bool frei = !QFileInfo::exists(kandidat);
        for (const char* j : journalEndungen)
            frei = frei && !QFileInfo::exists(kandidat + QLatin1String(j));
        if (frei)
            return kandidat;
    }
}

} // namespace

SpeicherStart oeffneSpeicherBeimStart(const QString& path)
{
    SpeicherStart start;
    auto nichtZuOeffnen = [&](const QString& fehler) {
        start.befund = SpeicherStart::Befund::nichtZuOeffnen;
        start.fehler = fehler;
        start.store.reset();
        return std::move(start);
    };

    PreferenceStore::Sperre sperrErgebnis = PreferenceStore::Sperre::genommen;
    auto sperre = PreferenceStore::nimmSperre(path, sperrErgebnis);
    if (sperrErgebnis == PreferenceStore::Sperre::anderswoGehalten) {
        start.befund = SpeicherStart::Befund::anderswoGeoeffnet;
        return start;
    }

    const bool vorhanden = QFileInfo::exists(path);
    // Reading a WAL file leaves empty journal files behind; with the lock held nobody else uses them,
    // and a damaged file is kept aside with only the files it came with.
    QStringList neueJournale;
    for (const char* j : journalEndungen)
        if (!QFileInfo::exists(path + QLatin1String(j)))
            neueJournale << path + QLatin1String(j);
    const auto entferneNeueJournale = [&] {
        if (sperre)
            for (const QString& j : std::as_const(neueJournale))
                QFile::remove(j);
    };
    Pruefung pruefung = Pruefung::inOrdnung;
    if (vorhanden) {
        QString fehler;
        pruefung = pruefeDatei(path, start.schaden, fehler);
        entferneNeueJournale();
        if (pruefung == Pruefung::nichtLesbar)
            return nichtZuOeffnen(fehler);
    }

    if (!sperre) {
        // No lock file can be made: the folder is write-protected. Nothing is written then.
        if (!vorhanden)
            return nichtZuOeffnen(QStringLiteral("the folder of the store cannot be written"));
        if (pruefung == Pruefung::beschaedigt)
            return nichtZuOeffnen(start.schaden);
        QString fehler;
        start.store = PreferenceStore::openNurLesen(path, &fehler);
        if (!start.store)
            return nichtZuOeffnen(fehler);
        start.befund = SpeicherStart::Befund::nurLesen;
        return start;
    }

    if (pruefung == Pruefung::beschaedigt) {
        // Build the new store first, then move the damaged file aside and the new one in its place:
        // the damaged bytes are never changed, and the new store is complete before it is used.
        Zeilen zeilen;
        leseLesbareZeilen(path, zeilen);
        entferneNeueJournale();
        const QString neu = path + QStringLiteral(".neu");
        const int gerettet = schreibeNeuenSpeicher(neu, zeilen);
        if (gerettet < 0)
            return nichtZuOeffnen(QStringLiteral("a new store cannot be written beside the damaged one"));
        const QString beiseite = beiseiteName(path);
        if (!QFile::rename(path, beiseite)) {
            entferneMitJournalen(neu);
            return nichtZuOeffnen(QStringLiteral("the damaged file cannot be renamed"));
        }
        for (const char* j : journalEndungen)
            if (QFileInfo::exists(path + QLatin1String(j)))
                QFile::rename(path + QLatin1String(j), beiseite + QLatin1String(j));
        if (!QFile::rename(neu, path))
            return nichtZuOeffnen(QStringLiteral("the new store cannot be put in place"));
        start.befund = SpeicherStart::Befund::beschaedigt;
        start.beiseitePfad = beiseite;
        start.gerettet = gerettet;
    }

    QString fehler;
    start.store = PreferenceStore::openMitSperre(path, std::move(sperre), &fehler);
    if (!start.store)
        return nichtZuOeffnen(fehler);
    if (start.store->nurLesen() && start.befund == SpeicherStart::Befund::inOrdnung)
        start.befund = SpeicherStart::Befund::nurLesen;
    return start;
}

QString speicherStartHinweis(const SpeicherStart& start, const QString& path, const QString& sprache)
{
    const auto text = [&](const char* key) { return UiTexte::translate(QLatin1String(key), sprache); };
    QString t;
    switch (start.befund) {
    case SpeicherStart::Befund::inOrdnung:
        return {};
    case SpeicherStart::Befund::beschaedigt:
        t = start.gerettet > 0 ? text("speicher_beschaedigt") : text("speicher_beschaedigt_leer");
        t.replace(QStringLiteral("{pfad}"), QDir::toNativeSeparators(start.beiseitePfad));
        t.replace(QStringLiteral("{anzahl}"), QString::number(start.gerettet));
        return t;
    case SpeicherStart::Befund::nurLesen:
        t = text("speicher_nur_lesen");
        t.replace(QStringLiteral("{pfad}"), QDir::toNativeSeparators(path));
        return t;
    case SpeicherStart::Befund::anderswoGeoeffnet:
        return text("speicher_anderswo_geoeffnet");
    case SpeicherStart::Befund::nichtZuOeffnen:
        t = text("speicher_nicht_zu_oeffnen");
        t.replace(QStringLiteral("{pfad}"), QDir::toNativeSeparators(path));
        t.replace(QStringLiteral("{fehler}"), start.fehler);
        return t;
    }
    return {};
}

} // namespace korbly
