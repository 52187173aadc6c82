// The category editor's state: saving with the German-name lookup, the missing-translations dialog,
// the automatic run and the step-by-step translation, against a loopback service standing in for
// MyMemory that answers, fails, answers slowly or answers with markup.

#include "core/platform/credential_store.h"
#include "core/state/kategorie_editor_state.h"
#include "core/store/preference_store.h"
#include "core/translate/ml_translator.h"
#include "support/fakes.h"
#include "support/loopback_http_server.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QUrlQuery>

using namespace korbly;
using namespace korbly::test;

namespace {

// Answers the editor's dialogs as the test says and records what was shown.
class SkriptEditorPrompts final : public KategorieEditorPrompts
{
public:
    // Answer returned by every missing-translations dialog; left unset, it returns std::nullopt.
    std::optional<UebersetzungsWeg> weg;
    // Optional script for each per-language dialog; when unset, that dialog answers std::nullopt.
    std::function<QCoro::Task<std::optional<EinzelAntwort>>(KategorieEditorState&, QString, bool)> einzeln;

    // Each missing-translations dialog shown, in order.
    QList<FehlendeUebersetzungenDialog> dialoge;
    // Language codes of the per-language dialogs, in the order they were opened.
    QStringList sprachDialoge;
    // Texts passed to the error dialog, whose title is ignored.
    QStringList fehlerTexte;

    QCoro::Task<std::optional<UebersetzungsWeg>> fehlendeUebersetzungen(FehlendeUebersetzungenDialog dialog) override
    {
        dialoge << dialog;
        co_return weg;
    }
    QCoro::Task<std::optional<EinzelAntwort>> einzelneSprache(KategorieEditorState& state, QString sprache, bool letzte) override
    {
        sprachDialoge << sprache;
        if (!einzeln)
            co_return std::nullopt;
        // The editor state is handed to the script, so it can run translations while the dialog is
        // "open".
        co_return co_await einzeln(state, sprache, letzte);
    }
    QCoro::Task<> fehler(QString, QString text) override
    {
        fehlerTexte << text;
        co_return;
    }
};

// The text and target language of a MyMemory request.
std::pair<QString, QString> anfrageVon(const HttpAnfrage& a)
{
    // The raw query is percent-encoded ASCII; values are then fully decoded.
    const QUrlQuery q(QString::fromLatin1(a.query));
    const QString paar = q.queryItemValue(QStringLiteral("langpair"), QUrl::FullyDecoded);
    // The target language is the part after '|' in langpair; for "de|pl" it yields "pl".
    return {q.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), paar.section(u'|', 1)};
}

// Builds a reply body with the text under responseData.translatedText, the field the translator
// reads.
HttpAntwort myMemory(const QString& text)
{
    HttpAntwort a;
    Json body = Json::object();
    body["responseData"] = Json::object({{"translatedText", toStd(text)}});
    a.body = dumpJson(body).toUtf8();
    return a;
}

// A server error with an empty body.
HttpAntwort fehlschlag()
{
    HttpAntwort a;
    a.status = 500;
    return a;
}

// Two products and no translations, so multilingual mode finds all four foreign languages missing.
Kategorie milchprodukte()
{
    Kategorie k;
    k.id = QStringLiteral("k1");
    k.name = QStringLiteral("Milchprodukte");
    k.produkte = {QStringLiteral("Milch"), QStringLiteral("Butter")};
    return k;
}

class KategorieEditorTest : public ::testing::Test
{
protected:
    // Every test needs the loopback server. The proxy is turned off so requests reach it directly,
    // and the translator's MyMemory endpoint points at its /mm path.
    void SetUp() override
    {
        ASSERT_TRUE(server.laeuft());
        prefs = PreferenceStore::open(freshDir(QStringLiteral("editor")) + "/prefs.sqlite");
        ASSERT_TRUE(prefs);
        netz.setProxy(QNetworkProxy::NoProxy);
        QUrl url = server.basisUrl();
        url.setPath(QStringLiteral("/mm"));
        endpunkte.myMemory = url;
        translator = std::make_unique<MlTranslator>(*prefs, credentials, netz, endpunkte);
    }

    // The online flag is what the editor's internet check returns; each category passed to
    // onGespeichert is collected in gespeichert.
    std::unique_ptr<KategorieEditorState> editor(std::optional<Kategorie> kategorie, bool mehrsprachig = true,
                                                 QStringList vergeben = {}, bool online = true)
    {
        KategorieEditorEingabe e;
        e.kategorie = std::move(kategorie);
        e.mehrsprachig = mehrsprachig;
        e.vergebeneNamen = std::move(vergeben);
        KategorieEditorDienste d;
        d.notifier = &notifier;
        d.prompts = &prompts;
        d.translator = translator.get();
        d.internetPruefung = [online]() -> QCoro::Task<bool> { co_return online; };
        d.onGespeichert = [this](const Kategorie& k) { gespeichert << k; };
        return std::make_unique<KategorieEditorState>(std::move(e), std::move(d));
    }

