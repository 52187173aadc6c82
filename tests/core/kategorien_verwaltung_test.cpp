// Category names across every stored list: editing a category from the main page, and the category
// management page's delete, merge and reorder, over a store with three supermarkets whose lists
// and category orders refer to the categories by name.

#include "core/models/standard_daten.h"
#include "core/platform/wake_lock.h"
#include "core/settings/einstellungen.h"
#include "core/state/kategorien_verwaltung_state.h"
#include "core/state/korbly_page_state.h"
#include "core/state/main_page_seiten.h"
#include "core/store/preference_store.h"
#include "support/fakes.h"
#include "support/scripted_prompts.h"
#include "support/skript_seiten.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

using namespace korbly;

namespace {

// Answers the management page's questions as the test says.
class SkriptVerwaltungPrompts final : public KategorienVerwaltungPrompts
{
public:
    std::function<std::optional<Kategorie>(const KategorieEditorEingabe&)> editor;
    std::optional<KategorieLoeschenAntwort> loeschen;
    std::optional<QList<int>> auswahl;
    QList<std::optional<ZusammenfuehrenAntwort>> namen; // one answer per time the name dialog opens

    QList<KategorieLoeschenFrage> loeschFragen;
    QStringList namensVorschlaege;

    QCoro::Task<std::optional<Kategorie>> kategorieEditor(KategorieEditorEingabe eingabe) override
    {
        co_return editor ? editor(eingabe) : std::nullopt;
    }
    QCoro::Task<std::optional<KategorieLoeschenAntwort>> kategorieLoeschen(KategorieLoeschenFrage frage) override
    {
        loeschFragen << frage;
        co_return loeschen;
    }
    QCoro::Task<std::optional<QList<int>>> zusammenfuehrenAuswahl(QList<Kategorie>) override { co_return auswahl; }
    QCoro::Task<std::optional<ZusammenfuehrenAntwort>> zusammenfuehrenName(QString vorschlag) override
    {
        namensVorschlaege << vorschlag;
        co_return namen.isEmpty() ? std::nullopt : namen.takeFirst();
    }
};

Kategorie kategorie(const QString& id, const QString& name, QStringList produkte)
{
    Kategorie k;
    k.id = id;
    k.name = name;
    k.produkte = std::move(produkte);
    return k;
}

class KategorienUeberAlleListen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Also run again by tests that go through several cases: everything starts afresh.
        state.reset();
        seiten.kategorienKontext.reset();
        editorEingaben.clear();
        editorAntwort.reset();
        verwaltungPrompts = SkriptVerwaltungPrompts();
        notifier.nachrichten.clear();
        store = PreferenceStore::open(test::freshDir("kategorien") + "/prefs.sqlite");
        ASSERT_TRUE(store);
        QCoro::waitFor(einstellungen.initialisieren(store.get()));
        einstellungen.updateCheckAktiviert = false;
        // Aldi (selected) holds bread and milk; Lidl bread and drinks; Rewe orders by name.
        store->setString("supermaerkte",
                         R"([{"id":"aldi","name":"Aldi","farbe":"#E31837","kategorieReihenfolge":["Getraenke","Backwaren"]},)"
                         R"({"id":"lidl","name":"Lidl","farbe":"#00529B"},)"
                         R"({"id":"rewe","name":"Rewe","farbe":"#E2000A","kategorieReihenfolge":["Snacks","Backwaren","Getraenke","Sonstiges"]}])");
        store->setString("ausgewaehlterSupermarkt", "aldi");
        store->setString("korbly_aldi", R"([{"id":"a1","name":"Brot","kategorie":"Backwaren"},)"
                                        R"({"id":"a2","name":"Milch","kategorie":"Milchprodukte"}])");
        store->setString("korbly_lidl", R"([{"id":"l1","name":"Brezel","kategorie":"Backwaren"},)"
                                        R"({"id":"l2","name":"Wasser","kategorie":"Getraenke"},)"
                                        R"({"id":"l3","name":"Chips","kategorie":"Snacks"}])");
        Kategorie backwaren = kategorie("kb", "Backwaren", {"Brot", "Brezel"});
        backwaren.produkteTranslations = QMap<QString, QStringList>{{"pl", {"Chleb", "Precel"}}};
        backwaren.nameTranslations = QMap<QString, QString>{{"pl", "Pieczywo"}};
        backwaren.iconCodePoint = 0xea53;
        Kategorie snacks = kategorie("ks", "Snacks", {"Chips", "Brezel", "Nuesse"});
        snacks.produkteTranslations = QMap<QString, QStringList>{{"pl", {"Chipsy", "Precel", "Orzechy"}}, {"en", {"Crisps"}}};
        store->setString("kategorien", QString::fromUtf8(KorblyPageState::alsJsonArray(QList<Kategorie>{
            backwaren, kategorie("km", "Milchprodukte", {"Milch"}), kategorie("kg", "Getraenke", {"Wasser"}), snacks,
            kategorie("kx", "Sonstiges", {})})));

        KorblyPageDienste d;
        d.store = store.get();
        d.einstellungen = &einstellungen;
        d.notifier = &notifier;
        d.prompts = &prompts;
        d.wakeLock = &wakeLock;
        d.seiten = &seiten;
        d.kategorieEditor = [this](KategorieEditorEingabe e) -> QCoro::Task<std::optional<Kategorie>> {
            editorEingaben << e;
            co_return editorAntwort;
        };
        state = std::make_unique<KorblyPageState>(std::move(d));
        QCoro::waitFor(state->_ladenDaten());
    }

