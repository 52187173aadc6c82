/*
 * Backs the settings screen: static helpers give the texts and offered services for a translation
 * mode, the show flags read the settings object on every call, and the two key fields are loaded
 * and saved through the translator. Each settings change reaches the page as neuZeichnen through a
 * listener registered in the constructor and removed in the destructor. The loaded or last saved
 * values are kept beside the field texts, so hatUngespeicherteAenderungen and verlassenErlaubt can
 * tell whether typed keys would be lost.
 */
#include "core/state/einstellungen_state.h"

#include "core/platform/notifier.h"
#include "core/settings/einstellungen.h"
#include "core/text/ui_texte.h"
#include "core/translate/ml_translator.h"

#include <QPointer>

namespace korbly {

EinstellungenPageState::EinstellungenPageState(AppEinstellungen& einstellungen, MlTranslator* translator,
                                               Notifier& notifier, EinstellungenPrompts& prompts, QObject* parent)
    : QObject(parent)
    , _einstellungen(einstellungen)
    , _translator(translator)
    , _notifier(notifier)
    , _prompts(prompts)
{
    // The id is kept so the destructor can unregister the listener, whose lambda captures this.
    _listenerId = _einstellungen.addListener([this] { Q_EMIT neuZeichnen(); });
}

EinstellungenPageState::~EinstellungenPageState()
{
    _einstellungen.removeListener(_listenerId);
}

QString EinstellungenPageState::erklaerungTitel(const QString& modus)
{
    if (modus == QLatin1String("online"))
        return QStringLiteral("Online: Alle Produkte werden übersetzt");
    if (modus == QLatin1String("offline"))
        return QStringLiteral("Offline: MyMemory wird verwendet");
    if (modus == QLatin1String("kategorien"))
        return QStringLiteral("Nur Kategorien: Übersetzt nur Kategorien");
    return {};
}

QString EinstellungenPageState::_getUebersetzungsErklaerung(const QString& modus, bool mehrsprachig)
{
    QString text;
    if (modus == QLatin1String("online"))
        text = QStringLiteral("Nutzt DeepL oder LibreTranslate für vollständige Übersetzung. Benötigt Internetverbindung "
                              "und ggf. API-Key.");
    else if (modus == QLatin1String("offline"))
        // Notes are distributed without any translation in this mode; the other translations of
        // the program (names on the list, the category editor) go to MyMemory, which is online.
        text = QStringLiteral("Beim Verteilen von Notizen wird nichts übersetzt und nichts gesendet. Wo sonst übersetzt "
                              "wird, nutzt die App MyMemory; das benötigt eine Internetverbindung.");
    else if (modus == QLatin1String("kategorien"))
        text = QStringLiteral("Nur Kategorienamen werden übersetzt. Produkte bleiben in Originalsprache. Spart "
                              "Rechenleistung.");
    if (!mehrsprachig)
        text += QStringLiteral(" Übersetzungen werden nur durchgeführt, wenn \"Mehrsprachig\" aktiviert ist.");
    return text;
}

QList<UebersetzerTyp> EinstellungenPageState::_getVerfuegbareUebersetzer(const QString& modus)
{
    if (modus == QLatin1String("offline"))
        return {UebersetzerTyp::mymemory};
    // Every entry of alleUebersetzerTypen, in that order, is offered for "online", "kategorien"
    // and any unknown mode.
    return {alleUebersetzerTypen.begin(), alleUebersetzerTypen.end()};
}

bool EinstellungenPageState::zeigeSprachWechsel() const
{
    return _einstellungen.mehrsprachig;
}

bool EinstellungenPageState::zeigeUebersetzerBlock() const
{
    return _einstellungen.mehrsprachig;
}

bool EinstellungenPageState::zeigeKeyFelder() const
{
    // Key fields appear only with multilingual on and the mode exactly "online".
    return zeigeUebersetzerBlock() && _einstellungen.uebersetzungsModus == QLatin1String("online");
}

std::optional<UebersetzerTyp> EinstellungenPageState::markierterUebersetzer() const
{
    if (!_translator)
        return std::nullopt;
    const UebersetzerTyp aktuell = _translator->aktuellerUebersetzer();
    // A service not offered in the current mode is not marked; example: mode "offline" with the
    // translator on any service other than mymemory marks nothing.
    if (_getVerfuegbareUebersetzer(_einstellungen.uebersetzungsModus).contains(aktuell))
        return aktuell;
    return std::nullopt;
}

void EinstellungenPageState::waehleUebersetzer(UebersetzerTyp typ)
{
    if (!_translator)
        return;
    // A refused switch shows the failure for 6000 ms; the page is redrawn either way, so the mark
    // follows the translator's actual service.
    if (!_translator->setUebersetzer(typ))
        _notifier.zeigeNachricht(UiTexte::translate(QStringLiteral("speichern_fehlgeschlagen"), _einstellungen.aktuelleSprache), 6000);
    Q_EMIT neuZeichnen();
}

void EinstellungenPageState::setDeeplKey(const QString& text)
{
    _deeplKey = text;
}

void EinstellungenPageState::setLibreKey(const QString& text)
{
    _libreKey = text;
}

bool EinstellungenPageState::hatUngespeicherteAenderungen() const
{
    return _deeplKey != _gespeichertDeepl || _libreKey != _gespeichertLibre;
}

QCoro::Task<> EinstellungenPageState::_loadKeys()
{
    // Both are guarded because the state or the translator may be destroyed while ladeKeys is
    // awaited; self is checked before any member is touched again.
    QPointer<EinstellungenPageState> self(this);
    QPointer<MlTranslator> translator(_translator);
    if (translator && !translator->keysGeladen()) {
        co_await translator->ladeKeys();
        if (!self)
            co_return;
    }
    const QString deepl = translator ? translator->deeplApiKey() : QString();
    const QString libre = translator ? translator->libreApiKey() : QString();
    // A field typed into while the keys were loading keeps what was typed.
    if (_deeplKey == _gespeichertDeepl)
        _deeplKey = deepl;
    if (_libreKey == _gespeichertLibre)
        _libreKey = libre;
    // The stored values are updated even where a typed field was kept, so that field then counts
    // as an unsaved change.
    _gespeichertDeepl = deepl;
    _gespeichertLibre = libre;
    _keysGeladen = true;
    Q_EMIT neuZeichnen();
}

QCoro::Task<bool> EinstellungenPageState::_saveKeys()
{
    // A call while a save runs answers false at once without storing anything.
    if (_speichert)
        co_return false;
    QPointer<EinstellungenPageState> self(this);
    QPointer<MlTranslator> translator(_translator);
    if (!translator) {
        _notifier.zeigeNachricht(fehlerText);
        co_return false;
    }
    _speichert = true;
    Q_EMIT neuZeichnen();
    // Trimmed copies are taken before the await; on success the fields are set to them, replacing
    // anything typed during the save.
    const QString deepl = _deeplKey.trimmed();
    const QString libre = _libreKey.trimmed();
    const bool ok = co_await translator->speichereApiKeys(deepl, libre);
    // With the state gone the outcome is still returned, but no field or message is touched.
    if (!self)
        co_return ok;
    _speichert = false;
    if (ok) {
        // What the fields now stand for is stored; they show it trimmed.
        _gespeichertDeepl = _deeplKey = deepl;
        _gespeichertLibre = _libreKey = libre;
        // The message tells whether the keys persist or last only for this session, as the
        // translator reports after storing.
        _notifier.zeigeNachricht(translator && translator->apiKeysBleibenErhalten() ? gespeichertText : nurSitzungText);
    } else {
        _notifier.zeigeNachricht(fehlerText);
    }
    Q_EMIT neuZeichnen();
    co_return ok;
}

QCoro::Task<bool> EinstellungenPageState::verlassenErlaubt()
{
    // With no unsaved changes, leaving is allowed without asking.
    if (!hatUngespeicherteAenderungen())
        co_return true;
    const bool verwerfen = co_await _prompts.aenderungenVerwerfen();
    co_return verwerfen;
}

} // namespace korbly