    LoopbackHttpServer server;
    QNetworkAccessManager netz;
    std::unique_ptr<PreferenceStore> prefs;
    SessionCredentialStore credentials;
    UebersetzerEndpunkte endpunkte;
    std::unique_ptr<MlTranslator> translator;
    RecordingNotifier notifier;
    SkriptEditorPrompts prompts;
    QList<Kategorie> gespeichert;
};

// The automatic run over four missing languages of a category with two products: what the service
// answers decides what is saved and what is said.
TEST_F(KategorieEditorTest, AutomaticRunSavesOnlyWhenEveryTranslationArrived)
{
    struct Fall
    {
        const char* name;
        std::function<HttpAntwort(const QString& text, const QString& sprache)> dienst;
        bool speichert;
        QString polnischerName;  // the Polish name field afterwards
        QString englischeProdukte;
        QString meldung; // part of the message shown instead of saving
    };
    const std::vector<Fall> faelle = {
        {"answers with markup, entities, commas and blanks are cleaned",
         [](const QString& text, const QString& sprache) {
             // Surrounding blanks, tags and a trailing comma must vanish and &amp; must be
             // decoded. A comma left in a product answer would break the comma-separated field.
             return myMemory(QStringLiteral("  <b>") + text + QStringLiteral("</b> &amp;, ") + sprache + QStringLiteral("  "));
         },
         true, QStringLiteral("Milchprodukte & pl"), QStringLiteral("Milch & en, Butter & en"), QString()},
        {"English products fail: nothing saved, failures counted",
         [](const QString& text, const QString& sprache) {
             // Only the two English product requests fail; the English name still succeeds. The
             // expected English products field is then the German list "Milch, Butter".
             return sprache == u"en" && text != u"Milchprodukte" ? fehlschlag() : myMemory(text + u'-' + sprache);
         },
         false, QStringLiteral("Milchprodukte-pl"), QStringLiteral("Milch, Butter"),
         QStringLiteral("2 von 12 Übersetzungen fehlgeschlagen")},
        {"an answer of nothing but markup and blanks is a failure",
         [](const QString& text, const QString& sprache) {
             // The Polish name's answer holds only markup and blanks, so the field stays empty and
             // it counts as one failure.
             return text == u"Milchprodukte" && sprache == u"pl" ? myMemory(QStringLiteral(" <i> </i> ")) : myMemory(text + u'-' + sprache);
         },
         false, QString(), QStringLiteral("Milch-en, Butter-en"), QStringLiteral("1 von 12 Übersetzungen fehlgeschlagen")},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        gespeichert.clear();
        // Resets the scripted answers and records left by the previous case.
        prompts = SkriptEditorPrompts();
        prompts.weg = KategorieEditorPrompts::UebersetzungsWeg::automatisch;
        // A fresh translator, so earlier cases' answers are not reused and every case sends all
        // twelve requests.
        translator = std::make_unique<MlTranslator>(*prefs, credentials, netz, endpunkte); // an empty cache
        server.anfragenLeeren();
        // The handler captures the case by reference; this is sound because each case finishes
        // before the loop moves on.
        server.setHandler([&](const HttpAnfrage& a) {
            const auto [text, sprache] = anfrageVon(a);
            return f.dienst(text, sprache);
        });
        auto state = editor(milchprodukte());
        int groessterGesamt = 0;
        int dialogeAuf = 0;
        // Tracks the highest total reported and whether the signal fired while the run flag was
        // set, which shows progress was published during the run.
        QObject::connect(state.get(), &KategorieEditorState::automatikGeaendert, [&] {
            groessterGesamt = std::max(groessterGesamt, state->_gesamt);
            if (state->_automatikLaeuft)
                ++dialogeAuf;
        });

        // One call covers the dialog, the twelve requests and then either the save or the error
        // dialog.
        QCoro::waitFor(state->_speichern());

        ASSERT_EQ(prompts.dialoge.size(), 1);
        EXPECT_EQ(prompts.dialoge[0].text, QStringLiteral("Für folgende Sprachen fehlen Übersetzungen: Polnisch, Englisch, "
                                                          "Tschechisch, Niederländisch"));
        EXPECT_EQ(prompts.dialoge[0].info, QStringLiteral("Deutsch: \"Milchprodukte\"\nProdukte: 2"));
        EXPECT_EQ(groessterGesamt, 12); // four languages × (name + two products)
        EXPECT_GT(dialogeAuf, 0);
        EXPECT_FALSE(state->_automatikLaeuft);
        // Exactly one request per text: failures are not retried.
        EXPECT_EQ(server.anfragen().size(), 12);
        EXPECT_EQ(state->nameControllers.value("pl"), f.polnischerName);
        EXPECT_EQ(state->produkteControllers.value("en"), f.englischeProdukte);
        EXPECT_EQ(gespeichert.size(), f.speichert ? 1 : 0);
        if (f.speichert) {
            EXPECT_EQ(gespeichert[0].nameTranslations->value("pl"), f.polnischerName);
            EXPECT_EQ(gespeichert[0].produkteTranslations->value("en"),
                      QStringList({QStringLiteral("Milch & en"), QStringLiteral("Butter & en")}));
            EXPECT_TRUE(prompts.fehlerTexte.isEmpty());
        } else {
            ASSERT_EQ(prompts.fehlerTexte.size(), 1);
            EXPECT_TRUE(prompts.fehlerTexte[0].contains(f.meldung)) << prompts.fehlerTexte[0].toStdString();
        }
    }
}

