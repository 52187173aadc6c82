// The list CSV file: the export (sections, headers, options, number and list cells, photos) and the
// reader (sections and their markers, every cell kept as text, the article columns, faults of outside
// files), and a round trip of a full data set.
#include "core/exchange/liste_csv.h"

#include <gtest/gtest.h>

#include <QMap>

// Gives gtest a quoted text form for QString values, so failed EXPECT_EQ checks on names and cells
// print readable strings.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace korbly;

namespace {

using Uebersetzungen = QMap<QString, QString>;

// Builds a supermarket with no stored list of its own; an empty reihenfolge is exported as an
// empty KategorieReihenfolge cell, as the Lidl row ending in a comma shows.
Supermarkt markt(const QString& id, const QString& name, const QString& farbe, const QStringList& reihenfolge = {})
{
    Supermarkt s;
    s.id = id;
    s.name = name;
    s.farbe = farbe;
    s.kategorieReihenfolge = reihenfolge;
    return s;
}

// The id is "k-" plus the name; translations stay unset, so the export writes empty language
// cells, as in the all-empty Brot row.
Kategorie kategorie(const QString& name, const QStringList& produkte)
{
    Kategorie k;
    k.id = "k-" + name;
    k.name = name;
    k.produkte = produkte;
    return k;
}

// Only id and name are set; the export test shows the defaults written as count 1, Erledigt "Nein"
// and empty amount, unit, price, remark and colour cells.
RavivavIvez artikel(const QString& name)
{
    RavivavIvez a;
    a.id = "id-" + name;
    a.name = name;
    return a;
}

// Each entry goes through setze, so the table holds exactly the categories passed here.
StandardProdukte standardTabelle(const QList<StandardProduktEintrag>& eintraege)
{
    StandardProdukte t;
    for (const auto& e : eintraege)
        t.setze(e.kategorie, e.produkte);
    return t;
}

// The parse error is checked with a non-fatal EXPECT, so a bad text still returns whatever rows
// were read and the calling test goes on.
QList<csv::Zeile> zeilenVon(const QByteArray& text)
{
    const auto r = csv::lese(text);
    EXPECT_EQ(r.fehler, csv::LeseFehler::keiner);
    return r.zeilen;
}

// The rows of the article section of an exported text (after its marker and header).
QList<csv::Zeile> artikelZeilen(const QByteArray& text)
{
    // The marker row and the header row after it are skipped by mid(marker + 2); with no marker
    // the EXPECT fails and an empty list keeps callers' loops empty.
    const QList<csv::Zeile> zeilen = zeilenVon(text);
    // indexOf on a one-cell row matches only a row whose sole cell is "#ARTIKEL", never a row that
    // merely starts with it.
    const qsizetype marker = zeilen.indexOf(csv::Zeile{"#ARTIKEL"});
    EXPECT_GE(marker, 0);
    return marker < 0 ? QList<csv::Zeile>{} : zeilen.mid(marker + 2);
}

// Two supermarkets with stored lists, two categories, a small standard-product table.
ListenExportDaten beispielDaten()
{
    ListenExportDaten d;
    // Only Aldi has a category order, which is exported as one quoted cell "Obst,Brot" because of
    // its comma.
    d.supermaerkte = {markt("a", "Aldi", "#E31837", {"Obst", "Brot"}), markt("b", "Lidl", "#00529B")};
    Kategorie obst = kategorie("Obst", {"Aepfel", "Birnen"});
    obst.nameTranslations = Uebersetzungen{{"pl", "Owoce"}, {"en", "Fruit"}};
    // The "de" product list lands in Produkte_de, separate from the Produkte cell that holds the
    // plain product list.
    obst.produkteTranslations = QMap<QString, QStringList>{{"pl", {"Jabłka", "Gruszki"}}, {"de", {"Äpfel", "Birnen"}}};
    d.kategorien = {obst, kategorie("Brot", {})};
    // The expected export shows the Obst row's PL cell equal to the Obst category's pl products,
    // while Getraenke, with no such category, gets empty language cells.
    d.standardProdukte = standardTabelle({{"Obst", {"Aepfel", "Bananen"}}, {"Getraenke", {"Wasser"}}});
    // Makes Aldi the current supermarket, which names the file "Aldi_einkauf.csv" when only the
    // current list is exported.
    d.aktuelleSupermarktId = "a";
    // The comma in the name forces the Name_DE cell into quotes in the export.
    RavivavIvez milch = artikel("Milch, fettarm");
    milch.anzahl = 2;
    // The amount 500 is written as "500.0", while the price 0.99 is written as it stands.
    milch.menge = 500;
    milch.einheit = Mengeneinheit::milliliter;
    milch.preis = 0.99;
    milch.kategorie = "Obst";
    // The translations fill Name_PL and Name_NL; en and cs stay empty cells.
    milch.nameTranslations = Uebersetzungen{{"pl", "Mleko"}, {"nl", "Melk"}};
    RavivavIvez brot = artikel("Brot");
    brot.istErledigt = true;
    // The quotes are doubled and the raw LF is kept inside one quoted cell in the expected output.
    brot.bemerkung = "sagt \"frisch\"\nzweite Zeile";
    brot.farbe = "#FFC107";
    // The current list holds only milch, so the "current list only" case yields exactly one
    // article row.
    d.aktuelleListe = {milch};
    // The lambda captures both articles by copy, so it stays valid after beispielDaten returns;
    // only id "a" has a stored list, which makes every exported article row an Aldi row.
    d.gespeicherteListe = [milch, brot](const QString& id) {
        if (id == "a")
            return QList<RavivavIvez>{milch, brot};
        return QList<RavivavIvez>{};
    };
    return d;
}

// Shows the exact layout: CR LF row ends, one empty row between sections, a header after each
// marker, and no row end after the last article row.
TEST(ListenExport, WritesEverySectionWithItsHeaderInOrder)
{
    ListenExportOptionen o;
    o.standardProdukte = true;
    // Standard products are switched on here; every case in the next test leaves them off and gets
    // no #STANDARDPRODUKTE section.
    const ListenExport e = baueListenExport(beispielDaten(), o);
    EXPECT_EQ(e.vorgeschlagenerName, "korbly_export.csv");
    // artikel counts the two stored Aldi articles; the current list is not added on top of them.
    EXPECT_EQ(e.artikel, 2);
    // Comparing as QString makes a failure print both texts through PrintTo rather than as raw
    // bytes.
    EXPECT_EQ(QString::fromUtf8(e.text),
              QString::fromUtf8("#SUPERMAERKTE\r\n"
                                "Name,Farbe,KategorieReihenfolge\r\n"
                                "Aldi,#E31837,\"Obst,Brot\"\r\n"
                                "Lidl,#00529B,\r\n"
                                "\r\n"
                                "#KATEGORIEN\r\n"
                                "Name_DE,Name_PL,Name_EN,Name_CS,Name_NL,Produkte,Produkte_de,Produkte_pl,Produkte_en,"
                                "Produkte_cs,Produkte_nl\r\n"
                                "Obst,Owoce,Fruit,,,\"Aepfel,Birnen\",\"Äpfel,Birnen\",\"Jabłka,Gruszki\",,,\r\n"
                                "Brot,,,,,,,,,,\r\n"
                                "\r\n"
                                "#STANDARDPRODUKTE\r\n"
                                "Kategorie,Produkte_DE,Produkte_PL,Produkte_EN,Produkte_CS,Produkte_NL\r\n"
                                "Obst,\"Aepfel,Bananen\",\"Jabłka,Gruszki\",,,\r\n"
                                "Getraenke,Wasser,,,,\r\n"
                                "\r\n"
                                "#ARTIKEL\r\n"
                                "Name_DE,Name_PL,Name_EN,Name_CS,Name_NL,Kategorie,Supermarkt,Anzahl,Menge,Einheit,"
                                "Preis,Bemerkung,Erledigt,Farbe\r\n"
                                "\"Milch, fettarm\",Mleko,,,Melk,Obst,Aldi,2,500.0,milliliter,0.99,,Nein,\r\n"
                                "Brot,,,,,,Aldi,1,,,,\"sagt \"\"frisch\"\"\nzweite Zeile\",Ja,#FFC107"));
}

TEST(ListenExport, OptionsChooseSupermarketsCategoriesAndNames)
{
    const ListenExportDaten d = beispielDaten();
    struct Fall
    {
        const char* was;
        ListenExportOptionen optionen;
        bool supermaerkte;
        bool kategorien;
        QString name;
        QList<QString> supermarktZellen; // the Supermarkt cell of every article row
    };
    // Mode "einzelne" with nothing selected exports the current list alone: no supermarket
    // section, an empty Supermarkt cell and a file name built from the current supermarket.
    ListenExportOptionen nurAktuelle;
    nurAktuelle.supermarktModus = "einzelne";
    // Lidl has no stored articles, so its supermarket section is written but the article section
    // has no rows.
    ListenExportOptionen nurLidl = nurAktuelle;
    nurLidl.ausgewaehlteSupermaerkte = {"b"};
    // Selecting Aldi with a new name renames the Supermarkt cell of both Aldi articles to "Markt".
    ListenExportOptionen neuerName = nurAktuelle;
    neuerName.ausgewaehlteSupermaerkte = {"a"};
    neuerName.neuerSupermarktName = "Markt";
    // A selection and a new name typed in mode "einzelne" do not count once the dialog is back in "alle".
    ListenExportOptionen verborgen;
    verborgen.ausgewaehlteSupermaerkte = {"b"};
    verborgen.neuerSupermarktName = "Versteckt";
    verborgen.ausgewaehlteKategorien = {"Brot"};
    verborgen.neuerKategoriename = "Versteckt";
    // Category mode "einzelne" with no selection leaves out the #KATEGORIEN section but keeps the
    // articles.
    ListenExportOptionen keineKategorien;
    keineKategorien.kategorieModus = "einzelne";
    const Fall faelle[] = {
        {"all supermarkets", ListenExportOptionen{}, true, true, "korbly_export.csv", {"Aldi", "Aldi"}},
        {"the current list only", nurAktuelle, false, true, "Aldi_einkauf.csv", {""}},
        {"one selected supermarket without articles", nurLidl, true, true, "korbly_export.csv", {}},
        {"a new supermarket name", neuerName, true, true, "korbly_export.csv", {"Markt", "Markt"}},
        {"hidden choices of mode einzelne", verborgen, true, true, "korbly_export.csv", {"Aldi", "Aldi"}},
        {"categories in mode einzelne without selection", keineKategorien, true, false, "korbly_export.csv",
         {"Aldi", "Aldi"}},
    };
    for (const Fall& f : faelle) {
        const ListenExport e = baueListenExport(d, f.optionen);
        const QList<csv::Zeile> zeilen = zeilenVon(e.text);
        // Sections are found by their one-cell marker rows in the parsed output.
        EXPECT_EQ(zeilen.contains(csv::Zeile{"#SUPERMAERKTE"}), f.supermaerkte) << f.was;
        EXPECT_EQ(zeilen.contains(csv::Zeile{"#KATEGORIEN"}), f.kategorien) << f.was;
        // None of these options sets standardProdukte, so that section never appears.
        EXPECT_FALSE(zeilen.contains(csv::Zeile{"#STANDARDPRODUKTE"})) << f.was;
        EXPECT_EQ(e.vorgeschlagenerName, f.name) << f.was;
        QList<QString> zellen;
        // Column 6 of an article row is the Supermarkt cell.
        for (const csv::Zeile& z : artikelZeilen(e.text))
            zellen.append(z[6]);
        EXPECT_EQ(zellen, f.supermarktZellen) << f.was;
        // "Versteckt" is used only for the choices that must be ignored, so it must not appear
        // anywhere in the text.
        EXPECT_FALSE(e.text.contains("Versteckt")) << f.was;
    }

    // The new supermarket name stands in the supermarket section too.
    const QList<csv::Zeile> zeilen = zeilenVon(baueListenExport(d, neuerName).text);
    // Row 0 is the marker and row 1 the header; the renamed Aldi keeps its colour and category
    // order, and the empty row at 3 shows that Lidl, not selected, is not written.
    EXPECT_EQ(zeilen[2], (csv::Zeile{"Markt", "#E31837", "Obst,Brot"}));
    EXPECT_EQ(zeilen[3], csv::Zeile{""});
}

TEST(ListenExport, NewCategoryNameReplacesSelectedCategoriesAndNonEmptyArticleCategories)
{
    ListenExportOptionen o;
    o.kategorieModus = "einzelne";
    o.ausgewaehlteKategorien = {"Obst"};
    o.neuerKategoriename = "Frisch";
    const QList<csv::Zeile> zeilen = zeilenVon(baueListenExport(beispielDaten(), o).text);
    const qsizetype k = zeilen.indexOf(csv::Zeile{"#KATEGORIEN"});
    ASSERT_GE(k, 0);
    // k + 2 skips the marker and header, so this is the first category row.
    EXPECT_EQ(zeilen[k + 2][0], "Frisch");
    // The blank separator right after it shows that only the selected category was written.
    EXPECT_EQ(zeilen[k + 3], csv::Zeile{""}); // only the selected category
    const QList<csv::Zeile> artikelRows = zeilen.mid(zeilen.indexOf(csv::Zeile{"#ARTIKEL"}) + 2);
    ASSERT_EQ(artikelRows.size(), 2);
    // The article with category Obst carries the new name.
    EXPECT_EQ(artikelRows[0][5], "Frisch");
    // Brot had no category and keeps an empty cell instead of taking the new name.
    EXPECT_EQ(artikelRows[1][5], ""); // no category stays none
}

TEST(ListenExport, SuggestedNameOfTheCurrentListIsSafeAsFileName)
{
    ListenExportDaten d = beispielDaten();
    ListenExportOptionen o;
    o.supermarktModus = "einzelne";
    // "../Mein/Markt" yields "_Mein_Markt" in the suggested name, so neither the dots nor the
    // slashes reach the file name.
    d.supermaerkte[0].name = "../Mein/Markt";
    EXPECT_EQ(baueListenExport(d, o).vorgeschlagenerName, "_Mein_Markt_einkauf.csv");
    d.aktuelleSupermarktId = "gibt-es-nicht";
    // An unknown current id falls back to "einkauf" as the supermarket part of the name.
    EXPECT_EQ(baueListenExport(d, o).vorgeschlagenerName, "einkauf_einkauf.csv");
}

TEST(ListenExport, PhotosAreWrittenAsBase64)
{
    // Passing the length keeps the embedded zero bytes, which a plain C string would cut off.
    const QByteArray jpeg("\xFF\xD8\xFF\xE0 ein Bild \x00\x01\x02", 16);
    // A base64 text of 120 bytes must count as an embedded picture, so the export writes it
    // unchanged instead of reading it as a path.
    QString eingebettet = QString::fromLatin1(QByteArray(120, '\x5A').toBase64());
    ASSERT_TRUE(istEingebettetesBild(eingebettet));

    ListenExportDaten d;
    d.supermaerkte = {markt("a", "Aldi", "#E31837")};
    d.aktuelleSupermarktId = "a";
    RavivavIvez mitDatei = artikel("Datei");
    mitDatei.fotoPath = "/fotos/bild.jpg";
    RavivavIvez fehlt = artikel("Fehlt");
    fehlt.fotoPath = "/fotos/weg.jpg";
    RavivavIvez eingebettetesBild = artikel("Eingebettet");
    eingebettetesBild.fotoPath = eingebettet;
    d.aktuelleListe = {mitDatei, fehlt, eingebettetesBild, artikel("Ohne")};
    // Only one path yields bytes; the missing file gets an empty array, which the export writes as
    // an empty photo cell.
    d.leseFoto = [&](const QString& pfad) { return pfad == "/fotos/bild.jpg" ? jpeg : QByteArray(); };
    ListenExportOptionen o;
    o.supermarktModus = "einzelne";
    o.bilder = true;
    const QList<csv::Zeile> zeilen = zeilenVon(baueListenExport(d, o).text);
    const qsizetype m = zeilen.indexOf(csv::Zeile{"#ARTIKEL"});
    // Marker, header and four article rows: the article section is the last one, ending at m + 5.
    ASSERT_EQ(zeilen.size(), m + 6);
    // With bilder on, the header gains a fifteenth column, Foto_Base64.
    EXPECT_EQ(zeilen[m + 1].size(), 15);
    EXPECT_EQ(zeilen[m + 1].last(), "Foto_Base64");
    // Expected photo cells in article order: the file's bytes in base64, empty for the missing
    // file, the embedded text as it was, empty for no photo.
    const QStringList fotos{QString::fromLatin1(jpeg.toBase64()), "", eingebettet, ""};
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(zeilen[m + 2 + i].size(), 15);
        EXPECT_EQ(zeilen[m + 2 + i].last(), fotos[i]);
    }
    o.bilder = false;
    for (const csv::Zeile& z : artikelZeilen(baueListenExport(d, o).text))
        EXPECT_EQ(z.size(), 14);
}