    // The management page's state over the main page's context, as the page gets it.
    std::unique_ptr<KategorienVerwaltungState> verwaltung()
    {
        QCoro::waitFor(state->_kategorienVerwalten());
        EXPECT_TRUE(seiten.kategorienKontext.has_value());
        return std::make_unique<KategorienVerwaltungState>(*seiten.kategorienKontext, &verwaltungPrompts, notifier);
    }

    // Category of each stored article of a supermarket, by article id.
    QHash<QString, QString> gespeicherteKategorien(const QString& markt)
    {
        QStringList unlesbar;
        QHash<QString, QString> r;
        for (const auto& a : KorblyPageState::leseArtikel(*store, "korbly_" + markt, unlesbar).value_or(QList<RavivavIvez>{}))
            r.insert(a.id, a.kategorie.value_or("-"));
        return r;
    }
    QStringList gespeicherteReihenfolge(const QString& markt)
    {
        QStringList unlesbar;
        const QList<Supermarkt> maerkte =
            KorblyPageState::leseGespeicherteListe<Supermarkt>(*store, "supermaerkte", unlesbar).value_or(QList<Supermarkt>{});
        for (const auto& s : maerkte)
            if (s.id == markt)
                return s.kategorieReihenfolge;
        return {};
    }
    QList<Kategorie> gespeicherteKategorienListe()
    {
        QStringList unlesbar;
        return KorblyPageState::leseGespeicherteListe<Kategorie>(*store, "kategorien", unlesbar).value_or(QList<Kategorie>{});
    }
    static QStringList namenVon(const QList<Kategorie>& liste)
    {
        QStringList r;
        for (const auto& k : liste)
            r << k.name;
        return r;
    }

    std::unique_ptr<PreferenceStore> store;
    AppEinstellungen einstellungen;
    test::RecordingNotifier notifier;
    test::ScriptedPrompts prompts;
    OhneWakeLock wakeLock;
    test::SkriptSeiten seiten;
    SkriptVerwaltungPrompts verwaltungPrompts;
    QList<KategorieEditorEingabe> editorEingaben;
    std::optional<Kategorie> editorAntwort;
    std::unique_ptr<KorblyPageState> state;
};

} // namespace

// A rename from the main page's block and from the management page re-points the same things: the
// current list, every other stored list, every category order and the pictures of renamed products.
TEST_F(KategorienUeberAlleListen, RenameFollowsInEveryListOrderAndPicture)
{
    for (const bool ueberVerwaltung : {false, true}) {
        SCOPED_TRACE(ueberVerwaltung ? "management page" : "main page");
        SetUp();
        state->_standardProdukteBilder.insert("Brot", "QlJPVA==");
        Kategorie neu = state->_kategorien[0];
        neu.name = "Brot & Kuchen";
        neu.produkte = {"Vollkornbrot", "Brezel"};
        if (ueberVerwaltung) {
            verwaltungPrompts.editor = [&](const KategorieEditorEingabe& e) {
                editorEingaben << e;
                return std::optional<Kategorie>(neu);
            };
            auto v = verwaltung();
            QCoro::waitFor(v->_kategorieBearbeiten(0));
        } else {
            editorAntwort = neu;
            QCoro::waitFor(state->_kategorieBearbeiten(state->_kategorien[0]));
        }

        ASSERT_EQ(editorEingaben.size(), 1);
        EXPECT_EQ(editorEingaben[0].kategorie->name, "Backwaren");
        EXPECT_EQ(editorEingaben[0].vergebeneNamen, QStringList({"Milchprodukte", "Getraenke", "Snacks", "Sonstiges"}));
        EXPECT_EQ(state->_artikel[0].kategorie, QString("Brot & Kuchen"));
        EXPECT_EQ(state->artikelVonKategorie("Brot & Kuchen").size(), 1);
        EXPECT_EQ(gespeicherteKategorien("aldi").value("a1"), "Brot & Kuchen");
        EXPECT_EQ(gespeicherteKategorien("lidl").value("l1"), "Brot & Kuchen");
        EXPECT_EQ(gespeicherteKategorien("lidl").value("l2"), "Getraenke");
        EXPECT_EQ(gespeicherteReihenfolge("aldi"), QStringList({"Getraenke", "Brot & Kuchen"}));
        EXPECT_EQ(gespeicherteReihenfolge("rewe"), QStringList({"Snacks", "Brot & Kuchen", "Getraenke", "Sonstiges"}));
        EXPECT_EQ(state->_standardProdukteBilder.value("Vollkornbrot"), "QlJPVA==");
        EXPECT_FALSE(state->_standardProdukteBilder.contains("Brot"));
        EXPECT_TRUE(store->getString("standardProdukteBilder")->contains("Vollkornbrot"));
        EXPECT_EQ(namenVon(gespeicherteKategorienListe()).first(), "Brot & Kuchen");
    }
}

