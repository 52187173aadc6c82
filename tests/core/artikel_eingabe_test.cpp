// The article form's save on the add and edit pages, the photo files, and the article search.

#include "core/settings/einstellungen.h"
#include "core/state/artikel_bearbeiten_state.h"
#include "core/state/artikel_formular.h"
#include "core/state/artikel_suche_state.h"
#include "core/state/korbly_page_state.h"
#include "core/store/preference_store.h"
#include "support/fakes.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace korbly;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file and an empty one read
// the same; the callers compare bytes or test isEmpty.
QByteArray leseDatei(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper ends only this helper on failure, not the calling test, which goes
// on with the file unwritten.
void schreibeDatei(const QString& pfad, const QByteArray& inhalt)
{
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

// Bytes that are no image at all: the photo is copied unchanged, whatever it holds.
const QByteArray fotoBytes = QByteArray("\x89PNG fake bytes \x00\x01\x02 end", 24);

// The documents folder is replaced by a plain file while the guard lives, so nothing can be
// written there.
class OhneDokumenteOrdner
{
public:
    // Moves the real folder aside under the ".weg" suffix, then opening a QFile for writing
    // creates an empty plain file at the folder's path, so any write into the documents folder
    // fails while the guard lives.
    OhneDokumenteOrdner()
    {
        QDir().rename(dokumenteOrdner(), dokumenteOrdner() + ".weg");
        QFile f(dokumenteOrdner());
        f.open(QIODevice::WriteOnly);
    }
    // The plain file is removed first, so its path is free before the folder is renamed back to
    // it.
    ~OhneDokumenteOrdner()
    {
        QFile::remove(dokumenteOrdner());
        QDir().rename(dokumenteOrdner() + ".weg", dokumenteOrdner());
    }
};

// The four foreign-name slots come in the order pl, en, cs, nl, all empty, the same shape
// startFormular gives on the edit page. The category defaults to "Obst"; passing std::nullopt
// leaves it unset.
ArtikelFormular formular(const QString& name, const std::optional<QString>& kategorie = QStringLiteral("Obst"))
{
    ArtikelFormular f;
    f.name = name;
    f.kategorie = kategorie;
    for (const char* s : {"pl", "en", "cs", "nl"})
        f.namen.append({QString::fromLatin1(s), QString()});
    return f;
}

// Only the slot whose language matches is changed; an unknown language changes nothing.
void setzeName(ArtikelFormular& f, const QString& sprache, const QString& text)
{
    for (auto& [s, t] : f.namen)
        if (s == sprache)
            t = text;
}

} // namespace

// ---- Add page ----

TEST(ArtikelHinzufuegenSpeichern, ValidationComesBeforeAnythingIsStored)
{
    // The file count taken before lets the test show that a form that fails validation stores no
    // photo, although photo bytes were passed each time.
    const int vorher = static_cast<int>(QDir(dokumenteOrdner()).entryList(QDir::Files).size());
    // A name of spaces only counts as missing, so the name is trimmed before it is checked.
    EXPECT_EQ(artikelAusFormular(formular("   "), fotoBytes, false).fehler, FormularFehler::nameFehlt);
    // With both name and category missing, the name error wins, so the name is checked before the
    // category.
    EXPECT_EQ(artikelAusFormular(formular("", std::nullopt), fotoBytes, false).fehler, FormularFehler::nameFehlt);
    EXPECT_EQ(artikelAusFormular(formular("Apfel", std::nullopt), fotoBytes, false).fehler,
              FormularFehler::kategorieFehlt);
    EXPECT_EQ(QDir(dokumenteOrdner()).entryList(QDir::Files).size(), vorher) << "no photo stored for a failed save";
    EXPECT_EQ(meldungsSchluessel(FormularFehler::nameFehlt), "artikel_name_fehlt");
    EXPECT_EQ(meldungsSchluessel(FormularFehler::kategorieFehlt), "kategorie_fehlt");
}

TEST(ArtikelHinzufuegenSpeichern, FieldsBecomeTheArticle)
{
    // One row per set of typed fields: the raw texts and unit choice go in, and the amount, unit,
    // price and count the article must get come out.
    struct Fall
    {
        const char* menge;
        std::optional<Mengeneinheit> auswahl;
        const char* preis;
        const char* anzahl;
        double erwarteteMenge;
        std::optional<Mengeneinheit> erwarteteEinheit;
        std::optional<double> erwarteterPreis;
        qint64 erwarteteAnzahl;
    };
    // Traces: "2 kg" with gramm chosen keeps gramm, without a choice it gives kilogramm; "1 Glas"
    // gives no unit; an empty amount gives 0.0 with the drop-down unit; "500g" reads as 500 gramm;
    // "1.234,56" reads the dot as thousands and the comma as decimal, giving 1234.56; "-3" gives
    // 3.0; counts " 12 " give 12, while "zwei" and "2.5" fall back to 1.
    const Fall faelle[] = {
        {"2 kg", Mengeneinheit::gramm, "1,49 €", "3", 2.0, Mengeneinheit::gramm, 1.49, 3}, // the chosen unit stands
        {"2 kg", std::nullopt, "", "1", 2.0, Mengeneinheit::kilogramm, std::nullopt, 1},  // a word fills no choice
        {"2 Flaschen", Mengeneinheit::packung, "", "1", 2.0, Mengeneinheit::packung, std::nullopt, 1},
        {"1 Glas", std::nullopt, "", "1", 1.0, std::nullopt, std::nullopt, 1},
        {"", Mengeneinheit::liter, "", "1", 0.0, Mengeneinheit::liter, std::nullopt, 1},     // drop-down unit
        {"", std::nullopt, "abc", "zwei", 0.0, std::nullopt, std::nullopt, 1},              // nothing readable
        {"500g", std::nullopt, "1.234,56", " 12 ", 500.0, Mengeneinheit::gramm, 1234.56, 12},
        {"2,5", Mengeneinheit::pfund, "-3", "2.5", 2.5, Mengeneinheit::pfund, 3.0, 1},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.menge + std::string(" / ") + f.preis);
        ArtikelFormular form = formular("  Apfel  ");
        form.menge = QString::fromUtf8(f.menge);
        form.einheit = f.auswahl;
        form.preis = QString::fromUtf8(f.preis);
        form.anzahl = QString::fromUtf8(f.anzahl);
        form.bemerkung = QStringLiteral("  rot  ");
        // No photo is passed, and the third argument true comes back as alsStandardprodukt.
        const HinzufuegenErgebnis e = artikelAusFormular(form, std::nullopt, true);
        ASSERT_TRUE(e.result);
        const RavivavIvez& a = e.result->artikel;
        EXPECT_TRUE(e.result->alsStandardprodukt);
        // The padded name "  Apfel  " and remark "  rot  " come back trimmed.
        EXPECT_EQ(a.name, "Apfel");
        EXPECT_EQ(a.kategorie, QString("Obst"));
        EXPECT_EQ(a.menge, f.erwarteteMenge);
        EXPECT_EQ(a.einheit, f.erwarteteEinheit);
        EXPECT_EQ(a.preis, f.erwarteterPreis);
        EXPECT_EQ(a.anzahl, f.erwarteteAnzahl);
        EXPECT_EQ(a.bemerkung, QString("rot"));
        EXPECT_FALSE(a.istErledigt);
        EXPECT_FALSE(a.farbe);
        EXPECT_FALSE(a.fotoPath);
        EXPECT_FALSE(a.nameTranslations);
        // Whatever the fields, the new id is exactly thirteen decimal digits.
        EXPECT_TRUE(QRegularExpression("^[0-9]{13}$").match(a.id).hasMatch()) << a.id.toStdString();
    }
}