// ---------------------------------------------------------------- reading

ImportArtikel erwartet(const RavivavIvez& a, const QString& supermarkt, std::optional<QString> foto = std::nullopt)
{
    // Builds the article the reader should return for an exported one; the de name is always in
    // the translations, other languages only when non-empty.
    ImportArtikel i;
    i.name = a.name;
    QMap<QString, QString> namen{{"de", a.name}};
    if (a.nameTranslations)
        for (const char* s : {"pl", "en", "cs", "nl"})
            if (!a.nameTranslations->value(s).isEmpty())
                namen.insert(s, a.nameTranslations->value(s));
    i.nameTranslations = namen;
    // An article without category comes back with "Sonstiges".
    i.kategorie = a.kategorie.value_or("Sonstiges");
    i.supermarkt = supermarkt;
    i.anzahl = a.anzahl;
    i.menge = a.menge;
    i.einheit = a.einheit;
    i.preis = a.preis;
    i.bemerkung = a.bemerkung;
    i.istErledigt = a.istErledigt;
    i.farbe = a.farbe;
    i.fotoBase64 = foto;
    return i;
}

// One-line dump for failure messages; the photo is shown only by its length, so long base64 text
// stays out of the output.
std::string zeigen(const ImportArtikel& a)
{
    std::string s = a.name.toStdString() + " | " + a.kategorie.toStdString() + " | " + a.supermarkt.toStdString() + " | "
        + std::to_string(a.anzahl) + " | " + (a.menge ? std::to_string(*a.menge) : "-") + " | "
        + (a.einheit ? bezeichner(*a.einheit).toStdString() : "-") + " | "
        + (a.preis ? std::to_string(*a.preis) : "-") + " | " + a.bemerkung.value_or("-").toStdString() + " | "
        + (a.istErledigt ? "ja" : "nein") + " | " + a.farbe.value_or("-").toStdString() + " | "
        + std::to_string(a.fotoBase64.value_or("").size());
    if (a.nameTranslations)
        for (auto it = a.nameTranslations->cbegin(); it != a.nameTranslations->cend(); ++it)
            s += " " + it.key().toStdString() + "=" + it.value().toStdString();
    return s;
}

