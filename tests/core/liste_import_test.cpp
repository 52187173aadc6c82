// Applying a read list file: sections, targets, modes, photos; pure, on data built by hand.

#include "core/exchange/liste_import.h"

#include <gtest/gtest.h>

using namespace korbly;

namespace {

// Builds a parsed row with only name, supermarket and category set. An empty supermarket models a
// row with no value in the supermarket column. The default category is one the fixture already
// has, so a new category is created only when a test passes another name.
ImportArtikel art(const QString& name, const QString& supermarkt = {}, const QString& kategorie = "Sonstiges")
{
    ImportArtikel a;
    a.name = name;
    a.supermarkt = supermarkt;
    a.kategorie = kategorie;
    return a;
}

// Builds a supermarket with a fixed id. Colour and category order have defaults, so a test can
// tell a colour or order copied from another supermarket (for example "#222222" and ["Backwaren"])
// from the default.
Supermarkt markt(const QString& id, const QString& name, const QString& farbe = "#111111", QStringList reihenfolge = {})
{
    Supermarkt s;
    s.id = id;
    s.name = name;
    s.farbe = farbe;
    s.kategorieReihenfolge = std::move(reihenfolge);
    return s;
}

// Builds an entry already on a list, with a fixed id and the fixture's category. Results can then
// show by name whether old entries were kept in front or dropped.
RavivavIvez vorhanden(const QString& id, const QString& name)
{
    RavivavIvez a;
    a.id = id;
    a.name = name;
    a.kategorie = "Sonstiges";
    return a;
}

// The id is derived from the name, so kat("Obst") gets "id-Obst". An id found in a result
// therefore shows which existing category survived the import.
Kategorie kat(const QString& name, QStringList produkte = {})
{
    Kategorie k;
    k.id = "id-" + name;
    k.name = name;
    k.produkte = std::move(produkte);
    return k;
}

// Mirrors a parsed file: gefundeneSupermaerkte collects each non-empty supermarket name once, in
// first-seen order, so rows for A, B, A give [A, B]. hatSupermarktSpalte is always set true; tests
// that model a file without the column reset it afterwards.
ListenDatei datei(QList<ImportArtikel> artikel, QMap<QString, QList<csv::Zeile>> abschnitte = {})
{
    ListenDatei d;
    d.artikel = std::move(artikel);
    d.abschnitte = std::move(abschnitte);
    for (const ImportArtikel& a : std::as_const(d.artikel))
        if (!a.supermarkt.isEmpty() && !d.gefundeneSupermaerkte.contains(a.supermarkt))
            d.gefundeneSupermaerkte << a.supermarkt;
    d.hatSupermarktSpalte = true;
    return d;
}

// Reduces a result to names so that expectations check content and order without the ids, which
// the import generates anew on every run.
QStringList namen(const QList<RavivavIvez>& liste)
{
    QStringList r;
    for (const RavivavIvez& a : liste)
        r << a.name;
    return r;
}

QStringList namen(const QList<Supermarkt>& liste)
{
    QStringList r;
    for (const Supermarkt& s : liste)
        r << s.name;
    return r;
}

QStringList namen(const QList<Kategorie>& liste)
{
    QStringList r;
    for (const Kategorie& k : liste)
        r << k.name;
    return r;
}

// Aldi (current, holding "Alt-Aldi"), Lidl (stored "Alt-Lidl") and Edeka (nothing stored).
class ListenImportAnwenden : public ::testing::Test
{
protected:
    // gespeicherteListe answers per supermarket id, and only the second supermarket gets a stored
    // entry back. An empty list is therefore what the import sees for every other id, including
    // ids created during the run.
    ListenImportAnwenden()
    {
        daten.supermaerkte = {markt("s-aldi", "Aldi"), markt("s-lidl", "Lidl", "#222222", {"Backwaren"}),
                              markt("s-edeka", "Edeka")};
        daten.kategorien = {kat("Sonstiges"), kat("Backwaren", {"Brot"})};
        daten.aktuelleSupermarktId = "s-aldi";
        daten.aktuelleListe = {vorhanden("a1", "Alt-Aldi")};
        daten.gespeicherteListe = [](const QString& id) {
            return id == "s-lidl" ? QList<RavivavIvez>{vorhanden("l1", "Alt-Lidl")} : QList<RavivavIvez>{};
        };
    }