TEST(ArtikelHinzufuegenSpeichern, OnlyFilledForeignNamesBecomeTranslations)
{
    // pl gets padded text and cs only spaces; en and nl stay empty. Only pl survives, trimmed, and
    // the blank remark becomes no remark at all.
    ArtikelFormular form = formular("Apfel");
    setzeName(form, "pl", "  Jabłko ");
    setzeName(form, "cs", "   ");
    form.bemerkung = "   ";
    const auto a = artikelAusFormular(form, std::nullopt, false).result->artikel;
    ASSERT_TRUE(a.nameTranslations);
    EXPECT_EQ(*a.nameTranslations, (QMap<QString, QString>{{"pl", QString::fromUtf8("Jabłko")}}));
    EXPECT_FALSE(a.bemerkung) << "a blank remark is none";
}

TEST(ArtikelHinzufuegenSpeichern, PhotoIsStoredUnchangedUnderAFreshName)
{
    // The same bytes are saved twice in quick succession; each save still gets its own file.
    const auto erstes = artikelAusFormular(formular("Apfel"), fotoBytes, false);
    const auto zweites = artikelAusFormular(formular("Birne"), fotoBytes, false);
    ASSERT_TRUE(erstes.result && zweites.result);
    const QString pfad1 = *erstes.result->artikel.fotoPath;
    const QString pfad2 = *zweites.result->artikel.fotoPath;
    EXPECT_NE(pfad1, pfad2) << "two photos in the same millisecond must not share a file";
    for (const QString& pfad : {pfad1, pfad2}) {
        EXPECT_EQ(QFileInfo(pfad).absolutePath(), QDir(dokumenteOrdner()).absolutePath());
        // The file name is "foto_", digits and ".jpg", although the bytes are no JPEG.
        EXPECT_TRUE(QRegularExpression("^foto_[0-9]+\\.jpg$").match(QFileInfo(pfad).fileName()).hasMatch());
        EXPECT_EQ(leseDatei(pfad), fotoBytes);
    }
}

