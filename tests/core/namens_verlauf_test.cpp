// The stored name history behind the suggestions while typing: its records, its bound and identity
// of names, and how the main page fills it (every way a person adds an article), stores it, reads a
// damaged one, and clears it with a reset.

#include "core/models/namens_verlauf.h"
#include "core/settings/einstellungen.h"
#include "core/state/korbly_page_state.h"
#include "core/state/main_page_seiten.h"
#include "core/state/namens_verlauf_liste.h"
#include "core/store/preference_store.h"
#include "support/fake_austausch_prompts.h"
#include "support/fakes.h"
#include "support/scripted_prompts.h"
#include "support/skript_seiten.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

using namespace korbly;

namespace {

// The names in stored order, most recent first, so that order can be compared with a string list.
QStringList namenVon(const NamensVerlauf& v)
{
    QStringList n;
    for (const NamensVerlaufEintrag& e : v.eintraege())
        n << e.name;
    return n;
}

QStringList namenVon(const QList<NamensVorschlag>& vorschlaege)
{
    QStringList n;
    for (const NamensVorschlag& v : vorschlaege)
        n << v.name;
    return n;
}

} // namespace

// ---- The stored record ----

TEST(NamensVerlaufEintrag, ReadsWhatItWritesAndRejectsDamagedRecords)
{
    // Every field set, so the round trip below covers all of them.
    NamensVerlaufEintrag voll;
    voll.name = QString::fromUtf8("Ziegenkäse");
    voll.nameTranslations = QMap<QString, QString>{{"en", "Goat cheese"}, {"pl", "Ser kozi"}};
    voll.kategorie = "Milchprodukte";
    voll.anzahl = 7;
    voll.zuletzt = QDate(2026, 12, 3);
    const Json geschrieben = voll.toJson();
    // The day is written as a plain date with no time part.
    EXPECT_EQ(geschrieben.at("zuletzt"), "2026-12-03");
    EXPECT_EQ(NamensVerlaufEintrag::fromJson(geschrieben), voll);
    NamensVerlaufEintrag knapp;
    knapp.name = "Brot";
    // With only a name set, the missing values are written as null and read back as absent, so the
    // record compares equal.
    EXPECT_EQ(NamensVerlaufEintrag::fromJson(knapp.toJson()), knapp) << "absent values written as null";

    struct Fall
    {
        const char* was;
        const char* json;
        std::optional<NamensVerlaufEintrag> erwartet;
    };
    NamensVerlaufEintrag mitTag = knapp;
    mitTag.zuletzt = QDate(2026, 3, 5);
    // The first two rows read successfully: a missing count defaults to one, and a timestamp keeps
    // only its day. Every other row must reject the whole record rather than read part of it.
    const QList<Fall> faelle = {
        {"a missing count is one", R"({"name":"Brot"})", knapp},
        {"a day with a time is its day", R"({"name":"Brot","zuletzt":"2026-03-05T10:15:00.000"})", mitTag},
        {"no object", R"(["Brot"])", std::nullopt},
        {"no name", R"({"anzahl":2})", std::nullopt},
        {"a name that is no text", R"({"name":12})", std::nullopt},
        {"a name without letters or digits", R"({"name":" - "})", std::nullopt},
        {"a count of none", R"({"name":"Brot","anzahl":0})", std::nullopt},
        {"a count that is text", R"({"name":"Brot","anzahl":"2"})", std::nullopt},
        {"a day that is no date", R"({"name":"Brot","zuletzt":"gestern"})", std::nullopt},
        {"translations that are no map of texts", R"({"name":"Brot","nameTranslations":["bread"]})", std::nullopt},
        {"a category that is no text", R"({"name":"Brot","kategorie":3})", std::nullopt},
    };
    for (const Fall& f : faelle) {
        QString fehler;
        // Each input is valid JSON, so dereferencing the parse is fine here; a rejection comes
        // from the record reader alone.
        const auto gelesen = NamensVerlaufEintrag::fromJson(*parseJson(QByteArray(f.json)), &fehler);
        EXPECT_EQ(gelesen, f.erwartet) << f.was;
        // The error text is filled exactly when the record is rejected, so a silent rejection
        // fails here too.
        EXPECT_EQ(fehler.isEmpty(), f.erwartet.has_value()) << f.was << ": " << fehler.toStdString();
    }
}