TEST(ListenRundreise, AFullDataSetComesBackEqual)
{
    ListenExportDaten d;
    // The names hold a comma, quotes, a leading minus and a line break, and the category order
    // holds a formula-like entry, to test quoting and the formula guard.
    d.supermaerkte = {markt("a", "Aldi, Süd", "#E31837", {"Obst", "=Formel"}), markt("b", "\"Lidl\"", "#00529B"),
                      markt("c", "-Netto\nNord", "")};
    Kategorie obst = kategorie("Obst", {"Aepfel", "Birnen"});
    obst.nameTranslations = Uebersetzungen{{"pl", "Owoce"}, {"en", "Fruit"}, {"cs", "Ovoce"}, {"nl", "Fruit"}};
    obst.produkteTranslations = QMap<QString, QStringList>{
        {"de", {"Äpfel", "Birnen"}}, {"pl", {"Jabłka", "Gruszki"}}, {"en", {"Apples", "Pears"}},
        {"cs", {"Jablka", "Hrušky"}}, {"nl", {"Appels", "Peren"}}};
    // The category and its products start with =, + and @, which the export must guard and the
    // reader must restore.
    d.kategorien = {obst, kategorie("=Formel", {"+1", "@a"})};
    d.standardProdukte = standardTabelle({{"Obst", {"Aepfel", "Bananen"}}});
    d.aktuelleSupermarktId = "a";

    // Binary bytes with CR, LF and zero bytes; the length keeps them all.
    const QByteArray foto("\x89PNG\r\n\x1A\n\x00\x00 Bilddaten", 20);
    QList<RavivavIvez> liste;
    // The names cover number-like text, a section marker, formula starts, text already starting
    // with an apostrophe, and non-ASCII and emoji characters.
    const char* namen[] = {"Milch, fettarm", "sagt \"hallo\"", "zwei\r\nZeilen\nund\rmehr", "0815", "1e3", "=1+1",
                           "#1", "#ARTIKEL", "-5", "+49", "@home", "'=x", "'Zitat'", "Żółw 🐢", "Käse"};
    int i = 0;
    for (const char* n : namen) {
        RavivavIvez a = artikel(QString::fromUtf8(n));
        // Counts run from -3 up to 11, so negative counts are written and read too.
        a.anzahl = i - 3;
        // Indexing by i modulo the unit count cycles through every unit.
        a.einheit = alleMengeneinheiten()[static_cast<size_t>(i % mengeneinheitAnzahl)];
        liste.append(a);
        ++i;
    }
    liste[0].nameTranslations = Uebersetzungen{{"pl", "Mleko, chude"}, {"en", "Milk"}, {"cs", "Mléko"}, {"nl", "=Melk"}};
    liste[1].menge = 500;
    liste[1].preis = 2.99;
    // Very large and very small amounts and prices, plus 0.1 + 0.2, must come back equal to the
    // values written.
    liste[2].menge = 1e21;
    liste[2].preis = 1.5e-7;
    liste[3].menge = 0.1 + 0.2;
    liste[3].preis = -0.5;
    liste[4].bemerkung = "mehrzeilig\r\nmit \"Zeichen\", und =Formel";
    liste[5].bemerkung = "=HYPERLINK(\"x\")";
    liste[5].istErledigt = true;
    liste[6].farbe = "#FF0000";
    liste[7].kategorie = "Obst";
    liste[8].kategorie = "=Formel";
    liste[9].fotoPath = "/fotos/a.png";
    // One article without a unit, written as an empty Einheit cell.
    liste[10].einheit.reset();
    // A count near the top of a 64-bit integer must survive the round trip.
    liste[11].anzahl = 9000000000000000000LL;

    // The first ten articles belong to Aldi and the rest to Netto, so both names appear in the
    // Supermarkt column; the lambda holds liste by reference and is used only inside this test.
    d.gespeicherteListe = [&](const QString& id) {
        if (id == "a")
            return liste.mid(0, 10);
        if (id == "c")
            return liste.mid(10);
        return QList<RavivavIvez>{};
    };
    d.leseFoto = [&](const QString& pfad) { return pfad == "/fotos/a.png" ? foto : QByteArray(); };
    ListenExportOptionen o;
    o.standardProdukte = true;
    o.bilder = true;
    const ListenExport e = baueListenExport(d, o);
    // The export ends without a row end and without a byte-order mark.
    EXPECT_FALSE(e.text.endsWith("\n"));
    EXPECT_FALSE(e.text.startsWith("\xEF\xBB\xBF"));

    const ListenDatei datei = leseListenDatei(e.text);
    ASSERT_EQ(datei.fehler, ListenLeseFehler::keiner);
    ASSERT_EQ(datei.artikel.size(), liste.size());
    for (qsizetype k = 0; k < liste.size(); ++k) {
        // Articles come back in export order: Aldi's ten first, then Netto's.
        const QString supermarkt = k < 10 ? "Aldi, Süd" : "-Netto\nNord";
        const auto soll = erwartet(liste[k], supermarkt,
                                   k == 9 ? std::optional<QString>(QString::fromLatin1(foto.toBase64())) : std::nullopt);
        EXPECT_EQ(datei.artikel[k], soll) << zeigen(datei.artikel[k]) << "\n" << zeigen(soll);
    }
    EXPECT_EQ(QByteArray::fromBase64(datei.artikel[9].fotoBase64.value_or("").toLatin1()), foto);
    // Supermarkets are listed in order of first use by articles; Lidl has none and is missing.
    EXPECT_EQ(datei.gefundeneSupermaerkte, (QStringList{"Aldi, Süd", "-Netto\nNord"}));
    EXPECT_TRUE(datei.hatSupermarktSpalte);
    EXPECT_TRUE(datei.hatFotoSpalte);

    // The other sections come back as written, the formula guard removed.
    ASSERT_TRUE(datei.hat("supermaerkte"));
    // mid(1) drops the header; the empty row at the end is the separator before the next section.
    EXPECT_EQ(datei.abschnitte["supermaerkte"].mid(1),
              (QList<csv::Zeile>{{"Aldi, Süd", "#E31837", "Obst,=Formel"}, {"\"Lidl\"", "#00529B", ""},
                                 {"-Netto\nNord", "", ""}, {""}}));
    ASSERT_TRUE(datei.hat("kategorien"));
    const QList<csv::Zeile> kategorien = datei.abschnitte["kategorien"];
    // Header, two category rows and the empty separator row.
    ASSERT_EQ(kategorien.size(), 4);
    EXPECT_EQ(kategorien[1], (csv::Zeile{"Obst", "Owoce", "Fruit", "Ovoce", "Fruit", "Aepfel,Birnen", "Äpfel,Birnen",
                                         "Jabłka,Gruszki", "Apples,Pears", "Jablka,Hrušky", "Appels,Peren"}));
    EXPECT_EQ(kategorien[2], (csv::Zeile{"=Formel", "", "", "", "", "+1,@a", "", "", "", "", ""}));
    ASSERT_TRUE(datei.hat("standardprodukte"));
    EXPECT_EQ(datei.abschnitte["standardprodukte"][1],
              (csv::Zeile{"Obst", "Aepfel,Bananen", "Jabłka,Gruszki", "Apples,Pears", "Jablka,Hrušky", "Appels,Peren"}));

    // Every text cell a spreadsheet would evaluate is guarded in the file.
    for (const csv::Zeile& z : zeilenVon(e.text)) {
        for (qsizetype c = 0; c < z.size(); ++c) {
            // In 15-cell article rows, count, amount, price and photo are skipped because a
            // negative number may start with a minus.
            const bool zahlOderFoto = z.size() == 15 && (c == 7 || c == 8 || c == 10 || c == 14);
            if (!zahlOderFoto && !z[c].isEmpty()) {
                // No other non-empty cell may start with =, +, -, @, tab or CR in the written
                // file.
                EXPECT_FALSE(QStringLiteral("=+-@\t\r").contains(z[c][0])) << z[c].toStdString();
            }
        }
    }
}

