// Undo and redo of the destructive and bulk actions of the main page and the notebook page: every
// action is undone and repeated over a temporary store, and the records in memory and in the store
// are compared with what they were.

#include "core/settings/einstellungen.h"
#include "core/state/aenderungs_verlauf.h"
#include "core/state/korbly_page_state.h"
#include "core/state/notizbuch_page_state.h"
#include "core/store/preference_store.h"
#include "support/fake_austausch_prompts.h"
#include "support/fakes.h"
#include "support/scripted_prompts.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

#include <map>

using namespace korbly;
using korbly::test::FakeAustauschPrompts;
using korbly::test::RecordingNotifier;
using korbly::test::ScriptedNotizbuchPrompts;
using korbly::test::ScriptedPrompts;

namespace {

// ---- The record-level change on its own ----

Json rec(const char* id, const char* name, int anzahl = 1)
{
    // Builds the small JSON record the list-change cases work on; with no count given, "anzahl" is
    // 1, so a case only spells it out when it wants a count change.
    return Json{{"id", id}, {"name", name}, {"anzahl", anzahl}};
}

// One case for ListenAenderung: the list before and after an action, an edit made to the
// after-list before the undo runs, the list expected after that undo and the number of entries the
// undo is expected to skip.
struct ListenFall
{
    const char* name;
    QList<Json> vorher;
    QList<Json> nachher;
    // What happened after the action, before the undo.
    std::function<void(QList<Json>&)> spaeter;
    QList<Json> nachUndo;
    // The value anwenden must return on undo; only the case whose changed record was deleted later
    // expects 1 here.
    int uebersprungen = 0;
};

// Each case builds the change from the two lists, applies the later edit, undoes and then redoes
// on a fresh copy. Two cases show the per-field rule. In the third, a goes from A/1 to A2/2 and
// the count is later set to 7, so the undo gives A/7. In the fourth, a goes from 1 to 2 and is
// later removed, so the undo cannot restore it and returns 1, leaving only b.
TEST(ListenAenderung, UndoPutsRecordsBackAndKeepsLaterChanges)
{
    const QList<ListenFall> faelle = {
        {"deleted in the middle and at the end come back in place",
         {rec("a", "A"), rec("b", "B"), rec("c", "C"), rec("d", "D")}, {rec("a", "A"), rec("c", "C")},
         [](QList<Json>&) {}, {rec("a", "A"), rec("b", "B"), rec("c", "C"), rec("d", "D")}},
        {"a record added later stays, after the restored ones",
         {rec("a", "A"), rec("b", "B")}, {rec("a", "A")},
         [](QList<Json>& l) { l.append(rec("x", "X")); }, {rec("a", "A"), rec("b", "B"), rec("x", "X")}},
        {"a field changed later keeps its later value, the others go back",
         {rec("a", "A", 1)}, {rec("a", "A2", 2)},
         [](QList<Json>& l) { l[0]["anzahl"] = 7; }, {rec("a", "A", 7)}},
        {"a changed record deleted since is skipped and counted",
         {rec("a", "A", 1), rec("b", "B")}, {rec("a", "A", 2), rec("b", "B")},
         [](QList<Json>& l) { l.removeFirst(); }, {rec("b", "B")}, 1},
        {"a record back already is not inserted twice",
         {rec("a", "A"), rec("b", "B")}, {rec("a", "A")},
         [](QList<Json>& l) { l.append(rec("b", "B")); }, {rec("a", "A"), rec("b", "B")}},
        {"an added record goes, even when moved since",
         {rec("a", "A")}, {rec("a", "A"), rec("n", "N")},
         [](QList<Json>& l) { l.swapItemsAt(0, 1); }, {rec("a", "A")}},
    };
    for (const ListenFall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The change is worked out once from the two snapshots and then applied to a list that may
        // no longer equal the after-list.
        const ListenAenderung a = ListenAenderung::zwischen(f.vorher, f.nachher);
        QList<Json> liste = f.nachher;
        f.spaeter(liste);
        // The return value is the count of entries the undo could not place.
        EXPECT_EQ(a.anwenden(liste, VerlaufsRichtung::rueckgaengig), f.uebersprungen);
        EXPECT_EQ(liste, f.nachUndo);
        // Without a later change, redo gives exactly the list after the action.
        QList<Json> wieder = f.vorher;
        EXPECT_EQ(a.anwenden(wieder, VerlaufsRichtung::wiederholen), 0);
        EXPECT_EQ(wieder, f.nachher);
    }
}

TEST(AenderungsVerlauf, ANewStepClearsTheRedoPartAndOldStepsAreDropped)
{
    AenderungsVerlauf v;
    // Each step holds one part, a category-list change removing record a. That makes it non-empty,
    // so merke keeps it, unlike the empty step below.
    const auto schritt = [](const QString& text) {
        VerlaufsSchritt s;
        s.beschreibung = text;
        s.teile.append({VerlaufsOrt::kategorien(), ListenAenderung::zwischen({rec("a", "A")}, {})});
        return s;
    };
    v.merke(VerlaufsSchritt{}); // an empty step is not kept
    EXPECT_FALSE(v.kannRueckgaengig());
    v.merke(schritt("1"));
    v.merke(schritt("2"));
    // The newest step comes back first, and undoing it makes it available for redo.
    EXPECT_EQ(v.nimmRueckgaengig()->beschreibung, "2");
    EXPECT_TRUE(v.kannWiederholen());
    // Recording a step after an undo drops the redo part, so step "2" can no longer be redone.
    v.merke(schritt("3"));
    EXPECT_FALSE(v.kannWiederholen());
    EXPECT_EQ(v.nimmRueckgaengig()->beschreibung, "3");
    EXPECT_EQ(v.nimmRueckgaengig()->beschreibung, "1");
    // With both remaining steps undone, nimmRueckgaengig returns an empty result.
    EXPECT_FALSE(v.nimmRueckgaengig());
    EXPECT_EQ(v.nimmWiederholen()->beschreibung, "1");

    // History holds "1" again after the redo above. Adding maxSchritte + 5 more steps must leave
    // exactly maxSchritte to undo, so the oldest ones are dropped.
    for (int i = 0; i < AenderungsVerlauf::maxSchritte + 5; ++i)
        v.merke(schritt(QString::number(i)));
    EXPECT_EQ(v.anzahlRueckgaengig(), AenderungsVerlauf::maxSchritte);
}

// ---- The actions of the pages ----

// Everything undo must restore: the records in memory and the values in the store (read back). The
// name history of the suggestions ("namensVerlauf") is no part of it: undo leaves it as it is.
struct Stand
{
    // Records in memory, turned into JSON lists so two states compare field by field.
    QList<Json> artikel, kategorien, supermaerkte, notizbuecher;
    std::optional<QString> aktuellesNotizbuch;
    QString markt;
    // Keyed by store key. nullopt means the key is absent, and present values go through normiert,
    // so the same JSON in different spacing compares equal.
    std::map<QString, std::optional<QString>> speicher; // JSON values in their parsed and dumped form