// ---- The bounded history ----

TEST(NamensVerlauf, OneEntryPerNameIgnoringCaseAndAccentsWithTheLatestSpelling)
{
    NamensVerlauf v;
    const QDate tag1(2026, 1, 10), tag2(2026, 2, 20);
    const QMap<QString, QString> englisch{{"en", "Sour cream"}};
    // merke returns whether the name was kept; a name without letters or digits is refused.
    EXPECT_TRUE(v.merke(QString::fromUtf8("Crème fraîche"), englisch, QString("Milchprodukte"), tag1));
    EXPECT_TRUE(v.merke("Brot", std::nullopt, QString("Backwaren"), tag1));
    // Matches the first entry despite case, accents and blanks. The entry takes the trimmed new
    // spelling, its count rises to 2 and it moves to the front.
    EXPECT_TRUE(v.merke("  creme FRAICHE ", std::nullopt, std::nullopt, tag2));
    EXPECT_FALSE(v.merke(" - ", std::nullopt, std::nullopt, tag2)) << "no letters: nothing to suggest";

    ASSERT_EQ(namenVon(v), (QStringList{"creme FRAICHE", "Brot"})) << "the latest spelling, trimmed, most recent first";
    const NamensVerlaufEintrag& creme = v.eintraege().first();
    EXPECT_EQ(creme.anzahl, 2);
    EXPECT_EQ(creme.zuletzt, tag2);
    // Translations and category given as nullopt leave the entry's earlier values in place.
    EXPECT_EQ(creme.nameTranslations, englisch) << "an add without translations keeps the kept ones";
    EXPECT_EQ(creme.kategorie, QString("Milchprodukte"));

    const QMap<QString, QString> neu{{"en", QString::fromUtf8("Crème fraîche")}};
    // Given values replace the kept ones, and the count rises to 3.
    v.merke(QString::fromUtf8("Crème fraîche"), neu, QString("Saucen"), tag2);
    EXPECT_EQ(v.eintraege().first().nameTranslations, neu) << "given ones replace them";
    EXPECT_EQ(v.eintraege().first().kategorie, QString("Saucen"));
    EXPECT_EQ(v.eintraege().first().anzahl, 3);
    // Still two entries: the same name never adds a second one.
    EXPECT_EQ(v.size(), 2);
}

TEST(NamensVerlauf, TheBoundDropsTheLeastUsedOfTheOlderHalf)
{
    struct Fall
    {
        const char* was;
        QStringList hinzugefuegt; // in this order, each once
        QStringList erwartet;     // most recent first
    };
    // With a bound of four, the second row holds D, C, B, A before E arrives. Of the older half B
    // and A, B has one use and A has two, so B is dropped. In the third row, E has one use but is
    // recent, so it outlives names used three times.
    const QList<Fall> faelle = {
        {"new names push out the oldest", {"A", "B", "C", "D", "E"}, {"E", "D", "C", "B"}},
        {"a name used more stays although old", {"A", "A", "B", "C", "D", "E"}, {"E", "D", "C", "A"}},
        {"the recent half stays although used least",
         {"A", "A", "A", "B", "B", "B", "C", "C", "C", "D", "D", "D", "E", "F"}, {"F", "E", "D", "C"}},
        {"a name added again is recent again", {"A", "B", "C", "D", "A", "E"}, {"E", "A", "D", "C"}},
        {"a kept name added again drops nothing", {"A", "B", "C", "D", "b", "c"}, {"c", "b", "D", "A"}},
    };
    for (const Fall& f : faelle) {
        // A small bound of four keeps the cases short.
        NamensVerlauf v(4);
        for (const QString& name : f.hinzugefuegt)
            v.merke(name, std::nullopt, std::nullopt, QDate(2026, 5, 1));
        EXPECT_EQ(namenVon(v), f.erwartet) << f.was;
    }

    // The bound of the program: a thousand names.
    NamensVerlauf gross;
    EXPECT_EQ(gross.grenze(), 1000);
    // From 0 to 1000 inclusive gives 1001 distinct names, one past the bound, so the oldest, "Name
    // 0", is dropped.
    for (int i = 0; i <= 1000; ++i)
        gross.merke(QStringLiteral("Name %1").arg(i), std::nullopt, std::nullopt, QDate(2026, 5, 1));
    EXPECT_EQ(gross.size(), 1000);
    EXPECT_EQ(gross.eintraege().first().name, "Name 1000");
    EXPECT_FALSE(namenVon(gross).contains("Name 0"));
}

