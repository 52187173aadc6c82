#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace korbly {

class AppEinstellungen;

// The working state of the language dialog when it opens: copied from the settings.
struct SprachDialogWerte
{
    QString sprache = QStringLiteral("de");
    bool mehrsprachig = true;
    bool spracheToggleSichtbar = true;
};

// How the language dialog closed: the selected language (Save) or none (Cancel, dismissed), and the
// working values of its two switches, which count whichever way it closed.
struct SprachDialogAntwort
{
    std::optional<QString> sprache;
    bool mehrsprachig = true;
    bool spracheToggleSichtbar = true;
};

// What a change of language does besides the settings: the name translator's side and the message.
// Every hook may be left empty.
struct SprachWechselHooks
{
    std::function<void(const QString& code)> setCurrentLanguage; // also empties the name cache
    std::function<void(bool)> setOnlineEnabled;
    std::function<void()> providerSetzen; // set the UI lookup and the category provider again
    std::function<void()> prefetch;       // prefetch the names of the current list
    std::function<void(const QString& text)> nachricht; // transient message, standard duration
};

// The language's own name: "Deutsch", "Polski", "English", "Čeština", "Nederlands"; the code itself
// for any other code.
QString eigenerSprachname(const QString& code);

// The dialog's working state copied from the settings.
SprachDialogWerte sprachDialogStartwerte(const AppEinstellungen& einstellungen);

// Applies the language dialog's answer to the settings:
// - whatever closed the dialog, a changed `mehrsprachig` is stored; when it is now off, the language
//   becomes "de" (stored, set as current language, online prefetch off);
// - whatever closed the dialog, a changed `spracheToggleSichtbar` is stored;
// - a chosen language that differs from the settings' language is stored, the providers are set
//   again, it becomes the current language, online prefetch is switched on, the list's names are
//   prefetched, and the message "sprache_geaendert_auf" (in the new language) + its own name is shown.
// Answers true when anything changed, i.e. when the page has to be redrawn.
QCoro::Task<bool> spracheAendernUebernehmen(AppEinstellungen& einstellungen, SprachDialogAntwort antwort,
                                            SprachWechselHooks hooks);

} // namespace korbly