    // The defaulted equality compares every member, which is what "exactly restored" means in the
    // tests below.
    bool operator==(const Stand&) const = default;
};

// Wraps the list in one JSON array so a failure message shows it on one line.
std::string dump(const QList<Json>& l)
{
    Json a = Json::array();
    for (const Json& j : l)
        a.push_back(j);
    return a.dump();
}

// The parts in which two states differ, for the failure message.
std::string unterschiede(const Stand& a, const Stand& b)
{
    // Lists each differing part with both versions. Current notebook and selected market are only
    // flagged, not printed.
    std::string r;
    const auto teil = [&](const char* name, const QList<Json>& x, const QList<Json>& y) {
        if (x != y)
            r += std::string(name) + ":\n  " + dump(x) + "\n  " + dump(y) + "\n";
    };
    teil("artikel", a.artikel, b.artikel);
    teil("kategorien", a.kategorien, b.kategorien);
    teil("supermaerkte", a.supermaerkte, b.supermaerkte);
    teil("notizbuecher", a.notizbuecher, b.notizbuecher);
    if (a.aktuellesNotizbuch != b.aktuellesNotizbuch || a.markt != b.markt)
        r += "aktuelles Notizbuch oder Markt\n";
    // Both states come from stand() over the same marktIds, or from ohneArtikel, which keeps the
    // keys, so the key sets match; at would throw otherwise.
    for (const auto& [key, wert] : a.speicher)
        if (b.speicher.at(key) != wert)
            r += "store " + key.toStdString() + ":\n  " + wert.value_or("(none)").toStdString() + "\n  "
                 + b.speicher.at(key).value_or("(none)").toStdString() + "\n";
    return r;
}

// A store value in a form that does not depend on how it was written.
std::optional<QString> normiert(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    // Parse without exceptions: a non-JSON value yields a discarded result instead of throwing.
    const Json j = Json::parse(toStd(*text), nullptr, false);
    return j.is_discarded() ? *text : fromStd(j.dump());
}

// Takes the article called `name` out of a state (a later change the undo must keep).
Stand ohneArtikel(Stand s, const QString& name, const QString& key)
{
    const auto istEs = [&](const Json& j) { return j.value("name", "") == toStd(name); };
    s.artikel.removeIf(istEs);
    Json gespeichert = Json::parse(toStd(*s.speicher.at(key)));
    Json rest = Json::array();
    for (const Json& j : gespeichert)
        if (!istEs(j))
            rest.push_back(j);
    s.speicher[key] = fromStd(rest.dump());
    return s;
}

// Sets most fields to values other than their defaults, so a restore that drops or resets one of
// them shows up in the JSON comparison.
RavivavIvez artikel(const QString& id, const QString& name, const QString& kategorie, bool erledigt = false)
{
    RavivavIvez a;
    a.id = id;
    a.name = name;
    a.kategorie = kategorie;
    a.istErledigt = erledigt;
    a.anzahl = 3;
    a.bemerkung = "Bemerkung " + name;
    a.menge = 1.5;
    a.einheit = Mengeneinheit::kilogramm;
    a.preis = 2.25;
    a.farbe = "#FF0000";
    a.nameTranslations = QMap<QString, QString>{{"en", name + " (en)"}};
    return a;
}

// Fixed creation time, so notes built at different moments of a run compare equal.
Notiz notiz(const QString& id, const QString& text)
{
    Notiz n;
    n.id = id;
    n.text = text;
    n.erstelltAm = QDateTime(QDate(2026, 3, 1), QTime(9, 30));
    return n;
}

// A loaded main page over a fresh store: two supermarket lists, stored categories and two notebooks
// with notes.
class Umgebung
{
public:
    // Each instance opens its own store in a fresh directory, so the cases do not see each other's
    // data.
    Umgebung()
    {
        const QString pfad = test::freshDir("verlauf") + "/prefs.sqlite";
        store = PreferenceStore::open(pfad);
        // Settings are initialised on the store before the page gets a pointer to them and loads.
        QCoro::waitFor(einstellungen.initialisieren(store.get()));
        KorblyPageDienste d;
        d.store = store.get();
        d.einstellungen = &einstellungen;
        d.notifier = &notifier;
        d.prompts = &prompts;
        d.austausch = &austausch;
        state = std::make_unique<KorblyPageState>(std::move(d));
        // After loading, the code indexes supermarkets 0 and 1, so the load must produce at least
        // two.
        QCoro::waitFor(state->_ladenDaten());

        a = state->_supermaerkte[0].id;
        b = state->_supermaerkte[1].id;
        for (const Supermarkt& m : state->_supermaerkte)
            marktIds << m.id;
        state->_ausgewaehlterSupermarktId = a;
        // Each market gets its own category order and both lists are saved, so undo has stored
        // supermarkets and categories to restore.
        state->_supermaerkte[0].kategorieReihenfolge = {"Backwaren", "Milchprodukte", "Getraenke"};
        state->_supermaerkte[1].kategorieReihenfolge = {"Milchprodukte", "Snacks"};
        QCoro::waitFor(state->_speichernSupermaerkte());
        QCoro::waitFor(state->_speichernKategorien());
        // Four articles on list a, the selected one; only "Käse" is done.
        state->_artikel = {artikel("a1", "Milch", "Milchprodukte"), artikel("a2", "Brot", "Backwaren"),
                           artikel("a3", "Käse", "Milchprodukte", true), artikel("a4", "Wasser", "Getraenke")};
        QCoro::waitFor(state->_speichernArtikel());
        // List b is not in memory, so it is written straight to the store under its article key.
        store->setStringUtf8(KorblyPageState::artikelSchluessel(b),
                             KorblyPageState::alsJsonArray(QList<RavivavIvez>{artikel("b1", "Joghurt", "Milchprodukte"),
                                                                              artikel("b2", "Chips", "Snacks")}));
        Notizbuch eins;
        eins.id = "nb1";
        eins.name = "Eins";
        eins.notizen = {notiz("n1", "Milch"), notiz("n2", "Eier"), notiz("n3", "Mehl")};
        eins.erstelltAm = eins.geaendertAm = QDateTime(QDate(2026, 2, 1), QTime(8, 0));
        // The second notebook copies the first, dates included, then gets its own id, name and
        // single note.
        Notizbuch zwei = eins;
        zwei.id = "nb2";
        zwei.name = "Zwei";
        zwei.notizen = {notiz("n4", "Reis")};
        state->_notizbuecher = {eins, zwei};
        state->_aktuellesNotizbuchId = "nb1";
        state->speichereNotizbuecher();
        // The notebook page is built on the main page's context and shares its notifier. The test
        // checks that it shows what an undo on the main page puts back.
        notizbuchSeite = std::make_unique<NotizbuchPageState>(state->notizbuchKontext(), notifier, &notizbuchPrompts);
    }

