/*
 * Sends single texts to one of three online translation services and keeps their answers.
 * translate and translateToGerman return early for empty text or German. Otherwise _uebersetze
 * checks the in-memory cache, dispatches on the chosen service and caches successful answers only.
 * DeepL and LibreTranslate requests first await _keysSicherstellen, which waits for a key load
 * under way or starts one. ladeKeys reads both keys through _ladeKey, which moves keys still kept
 * among the preferences into the credential store.
 */
#include "core/translate/ml_translator.h"

#include "core/models/json.h"
#include "core/platform/credential_store.h"
#include "core/platform/http_antwort.h"
#include "core/store/preference_store.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QCoro/QCoroSignal>
#include <QPointer>

#include <utility>

namespace korbly {

namespace {

// Set by setInstance; the destructor clears it only while it still points at the object being
// destroyed.
MlTranslator* g_instance = nullptr;

// One value of an application/x-www-form-urlencoded body: space as "+", everything but letters,
// digits and "*-._" percent-encoded (UTF-8).
QByteArray formWert(const QString& wert)
{
    // Space is excluded from encoding so it can become "+" next, "*" stays literal and "~" is
    // forced to "%7E". For example "Milch & Brot" gives "Milch+%26+Brot".
    QByteArray kodiert = QUrl::toPercentEncoding(wert, QByteArrayLiteral(" *"), QByteArrayLiteral("~"));
    kodiert.replace(' ', '+');
    return kodiert;
}

QByteArray formKodiert(std::initializer_list<std::pair<const char*, QString>> felder)
{
    QByteArray body;
    for (const auto& [name, wert] : felder) {
        // Fields are joined with "&" in the given order, and the names are appended unencoded. For
        // example auth_key k and text "a b" give "auth_key=k&text=a+b".
        if (!body.isEmpty())
            body += '&';
        body += name;
        body += '=';
        body += formWert(wert);
    }
    return body;
}

// A JSON text value; none for anything else.
std::optional<QString> textWert(const Json& objekt, const char* key)
{
    // A non-object element, such as a plain string inside "translations", gives none instead of
    // being searched.
    if (!objekt.is_object())
        return std::nullopt;
    const auto it = objekt.find(key);
    if (it == objekt.end() || !it->is_string())
        return std::nullopt;
    return fromStd(it->get_ref<const std::string&>());
}

} // namespace

std::optional<QString> leseDeeplAntwort(const QByteArray& body)
{
    const auto json = parseJson(body);
    if (!json || !json->is_object())
        return std::nullopt;
    const auto it = json->find("translations");
    // Only the first entry of "translations" is read; an empty array gives none.
    if (it == json->end() || !it->is_array() || it->empty())
        return std::nullopt;
    return textWert(it->front(), "text");
}

std::optional<QString> leseLibreTranslateAntwort(const QByteArray& body)
{
    const auto json = parseJson(body);
    // There is no object check here, because textWert already rejects anything that is not an
    // object.
    if (!json)
        return std::nullopt;
    return textWert(*json, "translatedText");
}

std::optional<QString> leseMyMemoryAntwort(const QByteArray& body)
{
    const auto json = parseJson(body);
    if (!json || !json->is_object())
        return std::nullopt;
    const auto daten = json->find("responseData");
    if (daten == json->end())
        return std::nullopt;
    auto uebersetzt = textWert(*daten, "translatedText");
    // An empty translatedText is rejected here only; for the other two services an empty text
    // counts as an answer.
    if (!uebersetzt || uebersetzt->isEmpty())
        return std::nullopt;
    return uebersetzt;
}

MlTranslator::MlTranslator(PreferenceStore& prefs, CredentialStore& credentials, QNetworkAccessManager& netz,
                           UebersetzerEndpunkte endpunkte, UebersetzerZeitlimits zeitlimits, QObject* parent)
    : QObject(parent)
    , _prefs(prefs)
    , _credentials(credentials)
    , _netz(netz)
    , _endpunkte(std::move(endpunkte))
    , _zeitlimits(zeitlimits)
{
}

MlTranslator::~MlTranslator()
{
    // A translator that was replaced by another can be destroyed without unsetting its successor.
    if (g_instance == this)
        g_instance = nullptr;
}

MlTranslator* MlTranslator::instance()
{
    return g_instance;
}

void MlTranslator::setInstance(MlTranslator* translator)
{
    g_instance = translator;
}

QCoro::Task<QString> MlTranslator::_ladeKey(QString name)
{
    // The guard detects destruction during the awaited write, after which no member may be
    // touched.
    QPointer<MlTranslator> self(this);
    if (const auto alt = _prefs.getString(name)) {
        // A key from the time keys were kept with the preferences: move it.
        const QString key = alt->trimmed();
        // A blank old entry is just dropped, and the key is then read from the credential store
        // below.
        if (key.isEmpty()) {
            _prefs.remove(name);
        } else {
            const bool geschrieben = co_await _credentials.write(name, key);
            if (!self)
                co_return QString();
            // Only once the credential store keeps it across restarts may the old copy go; until
            // then removing it would lose the key.
            if (geschrieben && _credentials.persistent())
                _prefs.remove(name);
            // The old key is returned even when the write failed, so the service still gets it
            // during this run.
            co_return key;
        }
    }
    const auto gespeichert = co_await _credentials.read(name);
    // A missing entry gives the empty text; spaces around it are trimmed, as with the old copy.
    co_return gespeichert.value_or(QString()).trimmed();
}

QCoro::Task<> MlTranslator::initialize()
{
    // The choice is read synchronously before the keys are awaited, so a request made meanwhile
    // already uses the stored service.
    ladeDienstwahl();
    co_await ladeKeys();
}

void MlTranslator::ladeDienstwahl()
{
    // With no stored identifier the current choice stays as it is.
    if (const auto typ = _prefs.getString(typKey))
        _aktuellerUebersetzer = uebersetzerTypAusBezeichner(*typ).value_or(UebersetzerTyp::mymemory);
}

QCoro::Task<> MlTranslator::ladeKeys()
{
    QPointer<MlTranslator> self(this);
    // Each run takes a number. If runs 1 and 2 overlap and run 1 ends last, it sees _keyLaeufe ==
    // 2 and leaves run 2's keys in place.
    const int lauf = ++_keyLaeufe;
    ++_laufendeLaeufe;
    const QString deepl = co_await _ladeKey(deeplKeyName);
    if (!self)
        co_return;
    const QString libre = co_await _ladeKey(libreKeyName);
    if (!self)
        co_return;
    // Of loads that overlap, the one started last decides.
    if (lauf == _keyLaeufe) {
        _deeplApiKey = deepl;
        _libreApiKey = libre;
    }
    --_laufendeLaeufe;
    // Every run sets this and emits the signal, including a superseded one, so waiters in
    // _keysSicherstellen wake when the first run ends.
    _keysGeladen = true;
    Q_EMIT keysBereit();
}

QCoro::Task<> MlTranslator::_keysSicherstellen()
{
    // Once any load has ended, requests use the keys as they stand, even while a newer load is
    // running.
    if (_keysGeladen)
        co_return;
    // With no run under way and none finished, a load is started and awaited directly, because no
    // signal would otherwise come.
    if (_laufendeLaeufe == 0) {
        co_await ladeKeys();
        co_return;
    }
    // A load is running (the one start-up began): wait for it. The credential store bounds each read.
    co_await qCoro(this, &MlTranslator::keysBereit);
}

bool MlTranslator::setUebersetzer(UebersetzerTyp typ)
{
    _aktuellerUebersetzer = typ;
    // The choice in memory changes even when the write fails, so the result reports persistence
    // only.
    return _prefs.setString(typKey, bezeichner(typ));
}

QCoro::Task<bool> MlTranslator::speichereApiKeys(QString deeplKey, QString libreKey)
{
    QPointer<MlTranslator> self(this);
    bool alleGespeichert = true;
    // DeepL's key is handled before LibreTranslate's. Trimming makes a key of only spaces count as
    // empty, so it is removed.
    for (const auto& [name, wert] : {std::pair{deeplKeyName, deeplKey.trimmed()}, std::pair{libreKeyName, libreKey.trimmed()}}) {
        bool ok = false;
        if (wert.isEmpty())
            ok = co_await _credentials.remove(name);
        else
            ok = co_await _credentials.write(name, wert);
        if (!self)
            co_return false;
        // One refused key makes the result false, but the loop still stores the other one.
        alleGespeichert = alleGespeichert && ok;
        // The new key replaces any old copy among the preferences.
        if (ok)
            _prefs.remove(name);
    }
    // Reloading makes the members reflect what the stores actually hold after these writes.
    co_await initialize();
    co_return alleGespeichert;
}

bool MlTranslator::apiKeysBleibenErhalten() const
{
    return _credentials.persistent();
}

QString MlTranslator::cacheKey(const QString& quelle, const QString& ziel, const QString& text)
{
    return quelle + u'_' + ziel + u'_' + text;
}

std::optional<QString> MlTranslator::ausCache(const QString& key) const
{
    const auto it = _onlineCache.constFind(key);
    if (it == _onlineCache.cend())
        return std::nullopt;
    return *it;
}

QCoro::Task<std::optional<QString>> MlTranslator::translate(QString text, QString zielSprache,
                                                            QPointer<AnfrageAbbruch> abbruch)
{
    // Nothing is sent or cached for these cases; the unchanged text is returned as a successful
    // answer.
    if (text.isEmpty() || zielSprache == u"de")
        co_return text;
    co_return co_await _uebersetze(std::move(text), QStringLiteral("de"), std::move(zielSprache), abbruch);
}

QCoro::Task<std::optional<QString>> MlTranslator::translateToGerman(QString text, QString quellSprache,
                                                                    QPointer<AnfrageAbbruch> abbruch)
{
    if (text.isEmpty() || quellSprache == u"de")
        co_return text;
    co_return co_await _uebersetze(std::move(text), std::move(quellSprache), QStringLiteral("de"), abbruch);
}

QCoro::Task<std::optional<QString>> MlTranslator::_uebersetze(QString text, QString quelle, QString ziel,
                                                              QPointer<AnfrageAbbruch> abbruch)
{
    const QString key = cacheKey(quelle, ziel, text);
    // A cached answer skips the network and the cancel check alike.
    if (const auto gecacht = ausCache(key))
        co_return gecacht;

    QPointer<MlTranslator> self(this);
    std::optional<QString> ergebnis;
    // The service is read when the request starts, so a later setUebersetzer does not affect a
    // request in flight.
    switch (_aktuellerUebersetzer) {
    case UebersetzerTyp::libretranslate:
        ergebnis = co_await _translateLibreTranslate(text, quelle, ziel, abbruch);
        break;
    case UebersetzerTyp::deepl:
        ergebnis = co_await _translateDeepL(text, quelle, ziel, abbruch);
        break;
    case UebersetzerTyp::mymemory:
        ergebnis = co_await _translateMyMemory(text, quelle, ziel, abbruch);
        break;
    }
    // Nothing is cached after destruction, and a failed or cancelled request caches nothing.
    if (ergebnis && self)
        _onlineCache.insert(key, *ergebnis);
    co_return ergebnis;
}

QString MlTranslator::_deeplPlatzhalter() const
{
    // A text stored under deeplPlatzhalterKey overrides the built-in default.
    return _prefs.getString(deeplPlatzhalterKey).value_or(standardDeeplPlatzhalter);
}

QCoro::Task<std::optional<QString>> MlTranslator::_translateDeepL(QString text, QString quelle, QString ziel,
                                                                  QPointer<AnfrageAbbruch> abbruch)
{
    QPointer<MlTranslator> self(this);
    co_await _keysSicherstellen();
    // A cancel that arrives while the keys are loading ends the request before anything is sent.
    if (!self || (abbruch && abbruch->istAbgebrochen()))
        co_return std::nullopt;
    // DeepL's codes are the upper-case forms of ours ("de" → "DE", "pl" → "PL", …).
    const QString authKey = _deeplApiKey.isEmpty() ? _deeplPlatzhalter() : _deeplApiKey;
    QNetworkRequest request(adresseMitPfad(_endpunkte.deepl, QStringLiteral("/v2/translate")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    // The key and the text travel in the form body, not in the URL.
    const QByteArray body = formKodiert({{"auth_key", authKey},
                                         {"text", text},
                                         {"source_lang", quelle.toUpper()},
                                         {"target_lang", ziel.toUpper()}});
    const auto antwort = co_await antwortMitStatus200(_netz.post(request, body), _zeitlimits.deepl, maxAntwortBytes,
                                                      abbruch);
    if (!antwort)
        co_return std::nullopt;
    co_return leseDeeplAntwort(*antwort);
}

QCoro::Task<std::optional<QString>> MlTranslator::_translateLibreTranslate(QString text, QString quelle, QString ziel,
                                                                           QPointer<AnfrageAbbruch> abbruch)
{
    QPointer<MlTranslator> self(this);
    co_await _keysSicherstellen();
    if (!self || (abbruch && abbruch->istAbgebrochen()))
        co_return std::nullopt;
    QNetworkRequest request(adresseMitPfad(_endpunkte.libreTranslate, QStringLiteral("/translate")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    Json anfrage = Json::object();
    anfrage["q"] = toStd(text);
    anfrage["source"] = toStd(quelle);
    anfrage["target"] = toStd(ziel);
    // An empty key is still sent, as an empty "api_key" field.
    anfrage["api_key"] = toStd(_libreApiKey);
    const auto antwort = co_await antwortMitStatus200(_netz.post(request, dumpJson(anfrage).toUtf8()),
                                                      _zeitlimits.libreTranslate, maxAntwortBytes, abbruch);
    if (!antwort)
        co_return std::nullopt;
    co_return leseLibreTranslateAntwort(*antwort);
}

QCoro::Task<std::optional<QString>> MlTranslator::_translateMyMemory(QString text, QString quelle, QString ziel,
                                                                     QPointer<AnfrageAbbruch> abbruch)
{
    // MyMemory needs no key, so this path neither waits for the key load nor checks for a cancel
    // before sending.
    QUrl url = adresseMitPfad(_endpunkte.myMemory, QStringLiteral("/get"));
    // Both values in URL component encoding; the pair's "|" goes as "%7C".
    const QByteArray query = QByteArrayLiteral("q=") + QUrl::toPercentEncoding(text) + QByteArrayLiteral("&langpair=")
                             + QUrl::toPercentEncoding(quelle + u'|' + ziel);
    // StrictMode keeps the encoded query as given; if the result is not a valid URL, the call ends
    // with none before any request.
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    if (!url.isValid())
        co_return std::nullopt;
    // This is a plain GET carrying only the query, under MyMemory's own time limit.
    const auto antwort = co_await antwortMitStatus200(_netz.get(QNetworkRequest(url)), _zeitlimits.myMemory,
                                                      maxAntwortBytes, abbruch);
    if (!antwort)
        co_return std::nullopt;
    co_return leseMyMemoryAntwort(*antwort);
}

} // namespace korbly
