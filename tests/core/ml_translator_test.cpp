// MlTranslator against a real loopback HTTP server standing in for DeepL, LibreTranslate and
// MyMemory: what is sent, what is accepted, what fails, the cache, the choice and the keys.
#include "core/platform/credential_store.h"
#include "core/store/preference_store.h"
#include "core/translate/ml_translator.h"
#include "support/loopback_http_server.h"
#include "support/test_env.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkProxy>

#include <gtest/gtest.h>

#include <memory>

using namespace korbly;
using namespace korbly::test;
using namespace std::chrono_literals;

namespace {

// Keeps secrets across restarts, as the desktop's credential store does (shared between the
// translators of one test).
class DauerhafterSpeicher final : public CredentialStore
{
public:
    // Each coroutine completes at once from the session store it wraps, so waitFor in the tests
    // never waits on input or output.
    QCoro::Task<std::optional<QString>> read(QString name) override { co_return _werte.lesen(name); }
    QCoro::Task<bool> write(QString name, QString secret) override
    {
        _werte.schreiben(name, secret);
        co_return true;
    }
    QCoro::Task<bool> remove(QString name) override
    {
        _werte.entfernen(name);
        co_return true;
    }
    // Reports true, and the key-move test relies on a store that keeps keys. The session-only
    // test, by contrast, expects keys to stay in the preference store.
    bool persistent() const override { return true; }

    // Synchronous access lets tests seed keys before initialize() and check afterwards what the
    // translator wrote.
    std::optional<QString> lesen(const QString& name) const { return _werte.lesen(name); }
    void schreiben(const QString& name, const QString& secret) { _werte.schreiben(name, secret); }

private:
    SessionCredentialStore _werte;
};

// Gives each service's request path under the loopback server, matching the endpoints set in
// SetUp. mymemory falls through to the last return, so every enum value yields a path.
const char* pfadVon(UebersetzerTyp typ)
{
    switch (typ) {
    case UebersetzerTyp::deepl:
        return "/deepl/v2/translate";
    case UebersetzerTyp::libretranslate:
        return "/libre/translate";
    case UebersetzerTyp::mymemory:
        break;
    }
    return "/mymemory/get";
}

// A successful answer of each service, translating into `text`.
QByteArray erfolg(UebersetzerTyp typ, const QByteArray& text)
{
    // The text is spliced into the JSON unescaped, so callers pass only text without quotes or
    // backslashes.
    switch (typ) {
    case UebersetzerTyp::deepl:
        return R"({"translations":[{"detected_source_language":"DE","text":")" + text + R"("}]})";
    case UebersetzerTyp::libretranslate:
        return R"({"translatedText":")" + text + R"("})";
    case UebersetzerTyp::mymemory:
        break;
    }
    return R"({"responseData":{"translatedText":")" + text + R"(","match":1},"responseStatus":200})";
}

HttpAntwort antwort(int status, QByteArray body)
{
    HttpAntwort a;
    a.status = status;
    a.body = std::move(body);
    return a;
}

// A successful answer padded with a JSON member to exactly `groesse` bytes.
QByteArray erfolgMitGroesse(UebersetzerTyp typ, qint64 groesse)
{
    QByteArray body = erfolg(typ, "Mleko");
    body.chop(1); // the closing brace
    const QByteArray rahmen = R"(,"pad":"")";
    // rahmen is the 9 framing bytes of the pad member, and the 1 is the chopped closing brace. The
    // appended part is 8 + fuell + 2 bytes, so the total is body + fuell + 10 = groesse exactly.
    const qint64 fuell = groesse - body.size() - rahmen.size() - 1;
    body += R"(,"pad":")" + QByteArray(fuell, 'x') + "\"}";
    return body;
}

class MlTranslatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every test talks to this server, so without it nothing below is meaningful and the test
        // stops here.
        ASSERT_TRUE(server.laeuft());
        prefs = PreferenceStore::open(freshDir(QStringLiteral("ml")) + "/prefs.sqlite");
        ASSERT_TRUE(prefs);
        // NoProxy keeps requests to the loopback address from going through any proxy configured
        // on the system.
        netz.setProxy(QNetworkProxy::NoProxy);
        endpunkte.deepl = unter("/deepl");
        endpunkte.libreTranslate = unter("/libre/"); // a trailing slash must not double
        endpunkte.myMemory = unter("/mymemory");
        // The translator receives endpunkte and zeitlimits when constructed, so it is built after
        // they are filled. A test that changes the limits must build a new one.
        translator = neuerTranslator();
    }

    // Keeps the server's scheme, host and port and replaces only the path.
    QUrl unter(const QString& pfad) const
    {
        QUrl url = server.basisUrl();
        url.setPath(pfad);
        return url;
    }

    // Without an argument the fixture's persistent store is used; passing another store lets a
    // test check behaviour with a store that keeps keys only for the session.
    std::unique_ptr<MlTranslator> neuerTranslator(CredentialStore* speicher = nullptr)
    {
        return std::make_unique<MlTranslator>(*prefs, speicher ? *speicher : credentials, netz, endpunkte, zeitlimits);
    }

    std::optional<QString> translate(const QString& text, const QString& sprache)
    {
        // waitFor runs the event loop until the coroutine finishes, so the network reply is
        // processed while the test blocks.
        return QCoro::waitFor(translator->translate(text, sprache));
    }
    std::optional<QString> translateToGerman(const QString& text, const QString& sprache)
    {
        return QCoro::waitFor(translator->translateToGerman(text, sprache));
    }

    // Every text value of the preference store.
    QStringList alleWerte() const
    {
        // Missing values become empty strings, so a test can search every stored text for a key
        // that should not be there.
        QStringList werte;
        for (const QString& key : prefs->keys())
            werte << prefs->getString(key).value_or(QString());
        return werte;
    }

    LoopbackHttpServer server;
    QNetworkAccessManager netz;
    std::unique_ptr<PreferenceStore> prefs;
    DauerhafterSpeicher credentials;
    UebersetzerEndpunkte endpunkte;
    UebersetzerZeitlimits zeitlimits;
    // Declared last so it is destroyed first, before the store, network manager and server it was
    // built with.
    std::unique_ptr<MlTranslator> translator;
};

// Each service in turn must use its own path and HTTP method. A successful answer is cached under
// "de_pl_" plus the source text.
TEST_F(MlTranslatorTest, EachServiceAnswersThroughItsOwnEndpoint)
{
    struct Fall
    {
        UebersetzerTyp typ;
        const char* methode;
    };
    const Fall faelle[] = {
        {UebersetzerTyp::mymemory, "GET"},
        {UebersetzerTyp::deepl, "POST"},
        {UebersetzerTyp::libretranslate, "POST"},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(bezeichner(fall.typ).toStdString());
        // Requests are cleared per service, so the count of 1 below belongs to that service alone.
        server.anfragenLeeren();
        server.antworteImmer(antwort(200, erfolg(fall.typ, "Mleko łódź")));
        translator->setUebersetzer(fall.typ);
        // A different text for each service, so no answer comes from the cache.
        const QString text = QStringLiteral("Milch ") + bezeichner(fall.typ);

        // The answer contains non-ASCII letters, so this also checks that the reply is decoded as
        // UTF-8.
        EXPECT_EQ(translate(text, QStringLiteral("pl")), QStringLiteral("Mleko łódź"));

        ASSERT_EQ(server.anfragen().size(), 1);
        EXPECT_EQ(server.anfragen()[0].methode, fall.methode);
        EXPECT_EQ(server.anfragen()[0].pfad, pfadVon(fall.typ));
        EXPECT_EQ(translator->ausCache("de_pl_" + text), QStringLiteral("Mleko łódź"));
    }
}

