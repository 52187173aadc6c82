// The list CSV file as other programs read and write it: Python's csv module reads our export (headers,
// row lengths, names, photos); files written by Python's csv module are imported; LibreOffice Calc
// converts our export to a spreadsheet and back, and the result imports with the same articles.

#include "core/exchange/liste_csv.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

// gtest looks up PrintTo for QString, so failed comparisons show the text in quotes instead of raw
// bytes.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace korbly;

namespace {

// The length is given explicitly because the bytes contain a zero byte, at which the constructor
// would otherwise stop.
const QByteArray fotoA("\xFB\xFF\xD8\xFF\xE0\x00\x10JFIF bytes", 16); // Base64 starts with "+"
const QByteArray fotoB("\x89PNG\r\n\x1A\n\x00\x00\x00\rIHDR", 16);

// A data set with every field, every language and names that need care in a CSV file.
ListenExportDaten datenSatz(QList<RavivavIvez>& liste)
{
    ListenExportDaten d;
    Supermarkt aldi;
    aldi.id = "a";
    // A comma in a supermarket name forces quoting of the field; the double quotes in the next
    // name must be doubled inside a quoted field.
    aldi.name = QString::fromUtf8("Aldi, Süd");
    aldi.farbe = "#E31837";
    aldi.kategorieReihenfolge = {"Obst", "Brot"};
    Supermarkt lidl;
    lidl.id = "b";
    lidl.name = "Lidl \"Plus\"";
    lidl.farbe = "#00529B";
    d.supermaerkte = {aldi, lidl};
    Kategorie obst;
    obst.id = "k1";
    obst.name = "Obst";
    obst.produkte = {"Aepfel", "Birnen"};
    // The German name is the name itself; the four maps fill the Name_PL, Name_EN, Name_CS and
    // Name_NL columns.
    obst.nameTranslations = QMap<QString, QString>{{"pl", "Owoce"}, {"en", "Fruit"}, {"cs", "Ovoce"}, {"nl", "Fruit"}};
    obst.produkteTranslations = QMap<QString, QStringList>{{"pl", {QString::fromUtf8("Jabłka"), "Gruszki"}}};
    d.kategorien = {obst};
    d.standardProdukte.setze("Obst", {"Aepfel", "Bananen"});
    d.aktuelleSupermarktId = "a";

    // Each name hits a CSV or spreadsheet edge case: separator, quote, LF, CR LF, a leading zero,
    // text that reads as a number, a leading "=", "#" or "-", characters outside the BMP, and
    // surrounding spaces.
    const char* namen[] = {"Milch, fettarm", "sagt \"hallo\"", "zwei\nZeilen", "CR LF\r\ndarin", "0815", "1e3", "=1+1",
                           "#1", "-5 Rabatt", "Żółw 🐢", "  Brot  "};
    liste.clear();
    for (const char* n : namen) {
        RavivavIvez a;
        // Ids are the indexes "0" to "10", since the list grows by one each pass.
        a.id = QString::number(liste.size());
        // Trimming stores "  Brot  " as "Brot", so the spaces in the array never reach the export.
        a.name = QString::fromUtf8(n).trimmed();
        liste.append(a);
    }
    liste[0].nameTranslations = QMap<QString, QString>{{"pl", "Mleko, chude"}, {"en", "Milk"}, {"cs", QString::fromUtf8("Mléko")},
                                                       {"nl", "Melk"}};
    liste[0].anzahl = 2;
    liste[0].menge = 500;
    liste[0].einheit = Mengeneinheit::milliliter;
    liste[0].preis = 2.99;
    liste[0].kategorie = "Obst";
    liste[0].fotoPath = "/fotos/a.jpg";
    liste[1].bemerkung = "mit \"Anfuehrung\", Komma\nund Zeile";
    liste[1].istErledigt = true;
    liste[1].farbe = "#FFC107";
    // Very large and very small numbers must be written in exponent form: the script reads "1e+21"
    // and "1.5e-7" (680, 681).
    liste[2].menge = 1e21;
    liste[2].preis = 1.5e-7;
    liste[3].menge = 1.5;
    liste[3].einheit = Mengeneinheit::kilogramm;
    liste[3].fotoPath = "/fotos/b.png";
    liste[4].anzahl = -3;
    liste[6].bemerkung = "=SUMME(1;2)";
    liste[8].preis = 0.5;
    liste[9].nameTranslations = QMap<QString, QString>{{"pl", QString::fromUtf8("Żółw")}};
    liste[10].einheit = Mengeneinheit::kasten;
    // The lambda captures a copy of the finished list, and only supermarket "a" has it, so every
    // exported article carries that supermarket's name (673).
    d.gespeicherteListe = [liste](const QString& id) { return id == "a" ? liste : QList<RavivavIvez>{}; };
    // Only the two photo paths give bytes, so only articles 0 and 3 carry a photo; any other path
    // gives an empty array.
    d.leseFoto = [](const QString& pfad) {
        return pfad == "/fotos/a.jpg" ? fotoA : pfad == "/fotos/b.png" ? fotoB : QByteArray();
    };
    return d;
}

// Fills liste with the articles that were exported, so callers can compare rows with them;
// standard products and photos are included.
QByteArray exportText(QList<RavivavIvez>& liste)
{
    ListenExportOptionen o;
    o.standardProdukte = true;
    o.bilder = true;
    return baueListenExport(datenSatz(liste), o).text;
}

// EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value; the
// path is returned even if writing failed.
QString schreibeDatei(const QString& ordner, const QString& name, const QByteArray& text)
{
    const QString pfad = ordner + u'/' + name;
    QFile f(pfad);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    EXPECT_EQ(f.write(text), text.size());
    return pfad;
}

QByteArray leseDatei(const QString& pfad)
{
    QFile f(pfad);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << pfad.toStdString();
    return f.readAll();
}

// The script's first argument picks its job; a timeout of 30 s, a crash or a non-zero exit sets ok
// to false and reports stderr, while stdout is returned either way.
QByteArray python(const QStringList& argumente, bool* ok)
{
    QProcess p;
    p.start(QStringLiteral("python3"),
            QStringList{QStringLiteral(KORBLY_TESTS_DIR "/integration/liste_csv_pruefen.py")} + argumente);
    *ok = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!*ok)
        ADD_FAILURE() << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

// A value that is not an array gives an empty list.
QStringList texte(const QJsonValue& v)
{
    QStringList l;
    for (const QJsonValue& e : v.toArray())
        l.append(e.toString());
    return l;
}

TEST(ListenCsvPython, ReadsOurExport)
{
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    QList<RavivavIvez> liste;
    const QString pfad = schreibeDatei(test::freshDir("csv_py_lesen"), "export.csv", exportText(liste));
    bool ok = false;
    const QJsonObject r = QJsonDocument::fromJson(python({"lesen", pfad}, &ok)).object();
    ASSERT_TRUE(ok);

    // The script reports section markers in file order, so this also checks the order of the
    // sections.
    EXPECT_EQ(texte(r["abschnitte"]), (QStringList{"#SUPERMAERKTE", "#KATEGORIEN", "#STANDARDPRODUKTE", "#ARTIKEL"}));
    const QJsonObject kopf = r["kopf"].toObject();
    EXPECT_EQ(texte(kopf["#SUPERMAERKTE"]), (QStringList{"Name", "Farbe", "KategorieReihenfolge"}));
    EXPECT_EQ(texte(kopf["#KATEGORIEN"]),
              (QStringList{"Name_DE", "Name_PL", "Name_EN", "Name_CS", "Name_NL", "Produkte", "Produkte_de", "Produkte_pl",
                           "Produkte_en", "Produkte_cs", "Produkte_nl"}));
    EXPECT_EQ(texte(kopf["#STANDARDPRODUKTE"]),
              (QStringList{"Kategorie", "Produkte_DE", "Produkte_PL", "Produkte_EN", "Produkte_CS", "Produkte_NL"}));
    EXPECT_EQ(texte(kopf["#ARTIKEL"]),
              (QStringList{"Name_DE", "Name_PL", "Name_EN", "Name_CS", "Name_NL", "Kategorie", "Supermarkt", "Anzahl", "Menge",
                           "Einheit", "Preis", "Bemerkung", "Erledigt", "Farbe", "Foto_Base64"}));
    EXPECT_TRUE(r["laengenPassen"].toBool());
    // The export has no BOM, ends without a trailing line break, and has exactly three empty
    // lines.
    EXPECT_FALSE(r["bom"].toBool());
    EXPECT_FALSE(r["endetMitZeilenumbruch"].toBool());
    EXPECT_EQ(r["leereZeilen"].toInt(), 3);

    // Names come out as written; a name a spreadsheet would evaluate carries the leading "'".
    const QJsonArray zeilen = r["zeilen"].toObject()["#ARTIKEL"].toArray();
    ASSERT_EQ(zeilen.size(), liste.size());
    for (qsizetype i = 0; i < liste.size(); ++i) {
        const QStringList z = texte(zeilen[i]);
        // The expected name goes through the same formula guard as the export, so "=1+1" is
        // expected as "'=1+1" (678) while the others stay as written.
        EXPECT_EQ(z[0], csv::schuetze(liste[i].name));
        // Column 6 is Supermarkt in the #ARTIKEL header checked at 659.
        EXPECT_EQ(z[6], QString::fromUtf8("Aldi, Süd"));
    }
    EXPECT_EQ(texte(zeilen[0])[1], "Mleko, chude");
    EXPECT_EQ(texte(zeilen[1])[11], "mit \"Anfuehrung\", Komma\nund Zeile");
    EXPECT_EQ(texte(zeilen[3])[0], "CR LF\r\ndarin");
    EXPECT_EQ(texte(zeilen[6])[0], "'=1+1");
    // Column 8 is Menge and column 10 Preis: 500 is read as "500.0".
    EXPECT_EQ(texte(zeilen[0])[8], "500.0");
    EXPECT_EQ(texte(zeilen[2])[8], "1e+21");
    EXPECT_EQ(texte(zeilen[2])[10], "1.5e-7");

    // The script gives the SHA-256 in hex of each row's decoded photo, or an empty string for
    // none, so matching hashes prove the Base64 round trip byte for byte.
    const QStringList fotos = texte(r["fotos"]);
    ASSERT_EQ(fotos.size(), liste.size());
    for (qsizetype i = 0; i < liste.size(); ++i) {
        const QByteArray soll = i == 0 ? fotoA : i == 3 ? fotoB : QByteArray();
        EXPECT_EQ(fotos[i], soll.isEmpty() ? QString() : QString::fromLatin1(QCryptographicHash::hash(soll, QCryptographicHash::Sha256).toHex()))
            << i;
    }
}

TEST(ListenCsvPython, FilesWrittenByPythonImport)
{
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    const QString ordner = test::freshDir("csv_py_schreiben");
    bool ok = false;
    python({"schreiben", ordner + "/python.csv"}, &ok);
    ASSERT_TRUE(ok);
    const QByteArray text = leseDatei(ordner + "/python.csv");
    // Python's file begins with a UTF-8 BOM and uses LF alone as the line end; the import must
    // accept both.
    ASSERT_TRUE(text.startsWith("\xEF\xBB\xBF"));
    ASSERT_FALSE(text.contains('\r'));

    const ListenDatei d = leseListenDatei(text);
    ASSERT_EQ(d.fehler, ListenLeseFehler::keiner);
    ASSERT_EQ(d.artikel.size(), 4);
    const ImportArtikel& kaese = d.artikel[0];
    // The imported name is also the "de" entry of its translations.
    EXPECT_EQ(kaese.name, QString::fromUtf8("Käse, alt"));
    EXPECT_EQ(kaese.nameTranslations, (QMap<QString, QString>{{"de", QString::fromUtf8("Käse, alt")}, {"pl", "Ser"}}));
    EXPECT_EQ(kaese.kategorie, "Milchprodukte");
    EXPECT_EQ(kaese.supermarkt, "Markt am Eck");
    EXPECT_EQ(kaese.anzahl, 2);
    EXPECT_EQ(kaese.menge, 250.0);
    EXPECT_EQ(kaese.einheit, Mengeneinheit::gramm);
    EXPECT_EQ(kaese.preis, 3.49);
    EXPECT_EQ(kaese.bemerkung, QString::fromUtf8("sagt \"würzig\"\nzweite Zeile"));
    EXPECT_TRUE(kaese.istErledigt);
    EXPECT_FALSE(kaese.farbe);
    EXPECT_EQ(d.artikel[1].name, "0815");
    EXPECT_EQ(d.artikel[1].kategorie, "Sonstiges");
    EXPECT_EQ(d.artikel[1].farbe, "#FF0000");
    EXPECT_FALSE(d.artikel[1].istErledigt);
    const ImportArtikel& eins = d.artikel[2];
    EXPECT_EQ(eins.name, "#1");
    EXPECT_EQ(eins.anzahl, 1);
    // Menge and Einheit are taken as written (1000 kilograms); an empty price stays absent (728).
    EXPECT_EQ(eins.menge, 1000.0);
    EXPECT_EQ(eins.einheit, Mengeneinheit::kilogramm);
    EXPECT_FALSE(eins.preis);
    EXPECT_TRUE(eins.istErledigt);
    // A formula-like name without the leading "'" is imported unchanged.
    EXPECT_EQ(d.artikel[3].name, "=1+1");
    EXPECT_EQ(d.artikel[3].anzahl, -2);
    EXPECT_EQ(d.gefundeneSupermaerkte, QStringList{"Markt am Eck"});
    ASSERT_TRUE(d.hat("supermaerkte"));
    // Sections other than the articles are kept as raw rows; row 1 is checked here.
    EXPECT_EQ(d.abschnitte["supermaerkte"][1], (csv::Zeile{"Markt am Eck", "#00FF00", "Obst,Brot"}));

    python({"latin1", ordner + "/latin1.csv"}, &ok);
    ASSERT_TRUE(ok);
    const ListenDatei latin1 = leseListenDatei(leseDatei(ordner + "/latin1.csv"));
    // A file that is not UTF-8 is rejected as a whole: an error and no articles.
    EXPECT_EQ(latin1.fehler, ListenLeseFehler::keinUtf8);
    EXPECT_TRUE(latin1.artikel.isEmpty());
}

// ---------------------------------------------------------------- LibreOffice

// Converts a CSV file to .ods and that back to CSV with LibreOffice Calc (private profile); the CSV
// import takes comma, double quote, UTF-8, and the given column formats ("" for LibreOffice's standard
// detection, or every column as text).
QByteArray ueberLibreOffice(const QString& ordner, const QString& csvPfad, bool alsText)
{
    // A profile inside the test folder, given as a file URL, keeps LibreOffice away from the
    // user's own profile.
    const QString profil = QUrl::fromLocalFile(ordner + "/profil").toString();
    QString filter = QStringLiteral("CSV:44,34,76,1");
    if (alsText) {
        QStringList formate;
        // With alsText, columns 1 to 20 all get format "/2"; that covers the 15 columns of the
        // widest rows (826).
        for (int spalte = 1; spalte <= 20; ++spalte)
            formate << QStringLiteral("%1/2").arg(spalte);
        filter += u',' + formate.join(u'/');
    }
    // Each run may take up to 100 s; a failure records stderr and returns false.
    auto soffice = [&](const QStringList& argumente) {
        QProcess p;
        p.setWorkingDirectory(ordner);
        p.start(QStringLiteral("soffice"), QStringList{"--headless", "--norestore", "-env:UserInstallation=" + profil} + argumente);
        const bool ok = p.waitForFinished(100000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        EXPECT_TRUE(ok) << p.readAllStandardError().toStdString();
        return ok;
    };
    // The ODS file is named after the CSV file, e.g. "liste.csv" becomes "ods/liste.ods" (768).
    if (!soffice({"--infilter=" + filter, "--convert-to", "ods", "--outdir", ordner + "/ods", csvPfad}))
        return {};
    const QString ods = ordner + "/ods/" + QFileInfo(csvPfad).completeBaseName() + ".ods";
    if (!soffice({"--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false", "--outdir",
                  ordner + "/zurueck", ods}))
        return {};
    // An empty result after a failed step is caught by the caller's check at 791.
    return leseDatei(ordner + "/zurueck/" + QFileInfo(csvPfad).completeBaseName() + ".csv");
}

// A missing optional field shows as "-", so two dumps side by side show which field differs.
std::string zeigen(const ImportArtikel& a)
{
    return (a.name + u'|' + a.kategorie + u'|' + a.supermarkt + u'|' + QString::number(a.anzahl) + u'|'
            + (a.menge ? csv::zahlText(*a.menge) : "-") + u'|' + (a.preis ? csv::zahlText(*a.preis) : "-") + u'|'
            + a.bemerkung.value_or("-") + u'|' + a.fotoBase64.value_or("-"))
        .toStdString();
}

// GTEST_SKIP only returns from this helper, but it marks the calling test as skipped, and nothing
// follows the call in either test.
void pruefeLibreOffice(bool alsText)
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    const QString ordner = test::freshDir(alsText ? "csv_lo_text" : "csv_lo_standard");
    QList<RavivavIvez> liste;
    const QByteArray original = exportText(liste);
    const QByteArray zurueck = ueberLibreOffice(ordner, schreibeDatei(ordner, "liste.csv", original), alsText);
    ASSERT_FALSE(zurueck.isEmpty());

    // The expected articles come from importing our own export, so every remaining difference is
    // due to LibreOffice alone.
    const ListenDatei soll = leseListenDatei(original);
    const ListenDatei ist = leseListenDatei(zurueck);
    ASSERT_EQ(ist.fehler, ListenLeseFehler::keiner) << zurueck.toStdString();
    ASSERT_EQ(ist.artikel.size(), soll.artikel.size()) << zurueck.toStdString();
    for (qsizetype i = 0; i < soll.artikel.size(); ++i) {
        ImportArtikel erwartet = soll.artikel[i];
        // A line break inside a cell is LF in LibreOffice: a CR LF in a name comes back as LF.
        erwartet.name.replace("\r\n", "\n");
        // The "de" translation follows the name, so the CR LF replacement applies to it too.
        if (erwartet.nameTranslations)
            (*erwartet.nameTranslations)["de"] = erwartet.name;
        if (!alsText) {
            // LibreOffice's standard detection turns number-like text into numbers.
            if (erwartet.name == "0815")
                erwartet.name = "815";
            else if (erwartet.name == "1e3")
                erwartet.name = "1000";
            // Only "0815" and "1e3" change; their expected translations are reduced to the German
            // entry alone, holding the converted name.
            if (erwartet.name != soll.artikel[i].name)
                erwartet.nameTranslations = QMap<QString, QString>{{"de", erwartet.name}};
        }
        EXPECT_EQ(ist.artikel[i], erwartet) << zeigen(ist.artikel[i]) << "\n" << zeigen(erwartet);
    }
    // The formula guard keeps a name from being evaluated.
    EXPECT_EQ(ist.artikel[6].name, "=1+1");
    // The formula-like note comes back as written.
    EXPECT_EQ(ist.artikel[6].bemerkung, "=SUMME(1;2)");
    EXPECT_EQ(ist.gefundeneSupermaerkte, soll.gefundeneSupermaerkte);
    // Every section survives, its rows padded with empty cells to the sheet's width.
    for (const char* name : {"supermaerkte", "kategorien", "standardprodukte"}) {
        const QString abschnitt = QString::fromLatin1(name);
        ASSERT_TRUE(ist.hat(abschnitt)) << abschnitt.toStdString();
        const QList<csv::Zeile>& a = ist.abschnitte[abschnitt];
        const QList<csv::Zeile>& b = soll.abschnitte[abschnitt];
        ASSERT_EQ(a.size(), b.size()) << abschnitt.toStdString();
        for (qsizetype i = 0; i < b.size(); ++i) {
            // Each row of these sections comes back 15 cells wide, the article rows' width; its
            // leading cells must equal the original row.
            EXPECT_EQ(a[i].size(), 15);
            EXPECT_EQ(a[i].mid(0, b[i].size()), b[i]);
        }
    }
}

TEST(ListenCsvLibreOffice, StandardColumnsComeBackWithTheSameArticles)
{
    // Uses LibreOffice's own column detection, which turns number-like names into numbers.
    pruefeLibreOffice(false);
}

// All columns are imported as text, so every name and number must come back unchanged.
TEST(ListenCsvLibreOffice, TextColumnsComeBackWithEveryNameAndNumber)
{
    pruefeLibreOffice(true);
}

} // namespace