    // Options for importing by the file's supermarket column, with ziele as the only targets.
    // Every other option keeps its default, so each test switches on just what it checks.
    static ListenImportOptionen nachSpalte(QStringList ziele)
    {
        ListenImportOptionen o;
        o.supermarktImport = true;
        o.supermaerkteZiel = std::move(ziele);
        return o;
    }

    // Ids of supermarkets created during an import are not known in advance, so they are found by
    // name. Returns an empty string when no supermarket in the result has that name.
    QString idVon(const ListenImportErgebnis& e, const QString& name) const
    {
        for (const Supermarkt& s : e.supermaerkte)
            if (s.name == name)
                return s.id;
        return {};
    }

    // Each test gets a new fixture from gtest, so changes a test makes to supermarkets, categories
    // or callbacks before calling never reach another test.
    ListenImportDaten daten;
};

} // namespace

// Three rows go to two targets. Replace yields exactly the file's rows per target. Add first keeps
// the current list (for the current supermarket) or the stored list (for the others), then appends
// the rows in file order.
TEST_F(ListenImportAnwenden, ByColumnReplaceHoldsExactlyTheFileAndAddAppends)
{
    const ListenDatei d = datei({art("Milch", "Aldi"), art("Brot", "Lidl"), art("Käse", "Aldi")});
    // Edeka is a target without rows: replacing empties it.
    const ListenImportOptionen o = nachSpalte({"Aldi", "Lidl", "Edeka"});

    const ListenImportErgebnis ersetzt = wendeListenImportAn(d, o, ListenImportModus::ersetzen, daten);
    EXPECT_EQ(ersetzt.importiert, 3);
    EXPECT_EQ(namen(ersetzt.listen.value("s-aldi")), (QStringList{"Milch", "Käse"}));
    EXPECT_EQ(namen(ersetzt.listen.value("s-lidl")), QStringList{"Brot"});
    // A selected target with no rows still appears as a key with an empty list. contains is
    // asserted first so that value() cannot hide a missing key behind its default empty list.
    ASSERT_TRUE(ersetzt.listen.contains("s-edeka"));
    EXPECT_TRUE(ersetzt.listen.value("s-edeka").isEmpty());

    // importiert counts only rows from the file, 3, even though add mode also carries over the two
    // existing entries.
    const ListenImportErgebnis ergaenzt = wendeListenImportAn(d, o, ListenImportModus::hinzufuegen, daten);
    EXPECT_EQ(ergaenzt.importiert, 3);
    EXPECT_EQ(namen(ergaenzt.listen.value("s-aldi")), (QStringList{"Alt-Aldi", "Milch", "Käse"}));
    EXPECT_EQ(namen(ergaenzt.listen.value("s-lidl")), (QStringList{"Alt-Lidl", "Brot"}));
    // Every imported article is new: its own id, and the fields of its row.
    const RavivavIvez milch = ergaenzt.listen.value("s-aldi")[1];
    EXPECT_FALSE(milch.id.isEmpty());
    // Milch from the add run has a different id than Milch from the replace run, so ids are
    // generated per run and not taken from the row.
    EXPECT_NE(milch.id, ersetzt.listen.value("s-aldi")[0].id);
    EXPECT_EQ(milch.kategorie, QString("Sonstiges"));
    // Nothing else changed.
    EXPECT_EQ(namen(ergaenzt.supermaerkte), (QStringList{"Aldi", "Lidl", "Edeka"}));
    EXPECT_EQ(namen(ergaenzt.kategorien), (QStringList{"Sonstiges", "Backwaren"}));
}

// Only rows whose supermarket is a target are imported, so the row for the unselected current
// supermarket is skipped and importiert is 1. Naming the same target twice duplicates neither the
// row nor the stored entry.
TEST_F(ListenImportAnwenden, DeselectedTargetsTakeNothingAndDuplicateTargetsCountOnce)
{
    const ListenDatei d = datei({art("Milch", "Aldi"), art("Brot", "Lidl")});
    const ListenImportErgebnis e =
        wendeListenImportAn(d, nachSpalte({"Lidl", "Lidl"}), ListenImportModus::hinzufuegen, daten);
    EXPECT_EQ(e.importiert, 1);
    // Only touched targets appear as keys; the unselected current supermarket has no entry at all,
    // so its list stays as it was.
    EXPECT_EQ(e.listen.keys(), QStringList{"s-lidl"});
    EXPECT_EQ(namen(e.listen.value("s-lidl")), (QStringList{"Alt-Lidl", "Brot"}));
}