TEST(NamensVerlauf, StoredEntriesOfOneNameJoinAndTheListsAddTheirNames)
{
    NamensVerlaufEintrag milch;
    milch.name = "Milch";
    milch.anzahl = 2;
    milch.zuletzt = QDate(2026, 1, 1);
    NamensVerlaufEintrag klein = milch;
    klein.name = "milch";
    klein.anzahl = 3;
    klein.zuletzt = QDate(2026, 2, 1);
    NamensVerlaufEintrag quark;
    quark.name = "Quark";
    quark.anzahl = 4;
    quark.kategorie = "Milchprodukte";
    // "Milch" and "milch" join into one entry with the first spelling and place. Its count is 2 +
    // 3 = 5 and it keeps the later day.
    const NamensVerlauf v({milch, quark, klein});
    ASSERT_EQ(namenVon(v), (QStringList{"Milch", "Quark"}));
    EXPECT_EQ(v.eintraege()[0].anzahl, 5);
    EXPECT_EQ(v.eintraege()[0].zuletzt, QDate(2026, 2, 1));

    // Beyond the bound, the first (most recent) stored entries stay.
    EXPECT_EQ(namenVon(NamensVerlauf({milch, quark, klein}, 1)), QStringList{"Milch"});

    const QList<VerlaufsName> aufDenListen = {
        {"quark", std::nullopt, std::nullopt, 1},         {"Brot", std::nullopt, std::nullopt, 1},
        {"Brot", std::nullopt, QString("Backwaren"), 1}, {"MILCH", std::nullopt, std::nullopt, 1},
        {"Milch", std::nullopt, std::nullopt, 1},         {"Milch", std::nullopt, std::nullopt, 1},
        {"Milch", std::nullopt, std::nullopt, 1},         {"Milch", std::nullopt, std::nullopt, 1},
        {"Milch", std::nullopt, std::nullopt, 1},
    };
    // Names already in the history come first, in its order; names found only on the lists follow.
    // The count is the larger of history and list, not the sum. A category comes from the history,
    // or else from a list row that has one.
    const QList<VerlaufsName> erwartet = {
        {"Milch", std::nullopt, std::nullopt, 6},                // six articles outnumber five adds
        {"Quark", std::nullopt, QString("Milchprodukte"), 4},    // four adds outnumber one article
        {"Brot", std::nullopt, QString("Backwaren"), 2},         // only on the lists
    };
    EXPECT_EQ(v.mitNamenDerListen(aufDenListen), erwartet);
    // Without a history, the three distinct list names are still returned, merged across case.
    EXPECT_EQ(NamensVerlauf().mitNamenDerListen(aufDenListen).size(), 3) << "without a history: the lists' names";
}

// ---- The main page keeps the history ----