TEST(ArtikelHinzufuegenSpeichern, PhotoThatCannotBeStoredStopsTheSave)
{
    // With the guard in place the photo copy fails, and that failure ends the save with no
    // article.
    OhneDokumenteOrdner guard;
    const auto e = artikelAusFormular(formular("Apfel"), fotoBytes, false);
    EXPECT_FALSE(e.result);
    EXPECT_EQ(e.fehler, FormularFehler::fotoNichtGespeichert);
    // Without a photo the same form still saves.
    EXPECT_TRUE(artikelAusFormular(formular("Apfel"), std::nullopt, false).result);
}

// ---- Edit page ----

namespace {

// Every test starts from a fresh store and with the picture folder and artikel.json removed, so
// files left by earlier tests cannot change what is written or read.
class ArtikelBearbeiten : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fresh folder per test keeps one test's stored values away from the next.
        store = PreferenceStore::open(test::freshDir("bearbeiten") + "/prefs.sqlite");
        ASSERT_TRUE(store);
        QDir(dokumenteOrdner() + "/standard_produkte_bilder").removeRecursively();
        QFile::remove(dokumenteOrdner() + "/artikel.json");

        Kategorie milchprodukte;
        milchprodukte.id = "k1";
        milchprodukte.name = "Milchprodukte";
        milchprodukte.produkte = {"Milch", "Butter"};
        Kategorie obst;
        obst.id = "k2";
        obst.name = "Obst";
        obst.produkte = {"Apfel"};
        kontext.kategorien = {milchprodukte, obst};
        kontext.standardProdukte = StandardProdukte::eingebaut();
        kontext.supermarktId = "aldi";
        kontext.store = store.get();

        // The edited article carries values the form does not show (done flag, colour), so the
        // tests can check they survive a save.
        artikel.id = "a1";
        artikel.name = "Milch";
        artikel.kategorie = "Milchprodukte";
        artikel.anzahl = 2;
        artikel.istErledigt = true;
        artikel.farbe = "#FFD700";
        artikel.menge = 0.0;
        artikel.preis = 2.0;
        RavivavIvez anderer;
        anderer.id = "a0";
        anderer.name = "Brot";
        // The edited article sits at index 1, after "Brot", which fixes the order seen in the
        // written list copy.
        liste = {anderer, artikel};
        kontext.artikel = artikel;
        // The list is read at call time, so tests that change liste afterwards are seen by the
        // state.
        kontext.alleArtikel = [this] { return liste; };
        // Like the main page: the list in memory takes the article; the store may refuse it.
        kontext.onGespeichert = [this](const RavivavIvez& a) {
            // The list in memory is updated before the store answers, so a refused save still
            // leaves the new values, such as a new photo path, in liste.
            ersetzeOderHaengeAn(liste, a);
            if (storeNimmtAn)
                gespeichert << a;
            return storeNimmtAn;
        };
        kontext.onStandardproduktEntfernt = [this](const QString& n) { entfernt << n; };
    }

    std::unique_ptr<PreferenceStore> store;
    ArtikelBearbeitenKontext kontext;
    RavivavIvez artikel;
    QList<RavivavIvez> liste;
    QList<RavivavIvez> gespeichert;
    QStringList entfernt;
    // Tests set this to false to make the store refuse a save.
    bool storeNimmtAn = true;
};

} // namespace