// A file with the given article rows under the full article header.
QByteArray artikelDatei(const QList<csv::Zeile>& zeilen, const csv::Zeile& kopf = artikelKopf(false))
{
    // The marker and the header come first, so the given rows are read as articles.
    QList<csv::Zeile> alle{{"#ARTIKEL"}, kopf};
    alle += zeilen;
    return csv::schreibe(alle);
}

csv::Zeile zeile(std::initializer_list<std::pair<int, QString>> zellen)
{
    // Fourteen empty cells, the width of the article header without the photo column, with only
    // the named columns filled.
    csv::Zeile z(14);
    for (const auto& [spalte, text] : zellen)
        z[spalte] = text;
    return z;
}

TEST(ListenLesen, ArticleCellsFollowTheirColumnRules)
{
    // Column positions of the article header used by the cases below.
    enum { NAME = 0, KATEGORIE = 5, SUPERMARKT = 6, ANZAHL = 7, MENGE = 8, EINHEIT = 9, PREIS = 10, BEMERKUNG = 11,
           ERLEDIGT = 12, FARBE = 13 };
    struct Fall
    {
        csv::Zeile zeile;
        std::function<bool(const ImportArtikel&)> pruefe;
        const char* was;
    };
    // Traced from these cases: the count takes only an optional sign and digits that fit, else 1;
    // amount and price take a decimal point or comma but not nan, inf, hex or overflow; the unit
    // must match a unit name in any letter case without blanks; Erledigt takes "Ja" in any letter
    // case but nothing padded; name, category, supermarket and colour are trimmed; blank category
    // and remark become "Sonstiges" and none.
    const Fall faelle[] = {
        {zeile({{NAME, "x"}, {ANZAHL, "2"}}), [](auto& a) { return a.anzahl == 2; }, "count 2"},
        {zeile({{NAME, "x"}, {ANZAHL, "-3"}}), [](auto& a) { return a.anzahl == -3; }, "count -3"},
        {zeile({{NAME, "x"}, {ANZAHL, "+4"}}), [](auto& a) { return a.anzahl == 4; }, "count +4"},
        {zeile({{NAME, "x"}, {ANZAHL, "2.5"}}), [](auto& a) { return a.anzahl == 1; }, "count 2.5"},
        {zeile({{NAME, "x"}, {ANZAHL, "1e3"}}), [](auto& a) { return a.anzahl == 1; }, "count 1e3"},
        {zeile({{NAME, "x"}, {ANZAHL, "zwei"}}), [](auto& a) { return a.anzahl == 1; }, "count text"},
        {zeile({{NAME, "x"}, {ANZAHL, "99999999999999999999"}}), [](auto& a) { return a.anzahl == 1; }, "count too big"},
        {zeile({{NAME, "x"}, {MENGE, "2,5"}, {PREIS, "1.99"}}), [](auto& a) { return a.menge == 2.5 && a.preis == 1.99; },
         "decimal comma"},
        {zeile({{NAME, "x"}, {MENGE, "nan"}, {PREIS, "inf"}}), [](auto& a) { return !a.menge && !a.preis; }, "nan, inf"},
        {zeile({{NAME, "x"}, {MENGE, "0x1p3"}, {PREIS, "1e999"}}), [](auto& a) { return !a.menge && !a.preis; },
         "hex float, overflow"},
        {zeile({{NAME, "x"}, {EINHEIT, "paar"}}), [](auto& a) { return a.einheit == Mengeneinheit::paar; }, "paar"},
        {zeile({{NAME, "x"}, {EINHEIT, "Kilogramm"}}), [](auto& a) { return a.einheit == Mengeneinheit::kilogramm; },
         "Kilogramm"},
        {zeile({{NAME, "x"}, {EINHEIT, " kilogramm"}}), [](auto& a) { return !a.einheit; }, "unit with a blank"},
        {zeile({{NAME, "x"}, {EINHEIT, "kg"}}), [](auto& a) { return !a.einheit; }, "unit label"},
        {zeile({{NAME, "x"}, {ERLEDIGT, "JA"}}), [](auto& a) { return a.istErledigt; }, "JA"},
        {zeile({{NAME, "x"}, {ERLEDIGT, " Ja"}}), [](auto& a) { return !a.istErledigt; }, "Ja with a blank"},
        {zeile({{NAME, "x"}, {ERLEDIGT, "true"}}), [](auto& a) { return !a.istErledigt; }, "true"},
        {zeile({{NAME, " x "}, {KATEGORIE, " "}}), [](auto& a) { return a.name == "x" && a.kategorie == "Sonstiges"; },
         "trimmed name, empty category"},
        {zeile({{NAME, "x"}, {KATEGORIE, " Obst "}, {SUPERMARKT, " Aldi "}}),
         [](auto& a) { return a.kategorie == "Obst" && a.supermarkt == "Aldi"; }, "trimmed category and supermarket"},
        {zeile({{NAME, "x"}, {BEMERKUNG, "  "}, {FARBE, " #FF0000 "}}),
         [](auto& a) { return !a.bemerkung && a.farbe == "#FF0000"; }, "empty remark, trimmed colour"},
        // Cells stay text: numbers are read only in the count, amount and price columns.
        {zeile({{NAME, "0815"}, {KATEGORIE, "1e3"}, {BEMERKUNG, "2.50"}}),
         [](auto& a) { return a.name == "0815" && a.kategorie == "1e3" && a.bemerkung == "2.50"; }, "number-like text"},
        // The guard is removed only before the guarded characters.
        {zeile({{NAME, "'=1+1"}, {BEMERKUNG, "'nur Zitat"}}),
         [](auto& a) { return a.name == "=1+1" && a.bemerkung == "'nur Zitat"; }, "formula guard"},
    };
    for (const Fall& f : faelle) {
        // Each row is read on its own in a fresh file, so cases cannot affect one another.
        const ListenDatei d = leseListenDatei(artikelDatei({f.zeile}));
        ASSERT_EQ(d.fehler, ListenLeseFehler::keiner) << f.was;
        ASSERT_EQ(d.artikel.size(), 1) << f.was;
        EXPECT_TRUE(f.pruefe(d.artikel[0])) << f.was << ": " << zeigen(d.artikel[0]);
    }
}

