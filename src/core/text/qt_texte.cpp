/*
 * Keeps one Qt translation catalogue installed in the application for the chosen language code.
 * When built with settings, it applies that language again whenever the settings' language
 * changes. setzeSprache loads, installs and swaps the translator, and the destructor unregisters
 * the listener and uninstalls any catalogue still held.
 */
#include "core/text/qt_texte.h"

#include "core/settings/einstellungen.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace korbly {

QtEigeneTexte::QtEigeneTexte() = default;

QtEigeneTexte::QtEigeneTexte(AppEinstellungen& einstellungen)
    : _einstellungen(&einstellungen)
{
    setzeSprache(einstellungen.aktuelleSprache);
    _listener = einstellungen.addListener([this] {
        // Compares with the last requested code, not the installed one, so a language without a
        // catalogue is not loaded again on every settings change.
        if (_einstellungen->aktuelleSprache != _gewuenscht)
            setzeSprache(_einstellungen->aktuelleSprache);
    });
}

QtEigeneTexte::~QtEigeneTexte()
{
    if (_einstellungen)
        _einstellungen->removeListener(_listener);
    if (_uebersetzer)
        QCoreApplication::removeTranslator(_uebersetzer.get());
}

QString QtEigeneTexte::katalogPfad(const QString& code)
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_") + code
           + QStringLiteral(".qm");
}

bool QtEigeneTexte::setzeSprache(const QString& code)
{
    // Recorded even when loading fails, which the listener's comparison relies on.
    _gewuenscht = code;
    auto neu = std::make_unique<QTranslator>();
    const bool geladen = !code.isEmpty() && neu->load(katalogPfad(code));
    // The new catalogue first, then the old one out: the toolkit never falls back to English between.
    if (geladen)
        QCoreApplication::installTranslator(neu.get());
    if (_uebersetzer)
        QCoreApplication::removeTranslator(_uebersetzer.get());
    _uebersetzer = geladen ? std::move(neu) : nullptr;
    return geladen;
}

QString QtEigeneTexte::sprache() const
{
    return _uebersetzer ? _gewuenscht : QString();
}

} // namespace korbly