TEST_F(ArtikelBearbeiten, FormStartsFromTheArticleAndSavesBackOnlyTheFormFields)
{
    ArtikelBearbeitenState s(kontext);
    // The number fields are formatted back to text: 0.0 becomes "0.0", 2.0 becomes "2.0" and the
    // count 2 becomes "2".
    ArtikelFormular f = s.startFormular();
    EXPECT_EQ(f.name, "Milch");
    EXPECT_EQ(f.menge, "0.0");
    EXPECT_EQ(f.preis, "2.0");
    EXPECT_EQ(f.anzahl, "2");
    EXPECT_EQ(f.kategorie, QString("Milchprodukte"));
    ASSERT_EQ(f.namen.size(), 4);
    EXPECT_EQ(f.namen[0].first, "pl");

    // A cleared amount saves as no amount rather than 0, "1,29" reads as 1.29, and the unreadable
    // count "x" falls back to 1.
    f.menge.clear();
    f.preis = "1,29";
    f.anzahl = "x";
    ASSERT_EQ(s._speichern(f), FormularFehler::keiner);
    ASSERT_EQ(gespeichert.size(), 1);
    const RavivavIvez& a = gespeichert[0];
    EXPECT_EQ(a.id, "a1");
    EXPECT_TRUE(a.istErledigt) << "the done flag is not the form's";
    EXPECT_EQ(a.farbe, QString("#FFD700"));
    EXPECT_FALSE(a.menge) << "a cleared amount is none";
    EXPECT_EQ(a.preis, 1.29);
    EXPECT_EQ(a.anzahl, 1);
}

TEST_F(ArtikelBearbeiten, WithoutAGermanNameTheFirstTranslationBecomesTheName)
{
    ArtikelBearbeitenState s(kontext);
    ArtikelFormular f = s.startFormular();
    // A blank German name with all translations empty is refused, and nothing reaches the
    // callback.
    f.name = "  ";
    EXPECT_EQ(s._speichern(f), FormularFehler::nameFehlt);
    EXPECT_TRUE(gespeichert.isEmpty());

    // The slots are searched in the order pl, en, cs, nl, so the first filled one, en, gives the
    // name "Milk", trimmed; both filled slots become translations.
    setzeName(f, "en", " Milk ");
    setzeName(f, "nl", "Melk");
    ASSERT_EQ(s._speichern(f), FormularFehler::keiner);
    EXPECT_EQ(gespeichert[0].name, "Milk");
    EXPECT_EQ(*gespeichert[0].nameTranslations, (QMap<QString, QString>{{"en", "Milk"}, {"nl", "Melk"}}));
}

TEST_F(ArtikelBearbeiten, ListCopyGoesToTheArticleFileAndTheStore)
{
    ArtikelBearbeitenState s(kontext);
    ArtikelFormular f = s.startFormular();
    f.name = "Vollmilch";
    ASSERT_EQ(s._speichern(f), FormularFehler::keiner);
    // The copy is a JSON array indented by two spaces, in list order, so it begins with "a0".
    const QByteArray datei = leseDatei(dokumenteOrdner() + "/artikel.json");
    ASSERT_FALSE(datei.isEmpty());
    EXPECT_TRUE(datei.startsWith("[\n  {\n    \"id\": \"a0\"")) << datei.left(40).toStdString();
    // The store gets the same bytes as the file, under the key "lestra_" followed by the context's
    // supermarket id "aldi".
    EXPECT_EQ(store->getStringUtf8("lestra_aldi").value_or(QByteArray()), datei);
    const Json j = Json::parse(datei.toStdString());
    ASSERT_EQ(j.size(), 2u);
    EXPECT_EQ(j[1]["name"], "Vollmilch");

    // An article no longer on the list is appended to the copy.
    liste = {liste[0]};
    f.name = "Hafermilch";
    ASSERT_EQ(s._speichern(f), FormularFehler::keiner);
    EXPECT_EQ(Json::parse(leseDatei(dokumenteOrdner() + "/artikel.json").toStdString()).size(), 2u);
}

