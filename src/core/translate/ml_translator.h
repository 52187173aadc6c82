#pragma once

#include "core/platform/http_antwort.h"
#include "core/translate/uebersetzer_typ.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

class QNetworkAccessManager;

namespace korbly {

class CredentialStore;
class PreferenceStore;

// Where the three services are reached. Each request path ("/v2/translate", "/translate", "/get")
// is appended to the path of its base address.
struct UebersetzerEndpunkte
{
    QUrl deepl{QStringLiteral("https://api-free.deepl.com")};
    QUrl libreTranslate{QStringLiteral("https://libretranslate.com")};
    QUrl myMemory{QStringLiteral("https://api.mymemory.translated.net")};
};

// How long each service may take for one request, from sending to the last byte of the reply.
struct UebersetzerZeitlimits
{
    std::chrono::milliseconds deepl{15000};
    std::chrono::milliseconds libreTranslate{15000};
    std::chrono::milliseconds myMemory{10000};
};

// The translated text in a reply body of each service: DeepL's "translations"[0]."text",
// LibreTranslate's "translatedText", MyMemory's "responseData"."translatedText" (not empty). None when
// the body is not JSON of that shape.
std::optional<QString> leseDeeplAntwort(const QByteArray& body);
std::optional<QString> leseLibreTranslateAntwort(const QByteArray& body);
std::optional<QString> leseMyMemoryAntwort(const QByteArray& body);

// Online translation of single names and short texts between German and the other data languages
// through MyMemory (the default, no key), DeepL (free API, key) or LibreTranslate (key optional).
//
// Every successful answer is kept in an in-memory cache for the rest of the run, so one text is sent
// at most once per direction and language. Failures (network errors, time-outs, other statuses,
// replies that are not the expected JSON or larger than maxAntwortBytes) give none and are not
// cached; nothing is raised, shown or logged.
//
// The service choice lives in the preference store ("uebersetzer_typ"), the keys in the credential
// store ("deepl_api_key", "libre_api_key"). All calls run on the interface thread; any number of
// requests may be in flight at once.
class MlTranslator : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 maxAntwortBytes = 1024 * 1024;

    static inline const QString typKey = QStringLiteral("uebersetzer_typ");
    static inline const QString deeplKeyName = QStringLiteral("deepl_api_key");
    static inline const QString libreKeyName = QStringLiteral("libre_api_key");
    // The preference key of the text DeepL gets as "auth_key" while no key is set, and its default.
    static inline const QString deeplPlatzhalterKey = QStringLiteral("deepl_platzhalter_key");
    static inline const QString standardDeeplPlatzhalter = QStringLiteral("zmale_heg_ibg_dejvkexirqc");

    // The stores and the network access manager are not owned and must outlive this object.
    MlTranslator(PreferenceStore& prefs, CredentialStore& credentials, QNetworkAccessManager& netz,
                 UebersetzerEndpunkte endpunkte = {}, UebersetzerZeitlimits zeitlimits = {},
                 QObject* parent = nullptr);
    ~MlTranslator() override;

    // The translator of this run (set by start-up); null before.
    static MlTranslator* instance();
    // Makes `translator` the translator of this run; it is unset again when that object goes.
    static void setInstance(MlTranslator* translator);

    // Loads the service choice and both keys afresh. A stored identifier that names no service
    // leaves MyMemory; a missing key becomes the empty text. A key still found in the preference
    // store is moved into the credential store (and removed from the preference store once the
    // credential store keeps it across restarts).
    QCoro::Task<> initialize();
    // The service choice alone, read at once from the preference store (start-up: before the window).
    void ladeDienstwahl();
    // Both keys afresh from the credential store; never blocks the interface (start-up starts it
    // after the first paint). Requests to DeepL or LibreTranslate wait for a load that is running, or
    // start one when none has run yet.
    QCoro::Task<> ladeKeys();
    bool keysGeladen() const { return _keysGeladen; }

    // Makes `typ` the chosen service at once and stores its identifier under "uebersetzer_typ".
    // False when the store refused the write (the choice then holds for this run only).
    bool setUebersetzer(UebersetzerTyp typ);
    UebersetzerTyp aktuellerUebersetzer() const { return _aktuellerUebersetzer; }

    // German `text` in language `zielSprache`; the text itself for an empty text or target "de".
    // With `abbruch`, its abbrechen() ends the request at once with none.
    QCoro::Task<std::optional<QString>> translate(QString text, QString zielSprache,
                                                  QPointer<AnfrageAbbruch> abbruch = {});
    // `text` in language `quellSprache` in German; the text itself for an empty text or source "de".
    QCoro::Task<std::optional<QString>> translateToGerman(QString text, QString quellSprache,
                                                          QPointer<AnfrageAbbruch> abbruch = {});

    // The cache key of a translation of `text` from `quelle` into `ziel`: "de_pl_Milch".
    static QString cacheKey(const QString& quelle, const QString& ziel, const QString& text);
    // The cached answer under a key; none when there is none.
    std::optional<QString> ausCache(const QString& key) const;

    // For the settings screen: the keys as loaded by initialize (empty text when none is set) ...
    QString deeplApiKey() const { return _deeplApiKey; }
    QString libreApiKey() const { return _libreApiKey; }
    // ... storing both keys (trimmed; an empty key removes the stored one) and loading them again
    // with initialize. False when the credential store refused one of them.
    QCoro::Task<bool> speichereApiKeys(QString deeplKey, QString libreKey);

Q_SIGNALS:
    // A load of the keys ended (keysGeladen() is true from then on).
    void keysBereit();

public:
    // Whether saved keys will still be there after a restart (false while only the session keeps them).
    bool apiKeysBleibenErhalten() const;

private:
    QCoro::Task<std::optional<QString>> _uebersetze(QString text, QString quelle, QString ziel,
                                                    QPointer<AnfrageAbbruch> abbruch);
    QCoro::Task<std::optional<QString>> _translateDeepL(QString text, QString quelle, QString ziel,
                                                        QPointer<AnfrageAbbruch> abbruch);
    QCoro::Task<std::optional<QString>> _translateLibreTranslate(QString text, QString quelle, QString ziel,
                                                                 QPointer<AnfrageAbbruch> abbruch);
    QCoro::Task<std::optional<QString>> _translateMyMemory(QString text, QString quelle, QString ziel,
                                                           QPointer<AnfrageAbbruch> abbruch);
    QCoro::Task<QString> _ladeKey(QString name);
    QCoro::Task<> _keysSicherstellen();
    QString _deeplPlatzhalter() const;

    PreferenceStore& _prefs;
    CredentialStore& _credentials;
    QNetworkAccessManager& _netz;
    UebersetzerEndpunkte _endpunkte;
    UebersetzerZeitlimits _zeitlimits;

    UebersetzerTyp _aktuellerUebersetzer = UebersetzerTyp::mymemory;
    QString _deeplApiKey;
    QString _libreApiKey;
    bool _keysGeladen = false;
    int _keyLaeufe = 0;       // loads started
    int _laufendeLaeufe = 0;  // loads not yet ended
    QHash<QString, QString> _onlineCache;
};

} // namespace korbly