    // Snapshots memory and store together.
    Stand stand() const
    {
        Stand s;
        s.artikel = alsJsonListe(state->_artikel);
        s.kategorien = alsJsonListe(state->_kategorien);
        s.supermaerkte = alsJsonListe(state->_supermaerkte);
        s.notizbuecher = alsJsonListe(state->_notizbuecher);
        s.aktuellesNotizbuch = state->_aktuellesNotizbuchId;
        s.markt = state->_ausgewaehlterSupermarktId;
        // The fixed keys plus one article key per market known at the start. A market deleted
        // later keeps its key, which then reads as absent.
        QStringList keys{"supermaerkte", "kategorien", "notizbuecher", "aktuellesNotizbuchId", "ausgewaehlterSupermarkt"};
        for (const QString& id : marktIds)
            keys << KorblyPageState::artikelSchluessel(id);
        for (const QString& k : keys)
            s.speicher[k] = normiert(store->getString(k));
        return s;
    }

    std::unique_ptr<PreferenceStore> store;
    AppEinstellungen einstellungen;
    RecordingNotifier notifier;
    ScriptedPrompts prompts;
    FakeAustauschPrompts austausch;
    ScriptedNotizbuchPrompts notizbuchPrompts;
    std::unique_ptr<KorblyPageState> state;
    std::unique_ptr<NotizbuchPageState> notizbuchSeite;
    QString a, b;
    QStringList marktIds; // the supermarkets at the start
};

struct AktionsFall
{
    std::string name;
    std::function<void(Umgebung&)> aktion;
    // False for an action recorded without a message, so the test does not look for the
    // "Rückgängig" button.
    bool mitMeldung = true; // the action's message offers "Rückgängig"
    // Runs before the "before" snapshot, so its changes belong to the starting state.
    std::function<void(Umgebung&)> vorbereitung = {};
};

std::vector<AktionsFall> aktionen()
{
    return {
        {"ArtikelLoeschen", [](Umgebung& u) { u.state->_artikelLoeschen("a2"); }},
        {"KategorieMitArtikelnLoeschen",
         [](Umgebung& u) {
             // An answer with no target category; the next case names "Getraenke" instead.
             u.prompts.kategorieLoeschenAntwort = KategorieLoeschenAntwort{std::nullopt};
             // Dereferences the search result unchecked, so "Milchprodukte" must be among the
             // loaded categories.
             const Kategorie k = *std::find_if(u.state->_kategorien.cbegin(), u.state->_kategorien.cend(),
                                               [](const Kategorie& c) { return c.name == "Milchprodukte"; });
             QCoro::waitFor(u.state->_kategorieLoeschen(k));
         }},
        {"KategorieLoeschenArtikelVerschieben",
         [](Umgebung& u) {
             u.prompts.kategorieLoeschenAntwort = KategorieLoeschenAntwort{QString("Getraenke")};
             const Kategorie k = *std::find_if(u.state->_kategorien.cbegin(), u.state->_kategorien.cend(),
                                               [](const Kategorie& c) { return c.name == "Milchprodukte"; });
             QCoro::waitFor(u.state->_kategorieLoeschen(k));
         }},
        {"AlleLoeschenMitKategorien",
         [](Umgebung& u) {
             u.prompts.alleLoeschen = true;
             QCoro::waitFor(u.state->_alleLoeschenDialog());
         }},
        {"AllesZuruecksetzen",
         [](Umgebung& u) {
             u.prompts.zuruecksetzen = true;
             QCoro::waitFor(u.state->_allesZuruecksetzenDialog());
         }},
        {"ArtikelVerschieben",
         [](Umgebung& u) {
             // Moves a1 and a4 from list a to list b.
             u.state->_ausgewaehlteArtikel = {"a1", "a4"};
             u.prompts.zielSupermarkt = u.b;
             QCoro::waitFor(u.state->_artikelVerschieben());
         }},
        {"ErledigtUmschalten", [](Umgebung& u) { u.state->_erledigtUmschalten("a1"); }, false},
        {"AlleErledigen", [](Umgebung& u) { u.state->_alleErledigen(); }},
        {"NotizLoeschen", [](Umgebung& u) { EXPECT_TRUE(u.notizbuchSeite->_notizLoeschen("n2")); }},
        {"AktuellesNotizbuchLoeschen",
         [](Umgebung& u) {
             u.notizbuchPrompts.loeschen = true;
             EXPECT_TRUE(QCoro::waitFor(u.notizbuchSeite->_notizbuchLoeschen("nb1")));
         }},
        {"ImportAlleErsetzen",
         [](Umgebung& u) {
             u.austausch.modus = ListenImportModus::ersetzen;
             // Reads from the path that the preparation set; without it the optional would be
             // empty.
             QCoro::waitFor(u.state->_importFromFilePath(*u.austausch.speicherPfad));
         },
         true,
         [](Umgebung& u) {
             // The lists as they are now go to a file; after changes the file replaces them again.
             u.austausch.speicherPfad = test::freshDir("verlauf_import") + "/liste.csv";
             QCoro::waitFor(u.state->_exportDialog());
             u.state->_artikel.removeFirst();
             u.state->_artikel.first().anzahl = 9;
             QCoro::waitFor(u.state->_speichernArtikel());
         }},
    };
}

// Lets gtest print a case by its name.
void PrintTo(const AktionsFall& f, std::ostream* os)
{
    *os << f.name;
}

class VerlaufAktion : public ::testing::TestWithParam<AktionsFall>
{
};

// Runs one action, undoes and redoes it, adds an article and undoes again. It then reloads a new
// page from the store to check the store matches memory.
TEST_P(VerlaufAktion, UndoRestoresTheExactRecordsAndRedoRepeatsTheAction)
{
    Umgebung u;
    if (GetParam().vorbereitung)
        GetParam().vorbereitung(u);
    const Stand vorher = u.stand();
    // Cleared so the check below only sees the button offered by this action's message.
    u.notifier.aktionen.clear();
    GetParam().aktion(u);
    const Stand nachher = u.stand();
    // Stops here if the action left everything as it was, since the undo check would then prove
    // nothing.
    ASSERT_FALSE(vorher == nachher) << "the action changed nothing";
    if (GetParam().mitMeldung) {
        // value returns an empty string on an empty list, so a missing message fails the
        // comparison instead of reading out of range.
        EXPECT_EQ(u.notifier.aktionen.value(u.notifier.aktionen.size() - 1), "Rückgängig");
    }

    ASSERT_TRUE(u.state->_rueckgaengig());
    Stand jetzt = u.stand();
    EXPECT_TRUE(jetzt == vorher) << unterschiede(vorher, jetzt);
    EXPECT_TRUE(u.notifier.nachrichten.last().startsWith("Rückgängig gemacht")) << u.notifier.nachrichten.last().toStdString();
    // An open notebook page shows what was put back.
    EXPECT_EQ(alsJsonListe(u.notizbuchSeite->_notizbuecher), alsJsonListe(u.state->_notizbuecher));

    ASSERT_TRUE(u.state->_wiederholen());
    jetzt = u.stand();
    EXPECT_TRUE(jetzt == nachher) << unterschiede(nachher, jetzt);

    // A change after the action is kept by the undo.
    ASSERT_TRUE(u.state->_artikelHinzufuegen("Später", std::nullopt));
    ASSERT_TRUE(u.state->_rueckgaengig());
    jetzt = u.stand();
    const QString key = KorblyPageState::artikelSchluessel(u.a);
    EXPECT_EQ(std::count_if(jetzt.artikel.cbegin(), jetzt.artikel.cend(),
                            [](const Json& j) { return j.value("name", "") == "Später"; }),
              1);
    // With "Später" taken out of memory and out of the stored list a, everything must equal the
    // state before the action.
    const Stand ohne = ohneArtikel(jetzt, "Später", key);
    EXPECT_TRUE(ohne == vorher) << unterschiede(vorher, ohne);
    // The name added later stays in the name history, through the undo and in the store.
    ASSERT_FALSE(u.state->_gemerkteNamen.isEmpty());
    EXPECT_EQ(u.state->_gemerkteNamen.eintraege().first().name, "Später");
    EXPECT_TRUE(u.store->getString(KorblyPageState::namensVerlaufSchluessel()).value_or("").contains("Später"));

    // Read afresh from the store, a new page shows the restored state.
    KorblyPageDienste d;
    d.store = u.store.get();
    d.einstellungen = &u.einstellungen;
    d.notifier = &u.notifier;
    KorblyPageState neu(std::move(d));
    QCoro::waitFor(neu._ladenDaten());
    // Compared with jetzt, which still holds "Später".
    EXPECT_EQ(alsJsonListe(neu._artikel), jetzt.artikel);
    EXPECT_EQ(alsJsonListe(neu._kategorien), jetzt.kategorien);
    EXPECT_EQ(alsJsonListe(neu._notizbuecher), jetzt.notizbuecher);
}

// Each case is named after its action; the names use only letters, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Aktionen, VerlaufAktion, ::testing::ValuesIn(aktionen()),
                         [](const ::testing::TestParamInfo<AktionsFall>& info) { return info.param.name; });