TEST_F(ArtikelBearbeiten, ListCopyThatCannotBeWrittenIsReportedAfterTheListIsStored)
{
    // The list is the record: a copy that cannot be written (no documents folder, full disk) does not
    // keep the article from being stored; the page reports the copy.
    ArtikelBearbeitenState s(kontext);
    // The guard comes after the state is built, so only the save itself meets the missing folder.
    OhneDokumenteOrdner guard;
    ArtikelFormular f = s.startFormular();
    f.name = "Vollmilch";
    EXPECT_EQ(s._speichern(f), FormularFehler::kopieNichtGeschrieben);
    ASSERT_EQ(gespeichert.size(), 1);
    EXPECT_EQ(gespeichert[0].name, "Vollmilch");
    EXPECT_EQ(meldungsSchluessel(FormularFehler::kopieNichtGeschrieben), "kopie_nicht_geschrieben");
}

TEST_F(ArtikelBearbeiten, ReplacedPhotoGoesOnlyOnceNoStoredListNamesIt)
{
    // The old photo is named both by the article the page opened with and by its entry in the
    // list.
    const QString altesFoto = dokumenteOrdner() + "/altes.jpg";
    schreibeDatei(altesFoto, "alt");
    kontext.artikel.fotoPath = altesFoto;
    liste[1].fotoPath = altesFoto;
    ArtikelBearbeitenState s(kontext);
    s.neuesFotoGewaehlt(fotoBytes);

    // The store refuses the list: nothing is reported stored, and the old photo, still named by the
    // stored list, stays.
    storeNimmtAn = false;
    // The new photo file is already written at this point, and liste[1] names it, because the list
    // in memory took the article before the store refused.
    EXPECT_EQ(s._speichern(s.startFormular()), FormularFehler::artikelNichtGespeichert);
    EXPECT_TRUE(gespeichert.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(altesFoto));
    const QString neu = *liste[1].fotoPath;
    EXPECT_EQ(leseDatei(neu), fotoBytes);

    // Tried again with the store working: the new photo is kept, the old one goes.
    storeNimmtAn = true;
    // The retry saves the photo chosen before; the old file is deleted only once a stored list no
    // longer names it.
    ASSERT_EQ(s._speichern(s.startFormular()), FormularFehler::keiner);
    EXPECT_EQ(gespeichert.last().fotoPath, neu);
    EXPECT_TRUE(QFileInfo::exists(neu));
    EXPECT_FALSE(QFileInfo::exists(altesFoto)) << "the replaced photo is left behind";

    // A replaced photo that another article of the list still names is never deleted.
    const QString geteilt = dokumenteOrdner() + "/geteilt.jpg";
    schreibeDatei(geteilt, "geteilt");
    // Here "Brot" names the same file as the edited article; the save succeeds and the file stays
    // because another article still names it.
    liste[0].fotoPath = geteilt;
    kontext.artikel.fotoPath = geteilt;
    ArtikelBearbeitenState t(kontext);
    t.neuesFotoGewaehlt(fotoBytes);
    ASSERT_EQ(t._speichern(t.startFormular()), FormularFehler::keiner);
    EXPECT_TRUE(QFileInfo::exists(geteilt));
}