// A service that does not answer: Cancel ends the waiting request at once, keeps what was filled
// and saves nothing.
TEST_F(KategorieEditorTest, CancelAbortsTheSlowRequestKeepsFilledFieldsAndSavesNothing)
{
    // Only the Polish name gets an answer; every other request stays silent, so the run stalls on
    // its second request.
    server.setHandler([](const HttpAnfrage& a) {
        const auto [text, sprache] = anfrageVon(a);
        if (sprache == u"pl" && text == u"Milchprodukte")
            return myMemory(QStringLiteral("Nabiał"));
        HttpAntwort still;
        still.schweigen = true;
        return still;
    });
    prompts.weg = KategorieEditorPrompts::UebersetzungsWeg::automatisch;
    auto state = editor(milchprodukte());

    QElapsedTimer uhr;
    uhr.start();
    auto lauf = state->_speichern();
    // A second request means the first was answered and the second is now hanging.
    ASSERT_TRUE(warteBis([&] { return server.anfragen().size() >= 2; }));
    EXPECT_TRUE(state->_automatikLaeuft);
    EXPECT_TRUE(state->_speichertGerade);
    // Cancelling while a request hangs must also let the pending save coroutine finish.
    state->automatikAbbrechen();
    QCoro::waitFor(std::move(lauf));

    EXPECT_LT(uhr.elapsed(), 5000); // far below MyMemory's 10-second time-out
    // No further requests are sent after cancelling.
    EXPECT_EQ(server.anfragen().size(), 2);
    EXPECT_FALSE(state->_automatikLaeuft);
    EXPECT_FALSE(state->_speichertGerade);
    EXPECT_EQ(state->nameControllers.value("pl"), QStringLiteral("Nabiał"));
    // The stalled Polish product request never filled its field.
    EXPECT_TRUE(state->produkteControllers.value("pl").isEmpty());
    EXPECT_TRUE(gespeichert.isEmpty());
    EXPECT_TRUE(prompts.fehlerTexte.isEmpty());
    // Cancelling is reported through the notifier, not the error dialog.
    EXPECT_TRUE(notifier.nachrichten.contains(QStringLiteral("Übersetzung abgebrochen, nichts wurde gespeichert")));
}

// While a save waits on the network, a second press does nothing; closing the page ends the request.
TEST_F(KategorieEditorTest, SecondSaveIsIgnoredAndClosingEndsTheRequest)
{
    server.setHandler([](const HttpAnfrage&) {
        HttpAntwort still;
        still.schweigen = true;
        return still;
    });
    // A new, not multilingual category with only a Polish name, so saving must first look up the
    // German name; that is the one request that hangs.
    auto state = editor(std::nullopt, false);
    state->setName("pl", QStringLiteral("Nabiał"));

    QElapsedTimer uhr;
    uhr.start();
    auto erster = state->_speichern();
    ASSERT_TRUE(warteBis([&] { return server.anfragen().size() == 1; }));
    EXPECT_EQ(state->_warteText, QStringLiteral("Deutscher Name wird gesucht..."));
    QCoro::waitFor(state->_speichern()); // returns at once
    // Disposing ends the hanging lookup, which lets the first save finish without saving.
    state->dispose();
    QCoro::waitFor(std::move(erster));

    EXPECT_LT(uhr.elapsed(), 5000);
    // The ignored second press sent no request of its own.
    EXPECT_EQ(server.anfragen().size(), 1);
    EXPECT_TRUE(gespeichert.isEmpty());
}

