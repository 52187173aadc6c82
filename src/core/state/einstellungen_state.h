#pragma once

#include "core/translate/uebersetzer_typ.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace korbly {

class AppEinstellungen;
class MlTranslator;
class Notifier;

// The question of the settings screen: leaving with API keys typed but not saved.
class EinstellungenPrompts
{
public:
    virtual ~EinstellungenPrompts() = default;
    // "Änderungen verwerfen?": true when the typed keys may be dropped.
    virtual QCoro::Task<bool> aenderungenVerwerfen() = 0;
};

// The state of the settings screen. It keeps no copy of the settings: every row reads the settings
// object when it is drawn, and every control calls its setter. Besides, it holds the two API key
// fields, loads them from the credential store when the page opens and saves them there.
class EinstellungenPageState : public QObject
{
    Q_OBJECT

public:
    // Texts of the page (fixed German).
    static inline const QString gespeichertText = QStringLiteral("API-Keys gespeichert");
    static inline const QString nurSitzungText =
        QStringLiteral("API-Keys nur bis zum Beenden gespeichert: kein Schlüsselbund erreichbar");
    static inline const QString fehlerText = QStringLiteral("API-Keys konnten nicht gespeichert werden");

    // `translator` may be null (no online translation in this run): the translator block then offers
    // its rows but no service can be chosen and no key saved.
    EinstellungenPageState(AppEinstellungen& einstellungen, MlTranslator* translator, Notifier& notifier,
                           EinstellungenPrompts& prompts, QObject* parent = nullptr);
    ~EinstellungenPageState() override;

    AppEinstellungen& einstellungen() { return _einstellungen; }
    const AppEinstellungen& einstellungen() const { return _einstellungen; }

    // The bold line of the explanation box for a translation mode; empty for an unknown mode.
    static QString erklaerungTitel(const QString& modus);
    // The explanation for a mode, with the sentence about "Mehrsprachig" appended while it is off.
    static QString _getUebersetzungsErklaerung(const QString& modus, bool mehrsprachig);
    // The services offered in a mode: only MyMemory in "offline", else all three in order.
    static QList<UebersetzerTyp> _getVerfuegbareUebersetzer(const QString& modus);

    // Which rows show now.
    bool zeigeSprachWechsel() const;
    bool zeigeUebersetzerBlock() const;
    bool zeigeKeyFelder() const;
    // The translator's current service, when it is among the offered ones.
    std::optional<UebersetzerTyp> markierterUebersetzer() const;
    void waehleUebersetzer(UebersetzerTyp typ);

    // The key fields.
    QString deeplKey() const { return _deeplKey; }
    QString libreKey() const { return _libreKey; }
    void setDeeplKey(const QString& text);
    void setLibreKey(const QString& text);
    bool keysGeladen() const { return _keysGeladen; }
    // Whether the fields hold something other than what was loaded or last saved.
    bool hatUngespeicherteAenderungen() const;
    bool speichertGerade() const { return _speichert; }

    // Fills the fields with the stored keys (the empty text where none is stored); a field typed into
    // meanwhile keeps what was typed.
    QCoro::Task<> _loadKeys();
    // Stores both fields, trimmed, in the credential store (an empty field removes the entry), waits
    // for the writes, loads the keys anew and tells the outcome. True when both were stored.
    QCoro::Task<bool> _saveKeys();
    // Whether the page may close: asks "Änderungen verwerfen?" when keys were typed but not saved.
    QCoro::Task<bool> verlassenErlaubt();

Q_SIGNALS:
    // The page is to be drawn anew (a setting changed, the service was chosen, keys were loaded).
    void neuZeichnen();

private:
    AppEinstellungen& _einstellungen;
    MlTranslator* _translator;
    Notifier& _notifier;
    EinstellungenPrompts& _prompts;
    int _listenerId = 0;
    QString _deeplKey;
    QString _libreKey;
    QString _gespeichertDeepl;
    QString _gespeichertLibre;
    bool _keysGeladen = false;
    bool _speichert = false;
};

} // namespace korbly