TEST_F(ArtikelBearbeiten, PhotoPrecedenceAndRemoval)
{
    // Display order traced here: own photo, then a newly picked photo over it, then removal hides
    // both.
    const QString eigenesFoto = dokumenteOrdner() + "/eigenes.jpg";
    schreibeDatei(eigenesFoto, fotoBytes);
    kontext.artikel.fotoPath = eigenesFoto;
    {
        ArtikelBearbeitenState s(kontext);
        EXPECT_EQ(s.fotoAnzeige(), ArtikelBearbeitenState::FotoAnzeige::gespeichertesFoto);
        s.neuesFotoGewaehlt("neu");
        EXPECT_EQ(s.fotoAnzeige(), ArtikelBearbeitenState::FotoAnzeige::neuesFoto);
        s.fotoEntfernen();
        EXPECT_EQ(s.fotoAnzeige(), ArtikelBearbeitenState::FotoAnzeige::keines);
        ASSERT_EQ(s._speichern(s.startFormular()), FormularFehler::keiner);
        // A photo picked and then removed before saving leaves the article with no photo path.
        EXPECT_FALSE(gespeichert.last().fotoPath) << "picked, then removed: no photo";
    }
    // A standard product's picture shows before the article's own photo and stays after removal.
    kontext.standardProdukteBilder.insert("Milch", QString::fromLatin1(QByteArray(120, 'x').toBase64()));
    {
        ArtikelBearbeitenState s(kontext);
        EXPECT_EQ(s.fotoAnzeige(), ArtikelBearbeitenState::FotoAnzeige::standardProduktBild);
        s.fotoEntfernen();
        EXPECT_EQ(s.fotoAnzeige(), ArtikelBearbeitenState::FotoAnzeige::standardProduktBild);
    }
    // A photo file that is gone is not shown, but the article keeps its reference.
    kontext.standardProdukteBilder.clear();
    // A path to a file that does not exist shows no photo, yet the save keeps the path unchanged.
    kontext.artikel.fotoPath = dokumenteOrdner() + "/gibt_es_nicht.jpg";
    ArtikelBearbeitenState s(kontext);
    EXPECT_EQ(s.fotoAnzeige(), ArtikelBearbeitenState::FotoAnzeige::keines);
    ASSERT_EQ(s._speichern(s.startFormular()), FormularFehler::keiner);
    EXPECT_EQ(gespeichert.last().fotoPath, kontext.artikel.fotoPath);
}

TEST_F(ArtikelBearbeiten, NewPhotoReplacesTheOldFileAndIsCopiedForAStandardProduct)
{
    const QString altesFoto = dokumenteOrdner() + "/altes.jpg";
    schreibeDatei(altesFoto, "alt");
    kontext.artikel.fotoPath = altesFoto;
    ArtikelBearbeitenState s(kontext);
    s.neuesFotoGewaehlt(fotoBytes);
    ASSERT_EQ(s._speichern(s.startFormular()), FormularFehler::keiner);
    const QString neu = *gespeichert.last().fotoPath;
    EXPECT_EQ(leseDatei(neu), fotoBytes);
    EXPECT_FALSE(QFileInfo::exists(altesFoto));
    // "Milch" is a built-in standard product.
    EXPECT_EQ(leseDatei(dokumenteOrdner() + "/standard_produkte_bilder/Milch.jpg"), fotoBytes);
}

TEST_F(ArtikelBearbeiten, ProductNameCannotWriteOutsideThePictureFolder)
{
    // These names are made standard products so that saving a photo copies it into the picture
    // folder under a name built from the product name.
    kontext.standardProdukte.setze("Sonstiges", {"../../boese", "..", "a/b\\c\nd"});
    for (const QString& name : {QStringLiteral("../../boese"), QStringLiteral(".."), QStringLiteral("a/b\\c\nd")}) {
        SCOPED_TRACE(name.toStdString());
        kontext.artikel.name = name;
        ArtikelBearbeitenState s(kontext);
        s.neuesFotoGewaehlt(fotoBytes);
        ASSERT_EQ(s._speichern(s.startFormular()), FormularFehler::keiner);
    }
    const QString ordner = dokumenteOrdner() + "/standard_produkte_bilder";
    EXPECT_FALSE(QFileInfo::exists(dokumenteOrdner() + "/boese.jpg"));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(dokumenteOrdner()).absolutePath() + "/boese.jpg"));
    EXPECT_FALSE(QFileInfo::exists(dokumenteOrdner() + "/standard_produkte_bilder.jpg"));
    // Hidden files are listed too, so a name that came out empty, which would give ".jpg", would
    // show here; only two files exist, so ".." wrote nothing.
    const QStringList dateien = QDir(ordner).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(dateien, (QStringList{"._._boese.jpg", "a_b_c_d.jpg"})) << dateien.join(", ").toStdString();

    // Traces of sichererDateiname: slashes, backslashes, tabs and line breaks become underscores,
    // "../x" becomes "._x", "..." and ".." become empty, and the colon in "C:\\x" stays.
    const std::pair<const char*, const char*> namen[] = {
        {"Milch", "Milch"}, {"../x", "._x"}, {"...", ""}, {"..", ""}, {"a\tb", "a_b"}, {"C:\\x", "C:_x"},
    };
    for (const auto& [ein, aus] : namen)
        EXPECT_EQ(ArtikelBearbeitenState::sichererDateiname(QString::fromUtf8(ein)), QString::fromUtf8(aus)) << ein;
}