// When neuerSupermarktName names an existing supermarket, every target merges into its list. The
// rows come out grouped by their source supermarket (Milch, Käse, then Brot) rather than in file
// order.
TEST_F(ListenImportAnwenden, SeveralTargetsUnderOneNewNameFillOneListEmptiedOnce)
{
    // "Neu" exists with a stored list; both targets go there under the new name.
    daten.supermaerkte << markt("s-neu", "Neu");
    daten.gespeicherteListe = [](const QString& id) {
        return id == "s-neu" ? QList<RavivavIvez>{vorhanden("n1", "Alt-Neu")} : QList<RavivavIvez>{};
    };
    const ListenDatei d = datei({art("Milch", "Aldi"), art("Brot", "Lidl"), art("Käse", "Aldi")});
    ListenImportOptionen o = nachSpalte({"Aldi", "Lidl"});
    o.neuerSupermarktName = "Neu";

    // Replace empties the merged list once. Had it been emptied per source target, the second
    // target would have wiped the first target's two rows.
    const ListenImportErgebnis ersetzt = wendeListenImportAn(d, o, ListenImportModus::ersetzen, daten);
    EXPECT_EQ(ersetzt.importiert, 3);
    EXPECT_EQ(ersetzt.listen.keys(), QStringList{"s-neu"});
    EXPECT_EQ(namen(ersetzt.listen.value("s-neu")), (QStringList{"Milch", "Käse", "Brot"}));

    const ListenImportErgebnis ergaenzt = wendeListenImportAn(d, o, ListenImportModus::hinzufuegen, daten);
    // Add keeps the stored entry of the merged supermarket exactly once, ahead of all three rows.
    EXPECT_EQ(namen(ergaenzt.listen.value("s-neu")), (QStringList{"Alt-Neu", "Milch", "Käse", "Brot"}));
}

// A name not among the supermarkets creates one supermarket, appended last. It copies the replaced
// target's colour and category order but gets a new id.
TEST_F(ListenImportAnwenden, ANewNameCreatesOneSupermarketWithTheColourAndOrderOfTheReplaced)
{
    const ListenDatei d = datei({art("Brot", "Lidl")});
    ListenImportOptionen o = nachSpalte({"Lidl"});
    o.neuerSupermarktName = "Lidl Süd";
    const ListenImportErgebnis e = wendeListenImportAn(d, o, ListenImportModus::hinzufuegen, daten);
    ASSERT_EQ(namen(e.supermaerkte), (QStringList{"Aldi", "Lidl", "Edeka", "Lidl Süd"}));
    const Supermarkt& neu = e.supermaerkte.last();
    EXPECT_EQ(neu.farbe, "#222222");
    EXPECT_EQ(neu.kategorieReihenfolge, QStringList{"Backwaren"});
    EXPECT_NE(neu.id, "s-lidl");
    // A new supermarket has no stored list: "Hinzufügen" starts from nothing there.
    EXPECT_EQ(namen(e.listen.value(neu.id)), QStringList{"Brot"});
    // The replaced target gets no entry in listen, so its own list stays untouched.
    EXPECT_FALSE(e.listen.contains("s-lidl"));
}

// alleInSupermarkt overrides the column and the targets. Every row, including one with no
// supermarket value, goes to that one supermarket, so importiert is 3.
TEST_F(ListenImportAnwenden, AlternativeSupermarketTakesEveryParsedArticle)
{
    const ListenDatei d = datei({art("Milch", "Aldi"), art("Brot", "Lidl"), art("Ohne")});
    ListenImportOptionen o = nachSpalte({"Aldi", "Lidl"});
    o.alleInSupermarkt = "Edeka";
    const ListenImportErgebnis e = wendeListenImportAn(d, o, ListenImportModus::ersetzen, daten);
    EXPECT_EQ(e.importiert, 3);
    EXPECT_EQ(e.listen.keys(), QStringList{"s-edeka"});
    EXPECT_EQ(namen(e.listen.value("s-edeka")), (QStringList{"Milch", "Brot", "Ohne"}));
}

