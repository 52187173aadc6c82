// The category CSV file: the written form, both header forms and every language column when reading,
// and both import modes (translations follow their products by name when adding).
#include "core/exchange/kategorie_csv.h"

#include <gtest/gtest.h>

#include <QSet>

static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace korbly;

namespace {

using Namen = QMap<QString, QString>;
using Produkte = QMap<QString, QStringList>;

// Builds a category with only id, name and products set; translation maps and icon keep their
// defaults, so each test adds them explicitly where a case needs them.
Kategorie kategorie(const QString& id, const QString& name, const QStringList& produkte)
{
    Kategorie k;
    k.id = id;
    k.name = name;
    k.produkte = produkte;
    return k;
}

// Renders the name, the products joined by '|' and each translation map in key order, so a failed
// comparison prints both sides readably. An absent map adds nothing, so an absent map and an empty
// one print alike here even though gleich tells them apart.
std::string zeigen(const Kategorie& k)
{
    std::string s = k.name.toStdString() + ": " + k.produkte.join('|').toStdString();
    if (k.nameTranslations)
        for (auto it = k.nameTranslations->cbegin(); it != k.nameTranslations->cend(); ++it)
            s += " " + it.key().toStdString() + "=" + it.value().toStdString();
    if (k.produkteTranslations)
        for (auto it = k.produkteTranslations->cbegin(); it != k.produkteTranslations->cend(); ++it)
            s += " " + it.key().toStdString() + "=[" + it.value().join('|').toStdString() + "]";
    return s;
}

// Compares field by field, including the optional translation maps, so an absent map and a present
// but empty map count as different.
bool gleich(const Kategorie& a, const Kategorie& b)
{
    return a.id == b.id && a.name == b.name && a.produkte == b.produkte && a.nameTranslations == b.nameTranslations
        && a.produkteTranslations == b.produkteTranslations && a.iconCodePoint == b.iconCodePoint;
}

TEST(KategorieCsv, WritesTheBilingualForm)
{
    Kategorie obst = kategorie("1", "Obst, frisch", {"Aepfel", "Birnen"});
    obst.nameTranslations = Namen{{"pl", "Owoce"}, {"en", "Fruit"}};
    obst.produkteTranslations = Produkte{{"pl", {"Jabłka", "Gruszki"}}, {"en", {"Apples", "Pears"}}};
    // The three rows cover a comma in a name, which must be quoted; a leading '=', which is
    // written with an apostrophe in front; and an embedded quote, which is doubled inside a quoted
    // cell.
    const QList<Kategorie> liste{obst, kategorie("2", "=Formel", {}), kategorie("3", "Brot", {"\"Weck\""})};
    // Only the DE and PL columns are written, so Obst's English translations are left out. Rows
    // end in CRLF, the last row has no line break, and a category without translations gets empty
    // PL cells.
    EXPECT_EQ(QString::fromUtf8(schreibeKategorieCsv(liste)),
              QString::fromUtf8("Kategorie_DE,Kategorie_PL,Produkte_DE,Produkte_PL\r\n"
                                "\"Obst, frisch\",Owoce,\"Aepfel,Birnen\",\"Jabłka,Gruszki\"\r\n"
                                "'=Formel,,,\r\n"
                                "Brot,,\"\"\"Weck\"\"\","));
    // An empty list still produces the header line, with no trailing line break.
    EXPECT_EQ(schreibeKategorieCsv({}), "Kategorie_DE,Kategorie_PL,Produkte_DE,Produkte_PL");
}

TEST(KategorieCsv, ReadsBothHeaderFormsAndEveryLanguageColumn)
{
    struct Fall
    {
        const char* was;
        QByteArray text;
        // The reader generates ids, so the expected ones stay empty and the loop clears each read
        // id before comparing.
        QList<Kategorie> erwartet; // ids are not compared
    };
    // In the bilingual form the German name also appears as the "de" name translation, but
    // products get no "de" list. Product cells are trimmed and their empty entries dropped.
    Kategorie obst = kategorie("", "Obst", {"Aepfel", "Birnen"});
    obst.nameTranslations = Namen{{"de", "Obst"}, {"pl", "Owoce"}};
    obst.produkteTranslations = Produkte{{"pl", {"Jabłka", "Gruszki"}}};
    Kategorie alleSprachen = kategorie("", "Obst", {"Aepfel"});
    alleSprachen.nameTranslations = Namen{{"de", "Obst"}, {"pl", "Owoce"}, {"en", "Fruit"}, {"cs", "Ovoce"}, {"nl", "Fruit"}};
    alleSprachen.produkteTranslations = Produkte{{"pl", {"Jabłka"}}, {"en", {"Apples"}}, {"cs", {"Jablka"}}, {"nl", {"Appels"}}};
    Kategorie nurEnglisch = kategorie("", "Brot", {"Weck"});
    nurEnglisch.nameTranslations = Namen{{"de", "Brot"}, {"en", "Bread"}};
    nurEnglisch.produkteTranslations = Produkte{{"en", {"Roll"}}};
    Kategorie listenForm = kategorie("", "Obst", {"Aepfel"});
    listenForm.nameTranslations = Namen{{"de", "Obst"}, {"en", "Fruit"}};
    listenForm.produkteTranslations = Produkte{{"de", {"Äpfel"}}, {"en", {"Apples"}}};
    // The bilingual rows show that a row without a German or Polish name is dropped, a one-cell
    // row is dropped, and an empty German name falls back to the Polish one ("Warzywa") with no
    // translations kept. A row with empty foreign cells gets no translation maps at all.
    const Fall faelle[] = {
        {"bilingual", "Kategorie_DE,Kategorie_PL,Produkte_DE,Produkte_PL\r\n"
                      "Obst,Owoce,\" Aepfel , Birnen,, \",\"Jabłka, Gruszki\"\r\n"
                      "Brot,,Weck,\r\n"
                      ",,nichts,\r\n"
                      "nur eine Zelle\r\n"
                      ",Warzywa,Kohl,\r\n"
                      "Leer,,,\" , ,\"",
         {obst, kategorie("", "Brot", {"Weck"}), kategorie("", "Warzywa", {"Kohl"}), kategorie("", "Leer", {})}},
        {"header in other letter case, LF", "KATEGORIE_de,kategorie_pl,produkte_de,produkte_pl\nBrot,,Weck\n",
         {kategorie("", "Brot", {"Weck"})}},
        {"every language, any order",
         "Produkte_NL,Kategorie_EN,Kategorie_DE,Produkte_DE,Kategorie_PL,Produkte_PL,Kategorie_CS,Kategorie_NL,"
         "Produkte_EN,Produkte_CS\r\n"
         "Appels,Fruit,Obst,Aepfel,Owoce,Jabłka,Ovoce,Fruit,Apples,Jablka",
         {alleSprachen}},
        {"English without Polish", "Kategorie_DE,Kategorie_EN,Produkte_DE,Produkte_EN\r\nBrot,Bread,Weck,Roll",
         {nurEnglisch}},
        {"the list file's category layout",
         "Name_DE,Name_PL,Name_EN,Name_CS,Name_NL,Produkte,Produkte_de,Produkte_pl,Produkte_en,Produkte_cs,Produkte_nl\r\n"
         "Obst,,Fruit,,,Aepfel,Äpfel,,Apples,,",
         {listenForm}},
        {"plain", "kategorie,PRODUKTE,mehr\r\n Obst ,\" Aepfel ,, Birnen \",x\r\nBrot\r\n,Kohl\r\nLeer,",
         {kategorie("", "Obst", {"Aepfel", "Birnen"}), kategorie("", "Brot", {}), kategorie("", "Leer", {})}},
        {"formula guard removed", "Kategorie,Produkte\r\n'=Formel,\"'+1,@a\"", {kategorie("", "=Formel", {"+1", "@a"})}},
        {"a later row of the same name replaces the earlier at its place",
         "Kategorie,Produkte\r\nObst,Aepfel\r\nBrot,Weck\r\nObst,Birnen",
         {kategorie("", "Obst", {"Birnen"}), kategorie("", "Brot", {"Weck"})}},
    };
    // Cases covered: case-insensitive headers with LF endings and short rows; columns found by
    // header name in any order; Name_XX and Produkte_xx headers; the plain form with an extra
    // column ignored and one-cell rows kept; apostrophe guards stripped; and a repeated name
    // replacing the earlier row in place.
    for (const Fall& f : faelle) {
        const KategorieCsv r = leseKategorieCsv(f.text);
        ASSERT_EQ(r.fehler, KategorieCsvFehler::keiner) << f.was;
        ASSERT_EQ(r.kategorien.size(), f.erwartet.size()) << f.was;
        QSet<QString> ids;
        for (qsizetype i = 0; i < f.erwartet.size(); ++i) {
            // The row is copied because its id is cleared before comparing.
            Kategorie k = r.kategorien[i];
            EXPECT_FALSE(k.id.isEmpty());
            ids.insert(k.id);
            EXPECT_FALSE(k.iconCodePoint);
            k.id.clear();
            EXPECT_TRUE(gleich(k, f.erwartet[i])) << f.was << "\n" << zeigen(k) << "\n" << zeigen(f.erwartet[i]);
        }
        // Each read category got its own id.
        EXPECT_EQ(ids.size(), f.erwartet.size()) << f.was;
    }
}

// Reading never returns categories together with an error.
TEST(KategorieCsv, RefusesEmptyUnknownAndForeignFiles)
{
    struct Fall
    {
        QByteArray text;
        KategorieCsvFehler fehler;
    };
    // A header with no rows counts as empty, like no text at all. In the plain form a lone
    // Kategorie column, or Produkte placed before Kategorie, is invalid. A byte sequence that is
    // not UTF-8 is reported separately.
    const Fall faelle[] = {
        {"", KategorieCsvFehler::csvLeer},
        {"Kategorie_DE,Kategorie_PL,Produkte_DE,Produkte_PL", KategorieCsvFehler::csvLeer},
        {"Kategorie\r\nObst", KategorieCsvFehler::ungueltig},
        {"Produkte,Kategorie\r\nAepfel,Obst", KategorieCsvFehler::ungueltig},
        {"Name,Farbe\r\nAldi,#fff", KategorieCsvFehler::ungueltig},
        {"Kategorie,Produkte\r\nK\xE4se,x", KategorieCsvFehler::keinUtf8},
    };
    for (const Fall& f : faelle) {
        const KategorieCsv r = leseKategorieCsv(f.text);
        EXPECT_EQ(r.fehler, f.fehler) << f.text.toStdString();
        EXPECT_TRUE(r.kategorien.isEmpty());
    }
    // One byte over csv::maxDateiBytes is refused as too large, whatever the content.
    EXPECT_EQ(leseKategorieCsv(QByteArray(csv::maxDateiBytes + 1, 'x')).fehler, KategorieCsvFehler::zuGross);
}

// Stock data: Obst has English and Czech translations, which the written form drops, plus an icon;
// Brot has an icon but no translations; Leer has no products.
QList<Kategorie> bestand()
{
    Kategorie obst = kategorie("id-obst", "Obst", {"Aepfel", "Birnen", "Kirschen"});
    obst.nameTranslations = Namen{{"pl", "Owoce"}, {"en", "Fruit"}, {"cs", "Ovoce"}};
    obst.produkteTranslations = Produkte{{"pl", {"Jabłka", "Gruszki", "Wiśnie"}},
                                         {"en", {"Apples", "Pears", "Cherries"}},
                                         {"cs", {"Jablka", "Hrušky", "Třešně"}}};
    obst.iconCodePoint = 0xe3e7;
    Kategorie brot = kategorie("id-brot", "Brot", {"Weck"});
    brot.iconCodePoint = 0xe1c2;
    return {obst, brot, kategorie("id-leer", "Leer", {})};
}

TEST(KategorieImport, ExportAndAddLeavesEveryCategoryAsItWas)
{
    const QList<Kategorie> vorher = bestand();
    // Round trip through the written form, which keeps only German and Polish.
    const KategorieCsv gelesen = leseKategorieCsv(schreibeKategorieCsv(vorher));
    ASSERT_EQ(gelesen.fehler, KategorieCsvFehler::keiner);
    ASSERT_EQ(gelesen.kategorien.size(), 3);
    // Adding merges file rows into existing categories by name, so ids, icons and the English and
    // Czech translations survive even though the file never carried them.
    const QList<Kategorie> nachher = wendeKategorieImportAn(vorher, gelesen.kategorien, KategorieImportModus::hinzufuegen);
    ASSERT_EQ(nachher.size(), vorher.size());
    for (qsizetype i = 0; i < vorher.size(); ++i)
        EXPECT_TRUE(gleich(nachher[i], vorher[i])) << zeigen(nachher[i]) << "\n" << zeigen(vorher[i]);
}

TEST(KategorieImport, ReplaceLeavesExactlyTheFilesCategories)
{
    // The file reuses the name Obst, which the stock also has.
    const KategorieCsv gelesen = leseKategorieCsv("Kategorie,Produkte\r\nA,x\r\nObst,y\r\nC,");
    ASSERT_EQ(gelesen.kategorien.size(), 3);
    // Replacing drops the stock completely: the result is the file's categories in file order,
    // with the reader's ids and no icons, even for the matching name.
    const QList<Kategorie> nachher = wendeKategorieImportAn(bestand(), gelesen.kategorien, KategorieImportModus::ersetzen);
    ASSERT_EQ(nachher.size(), 3);
    for (qsizetype i = 0; i < 3; ++i) {
        EXPECT_TRUE(gleich(nachher[i], gelesen.kategorien[i]));
        EXPECT_FALSE(nachher[i].iconCodePoint);
        EXPECT_FALSE(nachher[i].id.startsWith("id-"));
    }
    // The replacing Obst takes no product translations from the stock Obst.
    EXPECT_FALSE(nachher[1].produkteTranslations);
}

TEST(KategorieImport, AddingMovesTranslationsAlongByProductName)
{
    // The file has Obst with its products reordered, one dropped and one new (with a Polish name), and
    // a new category.
    const KategorieCsv gelesen = leseKategorieCsv(
        "Kategorie_DE,Kategorie_PL,Produkte_DE,Produkte_PL\r\n"
        "Obst,Owocki,\"Kirschen,Pflaumen,Aepfel\",\"Czereśnie,Śliwki,Jabłuszka\"\r\n"
        "Brot,,\"Weck,Brezel\",\r\n"
        "Neu,Nowe,Sachen,Rzeczy");
    ASSERT_EQ(gelesen.fehler, KategorieCsvFehler::keiner);
    const QList<Kategorie> vorher = bestand();
    const QList<Kategorie> nachher = wendeKategorieImportAn(vorher, gelesen.kategorien, KategorieImportModus::hinzufuegen);
    ASSERT_EQ(nachher.size(), 4);

    // Obst keeps its stock name translations, so the file's Polish name "Owocki" and its
    // "Jabłuszka" are ignored.
    Kategorie obst = vorher[0];
    obst.produkte = {"Kirschen", "Pflaumen", "Aepfel"};
    // Staying products keep their own translations; the new one takes the file's where it has one and
    // stands for itself before a later known translation.
    obst.produkteTranslations = Produkte{{"pl", {"Wiśnie", "Śliwki", "Jabłka"}},
                                         {"en", {"Cherries", "Pflaumen", "Apples"}},
                                         {"cs", {"Třešně", "Pflaumen", "Jablka"}}};
    EXPECT_TRUE(gleich(nachher[0], obst)) << zeigen(nachher[0]);

    Kategorie brot = vorher[1];
    brot.produkte = {"Weck", "Brezel"};
    // Brot had no translation maps, and the file's empty Polish cell adds none.
    EXPECT_TRUE(gleich(nachher[1], brot)) << zeigen(nachher[1]);
    EXPECT_TRUE(gleich(nachher[2], vorher[2]));
    // A category the stock lacks is appended as read.
    EXPECT_TRUE(gleich(nachher[3], gelesen.kategorien[2]));
    EXPECT_EQ(nachher[3].produkteTranslations, (Produkte{{"pl", {"Rzeczy"}}}));

    // A translation list ends with its last known entry.
    Kategorie nurAlt = kategorie("id-x", "X", {"a", "b"});
    nurAlt.produkteTranslations = Produkte{{"pl", {"A", "B"}}};
    // Here b is dropped and "neu" has no translation. No known entry follows, so the Polish list
    // is cut after "A" rather than padded.
    const QList<Kategorie> kuerzer = wendeKategorieImportAn({nurAlt}, {kategorie("n", "X", {"a", "neu"})},
                                                            KategorieImportModus::hinzufuegen);
    EXPECT_EQ(kuerzer[0].produkteTranslations, (Produkte{{"pl", {"A"}}}));
    const QList<Kategorie> keine = wendeKategorieImportAn({nurAlt}, {kategorie("n", "X", {"neu"})},
                                                          KategorieImportModus::hinzufuegen);
    // When no remaining product has a known translation, the map is absent rather than empty.
    EXPECT_FALSE(keine[0].produkteTranslations);
}

} // namespace