TEST_F(ArtikelBearbeiten, StandardProductRemovalUsesTheOpeningName)
{
    // Lower-case "milch" is not the built-in "Milch" under exact comparison; the current-name
    // check below trims and ignores case, but needs the whole name.
    kontext.artikel.name = "milch";
    ArtikelBearbeitenState s(kontext);
    EXPECT_FALSE(s._istStandardProdukt()) << "exact comparison";
    EXPECT_TRUE(s._istAktuellerNameStandardProdukt(" MILCH "));
    EXPECT_FALSE(s._istAktuellerNameStandardProdukt("Milchreis"));
    EXPECT_FALSE(s._istAktuellerNameStandardProdukt("  "));
    // For "milch" the answer is "Milchprodukte" whatever category is passed, while for "Käse" the
    // passed "Obst" comes back.
    EXPECT_EQ(s._originalKategorie(QString("Obst")), "Milchprodukte");
    kontext.artikel.name = "Käse";
    EXPECT_EQ(ArtikelBearbeitenState(kontext)._originalKategorie(QString("Obst")), "Obst");
    // Removal reports the name the page opened with, not the current form name, and stores no
    // article.
    s.standardProduktEntfernen();
    EXPECT_EQ(entfernt, QStringList{"milch"});
    EXPECT_TRUE(gespeichert.isEmpty());
}

// ---- Search ----

namespace {

// "Milch" is a product of both categories, so it yields one hit per category.
QList<Kategorie> suchKategorien()
{
    Kategorie milch;
    milch.name = "Milchprodukte";
    milch.produkte = {"Milch", "Joghurt"};
    Kategorie obst;
    obst.name = "Obst";
    obst.produkte = {"Apfel", "Banane", "Milch"};
    return {milch, obst};
}

RavivavIvez listenArtikel(const char* id, const char* name, std::optional<QString> kategorie = std::nullopt)
{
    RavivavIvez a;
    a.id = id;
    a.name = name;
    a.kategorie = kategorie;
    return a;
}

// Each hit becomes "name/category", with a star when it is already on the list, so whole result
// lists compare as strings.
QStringList anzeige(const QList<SucheItem>& treffer)
{
    QStringList r;
    for (const SucheItem& s : treffer)
        r << s.anzeigename + "/" + s.kategorieName + (s.istInListe ? "*" : "");
    return r;
}

} // namespace