TEST(Verlauf, TheMessageButtonUndoesAndTheUndoMessageOffersRedo)
{
    Umgebung u;
    const Stand vorher = u.stand();
    u.state->_artikelLoeschen("a3");
    const Stand nachher = u.stand();
    EXPECT_EQ(u.notifier.nachrichten.last(), "Artikel gelöscht: Käse");
    // The callback of the last message's button; calling it stands for pressing it.
    ASSERT_TRUE(u.notifier.letzteAktion);
    u.notifier.letzteAktion();
    EXPECT_TRUE(u.stand() == vorher);
    EXPECT_EQ(u.notifier.nachrichten.last(), "Rückgängig gemacht: Artikel gelöscht: Käse");
    // The undo message offers the opposite action, and pressing it again redoes the deletion.
    EXPECT_EQ(u.notifier.aktionen.last(), "Wiederholen");
    u.notifier.letzteAktion();
    EXPECT_TRUE(u.stand() == nachher);
    EXPECT_EQ(u.notifier.aktionen.last(), "Rückgängig");

    // Ticking an article off (recorded without a message) while the message is shown: its button
    // still undoes the deletion it announced, and the tick stays.
    u.state->_artikelLoeschen("a1");
    // Keeps the button of this deletion's message before the tick is recorded.
    const auto knopf = u.notifier.letzteAktion;
    u.state->_erledigtUmschalten("a2");
    // Undoes the deletion, not the newer tick. a1 is back first, and a2, now at index 1, stays
    // done.
    knopf();
    ASSERT_EQ(u.state->_artikel.size(), 3);
    EXPECT_EQ(u.state->_artikel[0].id, "a1");
    EXPECT_TRUE(u.state->_artikel[1].istErledigt);
    // Pressed again, it finds nothing left to undo.
    knopf();
    EXPECT_EQ(u.notifier.nachrichten.last(), "Nichts rückgängig zu machen");
    EXPECT_EQ(u.state->_artikel.size(), 3);
    ASSERT_TRUE(u.state->_rueckgaengig()); // Ctrl+Z: the tick
    EXPECT_FALSE(u.state->_artikel[1].istErledigt);
}

