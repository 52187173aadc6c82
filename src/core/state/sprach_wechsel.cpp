/*
 * Applies the language dialog's outcome in three independent blocks. Each block compares one
 * answered value with the settings and, when it differs, stores it through the settings' awaited
 * setters before calling the optional hooks. eigenerSprachname supplies the language's own name
 * that ends the closing message.
 */
#include "core/state/sprach_wechsel.h"

#include "core/settings/einstellungen.h"
#include "core/text/ui_texte.h"

namespace korbly {

QString eigenerSprachname(const QString& code)
{
    if (code == u"de")
        return QStringLiteral("Deutsch");
    if (code == u"pl")
        return QStringLiteral("Polski");
    if (code == u"en")
        return QStringLiteral("English");
    if (code == u"cs")
        return QStringLiteral("Čeština");
    if (code == u"nl")
        return QStringLiteral("Nederlands");
    // Any unlisted code, e.g. "fr", comes back unchanged, so the message then ends in that code.
    return code;
}

SprachDialogWerte sprachDialogStartwerte(const AppEinstellungen& einstellungen)
{
    return SprachDialogWerte{einstellungen.aktuelleSprache, einstellungen.mehrsprachig,
                             einstellungen.spracheToggleSichtbar};
}

QCoro::Task<bool> spracheAendernUebernehmen(AppEinstellungen& einstellungen, SprachDialogAntwort antwort,
                                            SprachWechselHooks hooks)
{
    bool geaendert = false;

    if (antwort.mehrsprachig != einstellungen.mehrsprachig) {
        co_await einstellungen.setMehrsprachig(antwort.mehrsprachig);
        // Switching multilingual mode off forces German first. If the answer also names another
        // language, the block further down still switches to it, because it then compares with the
        // settings' language, which is now "de".
        if (!antwort.mehrsprachig) {
            co_await einstellungen.setAktuelleSprache(QStringLiteral("de"));
            if (hooks.setCurrentLanguage)
                hooks.setCurrentLanguage(QStringLiteral("de"));
            if (hooks.setOnlineEnabled)
                hooks.setOnlineEnabled(false);
        }
        geaendert = true;
    }

    if (antwort.spracheToggleSichtbar != einstellungen.spracheToggleSichtbar) {
        co_await einstellungen.setSpracheToggleSichtbar(antwort.spracheToggleSichtbar);
        geaendert = true;
    }

    // An absent language (Cancel or dismissed) skips this block. The hooks run only after the new
    // language has been stored, in this order: providers, current language, online on, prefetch,
    // message.
    if (antwort.sprache && *antwort.sprache != einstellungen.aktuelleSprache) {
        const QString neu = *antwort.sprache;
        co_await einstellungen.setAktuelleSprache(neu);
        if (hooks.providerSetzen)
            hooks.providerSetzen();
        if (hooks.setCurrentLanguage)
            hooks.setCurrentLanguage(neu);
        if (hooks.setOnlineEnabled)
            hooks.setOnlineEnabled(true);
        if (hooks.prefetch)
            hooks.prefetch();
        if (hooks.nachricht)
            hooks.nachricht(UiTexte::translate(QStringLiteral("sprache_geaendert_auf"), neu) + eigenerSprachname(neu));
        geaendert = true;
    }

    co_return geaendert;
}

} // namespace korbly