TEST(ArtikelSuche, HitsFromProductsAndOtherArticlesSortedByShownName)
{
    // "MILCH" and "apfel" differ from the products only in letter case; "Hafermilch" is on no
    // category's product list.
    const QList<RavivavIvez> artikel = {listenArtikel("1", "MILCH", "Milchprodukte"), listenArtikel("2", "Hafermilch"),
                                        listenArtikel("3", "apfel")};
    struct Fall
    {
        const char* suche;
        QStringList erwartet;
    };
    // An empty search shows everything, sorted by shown name; the list-only "Hafermilch" appears
    // under "Sonstiges". Matching ignores case and takes parts of names, so "MIL" hits the same
    // three as "milch".
    const Fall faelle[] = {
        {"", {"Apfel/Obst*", "Banane/Obst", "Hafermilch/Sonstiges*", "Joghurt/Milchprodukte", "Milch/Milchprodukte*",
              "Milch/Obst*"}},
        {"milch", {"Hafermilch/Sonstiges*", "Milch/Milchprodukte*", "Milch/Obst*"}},
        {"MIL", {"Hafermilch/Sonstiges*", "Milch/Milchprodukte*", "Milch/Obst*"}},
        {"Mleko", {}},
        {"xyz", {}},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(anzeige(ArtikelSucheState::filtere(suchKategorien(), artikel, f.suche)), f.erwartet) << f.suche;

    const auto treffer = ArtikelSucheState::filtere(suchKategorien(), artikel, "milch");
    // Hit 1 is "Milch/Milchprodukte"; it links to the list article with id "1", whose name is
    // spelled "MILCH", and keeps the product's own spelling.
    ASSERT_TRUE(treffer[1].artikel);
    EXPECT_EQ(treffer[1].artikel->id, "1") << "the list article of the product, in other letter case";
    EXPECT_EQ(treffer[1].produktname, "Milch");
    // With no list articles the five products remain; with no categories and no articles nothing
    // remains.
    EXPECT_TRUE(ArtikelSucheState::filtere(suchKategorien(), {}, "").size() == 5);
    EXPECT_TRUE(ArtikelSucheState::filtere({}, {}, "").isEmpty());
}

namespace {

// Each prompt returns the value the test preset; std::nullopt plays a cancelled dialog.
class SkriptSuchePrompts final : public ArtikelSuchePrompts
{
public:
    std::optional<qint64> anzahl;
    std::optional<FarbWahl> farbe;
    QCoro::Task<std::optional<qint64>> waehleAnzahl() override { co_return anzahl; }
    QCoro::Task<std::optional<FarbWahl>> waehleFarbe(std::optional<QString>) override { co_return farbe; }
};

} // namespace

TEST(ArtikelSuche, OperationsGoThroughTheOwnersCallbacks)
{
    QList<RavivavIvez> artikel = {listenArtikel("1", "Milch", "Milchprodukte"), listenArtikel("2", "Hafermilch")};
    // The callbacks append to protokoll, so the test checks both which ones run and their order.
    QStringList protokoll;
    ArtikelSucheKontext k;
    k.kategorien = [] { return suchKategorien(); };
    k.artikelListe = [&] { return artikel; };
    k.onHinzufuegen = [&](const QString& n, const QString& kat, qint64 anzahl) {
        protokoll << QString("add %1 %2 %3").arg(n, kat).arg(anzahl);
        return true;
    };
    k.onAktualisieren = [&] { protokoll << "refresh"; };
    k.onEntfernen = [&](const QString& id) { protokoll << "remove " + id; };
    k.onArtikelGeaendert = [&](const RavivavIvez& a) { protokoll << "changed " + a.id + " " + a.farbe.value_or("-"); };
    k.onBearbeiten = [&](const RavivavIvez& a) { protokoll << "edit " + a.id; };
    SkriptSuchePrompts prompts;
    test::RecordingNotifier notifier;
    ArtikelSucheState s(k, &prompts, &notifier);
    s.schliessen = [&] { protokoll << "close"; };

    // The hits are computed once; finde picks one by its shown name.
    const auto treffer = s._gefilterteArtikel();
    const auto finde = [&](const QString& name) {
        return *std::find_if(treffer.begin(), treffer.end(), [&](const SucheItem& i) { return i.anzeigename == name; });
    };

    // Cancelled count dialog: nothing.
    QCoro::waitFor(s._antippen(finde("Banane")));
    EXPECT_TRUE(protokoll.isEmpty());
    prompts.anzahl = 3;
    QCoro::waitFor(s._antippen(finde("Banane")));
    // Adding runs before the refresh, and the notice names the count and product and stays for
    // 2000 milliseconds.
    EXPECT_EQ(protokoll, (QStringList{"add Banane Obst 3", "refresh"}));
    EXPECT_EQ(notifier.nachrichten.last(), "3 x Banane zur Einkaufsliste hinzugefügt");
    EXPECT_EQ(notifier.dauern.last(), 2000);

    protokoll.clear();
    QCoro::waitFor(s._antippen(finde("Hafermilch")));
    // A hit already on the list closes the search first and then opens the article for editing.
    EXPECT_EQ(protokoll, (QStringList{"close", "edit 2"})) << "an article on the list opens for editing";

    protokoll.clear();
    prompts.farbe = FarbWahl{QString("#32CD32")};
    QCoro::waitFor(s._farbeAendern(*finde("Hafermilch").artikel));
    // A colour choice with no value clears the colour, which the log shows as "-"; each change and
    // the removal are followed by a refresh.
    prompts.farbe = FarbWahl{std::nullopt};
    QCoro::waitFor(s._farbeAendern(*finde("Hafermilch").artikel));
    s._entfernen(finde("Hafermilch"));
    EXPECT_EQ(protokoll, (QStringList{"changed 2 #32CD32", "refresh", "changed 2 -", "refresh", "remove 2", "refresh"}));
    EXPECT_EQ(notifier.nachrichten.last(), "Hafermilch aus Einkaufsliste entfernt");
}
