#pragma once

#include "core/store/preference_store.h"

#include <QString>

#include <memory>

namespace korbly {

// The preference store as the program opens it at start: locked against a second process, checked,
// and never written over when it is damaged.
struct SpeicherStart
{
    enum class Befund
    {
        inOrdnung,         // opened for writing (also a new, empty store)
        beschaedigt,       // the damaged file was kept aside; a new store holds every value still readable
        nurLesen,          // the file or its folder is write-protected: shown, but nothing can be saved
        anderswoGeoeffnet, // another running process holds the store: nothing was opened
        nichtZuOeffnen,    // nothing usable could be opened; the file was left as it is
    };

    Befund befund = Befund::inOrdnung;
    // Null for anderswoGeoeffnet and nichtZuOeffnen.
    std::unique_ptr<PreferenceStore> store;
    // beschaedigt: where the damaged file is now (its journal files beside it with the same name).
    QString beiseitePfad;
    // beschaedigt, nichtZuOeffnen: what was wrong with the file.
    QString schaden;
    // beschaedigt: how many stored values the new store took over.
    int gerettet = 0;
    // nichtZuOeffnen: the error of the last attempt.
    QString fehler;
};

// Opens the store file at `path` for a run of the program:
// - takes the lock beside it; when a running process holds it, nothing is opened (anderswoGeoeffnet);
// - checks an existing file (an SQLite file with the prefs table that passes `PRAGMA quick_check`);
// - a damaged file (empty, not SQLite, truncated, wrong bytes) is renamed, unchanged, to
//   "prefs.beschaedigt-<date>-<time>.sqlite" beside it, and a new store is built from every row
//   that can still be read from it (a scan of the table, past an index that no longer finds rows);
// - a file or folder that cannot be written is opened for reading only.
SpeicherStart oeffneSpeicherBeimStart(const QString& path);

// The text that tells the person what happened at start, in a language of the interface texts;
// empty when there is nothing to tell (inOrdnung).
QString speicherStartHinweis(const SpeicherStart& start, const QString& path, const QString& sprache);

} // namespace korbly
