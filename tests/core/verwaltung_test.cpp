// The supermarket management and the settings screen without widgets: the palette, the reorder rule,
// every operation of the management page against a scripted dialog, the deletion of a supermarket
// with its stored list through the real main page state, and the settings screen's key handling.

#include "core/models/color_utils.h"
#include "core/platform/credential_store.h"
#include "core/platform/wake_lock.h"
#include "core/settings/einstellungen.h"
#include "core/state/einstellungen_state.h"
#include "core/state/korbly_page_state.h"
#include "core/state/main_page_seiten.h"
#include "core/state/supermarkt_verwaltung_state.h"
#include "core/store/preference_store.h"
#include "core/translate/ml_translator.h"
#include "support/fakes.h"
#include "support/skript_seiten.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QSet>

#include <sqlite3.h>

using namespace korbly;

namespace {

// ---- Palette and reorder rule ----

TEST(FarbPaletteDaten, HasThe375EntriesInSaturationLightnessHueOrder)
{
    // The generator is checked on its own: the entry count, the upper-case six-digit hex form of
    // each entry, a few sampled positions and the number of distinct values.
    const QStringList farben = generate256Colors();
    ASSERT_EQ(farben.size(), 375);
    const QRegularExpression form(QStringLiteral("^#[0-9A-F]{6}$"));
    for (const QString& f : farben)
        EXPECT_TRUE(form.match(f).hasMatch()) << f.toStdString();
    // The samples pin the order. Indexes 0, 1, 15 and 30 show how the first block steps, 75 opens
    // the next block and 300 opens the grey tail.
    const struct
    {
        int index;
        const char* farbe;
    } proben[] = {{0, "#FFCCCC"},  {1, "#FFE0CC"},  {15, "#FF6666"}, {30, "#FF0000"},
                  {75, "#F9D2D2"}, {300, "#E6E6E6"}, {374, "#1A1A1A"}};
    for (const auto& p : proben)
        EXPECT_EQ(farben[p.index], p.farbe) << p.index;
    // 305 distinct values follow from the tail check below: the first 300 entries all differ, and
    // the last 75 repeat five greys, so 300 + 5 = 305. The tail check ties entry i to the first
    // entry of its run, 300 + (i - 300) / 15 * 15; for i = 317 that is 300 + 1 * 15 = 315.
    EXPECT_EQ(QSet<QString>(farben.cbegin(), farben.cend()).size(), 305);
    // The last 75: five greys, each 15 times in a row.
    for (int i = 300; i < 375; ++i)
        EXPECT_EQ(farben[i], farben[300 + (i - 300) / 15 * 15]) << i;
    // The preset is compared with every generated entry, so no palette cell can compare equal to
    // it and be shown as selected when the add dialog opens.
    EXPECT_FALSE(farben.contains(SupermaerkteVerwaltungPageState::verfuegbareFarben().first()))
        << "the preset of a new supermarket marks no cell";
}

TEST(Ablage, MovesAsADropBetweenEntries)
{
    // Each case gives the old index, the drop position counted in the list before removal, whether
    // a move is reported, and the order that results. For {0, 3}, A is taken out and put before D,
    // giving BCAD; a drop position of 4 means after the last entry.
    const struct
    {
        qsizetype alt, neu;
        bool bewegt;
        const char* ergebnis;
    } faelle[] = {
        {0, 3, true, "BCAD"},  // the first dropped below the third takes the third place
        {3, 0, true, "DABC"},  {0, 4, true, "BCDA"}, {2, 1, true, "ACBD"},
        {1, 1, false, "ABCD"}, {1, 2, false, "ABCD"}, // onto its own place
        {-1, 0, false, "ABCD"}, {4, 0, false, "ABCD"}, {0, 5, false, "ABCD"},
    };
    // Every case starts from a fresh ABCD list, because the function changes the list in place.
    for (const auto& f : faelle) {
        QList<QChar> liste{'A', 'B', 'C', 'D'};
        // Dropping an entry at its own index, or directly after itself, leaves it where it is and
        // returns false. An old index outside 0..3, or a drop position above 4, is refused and
        // leaves the list untouched.
        EXPECT_EQ(verschiebeNachAblage(liste, f.alt, f.neu), f.bewegt) << f.alt << "→" << f.neu;
        // The list of characters is turned into a string so that the whole order is compared in
        // one expectation.
        EXPECT_EQ(QString(liste.constData(), liste.size()), f.ergebnis) << f.alt << "→" << f.neu;
    }
}

// ---- The management page's operations ----

class SkriptPrompts final : public SupermarktVerwaltungPrompts
{
public:
    // Scripted answers: an empty optional plays a cancelled dialog. Each prompt answers with these
    // values as they stand when it is called, so a test may change them between calls.
    std::optional<SupermarktEingabe> eingabe;
    std::optional<SupermarktLoeschAntwort> loeschen;
    std::optional<QStringList> reihenfolge;

    // gefragt logs which prompts were opened, in order. The fields after it hold the arguments of
    // the last call of each prompt.
    QStringList gefragt;
    QString startFarbe;
    std::pair<QString, QString> bearbeitet;
    SupermarktLoeschFrage loeschFrage;
    QString titel;
    QStringList startReihenfolge;
    QStringList standard;