// Deleting a category says how many articles of all lists are affected and moves them (the offer
// is "Sonstiges") or deletes them in every list; the name leaves every category order.
TEST_F(KategorienUeberAlleListen, DeleteMovesOrDeletesTheArticlesOfEveryList)
{
    struct Fall
    {
        const char* name;
        std::optional<QString> ziel;
        QString aldiA1;        // the category of Aldi's bread afterwards ("" when it is gone)
        QString lidlL1;
    };
    for (const Fall& f : {Fall{"move to Sonstiges", QString("Sonstiges"), "Sonstiges", "Sonstiges"},
                          Fall{"move to Snacks", QString("Snacks"), "Snacks", "Snacks"}, Fall{"delete", std::nullopt, "", ""}}) {
        SCOPED_TRACE(f.name);
        SetUp();
        auto v = verwaltung();
        verwaltungPrompts.loeschen = KategorieLoeschenAntwort{f.ziel};
        QCoro::waitFor(v->_kategorieLoeschen(0));

        ASSERT_EQ(verwaltungPrompts.loeschFragen.size(), 1);
        const KategorieLoeschenFrage& frage = verwaltungPrompts.loeschFragen[0];
        EXPECT_EQ(frage.artikelAnzahl, 2);
        EXPECT_EQ(frage.vorschlag, "Sonstiges");
        EXPECT_FALSE(frage.ziele.contains("Backwaren"));
        EXPECT_EQ(frage.text, "Möchten Sie die Kategorie \"Backwaren\" wirklich löschen?\n\n2 Artikel gehören zu dieser Kategorie.");
        EXPECT_EQ(namenVon(state->_kategorien), QStringList({"Milchprodukte", "Getraenke", "Snacks", "Sonstiges"}));
        EXPECT_EQ(namenVon(gespeicherteKategorienListe()), namenVon(state->_kategorien));
        EXPECT_EQ(gespeicherteKategorien("aldi").value("a1", ""), f.aldiA1);
        EXPECT_EQ(gespeicherteKategorien("lidl").value("l1", ""), f.lidlL1);
        EXPECT_EQ(gespeicherteKategorien("lidl").size(), f.ziel ? 3 : 2);
        EXPECT_EQ(state->_artikel.size(), f.ziel ? 2 : 1);
        EXPECT_EQ(gespeicherteReihenfolge("rewe"), QStringList({"Snacks", "Getraenke", "Sonstiges"}));
        // A moved article shows in its new block; nothing is left counting without a block.
        if (f.ziel) {
            EXPECT_EQ(state->artikelVonKategorie(*f.ziel).size(), 1);
        }
    }
}

// Merging Backwaren (first chosen) and Snacks: every stored list and order follows, only the chosen
// categories go, products are united, translations stay position by position.
TEST_F(KategorienUeberAlleListen, MergeRepointsAllListsAndKeepsTranslations)
{
    auto v = verwaltung();
    verwaltungPrompts.auswahl = QList<int>{0, 3};
    verwaltungPrompts.namen = {ZusammenfuehrenAntwort{"Backwaren", true}};
    QCoro::waitFor(v->_kategorienZusammenfuehren());

    EXPECT_EQ(verwaltungPrompts.namensVorschlaege, QStringList({"Backwaren"}));
    EXPECT_EQ(namenVon(state->_kategorien), QStringList({"Milchprodukte", "Getraenke", "Sonstiges", "Backwaren"}));
    const Kategorie& neu = state->_kategorien.last();
    EXPECT_EQ(neu.produkte, QStringList({"Brot", "Brezel", "Chips", "Nuesse"}));
    EXPECT_EQ(neu.iconCodePoint, 0xea53);
    EXPECT_EQ(neu.id.size(), 36);
    EXPECT_EQ(neu.produkteTranslations->value("pl"), QStringList({"Chleb", "Precel", "Chipsy", "Orzechy"}));
    EXPECT_FALSE(neu.produkteTranslations->contains("en")); // Backwaren has no English products
    EXPECT_EQ(neu.nameTranslations->value("pl"), "Pieczywo");
    EXPECT_EQ(gespeicherteKategorien("lidl").value("l3"), "Backwaren");
    EXPECT_EQ(gespeicherteKategorien("lidl").value("l1"), "Backwaren");
    EXPECT_EQ(gespeicherteReihenfolge("rewe"), QStringList({"Backwaren", "Getraenke", "Sonstiges"}));
    EXPECT_EQ(notifier.nachrichten.last(),
              "Kategorien zusammengeführt zu \"Backwaren\" mit 4 Produkten und 3 aktualisierten Artikeln");
}