TEST(ListenLesen, NamesFromTheLanguageColumns)
{
    struct Fall
    {
        csv::Zeile kopf;
        csv::Zeile zeile;
        std::optional<QString> name; // none: the row is skipped
        std::optional<Uebersetzungen> uebersetzungen;
    };
    // A header with Name_DE as its only name column.
    const csv::Zeile nurDeutsch{"Name_DE", "Anzahl"};
    // A header where Name_DE comes last, so short rows do not reach it.
    const csv::Zeile polnischZuerst{"Name_PL", "Name_EN", "Name_DE"};
    // A lone de name gives no translations; a blank Name_DE cell skips the row even when Name_PL
    // is filled, while a row too short to reach Name_DE takes its name from the filled language
    // cells.
    const Fall faelle[] = {
        {artikelKopf(false), zeile({{0, "Milch"}, {1, "Mleko"}, {3, "Mléko"}}), "Milch",
         Uebersetzungen{{"de", "Milch"}, {"pl", "Mleko"}, {"cs", "Mléko"}}},
        {artikelKopf(false), zeile({{0, " "}, {1, "Mleko"}}), std::nullopt, std::nullopt},
        {artikelKopf(false), zeile({}), std::nullopt, std::nullopt},
        {nurDeutsch, {"Milch", "2"}, "Milch", std::nullopt},
        {artikelKopf(false), {"Milch"}, "Milch", std::nullopt},                       // does not reach Name_PL
        {polnischZuerst, {"Mleko", "Milk"}, "Mleko", Uebersetzungen{{"pl", "Mleko"}, {"en", "Milk"}}},
        {polnischZuerst, {"", "Milk"}, "Milk", Uebersetzungen{{"en", "Milk"}}},
        {polnischZuerst, {"", ""}, std::nullopt, std::nullopt},
    };
    for (const Fall& f : faelle) {
        // The placeholder row makes the file valid even when the tested row is skipped, so a
        // skipped row shows up as one article instead of an error.
        const ListenDatei d = leseListenDatei(artikelDatei({f.zeile, csv::Zeile(f.kopf.size(), "Platzhalter")}, f.kopf));
        ASSERT_EQ(d.fehler, ListenLeseFehler::keiner);
        if (!f.name) {
            // The one remaining article is the placeholder.
            ASSERT_EQ(d.artikel.size(), 1) << zeigen(d.artikel[0]);
            continue;
        }
        ASSERT_EQ(d.artikel.size(), 2);
        EXPECT_EQ(d.artikel[0].name, *f.name);
        EXPECT_EQ(d.artikel[0].nameTranslations, f.uebersetzungen) << zeigen(d.artikel[0]);
    }
}