TEST(Verlauf, ANewActionAfterAnUndoClearsRedo)
{
    Umgebung u;
    // This deletion is undone and then replaced by a new action.
    u.state->_artikelLoeschen("a1");
    ASSERT_TRUE(u.state->_rueckgaengig());
    u.state->_artikelLoeschen("a2");
    EXPECT_FALSE(u.state->verlauf().kannWiederholen());
    EXPECT_FALSE(u.state->_wiederholen());
    EXPECT_EQ(u.notifier.nachrichten.last(), "Nichts zu wiederholen");
    // The first deletion, undone before, is no longer in the history.
    ASSERT_TRUE(u.state->_rueckgaengig());
    EXPECT_FALSE(u.state->_rueckgaengig());
    EXPECT_EQ(u.notifier.nachrichten.last(), "Nichts rückgängig zu machen");
    QStringList namen;
    for (const RavivavIvez& x : u.state->_artikel)
        namen << x.name;
    EXPECT_EQ(namen, (QStringList{"Milch", "Brot", "Käse", "Wasser"}));
}

TEST(Verlauf, AnUndoWhosePlaceIsGoneIsSkippedAndReported)
{
    Umgebung u;
    // An article of supermarket B is deleted, then supermarket B with its list.
    QCoro::waitFor(u.state->_supermarktWechseln(u.b));
    u.state->_artikelLoeschen("b1");
    QCoro::waitFor(u.state->_supermarktWechseln(u.a));
    ASSERT_TRUE(u.state->_supermarktListeAufloesen(u.b, std::nullopt));
    QList<Supermarkt> ohneB = u.state->_supermaerkte;
    ohneB.removeAt(1);
    u.state->_supermaerkteUebernehmen(ohneB);
    // Taken after the removal: the skipped undo must leave this state as it is.
    const Stand vorher = u.stand();

    ASSERT_TRUE(u.state->_rueckgaengig());
    const Stand jetzt = u.stand();
    EXPECT_TRUE(jetzt == vorher) << unterschiede(vorher, jetzt);
    // The undo must not recreate the stored list of the removed market.
    EXPECT_FALSE(u.store->containsKey(KorblyPageState::artikelSchluessel(u.b)));
    EXPECT_TRUE(u.notifier.nachrichten.last().contains("1 Einträge übersprungen")) << u.notifier.nachrichten.last().toStdString();
}

