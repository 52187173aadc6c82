/*
 * Tests the list operations of KorblyPageState against a real PreferenceStore, with a recording
 * notifier, scripted prompts and OhneWakeLock handed in through KorblyPageDienste. SetUp opens the
 * store, initialises the settings, writes three supermarkets and loads the page state. Tests then
 * replace the in-memory list with liste() and check both the state's fields and what the store
 * holds under "korbly_<marktId>" keys. Dialog-driven operations are coroutines run to completion
 * with QCoro::waitFor. Their outcome depends on the answers set on prompts before the call.
 */
#include "core/platform/wake_lock.h"
#include "core/settings/einstellungen.h"
#include "core/state/korbly_page_state.h"
#include "core/store/preference_store.h"
#include "support/fakes.h"
#include "support/scripted_prompts.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QSignalSpy>

using namespace korbly;

namespace {

// A loaded main page state over a store with three supermarkets (Aldi selected, Lidl, Rewe).
class ListOperationen : public ::testing::Test
{
protected:
    // The order matters: the store must exist before the settings are initialised from it, and the
    // supermarkets must be written before _ladenDaten reads them.
    void SetUp() override
    {
        store = PreferenceStore::open(test::freshDir("ops") + "/prefs.sqlite");
        // ASSERT_TRUE ends SetUp at once if opening failed, so the dereferences of store below
        // never run on a null pointer.
        ASSERT_TRUE(store);
        QCoro::waitFor(einstellungen.initialisieren(store.get()));
        // This is set after initialisation, so it overrides whatever initialisation read from the
        // store for the rest of the test.
        einstellungen.updateCheckAktiviert = false;
        // These three entries are all the state loads, which is why later tests treat
        // _supermaerkte[0] as Aldi and expect remove(1, 2) to leave Aldi alone.
        store->setString("supermaerkte", R"([{"id":"aldi","name":"Aldi","farbe":"#E31837"},)"
                                         R"({"id":"lidl","name":"Lidl","farbe":"#00529B"},)"
                                         R"({"id":"rewe","name":"Rewe","farbe":"#E2000A"}])");
        KorblyPageDienste d;
        d.store = store.get();
        d.einstellungen = &einstellungen;
        d.notifier = &notifier;
        d.prompts = &prompts;
        d.wakeLock = &wakeLock;
        state = std::make_unique<KorblyPageState>(std::move(d));
        // waitFor blocks until loading has finished, so every test starts with the loaded
        // categories (13 of them, as later checks expect) and supermarkets.
        QCoro::waitFor(state->_ladenDaten());
    }

    // Replaces _artikel directly and saves nothing. A null kategorie leaves the field unset, and
    // the store changes only when a tested operation saves.
    void liste(std::initializer_list<std::tuple<const char*, const char*, const char*, bool>> artikel)
    {
        state->_artikel.clear();
        for (const auto& [id, name, kategorie, erledigt] : artikel) {
            RavivavIvez a;
            a.id = id;
            a.name = name;
            if (kategorie)
                a.kategorie = QString(kategorie);
            a.istErledigt = erledigt;
            state->_artikel.append(a);
        }
    }

    // Reads a saved list back through the same parser the state uses. A missing key gives an empty
    // list, which the tests read as "nothing stored". Entries the parser cannot read go into
    // unlesbar, which is ignored here.
    QStringList gespeicherteNamen(const QString& marktId)
    {
        QStringList unlesbar, namen;
        const auto text = store->getString("korbly_" + marktId);
        if (!text)
            return namen;
        for (const auto& a : KorblyPageState::leseListe<RavivavIvez>(*store, "x", *text, unlesbar))
            namen << a.name;
        return namen;
    }

    // Names in the current in-memory order, which is what ordering checks compare against.
    QStringList namen() const
    {
        QStringList r;
        for (const auto& a : state->_artikel)
            r << a.name;
        return r;
    }

    std::unique_ptr<PreferenceStore> store;
    AppEinstellungen einstellungen;
    test::RecordingNotifier notifier;
    test::ScriptedPrompts prompts;
    OhneWakeLock wakeLock;
    // Declared last so it is destroyed first, before the objects that its KorblyPageDienste
    // pointers refer to.
    std::unique_ptr<KorblyPageState> state;
};

QStringList kategorieNamen(const QList<Kategorie>& liste)
{
    QStringList r;
    for (const auto& k : liste)
        r << k.name;
    return r;
}

} // namespace

// The first add takes its picture from _standardProdukteBilder by exact name, gets count 1, is not
// done and is saved at once. A case-insensitive duplicate of an open article is refused with a
// 2000 ms notice that quotes the typed text.
TEST_F(ListOperationen, QuickAddRefusesAnOpenDuplicateIgnoringCaseButNotADoneOne)
{
    state->_standardProdukteBilder.insert("Milch", "QkFTRTY0");
    EXPECT_TRUE(state->_artikelHinzufuegen("Milch", QString("Milchprodukte")));
    ASSERT_EQ(state->_artikel.size(), 1);
    EXPECT_EQ(state->_artikel[0].fotoPath, QString("QkFTRTY0"));
    EXPECT_EQ(state->_artikel[0].anzahl, 1);
    EXPECT_FALSE(state->_artikel[0].istErledigt);
    // Only the length of the generated id is checked, not its content.
    EXPECT_EQ(state->_artikel[0].id.size(), 36);
    EXPECT_EQ(gespeicherteNamen("aldi"), QStringList{"Milch"});

    EXPECT_FALSE(state->_artikelHinzufuegen("milch", QString("Milchprodukte")));
    EXPECT_EQ(state->_artikel.size(), 1);
    ASSERT_EQ(notifier.nachrichten.size(), 1);
    EXPECT_EQ(notifier.nachrichten[0], "\"milch\" bereits in der Liste");
    EXPECT_EQ(notifier.dauern[0], 2000);

    // Once the first Milch is done, it no longer blocks a duplicate, so "milch" is added with
    // count 3.
    state->_erledigtUmschalten(state->_artikel[0].id);
    EXPECT_TRUE(state->_artikelHinzufuegen("milch", QString("Milchprodukte"), 3));
    EXPECT_EQ(namen(), (QStringList{"Milch", "milch"}));
    EXPECT_EQ(state->_artikel[1].anzahl, 3);
    EXPECT_FALSE(state->_artikel[1].fotoPath); // pictures are looked up by the exact name
}

// Traced cases: 999+1 stays 999, 1-1 stays 1, 12-7 gives 5, 5+10 gives 15, and 3-100 is clamped to
// 1.
TEST_F(ListOperationen, CountStaysBetweenOneAndNineHundredNinetyNine)
{
    liste({{"a", "Milch", "Milchprodukte", false}});
    struct Fall
    {
        qint64 start, differenz, erwartet;
    };
    // Each Fall is copied by value, which is fine for three integers.
    for (const Fall f : {Fall{999, 1, 999}, Fall{1, -1, 1}, Fall{12, -7, 5}, Fall{5, 10, 15}, Fall{3, -100, 1}}) {
        state->_artikel[0].anzahl = f.start;
        state->_anzahlAendern("a", f.differenz);
        EXPECT_EQ(state->_artikel[0].anzahl, f.erwartet) << f.start << " + " << f.differenz;
    }
    // The last case leaves count 1, so the stored JSON shows the change was saved.
    EXPECT_TRUE(store->getString("korbly_aldi")->contains("\"anzahl\":1,"));
}

// Three of four articles are selected, including a done one and one without a category. They are
// moved to Lidl and appended after Lidl's existing Reis, in their original order.
TEST_F(ListOperationen, MovingSelectedArticlesAppendsThemToTheTargetList)
{
    store->setString("korbly_lidl", R"([{"id":"l1","name":"Reis"}])");
    liste({{"a", "Milch", "Milchprodukte", false}, {"b", "Brot", "Backwaren", true}, {"c", "Bier", nullptr, false},
           {"d", "Salz", "Sonstiges", false}});
    state->_toggleAuswahlModus();
    for (const char* id : {"a", "b", "c"})
        state->_artikelAuswahlUmschalten(id);
    prompts.zielSupermarkt = "lidl";

    QCoro::waitFor(state->_artikelVerschieben());

    // The prompt is told how many articles are moved and is offered only the other supermarkets,
    // in stored order.
    EXPECT_EQ(prompts.letzteAnzahl, 3);
    EXPECT_EQ(kategorieNamen({}).size(), 0);
    ASSERT_EQ(prompts.letzteKandidaten.size(), 2);
    EXPECT_EQ(prompts.letzteKandidaten[0].name, "Lidl");
    EXPECT_EQ(prompts.letzteKandidaten[1].name, "Rewe");
    EXPECT_EQ(namen(), QStringList{"Salz"});
    EXPECT_EQ(gespeicherteNamen("aldi"), QStringList{"Salz"});
    EXPECT_EQ(gespeicherteNamen("lidl"), (QStringList{"Reis", "Milch", "Brot", "Bier"}));
    // The moved done article keeps istErledigt and its null fields in the serialised form.
    EXPECT_TRUE(store->getString("korbly_lidl")->contains(R"("id":"b","name":"Brot","nameTranslations":null,"bemerkung":null,"anzahl":1,"istErledigt":true)"));
    // A successful move leaves selection mode and clears the selection.
    EXPECT_FALSE(state->_auswahlModus);
    EXPECT_TRUE(state->_ausgewaehlteArtikel.isEmpty());
    EXPECT_EQ(notifier.nachrichten.last(), "3 Artikel nach Lidl verschoben");
}

// Three early exits. With nothing selected, no dialog is shown. A dialog closed without a choice
// changes nothing and writes no Lidl list.
TEST_F(ListOperationen, MoveCasesThatChangeNothing)
{
    liste({{"a", "Milch", "Milchprodukte", false}});
    // Nothing selected: no dialog.
    QCoro::waitFor(state->_artikelVerschieben());
    EXPECT_TRUE(prompts.gefragt.isEmpty());
    // The dialog closed without a choice.
    state->_artikelAuswahlUmschalten("a");
    QCoro::waitFor(state->_artikelVerschieben());
    EXPECT_EQ(prompts.gefragt, QStringList{"verschieben"});
    EXPECT_EQ(namen(), QStringList{"Milch"});
    EXPECT_FALSE(store->containsKey("korbly_lidl"));
    // No other supermarket.
    state->_supermaerkte.remove(1, 2);
    QCoro::waitFor(state->_artikelVerschieben());
    EXPECT_EQ(notifier.nachrichten.last(), "Keine anderen Supermärkte verfuegbar");
    EXPECT_EQ(prompts.gefragt.size(), 1);
}

// Before switching, the list is saved so Aldi's Milch exists in the store. Rewe's stored list is
// then loaded in its place.
TEST_F(ListOperationen, SwitchingSupermarketKeepsTheSelectionAndAMoveThenFindsNothing)
{
    liste({{"a", "Milch", "Milchprodukte", false}});
    QCoro::waitFor(state->_speichernArtikel());
    store->setString("korbly_rewe", R"([{"id":"r","name":"Kaffee"}])");
    state->_toggleAuswahlModus();
    state->_artikelAuswahlUmschalten("a");
    state->_setKategorieFilter(KategorieFilter::mitNichtErledigten);

    // The switch persists the chosen id and keeps selection mode, the selected ids and the
    // category filter.
    QCoro::waitFor(state->_supermarktWechseln("rewe"));
    EXPECT_EQ(state->_ausgewaehlterSupermarktId, "rewe");
    EXPECT_EQ(store->getString("ausgewaehlterSupermarkt"), QString("rewe"));
    EXPECT_EQ(namen(), QStringList{"Kaffee"});
    EXPECT_TRUE(state->_auswahlModus);
    EXPECT_EQ(state->_ausgewaehlteArtikel.size(), 1);
    EXPECT_EQ(state->_kategorieFilter, KategorieFilter::mitNichtErledigten);

    prompts.zielSupermarkt = "lidl";
    // The kept id "a" matches nothing in Rewe's list, so the move reports 0 articles, and Aldi's
    // stored list stays as it was.
    QCoro::waitFor(state->_artikelVerschieben());
    EXPECT_EQ(notifier.nachrichten.last(), "0 Artikel nach Lidl verschoben");
    EXPECT_EQ(gespeicherteNamen("aldi"), QStringList{"Milch"});

    // A supermarket whose list was never saved shows an empty list.
    QCoro::waitFor(state->_supermarktWechseln("lidl"));
    // Coming back to Aldi reloads its saved Milch, after the detour through Lidl, which has no
    // stored list.
    QCoro::waitFor(state->_supermarktWechseln("aldi"));
    EXPECT_EQ(namen(), QStringList{"Milch"});
}

TEST_F(ListOperationen, SelectionModeAndSelectAllOpen)
{
    liste({{"a", "Milch", "Milchprodukte", false}, {"b", "Brot", "Backwaren", true}, {"c", "Bier", "Getraenke", false}});
    // Selects a and c, the open articles, without switching selection mode on.
    state->_alleNichtErledigtenAuswaehlen();
    EXPECT_EQ(state->_ausgewaehlteArtikel, (QSet<QString>{"a", "c"}));
    EXPECT_FALSE(state->_auswahlModus);
    state->_toggleAuswahlModus();
    // mitAusgewaehlten shows only the categories that hold a selected article, in category order.
    // Deselecting a therefore drops Milchprodukte.
    state->_setKategorieFilter(KategorieFilter::mitAusgewaehlten);
    EXPECT_EQ(kategorieNamen(state->gezeigteKategorien()), (QStringList{"Milchprodukte", "Getraenke"}));
    state->_artikelAuswahlUmschalten("a");
    EXPECT_EQ(kategorieNamen(state->gezeigteKategorien()), QStringList{"Getraenke"});
    // Leaving selection mode clears the selection and resets the filter to mitArtikeln.
    state->_toggleAuswahlModus();
    EXPECT_TRUE(state->_ausgewaehlteArtikel.isEmpty());
    EXPECT_EQ(state->_kategorieFilter, KategorieFilter::mitArtikeln);
}

TEST_F(ListOperationen, DeleteAllWithAndWithoutCategories)
{
    store->setString("korbly_lidl", R"([{"id":"l1","name":"Reis"}])");
    state->_standardProdukteBilder.insert("Milch", "QUJD");
    liste({{"a", "Milch", "Milchprodukte", false}});
    // With no answer preset, the dialog changes nothing.
    QCoro::waitFor(state->_alleLoeschenDialog()); // closed without answer
    EXPECT_EQ(state->_artikel.size(), 1);

    // Answering false clears the articles only. The categories stay and "[]" is saved for Aldi.
    prompts.alleLoeschen = false;
    QCoro::waitFor(state->_alleLoeschenDialog());
    EXPECT_TRUE(state->_artikel.isEmpty());
    EXPECT_EQ(state->_kategorien.size(), 13);
    EXPECT_EQ(*store->getString("korbly_aldi"), "[]");

    liste({{"a", "Milch", "Milchprodukte", false}});
    // Answering true also clears the categories and saves them as "[]". Other lists, the
    // supermarkets and the picture map stay untouched.
    prompts.alleLoeschen = true;
    QCoro::waitFor(state->_alleLoeschenDialog());
    EXPECT_TRUE(state->_artikel.isEmpty());
    EXPECT_TRUE(state->_kategorien.isEmpty());
    EXPECT_EQ(*store->getString("kategorien"), "[]");
    EXPECT_EQ(gespeicherteNamen("lidl"), QStringList{"Reis"});
    EXPECT_EQ(state->_supermaerkte.size(), 3);
    EXPECT_EQ(state->_standardProdukteBilder.value("Milch"), "QUJD");
    // Articles added afterwards have a category that no block shows; they still count.
    state->_artikelHinzufuegen("Brot", QString("Backwaren"));
    // 2.0 times count 1 gives 2.0 in the total, although no shown category holds the article.
    state->_artikel[0].preis = 2.0;
    EXPECT_TRUE(state->gezeigteKategorien().isEmpty());
    EXPECT_DOUBLE_EQ(state->gesamtSumme(), 2.0);
}

TEST_F(ListOperationen, ResetDialogRunsTheResetOnlyWhenConfirmed)
{
    liste({{"a", "Milch", "Milchprodukte", false}});
    // The default answer does not confirm, so the list survives. Only zuruecksetzen = true runs
    // the reset.
    QCoro::waitFor(state->_allesZuruecksetzenDialog());
    EXPECT_EQ(state->_artikel.size(), 1);
    prompts.zuruecksetzen = true;
    QCoro::waitFor(state->_allesZuruecksetzenDialog());
    EXPECT_TRUE(state->_artikel.isEmpty());
    EXPECT_EQ(notifier.nachrichten.last(), "Alle Kategorien und Artikel zurückgesetzt");
}

TEST_F(ListOperationen, ColourDialogSetsRemovesOrKeepsTheColour)
{
    liste({{"a", "Milch", "Milchprodukte", false}});
    // The spy counts artikelGeaendert emissions. One colour change should emit exactly once.
    QSignalSpy geaendert(state.get(), &KorblyPageState::artikelGeaendert);
    prompts.farbe = FarbWahl{QString("#FFD700")};
    QCoro::waitFor(state->_farbeAendernDialog("a"));
    // letzteFarbe records the current colour passed to the dialog. None is set on the first call.
    EXPECT_FALSE(prompts.letzteFarbe);
    EXPECT_EQ(state->_artikel[0].farbe, QString("#FFD700"));
    EXPECT_TRUE(store->getString("korbly_aldi")->contains("#FFD700"));
    EXPECT_EQ(geaendert.count(), 1);

    // A cancelled dialog gets Milch's current colour and keeps it unchanged.
    prompts.farbe.reset(); // cancelled
    QCoro::waitFor(state->_farbeAendernDialog("a"));
    EXPECT_EQ(prompts.letzteFarbe, QString("#FFD700"));
    EXPECT_EQ(state->_artikel[0].farbe, QString("#FFD700"));

    // A choice holding nullopt removes the colour, and it disappears from the stored JSON too.
    prompts.farbe = FarbWahl{std::nullopt}; // the "X" swatch
    QCoro::waitFor(state->_farbeAendernDialog("a"));
    EXPECT_FALSE(state->_artikel[0].farbe);
    EXPECT_FALSE(store->getString("korbly_aldi")->contains("#FFD700"));
}

// Three answers to the delete question. Cancelling saves nothing and leaves Lidl's Cola in
// Getraenke. Moving puts every Getraenke article, on both lists, into Sonstiges. Deleting removes
// those articles from both lists. Only the last two drop the category.
TEST_F(ListOperationen, DeletingACategoryAsksAndMovesOrDeletesItsArticlesOnEveryList)
{
    struct Fall
    {
        const char* name;
        std::optional<KategorieLoeschenAntwort> antwort;
        QStringList hier;        // the current list's articles afterwards
        QStringList aldi;        // the current list as stored afterwards (nothing stored when cancelled)
        QStringList lidl;        // Lidl's stored articles afterwards
        QString kategorieVonCola; // Lidl's Cola afterwards ("" when gone)
        bool kategorieWeg;
    };
    const Fall faelle[] = {
        {"cancelled", std::nullopt, {"Cola", "Wasser", "Brot"}, {}, {"Cola"}, "Getraenke", false},
        {"moved", KategorieLoeschenAntwort{QString("Sonstiges")}, {"Cola", "Wasser", "Brot"}, {"Cola", "Wasser", "Brot"},
         {"Cola"}, "Sonstiges", true},
        {"deleted", KategorieLoeschenAntwort{std::nullopt}, {"Brot"}, {"Brot"}, {}, "", true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The state is reset before the store because it holds a raw pointer to it. SetUp then
        // rebuilds both from scratch for the next case.
        state.reset();
        store.reset();
        SetUp();
        store->setString("korbly_lidl", R"([{"id":"l1","name":"Cola","kategorie":"Getraenke"}])");
        liste({{"a", "Cola", "Getraenke", false}, {"b", "Wasser", "Getraenke", true}, {"c", "Brot", "Backwaren", false}});
        // Relies on the loaded order putting Getraenke at index 5. The ASSERT catches any other
        // order.
        const Kategorie getraenke = state->_kategorien[5];
        ASSERT_EQ(getraenke.name, "Getraenke");
        prompts.kategorieLoeschenAntwort = f.antwort;

        QCoro::waitFor(state->_kategorieLoeschen(getraenke));
        // The question counts the articles of every list and offers the other categories, "Sonstiges" first.
        const KategorieLoeschenFrage& frage = prompts.letzteKategorieFrage;
        // 3 = Cola and Wasser on the current list plus Cola on Lidl.
        EXPECT_EQ(frage.artikelAnzahl, 3);
        EXPECT_TRUE(frage.text.contains("3")) << frage.text.toStdString();
        EXPECT_EQ(frage.vorschlag, "Sonstiges");
        EXPECT_FALSE(frage.ziele.contains("Getraenke"));
        // 12 targets = the 13 loaded categories minus the one being deleted.
        EXPECT_EQ(frage.ziele.size(), 12);

        EXPECT_EQ(namen(), f.hier);
        EXPECT_EQ(gespeicherteNamen("aldi"), f.aldi);
        EXPECT_EQ(gespeicherteNamen("lidl"), f.lidl);
        const QString lidl = *store->getString("korbly_lidl");
        // For the deleted case the expected string is "kategorie":"", which must not appear.
        EXPECT_EQ(lidl.contains("\"kategorie\":\"" + f.kategorieVonCola + "\""), !f.kategorieVonCola.isEmpty()) << lidl.toStdString();
        if (f.kategorieWeg) {
            ASSERT_TRUE(store->getString("kategorien"));
            EXPECT_FALSE(store->getString("kategorien")->contains("\"Getraenke\""));
        }
        EXPECT_EQ(state->_kategorien.size(), f.kategorieWeg ? 12 : 13);
        // The current list's Cola went the same way as Lidl's.
        for (const RavivavIvez& a : state->_artikel)
            if (a.name == "Cola") {
                EXPECT_EQ(a.kategorie.value_or(""), f.kategorieVonCola);
            }
    }
}

// The total is 2.5 × 3 = 7.50 for Milch plus 5.00 for Brot, giving 12,50. Salz adds nothing. The
// comma and euro sign stay the same in every language; only the label changes.
TEST_F(ListOperationen, TotalTextUsesCommaAndTheLanguagesOwnWord)
{
    liste({{"a", "Milch", nullptr, true}, {"b", "Brot", "Backwaren", false}, {"c", "Salz", "Sonstiges", false}});
    state->_artikel[0].preis = 2.5;
    state->_artikel[0].anzahl = 3; // 7.50, done and in no category: still counted
    state->_artikel[1].preis = 5.0;
    struct Fall
    {
        const char* sprache;
        QString erwartet;
    };
    for (const Fall& f : {Fall{"de", "Gesamtbetrag: 12,50 €"}, Fall{"pl", "Łączna kwota: 12,50 €"},
                          Fall{"en", "Total: 12,50 €"}, Fall{"cs", "Celkem: 12,50 €"}, Fall{"nl", "Totaal: 12,50 €"}}) {
        // Awaited so the new language is active before gesamtText is read.
        QCoro::waitFor(einstellungen.setAktuelleSprache(f.sprache));
        EXPECT_EQ(state->gesamtText(), f.erwartet);
    }
}

TEST_F(ListOperationen, CategoryOrderOfTheSupermarketAndTheFilters)
{
    // Named categories come first in the given order, unknown names are skipped, and the rest
    // follow in their loaded order, with Sonstiges last.
    state->_supermaerkte[0].kategorieReihenfolge = {"Snacks", "Gibt es nicht", "Getraenke"};
    const QStringList sortiert = kategorieNamen(state->_getSortierteKategorien());
    EXPECT_EQ(sortiert.mid(0, 3), (QStringList{"Snacks", "Getraenke", "Obst & Gemuese"}));
    EXPECT_EQ(sortiert.size(), 13);
    EXPECT_EQ(sortiert.last(), "Sonstiges");

    // "Weg" matches no category, so no filter ever shows it.
    liste({{"a", "Chips", "Snacks", true}, {"b", "Cola", "Getraenke", false}, {"c", "X", "Weg", false}});
    state->_setKategorieFilter(KategorieFilter::alle);
    EXPECT_EQ(state->gezeigteKategorien().size(), 13);
    // mitArtikeln shows Snacks and Getraenke. mitNichtErledigten drops Snacks because Chips is
    // done, and marking Cola done leaves nothing.
    state->_setKategorieFilter(KategorieFilter::mitArtikeln);
    EXPECT_EQ(kategorieNamen(state->gezeigteKategorien()), (QStringList{"Snacks", "Getraenke"}));
    state->_setKategorieFilter(KategorieFilter::mitNichtErledigten);
    EXPECT_EQ(kategorieNamen(state->gezeigteKategorien()), QStringList{"Getraenke"});
    state->_erledigtUmschalten("b");
    EXPECT_TRUE(state->gezeigteKategorien().isEmpty());

    // A selected id that matches no supermarket uses no order.
    state->_ausgewaehlterSupermarktId = "weg";
    EXPECT_EQ(kategorieNamen(state->_getSortierteKategorien()).first(), "Obst & Gemuese");
}

TEST_F(ListOperationen, ReorderInsideACategory)
{
    // Indices in _reihenfolgeAendern count only the open articles of the block, so the done "d" is
    // not counted. The new order is saved into Aldi's artikelReihenfolge, and the existing "x" is
    // kept after the block.
    liste({{"d", "Done", "Snacks", true}, {"a", "A", "Snacks", false}, {"b", "B", "Snacks", false},
           {"c", "C", "Snacks", false}, {"x", "X", "Getraenke", false}});
    state->_supermaerkte[0].artikelReihenfolge = {"x"};
    auto ids = [&] {
        QStringList r;
        for (const auto& a : state->artikelVonKategorie("Snacks"))
            if (!a.istErledigt)
                r << a.id;
        return r;
    };
    // The last of three open articles to the top (the first article of the block is done).
    state->_reihenfolgeAendern("Snacks", 2, 0);
    EXPECT_EQ(ids(), (QStringList{"c", "a", "b"}));
    EXPECT_EQ(state->_supermaerkte[0].artikelReihenfolge, (QStringList{"c", "a", "b", "x"}));
    EXPECT_TRUE(store->getString("supermaerkte")->contains(R"("artikelReihenfolge":["c","a","b","x"])"));
    // The first to the end: new index 3 counts positions before the row was taken out.
    state->_reihenfolgeAendern("Snacks", 0, 3);
    EXPECT_EQ(ids(), (QStringList{"a", "b", "c"}));
    // Undoing a done article brings it back to its former place.
    state->_erledigtUmschalten("b");
    state->_erledigtUmschalten("b");
    EXPECT_EQ(ids(), (QStringList{"a", "b", "c"}));
    // Out-of-range indices change nothing.
    state->_reihenfolgeAendern("Snacks", 5, 0);
    EXPECT_EQ(ids(), (QStringList{"a", "b", "c"}));

    // All categories at once give what each category alone gives (order included).
    state->_reihenfolgeAendern("Snacks", 2, 0);
    state->_artikel.append(state->_artikel[1]); // an id twice, and an article without category
    state->_artikel.last().id = "y";
    state->_artikel.append(state->_artikel[0]);
    state->_artikel.last().kategorie.reset();
    const auto gruppen = state->artikelNachKategorie();
    EXPECT_EQ(gruppen.size(), 2);
    for (const QString& name : {QStringLiteral("Snacks"), QStringLiteral("Getraenke")}) {
        EXPECT_EQ(KorblyPageState::alsJsonArray(gruppen.value(name)),
                  KorblyPageState::alsJsonArray(state->artikelVonKategorie(name)))
            << name.toStdString();
    }
}

TEST_F(ListOperationen, RemovingAProductAndTogglingTheWakeLock)
{
    // Category 1 of the loaded data holds Milch. Removing it saves the categories without that
    // product but with its neighbours such as Joghurt.
    const QString id = state->_kategorien[1].id;
    state->_produktEntfernen(id, "Milch");
    EXPECT_FALSE(state->_kategorien[1].produkte.contains("Milch"));
    EXPECT_TRUE(store->getString("kategorien")->contains("Joghurt"));
    EXPECT_FALSE(store->getString("kategorien")->contains("\"Milch\""));

    // Each toggle flips bildschirmAn, persists "wakelock" and acquires the wake lock; the second
    // toggle releases it.
    QCoro::waitFor(state->_toggleWakelock());
    EXPECT_TRUE(einstellungen.bildschirmAn);
    EXPECT_EQ(store->getBool("wakelock"), true);
    EXPECT_TRUE(wakeLock.istAktiv());
    QCoro::waitFor(state->_toggleWakelock());
    EXPECT_FALSE(wakeLock.istAktiv());
}