TEST(ListenLesen, SectionMarkersAreOnlyTheFourKnownOnes)
{
    // Traced: the row before any marker is ignored; markers match in any letter case and with
    // empty trailing cells, but a marker with more content or an unknown marker is a data row; a
    // second article marker drops the article rows read before it.
    const QByteArray text = "vorher,ohne,Abschnitt\n"
                            "#supermaerkte,,\n"
                            "Name,Farbe,KategorieReihenfolge\n"
                            "Aldi,#E31837,\n"
                            "\n"
                            "#ARTIKEL,,,,,,,\n"                     // padded by a spreadsheet
                            "Name_DE,Supermarkt\n"
                            "#1,Aldi\n"                             // a name, not a marker
                            "#ARTIKEL,x\n"                          // a marker cell with more: data
                            "#KATEGORIE\n"                          // no known marker
                            "Brot,Lidl\n"
                            "#Artikel\n"                            // any letter case; starts afresh
                            "Name_DE,Supermarkt\n"
                            "\"#2\",Netto\n"
                            "#3,Aldi";
    const ListenDatei d = leseListenDatei(text);
    ASSERT_EQ(d.fehler, ListenLeseFehler::keiner);
    QStringList namen;
    for (const ImportArtikel& a : d.artikel)
        namen << a.name;
    // Only the rows after the last article marker are kept, and the quoted "#2" reads like the
    // unquoted "#3".
    EXPECT_EQ(namen, (QStringList{"#2", "#3"}));
    EXPECT_EQ(d.gefundeneSupermaerkte, (QStringList{"Netto", "Aldi"}));
    // Article rows are not kept in abschnitte; only the supermarket section is stored there.
    EXPECT_EQ(d.abschnitte.keys(), QStringList{"supermaerkte"});
    EXPECT_EQ(d.abschnitte["supermaerkte"],
              (QList<csv::Zeile>{{"Name", "Farbe", "KategorieReihenfolge"}, {"Aldi", "#E31837", ""}, {""}}));

    // Without the second marker, every row after the first one is an article.
    const ListenDatei einmal = leseListenDatei("#ARTIKEL,,\r\nName_DE\r\n#1\r\n#ARTIKEL,x\r\n#KATEGORIE\r\nBrot");
    ASSERT_EQ(einmal.fehler, ListenLeseFehler::keiner);
    namen.clear();
    for (const ImportArtikel& a : einmal.artikel)
        namen << a.name;
    // With one marker, the rows that look like markers are read as article names.
    EXPECT_EQ(namen, (QStringList{"#1", "#ARTIKEL", "#KATEGORIE", "Brot"}));
}

