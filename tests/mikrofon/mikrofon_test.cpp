// Dictation end to end: the real program window on the offscreen platform, the microphone read
// through Qt Multimedia from a private PulseAudio server whose virtual microphone hears what is
// played into its null sink, and the offline recogniser with the installed model. Spoken phrases
// (made by espeak-ng) are played while the add page's name field listens.
//
// Run by tests/mikrofon/mit_pulseaudio.sh, which starts and ends the server and makes the phrases;
// on its own this test is skipped.
#include "aufnahme/mikrofon_quelle.h"
#include "core/platform/sprache/offline_spracherkennung.h"
#include "core/platform/sprache/sprach_dekoder.h"
#include "core/settings/einstellungen.h"
#include "core/state/sprach_quellen.h"
#include "core/store/preference_store.h"
#include "gui/hauptseite/korbly_page.h"
#include "gui/hauptseite/nachrichten_leiste.h"
#include "gui/korbly_app.h"
#include "gui/seiten/artikel_formular_widget.h"
#include "gui/seiten/artikel_hinzufuegen_seite.h"
#include "gui/seiten/gui_main_page_seiten.h"
#include "gui/seiten/seite.h"
#include "gui/widgets/sprach_text_feld.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QToolButton>

#include <memory>

static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace korbly;

namespace {

class MikrofonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        phrasen = qEnvironmentVariable("KORBLY_TEST_PHRASEN").split(QLatin1Char(':'), Qt::SkipEmptyParts);
        if (phrasen.size() < 2)
            GTEST_SKIP() << "needs the private audio server of tests/mikrofon/mit_pulseaudio.sh";
        if (!findeSphinxModell().vorhanden())
            GTEST_SKIP() << "the PocketSphinx model (pocketsphinx-en-us) is not installed";
        store = PreferenceStore::open(test::freshDir("mikrofon") + "/prefs.sqlite");
        ASSERT_TRUE(store);
    }
    void TearDown() override
    {
        app.reset();
        setzeGemeinsameSpracherkennung(nullptr);
        erkennung.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Plays a sound file into the private server's null sink (whose monitor is the virtual
    // microphone); the player runs on while the test waits.
    bool spiele(const QString& datei)
    {
        auto* paplay = new QProcess(app.get());
        paplay->start(QStringLiteral("paplay"),
                      {QStringLiteral("--device=") + qEnvironmentVariable("KORBLY_TEST_LAUTSPRECHER"), datei});
        return paplay->waitForStarted(5000);
    }

    QString nachricht() { return app->page().findChild<NachrichtenLeiste*>()->text(); }

    void screenshot(const QString& name)
    {
        const QString ordner = QCoreApplication::applicationDirPath() + "/screenshots";
        QDir().mkpath(ordner);
        EXPECT_TRUE(app->grab().toImage().save(ordner + "/" + name));
    }

    // Waits for the end of a dictation, noting what the listening line showed on the way (and
    // taking a picture of the first words heard, when `bild` names one).
    bool warteAufEnde(SprachTextFeld* feld, QStringList& zeilen, const QString& bild = {})
    {
        return test::warteBis(
            [&] {
                const QString zeile = feld->zuhoerenZeile()->text();
                if (feld->hoertZu() && (zeilen.isEmpty() || zeilen.last() != zeile)) {
                    zeilen << zeile;
                    if (!bild.isEmpty() && zeilen.size() == 2)
                        screenshot(bild);
                }
                return !feld->hoertZu();
            },
            15000);
    }

    QStringList phrasen;
    std::unique_ptr<PreferenceStore> store;
    AppEinstellungen einstellungen;
    MikrofonQuelle mikrofon;
    std::unique_ptr<OfflineSpracherkennung> erkennung;
    std::unique_ptr<KorblyApp> app;
};

