// The settings as stored: any key of the store with a value of any SQLite type and any bytes.
//
// The input is lines "<type><key>=<value>": type t (TEXT), i (INTEGER, the value in decimal),
// r (REAL), b (BLOB). The lines are written straight into a store file, the settings are then loaded
// from it. A setting stored with its own type is read as stored: a flag stored as an integer is
// that integer's truth, a text stored as valid UTF-8 is that text.

#include "fuzz_hilfen.h"

#include "core/settings/einstellungen.h"
#include "core/store/preference_store.h"

#include <QMap>

#include <sqlite3.h>

#include <memory>
#include <variant>

using namespace korbly;

namespace {

struct Speicher
{
    std::unique_ptr<PreferenceStore> store;
    sqlite3* roh = nullptr; // a second connection that writes any type the program itself never writes
};

Speicher& speicher()
{
    static Speicher s = [] {
        Speicher neu;
        const QString pfad = fuzz::privaterOrdner() + QStringLiteral("/einstellungen.sqlite");
        neu.store = PreferenceStore::open(pfad);
        if (!neu.store || sqlite3_open(pfad.toUtf8().constData(), &neu.roh) != SQLITE_OK)
            std::abort();
        return neu;
    }();
    return s;
}

void ausfuehren(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse)
{
    fuzz::einrichten();
    const QByteArray text = fuzz::eingabe(daten, groesse);
    Speicher& s = speicher();

    // What is stored under each key, as the last line for it says.
    QMap<QByteArray, std::variant<QByteArray, qint64, double>> gespeichert;
    QMap<QByteArray, char> typen;
    ausfuehren(s.roh, "BEGIN; DELETE FROM prefs;");
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(s.roh, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)", -1, &insert, nullptr)
        != SQLITE_OK)
        std::abort();
    for (const QByteArray& zeile : text.split('\n')) {
        const qsizetype gleich = zeile.indexOf('=');
        if (zeile.size() < 2 || gleich < 1)
            continue;
        const char typ = zeile[0];
        const QByteArray key = zeile.mid(1, gleich - 1);
        const QByteArray wert = zeile.mid(gleich + 1);
        sqlite3_bind_text(insert, 1, key.constData(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        bool ok = true;
        switch (typ) {
        case 't':
            sqlite3_bind_text(insert, 2, wert.constData(), static_cast<int>(wert.size()), SQLITE_TRANSIENT);
            gespeichert[key] = wert;
            break;
        case 'i': {
            const qint64 n = wert.toLongLong(&ok);
            sqlite3_bind_int64(insert, 2, n);
            gespeichert[key] = n;
            break;
        }
        case 'r': {
            const double d = wert.toDouble(&ok);
            sqlite3_bind_double(insert, 2, d);
            gespeichert[key] = d;
            break;
        }
        case 'b':
            sqlite3_bind_blob(insert, 2, wert.constData(), static_cast<int>(wert.size()), SQLITE_TRANSIENT);
            gespeichert[key] = wert;
            break;
        default:
            ok = false;
        }
        if (ok) {
            if (sqlite3_step(insert) != SQLITE_DONE)
                std::abort();
            typen[key] = typ;
        } else {
            // The earlier value of the key (if any) stays in the store: no expectation for it.
            gespeichert.remove(key);
        }
        sqlite3_reset(insert);
        sqlite3_clear_bindings(insert);
    }
    sqlite3_finalize(insert);
    ausfuehren(s.roh, "COMMIT;");

    AppEinstellungen einstellungen;
    (void)einstellungen.initialisieren(s.store.get());

    const auto pruefeFlag = [&](const char* key, bool wert) {
        const auto it = gespeichert.constFind(QByteArray(key));
        if (it == gespeichert.cend() || typen.value(QByteArray(key)) != 'i' || !std::holds_alternative<qint64>(*it))
            return;
        if (wert != (std::get<qint64>(*it) != 0))
            fuzz::abweichung("a flag stored as an integer is read differently", text, QString::fromLatin1(key));
    };
    const auto pruefeText = [&](const char* key, const QString& wert) {
        const auto it = gespeichert.constFind(QByteArray(key));
        if (it == gespeichert.cend() || typen.value(QByteArray(key)) != 't')
            return;
        const QByteArray utf8 = std::get<QByteArray>(*it);
        if (QString::fromUtf8(utf8).toUtf8() != utf8 || utf8.contains('\0'))
            return; // not valid UTF-8 (or cut at a zero byte by the text conversion): no expectation
        if (wert != QString::fromUtf8(utf8))
            fuzz::abweichung("a text setting is read differently", text, QString::fromLatin1(key));
    };
    pruefeText("sprache", einstellungen.aktuelleSprache);
    pruefeFlag("mehrsprachig", einstellungen.mehrsprachig);
    pruefeFlag("spracheToggleSichtbar", einstellungen.spracheToggleSichtbar);
    pruefeFlag("wakelock", einstellungen.bildschirmAn);
    pruefeFlag("updateCheckAktiviert", einstellungen.updateCheckAktiviert);
    pruefeFlag("produktChipsAnzeigen", einstellungen.produktChipsAnzeigen);
    pruefeText("spracheingabeModus", einstellungen.spracheingabeModus);
    pruefeText("uebersetzungsModus", einstellungen.uebersetzungsModus);
    pruefeFlag("autokorrektur", einstellungen.autokorrektur);
    return 0;
}