// With hatSupermarktSpalte false and supermarktImport off, the rows go to the single target, which
// here is also the current supermarket. Replace takes just the two rows; add keeps the current
// entry in front.
TEST_F(ListenImportAnwenden, WithoutAUsableColumnTheCurrentListIsReplacedOrExtended)
{
    ListenDatei d = datei({art("Milch"), art("Brot")});
    d.hatSupermarktSpalte = false;
    ListenImportOptionen o;
    o.supermaerkteZiel = {"Aldi"};
    const ListenImportErgebnis ersetzt = wendeListenImportAn(d, o, ListenImportModus::ersetzen, daten);
    EXPECT_EQ(ersetzt.listen.keys(), QStringList{"s-aldi"});
    EXPECT_EQ(namen(ersetzt.listen.value("s-aldi")), (QStringList{"Milch", "Brot"}));
    const ListenImportErgebnis ergaenzt = wendeListenImportAn(d, o, ListenImportModus::hinzufuegen, daten);
    EXPECT_EQ(namen(ergaenzt.listen.value("s-aldi")), (QStringList{"Alt-Aldi", "Milch", "Brot"}));
}

// Target names missing from the supermarkets are created. A name found in the supermarkets section
// takes its colour and its comma-split order; any other name gets "#1976D2" and no order. Section
// rows are applied before article names, so the section's supermarket is added fourth and the
// article-only one fifth, although the article-only one comes first in the file.
TEST_F(ListenImportAnwenden, UnknownSupermarketNamesAreCreatedFromTheSectionOrWithTheDefaultColour)
{
    const ListenDatei d = datei({art("Milch", "Netto"), art("Brot", "Penny")},
                                {{"supermaerkte", {{"Name", "Farbe", "KategorieReihenfolge"},
                                                   {"Penny", "#CD1414", "Backwaren,Sonstiges"},
                                                   {"Aldi", "#000000", ""}}}});
    ListenImportOptionen o = nachSpalte({"Netto", "Penny"});
    o.supermaerkte = true;
    const ListenImportErgebnis e = wendeListenImportAn(d, o, ListenImportModus::ersetzen, daten);
    // The section adds Penny with its colour and order; Aldi exists and stays as it was; Netto is
    // created for its articles.
    ASSERT_EQ(namen(e.supermaerkte), (QStringList{"Aldi", "Lidl", "Edeka", "Penny", "Netto"}));
    // A section row for an existing supermarket changes nothing: it keeps the fixture's "#111111"
    // instead of the section's colour.
    EXPECT_EQ(e.supermaerkte[0].farbe, "#111111");
    EXPECT_EQ(e.supermaerkte[3].farbe, "#CD1414");
    EXPECT_EQ(e.supermaerkte[3].kategorieReihenfolge, (QStringList{"Backwaren", "Sonstiges"}));
    EXPECT_EQ(e.supermaerkte[4].farbe, "#1976D2");
    EXPECT_TRUE(e.supermaerkte[4].kategorieReihenfolge.isEmpty());
    // Created supermarkets are looked up by index because their ids are generated during the run.
    EXPECT_EQ(namen(e.listen.value(e.supermaerkte[3].id)), QStringList{"Brot"});
    EXPECT_EQ(namen(e.listen.value(e.supermaerkte[4].id)), QStringList{"Milch"});
}

// Categories named by rows but missing from kategorien are appended with a new id and no products.
// With neuerKategoriename set, every row takes that name, so only it is created. Even a row naming
// an existing category is moved to it.
TEST_F(ListenImportAnwenden, ArticleCategoriesAreCreatedAndANewCategoryNameTakesAll)
{
    const ListenDatei d = datei({art("Milch", "Aldi", "Molkerei"), art("Brot", "Aldi", "Backwaren")});
    ListenImportOptionen o = nachSpalte({"Aldi"});
    const ListenImportErgebnis e = wendeListenImportAn(d, o, ListenImportModus::ersetzen, daten);
    EXPECT_EQ(namen(e.kategorien), (QStringList{"Sonstiges", "Backwaren", "Molkerei"}));
    EXPECT_TRUE(e.kategorien.last().produkte.isEmpty());
    EXPECT_FALSE(e.kategorien.last().id.isEmpty());

    o.neuerKategoriename = "Vorrat";
    const ListenImportErgebnis umbenannt = wendeListenImportAn(d, o, ListenImportModus::ersetzen, daten);
    EXPECT_EQ(namen(umbenannt.kategorien), (QStringList{"Sonstiges", "Backwaren", "Vorrat"}));
    for (const RavivavIvez& a : umbenannt.listen.value("s-aldi"))
        EXPECT_EQ(a.kategorie, QString("Vorrat")) << a.name.toStdString();
}

