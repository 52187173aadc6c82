#pragma once

#include <QString>

#include <memory>

class QTranslator;

namespace korbly {

class AppEinstellungen;

// The toolkit's own texts (file and colour dialogs, message box buttons, the context menu of text
// fields) in the interface language: Qt's translation catalogue "qtbase_<code>.qm" from Qt's
// translations folder (Debian package qt6-translations-l10n), installed in the application and
// exchanged whenever the settings' language changes. Without a catalogue for the language the
// toolkit speaks English.
class QtEigeneTexte
{
public:
    QtEigeneTexte();
    // Follows the settings' language from now on (which must outlive this object).
    explicit QtEigeneTexte(AppEinstellungen& einstellungen);
    ~QtEigeneTexte();
    QtEigeneTexte(const QtEigeneTexte&) = delete;
    QtEigeneTexte& operator=(const QtEigeneTexte&) = delete;

    // Installs the catalogue of `code` in place of the previous one. False when there is none for it
    // (the previous one is removed all the same).
    bool setzeSprache(const QString& code);
    // The language whose catalogue is installed; empty when none is.
    QString sprache() const;

    // Where the catalogue of a language is looked for.
    static QString katalogPfad(const QString& code);

private:
    std::unique_ptr<QTranslator> _uebersetzer;
    QString _gewuenscht;
    AppEinstellungen* _einstellungen = nullptr;
    int _listener = 0;
};

} // namespace korbly