// A merge name another category keeps is refused and asked again; with the check box cleared the
// chosen categories stay and the orders keep their names beside the new one.
TEST_F(KategorienUeberAlleListen, MergeRefusesATakenNameAndKeepsTheOriginalsWhenAsked)
{
    auto v = verwaltung();
    verwaltungPrompts.auswahl = QList<int>{3, 2};
    verwaltungPrompts.namen = {ZusammenfuehrenAntwort{"Milchprodukte", true}, ZusammenfuehrenAntwort{"Snacks", false},
                               ZusammenfuehrenAntwort{"Knabbern", false}};
    QCoro::waitFor(v->_kategorienZusammenfuehren());

    EXPECT_EQ(verwaltungPrompts.namensVorschlaege, QStringList({"Snacks", "Milchprodukte", "Snacks"}));
    EXPECT_TRUE(notifier.nachrichten.contains(
        "Es gibt schon eine Kategorie \"Milchprodukte\". Bitte wählen Sie einen anderen Namen."));
    EXPECT_EQ(namenVon(state->_kategorien),
              QStringList({"Backwaren", "Milchprodukte", "Getraenke", "Snacks", "Sonstiges", "Knabbern"}));
    EXPECT_EQ(state->_kategorien.last().produkte, QStringList({"Chips", "Brezel", "Nuesse", "Wasser"}));
    EXPECT_EQ(gespeicherteKategorien("lidl").value("l2"), "Knabbern");
    EXPECT_EQ(gespeicherteReihenfolge("rewe"), QStringList({"Knabbern", "Snacks", "Backwaren", "Getraenke", "Sonstiges"}));
}

// Only the chosen category goes, not another one that carries the same name (stored before names
// were checked); fewer than two categories cannot be merged.
TEST_F(KategorienUeberAlleListen, MergeRemovesOnlyTheChosenCategories)
{
    state->_kategorien.append(kategorie("ks2", "Snacks", {"Popcorn"}));
    auto v = verwaltung();
    verwaltungPrompts.auswahl = QList<int>{0, 3};
    verwaltungPrompts.namen = {ZusammenfuehrenAntwort{"Gebaeck", true}};
    QCoro::waitFor(v->_kategorienZusammenfuehren());
    QStringList ids;
    for (const auto& k : state->_kategorien)
        ids << k.id;
    EXPECT_TRUE(ids.contains("ks2"));
    EXPECT_FALSE(ids.contains("ks"));
    EXPECT_FALSE(ids.contains("kb"));

    v->_kategorien = {state->_kategorien.first()};
    QCoro::waitFor(v->_kategorienZusammenfuehren());
    EXPECT_EQ(notifier.nachrichten.last(), "Mindestens 2 Kategorien erforderlich zum Zusammenführen");
}

// Reordering: a drop below the dragged row lands before the drop position; up and down stop at the
// edges; every change reaches the main page and the store.
TEST_F(KategorienUeberAlleListen, ReorderMovesAndStores)
{
    auto v = verwaltung();
    v->verschieben(0, 3);
    EXPECT_EQ(namenVon(v->_kategorien), QStringList({"Milchprodukte", "Getraenke", "Backwaren", "Snacks", "Sonstiges"}));
    v->verschieben(4, 0);
    EXPECT_EQ(namenVon(v->_kategorien), QStringList({"Sonstiges", "Milchprodukte", "Getraenke", "Backwaren", "Snacks"}));
    EXPECT_FALSE(v->nachOben(0));
    EXPECT_FALSE(v->nachUnten(4));
    EXPECT_TRUE(v->nachUnten(0));
    EXPECT_TRUE(v->nachOben(4));
    EXPECT_EQ(namenVon(v->_kategorien), QStringList({"Milchprodukte", "Sonstiges", "Getraenke", "Snacks", "Backwaren"}));
    EXPECT_EQ(namenVon(state->_kategorien), namenVon(v->_kategorien));
    EXPECT_EQ(namenVon(gespeicherteKategorienListe()), namenVon(v->_kategorien));
}