TEST(ListenLesen, FilesOfSpreadsheetsAndEditorsRead)
{
    ListenExportDaten daten = beispielDaten();
    ListenExportOptionen o;
    o.standardProdukte = true;
    // The reference read uses the export's own CR LF text.
    const QByteArray crlf = baueListenExport(daten, o).text;
    const ListenDatei soll = leseListenDatei(crlf);
    ASSERT_EQ(soll.fehler, ListenLeseFehler::keiner);
    ASSERT_EQ(soll.artikel.size(), 2);

    // LF and CR row ends; quoted line breaks inside the remark stay CR LF / LF as written.
    QByteArray lf = crlf;
    lf.replace("\r\n", "\n");
    QByteArray cr = crlf;
    cr.replace("\r\n", "\r");
    // The same text with a UTF-8 byte-order mark in front.
    const QByteArray mitBom = "\xEF\xBB\xBF" + crlf;
    // A trailing empty line must not add an article or change a section.
    for (const QByteArray& text : {lf, cr, mitBom, lf + "\n"}) {
        const ListenDatei d = leseListenDatei(text);
        ASSERT_EQ(d.fehler, ListenLeseFehler::keiner);
        // Every variant must give the same sections and articles as the CR LF text.
        EXPECT_EQ(d.abschnitte, soll.abschnitte);
        EXPECT_EQ(d.artikel, soll.artikel);
    }
}