    // startFarbe keeps the colour the page offers for a new supermarket.
    QCoro::Task<std::optional<SupermarktEingabe>> neuerSupermarkt(QString farbe) override
    {
        gefragt << "neu";
        startFarbe = farbe;
        std::optional<SupermarktEingabe> a = eingabe;
        co_return a;
    }
    // bearbeitet keeps the name and colour the edit dialog was opened with.
    QCoro::Task<std::optional<SupermarktEingabe>> supermarktBearbeiten(QString name, QString farbe) override
    {
        gefragt << "bearbeiten";
        bearbeitet = {name, farbe};
        std::optional<SupermarktEingabe> a = eingabe;
        co_return a;
    }
    QCoro::Task<std::optional<SupermarktLoeschAntwort>> supermarktLoeschen(SupermarktLoeschFrage frage) override
    {
        gefragt << "loeschen";
        loeschFrage = frage;
        std::optional<SupermarktLoeschAntwort> a = loeschen;
        co_return a;
    }
    // The parameter named std holds the default order; inside this body it hides the namespace
    // name.
    QCoro::Task<std::optional<QStringList>> kategorieReihenfolge(QString t, QStringList start, QStringList std) override
    {
        gefragt << "reihenfolge";
        titel = t;
        startReihenfolge = start;
        standard = std;
        std::optional<QStringList> a = reihenfolge;
        co_return a;
    }
};

// Builds a supermarket with empty category and article orders. The colour has a default for tests
// that do not look at it.
Supermarkt markt(const QString& id, const QString& name, const QString& farbe = "#112233")
{
    Supermarkt s;
    s.id = id;
    s.name = name;
    s.farbe = farbe;
    return s;
}

// Id and name are the same string, so a test can write category orders without telling the two
// apart.
Kategorie kategorie(const QString& name)
{
    Kategorie k;
    k.id = name;
    k.name = name;
    return k;
}

// Reduces a list to its names, so that order and content are compared at once.
QStringList namen(const QList<Supermarkt>& liste)
{
    QStringList n;
    for (const Supermarkt& s : liste)
        n << s.name;
    return n;
}

class VerwaltungState : public ::testing::Test
{
protected:
    // Builds a fresh page over the given supermarkets. A test may call this twice: the page is
    // replaced, but the recorded reports, counts and resolve calls are kept.
    void starte(QList<Supermarkt> supermaerkte)
    {
        SupermarktVerwaltungKontext k;
        k.supermaerkte = std::move(supermaerkte);
        // These three categories, in this order, are what an empty category order expands to.
        k.kategorien = {kategorie("Obst"), kategorie("Milch"), kategorie("Brot")};
        // Each report of a changed list is kept whole, so a test can check how many reports came
        // and what each held.
        k.onGeaendert = [this](const QList<Supermarkt>& liste) { gemeldet << liste; };
        // QHash::value gives 0 for an id without an entry, so a supermarket the test does not set
        // counts no articles.
        k.artikelAnzahl = [this](const QString& id) { return anzahlen.value(id); };
        // Records each request to resolve the stored list of a deleted supermarket, with its
        // target. It answers with aufloesenGelingt, which decides whether the deletion goes on.
        k.listeAufloesen = [this](const QString& id, const std::optional<QString>& ziel) {
            aufgeloest << std::pair(id, ziel);
            return aufloesenGelingt;
        };
        // Later changes to einstellungen and prompts reach the page; the language step of the
        // category order test relies on this.
        state = std::make_unique<SupermaerkteVerwaltungPageState>(std::move(k), prompts, einstellungen);
    }

