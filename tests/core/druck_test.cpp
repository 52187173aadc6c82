// The printed list: the document in walking order from the main page's data, and the PDF file the
// program writes, read back with pdftotext.

#include "core/exchange/druck_dokument.h"
#include "core/settings/einstellungen.h"
#include "core/state/korbly_page_state.h"
#include "core/store/preference_store.h"
#include "support/fake_austausch_prompts.h"
#include "support/fakes.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

using namespace korbly;
using korbly::test::FakeAustauschPrompts;
using korbly::test::RecordingNotifier;

namespace {

// A supermarket that walks drinks, fruit and vegetables, dairy; the other categories follow in the
// categories' own order. Its article order puts water before juice.
constexpr const char* supermaerkte =
    R"([{"id":"s1","name":"Aldi Süd","farbe":"#E31837",)"
    R"("kategorieReihenfolge":["Getraenke","Obst & Gemuese","Milchprodukte"],"artikelReihenfolge":["w","j"]}])";

// Juice and water in list order (the supermarket's order turns them round), done articles in
// several blocks (Snacks holds nothing else), open articles of no category and of a category that
// does not exist.
constexpr const char* liste =
    R"([{"id":"m","name":"Milch","kategorie":"Milchprodukte","anzahl":2,"menge":1.5,"einheit":4,"preis":1.2},)"
    R"({"id":"y","name":"Joghurt","kategorie":"Milchprodukte","istErledigt":true,"preis":0.99},)"
    R"({"id":"j","name":"Saft","kategorie":"Getraenke","bemerkung":"ohne Zucker"},)"
    R"({"id":"w","name":"Wasser","kategorie":"Getraenke","anzahl":6,"einheit":13,"preis":0.5},)"
    R"({"id":"c","name":"Chips","kategorie":"Snacks","istErledigt":true},)"
    R"({"id":"a","name":"Aepfel","kategorie":"Obst & Gemuese","menge":1,"einheit":2},)"
    R"({"id":"b","name":"Brot","kategorie":"Backwaren"},)"
    R"({"id":"x","name":"Batterien","kategorie":"Gibt es nicht"},)"
    R"({"id":"n","name":"Kerzen"}])";

class Druck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = test::freshDir("druck");
        store = PreferenceStore::open(dir + "/prefs.sqlite");
        ASSERT_TRUE(store);
        store->setString("supermaerkte", supermaerkte);
        store->setString("korbly_s1", liste);
        QCoro::waitFor(einstellungen.initialisieren(store.get()));
        KorblyPageDienste d;
        d.store = store.get();
        d.einstellungen = &einstellungen;
        d.notifier = &notifier;
        d.austausch = &prompts;
        state = std::make_unique<KorblyPageState>(std::move(d));
        QCoro::waitFor(state->_ladenDaten());
        ASSERT_EQ(state->_artikel.size(), 9);
    }

    static QStringList ueberschriften(const DruckDokument& d)
    {
        QStringList r;
        for (const DruckBlock& b : d.bloecke)
            r << b.ueberschrift;
        return r;
    }

    QString dir;
    std::unique_ptr<PreferenceStore> store;
    AppEinstellungen einstellungen;
    RecordingNotifier notifier;
    FakeAustauschPrompts prompts;
    std::unique_ptr<KorblyPageState> state;
};

// The text of a PDF file; empty (and the test skipped by the caller) without pdftotext.
QString pdfText(const QString& pfad)
{
    QProcess p;
    p.start("pdftotext", {"-layout", "-enc", "UTF-8", pfad, "-"});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool hatPdftotext()
{
    return !QStandardPaths::findExecutable("pdftotext").isEmpty();
}

} // namespace

TEST_F(Druck, TheListOnPaperFollowsTheSupermarketsWalkWithOpenArticlesOnly)
{
    // The page's filter does not matter: paper shows every block with open articles.
    state->_kategorieFilter = KategorieFilter::mitAusgewaehlten;
    const DruckDokument d = state->druckDokument(QDate(2026, 12, 16));
    EXPECT_EQ(druckTextZeilen(d), (QStringList{
                                      "Aldi Süd",
                                      "Mittwoch, 16. Dezember 2026",
                                      "",
                                      "Getränke",
                                      "☐ 6 x Wasser · Kasten · 0.50 €",
                                      "☐ 1 x Saft · ohne Zucker",
                                      "",
                                      "Obst & Gemüse",
                                      "☐ 1 x Äpfel · 1.00 kg",
                                      "",
                                      "Milchprodukte",
                                      "☐ 2 x Milch · 1.5 L · 1.20 €",
                                      "",
                                      "Backwaren",
                                      "☐ 1 x Brot",
                                      "",
                                      "Ohne Kategorie",
                                      "☐ 1 x Batterien",
                                      "☐ 1 x Kerzen",
                                      "",
                                      "Gesamtbetrag: 6,39 €",
                                  }));
    // The total is the page's own line (done articles count in it as on screen).
    EXPECT_EQ(d.gesamt, state->gesamtText());

    // Another walk through the same shop: the blocks follow it.
    state->_supermaerkte[0].kategorieReihenfolge = {"Backwaren", "Milchprodukte"};
    EXPECT_EQ(ueberschriften(state->druckDokument(QDate(2026, 12, 16))).mid(0, 2),
              (QStringList{"Backwaren", "Milchprodukte"}));

    // In English the headings, the date and the total follow the interface language.
    QCoro::waitFor(einstellungen.setAktuelleSprache("en"));
    const DruckDokument en = state->druckDokument(QDate(2026, 12, 16));
    EXPECT_EQ(en.datum, "Wednesday, December 16, 2026");
    EXPECT_EQ(en.bloecke.last().ueberschrift, "No category");
    EXPECT_EQ(en.gesamt, "Total: 6,39 €");
}