// The options hold values for both modes, and the import must read only those of the active one.
// In "alle", every section row applies and both new names take effect. In "einzelne", only the
// selected section rows apply and neuerSupermarktName and neuerKategoriename are ignored.
TEST_F(ListenImportAnwenden, OnlyTheChoicesOfTheShownModeApply)
{
    const ListenDatei d = datei({art("Milch", "Aldi")},
                                {{"supermaerkte", {{"Name", "Farbe", "KategorieReihenfolge"}, {"Penny", "#CD1414", ""},
                                                   {"Netto", "#FFE500", ""}}},
                                 {"kategorien", {{"Name_DE", "Name_PL", "Produkte"}, {"Obst", "", "Apfel"},
                                                 {"Tee", "", "Grün"}}}});
    struct Fall
    {
        const char* was;
        QString supermarktModus;
        QString kategorieModus;
        QStringList supermaerkte; // expected supermarkets after the three own ones
        QStringList kategorien;   // expected categories after the two own ones
        QString listeIn;          // where Milch goes
        QString kategorieVonMilch;
    };
    // In the "alle" case, the new supermarket name is created after the two section rows, and
    // Milch lands on it with the new category. In "einzelne", only the selected row is added and
    // Milch stays on its target with its row's category.
    const QList<Fall> faelle = {
        // Mode "alle": a selection made in "einzelne" is dropped, the new names apply.
        {"alle", "alle", "alle", {"Penny", "Netto", "Aldi Nord"}, {"Obst", "Tee", "Vorrat"}, "Aldi Nord", "Vorrat"},
        // Mode "einzelne": the selections restrict the section rows, the new names are dropped.
        {"einzelne", "einzelne", "einzelne", {"Netto"}, {"Tee"}, "Aldi", "Sonstiges"},
    };
    for (const Fall& f : faelle) {
        ListenImportOptionen o = nachSpalte({"Aldi"});
        o.supermaerkte = true;
        o.kategorien = true;
        o.supermarktModus = f.supermarktModus;
        o.kategorieModus = f.kategorieModus;
        o.ausgewaehlteSupermaerkte = {"Netto"};
        o.ausgewaehlteKategorien = {"Tee"};
        o.neuerSupermarktName = "Aldi Nord";
        o.neuerKategoriename = "Vorrat";
        const ListenImportErgebnis e = wendeListenImportAn(d, o, ListenImportModus::ersetzen, daten);
        // mid(3) and mid(2) drop the fixture's three supermarkets and two categories, leaving only
        // what the run added, in order.
        EXPECT_EQ(namen(e.supermaerkte).mid(3), f.supermaerkte) << f.was;
        EXPECT_EQ(namen(e.kategorien).mid(2), f.kategorien) << f.was;
        const QString id = idVon(e, f.listeIn);
        // The ASSERT ends the case before first() could be called on a list that is missing, for
        // example when idVon found no such name and returned an empty id.
        ASSERT_EQ(e.listen.keys(), QStringList{id}) << f.was;
        EXPECT_EQ(e.listen.value(id).first().kategorie, f.kategorieVonMilch) << f.was;
    }
    // "einzelne" with nothing selected applies no row of either section.
    ListenImportOptionen leer = nachSpalte({"Aldi"});
    // Sizes 3 and 2 are exactly the fixture's counts, which shows no section row was applied when
    // nothing is selected.
    leer.supermaerkte = leer.kategorien = true;
    leer.supermarktModus = leer.kategorieModus = "einzelne";
    const ListenImportErgebnis e = wendeListenImportAn(d, leer, ListenImportModus::ersetzen, daten);
    EXPECT_EQ(e.supermaerkte.size(), 3);
    EXPECT_EQ(e.kategorien.size(), 2);
}