    AppEinstellungen einstellungen;
    SkriptPrompts prompts;
    QList<QList<Supermarkt>> gemeldet;
    QHash<QString, qsizetype> anzahlen;
    QList<std::pair<QString, std::optional<QString>>> aufgeloest;
    bool aufloesenGelingt = true;
    std::unique_ptr<SupermaerkteVerwaltungPageState> state;
};

TEST_F(VerwaltungState, AddTakesTheTrimmedNameAndChosenColourAndRefusesABlankName)
{
    starte({markt("a", "Aldi")});
    // A name made only of blanks trims to nothing, so no supermarket is added and nothing is
    // reported.
    prompts.eingabe = SupermarktEingabe{"   ", "#FF0000"};
    QCoro::waitFor(state->_supermarktHinzufuegen());
    EXPECT_EQ(state->supermaerkte().size(), 1);
    EXPECT_TRUE(gemeldet.isEmpty());
    EXPECT_EQ(prompts.startFarbe, "#E31837");

    // Blanks around the name are trimmed. Palette entry 30 is the colour the new supermarket must
    // carry.
    prompts.eingabe = SupermarktEingabe{"  Penny Markt ", SupermaerkteVerwaltungPageState::palette256Farben()[30]};
    QCoro::waitFor(state->_supermarktHinzufuegen());
    ASSERT_EQ(state->supermaerkte().size(), 2);
    const Supermarkt& neu = state->supermaerkte()[1];
    EXPECT_EQ(neu.name, "Penny Markt");
    EXPECT_EQ(neu.farbe, "#FF0000");
    // 36 characters is the length of a UUID in its hyphenated text form.
    EXPECT_EQ(neu.id.size(), 36) << "a version-4 UUID";
    EXPECT_TRUE(neu.kategorieReihenfolge.isEmpty());
    EXPECT_TRUE(neu.artikelReihenfolge.isEmpty());
    ASSERT_EQ(gemeldet.size(), 1);
    EXPECT_EQ(namen(gemeldet[0]), QStringList({"Aldi", "Penny Markt"})) << "the whole list goes to the main page";

    prompts.eingabe.reset(); // cancelled
    QCoro::waitFor(state->_supermarktHinzufuegen());
    // A cancelled dialog adds nothing and sends no further report.
    EXPECT_EQ(state->supermaerkte().size(), 2);
    EXPECT_EQ(gemeldet.size(), 1);
}

TEST_F(VerwaltungState, EditChangesNameAndColourOfThatSupermarketOnly)
{
    starte({markt("a", "Aldi", "#E31837"), markt("b", "Lidl", "#00529B")});
    // An empty name is refused even with a new colour, so the colour is not applied either.
    prompts.eingabe = SupermarktEingabe{"", "#000000"};
    QCoro::waitFor(state->_supermarktBearbeiten(1));
    // The dialog opens with the current name and colour of the supermarket at index 1.
    EXPECT_EQ(prompts.bearbeitet, std::pair(QString("Lidl"), QString("#00529B")));
    EXPECT_TRUE(gemeldet.isEmpty()) << "a blank name changes nothing";

    prompts.eingabe = SupermarktEingabe{" Lidl Süd ", "#1A1A1A"};
    QCoro::waitFor(state->_supermarktBearbeiten(1));
    ASSERT_EQ(gemeldet.size(), 1);
    EXPECT_EQ(gemeldet[0][1].name, "Lidl Süd");
    EXPECT_EQ(gemeldet[0][1].farbe, "#1A1A1A");
    // The id is kept while name and colour change, and the other supermarket is left as it was.
    EXPECT_EQ(gemeldet[0][1].id, "b");
    EXPECT_EQ(gemeldet[0][0].name, "Aldi");
    EXPECT_EQ(gemeldet[0][0].farbe, "#E31837");
}

TEST_F(VerwaltungState, ReorderByDropAndByOnePlace)
{
    starte({markt("a", "A"), markt("b", "B"), markt("c", "C")});
    // Dropping index 0 at position 3, one past the last of three entries, moves A to the end: B C
    // A.
    state->_reihenfolgeAendern(0, 3);
    EXPECT_EQ(namen(state->supermaerkte()), QStringList({"B", "C", "A"}));
    // nachOben and nachUnten return the new index of the moved entry, 1 in both calls here, and -1
    // when the entry already sits at that end.
    EXPECT_EQ(state->nachOben(2), 1);
    EXPECT_EQ(namen(state->supermaerkte()), QStringList({"B", "A", "C"}));
    EXPECT_EQ(state->nachUnten(0), 1);
    EXPECT_EQ(namen(state->supermaerkte()), QStringList({"A", "B", "C"}));
    // These edge calls and the own-place drop below change nothing. Of the six calls, only the
    // first three are reported.
    EXPECT_EQ(state->nachOben(0), -1);
    EXPECT_EQ(state->nachUnten(2), -1);
    state->_reihenfolgeAendern(1, 2); // its own place
    ASSERT_EQ(gemeldet.size(), 3) << "only real moves are reported";
    EXPECT_EQ(namen(gemeldet.last()), QStringList({"A", "B", "C"}));
}

TEST_F(VerwaltungState, CategoryOrderStartsFromAllCategoriesAndIsSavedOnlyWhenConfirmed)
{
    Supermarkt mitOrdnung = markt("b", "Lidl");
    mitOrdnung.kategorieReihenfolge = {"Brot", "Obst"};
    starte({markt("a", "Aldi"), mitOrdnung});

    prompts.reihenfolge.reset(); // "abbrechen" (also after "Standard")
    QCoro::waitFor(state->_kategorieReihenfolgeAendern(0));
    EXPECT_EQ(prompts.titel, "Reihenfolge Aldi");
    // With no stored order, the dialog starts from every category of the context in context order.
    // The default it can reset to is the same list.
    EXPECT_EQ(prompts.startReihenfolge, QStringList({"Obst", "Milch", "Brot"})) << "empty order: all categories";
    EXPECT_EQ(prompts.standard, QStringList({"Obst", "Milch", "Brot"}));
    EXPECT_TRUE(gemeldet.isEmpty());
    EXPECT_TRUE(state->supermaerkte()[0].kategorieReihenfolge.isEmpty());

    // The confirmed order is stored exactly as given, even though it leaves out Brot.
    prompts.reihenfolge = QStringList{"Milch", "Obst"};
    QCoro::waitFor(state->_kategorieReihenfolgeAendern(1));
    EXPECT_EQ(prompts.startReihenfolge, QStringList({"Brot", "Obst"})) << "a saved order shows only its names";
    ASSERT_EQ(gemeldet.size(), 1);
    EXPECT_EQ(gemeldet[0][1].kategorieReihenfolge, QStringList({"Milch", "Obst"}));

    // With another interface language the title is no longer German, but the supermarket's name
    // still follows after a space.
    einstellungen.aktuelleSprache = "pl";
    QCoro::waitFor(state->_kategorieReihenfolgeAendern(0));
    EXPECT_TRUE(prompts.titel.endsWith(" Aldi"));
    EXPECT_FALSE(prompts.titel.startsWith("Reihenfolge")) << prompts.titel.toStdString();
}

TEST_F(VerwaltungState, DeleteAsksWithTheArticleCountAndTheOtherSupermarkets)
{
    starte({markt("a", "Aldi")});
    // An answer is scripted, yet with a single supermarket the dialog must not open at all.
    prompts.loeschen = SupermarktLoeschAntwort{};
    QCoro::waitFor(state->_supermarktLoeschen(0));
    EXPECT_FALSE(state->loeschenMoeglich());
    EXPECT_TRUE(prompts.gefragt.isEmpty()) << "the last supermarket cannot be deleted";

    starte({markt("a", "Aldi"), markt("b", "Lidl"), markt("c", "Rewe")});
    // Lidl holds 7 articles; the other two count 0.
    anzahlen.insert("b", 7);
    prompts.loeschen.reset(); // "abbrechen"
    // Cancelling still asks with the count and the two possible targets, and it resolves and
    // removes nothing.
    QCoro::waitFor(state->_supermarktLoeschen(1));
    EXPECT_EQ(prompts.loeschFrage.supermarkt.id, "b");
    EXPECT_EQ(prompts.loeschFrage.artikelAnzahl, 7);
    EXPECT_EQ(namen(prompts.loeschFrage.ziele), QStringList({"Aldi", "Rewe"}));
    EXPECT_TRUE(aufgeloest.isEmpty());
    EXPECT_EQ(state->supermaerkte().size(), 3);

    // Choosing Rewe resolves b's list towards c, removes b and sends one report.
    prompts.loeschen = SupermarktLoeschAntwort{QString("c")};
    QCoro::waitFor(state->_supermarktLoeschen(1));
    ASSERT_EQ(aufgeloest.size(), 1);
    EXPECT_EQ(aufgeloest[0].first, "b");
    EXPECT_EQ(aufgeloest[0].second, QString("c"));
    EXPECT_EQ(namen(state->supermaerkte()), QStringList({"Aldi", "Rewe"}));
    ASSERT_EQ(gemeldet.size(), 1);

    // A list that cannot be stored elsewhere keeps its supermarket.
    aufloesenGelingt = false;
    // Index 1 is now Rewe. With resolving failing, it stays in the list and no second report is
    // sent.
    prompts.loeschen = SupermarktLoeschAntwort{QString("a")};
    QCoro::waitFor(state->_supermarktLoeschen(1));
    EXPECT_EQ(namen(state->supermaerkte()), QStringList({"Aldi", "Rewe"}));
    EXPECT_EQ(gemeldet.size(), 1);

    // A target that is not another supermarket of the list does nothing.
    aufloesenGelingt = true;
    // Index 1 is Rewe itself, id c, so the target is the supermarket being deleted, and the list
    // keeps both entries.
    prompts.loeschen = SupermarktLoeschAntwort{QString("c")};
    QCoro::waitFor(state->_supermarktLoeschen(1));
    EXPECT_EQ(namen(state->supermaerkte()), QStringList({"Aldi", "Rewe"}));
}

// ---- Deleting a supermarket with its stored list, through the main page's state ----

// Writes to one key fail from now on (as with a full disk), or work again.
void schreibenVerbieten(const QString& path, const QString& key, bool verbieten)
{
    // Opens the store's database file with its own connection, alongside the open PreferenceStore,
    // to add or drop the triggers.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    // Two triggers abort every insert and update of the prefs row with this key, so writes of that
    // key fail while other keys still work. Passing false drops both triggers and expects them to
    // exist.
    const QString sql = verbieten
                            ? QString("CREATE TRIGGER nein_i BEFORE INSERT ON prefs WHEN NEW.key = '%1' BEGIN SELECT "
                                      "RAISE(ABORT, 'voll'); END; CREATE TRIGGER nein_u BEFORE UPDATE ON prefs WHEN "
                                      "NEW.key = '%1' BEGIN SELECT RAISE(ABORT, 'voll'); END;")
                                  .arg(key)
                            : QString("DROP TRIGGER nein_i; DROP TRIGGER nein_u;");
    // SQLite's error text is printed if the statements are refused.
    EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

class SupermarktLoeschen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets a fresh directory, so nothing stored by an earlier test is read.
        path = test::freshDir("supermarkt_loeschen") + "/prefs.sqlite";
        store = PreferenceStore::open(path);
        ASSERT_TRUE(store);
        // The settings are read from the store before the store is filled below.
        QCoro::waitFor(einstellungen.initialisieren(store.get()));
        // Three supermarkets, with a selected. a has a korbly and a lestra list holding the same
        // two articles, b has one article, and c has no stored list.
        store->setString("supermaerkte", R"([{"id":"a","name":"Aldi","farbe":"#E31837"},)"
                                         R"({"id":"b","name":"Lidl","farbe":"#00529B"},)"
                                         R"({"id":"c","name":"Rewe","farbe":"#E2000A"}])");
        store->setString("ausgewaehlterSupermarkt", "a");
        store->setString("korbly_a", liste({"Milch", "Brot"}));
        store->setString("lestra_a", liste({"Milch", "Brot"}));
        store->setString("korbly_b", liste({"Käse"}));
        // The main page state reaches the store, settings, notifier, scripted pages and wake lock
        // through this bundle. All of them are members of the fixture.
        KorblyPageDienste d;
        d.store = store.get();
        d.einstellungen = &einstellungen;
        d.notifier = &notifier;
        d.seiten = &seiten;
        d.wakeLock = &wakeLock;
        state = std::make_unique<KorblyPageState>(std::move(d));
        // Loading selects a and shows its two articles; the assertion confirms this before any
        // test body runs.
        QCoro::waitFor(state->_ladenDaten());
        ASSERT_EQ(state->_artikel.size(), 2);
    }

    // Serialises articles the way the main page stores them. Each article gets a fresh id and the
    // category Sonstiges.
    static QString liste(const QStringList& namen)
    {
        QList<RavivavIvez> artikel;
        for (const QString& n : namen) {
            RavivavIvez a;
            a.id = neueUuid();
            a.name = n;
            a.kategorie = QString("Sonstiges");
            artikel << a;
        }
        return QString::fromUtf8(KorblyPageState::alsJsonArray(artikel));
    }

    // A missing key or an unreadable list gives an empty result. What unlesbar collects is ignored
    // here.
    QStringList gespeicherteNamen(const QString& key)
    {
        QStringList unlesbar;
        QStringList n;
        for (const RavivavIvez& a : KorblyPageState::leseArtikel(*store, key, unlesbar).value_or(QList<RavivavIvez>()))
            n << a.name;
        return n;
    }

    QStringList angezeigteNamen()
    {
        QStringList n;
        for (const RavivavIvez& a : state->_artikel)
            n << a.name;
        return n;
    }

    // Opens the management page (scripted) and deletes the supermarket at `index` with `antwort`.
    void loesche(qsizetype index, SupermarktLoeschAntwort antwort)
    {
        prompts.loeschen = antwort;
        // The scripted pages call this hook when the main state opens the management page. It
        // builds a management page over the context it is handed and deletes at index, so the
        // result travels back through that context's callbacks.
        seiten.beimSupermaerkteVerwalten = [this, index](SupermarktVerwaltungKontext kontext) -> QCoro::Task<> {
            SupermaerkteVerwaltungPageState seite(std::move(kontext), prompts, einstellungen);
            co_await seite._supermarktLoeschen(index);
        };
        // Returns only after the hook's task, including the deletion, has finished.
        QCoro::waitFor(state->_supermaerkteVerwalten());
    }

    QString path;
    std::unique_ptr<PreferenceStore> store;
    AppEinstellungen einstellungen;
    test::RecordingNotifier notifier;
    test::SkriptSeiten seiten;
    SkriptPrompts prompts;
    OhneWakeLock wakeLock;
    // state is declared last, so C++ destroys it before the members it points to.
    std::unique_ptr<KorblyPageState> state;
};

TEST_F(SupermarktLoeschen, TheShownSupermarketsArticlesMoveToTheChosenListAndTheFirstRemainingIsShown)
{
    // a is both the supermarket being deleted and the one shown; c is the target.
    loesche(0, SupermarktLoeschAntwort{QString("c")});
    EXPECT_EQ(prompts.loeschFrage.artikelAnzahl, 2) << "the dialog names the articles of the shown list";

    EXPECT_EQ(namen(state->_supermaerkte), QStringList({"Lidl", "Rewe"}));
    // Rewe had no stored list, so it now holds exactly a's two articles.
    EXPECT_EQ(gespeicherteNamen("korbly_c"), QStringList({"Milch", "Brot"}));
    EXPECT_FALSE(store->getString("korbly_a")) << "no list is left behind under the deleted supermarket";
    EXPECT_FALSE(store->getString("lestra_a"));
    // The first remaining supermarket is selected and its list shown; new articles go there.
    EXPECT_EQ(state->_ausgewaehlterSupermarktId, "b");
    // The new selection is stored at once, not only kept in memory.
    EXPECT_EQ(store->getString("ausgewaehlterSupermarkt"), QString("b"));
    EXPECT_EQ(angezeigteNamen(), QStringList({"Käse"}));
    EXPECT_TRUE(state->_artikelHinzufuegen("Eier", QString("Sonstiges")));
    EXPECT_EQ(gespeicherteNamen("korbly_b"), QStringList({"Käse", "Eier"}));
    EXPECT_FALSE(store->getString("korbly_a"));
    // The stored supermarket list, read as text, no longer contains a's quoted id.
    const QString gespeichert = store->getString("supermaerkte").value_or(QString());
    EXPECT_FALSE(gespeichert.contains("\"a\""));
}

TEST_F(SupermarktLoeschen, ArticlesOfAnotherListMoveIntoTheShownListOrAreDeletedWithIt)
{
    // Deleting Lidl into the shown Aldi appends its one article after Aldi's two, both on screen
    // and in the store.
    loesche(1, SupermarktLoeschAntwort{QString("a")});
    EXPECT_EQ(prompts.loeschFrage.artikelAnzahl, 1);
    EXPECT_EQ(angezeigteNamen(), QStringList({"Milch", "Brot", "Käse"}));
    EXPECT_EQ(gespeicherteNamen("korbly_a"), QStringList({"Milch", "Brot", "Käse"}));
    EXPECT_FALSE(store->getString("korbly_b"));
    EXPECT_EQ(state->_ausgewaehlterSupermarktId, "a") << "the shown supermarket stays";

    // Without a target the list goes with its supermarket.
    loesche(0, SupermarktLoeschAntwort{});
    // Aldi, now at index 0, is also the shown supermarket. The selection passes to the first one
    // left, c, which has no stored list, so nothing is shown.
    EXPECT_EQ(namen(state->_supermaerkte), QStringList({"Rewe"}));
    EXPECT_FALSE(store->getString("korbly_a"));
    EXPECT_EQ(state->_ausgewaehlterSupermarktId, "c");
    EXPECT_TRUE(state->_artikel.isEmpty());
}

TEST_F(SupermarktLoeschen, ATargetListThatCannotBeWrittenKeepsEverythingAsItWas)
{
    // From here on, every write of korbly_c fails.
    schreibenVerbieten(path, "korbly_c", true);
    loesche(0, SupermarktLoeschAntwort{QString("c")});
    // The failed write stops the whole deletion: the supermarkets, a's stored list and the shown
    // articles stay as before.
    EXPECT_EQ(namen(state->_supermaerkte), QStringList({"Aldi", "Lidl", "Rewe"}));
    EXPECT_EQ(gespeicherteNamen("korbly_a"), QStringList({"Milch", "Brot"}));
    EXPECT_EQ(angezeigteNamen(), QStringList({"Milch", "Brot"}));
    EXPECT_FALSE(notifier.nachrichten.isEmpty()) << "the failed write is reported";

    // Once writes work again, nothing is stored twice: the next change writes only what is there.
    schreibenVerbieten(path, "korbly_c", false);
    // The same deletion, now able to write, gives c exactly two articles. Nothing from the failed
    // attempt was held back and written a second time.
    loesche(0, SupermarktLoeschAntwort{QString("c")});
    EXPECT_EQ(gespeicherteNamen("korbly_c"), QStringList({"Milch", "Brot"}));
    EXPECT_FALSE(store->getString("korbly_a"));
}

TEST_F(SupermarktLoeschen, ReorderAndNewSupermarketsReachTheStoreAtOnce)
{
    seiten.beimSupermaerkteVerwalten = [this](SupermarktVerwaltungKontext kontext) -> QCoro::Task<> {
        SupermaerkteVerwaltungPageState seite(std::move(kontext), prompts, einstellungen);
        // The hook first drops Rewe at position 0, then adds Netto. Both changes go back to the
        // main state through the context.
        seite._reihenfolgeAendern(2, 0);
        prompts.eingabe = SupermarktEingabe{"Netto", "#1E3888"};
        co_await seite._supermarktHinzufuegen();
    };
    QCoro::waitFor(state->_supermaerkteVerwalten());
    EXPECT_EQ(namen(state->_supermaerkte), QStringList({"Rewe", "Aldi", "Lidl", "Netto"}));
    QStringList unlesbar;
    // Reading the stored supermarket list back shows that both changes were written before
    // _supermaerkteVerwalten returned.
    const auto gespeichert = KorblyPageState::leseGespeicherteListe<Supermarkt>(*store, "supermaerkte", unlesbar);
    ASSERT_TRUE(gespeichert);
    EXPECT_EQ(namen(*gespeichert), QStringList({"Rewe", "Aldi", "Lidl", "Netto"}));
    EXPECT_EQ(gespeichert->last().farbe, "#1E3888");
    EXPECT_EQ(state->_ausgewaehlterSupermarktId, "a") << "the shown list stays";
}

TEST_F(SupermarktLoeschen, TheScreenOnSettingTakesEffectOnEveryChange)
{
    // The wake lock starts off.
    ASSERT_FALSE(wakeLock.istAktiv());
    QCoro::waitFor(einstellungen.setBildschirmAn(true));
    EXPECT_TRUE(wakeLock.istAktiv());
    QCoro::waitFor(einstellungen.setBildschirmAn(false));
    EXPECT_FALSE(wakeLock.istAktiv());
    // The settings call above turned it off; the page's toggle turns it on again and stores the
    // choice under wakelock.
    QCoro::waitFor(state->_toggleWakelock());
    EXPECT_TRUE(wakeLock.istAktiv());
    EXPECT_EQ(store->getBool("wakelock"), true);
}

// ---- The settings screen ----

// A credential store that keeps its secrets across restarts, or refuses every write.
class TestSchluesselbund final : public CredentialStore
{
public:
    // With verweigern set, write and remove report false and leave werte unchanged.
    bool verweigern = false;
    QHash<QString, QString> werte;
    // Reading a name that was never written answers nullopt.
    QCoro::Task<std::optional<QString>> read(QString name) override
    {
        std::optional<QString> w;
        if (werte.contains(name))
            w = werte.value(name);
        co_return w;
    }
    QCoro::Task<bool> write(QString name, QString secret) override
    {
        if (!verweigern)
            werte.insert(name, secret);
        co_return !verweigern;
    }
    QCoro::Task<bool> remove(QString name) override
    {
        if (!verweigern)
            werte.remove(name);
        co_return !verweigern;
    }
    // This keyring claims persistence. With it, the keys test expects the plain saved message.
    bool persistent() const override { return true; }
};

class VerwerfenFrage final : public EinstellungenPrompts
{
public:
    // antwort is the reply to the question whether to discard unsaved changes; gefragt counts how
    // often the question was asked.
    bool antwort = false;
    int gefragt = 0;
    QCoro::Task<bool> aenderungenVerwerfen() override
    {
        ++gefragt;
        co_return antwort;
    }
};

TEST(EinstellungenErklaerung, TextsByModeAndMultilingual)
{
    // The sentence appended when multilingual is off, exactly as the page must produce it.
    const QString anhang = " Übersetzungen werden nur durchgeführt, wenn \"Mehrsprachig\" aktiviert ist.";
    // unbekannt stands for a mode that must give neither a text nor a title.
    for (const char* modus : {"online", "offline", "kategorien", "unbekannt"}) {
        const QString an = EinstellungenPageState::_getUebersetzungsErklaerung(modus, true);
        EXPECT_EQ(EinstellungenPageState::_getUebersetzungsErklaerung(modus, false), an + anhang) << modus;
        EXPECT_EQ(an.isEmpty(), QString(modus) == "unbekannt") << modus;
        EXPECT_EQ(EinstellungenPageState::erklaerungTitel(modus).isEmpty(), QString(modus) == "unbekannt") << modus;
    }
    // Offline distributes without any translation; it does not claim to translate without internet.
    const QString offline = EinstellungenPageState::_getUebersetzungsErklaerung("offline", true);
    EXPECT_FALSE(offline.contains("ohne Internet")) << offline.toStdString();
    EXPECT_TRUE(offline.contains("Internetverbindung"));

    // Offline offers only MyMemory. The other two modes offer three services, in this order.
    EXPECT_EQ(EinstellungenPageState::_getVerfuegbareUebersetzer("offline"), QList<UebersetzerTyp>{UebersetzerTyp::mymemory});
    for (const char* modus : {"online", "kategorien"})
        EXPECT_EQ(EinstellungenPageState::_getVerfuegbareUebersetzer(modus),
                  QList<UebersetzerTyp>({UebersetzerTyp::mymemory, UebersetzerTyp::deepl, UebersetzerTyp::libretranslate}));
}

class EinstellungenSeite : public ::testing::Test
{
protected:
    void SetUp() override
    {
        store = PreferenceStore::open(test::freshDir("einstellungen_seite") + "/prefs.sqlite");
        ASSERT_TRUE(store);
        QCoro::waitFor(einstellungen.initialisieren(store.get()));
    }
    // Builds the translator over the store, the given keyring and the network manager, then builds
    // the page. It waits until the page has loaded the stored keys into its fields.
    std::unique_ptr<EinstellungenPageState> seite(CredentialStore& keys)
    {
        // The translator is kept in the fixture so a test can check which keys it holds after a
        // save.
        translator = std::make_unique<MlTranslator>(*store, keys, netz);
        auto s = std::make_unique<EinstellungenPageState>(einstellungen, translator.get(), notifier, frage);
        QCoro::waitFor(s->_loadKeys());
        return s;
    }
    // Every stored value of the preference store, as text.
    QString allesGespeicherte()
    {
        QString alles;
        // Only the two key names and the translator choice are read. A secret stored under any of
        // them would show in the joined text.
        for (const char* key : {"deepl_api_key", "libre_api_key", "uebersetzer_typ"})
            alles += store->getString(key).value_or(QString());
        return alles;
    }

