// The notebook page's state over the main page's state: notes, take-back, distribution into lists
// (scripted dialogs, a loopback translation service), notebook management, and notebook files.

#include "core/exchange/notizbuch_datei.h"
#include "core/models/standard_daten.h"
#include "core/platform/credential_store.h"
#include "core/settings/einstellungen.h"
#include "core/state/korbly_page_state.h"
#include "core/state/notizbuch_page_state.h"
#include "core/store/preference_store.h"
#include "core/translate/ml_translator.h"
#include "support/fakes.h"
#include "support/loopback_http_server.h"
#include "support/scripted_prompts.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QUrlQuery>

using namespace korbly;
using namespace korbly::test;

namespace {

// Each test gets a fresh folder and preference store, a main page state loaded from it and a
// notebook page over that state, with scripted dialogs and a recording notifier.
class NotizbuchTest : public ::testing::Test
{
protected:
    // Order matters: the store exists before the settings read it, and the supermarkets are stored
    // before the main page loads, so its load sees Aldi and Lidl with Aldi chosen.
    void SetUp() override
    {
        ordner = freshDir(QStringLiteral("notizbuch"));
        store = PreferenceStore::open(ordner + "/prefs.sqlite");
        ASSERT_TRUE(store);
        // The settings calls are coroutines; waitFor runs each to its end before the next step.
        QCoro::waitFor(einstellungen.initialisieren(store.get()));
        // No online completion unless a test asks for it.
        QCoro::waitFor(einstellungen.setUebersetzungsModus(QStringLiteral("offline")));
        // Two supermarkets; their ids name the stored lists under "korbly_" plus the id.
        store->setString("supermaerkte", R"([{"id":"aldi","name":"Aldi","farbe":"#E31837"},)"
                                         R"({"id":"lidl","name":"Lidl","farbe":"#00529B"}])");
        store->setString("ausgewaehlterSupermarkt", "aldi");
        starteHauptseite();
    }

    // Also used to simulate a restart: the notebook page is released before the main page state it
    // was made from, then both are rebuilt from the store.
    void starteHauptseite()
    {
        seite.reset();
        state.reset();
        // The main page's services point at the fixture's store, settings and fakes, which outlive
        // both page states.
        KorblyPageDienste d;
        d.store = store.get();
        d.einstellungen = &einstellungen;
        d.notifier = &notifier;
        d.prompts = &prompts;
        state = std::make_unique<KorblyPageState>(std::move(d));
        // Loads the stored data to its end before the notebook page is opened over it.
        QCoro::waitFor(state->_ladenDaten());
        oeffneSeite();
    }

    // Rebuilds the notebook page over the main page's current context; tests call it after
    // changing that state or the settings.
    void oeffneSeite() { seite = std::make_unique<NotizbuchPageState>(state->notizbuchKontext(), notifier, &nbPrompts); }

    // The notebooks as the store holds them.
    QList<Notizbuch> gespeicherteNotizbuecher()
    {
        QStringList unlesbar;
        // A missing key reads as an empty array; unreadable entries would be collected and fail
        // the test.
        auto liste = KorblyPageState::leseListe<Notizbuch>(*store, "x", store->getString("notizbuecher").value_or("[]"),
                                                           unlesbar);
        EXPECT_TRUE(unlesbar.isEmpty());
        return liste;
    }

    // Reads the stored list of one supermarket, failing the test on any unreadable entry.
    QList<RavivavIvez> gespeicherteListe(const QString& id)
    {
        QStringList unlesbar;
        auto liste = KorblyPageState::leseListe<RavivavIvez>(*store, "x",
                                                             store->getString("korbly_" + id).value_or("[]"), unlesbar);
        EXPECT_TRUE(unlesbar.isEmpty());
        return liste;
    }

    // Adds a note and selects it in the distribute mode; answers its id.
    QString notizZumVerteilen(const QString& text)
    {
        EXPECT_TRUE(seite->_notizHinzufuegen(text));
        // New notes go first, as the notes test asserts, so first() is the note just added.
        const QString id = seite->_notizen().first().id;
        seite->_verteilenModusEin();
        seite->_auswahlUmschalten(id);
        return id;
    }

    // Looks a note up by id; a missing one fails the test and yields an empty note.
    Notiz notiz(const QString& id)
    {
        for (const Notiz& n : seite->_notizen())
            if (n.id == id)
                return n;
        ADD_FAILURE() << "no note " << id.toStdString();
        return {};
    }

    // Runs the distribution coroutine to its end, dialogs and network included.
    void verteile() { QCoro::waitFor(seite->_notizenVerteilen()); }

    QString ordner;
    std::unique_ptr<PreferenceStore> store;
    AppEinstellungen einstellungen;
    RecordingNotifier notifier;
    ScriptedPrompts prompts;
    ScriptedNotizbuchPrompts nbPrompts;
    // Members are destroyed in reverse order, so the notebook page goes before the main page
    // state, and both before the fakes, settings and store they use.
    std::unique_ptr<KorblyPageState> state;
    std::unique_ptr<NotizbuchPageState> seite;
};

// Each article gets a new id and always the category Milchprodukte.
RavivavIvez artikel(const QString& name, qint64 anzahl = 1, std::optional<double> menge = std::nullopt,
                    std::optional<Mengeneinheit> einheit = std::nullopt)
{
    RavivavIvez a;
    a.id = neueUuid();
    a.name = name;
    a.anzahl = anzahl;
    a.menge = menge;
    a.einheit = einheit;
    a.kategorie = QStringLiteral("Milchprodukte");
    return a;
}

// ---- Notes ----

TEST_F(NotizbuchTest, notizenWerdenSofortGespeichertUndNeuesteZuerst)
{
    // Text of spaces only is no note.
    EXPECT_FALSE(seite->_notizHinzufuegen(QStringLiteral("   ")));
    // The note is stored trimmed.
    EXPECT_TRUE(seite->_notizHinzufuegen(QStringLiteral("  2 mal Milch ")));
    EXPECT_TRUE(seite->_notizHinzufuegen(QStringLiteral("Brot")));
    ASSERT_EQ(seite->_notizen().size(), 2);
    EXPECT_EQ(seite->_notizen()[0].text, "Brot");
    EXPECT_EQ(seite->_notizen()[1].text, "2 mal Milch");

    const QString id = seite->_notizen()[1].id;
    // Blanking a note out by editing is refused, like adding blank text.
    EXPECT_FALSE(seite->_notizBearbeiten(id, QStringLiteral("  ")));
    EXPECT_TRUE(seite->_notizBearbeiten(id, QStringLiteral("3 mal Milch")));
    EXPECT_TRUE(seite->_notizLoeschen(seite->_notizen()[0].id));

    // The fresh store holds just one notebook, which got every note.
    const QList<Notizbuch> gespeichert = gespeicherteNotizbuecher();
    ASSERT_EQ(gespeichert.size(), 1);
    ASSERT_EQ(gespeichert[0].notizen.size(), 1);
    EXPECT_EQ(gespeichert[0].notizen[0].text, "3 mal Milch");
    EXPECT_EQ(gespeichert[0].notizen[0].id, id);

    // The spoken "zurueck" deletes the newest note; with none left it deletes nothing.
    seite->_befehl(QStringLiteral("zurueck"), {});
    EXPECT_TRUE(seite->_notizen().isEmpty());
    // A second "zurueck" with no notes left must leave the store's empty notebook as it is.
    seite->_befehl(QStringLiteral("zurueck"), {});
    EXPECT_TRUE(gespeicherteNotizbuecher()[0].notizen.isEmpty());
}

TEST_F(NotizbuchTest, eineNotizGehtNieVerlorenWennDasAktuelleNotizbuchFehlt)
{
    // Creating a notebook does not choose it, so the fallback below must not pick this one.
    const QString zweites = seite->_notizbuchNeu(QStringLiteral("Einkauf"));
    // The main page's current notebook names no notebook any more (deleted elsewhere).
    state->_aktuellesNotizbuchId = QStringLiteral("weg");
    oeffneSeite();
    // The reopened page falls back to the first notebook instead of keeping the dangling id.
    EXPECT_EQ(seite->_aktuellesNotizbuchId, state->_notizbuecher.first().id);
    EXPECT_TRUE(seite->_notizHinzufuegen(QStringLiteral("Milch")));
    ASSERT_EQ(seite->_notizen().size(), 1);
    EXPECT_EQ(gespeicherteNotizbuecher().first().notizen.size(), 1);
    // The fallback is written back as the current notebook.
    EXPECT_EQ(store->getString("aktuellesNotizbuchId"), state->_notizbuecher.first().id);
    EXPECT_NE(zweites, state->_notizbuecher.first().id);
}

TEST_F(NotizbuchTest, datumstexte)
{
    // Fixed "now": 10 November, 9:30, so every case is measured against it.
    const QDateTime jetzt(QDate(2024, 11, 10), QTime(9, 30));
    const struct
    {
        QDateTime zeit;
        const char* text;
    } faelle[] = {
        {QDateTime(QDate(2024, 11, 10), QTime(8, 5)), "08:05"},
        {QDateTime(QDate(2024, 11, 9), QTime(20, 0)), "20:00"}, // yesterday evening, under 24 hours ago
        {QDateTime(QDate(2024, 11, 9), QTime(9, 0)), "Gestern"},
        {QDateTime(QDate(2024, 11, 7), QTime(9, 0)), "Vor 3 Tagen"},
        {QDateTime(QDate(2024, 11, 3), QTime(9, 31)), "Vor 6 Tagen"},
        {QDateTime(QDate(2024, 11, 3), QTime(9, 0)), "3.11.2024"},
        {QDateTime(QDate(2024, 11, 12), QTime(9, 0)), "12.11.2024"}, // the future shows its date
        {QDateTime(QDate(2024, 11, 10), QTime(9, 45)), "10.11.2024"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(seite->_formatDate(f.zeit, jetzt), QString::fromUtf8(f.text)) << f.text;
}

TEST_F(NotizbuchTest, zuruecknehmenMarktNotizenAlsNichtVerteilt)
{
    // Milch is distributed; Brot below stays undistributed, so the page has both kinds.
    notizZumVerteilen(QStringLiteral("Milch"));
    verteile();
    seite->_notizHinzufuegen(QStringLiteral("Brot"));
    ASSERT_TRUE(seite->hatVerteilteNotizen());

    seite->_zuruecknehmenModusEin();
    // Nothing selected yet: only a message, and the take-back mode stays on.
    seite->_notizenZuruecknehmen();
    EXPECT_EQ(notifier.nachrichten.last(), "Keine Notizen ausgewählt");
    EXPECT_TRUE(seite->_zuruecknehmenModus);

    // Selecting all distributed notes skips Brot.
    seite->_alleVerteiltenAuswaehlen();
    EXPECT_EQ(seite->_ausgewaehlteNotizen.size(), 1); // only the distributed note
    seite->_notizenZuruecknehmen();
    // After the take-back the mode ends and the selection is cleared.
    EXPECT_EQ(notifier.nachrichten.last(), "1 Notizen wurden zurückgenommen");
    EXPECT_FALSE(seite->_zuruecknehmenModus);
    EXPECT_TRUE(seite->_ausgewaehlteNotizen.isEmpty());
    EXPECT_FALSE(seite->hatVerteilteNotizen());
    const QList<Notizbuch> gespeichert = gespeicherteNotizbuecher();
    // The store holds no distributed note any more.
    for (const Notiz& n : gespeichert.first().notizen)
        EXPECT_FALSE(n.istVerteilt);
}

// ---- Distribution ----

TEST_F(NotizbuchTest, verteiltZeilenAlsArtikelUndMarkiertDieNotiz)
{
    // Blank and space-only lines yield no article; "2 Äpfel" becomes the product Aepfel with count
    // two and its category.
    const QString id = notizZumVerteilen(QStringLiteral("2 Äpfel\n\n  \nMilch"));
    verteile();

    ASSERT_EQ(state->_artikel.size(), 2);
    EXPECT_EQ(state->_artikel[0].name, "Aepfel");
    EXPECT_EQ(state->_artikel[0].anzahl, 2);
    EXPECT_EQ(state->_artikel[0].kategorie, "Obst & Gemuese");
    EXPECT_EQ(state->_artikel[1].name, "Milch");
    EXPECT_EQ(state->_artikel[1].kategorie, "Milchprodukte");
    // The articles go to the list of the chosen supermarket, Aldi.
    EXPECT_EQ(gespeicherteListe("aldi").size(), 2);
    EXPECT_TRUE(notiz(id).istVerteilt);
    EXPECT_TRUE(gespeicherteNotizbuecher().first().notizen.first().istVerteilt);
    EXPECT_EQ(notifier.nachrichten.last(), "Es wurden 1 Notizen verteilt und 2 Artikel erstellt.");
    // Two lines processed of two in all; the blank lines are not counted.
    EXPECT_EQ(seite->_verarbeitet, 2);
    EXPECT_EQ(seite->_gesamt, 2);
    EXPECT_FALSE(seite->_verteilenModus);
    EXPECT_FALSE(seite->_verarbeitung);
    EXPECT_TRUE(seite->_ausgewaehlteNotizen.isEmpty());
}

// A line matching no product keeps its own name, lower-cased in the expected result, and takes the
// category chosen on the page.
TEST_F(NotizbuchTest, ohneProduktNimmtDieZeileDieGewaehlteKategorie)
{
    notizZumVerteilen(QStringLiteral("3 Schrauben"));
    seite->_setzeKategorie(QStringLiteral("Haushalt"));
    verteile();
    ASSERT_EQ(state->_artikel.size(), 1);
    EXPECT_EQ(state->_artikel[0].name, "schrauben");
    EXPECT_EQ(state->_artikel[0].kategorie, "Haushalt");
    EXPECT_EQ(state->_artikel[0].anzahl, 3);
}

TEST_F(NotizbuchTest, duplikatDialogAufDerGezeigtenListe)
{
    const struct
    {
        const char* name;
        std::optional<DuplikatAntwort> antwort;
        qint64 anzahlDanach;
        bool verteilt;
        const char* nachricht;
    } faelle[] = {
        {"hinzufuegen", DuplikatAntwort{false, 3}, 5, true, "Es wurden 1 Notizen verteilt und 1 Artikel erstellt."},
        {"beibehalten", DuplikatAntwort{true, 0}, 2, true, "Es wurden 1 Notizen verteilt und 0 Artikel erstellt."},
        {"abbrechen", std::nullopt, 2, false, "Es wurden 0 Notizen verteilt und 0 Artikel erstellt."},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // Each case starts from the same one-litre Milch with count two and a single scripted
        // answer.
        state->_artikel = {artikel(QStringLiteral("Milch"), 2, 1.0, Mengeneinheit::liter)};
        prompts.duplikatAntworten = {f.antwort};
        // Recorded questions are cleared so each case checks only its own.
        prompts.duplikatFragen.clear();
        // One litre of Milch is the same amount as the existing article, so the duplicate question
        // is asked.
        const QString id = notizZumVerteilen(QStringLiteral("1 l Milch"));
        verteile();
        ASSERT_EQ(prompts.duplikatFragen.size(), 1);
        EXPECT_EQ(prompts.duplikatFragen[0].text, "\"Milch\" ist bereits in der Liste (Anzahl: 2). Soll die Anzahl erhöht werden?");
        EXPECT_EQ(prompts.duplikatFragen[0].supermarkt, "Supermarkt: Aldi");
        EXPECT_EQ(prompts.duplikatFragen[0].kategorie, "Kategorie: Milchprodukte");
        ASSERT_EQ(state->_artikel.size(), 1);
        EXPECT_EQ(state->_artikel[0].anzahl, f.anzahlDanach);
        EXPECT_EQ(notiz(id).istVerteilt, f.verteilt);
        EXPECT_EQ(notifier.nachrichten.last(), f.nachricht);
    }

    // Another amount is another article: no question.
    prompts.duplikatFragen.clear();
    // 500 ml differs from the existing litre, so a second article is added without a question.
    notizZumVerteilen(QStringLiteral("2 mal 500 ml Milch"));
    verteile();
    EXPECT_TRUE(prompts.duplikatFragen.isEmpty());
    EXPECT_EQ(state->_artikel.size(), 2);
    EXPECT_EQ(gespeicherteListe("aldi").size(), 2);
}

TEST_F(NotizbuchTest, grosseAnzahlenBleibenBegrenzt)
{
    // A count of 5000 is capped at 999.
    notizZumVerteilen(QStringLiteral("5000 Eier"));
    verteile();
    ASSERT_EQ(state->_artikel.size(), 1);
    EXPECT_EQ(state->_artikel[0].anzahl, 999);

    // Adding 999 to 990 still ends at 999, and the question already proposes 999.
    state->_artikel[0].anzahl = 990;
    prompts.duplikatAntworten = {DuplikatAntwort{false, 999}};
    notizZumVerteilen(QStringLiteral("99999999 Eier"));
    verteile();
    ASSERT_EQ(prompts.duplikatFragen.size(), 1);
    EXPECT_EQ(prompts.duplikatFragen[0].vorschlag, 999);
    EXPECT_EQ(state->_artikel[0].anzahl, 999);
}

TEST_F(NotizbuchTest, schreibtDieListeEinesAnderenSupermarkts)
{
    RavivavIvez vorhanden = artikel(QStringLiteral("Butter"), 1, 250.0, Mengeneinheit::gramm);
    // Lidl's stored list holds 250 g Butter while the main page shows Aldi.
    store->setStringUtf8("korbly_lidl", KorblyPageState::alsJsonArray(QList<RavivavIvez>{vorhanden}));
    // Aldi's stored list is kept to prove it is not touched.
    const QByteArray aldiVorher = store->getStringUtf8("korbly_aldi").value_or("");

    // Another supermarket's list compares names only: 500 g Butter asks about the 250 g one.
    prompts.duplikatAntworten = {DuplikatAntwort{false, 2}};
    const QString id = notizZumVerteilen(QStringLiteral("500 g Butter\nQuark"));
    // The target is switched to Lidl after the note is selected.
    seite->_setzeSupermarkt(QStringLiteral("lidl"));
    verteile();

    ASSERT_EQ(prompts.duplikatFragen.size(), 1);
    EXPECT_EQ(prompts.duplikatFragen[0].supermarkt, "Supermarkt: Lidl");
    const QList<RavivavIvez> lidl = gespeicherteListe("lidl");
    ASSERT_EQ(lidl.size(), 2);
    // The Butter on Lidl's list goes from one to three and keeps its 250 g, though the note asked
    // for 500 g.
    EXPECT_EQ(lidl[0].anzahl, 3);
    EXPECT_EQ(lidl[0].menge, 250.0);
    EXPECT_EQ(lidl[1].name, "Quark");
    EXPECT_EQ(lidl[1].kategorie, "Milchprodukte");
    // The main page's shown list and Aldi's stored list stay as they were.
    EXPECT_TRUE(state->_artikel.isEmpty());
    EXPECT_EQ(store->getStringUtf8("korbly_aldi").value_or(""), aldiVorher);
    EXPECT_TRUE(notiz(id).istVerteilt);
    EXPECT_EQ(notifier.nachrichten.last(), "Es wurden 1 Notizen verteilt und 2 Artikel erstellt.");

    // Keeping the existing article writes nothing and still marks the note.
    const QByteArray lidlVorher = store->getStringUtf8("korbly_lidl").value_or("");
    // Keeping the existing Quark leaves Lidl's stored list byte for byte the same.
    prompts.duplikatAntworten = {DuplikatAntwort{true, 0}};
    const QString zweite = notizZumVerteilen(QStringLiteral("Quark"));
    seite->_setzeSupermarkt(QStringLiteral("lidl"));
    verteile();
    EXPECT_EQ(store->getStringUtf8("korbly_lidl").value_or(""), lidlVorher);
    EXPECT_TRUE(notiz(zweite).istVerteilt);
}

TEST_F(NotizbuchTest, eineUnlesbareListeWirdNichtUeberschrieben)
{
    // A list whose JSON breaks off inside its second entry.
    const QString kaputt = QStringLiteral(R"([{"id":"1","name":"Milch"},{"kaputt")");
    store->setString("korbly_lidl", kaputt);
    const QString id = notizZumVerteilen(QStringLiteral("Quark\nBrot"));
    seite->_setzeSupermarkt(QStringLiteral("lidl"));
    verteile();

    // The broken list is left as it was, and a copy is kept under the ".unlesbar" key.
    EXPECT_EQ(store->getString("korbly_lidl"), kaputt);
    EXPECT_EQ(store->getString("korbly_lidl.unlesbar"), kaputt);
    EXPECT_FALSE(notiz(id).istVerteilt);
    // After the first line finds the target unreadable, the remaining line is skipped.
    EXPECT_EQ(seite->_verarbeitet, 1); // the target is skipped after the first line
    ASSERT_GE(notifier.nachrichten.size(), 2);
    // The message before the summary names the key of the kept copy.
    EXPECT_TRUE(notifier.nachrichten[notifier.nachrichten.size() - 2].contains("korbly_lidl.unlesbar"));
    EXPECT_EQ(notifier.nachrichten.last(), "Es wurden 0 Notizen verteilt und 0 Artikel erstellt.");
}

TEST_F(NotizbuchTest, abbrechenHaeltNachDerLaufendenZeileAn)
{
    NotizbuchKontext k = state->notizbuchKontext();
    // The page's own article callback, which the wrapper below still calls.
    const auto erstellen = k.onArtikelErstellen;
    // Set only after the page exists; the wrapper reads it through the reference when the first
    // line is distributed.
    NotizbuchPageState* s = nullptr;
    k.onArtikelErstellen = [&](ArtikelAusNotiz a) {
        // Cancelling while the first line is worked on lets that line finish and stops before the
        // next.
        s->_verteilenAbbrechen(); // Escape on the overlay while the first line is worked on
        return erstellen(std::move(a));
    };
    seite = std::make_unique<NotizbuchPageState>(k, notifier, &nbPrompts);
    s = seite.get();
    const QString id = notizZumVerteilen(QStringLiteral("Milch\nBrot\nQuark"));
    verteile();
    ASSERT_EQ(state->_artikel.size(), 1);
    EXPECT_EQ(state->_artikel[0].name, "Milch");
    // The note is not marked, since two of its lines were never distributed.
    EXPECT_FALSE(notiz(id).istVerteilt); // its other lines are still to be distributed
    EXPECT_FALSE(seite->_verarbeitung);
    EXPECT_EQ(notifier.nachrichten.last(), "Es wurden 0 Notizen verteilt und 1 Artikel erstellt.");
}

TEST_F(NotizbuchTest, ohneAuswahlOderZielWirdNichtsVerteilt)
{
    // Distribute mode with nothing selected only reports that no note is chosen.
    seite->_verteilenModusEin();
    verteile();
    EXPECT_EQ(notifier.nachrichten.last(), "Keine Notizen ausgewählt");
    notizZumVerteilen(QStringLiteral("Milch"));
    // With no supermarket chosen nothing is created and the distribute mode stays on.
    seite->_ausgewaehlterSupermarktId.reset();
    verteile();
    EXPECT_EQ(notifier.nachrichten.last(), "Supermarkt auswählen");
    EXPECT_TRUE(state->_artikel.isEmpty());
    EXPECT_TRUE(seite->_verteilenModus);
}

// ---- Searches ----

TEST(StandardProduktSuche, stufen)
{
    // The Polish list has three entries for two German products.
    Kategorie obst;
    obst.id = QStringLiteral("k1");
    obst.name = QStringLiteral("Obst");
    obst.produkte = {QStringLiteral("Aepfel"), QStringLiteral("Birnen")};
    obst.produkteTranslations = QMap<QString, QStringList>{{QStringLiteral("en"), {QStringLiteral("Apples")}},
                                                           {QStringLiteral("pl"), {QStringLiteral("Jabłka"), QStringLiteral("Gruszki"), QStringLiteral("Śliwki")}}};
    // Only the category name is translated here, not its product.
    Kategorie getraenke;
    getraenke.id = QStringLiteral("k2");
    getraenke.name = QStringLiteral("Getraenke");
    getraenke.produkte = {QStringLiteral("Wasser")};
    getraenke.nameTranslations = QMap<QString, QString>{{QStringLiteral("en"), QStringLiteral("Drinks")}};
    const QList<Kategorie> kategorien{obst, getraenke};
    using M = QMap<QString, QString>;
    const struct
    {
        const char* name;
        bool eingebaut;
        std::optional<StandardProduktInfo> erwartet;
    } faelle[] = {
        {"aepfel", false, StandardProduktInfo{"Aepfel", "Obst", M{{"de", "Aepfel"}, {"en", "Apples"}, {"pl", "Jabłka"}}}},
        {"GRUSZKI", false, StandardProduktInfo{"Birnen", "Obst", M{{"de", "Birnen"}, {"pl", "Gruszki"}}}},
        {"Śliwki", false, std::nullopt}, // a translation beyond the German products stands for nothing
        {"drinks", false, StandardProduktInfo{"Getraenke", "Getraenke", M{{"de", "Getraenke"}, {"en", "Drinks"}}}},
        {"Getraenke", false, std::nullopt}, // the German category name is not compared
        {"Water", false, std::nullopt},
        {"Water", true, StandardProduktInfo{"Wasser", "Getraenke",
                                            M{{"de", "Wasser"}, {"pl", "Woda"}, {"en", "Water"}, {"cs", "Voda"}, {"nl", "Water"}}}},
    };
    for (const auto& f : faelle) {
        const auto info = sucheStandardProdukt(QString::fromUtf8(f.name), kategorien, f.eingebaut);
        EXPECT_EQ(info.has_value(), f.erwartet.has_value()) << f.name;
        if (info && f.erwartet) {
            EXPECT_EQ(info->deName, f.erwartet->deName) << f.name;
            EXPECT_EQ(info->kategorie, f.erwartet->kategorie) << f.name;
            // The German wording is compared by itself, since every expected result has one.
            EXPECT_EQ(info->uebersetzungen.value("de"), f.erwartet->uebersetzungen.value("de")) << f.name;
            // Only the expected languages are compared, so further translations in the result do
            // not fail a case.
            for (auto it = f.erwartet->uebersetzungen.cbegin(); it != f.erwartet->uebersetzungen.cend(); ++it)
                EXPECT_EQ(info->uebersetzungen.value(it.key()), it.value()) << f.name << " " << it.key().toStdString();
        }
    }
    // The English category name gives the German one.
    EXPECT_EQ(_sucheUebersetzungInKategorien(QStringLiteral("drinks"), QStringLiteral("en"), kategorien), "Getraenke");
    // The German product name matches case-insensitively even when searched under English.
    EXPECT_EQ(_sucheUebersetzungInKategorien(QStringLiteral("WASSER"), QStringLiteral("en"), kategorien), "Wasser");
    // Under Polish the English category name finds nothing.
    EXPECT_EQ(_sucheUebersetzungInKategorien(QStringLiteral("drinks"), QStringLiteral("pl"), kategorien), std::nullopt);
    // Tags are removed while the text and the space between them stay.
    EXPECT_EQ(_cleanHtmlTags(QStringLiteral("<b>Milk</b> <i>x</i>")), "Milk x");
}

// ---- Translation through a loopback service ----

class NotizbuchUebersetzungTest : public NotizbuchTest
{
protected:
    void SetUp() override
    {
        // Without the loopback server the translation tests cannot run.
        ASSERT_TRUE(server.laeuft());
        // No proxy, so requests reach the loopback server directly.
        netz.setProxy(QNetworkProxy::NoProxy);
        NotizbuchTest::SetUp();
        // Polish-to-German answers only from the dictionary; German-to-any wraps the text in bold
        // with the target language; anything else gets status 500, as a failing service would.
        server.setHandler([this](const HttpAnfrage& a) {
            const QUrlQuery q(QString::fromLatin1(a.query));
            const QString text = q.queryItemValue("q", QUrl::FullyDecoded);
            const QString paar = q.queryItemValue("langpair", QUrl::FullyDecoded);
            QString antwort;
            if (paar == "pl|de")
                antwort = woerterbuch.value(text);
            else if (paar.startsWith("de|"))
                antwort = "<b>" + text + " (" + paar.mid(3) + ")</b>";
            HttpAntwort r;
            if (antwort.isEmpty()) {
                r.status = 500;
                return r;
            }
            // The body has the response shape of the MyMemory service: responseData with
            // translatedText.
            r.body = QByteArray(R"({"responseData":{"translatedText":")") + antwort.toUtf8() + "\"}}";
            return r;
        });
        // The translator's MyMemory endpoint is pointed at the loopback server.
        UebersetzerEndpunkte e;
        QUrl url = server.basisUrl();
        url.setPath("/mymemory");
        e.myMemory = url;
        translator = std::make_unique<MlTranslator>(*store, credentials, netz, e);
        // Set as the global translator; TearDown clears it again before the fixture's translator
        // is destroyed.
        MlTranslator::setInstance(translator.get());
        // Polish becomes the current language after the base setup has loaded the pages.
        QCoro::waitFor(einstellungen.setAktuelleSprache(QStringLiteral("pl")));
    }
    void TearDown() override { MlTranslator::setInstance(nullptr); }

    LoopbackHttpServer server;
    QNetworkAccessManager netz;
    SessionCredentialStore credentials;
    std::unique_ptr<MlTranslator> translator;
    QHash<QString, QString> woerterbuch{{QStringLiteral("jabłka"), QStringLiteral("Äpfel")},
                                        {QStringLiteral("mleko"), QStringLiteral("Milch")}};
};

TEST_F(NotizbuchUebersetzungTest, onlineUebersetzungUndErgaenzung)
{
    QCoro::waitFor(einstellungen.setUebersetzungsModus(QStringLiteral("online")));
    oeffneSeite();
    // Only "jabłka" is in the dictionary, and it must arrive without its count of three.
    const QString id = notizZumVerteilen(QStringLiteral("3 jabłka\ngwoździe"));
    verteile();

    ASSERT_EQ(state->_artikel.size(), 2);
    const RavivavIvez& aepfel = state->_artikel[0];
    // Found by its built-in Polish name; the count of the line survives the translation.
    EXPECT_EQ(aepfel.name, "Aepfel");
    EXPECT_EQ(aepfel.anzahl, 3);
    EXPECT_EQ(aepfel.kategorie, "Obst & Gemuese");
    ASSERT_TRUE(aepfel.nameTranslations);
    EXPECT_EQ(aepfel.nameTranslations->value("de"), "Aepfel");
    EXPECT_EQ(aepfel.nameTranslations->value("pl"), "Jabłka");
    // The Dutch name comes from the built-in data; no request for it is made.
    EXPECT_EQ(aepfel.nameTranslations->value("nl"), "Appels");

    // No German wording for the second line (the service fails): its own name, completed online.
    const RavivavIvez& zweiter = state->_artikel[1];
    EXPECT_EQ(zweiter.name, "gwoździe");
    ASSERT_TRUE(zweiter.nameTranslations);
    // The bold tags from the service are removed from the stored translation.
    EXPECT_EQ(zweiter.nameTranslations->value("nl"), "gwoździe (nl)"); // markup removed
    EXPECT_EQ(zweiter.nameTranslations->value("pl"), "gwoździe (pl)");
    EXPECT_TRUE(notiz(id).istVerteilt);

    // Two questions into German, and completions only for the second line (the first had all names).
    QStringList paare;
    for (const HttpAnfrage& a : server.anfragen())
        paare << QUrlQuery(QString::fromLatin1(a.query)).queryItemValue("langpair", QUrl::FullyDecoded);
    // One Polish-to-German question per line, then four completions only for the line that found
    // no product.
    EXPECT_EQ(paare, (QStringList{"pl|de", "pl|de", "de|pl", "de|en", "de|cs", "de|nl"}));
}

TEST_F(NotizbuchUebersetzungTest, duplikatPruefungKenntDenDeutschenNamen)
{
    // «jabłka» becomes «Äpfel»; the list holds the product under its stored name "Aepfel".
    QCoro::waitFor(einstellungen.setUebersetzungsModus(QStringLiteral("online")));
    // The list already holds the product under its stored name Aepfel, with count one.
    state->_artikel = {artikel(QStringLiteral("Aepfel"))};
    oeffneSeite();
    prompts.duplikatAntworten = {DuplikatAntwort{false, 1}};
    notizZumVerteilen(QStringLiteral("jabłka"));
    verteile();
    EXPECT_EQ(prompts.duplikatFragen.size(), 1);
    ASSERT_EQ(state->_artikel.size(), 1);
    // The translated line is taken as the same article: one plus the added one gives two.
    EXPECT_EQ(state->_artikel[0].anzahl, 2);
}

TEST_F(NotizbuchUebersetzungTest, kategorienModusOhneNetz)
{
    QCoro::waitFor(einstellungen.setUebersetzungsModus(QStringLiteral("kategorien")));
    // Milchprodukte gets a Polish name, so a line can match the category itself.
    for (Kategorie& k : state->_kategorien)
        if (k.name == "Milchprodukte")
            k.nameTranslations = QMap<QString, QString>{{QStringLiteral("pl"), QStringLiteral("nabiał")}};
    oeffneSeite();
    // "Nabiał" matches the stored "nabiał" regardless of case.
    notizZumVerteilen(QStringLiteral("2 mal Nabiał\nmleko"));
    verteile();
    // The categories mode makes no request at all.
    EXPECT_TRUE(server.anfragen().isEmpty());
    ASSERT_EQ(state->_artikel.size(), 2);
    // The line matching a category becomes an article named after the category, keeping its count
    // of two.
    EXPECT_EQ(state->_artikel[0].name, "Milchprodukte");
    EXPECT_EQ(state->_artikel[0].anzahl, 2);
    // No category knows «mleko»; the main page finds the product by its built-in Polish name.
    EXPECT_EQ(state->_artikel[1].name, "Milch");
    EXPECT_EQ(state->_artikel[1].kategorie, "Milchprodukte");
}

// ---- Notebooks ----

TEST_F(NotizbuchTest, notizbuchAenderungenWerdenSofortGespeichert)
{
    // The default notebook that the fresh store holds.
    const QString standardId = seite->_aktuellesNotizbuchId.value();
    // The new notebook's name is stored trimmed.
    const QString einkauf = seite->_notizbuchNeu(QStringLiteral(" Einkauf "));
    ASSERT_FALSE(einkauf.isEmpty());
    EXPECT_EQ(gespeicherteNotizbuecher().size(), 2);
    EXPECT_EQ(gespeicherteNotizbuecher()[1].name, "Einkauf");
    EXPECT_EQ(seite->_aktuellesNotizbuchId, standardId); // creating does not choose

    // Renaming to the same name or to blank text is refused.
    EXPECT_FALSE(seite->_notizbuchUmbenennen(einkauf, QStringLiteral("Einkauf")));
    EXPECT_FALSE(seite->_notizbuchUmbenennen(einkauf, QStringLiteral("  ")));
    EXPECT_TRUE(seite->_notizbuchUmbenennen(einkauf, QStringLiteral("Wochenmarkt")));
    EXPECT_EQ(gespeicherteNotizbuecher()[1].name, "Wochenmarkt");

    // Choosing a notebook is stored and passed to the main page at once.
    seite->_notizbuchAuswaehlen(einkauf);
    EXPECT_EQ(store->getString("aktuellesNotizbuchId"), einkauf);
    EXPECT_EQ(state->_aktuellesNotizbuchId, einkauf);
    seite->_notizHinzufuegen(QStringLiteral("Milch"));
    seite->_notizHinzufuegen(QStringLiteral("Brot"));

    // Copy both notes to the default notebook: new ids, not distributed, at its end.
    QSet<QString> ids;
    for (const Notiz& n : seite->_notizen())
        ids.insert(n.id);
    // Answers how many notes were copied.
    EXPECT_EQ(seite->_kopiereNotizenZwischenBuechern(einkauf, standardId, ids), 2);
    EXPECT_EQ(notifier.nachrichten.last(), "2 Notizen kopiert");
    const Notizbuch standard = gespeicherteNotizbuecher()[0];
    ASSERT_EQ(standard.notizen.size(), 2);
    EXPECT_EQ(standard.notizen[0].text, "Brot");
    // Copies get new ids.
    EXPECT_FALSE(ids.contains(standard.notizen[0].id));

    // Deleting a notebook with notes asks; the current one falls back to the first everywhere.
    nbPrompts.loeschen = false;
    // A declined question leaves both notebooks stored.
    EXPECT_FALSE(QCoro::waitFor(seite->_notizbuchLoeschen(einkauf)));
    EXPECT_EQ(gespeicherteNotizbuecher().size(), 2);
    nbPrompts.loeschen = true;
    EXPECT_TRUE(QCoro::waitFor(seite->_notizbuchLoeschen(einkauf)));
    EXPECT_EQ(nbPrompts.texte.last(), "Möchten Sie \"Wochenmarkt\" wirklich löschen?");
    EXPECT_EQ(gespeicherteNotizbuecher().size(), 1);
    EXPECT_EQ(seite->_aktuellesNotizbuchId, standardId);
    EXPECT_EQ(state->_aktuellesNotizbuchId, standardId);
    EXPECT_EQ(store->getString("aktuellesNotizbuchId"), standardId);
    // The last notebook stays.
    EXPECT_FALSE(QCoro::waitFor(seite->_notizbuchLoeschen(standardId)));

    // An empty notebook goes without a question.
    const QString leer = seite->_notizbuchNeu(QStringLiteral("Leer"));
    // The number of questions asked so far, to prove that deleting an empty notebook asks none.
    const qsizetype gefragt = nbPrompts.gefragt.size();
    EXPECT_TRUE(QCoro::waitFor(seite->_notizbuchLoeschen(leer)));
    EXPECT_EQ(nbPrompts.gefragt.size(), gefragt);

    // A restart reads what was stored.
    starteHauptseite();
    ASSERT_EQ(state->_notizbuecher.size(), 1);
    EXPECT_EQ(state->_notizbuecher[0].notizen.size(), 2);
}

// ---- Notebook files ----

TEST_F(NotizbuchTest, exportUndImportMitNamenskonflikt)
{
    const QString einkauf = seite->_notizbuchNeu(QStringLiteral("Einkauf"));
    seite->_notizbuchAuswaehlen(einkauf);
    seite->_notizHinzufuegen(QStringLiteral("Milch"));
    seite->_notizHinzufuegen(QStringLiteral("Brot"));
    // Quark is distributed, so the export carries a distributed note.
    notizZumVerteilen(QStringLiteral("Quark"));
    verteile();
    seite->_notizHinzufuegen(QStringLiteral("Eier"));
    const QString pfad = ordner + "/einkauf.json";
    nbPrompts.exportPfad = pfad;
    QCoro::waitFor(seite->_exportiereNotizbuch(einkauf));
    // The dialog proposes the notebook's name as file name.
    EXPECT_EQ(nbPrompts.vorschlaege.last(), "Einkauf.json");
    EXPECT_EQ(notifier.nachrichten.last(), "Notizbuch \"Einkauf\" exportiert");
    QString fehler;
    const auto datei = leseNotizbuchDatei(pfad, &fehler);
    ASSERT_TRUE(datei) << fehler.toStdString();
    // All four notes are in the file, the distributed one included.
    EXPECT_EQ(datei->notizen.size(), 4);

    // The same name: the clash dialog, then "Hinzufügen".
    nbPrompts.importPfad = pfad;
    nbPrompts.konflikt = NamensKonfliktWahl::hinzufuegen;
    // Answers the id of the notebook the notes went into.
    const auto ziel = QCoro::waitFor(seite->_importiereNotizbuch());
    EXPECT_EQ(ziel, einkauf);
    EXPECT_EQ(nbPrompts.texte.last(),
              "Ein Notizbuch mit dem Namen \"Einkauf\" existiert bereits mit 4 Notizen.\n\nMöchten Sie:\n"
              "• Die Notizen hinzufügen (an bestehendes Notizbuch anfügen)\n• Einen neuen Namen vergeben");
    EXPECT_EQ(notifier.nachrichten.last(), "4 Notizen zu \"Einkauf\" hinzugefügt");
    const QList<Notiz> notizen = gespeicherteNotizbuecher()[1].notizen;
    // The four imported notes follow the four held ones.
    ASSERT_EQ(notizen.size(), 8);
    QSet<QString> ids;
    for (const Notiz& n : notizen)
        ids.insert(n.id);
    EXPECT_EQ(ids.size(), 8); // re-identified
    // Newest first, the file holds Eier, Quark, Brot, Milch, so Quark lands at index 4 + 1 = 5.
    EXPECT_TRUE(notizen[5].istVerteilt); // the distributed flag is kept

    // "Umbenennen": a name that another notebook has (ignoring case) is asked again.
    nbPrompts.konflikt = NamensKonfliktWahl::umbenennen;
    // "standard" clashes with the default notebook ignoring case, so the second name is asked for.
    nbPrompts.neueNamen = {QStringLiteral("standard"), QStringLiteral("Einkauf 2")};
    QCoro::waitFor(seite->_importiereNotizbuch());
    // After the first proposal the rejected "standard" is proposed again.
    EXPECT_EQ(nbPrompts.vorschlaege.mid(1), (QStringList{"Einkauf", "standard"}));
    EXPECT_TRUE(notifier.nachrichten.contains("Name \"standard\" existiert bereits"));
    EXPECT_EQ(notifier.nachrichten.last(), "Notizbuch \"Einkauf 2\" importiert");
    ASSERT_EQ(gespeicherteNotizbuecher().size(), 3);
    EXPECT_EQ(gespeicherteNotizbuecher()[2].notizen.size(), 4);
    EXPECT_EQ(seite->_aktuellesNotizbuchId, einkauf); // an import does not choose

    // Cancelled: nothing changes.
    nbPrompts.konflikt = NamensKonfliktWahl::abbrechen;
    // The cancelled import adds no notebook.
    QCoro::waitFor(seite->_importiereNotizbuch());
    EXPECT_EQ(gespeicherteNotizbuecher().size(), 3);
}

TEST_F(NotizbuchTest, standardNotizbuchIstKeinKonflikt)
{
    Notizbuch b;
    b.id = QStringLiteral("x");
    // A file notebook with the name Standard and no notes.
    b.name = QStringLiteral("Standard");
    const QString pfad = ordner + "/standard.json";
    ASSERT_TRUE(schreibeNotizbuchDatei(pfad, b));
    nbPrompts.importPfad = pfad;
    QCoro::waitFor(seite->_importiereNotizbuch());
    // No clash question is asked; the import becomes a second notebook.
    EXPECT_FALSE(nbPrompts.gefragt.contains("konflikt"));
    EXPECT_EQ(gespeicherteNotizbuecher().size(), 2);
}

TEST_F(NotizbuchTest, feindlicheDateienAendernNichts)
{
    // Nesting 100,000 levels deep.
    const QByteArray tief = QByteArray(100000, '[') + QByteArray(100000, ']');
    // The name alone fills the size limit, so the whole file is above it.
    const QByteArray gross = R"({"id":"x","name":")" + QByteArray(maxNotizbuchDateiBytes, 'a') + "\"}";
    const struct
    {
        const char* name;
        QByteArray inhalt;
        const char* grund;
    } faelle[] = {
        {"tief", tief, "zu tief verschachtelt"},
        {"gross", gross, "größer als 10 MiB"},
        {"kein_json", "{\"id\":", "kein gültiges JSON"},
        {"array", "[]", "kein Notizbuch-Objekt"},
        {"datum", R"({"id":"x","name":"n","notizen":[{"id":"1","text":"t","erstelltAm":"gestern"}]})", "kein Datum"},
        {"utf8", "{\"id\":\"x\",\"name\":\"\xff\"}", "kein gültiges JSON"},
    };
    // The stored notebooks before any import, compared after each case.
    const QString vorher = store->getString("notizbuecher").value_or("");
    for (const auto& f : faelle) {
        const QString pfad = ordner + "/" + f.name + ".json";
        QFile d(pfad);
        ASSERT_TRUE(d.open(QIODevice::WriteOnly));
        d.write(f.inhalt);
        d.close();
        nbPrompts.importPfad = pfad;
        QCoro::waitFor(seite->_importiereNotizbuch());
        // Every failing file reports why, and the store and the page keep one notebook.
        EXPECT_TRUE(notifier.nachrichten.last().startsWith("Import fehlgeschlagen: ")) << f.name;
        EXPECT_TRUE(notifier.nachrichten.last().contains(QString::fromUtf8(f.grund)))
            << f.name << ": " << notifier.nachrichten.last().toStdString();
        EXPECT_EQ(store->getString("notizbuecher").value_or(""), vorher) << f.name;
        EXPECT_EQ(seite->_notizbuecher.size(), 1) << f.name;
    }
    // A file that does not exist fails the same way.
    nbPrompts.importPfad = ordner + "/gibt_es_nicht.json";
    QCoro::waitFor(seite->_importiereNotizbuch());
    EXPECT_TRUE(notifier.nachrichten.last().startsWith("Import fehlgeschlagen: "));
}

TEST(NotizbuchDatei, vorgeschlageneDateinamen)
{
    const struct
    {
        const char* name;
        const char* datei;
    } faelle[] = {
        {"Einkauf", "Einkauf.json"},
        {"../../etc/passwd", "____etc_passwd.json"},
        {"a/b\\c", "a_b_c.json"},
        {"..", "_.json"},
        {".versteckt", "versteckt.json"},
        {"Ende.", "Ende.json"},
        {"Zeile\nzwei\ttab\x7f", "Zeile_zwei_tab_.json"},
        {"Wochenmarkt: Obst?", "Wochenmarkt_ Obst_.json"},
        {"   ", "Notizbuch.json"},
    };
    for (const auto& f : faelle) {
        const QString datei = notizbuchDateiName(QString::fromUtf8(f.name));
        EXPECT_EQ(datei, QString::fromUtf8(f.datei)) << f.name;
        // No proposed name keeps a "..".
        EXPECT_FALSE(datei.contains("..")) << f.name;
    }
    // 300 characters give 105: the name is cut to 100, then ".json" is added.
    EXPECT_EQ(notizbuchDateiName(QString(300, u'x')).size(), 105);
}

TEST_F(NotizbuchTest, exportFehlerWirdGemeldet)
{
    // A folder that does not exist makes the export fail with a message.
    nbPrompts.exportPfad = ordner + "/gibt/es/nicht/x.json";
    QCoro::waitFor(seite->_exportiereNotizbuch(seite->_aktuellesNotizbuchId.value()));
    EXPECT_TRUE(notifier.nachrichten.last().startsWith("Export fehlgeschlagen: "));
    // No path stands for a cancelled save dialog.
    nbPrompts.exportPfad.reset();
    const qsizetype anzahl = notifier.nachrichten.size();
    QCoro::waitFor(seite->_exportiereNotizbuch(seite->_aktuellesNotizbuchId.value()));
    // A cancelled export adds no message.
    EXPECT_EQ(notifier.nachrichten.size(), anzahl); // a cancelled dialog says nothing
}

} // namespace