TEST_F(ListenImportAnwenden, CategorySectionAddsNewCategoriesInEveryLanguageAndNeverChangesExistingOnes)
{
    // The rows are: a full new category, one named only in Polish, one that already exists, a
    // one-cell row and an all-empty row. The last two add nothing.
    const QList<csv::Zeile> abschnitt = {
        {"Name_DE", "Name_PL", "Name_EN", "Name_CS", "Name_NL", "Produkte", "Produkte_de", "Produkte_pl", "Produkte_en",
         "Produkte_cs", "Produkte_nl"},
        {"Obst", "Owoce", "Fruit", "", "Fruit", "Apfel, Birne", "", "Jabłko,Gruszka", "Apple,", "", ""},
        {"", "Napoje", "", "", "", "Woda", "", "", "", "", ""},
        {"Backwaren", "Pieczywo", "", "", "", "Semmel", "", "", "", "", ""},
        {""},
        {"", "", "", "", "", "", "", "", "", "", ""},
    };
    const ListenDatei d = datei({art("Milch", "Aldi")}, {{"kategorien", abschnitt}});
    ListenImportOptionen o = nachSpalte({"Aldi"});
    o.kategorien = true;
    const ListenImportErgebnis e = wendeListenImportAn(d, o, ListenImportModus::hinzufuegen, daten);

    // Existing categories come first and new ones follow in row order. The existing Backwaren row
    // adds nothing, and the empty rows create no nameless category.
    ASSERT_EQ(namen(e.kategorien), (QStringList{"Sonstiges", "Backwaren", "Obst", "Napoje"}));
    // The existing category keeps its products.
    EXPECT_EQ(e.kategorien[1].produkte, QStringList{"Brot"});
    EXPECT_FALSE(e.kategorien[1].nameTranslations);
    const Kategorie& obst = e.kategorien[2];
    EXPECT_EQ(obst.produkte, (QStringList{"Apfel", "Birne"}));
    const QMap<QString, QString> namenErwartet{{"de", "Obst"}, {"pl", "Owoce"}, {"en", "Fruit"}, {"nl", "Fruit"}};
    // Name translations are keyed by the lowercase language of the column and keep only non-empty
    // cells, so the empty Czech cell has no key.
    EXPECT_EQ(obst.nameTranslations, namenErwartet);
    const QMap<QString, QStringList> produkteErwartet{{"pl", {"Jabłko", "Gruszka"}}, {"en", {"Apple", ""}}};
    // Product cells split on commas and drop surrounding spaces, so "Apfel, Birne" gives two
    // names. A trailing comma keeps an empty last entry ("Apple," gives ["Apple", ""]), and empty
    // product columns get no key.
    EXPECT_EQ(obst.produkteTranslations, produkteErwartet);
    // A category named only in Polish has that name and no translations.
    EXPECT_EQ(e.kategorien[3].produkte, QStringList{"Woda"});
    EXPECT_FALSE(e.kategorien[3].nameTranslations);
    // iconCodePoint stays unset for a category created from the section.
    EXPECT_FALSE(e.kategorien[3].iconCodePoint);

    // Switched off, the section changes nothing.
    o.kategorien = false;
    // With kategorien off, only the fixture's two categories come back, though the file still
    // carries the section.
    EXPECT_EQ(namen(wendeListenImportAn(d, o, ListenImportModus::hinzufuegen, daten).kategorien),
              (QStringList{"Sonstiges", "Backwaren"}));
}