TEST_F(MikrofonTest, ZweiMalMilchOkayAmMikrofonFuegtDenArtikelHinzu)
{
    QCoro::waitFor(einstellungen.initialisieren(store.get()));
    einstellungen.updateCheckAktiviert = false;
    einstellungen.spracheingabeModus = QStringLiteral("app");
    erkennung = std::make_unique<OfflineSpracherkennung>(
        einstellungen, mikrofon,
        [this](ErkennungsSprache sprache) {
            return app ? grammatikQuellen(app->page().state(), sprache) : GrammatikQuellen{};
        },
        sphinxBausteine());
    setzeGemeinsameSpracherkennung(erkennung.get());

    app = std::make_unique<KorblyApp>(einstellungen, *store);
    app->resize(480, 860);
    app->show();
    ASSERT_TRUE(test::warteBis([&] { return !app->page().state()._laedt; }));
    KorblyPage& page = app->page();
    QTest::mouseClick(page.findChild<QToolButton*>("hinzufuegen_button"), Qt::LeftButton);
    auto* seite = qobject_cast<ArtikelHinzufuegenSeite*>(page.seitenStapel().oberste());
    ASSERT_TRUE(seite);
    auto* kategorie = seite->findChild<QComboBox*>("kategorie");
    ASSERT_TRUE(kategorie);
    kategorie->setCurrentIndex(kategorie->findData(QStringLiteral("Milchprodukte")));
    ASSERT_GE(kategorie->currentIndex(), 0);

    SprachTextFeld* name = seite->formular()->nameFeld();
    ASSERT_TRUE(test::warteBis([&] { return name->mikrofonKnopf()->isVisible(); }))
        << "the virtual microphone was not found";
    EXPECT_EQ(name->mikrofonKnopf()->accessibleName(), "Spracheingabe");

    // The decoder's cepstral mean adapts at the end of each utterance, so a new decoder hears its
    // first utterances worse: as in a session, a few dictations come first.
    for (int i = 0; i + 2 < phrasen.size(); ++i) {
        QTest::mouseClick(name->mikrofonKnopf(), Qt::LeftButton);
        ASSERT_TRUE(name->hoertZu());
        ASSERT_TRUE(spiele(phrasen[i]));
        QStringList zeilen;
        ASSERT_TRUE(warteAufEnde(name, zeilen));
        name->setText({});
    }

    // «zwei mal Milch»: what is heard shows under the field as it comes; the final words go in.
    QTest::mouseClick(name->mikrofonKnopf(), Qt::LeftButton);
    ASSERT_TRUE(name->hoertZu());
    EXPECT_TRUE(name->zuhoerenZeile()->isVisible());
    EXPECT_EQ(name->mikrofonKnopf()->accessibleName(), "Stop");
    ASSERT_TRUE(spiele(phrasen[phrasen.size() - 2]));
    QStringList zeilen;
    ASSERT_TRUE(warteAufEnde(name, zeilen, "sprach_feld_zuhoeren.png")) << zeilen.join(" | ").toStdString();
    EXPECT_EQ(name->text(), "zwei mal Milch") << zeilen.join(" | ").toStdString() << " / message: "
                                               << nachricht().toStdString();
    ASSERT_GE(zeilen.size(), 2) << "no words were shown while listening";
    EXPECT_EQ(zeilen.first(), "Ich höre zu…");
    EXPECT_TRUE(zeilen.contains("Ich höre zu: zwei mal Milch")) << zeilen.join(" | ").toStdString();
    EXPECT_FALSE(name->zuhoerenZeile()->isVisible());
    EXPECT_TRUE(seite->hinzufuegenKnopf()->isEnabled());

    // «okay»: the command word leaves the name, and the article is added.
    QTest::mouseClick(name->mikrofonKnopf(), Qt::LeftButton);
    ASSERT_TRUE(name->hoertZu());
    ASSERT_TRUE(spiele(phrasen.last()));
    zeilen.clear();
    ASSERT_TRUE(warteAufEnde(name, zeilen)) << zeilen.join(" | ").toStdString();
    ASSERT_TRUE(test::warteBis([&] { return page.seitenStapel().oberste() == nullptr; }, 3000))
        << "the add page is still open; the name field holds: " << name->text().toStdString();
    const QList<RavivavIvez>& liste = page.state()._artikel;
    const auto milch = std::find_if(liste.begin(), liste.end(), [](const RavivavIvez& a) {
        return a.name == "zwei mal Milch";
    });
    ASSERT_NE(milch, liste.end());
    EXPECT_EQ(milch->kategorie, QString("Milchprodukte"));
}

} // namespace