// Saving without dialogs: the German-name lookup, refused names, kept lists, categories without
// products, and the product count check on every multilingual save.
TEST_F(KategorieEditorTest, SaveRules)
{
    // Only "Nabiał" is answered, wrapped in markup; all other requests fail, so no case may depend
    // on another translation.
    server.setHandler([](const HttpAnfrage& a) {
        const auto [text, sprache] = anfrageVon(a);
        return text == u"Nabiał" ? myMemory(QStringLiteral("<span>Molkerei</span>")) : fehlschlag();
    });
    Kategorie mitPolnisch = milchprodukte();
    mitPolnisch.produkteTranslations = QMap<QString, QStringList>{{"pl", {QStringLiteral("Mleko"), QStringLiteral("Masło")}}};
    // All four foreign names and no products, so nothing is missing and no translation dialog
    // appears.
    Kategorie vollstaendig = milchprodukte();
    vollstaendig.produkte.clear();
    vollstaendig.nameTranslations = QMap<QString, QString>{{"pl", "Nabiał"}, {"en", "Dairy"}, {"cs", "Mléčné"}, {"nl", "Zuivel"}};

    struct Fall
    {
        const char* name;
        std::optional<Kategorie> kategorie;
        bool mehrsprachig;
        QStringList vergeben;
        std::function<void(KategorieEditorState&)> eingabe;
        std::function<void(const QList<Kategorie>&)> pruefe;
        QString meldung; // a transient message or dialog text expected instead
    };
    // A looked-up German name also goes through the name check, so "Molkerei" collides with the
    // taken name in the second case. With multilingual off, a German list of three products is
    // saved next to the kept Polish list of two without any count check.
    const std::vector<Fall> faelle = {
        {"only a Polish name: the German name is looked up, cleaned and used", std::nullopt, false, {},
         [](KategorieEditorState& s) { s.setName("pl", QStringLiteral("Nabiał")); },
         [](const QList<Kategorie>& g) {
             ASSERT_EQ(g.size(), 1);
             EXPECT_EQ(g[0].name, QStringLiteral("Molkerei"));
             EXPECT_EQ(g[0].nameTranslations->value("pl"), QStringLiteral("Nabiał"));
         },
         QString()},
        {"a name another category carries is refused", std::nullopt, false, {QStringLiteral("Molkerei")},
         [](KategorieEditorState& s) { s.setName("pl", QStringLiteral("Nabiał")); },
         [](const QList<Kategorie>& g) { EXPECT_TRUE(g.isEmpty()); },
         QStringLiteral("Es gibt schon eine Kategorie \"Molkerei\". Bitte wählen Sie einen anderen Namen.")},
        {"multilingual off keeps the foreign product lists", mitPolnisch, false, {},
         [](KategorieEditorState& s) { s.setProdukte("de", QStringLiteral("Milch, Butter, Quark")); },
         [](const QList<Kategorie>& g) {
             ASSERT_EQ(g.size(), 1);
             EXPECT_EQ(g[0].produkte.size(), 3);
             EXPECT_EQ(g[0].produkteTranslations->value("pl"), QStringList({"Mleko", "Masło"}));
         },
         QString()},
        {"a category without products needs no foreign products", vollstaendig, true, {}, [](KategorieEditorState&) {},
         [](const QList<Kategorie>& g) {
             ASSERT_EQ(g.size(), 1);
             EXPECT_TRUE(g[0].produkte.isEmpty());
             EXPECT_FALSE(g[0].produkteTranslations.has_value());
         },
         QString()},
        {"product lists out of step are refused", vollstaendig, true, {},
         [](KategorieEditorState& s) {
             s.setProdukte("de", QStringLiteral("Milch, Butter, Quark"));
             s.setProdukte("pl", QStringLiteral("Mleko, Masło, Twaróg"));
             s.setProdukte("en", QStringLiteral("Milk, Butter"));
             s.setProdukte("cs", QStringLiteral("Mléko, Máslo, Tvaroh"));
             s.setProdukte("nl", QStringLiteral("Melk, Boter, Kwark"));
         },
         [](const QList<Kategorie>& g) { EXPECT_TRUE(g.isEmpty()); },
         QStringLiteral("Nach der Übersetzung stimmt die Produktanzahl nicht:\n\nEnglisch: 2 (3)")},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        gespeichert.clear();
        notifier.nachrichten.clear();
        prompts = SkriptEditorPrompts();
        auto state = editor(f.kategorie, f.mehrsprachig, f.vergeben);
        f.eingabe(*state);
        QCoro::waitFor(state->_speichern());
        f.pruefe(gespeichert);
        EXPECT_TRUE(prompts.dialoge.isEmpty()); // nothing was missing
        if (f.meldung.isEmpty()) {
            EXPECT_TRUE(notifier.nachrichten.isEmpty() && prompts.fehlerTexte.isEmpty());
        } else {
            // A refusal may arrive as a transient message or as an error dialog; either is
            // accepted.
            EXPECT_TRUE(notifier.nachrichten.contains(f.meldung) || prompts.fehlerTexte.contains(f.meldung))
                << notifier.nachrichten.join('|').toStdString() << prompts.fehlerTexte.join('|').toStdString();
        }
    }
}