namespace {

using test::SkriptSeiten;

// The add paths below work on the page's state and pages from outside: everything is public.
class NamensVerlaufSeite : public ::testing::Test
{
public:
    // Each test gets a fresh store with initialised settings and two supermarkets, one of them
    // selected, before the page state loads.
    void SetUp() override
    {
        pfad = test::freshDir("namensverlauf") + "/prefs.sqlite";
        store = PreferenceStore::open(pfad);
        ASSERT_TRUE(store);
        QCoro::waitFor(einstellungen.initialisieren(store.get()));
        store->setString("supermaerkte",
                         R"([{"id":"aldi","name":"Aldi","farbe":"#E31837"},{"id":"lidl","name":"Lidl","farbe":"#0050AA"}])");
        store->setString("ausgewaehlterSupermarkt", "aldi");
        laden();
    }

    // Rebuilds the page state from the store as a program start does. Resetting first leaves
    // nothing from memory, so only what was stored is read back.
    void laden()
    {
        state.reset();
        KorblyPageDienste d;
        d.store = store.get();
        d.einstellungen = &einstellungen;
        d.notifier = &notifier;
        d.prompts = &prompts;
        d.seiten = &seiten;
        d.austausch = &austausch;
        state = std::make_unique<KorblyPageState>(std::move(d));
        QCoro::waitFor(state->_ladenDaten());
    }

    // The history as stored (none when the key is absent).
    std::optional<QList<NamensVerlaufEintrag>> gespeichert()
    {
        // Read with the page's own list reader; the history as written must read back whole.
        const auto text = store->getString(KorblyPageState::namensVerlaufSchluessel());
        if (!text)
            return std::nullopt;
        QStringList unlesbar;
        const auto liste = KorblyPageState::leseListe<NamensVerlaufEintrag>(*store, "x", *text, unlesbar);
        EXPECT_TRUE(unlesbar.isEmpty());
        return liste;
    }

    // 0 when the name is absent or no history is stored.
    qint64 gespeicherteAnzahl(const QString& name)
    {
        for (const NamensVerlaufEintrag& e : gespeichert().value_or(QList<NamensVerlaufEintrag>{}))
            if (e.name == name)
                return e.anzahl;
        return 0;
    }

    // Suggestions are built the way the page builds them, from its categories and its kept names.
    QList<NamensVorschlag> vorschlaege(const QString& text)
    {
        return NamensVorschlaege(state->_kategorien, state->_namensVerlauf()).vorschlaege(text);
    }

    QString pfad;
    std::unique_ptr<PreferenceStore> store;
    AppEinstellungen einstellungen;
    test::RecordingNotifier notifier;
    test::ScriptedPrompts prompts;
    test::FakeAustauschPrompts austausch;
    SkriptSeiten seiten;
    std::unique_ptr<KorblyPageState> state;
};

// A note line for an article in "Milchprodukte" on the given supermarket's list.
ArtikelAusNotiz ausNotiz(const QString& name, const QString& supermarkt)
{
    ArtikelAusNotiz a;
    a.name = name;
    a.supermarktId = supermarkt;
    a.kategorie = "Milchprodukte";
    return a;
}

struct HinzufuegeWeg
{
    std::string name;
    // Adds an article "Ziegenquark" the way a person does on this path.
    std::function<void(NamensVerlaufSeite&)> hinzufuegen;
};

// Lets gtest print a path by its name in failure messages.
void PrintTo(const HinzufuegeWeg& w, std::ostream* os)
{
    *os << w.name;
}

class NamensVerlaufWeg : public NamensVerlaufSeite, public ::testing::WithParamInterface<HinzufuegeWeg>
{
};

} // namespace

TEST_P(NamensVerlaufWeg, EveryAddCountsTheNameWhichOutlivesTheArticle)
{
    EXPECT_FALSE(namenVon(vorschlaege("ziegenq")).contains("Ziegenquark")) << "not known before";
    GetParam().hinzufuegen(*this);
    // One add makes exactly one kept name.
    EXPECT_EQ(state->_gemerkteNamen.size(), 1);
    EXPECT_EQ(gespeicherteAnzahl("Ziegenquark"), 1);
    ASSERT_FALSE(gespeichert()->isEmpty());
    // The add stamps today as the entry's last use.
    EXPECT_EQ(gespeichert()->first().zuletzt, QDate::currentDate());
    EXPECT_EQ(gespeichert()->first().kategorie, QString("Milchprodukte"));

    // Twice counts twice.
    GetParam().hinzufuegen(*this);
    EXPECT_EQ(gespeicherteAnzahl("Ziegenquark"), 2);

    // Deleted from every list, the name is still suggested, also after the next start.
    for (const QString& markt : {QString("aldi"), QString("lidl")})
        store->remove(KorblyPageState::artikelSchluessel(markt));
    laden();
    ASSERT_TRUE(state->_artikel.isEmpty());
    const QList<NamensVorschlag> gefunden = vorschlaege("ziegenq");
    ASSERT_EQ(namenVon(gefunden), QStringList{"Ziegenquark"});
    // Two adds on the path give a frequency of 2.
    EXPECT_EQ(gefunden[0].haeufigkeit, 2);
    EXPECT_EQ(gefunden[0].kategorie, QString("Milchprodukte"));
}

// The parameter's name becomes the test name's suffix.
INSTANTIATE_TEST_SUITE_P(
    Wege, NamensVerlaufWeg,
    ::testing::Values(
        HinzufuegeWeg{"ChipOrQuickAdd",
                      [](NamensVerlaufSeite& t) {
                          // The second add of an open article is refused: tick it first.
                          for (RavivavIvez& a : t.state->_artikel)
                              a.istErledigt = true;
                          // ASSERT in a void lambda ends only the lambda; the failure is still
                          // recorded.
                          ASSERT_TRUE(t.state->_artikelHinzufuegen("Ziegenquark", QString("Milchprodukte")));
                      }},
        HinzufuegeWeg{"AddPage",
                      [](NamensVerlaufSeite& t) {
                          ArtikelHinzufuegenResult r;
                          r.artikel.name = "Ziegenquark";
                          r.artikel.kategorie = "Milchprodukte";
                          // The scripted add page returns this result as if a person had filled it
                          // in.
                          t.seiten.hinzufuegen = r;
                          QCoro::waitFor(t.state->_artikelHinzufuegenMitDialog());
                      }},
        HinzufuegeWeg{"SearchPage",
                      [](NamensVerlaufSeite& t) {
                          for (RavivavIvez& a : t.state->_artikel)
                              a.istErledigt = true;
                          // The 2 passed here does not raise the history count; the checks above
                          // expect one per add.
                          t.seiten.beimSuchen = [](ArtikelSucheKontext& k) {
                              EXPECT_TRUE(k.onHinzufuegen("Ziegenquark", "Milchprodukte", 2));
                          };
                          QCoro::waitFor(t.state->_artikelSuchen());
                      }},
        HinzufuegeWeg{"NoteToTheListShown",
                      [](NamensVerlaufSeite& t) {
                          // The scripted answer is used when the note's article is already on the
                          // list, as on the second add; either outcome counts the name.
                          t.prompts.duplikatAntworten = {DuplikatAntwort{false, 1}};
                          const auto e = QCoro::waitFor(t.state->_artikelErstellenAusNotiz(ausNotiz("Ziegenquark", "aldi")));
                          EXPECT_TRUE(e == NotizArtikelErgebnis::erstellt || e == NotizArtikelErgebnis::hochgezaehlt);
                      }},
        HinzufuegeWeg{"NoteToAnotherList",
                      [](NamensVerlaufSeite& t) {
                          t.prompts.duplikatAntworten = {DuplikatAntwort{false, 1}};
                          const auto e = QCoro::waitFor(t.state->_artikelErstellenAusNotiz(ausNotiz("Ziegenquark", "lidl")));
                          EXPECT_TRUE(e == NotizArtikelErgebnis::erstellt || e == NotizArtikelErgebnis::hochgezaehlt);
                          // The article is written to the other supermarket's stored list, not
                          // only to the one shown.
                          EXPECT_TRUE(t.store->getString(KorblyPageState::artikelSchluessel("lidl"))->contains("Ziegenquark"));
                      }}),
    [](const ::testing::TestParamInfo<HinzufuegeWeg>& info) { return info.param.name; });

TEST_F(NamensVerlaufSeite, KeptNoteAndImportAddNoName)
{
    // A note line whose article is kept as it is adds nothing to the list: not counted.
    state->_artikelHinzufuegen("Ziegenquark", QString("Milchprodukte"));
    // The person keeps the existing article, so the note adds nothing and the count stays at 1.
    prompts.duplikatAntworten = {DuplikatAntwort{true, 0}};
    EXPECT_EQ(QCoro::waitFor(state->_artikelErstellenAusNotiz(ausNotiz("Ziegenquark", "aldi"))),
              NotizArtikelErgebnis::beibehalten);
    EXPECT_EQ(gespeicherteAnzahl("Ziegenquark"), 1);

    // An imported list is not typing: its names are suggested while on the lists, not kept.
    RavivavIvez importiert;
    importiert.id = "i1";
    importiert.name = "Importkaese";
    importiert.kategorie = "Milchprodukte";
    state->_artikel = {importiert};
    QCoro::waitFor(state->_speichernArtikel());
    austausch.speicherPfad = test::freshDir("namensverlauf_import") + "/liste.csv";
    QCoro::waitFor(state->_exportDialog());
    state->_artikel.clear();
    QCoro::waitFor(state->_speichernArtikel());
    austausch.modus = ListenImportModus::hinzufuegen;
    QCoro::waitFor(state->_importFromFilePath(*austausch.speicherPfad));
    ASSERT_TRUE(std::any_of(state->_artikel.cbegin(), state->_artikel.cend(),
                            [](const RavivavIvez& a) { return a.name == "Importkaese"; }))
        << "the import ran";
    // The imported name is suggested while it is on the list, yet never counted in the history.
    EXPECT_EQ(gespeicherteAnzahl("Importkaese"), 0);
    EXPECT_EQ(namenVon(state->_gemerkteNamen), QStringList{"Ziegenquark"});
    EXPECT_EQ(namenVon(vorschlaege("importk")), QStringList{"Importkaese"}) << "on the list: suggested";
}

TEST_F(NamensVerlaufSeite, ADamagedStoredHistoryIsKeptAsideAndTheRestRead)
{
    // Of the five records, the second (a name that is not text), the third (not an object) and the
    // fourth (a negative count) are rejected. The first and fifth are read.
    const QByteArray beschaedigt =
        R"([{"name":"Ziegenquark","anzahl":3,"kategorie":"Milchprodukte"},{"name":5},"Brot",{"name":"Hafermilch","anzahl":-1},{"name":"Dinkelmehl"}])";
    store->setStringUtf8(KorblyPageState::namensVerlaufSchluessel(), beschaedigt);
    notifier.nachrichten.clear();
    laden();
    EXPECT_EQ(namenVon(state->_gemerkteNamen), (QStringList{"Ziegenquark", "Dinkelmehl"}));
    EXPECT_EQ(state->_gemerkteNamen.eintraege().first().anzahl, 3);
    const QString sicherung = KorblyPageState::namensVerlaufSchluessel() + ".unlesbar";
    // The raw value is copied unchanged under the history key plus ".unlesbar" before anything is
    // written back.
    EXPECT_EQ(store->getStringUtf8(sicherung), beschaedigt) << "kept aside byte for byte";
    ASSERT_FALSE(notifier.nachrichten.isEmpty());
    // The notice names the backup key, so the person can find the copy.
    EXPECT_TRUE(notifier.nachrichten.last().contains(sicherung)) << notifier.nachrichten.last().toStdString();

    // The next add writes what was read, counted on; the backup stays.
    state->_artikelHinzufuegen("Ziegenquark", QString("Milchprodukte"));
    // 3 + 1 = 4; "Dinkelmehl" is written with its default count of 1.
    EXPECT_EQ(gespeicherteAnzahl("Ziegenquark"), 4);
    EXPECT_EQ(gespeicherteAnzahl("Dinkelmehl"), 1);
    // The write replaces only the history key and leaves the backup as it was.
    EXPECT_EQ(store->getStringUtf8(sicherung), beschaedigt);

    // A value that is no JSON at all gives no names, and is kept aside as well.
    store->setString(KorblyPageState::namensVerlaufSchluessel(), "{{nicht json");
    laden();
    EXPECT_TRUE(state->_gemerkteNamen.isEmpty());
    // The first backup key is taken, so the next one gets the suffix ".2".
    EXPECT_EQ(store->getString(sicherung + ".2"), QString("{{nicht json"));
}

TEST_F(NamensVerlaufSeite, AResetClearsTheHistoryAndItsUndoLeavesItCleared)
{
    state->_artikelHinzufuegen("Ziegenquark", QString("Milchprodukte"));
    ASSERT_TRUE(gespeichert());
    // The scripted prompt confirms the reset.
    prompts.zuruecksetzen = true;
    QCoro::waitFor(state->_allesZuruecksetzenDialog());
    EXPECT_TRUE(state->_gemerkteNamen.isEmpty());
    EXPECT_FALSE(gespeichert()) << "the key is removed";
    EXPECT_FALSE(namenVon(vorschlaege("ziegenq")).contains("Ziegenquark"));

    // Undo brings the list back (and with it the name as one on the lists), not the history.
    ASSERT_TRUE(state->_rueckgaengig());
    EXPECT_EQ(state->_artikel.size(), 1);
    EXPECT_TRUE(state->_gemerkteNamen.isEmpty());
    EXPECT_FALSE(gespeichert());
    // A reload reads from the store again, and the history is still empty.
    laden();
    EXPECT_TRUE(state->_gemerkteNamen.isEmpty());
}