TEST(Verlauf, UndoOfADoneFlagKeepsALaterCountChangeOfTheSameArticle)
{
    Umgebung u;
    // The articles start with count 3, and after the change the count is 5, so the 2 adds to it.
    // The undo must clear the done flag and keep that 5.
    u.state->_erledigtUmschalten("a1");
    u.state->_anzahlAendern("a1", 2);
    ASSERT_TRUE(u.state->_rueckgaengig());
    const RavivavIvez& a1 = u.state->_artikel[0];
    EXPECT_FALSE(a1.istErledigt);
    EXPECT_EQ(a1.anzahl, 5);
    QStringList unlesbar;
    // Reads list a back from the store. Entries that cannot be read go into unlesbar.
    const auto gespeichert = KorblyPageState::leseArtikel(*u.store, KorblyPageState::artikelSchluessel(u.a), unlesbar);
    ASSERT_TRUE(gespeichert);
    EXPECT_FALSE((*gespeichert)[0].istErledigt);
    EXPECT_EQ((*gespeichert)[0].anzahl, 5);
}

} // namespace

TEST(Verlauf, UndoShowsTheListTheActionWasDoneOnAndANoteUndoLeavesTheListAlone)
{
    Umgebung u;
    // a4, the last article on list a, is deleted before switching to b. The undo switches back to
    // a and puts a4 back at index 3.
    u.state->_artikelLoeschen("a4");
    QCoro::waitFor(u.state->_supermarktWechseln(u.b));
    ASSERT_TRUE(u.state->_rueckgaengig());
    EXPECT_EQ(u.state->_ausgewaehlterSupermarktId, u.a);
    ASSERT_EQ(u.state->_artikel.size(), 4);
    EXPECT_EQ(u.state->_artikel[3].id, "a4");

    // A note is deleted, then the shown list is switched. Undoing the note leaves list b selected
    // and puts n1 back first.
    ASSERT_TRUE(u.notizbuchSeite->_notizLoeschen("n1"));
    QCoro::waitFor(u.state->_supermarktWechseln(u.b));
    ASSERT_TRUE(u.state->_rueckgaengig());
    EXPECT_EQ(u.state->_ausgewaehlterSupermarktId, u.b);
    EXPECT_EQ(u.notizbuchSeite->_notizen().value(0).id, "n1");
}