// Step by step: each language's dialog translates its name and products through the state, and the
// last one saves. Without a connection the automatic way is not offered.
TEST_F(KategorieEditorTest, StepByStepTranslatesEachLanguageAndSaves)
{
    // Answers are recognisable as text_language, e.g. "Milch" to English gives "Milch_en".
    server.setHandler([](const HttpAnfrage& a) {
        const auto [text, sprache] = anfrageVon(a);
        return myMemory(text + u'_' + sprache);
    });
    prompts.weg = KategorieEditorPrompts::UebersetzungsWeg::schrittweise;
    QStringList letzte;
    // Each dialog records whether it was the last one, translates the name and then the products
    // through the state, checks that progress reached 1.0, and asks to save only on the last.
    prompts.einzeln = [&](KategorieEditorState& s, QString sprache, bool istLetzte) -> QCoro::Task<std::optional<KategorieEditorPrompts::EinzelAntwort>> {
        letzte << QString::number(istLetzte);
        EXPECT_EQ(s.einzelneSpracheTexte("pl").titel, QStringLiteral("Polnisch bearbeiten"));
        co_await s.nameUebersetzen(sprache);
        co_await s.produkteUebersetzen(sprache);
        EXPECT_DOUBLE_EQ(s._fortschritt, 1.0);
        co_return istLetzte ? KategorieEditorPrompts::EinzelAntwort::speichern : KategorieEditorPrompts::EinzelAntwort::weiter;
    };
    // Offline, the dialog is still offered. Step-by-step translation still reaches the loopback
    // service, because only the internet check is faked as failing.
    auto state = editor(milchprodukte(), true, {}, false);
    QCoro::waitFor(state->_speichern());

    ASSERT_EQ(prompts.dialoge.size(), 1);
    EXPECT_FALSE(prompts.dialoge[0].online);
    EXPECT_EQ(prompts.dialoge[0].automatisch, QStringLiteral("Online nicht verfügbar"));
    // Languages are asked in the fixed order Polish, English, Czech, Dutch.
    EXPECT_EQ(prompts.sprachDialoge, QStringList({"pl", "en", "cs", "nl"}));
    EXPECT_EQ(letzte, QStringList({"0", "0", "0", "1"}));
    ASSERT_EQ(gespeichert.size(), 1);
    EXPECT_EQ(gespeichert[0].nameTranslations->value("cs"), QStringLiteral("Milchprodukte_cs"));
    EXPECT_EQ(gespeichert[0].produkteTranslations->value("nl"), QStringList({"Milch_nl", "Butter_nl"}));
}

TEST(KategorieEditorAntwort, MarkupIsRemovedAndEntitiesDecoded)
{
    // Blanks are trimmed, tags stripped, and named, decimal and hex entities decoded, with commas
    // dropped. A result that is empty after cleaning becomes std::nullopt, while an unknown entity
    // and &#0; stay as written.
    const std::vector<std::pair<QString, std::optional<QString>>> faelle = {
        {QStringLiteral("Mleko"), QStringLiteral("Mleko")},
        {QStringLiteral("  <p>Ser <b>żółty</b></p> "), QStringLiteral("Ser żółty")},
        {QStringLiteral("Fish &amp; chips, &quot;fresh&quot; &#39;n&#x27; good"), QStringLiteral("Fish & chips \"fresh\" 'n' good")},
        {QStringLiteral("<img src=x onerror=alert(1)>"), std::nullopt},
        {QStringLiteral(" , "), std::nullopt},
        {QStringLiteral("&unknown; &#0;"), QStringLiteral("&unknown; &#0;")},
    };
    for (const auto& [antwort, erwartet] : faelle)
        EXPECT_EQ(KategorieEditorState::bereinigeAntwort(antwort), erwartet) << antwort.toStdString();
    // A missing answer stays missing.
    EXPECT_EQ(KategorieEditorState::bereinigeAntwort(std::nullopt), std::nullopt);
}

} // namespace