    std::unique_ptr<PreferenceStore> store;
    AppEinstellungen einstellungen;
    QNetworkAccessManager netz;
    test::RecordingNotifier notifier;
    VerwerfenFrage frage;
    std::unique_ptr<MlTranslator> translator;
};

TEST_F(EinstellungenSeite, KeysGoTrimmedToTheKeyringAndAnEmptyFieldRemovesTheEntry)
{
    TestSchluesselbund keys;
    // A libre key is stored before the page opens.
    keys.werte.insert("libre_api_key", "alt-libre");
    auto s = seite(keys);
    EXPECT_EQ(s->deeplKey(), "");
    EXPECT_EQ(s->libreKey(), "alt-libre") << "the fields open with the stored keys";
    EXPECT_FALSE(s->hatUngespeicherteAenderungen());

    // Leading and trailing blanks and the newline must be trimmed before the key is saved.
    s->setDeeplKey("  geheim-123:fx \n");
    // An empty field removes the stored entry rather than writing an empty secret.
    s->setLibreKey("");
    EXPECT_TRUE(s->hatUngespeicherteAenderungen());
    // _saveKeys returns whether the keyring accepted the changes.
    EXPECT_TRUE(QCoro::waitFor(s->_saveKeys()));
    EXPECT_EQ(keys.werte.value("deepl_api_key"), "geheim-123:fx");
    EXPECT_FALSE(keys.werte.contains("libre_api_key"));
    EXPECT_EQ(translator->deeplApiKey(), "geheim-123:fx") << "the next request uses the new key";
    EXPECT_FALSE(allesGespeicherte().contains("geheim")) << "never in the preference store";
    EXPECT_EQ(notifier.nachrichten, QStringList{"API-Keys gespeichert"});
    EXPECT_FALSE(s->hatUngespeicherteAenderungen());
}

TEST_F(EinstellungenSeite, AFailedKeyringWriteIsReportedAndTheFieldsStayUnsaved)
{
    TestSchluesselbund keys;
    // Every write and removal of this keyring fails.
    keys.verweigern = true;
    auto s = seite(keys);
    s->setDeeplKey("neu");
    EXPECT_FALSE(QCoro::waitFor(s->_saveKeys()));
    // Only the error text is shown; the saved message does not appear.
    EXPECT_EQ(notifier.nachrichten, QStringList{EinstellungenPageState::fehlerText});
    EXPECT_FALSE(notifier.nachrichten.contains("API-Keys gespeichert"));
    // The fields keep their unsaved state, so leaving still warns.
    EXPECT_TRUE(s->hatUngespeicherteAenderungen());
    EXPECT_FALSE(allesGespeicherte().contains("neu"));

    // Leaving asks first; the answer decides.
    frage.antwort = false;
    EXPECT_FALSE(QCoro::waitFor(s->verlassenErlaubt()));
    frage.antwort = true;
    EXPECT_TRUE(QCoro::waitFor(s->verlassenErlaubt()));
    // The question came up on both leave attempts, because the change was never saved.
    EXPECT_EQ(frage.gefragt, 2);
}

TEST_F(EinstellungenSeite, ASessionOnlyKeyringSaysSoAndNothingUnsavedAsksNothing)
{
    SessionCredentialStore keys;
    auto s = seite(keys);
    // With nothing changed, leaving is allowed without a question.
    EXPECT_TRUE(QCoro::waitFor(s->verlassenErlaubt()));
    EXPECT_EQ(frage.gefragt, 0);
    s->setLibreKey(" lt-key ");
    EXPECT_TRUE(QCoro::waitFor(s->_saveKeys()));
    EXPECT_EQ(keys.lesen("libre_api_key"), QString("lt-key"));
    // The session-only keyring gets its own notice instead of the saved message.
    EXPECT_EQ(notifier.nachrichten, QStringList{EinstellungenPageState::nurSitzungText});
    EXPECT_EQ(translator->libreApiKey(), "lt-key");
}

TEST_F(EinstellungenSeite, TheMarkedServiceMustBeOfferedInTheMode)
{
    SessionCredentialStore keys;
    auto s = seite(keys);
    int neu = 0;
    // Counts the redraw signals from this point on.
    QObject::connect(s.get(), &EinstellungenPageState::neuZeichnen, [&] { ++neu; });
    // The choice is written to the preference store at once.
    s->waehleUebersetzer(UebersetzerTyp::deepl);
    EXPECT_EQ(store->getString("uebersetzer_typ"), QString("deepl"));
    EXPECT_EQ(s->markierterUebersetzer(), UebersetzerTyp::deepl);
    // Offline does not offer deepl, so no service is marked and the key fields hide, while the
    // translator block stays.
    QCoro::waitFor(einstellungen.setUebersetzungsModus("offline"));
    EXPECT_EQ(s->markierterUebersetzer(), std::nullopt);
    EXPECT_FALSE(s->zeigeKeyFelder());
    EXPECT_TRUE(s->zeigeUebersetzerBlock());
    // Back in a mode that offers deepl, the stored choice is marked again. The key fields still
    // stay hidden in kategorien.
    QCoro::waitFor(einstellungen.setUebersetzungsModus("kategorien"));
    EXPECT_EQ(s->markierterUebersetzer(), UebersetzerTyp::deepl);
    EXPECT_FALSE(s->zeigeKeyFelder());
    // With multilingual off, neither the translator block nor the language switch shows.
    QCoro::waitFor(einstellungen.setMehrsprachig(false));
    EXPECT_FALSE(s->zeigeUebersetzerBlock());
    EXPECT_FALSE(s->zeigeSprachWechsel());
    // The count is one choice plus three settings changes: 1 + 3 = 4.
    EXPECT_EQ(neu, 4) << "the page redraws on the choice and on every settings change";
}

} // namespace