TEST_F(Druck, AListWithNothingOpenSaysSoAndShowsNoTotalWithoutPrices)
{
    for (RavivavIvez& a : state->_artikel)
        a.istErledigt = true;
    const QStringList mitSumme = druckTextZeilen(state->druckDokument(QDate(2026, 1, 2)));
    EXPECT_EQ(mitSumme.mid(2), (QStringList{"", "Einkaufsliste ist leer", "", "Gesamtbetrag: 6,39 €"}));
    for (RavivavIvez& a : state->_artikel)
        a.preis.reset();
    const QStringList ohneSumme = druckTextZeilen(state->druckDokument(QDate(2026, 1, 2)));
    EXPECT_EQ(ohneSumme.mid(2), (QStringList{"", "Einkaufsliste ist leer"}));
}

TEST_F(Druck, TheHtmlEscapesUserTextAndHasABoxPerArticle)
{
    state->_artikel[0].name = "Milch <b>&</b>";
    state->_artikel[0].nameTranslations.reset();
    const QString html = druckHtml(state->druckDokument(QDate(2026, 12, 16)));
    EXPECT_TRUE(html.contains("2 x Milch &lt;b&gt;&amp;&lt;/b&gt;")) << html.toStdString();
    EXPECT_FALSE(html.contains("<b>&</b>"));
    EXPECT_EQ(html.count(QStringLiteral("☐")), 7);
}

TEST(DruckPdfName, SuggestedNamesAreFileNames)
{
    const struct
    {
        QString markt;
        QString name;
    } faelle[] = {
        {"Aldi Süd", "Aldi Süd 2026-12-16.pdf"},
        {"  Bio/Markt: Mitte ", "Bio_Markt_ Mitte 2026-12-16.pdf"},
        {"..versteckt", "versteckt 2026-12-16.pdf"},
        {"", "2026-12-16.pdf"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(druckPdfName(f.markt, "2026-12-16"), f.name) << f.markt.toStdString();
}

TEST_F(Druck, SaveAsPdfWritesTheListWhoseTextReadsInWalkingOrder)
{
    const QString pfad = dir + "/liste.pdf";
    prompts.speicherPfad = pfad;
    QCoro::waitFor(state->_alsPdfSpeichern());
    EXPECT_EQ(prompts.gefragt, QStringList{"pdf_speichern"});
    EXPECT_EQ(prompts.titel, QStringList{"Als PDF speichern…"});
    EXPECT_EQ(prompts.vorschlaege,
              QStringList{"Aldi Süd " + QDate::currentDate().toString(Qt::ISODate) + ".pdf"});
    ASSERT_EQ(notifier.nachrichten, QStringList{"PDF gespeichert:\n" + pfad});
    QFile datei(pfad);
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    EXPECT_TRUE(datei.read(5) == "%PDF-");

    if (!hatPdftotext())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed: the PDF's text is not checked";
    const QString text = pdfText(pfad);
    ASSERT_FALSE(text.isEmpty());
    // Headings and articles in walking order, each once; done articles are not on paper.
    const QStringList folge = {"Aldi Süd", "Getränke", "6 x Wasser", "1 x Saft", "ohne Zucker", "Obst & Gemüse",
                               "1 x Äpfel", "Milchprodukte", "2 x Milch", "Backwaren", "1 x Brot",
                               "Ohne Kategorie", "1 x Batterien", "1 x Kerzen", "Gesamtbetrag: 6,39 €"};
    qsizetype vorher = -1;
    for (const QString& teil : folge) {
        const qsizetype stelle = text.indexOf(teil);
        EXPECT_GT(stelle, vorher) << teil.toStdString() << " out of order in:\n" << text.toStdString();
        EXPECT_EQ(text.count(teil), 1) << teil.toStdString();
        vorher = std::max(vorher, stelle);
    }
    EXPECT_FALSE(text.contains("Joghurt"));
    EXPECT_FALSE(text.contains("Chips"));
    EXPECT_EQ(text.count(QStringLiteral("☐")), 7) << text.toStdString();

    // The first page as a picture, to be looked at.
    const QString ordner = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(ordner);
    QProcess::execute("pdftoppm", {"-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", pfad, ordner + "/druck_pdf_seite1"});
}

TEST_F(Druck, AFailedOrCancelledPdfLeavesNoFile)
{
    // A folder that does not exist: the failure is reported and nothing is left behind.
    prompts.speicherPfad = dir + "/fehlt/liste.pdf";
    QCoro::waitFor(state->_alsPdfSpeichern());
    ASSERT_EQ(notifier.nachrichten.size(), 1);
    EXPECT_TRUE(notifier.nachrichten[0].startsWith("PDF konnte nicht gespeichert werden: ")) << notifier.nachrichten[0].toStdString();
    EXPECT_GT(notifier.nachrichten[0].size(), QString("PDF konnte nicht gespeichert werden: ").size());
    EXPECT_FALSE(QDir(dir + "/fehlt").exists());

    // An existing file is replaced whole; a cancelled dialog leaves it as it is and says nothing.
    const QString pfad = dir + "/alt.pdf";
    {
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(200000, 'x'));
    }
    prompts.speicherPfad.reset();
    QCoro::waitFor(state->_alsPdfSpeichern());
    EXPECT_EQ(notifier.nachrichten.size(), 1);
    EXPECT_EQ(QFileInfo(pfad).size(), 200000);
    prompts.speicherPfad = pfad;
    QCoro::waitFor(state->_alsPdfSpeichern());
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_FALSE(bytes.contains("xxxxxxxx"));
    EXPECT_EQ(QDir(dir).entryList({"*pdf*"}, QDir::Files | QDir::Hidden), QStringList{"alt.pdf"});
}