// The standardprodukte section changes only the translations of categories the user already has.
// The user's product list and its order stay as they are, and a file product the user lacks
// (Mango) is not added.
TEST_F(ListenImportAnwenden, StandardProductsKeepTheUsersProductsAndTranslateOnlyThoseFoundByName)
{
    Kategorie obst = kat("Obst", {"Kiwi", "Apfel", "Birne"});
    obst.produkteTranslations = QMap<QString, QStringList>{{"pl", {"Kiwi-pl", "Jabłko-alt", "Gruszka-alt"}}};
    daten.kategorien << obst;
    const QList<csv::Zeile> abschnitt = {
        {"Kategorie", "Produkte_DE", "Produkte_PL", "Produkte_EN", "Produkte_CS", "Produkte_NL"},
        // The file's products in another order, one the user does not have, one with no Polish name.
        {"Obst", "Birne,Mango,Apfel", "Gruszka,Mango-pl,", "Pear,Mango-en,Apple"},
        {"Neu", "Eins,Zwei"},
    };
    const ListenDatei d = datei({art("Milch", "Aldi")}, {{"standardprodukte", abschnitt}});
    ListenImportOptionen o = nachSpalte({"Aldi"});
    o.standardProdukte = true;
    const ListenImportErgebnis e = wendeListenImportAn(d, o, ListenImportModus::hinzufuegen, daten);

    // Index 2 is the category this test appended. The unchanged id shows it was updated in place,
    // not replaced.
    const Kategorie& neu = e.kategorien[2];
    EXPECT_EQ(neu.id, obst.id);
    EXPECT_EQ(neu.produkte, (QStringList{"Kiwi", "Apfel", "Birne"}));
    // Each user product is matched by its German name to a position in the file's Produkte_DE
    // list. That position's cell in each language is taken when non-empty. Birne is at 0, so
    // Polish gives Gruszka; Apfel is at 2, where the Polish cell is empty, so its own name stays.
    ASSERT_TRUE(neu.produkteTranslations);
    // Apfel has no Polish name in the file and keeps its own; Birne takes the file's; Kiwi keeps its own.
    EXPECT_EQ(neu.produkteTranslations->value("pl"), (QStringList{"Kiwi-pl", "Jabłko-alt", "Gruszka"}));
    // English had nothing: the found products get theirs, Kiwi stands for itself.
    EXPECT_EQ(neu.produkteTranslations->value("en"), (QStringList{"Kiwi", "Apple", "Pear"}));
    // The Obst row stops before the Czech column, so no cs list is made even though the header
    // names it.
    EXPECT_FALSE(neu.produkteTranslations->contains("cs"));
    // The table of the run takes the file's rows.
    ASSERT_TRUE(e.standardProdukte.produkteVon("Obst"));
    EXPECT_EQ(*e.standardProdukte.produkteVon("Obst"), (QStringList{"Birne", "Mango", "Apfel"}));
    ASSERT_TRUE(e.standardProdukte.produkteVon("Neu"));
    EXPECT_EQ(*e.standardProdukte.produkteVon("Neu"), (QStringList{"Eins", "Zwei"}));
    // A table row creates no category.
    EXPECT_EQ(e.kategorien.size(), 3);

    // Switched off, both the product table and the existing translations come back exactly as
    // daten held them.
    o.standardProdukte = false;
    const ListenImportErgebnis aus = wendeListenImportAn(d, o, ListenImportModus::hinzufuegen, daten);
    EXPECT_EQ(aus.standardProdukte, daten.standardProdukte);
    EXPECT_EQ(aus.kategorien[2].produkteTranslations, obst.produkteTranslations);
}

// A valid base64 value is decoded and passed to schreibeFoto, and the returned path is stored on
// the entry. An undecodable value is skipped without calling it, and a row without a photo gets no
// path.
TEST_F(ListenImportAnwenden, PhotosAreDecodedAndWrittenOnlyWhenAskedFor)
{
    ImportArtikel mitFoto = art("Milch", "Aldi");
    mitFoto.fotoBase64 = QString::fromLatin1(QByteArray("BILD-BYTES").toBase64());
    ImportArtikel kaputt = art("Brot", "Aldi");
    kaputt.fotoBase64 = "kein base64!";
    const ListenDatei d = datei({mitFoto, kaputt, art("Käse", "Aldi")});
    QList<QByteArray> geschrieben;
    // Records each decoded image and returns a path numbered by call count, so "/fotos/1.jpg"
    // shows the first and only write.
    daten.schreibeFoto = [&](const QByteArray& bild) -> std::optional<QString> {
        geschrieben << bild;
        return QString("/fotos/%1.jpg").arg(geschrieben.size());
    };
    ListenImportOptionen o = nachSpalte({"Aldi"});
    o.bilder = true;
    const ListenImportErgebnis e = wendeListenImportAn(d, o, ListenImportModus::ersetzen, daten);
    EXPECT_EQ(geschrieben, QList<QByteArray>{"BILD-BYTES"});
    const QList<RavivavIvez> liste = e.listen.value("s-aldi");
    ASSERT_EQ(liste.size(), 3);
    EXPECT_EQ(liste[0].fotoPath, QString("/fotos/1.jpg"));
    EXPECT_FALSE(liste[1].fotoPath);
    EXPECT_FALSE(liste[2].fotoPath);

    // With bilder off, schreibeFoto is never called and even the valid photo gets no path.
    o.bilder = false;
    geschrieben.clear();
    const ListenImportErgebnis ohne = wendeListenImportAn(d, o, ListenImportModus::ersetzen, daten);
    EXPECT_TRUE(geschrieben.isEmpty());
    EXPECT_FALSE(ohne.listen.value("s-aldi")[0].fotoPath);
}

