#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace korbly {

class PreferenceStore;

// The one settings object of a run: nine settings, written through to the preference store at
// once, with listeners notified after every change.
class AppEinstellungen
{
public:
    using Listener = std::function<void()>;
    using ListenerId = int;

    QString aktuelleSprache = QStringLiteral("de");
    bool mehrsprachig = true;
    bool spracheToggleSichtbar = true;
    bool bildschirmAn = false;
    bool updateCheckAktiviert = true;
    bool produktChipsAnzeigen = true;
    QString spracheingabeModus = QStringLiteral("tastatur");
    QString uebersetzungsModus = QStringLiteral("online");
    bool autokorrektur = true;

    // Takes the store (not owned; it must outlive this object) and loads the settings.
    QCoro::Task<> initialisieren(PreferenceStore* prefs);
    void _ladeEinstellungen();

    QCoro::Task<> setAktuelleSprache(QString wert);
    QCoro::Task<> setMehrsprachig(bool wert);
    QCoro::Task<> setSpracheToggleSichtbar(bool wert);
    QCoro::Task<> setBildschirmAn(bool wert);
    QCoro::Task<> setUpdateCheckAktiviert(bool wert);
    QCoro::Task<> setProduktChipsAnzeigen(bool wert);
    QCoro::Task<> setSpracheingabeModus(QString wert);
    QCoro::Task<> setUebersetzungsModus(QString wert);
    QCoro::Task<> setAutokorrektur(bool wert);

    // Called with the key when the store refuses a setter's write (the new value then holds for this
    // run only and no listener is called). None: the failure is not reported.
    std::function<void(const QString& key)> onSchreibfehler;

    // Listeners are called in registration order, after the store write has completed.
    ListenerId addListener(Listener listener);
    void removeListener(ListenerId id);

    PreferenceStore* prefs() const { return _prefs; }

    // The keys whose stored value is not of the setting's kind (a number or blob where text belongs,
    // text where a truth value belongs, text that is no UTF-8) at the last load. Their default holds
    // for this run; the stored value stays untouched until a setter writes the key, so whoever
    // reports them can keep it aside first.
    const QStringList& unlesbareSchluessel() const { return _unlesbar; }

private:
    QStringList _unlesbar;
    bool setzeBool(bool& feld, bool wert, const char* key);
    bool setzeText(QString& feld, const QString& wert, const char* key);
    // Reports a refused write through onSchreibfehler; answers `geschrieben`.
    bool gemeldet(bool geschrieben, const char* key);
    void benachrichtigen();

    PreferenceStore* _prefs = nullptr;
    std::vector<std::pair<ListenerId, Listener>> _listeners;
    ListenerId _naechsteId = 1;
};

} // namespace korbly
