/*
 * Keeps the nine settings of a run in public fields, loads them from a PreferenceStore and writes
 * each setter's change straight back. Loading checks the stored kind of every key first, so a
 * value of the wrong kind leaves its default and its key is listed in _unlesbar. Setters go
 * through setzeBool or setzeText, which skip unchanged values and report refused writes. Only a
 * change that was written reaches benachrichtigen, which calls the listeners from a snapshot of
 * their ids. Without a store, setters still change the fields but never notify.
 */
#include "core/settings/einstellungen.h"

#include "core/store/preference_store.h"

#include <algorithm>

namespace korbly {

// A null store is accepted: loading then leaves every field as it is, but listeners are still
// notified.
QCoro::Task<> AppEinstellungen::initialisieren(PreferenceStore* prefs)
{
    _prefs = prefs;
    _ladeEinstellungen();
    co_return;
}

void AppEinstellungen::_ladeEinstellungen()
{
    // Cleared first, so a reload lists only the keys that are unreadable now.
    _unlesbar.clear();
    if (_prefs) {
        // A value of the wrong kind is not absent: it is noted, and the default holds for this run.
        const auto art = [&](const char* key, PreferenceStore::Werttyp erwartet) {
            bool passt = true;
            // If the store never calls back for a key, passt stays true, and getString or getBool
            // then falls back to the default through value_or.
            _prefs->leseRoh(QLatin1String(key), [&](PreferenceStore::Werttyp typ, QByteArrayView bytes) {
                // Text must also be valid UTF-8. For example, a text value holding a lone 0xFF
                // byte is listed as unreadable.
                passt = typ == erwartet && (typ != PreferenceStore::Werttyp::text || bytes.isValidUtf8());
            });
            if (!passt)
                _unlesbar << QLatin1String(key);
            return passt;
        };
        const auto text = [&](const char* key, const QString& standard) {
            if (!art(key, PreferenceStore::Werttyp::text))
                return standard;
            return _prefs->getString(QLatin1String(key)).value_or(standard);
        };
        const auto flag = [&](const char* key, bool standard) {
            // Truth values are expected as the ganzzahl kind, so a flag stored as text counts as
            // unreadable.
            if (!art(key, PreferenceStore::Werttyp::ganzzahl))
                return standard;
            return _prefs->getBool(QLatin1String(key)).value_or(standard);
        };
        aktuelleSprache = text("sprache", QStringLiteral("de"));
        mehrsprachig = flag("mehrsprachig", true);
        spracheToggleSichtbar = flag("spracheToggleSichtbar", true);
        // The field bildschirmAn is stored under the key wakelock; the setter macro below uses the
        // same key.
        bildschirmAn = flag("wakelock", false);
        updateCheckAktiviert = flag("updateCheckAktiviert", true);
        produktChipsAnzeigen = flag("produktChipsAnzeigen", true);
        spracheingabeModus = text("spracheingabeModus", QStringLiteral("tastatur"));
        uebersetzungsModus = text("uebersetzungsModus", QStringLiteral("online"));
        autokorrektur = flag("autokorrektur", true);
    }
    // Listeners run after every load, whether or not a store is set.
    benachrichtigen();
}

// Sets the field and writes it through; false when nothing is to be announced (unchanged value,
// or a store write that failed: the field then keeps the new value for this run).
bool AppEinstellungen::setzeBool(bool& feld, bool wert, const char* key)
{
    // An equal value returns before the store is touched, so setting the same value twice writes
    // and notifies only once.
    if (feld == wert)
        return false;
    feld = wert;
    // The store's answer passes through gemeldet, which reports a refusal before handing the
    // answer on.
    return _prefs && gemeldet(_prefs->setBool(QLatin1String(key), wert), key);
}

bool AppEinstellungen::setzeText(QString& feld, const QString& wert, const char* key)
{
    if (feld == wert)
        return false;
    feld = wert;
    return _prefs && gemeldet(_prefs->setString(QLatin1String(key), wert), key);
}

bool AppEinstellungen::gemeldet(bool geschrieben, const char* key)
{
    if (!geschrieben && onSchreibfehler)
        onSchreibfehler(QLatin1String(key));
    return geschrieben;
}

// The two macros below expand to the nine setters declared in the header. Each key string given
// here must match the one read in _ladeEinstellungen, or a written setting is never read back.
#define KORBLY_SETTER_BOOL(name, feld, key)                                                                            \
    QCoro::Task<> AppEinstellungen::name(bool wert)                                                                    \
    {                                                                                                                  \
        if (setzeBool(feld, wert, key))                                                                                \
            benachrichtigen();                                                                                         \
        co_return;                                                                                                     \
    }
#define KORBLY_SETTER_TEXT(name, feld, key)                                                                            \
    QCoro::Task<> AppEinstellungen::name(QString wert)                                                                 \
    {                                                                                                                  \
        if (setzeText(feld, wert, key))                                                                                \
            benachrichtigen();                                                                                         \
        co_return;                                                                                                     \
    }

KORBLY_SETTER_TEXT(setAktuelleSprache, aktuelleSprache, "sprache")
KORBLY_SETTER_BOOL(setMehrsprachig, mehrsprachig, "mehrsprachig")
KORBLY_SETTER_BOOL(setSpracheToggleSichtbar, spracheToggleSichtbar, "spracheToggleSichtbar")
KORBLY_SETTER_BOOL(setBildschirmAn, bildschirmAn, "wakelock")
KORBLY_SETTER_BOOL(setUpdateCheckAktiviert, updateCheckAktiviert, "updateCheckAktiviert")
KORBLY_SETTER_BOOL(setProduktChipsAnzeigen, produktChipsAnzeigen, "produktChipsAnzeigen")
KORBLY_SETTER_TEXT(setSpracheingabeModus, spracheingabeModus, "spracheingabeModus")
KORBLY_SETTER_TEXT(setUebersetzungsModus, uebersetzungsModus, "uebersetzungsModus")
KORBLY_SETTER_BOOL(setAutokorrektur, autokorrektur, "autokorrektur")

#undef KORBLY_SETTER_BOOL
#undef KORBLY_SETTER_TEXT

AppEinstellungen::ListenerId AppEinstellungen::addListener(Listener listener)
{
    // Ids count up from 1 and are not reused, so removing a stale id cannot remove a newer
    // listener.
    const ListenerId id = _naechsteId++;
    _listeners.emplace_back(id, std::move(listener));
    return id;
}

void AppEinstellungen::removeListener(ListenerId id)
{
    // Removing an id that is not registered does nothing.
    std::erase_if(_listeners, [id](const auto& entry) { return entry.first == id; });
}

void AppEinstellungen::benachrichtigen()
{
    // A listener may add or remove listeners while being called: those added now are first called
    // at the next change, and one removed now is not called any more (its owner may be gone).
    std::vector<ListenerId> ids;
    ids.reserve(_listeners.size());
    for (const auto& entry : _listeners)
        ids.push_back(entry.first);
    for (const ListenerId id : ids) {
        // Each id from the snapshot is looked up again, because an earlier listener may have
        // removed it.
        const auto it = std::find_if(_listeners.begin(), _listeners.end(),
                                     [id](const auto& entry) { return entry.first == id; });
        if (it == _listeners.end())
            continue;
        const Listener listener = it->second; // the call may change _listeners
        listener();
    }
}

} // namespace korbly