// When the cancel callback returns true, the whole result is discarded rather than only the rest.
// Lists, supermarkets, categories and the count are all empty.
TEST_F(ListenImportAnwenden, CancelledGivesAnEmptyResult)
{
    const ListenDatei d = datei({art("Milch", "Aldi"), art("Brot", "Aldi"), art("Käse", "Aldi")});
    int gefragt = 0;
    const ListenImportErgebnis e = wendeListenImportAn(d, nachSpalte({"Aldi"}), ListenImportModus::ersetzen, daten,
                                                       [&] { return ++gefragt == 2; });
    EXPECT_EQ(gefragt, 2);
    EXPECT_TRUE(e.listen.isEmpty());
    EXPECT_TRUE(e.supermaerkte.isEmpty());
    EXPECT_TRUE(e.kategorien.isEmpty());
    EXPECT_EQ(e.importiert, 0);
}

// importFrage summarises a file for the dialog and proposes the first options. Section category
// names are trimmed and deduplicated, and the empty one is dropped: " Obst ", "Obst", "", "Tee"
// give Obst, Tee. standardProdukteAnzahl counts the one data row.
TEST(ListenImportFrageTest, InitialChoicesFollowTheFile)
{
    ListenDatei mitSpalte = datei({art("Milch", "Lidl"), art("Brot", "Penny"), art("Käse", "Lidl")},
                                  {{"kategorien", {{"Name_DE"}, {" Obst "}, {"Obst"}, {""}, {"Tee"}}},
                                   {"standardprodukte", {{"Kategorie", "Produkte_DE"}, {"Obst", "Apfel"}}}});
    mitSpalte.hatFotoSpalte = true;
    const ListenImportFrage f = importFrage(mitSpalte, {"Aldi", "Lidl"}, "Aldi");
    EXPECT_EQ(f.artikelAnzahl, 3);
    EXPECT_EQ(f.gefundeneSupermaerkte, (QStringList{"Lidl", "Penny"}));
    EXPECT_TRUE(f.supermarktSpalteNutzbar);
    EXPECT_EQ(f.dateiKategorien, (QStringList{"Obst", "Tee"}));
    EXPECT_EQ(f.standardProdukteAnzahl, 1);
    // The file has no supermarkets section, and the start options leave supermaerkte off
    // accordingly.
    EXPECT_FALSE(f.hatSupermaerkte);
    EXPECT_EQ(f.eigeneSupermaerkte, (QStringList{"Aldi", "Lidl"}));
    // The start options switch on each part the file provides: the category and standard-product
    // sections, the photo column and the usable supermarket column.
    EXPECT_TRUE(f.anfang.kategorien && f.anfang.standardProdukte && f.anfang.bilder && f.anfang.supermarktImport);
    EXPECT_FALSE(f.anfang.supermaerkte);
    // Targets start as the file's supermarket names, not the user's own, including one the user
    // does not have.
    EXPECT_EQ(f.anfang.supermaerkteZiel, (QStringList{"Lidl", "Penny"}));
    EXPECT_EQ(f.anfang.supermarktModus, "alle");
    EXPECT_TRUE(f.anfang.alleInSupermarkt.isEmpty());

    // Without supermarket names in the file the current supermarket is the target.
    ListenDatei ohne = datei({art("Milch")});
    // datei set hatSupermarktSpalte, yet with no names in the rows the column counts as unusable.
    // The only target is then the current supermarket given as the third argument.
    const ListenImportFrage g = importFrage(ohne, {"Aldi", "Lidl"}, "Aldi");
    EXPECT_FALSE(g.supermarktSpalteNutzbar);
    EXPECT_FALSE(g.anfang.supermarktImport || g.anfang.kategorien || g.anfang.bilder);
    EXPECT_EQ(g.anfang.supermaerkteZiel, QStringList{"Aldi"});
}