TEST(ListenLesen, FaultyFilesSayWhy)
{
    struct Fall
    {
        QByteArray text;
        ListenLeseFehler fehler;
    };
    // Traced: invalid UTF-8 gives keinUtf8; no rows or a lone marker give csvLeer; no article
    // marker, or one with nothing after it, give keineArtikel; a header without an exact Name_DE
    // cell gives ungueltig; no rows, or only rows with a blank name, give keineGueltigenArtikel.
    const Fall faelle[] = {
        {"#ARTIKEL\r\nName_DE\r\nK\xE4se", ListenLeseFehler::keinUtf8},
        {"", ListenLeseFehler::csvLeer},
        {"#ARTIKEL", ListenLeseFehler::csvLeer},
        {"#KATEGORIEN\r\nName_DE\r\nObst", ListenLeseFehler::keineArtikel},
        {"Name_DE\r\nMilch", ListenLeseFehler::keineArtikel},
        {"Name_DE\r\n#ARTIKEL", ListenLeseFehler::keineArtikel},
        {"#ARTIKEL\r\nName,Anzahl\r\nMilch,1", ListenLeseFehler::ungueltig},
        {"#ARTIKEL\r\n Name_DE\r\nMilch", ListenLeseFehler::ungueltig},
        {"#ARTIKEL\r\nName_DE", ListenLeseFehler::keineGueltigenArtikel},
        {"#ARTIKEL\r\nName_DE,Anzahl\r\n ,2\r\n\r\n", ListenLeseFehler::keineGueltigenArtikel},
    };
    for (const Fall& f : faelle) {
        const ListenDatei d = leseListenDatei(f.text);
        EXPECT_EQ(d.fehler, f.fehler) << f.text.toStdString();
        // A faulty file never returns partly read articles.
        EXPECT_TRUE(d.artikel.isEmpty());
    }
    // One byte over the limit is rejected as too big, though the content is only blanks.
    EXPECT_EQ(leseListenDatei(QByteArray(csv::maxDateiBytes + 1, ' ')).fehler, ListenLeseFehler::zuGross);
}

TEST(ListenLesen, PhotoCellsBeyondTheBoundAreDropped)
{
    const csv::Zeile kopf = artikelKopf(true);
    csv::Zeile klein = zeile({{0, "klein"}});
    // The blanks around the photo cell are trimmed away.
    klein.append(" QUJD ");
    csv::Zeile gross = zeile({{0, "gross"}});
    // Four characters over the bound drop the whole photo, with no cutting down to the bound.
    gross.append(QString(maxFotoBase64Zeichen + 4, u'A'));
    csv::Zeile grenze = zeile({{0, "grenze"}});
    // Exactly at the bound the photo is kept in full.
    grenze.append(QString(maxFotoBase64Zeichen, u'A'));
    const ListenDatei d = leseListenDatei(artikelDatei({klein, gross, grenze, zeile({{0, "ohne"}})}, kopf));
    ASSERT_EQ(d.fehler, ListenLeseFehler::keiner);
    ASSERT_EQ(d.artikel.size(), 4);
    EXPECT_EQ(d.artikel[0].fotoBase64, "QUJD");
    EXPECT_FALSE(d.artikel[1].fotoBase64);
    EXPECT_EQ(d.artikel[2].fotoBase64.value_or("").size(), maxFotoBase64Zeichen);
    EXPECT_FALSE(d.artikel[3].fotoBase64);
    // The photo column is reported from the header even though two articles have no photo.
    EXPECT_TRUE(d.hatFotoSpalte);
}

// bereinigt clears only the selection and new name of the mode set to "alle"; the other mode's
// choices and the two flags stay as they were.
TEST(ListenExportOptionen, BereinigtDropsOnlyTheHiddenModesChoices)
{
    ListenExportOptionen o;
    o.supermarktModus = "einzelne";
    o.ausgewaehlteSupermaerkte = {"a"};
    o.neuerSupermarktName = "M";
    o.kategorieModus = "alle";
    o.ausgewaehlteKategorien = {"Obst"};
    o.neuerKategoriename = "K";
    o.standardProdukte = true;
    o.bilder = true;
    const ListenExportOptionen b = o.bereinigt();
    EXPECT_EQ(b.ausgewaehlteSupermaerkte, QStringList{"a"});
    EXPECT_EQ(b.neuerSupermarktName, "M");
    EXPECT_TRUE(b.ausgewaehlteKategorien.isEmpty());
    EXPECT_TRUE(b.neuerKategoriename.isEmpty());
    EXPECT_TRUE(b.standardProdukte);
    EXPECT_TRUE(b.bilder);
    o.supermarktModus = "alle";
    o.kategorieModus = "einzelne";
    // Swapping both modes swaps which choices survive, so the result follows each mode field, not
    // a fixed field.
    const ListenExportOptionen c = o.bereinigt();
    EXPECT_TRUE(c.ausgewaehlteSupermaerkte.isEmpty());
    EXPECT_TRUE(c.neuerSupermarktName.isEmpty());
    EXPECT_EQ(c.ausgewaehlteKategorien, QStringList{"Obst"});
    EXPECT_EQ(c.neuerKategoriename, "K");
}

} // namespace