TEST_F(MlTranslatorTest, RequestsHaveTheExactShapeOfEachService)
{
    // Keys are seeded before initialize(), which loads them into the translator.
    credentials.schreiben(MlTranslator::deeplKeyName, QStringLiteral("dk-123:fx"));
    credentials.schreiben(MlTranslator::libreKeyName, QStringLiteral("lk 9"));
    QCoro::waitFor(translator->initialize());
    // The text holds characters each encoding must escape (&, =, +, %, /, ?, #, ~) and umlauts.
    const QString text = QStringLiteral("Äpfel & Birnen=1+1 100%/Tüte?#~");

    struct Fall
    {
        UebersetzerTyp typ;
        bool zuDeutsch;
        QByteArray ziel;
        QByteArray contentType;
        QByteArray body;
    };
    // DeepL sends a form body with upper-case language codes, where spaces become + and ~ becomes
    // %7E. MyMemory puts q and langpair into the URL, where spaces become %20, ~ stays and the
    // pair separator becomes %7C. LibreTranslate sends the raw text in JSON.
    const Fall faelle[] = {
        {UebersetzerTyp::deepl, false, "/deepl/v2/translate", "application/x-www-form-urlencoded",
         "auth_key=dk-123%3Afx&text=%C3%84pfel+%26+Birnen%3D1%2B1+100%25%2FT%C3%BCte%3F%23%7E"
         "&source_lang=DE&target_lang=PL"},
        {UebersetzerTyp::deepl, true, "/deepl/v2/translate", "application/x-www-form-urlencoded",
         "auth_key=dk-123%3Afx&text=%C3%84pfel+%26+Birnen%3D1%2B1+100%25%2FT%C3%BCte%3F%23%7E"
         "&source_lang=PL&target_lang=DE"},
        {UebersetzerTyp::libretranslate, false, "/libre/translate", "application/json",
         R"({"q":"Äpfel & Birnen=1+1 100%/Tüte?#~","source":"de","target":"pl","api_key":"lk 9"})"},
        {UebersetzerTyp::libretranslate, true, "/libre/translate", "application/json",
         R"({"q":"Äpfel & Birnen=1+1 100%/Tüte?#~","source":"pl","target":"de","api_key":"lk 9"})"},
        {UebersetzerTyp::mymemory, false,
         "/mymemory/get?q=%C3%84pfel%20%26%20Birnen%3D1%2B1%20100%25%2FT%C3%BCte%3F%23~&langpair=de%7Cpl", "", ""},
        {UebersetzerTyp::mymemory, true,
         "/mymemory/get?q=%C3%84pfel%20%26%20Birnen%3D1%2B1%20100%25%2FT%C3%BCte%3F%23~&langpair=pl%7Cde", "", ""},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(bezeichner(fall.typ).toStdString() + (fall.zuDeutsch ? " pl→de" : " de→pl"));
        server.anfragenLeeren();
        server.antworteImmer(antwort(500, {})); // fails, so nothing is cached between the rows
        translator->setUebersetzer(fall.typ);

        const auto ergebnis = fall.zuDeutsch ? translateToGerman(text, QStringLiteral("pl"))
                                             : translate(text, QStringLiteral("pl"));
        EXPECT_EQ(ergebnis, std::nullopt);

        ASSERT_EQ(server.anfragen().size(), 1);
        const HttpAnfrage& anfrage = server.anfragen()[0];
        // ziel is the whole request target, path and query, so MyMemory's encoding is compared
        // byte for byte. Its GET requests carry no Content-Type and no body.
        EXPECT_EQ(anfrage.ziel, fall.ziel);
        EXPECT_EQ(anfrage.kopfzeile("Content-Type"), fall.contentType);
        EXPECT_EQ(anfrage.body, fall.body);
    }
}

TEST_F(MlTranslatorTest, LibreTranslateSendsAnEmptyKeyWhenNoneIsSet)
{
    QCoro::waitFor(translator->initialize());
    translator->setUebersetzer(UebersetzerTyp::libretranslate);
    server.antworteImmer(antwort(200, erfolg(UebersetzerTyp::libretranslate, "Milk")));

    EXPECT_EQ(translate(QStringLiteral("Milch"), QStringLiteral("en")), QStringLiteral("Milk"));
    ASSERT_EQ(server.anfragen().size(), 1);
    // With no key loaded, api_key is still sent, as an empty string, rather than left out.
    EXPECT_EQ(server.anfragen()[0].body, R"({"q":"Milch","source":"de","target":"en","api_key":""})");
}

TEST_F(MlTranslatorTest, DocumentedFailureShapesGiveNoneAndAreNotCached)
{
    struct Fall
    {
        UebersetzerTyp typ;
        int status;
        QByteArray body;
    };
    // Some cases pair a well-formed success body with an error status, so the status decides and
    // not just the body. The others are a 200 whose body has the wrong shape or type, is cut off,
    // or is not JSON at all.
    const Fall faelle[] = {
        // DeepL: only a non-empty "translations" list whose first element has a text counts.
        {UebersetzerTyp::deepl, 403, erfolg(UebersetzerTyp::deepl, "Mleko")},
        {UebersetzerTyp::deepl, 456, R"({"message":"Quota exceeded"})"},
        {UebersetzerTyp::deepl, 200, R"({"translations":[]})"},
        {UebersetzerTyp::deepl, 200, R"({"translations":{"text":"Mleko"}})"},
        {UebersetzerTyp::deepl, 200, R"({"translations":[{"txt":"Mleko"}]})"},
        {UebersetzerTyp::deepl, 200, R"({"translations":[{"text":5}]})"},
        {UebersetzerTyp::deepl, 200, R"([{"text":"Mleko"}])"},
        {UebersetzerTyp::deepl, 200, "<html>Mleko</html>"},
        // LibreTranslate: any status but 200, or no text under "translatedText".
        {UebersetzerTyp::libretranslate, 400, erfolg(UebersetzerTyp::libretranslate, "Mleko")},
        {UebersetzerTyp::libretranslate, 500, {}},
        {UebersetzerTyp::libretranslate, 200, R"({"error":"Invalid API key"})"},
        {UebersetzerTyp::libretranslate, 200, R"({"translatedText":null})"},
        {UebersetzerTyp::libretranslate, 200, R"({"translatedText":"Mle)"},
        {UebersetzerTyp::libretranslate, 200, ""},
        // MyMemory: an empty text counts as a failure too.
        {UebersetzerTyp::mymemory, 429, erfolg(UebersetzerTyp::mymemory, "Mleko")},
        {UebersetzerTyp::mymemory, 200, R"({"responseData":{"translatedText":""},"responseStatus":200})"},
        {UebersetzerTyp::mymemory, 200, R"({"responseData":null})"},
        {UebersetzerTyp::mymemory, 200, R"({"responseData":{"translatedText":7}})"},
        {UebersetzerTyp::mymemory, 200, R"({"translatedText":"Mleko"})"},
        {UebersetzerTyp::mymemory, 200, "MYMEMORY WARNING: YOU USED ALL AVAILABLE FREE TRANSLATIONS FOR TODAY"},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(bezeichner(fall.typ).toStdString() + " " + std::to_string(fall.status) + " "
                     + fall.body.left(60).toStdString());
        server.anfragenLeeren();
        server.antworteImmer(antwort(fall.status, fall.body));
        translator->setUebersetzer(fall.typ);

        EXPECT_EQ(translate(QStringLiteral("Milch"), QStringLiteral("pl")), std::nullopt);
        EXPECT_EQ(translator->ausCache(QStringLiteral("de_pl_Milch")), std::nullopt);
        // Not cached: the next call asks again.
        EXPECT_EQ(translate(QStringLiteral("Milch"), QStringLiteral("pl")), std::nullopt);
        // The count of 2 is per case because the request list is cleared at the top of each pass.
        EXPECT_EQ(server.anfragen().size(), 2);
    }
}

// Unlike MyMemory, LibreTranslate's empty translatedText counts as an answer. It is returned and
// cached, so the second call sends no request.
TEST_F(MlTranslatorTest, LibreTranslateEmptyTextIsAnAnswerAndCached)
{
    translator->setUebersetzer(UebersetzerTyp::libretranslate);
    server.antworteImmer(antwort(200, R"({"translatedText":""})"));

    // An empty but present QString, not nullopt, is what tells an empty answer from a failure.
    EXPECT_EQ(translate(QStringLiteral("Milch"), QStringLiteral("pl")), QString());
    EXPECT_EQ(translate(QStringLiteral("Milch"), QStringLiteral("pl")), QString());
    EXPECT_EQ(server.anfragen().size(), 1);
    EXPECT_EQ(translator->ausCache(QStringLiteral("de_pl_Milch")), QString());
}

// For every service, a reply fails one byte over maxAntwortBytes, whether its size is announced or
// it streams without a length. A reply of exactly that size succeeds.
TEST_F(MlTranslatorTest, RepliesLargerThanTheBoundFail)
{
    constexpr qint64 grenze = MlTranslator::maxAntwortBytes;
    for (UebersetzerTyp typ : alleUebersetzerTypen) {
        SCOPED_TRACE(bezeichner(typ).toStdString());
        translator->setUebersetzer(typ);
        const QString text = QStringLiteral("Milch ") + bezeichner(typ);

        // An otherwise good answer one byte over the bound, announced with its length.
        server.antworteImmer(antwort(200, erfolgMitGroesse(typ, grenze + 1)));
        // The same text is used three times. Failures are not cached, so the third call still
        // reaches the server and succeeds.
        EXPECT_EQ(translate(text, QStringLiteral("pl")), std::nullopt);

        // Filler without a length, eight times the bound.
        HttpAntwort lang;
        lang.stromBytes = 8 * grenze;
        server.antworteImmer(lang);
        EXPECT_EQ(translate(text, QStringLiteral("pl")), std::nullopt);

        // Exactly at the bound is still accepted.
        server.antworteImmer(antwort(200, erfolgMitGroesse(typ, grenze)));
        EXPECT_EQ(translate(text, QStringLiteral("pl")), QStringLiteral("Mleko"));
    }
}

TEST_F(MlTranslatorTest, ServiceThatDoesNotAnswerInTimeGivesNone)
{
    zeitlimits.deepl = 300ms;
    zeitlimits.libreTranslate = 300ms;
    zeitlimits.myMemory = 300ms;
    // Limits are passed at construction, so the translator is rebuilt after all three are
    // shortened to 300 ms.
    translator = neuerTranslator();
    HttpAntwort still;
    still.schweigen = true;
    server.antworteImmer(still);

    for (UebersetzerTyp typ : alleUebersetzerTypen) {
        SCOPED_TRACE(bezeichner(typ).toStdString());
        translator->setUebersetzer(typ);
        QElapsedTimer uhr;
        uhr.start();
        EXPECT_EQ(translate(QStringLiteral("Milch"), QStringLiteral("pl")), std::nullopt);
        // At least 280 ms allows a little timer slack below 300 ms. Less than 5000 ms shows the
        // short limit, not the default 10 or 15 s, ended the wait.
        EXPECT_GE(uhr.elapsed(), 280);
        EXPECT_LT(uhr.elapsed(), 5000);
    }
    // Three requests in total, one per service: each times out once and is not repeated.
    EXPECT_EQ(server.anfragen().size(), 3);
}

TEST_F(MlTranslatorTest, DefaultsAreThePublicHttpsServicesWithTheirTimeLimits)
{
    // Default-constructed values are checked, so the fixture's loopback endpoints and any changed
    // limits do not matter here.
    const UebersetzerEndpunkte standard;
    for (const QUrl& url : {standard.deepl, standard.libreTranslate, standard.myMemory}) {
        EXPECT_TRUE(url.isValid()) << url.toString().toStdString();
        EXPECT_EQ(url.scheme(), QStringLiteral("https")) << url.toString().toStdString();
    }
    const UebersetzerZeitlimits limits;
    EXPECT_EQ(limits.deepl, 15s);
    EXPECT_EQ(limits.libreTranslate, 15s);
    EXPECT_EQ(limits.myMemory, 10s);
}

TEST_F(MlTranslatorTest, CacheKeysSeparateDirectionAndLanguage)
{
    // The handler answers by langpair in the query, so each direction gets a distinct text and a
    // wrong cache key would show as a wrong answer. No service is chosen, so the default MyMemory
    // is used.
    server.setHandler([](const HttpAnfrage& anfrage) {
        const QByteArray text = anfrage.query.contains("langpair=de%7Cpl")   ? "Mleko"
                                : anfrage.query.contains("langpair=pl%7Cde") ? "Milch (de)"
                                                                            : "Milk";
        return antwort(200, erfolg(UebersetzerTyp::mymemory, text));
    });

    EXPECT_EQ(translate(QStringLiteral("Milch"), QStringLiteral("pl")), QStringLiteral("Mleko"));
    EXPECT_EQ(translator->ausCache(QStringLiteral("de_pl_Milch")), QStringLiteral("Mleko"));
    EXPECT_EQ(server.anfragen().size(), 1);

    // Same text, same direction and language: from the cache.
    EXPECT_EQ(translate(QStringLiteral("Milch"), QStringLiteral("pl")), QStringLiteral("Mleko"));
    EXPECT_EQ(server.anfragen().size(), 1);

    // The opposite direction has its own key.
    EXPECT_EQ(translateToGerman(QStringLiteral("Milch"), QStringLiteral("pl")), QStringLiteral("Milch (de)"));
    EXPECT_EQ(translator->ausCache(QStringLiteral("pl_de_Milch")), QStringLiteral("Milch (de)"));
    EXPECT_EQ(server.anfragen().size(), 2);
    EXPECT_EQ(translateToGerman(QStringLiteral("Milch"), QStringLiteral("pl")), QStringLiteral("Milch (de)"));
    EXPECT_EQ(server.anfragen().size(), 2);

    // Another language too.
    EXPECT_EQ(translate(QStringLiteral("Milch"), QStringLiteral("en")), QStringLiteral("Milk"));
    EXPECT_EQ(translator->ausCache(QStringLiteral("de_en_Milch")), QStringLiteral("Milk"));
    EXPECT_EQ(server.anfragen().size(), 3);

    // A change of service keeps the cache.
    translator->setUebersetzer(UebersetzerTyp::deepl);
    // After switching to DeepL, the cached "de_pl_Milch" still answers with no request, so the key
    // does not include the service.
    EXPECT_EQ(translate(QStringLiteral("Milch"), QStringLiteral("pl")), QStringLiteral("Mleko"));
    EXPECT_EQ(server.anfragen().size(), 3);
    // cacheKey joins source, target and text with underscores: "de", "pl" and "Milch" give
    // "de_pl_Milch".
    EXPECT_EQ(MlTranslator::cacheKey(QStringLiteral("de"), QStringLiteral("pl"), QStringLiteral("Milch")),
              QStringLiteral("de_pl_Milch"));
}

// Text into German, and empty text, come back unchanged from every service without any request,
// even though the server would answer.
TEST_F(MlTranslatorTest, GermanOrEmptyTextNeedsNoRequest)
{
    server.antworteImmer(antwort(200, erfolg(UebersetzerTyp::mymemory, "falsch")));
    struct Fall
    {
        bool zuDeutsch;
        QString text;
        QString sprache;
    };
    const Fall faelle[] = {
        {false, QStringLiteral("Milch"), QStringLiteral("de")},
        {false, QString(), QStringLiteral("pl")},
        {true, QStringLiteral("Milch"), QStringLiteral("de")},
        {true, QString(), QStringLiteral("en")},
    };
    for (UebersetzerTyp typ : alleUebersetzerTypen) {
        translator->setUebersetzer(typ);
        for (const Fall& fall : faelle) {
            SCOPED_TRACE(bezeichner(typ).toStdString() + " " + fall.text.toStdString() + " " + fall.sprache.toStdString());
            const auto ergebnis = fall.zuDeutsch ? translateToGerman(fall.text, fall.sprache)
                                                 : translate(fall.text, fall.sprache);
            EXPECT_EQ(ergebnis, fall.text);
        }
    }
    EXPECT_TRUE(server.anfragen().isEmpty());
}

TEST_F(MlTranslatorTest, DeepLWithoutKeySendsThePlaceholderSetting)
{
    QCoro::waitFor(translator->initialize());
    translator->setUebersetzer(UebersetzerTyp::deepl);
    // The service refuses the placeholder.
    server.antworteImmer(antwort(403, R"({"message":"Authorization failure, check auth_key"})"));

    EXPECT_EQ(translate(QStringLiteral("Milch"), QStringLiteral("pl")), std::nullopt);
    ASSERT_EQ(server.anfragen().size(), 1);
    // Without a stored key the placeholder from the default setting is sent and compared as it
    // stands. The service's refusal ends in nullopt.
    EXPECT_TRUE(server.anfragen()[0].body.startsWith("auth_key=zmale_heg_ibg_dejvkexirqc&text=Milch&"))
        << server.anfragen()[0].body.toStdString();
    EXPECT_EQ(MlTranslator::standardDeeplPlatzhalter, QStringLiteral("zmale_heg_ibg_dejvkexirqc"));

    // The placeholder is a setting: a stored value replaces the default.
    prefs->setString(MlTranslator::deeplPlatzhalterKey, QStringLiteral("anderer_platzhalter"));
    // No initialize() runs between setting deeplPlatzhalterKey and this call, so the placeholder
    // setting is read when the request is built.
    EXPECT_EQ(translate(QStringLiteral("Milch"), QStringLiteral("pl")), std::nullopt);
    ASSERT_EQ(server.anfragen().size(), 2);
    EXPECT_TRUE(server.anfragen()[1].body.startsWith("auth_key=anderer_platzhalter&")) << server.anfragen()[1].body.toStdString();

    // A real key is sent instead of any placeholder.
    credentials.schreiben(MlTranslator::deeplKeyName, QStringLiteral("echter-key"));
    // initialize() loads the new key; the placeholder is used only while no key is loaded.
    QCoro::waitFor(translator->initialize());
    EXPECT_EQ(translate(QStringLiteral("Milch"), QStringLiteral("pl")), std::nullopt);
    ASSERT_EQ(server.anfragen().size(), 3);
    EXPECT_TRUE(server.anfragen()[2].body.startsWith("auth_key=echter-key&")) << server.anfragen()[2].body.toStdString();
}

// setUebersetzer stores the choice under uebersetzer_typ, and the very next call uses it without
// initialize(). Any other path gets "{}", which would fail.
TEST_F(MlTranslatorTest, SetUebersetzerStoresTheChoiceAndDispatchesAtOnce)
{
    server.setHandler([](const HttpAnfrage& anfrage) {
        return antwort(200, anfrage.pfad == pfadVon(UebersetzerTyp::deepl) ? erfolg(UebersetzerTyp::deepl, "Mleko")
                                                                          : QByteArray("{}"));
    });
    EXPECT_EQ(translator->aktuellerUebersetzer(), UebersetzerTyp::mymemory);

    translator->setUebersetzer(UebersetzerTyp::deepl);

    EXPECT_EQ(prefs->getString(QStringLiteral("uebersetzer_typ")), QStringLiteral("deepl"));
    EXPECT_EQ(translate(QStringLiteral("Milch"), QStringLiteral("pl")), QStringLiteral("Mleko"));
    ASSERT_EQ(server.anfragen().size(), 1);
    EXPECT_EQ(server.anfragen()[0].pfad, pfadVon(UebersetzerTyp::deepl));
}

// Only exact lower-case identifiers are recognised. An unknown or differently cased value, an
// empty string or a missing key all fall back to MyMemory.
TEST_F(MlTranslatorTest, InitializeLoadsTheStoredChoice)
{
    struct Fall
    {
        std::optional<QString> gespeichert;
        UebersetzerTyp erwartet;
    };
    const Fall faelle[] = {
        {QStringLiteral("mymemory"), UebersetzerTyp::mymemory},
        {QStringLiteral("deepl"), UebersetzerTyp::deepl},
        {QStringLiteral("libretranslate"), UebersetzerTyp::libretranslate},
        {QStringLiteral("google"), UebersetzerTyp::mymemory},
        {QStringLiteral("DeepL"), UebersetzerTyp::mymemory},
        {QString(), UebersetzerTyp::mymemory},
        {std::nullopt, UebersetzerTyp::mymemory},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.gespeichert.value_or(QStringLiteral("<none>")).toStdString());
        if (fall.gespeichert)
            prefs->setString(QStringLiteral("uebersetzer_typ"), *fall.gespeichert);
        else
            prefs->remove(QStringLiteral("uebersetzer_typ"));
        // A new translator per case, since initialize() reads the stored choice and reusing one
        // would not show what it loads.
        auto neu = neuerTranslator();
        QCoro::waitFor(neu->initialize());
        EXPECT_EQ(neu->aktuellerUebersetzer(), fall.erwartet);
    }
}

// initialize() reads both keys again every time, so a key changed in the store after one call is
// picked up by the next.
TEST_F(MlTranslatorTest, InitializeLoadsBothKeysAfreshEachTime)
{
    QCoro::waitFor(translator->initialize());
    EXPECT_EQ(translator->deeplApiKey(), QString());
    EXPECT_EQ(translator->libreApiKey(), QString());

    credentials.schreiben(MlTranslator::deeplKeyName, QStringLiteral("d-1"));
    credentials.schreiben(MlTranslator::libreKeyName, QStringLiteral("l-1"));
    QCoro::waitFor(translator->initialize());
    EXPECT_EQ(translator->deeplApiKey(), QStringLiteral("d-1"));
    EXPECT_EQ(translator->libreApiKey(), QStringLiteral("l-1"));

    credentials.schreiben(MlTranslator::libreKeyName, QStringLiteral("l-2"));
    QCoro::waitFor(translator->initialize());
    EXPECT_EQ(translator->libreApiKey(), QStringLiteral("l-2"));

    // The loaded key is the one sent.
    translator->setUebersetzer(UebersetzerTyp::libretranslate);
    server.antworteImmer(antwort(200, erfolg(UebersetzerTyp::libretranslate, "Mleko")));
    EXPECT_EQ(translate(QStringLiteral("Brot"), QStringLiteral("pl")), QStringLiteral("Mleko"));
    ASSERT_EQ(server.anfragen().size(), 1);
    // The body ends with the last loaded key, "l-2", so the key in use is the one loaded most
    // recently.
    EXPECT_TRUE(server.anfragen()[0].body.endsWith(R"("api_key":"l-2"})")) << server.anfragen()[0].body.toStdString();
}

// Keys left in the preference store are trimmed, written to the persistent credential store
// (replacing what it held), and removed from preferences. A translator built afterwards finds them
// in the credential store alone.
TEST_F(MlTranslatorTest, KeysLeftInThePreferenceStoreMoveToTheCredentialStore)
{
    prefs->setString(QStringLiteral("deepl_api_key"), QStringLiteral("  alt-deepl \n"));
    prefs->setString(QStringLiteral("libre_api_key"), QStringLiteral("alt-libre"));
    credentials.schreiben(MlTranslator::libreKeyName, QStringLiteral("wird-ersetzt"));

    QCoro::waitFor(translator->initialize());

    EXPECT_EQ(translator->deeplApiKey(), QStringLiteral("alt-deepl"));
    EXPECT_EQ(translator->libreApiKey(), QStringLiteral("alt-libre"));
    EXPECT_EQ(credentials.lesen(QStringLiteral("deepl_api_key")), QStringLiteral("alt-deepl"));
    EXPECT_EQ(credentials.lesen(QStringLiteral("libre_api_key")), QStringLiteral("alt-libre"));
    EXPECT_FALSE(prefs->containsKey(QStringLiteral("deepl_api_key")));
    EXPECT_FALSE(prefs->containsKey(QStringLiteral("libre_api_key")));

    // After a restart the keys come from the credential store alone.
    auto nachNeustart = neuerTranslator();
    QCoro::waitFor(nachNeustart->initialize());
    EXPECT_EQ(nachNeustart->deeplApiKey(), QStringLiteral("alt-deepl"));
    EXPECT_EQ(nachNeustart->libreApiKey(), QStringLiteral("alt-libre"));
}

TEST_F(MlTranslatorTest, OldKeysStayWhereTheyAreWhileOnlyTheSessionKeepsKeys)
{
    prefs->setString(QStringLiteral("deepl_api_key"), QStringLiteral("alt-deepl"));
    // Taken before initialize(), so the later comparison shows no preference key was added or
    // removed.
    const QStringList keysVorher = prefs->keys();
    SessionCredentialStore nurSitzung;
    auto sitzungsTranslator = neuerTranslator(&nurSitzung);

    QCoro::waitFor(sitzungsTranslator->initialize());

    // The key works, and moving it would lose it at the next start: the old copy stays.
    EXPECT_EQ(sitzungsTranslator->deeplApiKey(), QStringLiteral("alt-deepl"));
    EXPECT_FALSE(sitzungsTranslator->apiKeysBleibenErhalten());
    EXPECT_EQ(prefs->getString(QStringLiteral("deepl_api_key")), QStringLiteral("alt-deepl"));
    EXPECT_EQ(prefs->keys(), keysVorher);
}

// speichereApiKeys trims both inputs and writes them to the credential store only. The scan of
// every preference text shows that neither the new keys nor the leftover old value remain there.
TEST_F(MlTranslatorTest, SavedKeysGoToTheCredentialStoreOnly)
{
    prefs->setString(QStringLiteral("libre_api_key"), QStringLiteral("uralt"));

    EXPECT_TRUE(QCoro::waitFor(translator->speichereApiKeys(QStringLiteral("  neu-deepl "), QStringLiteral("neu-libre\t"))));

    EXPECT_EQ(translator->deeplApiKey(), QStringLiteral("neu-deepl"));
    EXPECT_EQ(translator->libreApiKey(), QStringLiteral("neu-libre"));
    EXPECT_EQ(credentials.lesen(MlTranslator::deeplKeyName), QStringLiteral("neu-deepl"));
    EXPECT_EQ(credentials.lesen(MlTranslator::libreKeyName), QStringLiteral("neu-libre"));
    EXPECT_TRUE(translator->apiKeysBleibenErhalten());
    for (const QString& wert : alleWerte()) {
        EXPECT_FALSE(wert.contains(QStringLiteral("neu-")) || wert.contains(QStringLiteral("uralt")))
            << wert.toStdString();
    }

    // An empty field removes the stored key.
    EXPECT_TRUE(QCoro::waitFor(translator->speichereApiKeys(QStringLiteral("   "), QStringLiteral("neu-libre"))));
    // A field of only spaces trims to empty and removes the stored key instead of storing an empty
    // one.
    EXPECT_EQ(credentials.lesen(MlTranslator::deeplKeyName), std::nullopt);
    EXPECT_EQ(translator->deeplApiKey(), QString());
}

// instance() starts null in this test, returns what setInstance set, and is null again once that
// translator is destroyed.
TEST_F(MlTranslatorTest, InstanceIsTheOneSetAndGoesWithIt)
{
    EXPECT_EQ(MlTranslator::instance(), nullptr);
    MlTranslator::setInstance(translator.get());
    EXPECT_EQ(MlTranslator::instance(), translator.get());
    translator.reset();
    EXPECT_EQ(MlTranslator::instance(), nullptr);
}

// index gives the position in alleUebersetzerTypen, and identifiers round-trip through
// uebersetzerTypAusBezeichner. A display name such as "MyMemory" is not accepted as an identifier.
TEST(UebersetzerTyp, IdentifiersIndicesAndNames)
{
    struct Fall
    {
        UebersetzerTyp typ;
        int index;
        const char* bezeichner;
        const char* name;
    };
    const Fall faelle[] = {
        {UebersetzerTyp::mymemory, 0, "mymemory", "MyMemory"},
        {UebersetzerTyp::deepl, 1, "deepl", "DeepL"},
        {UebersetzerTyp::libretranslate, 2, "libretranslate", "LibreTranslate"},
    };
    for (const Fall& fall : faelle) {
        EXPECT_EQ(index(fall.typ), fall.index);
        EXPECT_EQ(alleUebersetzerTypen[static_cast<size_t>(fall.index)], fall.typ);
        EXPECT_EQ(bezeichner(fall.typ), QString::fromLatin1(fall.bezeichner));
        EXPECT_EQ(anzeigename(fall.typ), QString::fromLatin1(fall.name));
        EXPECT_EQ(uebersetzerTypAusBezeichner(QString::fromLatin1(fall.bezeichner)), fall.typ);
    }
    EXPECT_EQ(uebersetzerTypAusBezeichner(QStringLiteral("MyMemory")), std::nullopt);
}

} // namespace
