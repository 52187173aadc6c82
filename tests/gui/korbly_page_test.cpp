// The main page clicked through its real controls on the offscreen platform: what the user sees
// afterwards and what the store holds.
#include "core/settings/einstellungen.h"
#include "core/store/preference_store.h"
#include "gui/hauptseite/kategorie_section.h"
#include "gui/hauptseite/artikel_liste.h"
#include "gui/korbly_app.h"
#include "gui/hauptseite/nachrichten_leiste.h"
#include "gui/widgets/chip_leiste.h"
#include <QScrollBar>
#include <QWheelEvent>
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractButton>
#include <QAccessible>
#include <QBuffer>
#include <QPainter>
#include <QApplication>
#include <QCheckBox>
#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QToolButton>

using namespace korbly;
using korbly::test::warteBis;

namespace {

// Each test gets its own preference store in a fresh directory, and the app is built only when
// starte() runs, so a test can first seed store keys such as "supermaerkte" or "korbly_s1" and
// then see how the page reads them.
class KorblyPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The store file lies in a directory made fresh for the test, so no key from another test
        // is present; the first-start test relies on this when it expects "supermaerkte" as the
        // one key.
        store = PreferenceStore::open(test::freshDir("page") + "/prefs.sqlite");
        // An empty pointer means the store could not be opened; the test stops here, before any
        // helper dereferences it.
        ASSERT_TRUE(store);
    }
    void TearDown() override
    {
        // The app is reset explicitly, and the next line then runs the deferred deletes of widgets
        // queued with deleteLater. With no event loop running, those widgets would otherwise still
        // be pending when the next test starts.
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Reads the settings from the store, then builds and shows the window. The app takes the
    // settings object by reference, so it must be initialised first.
    void starte()
    {
        QCoro::waitFor(einstellungen.initialisieren(store.get()));
        // Set after initialisieren, so that a value read from the store cannot turn the update
        // check back on during a test.
        einstellungen.updateCheckAktiviert = false;
        app = std::make_unique<KorblyApp>(einstellungen, *store);
        // Narrower than the 1200 px that the column test needs for two columns, so the page starts
        // as one column.
        app->resize(480, 820);
        app->show();
        // Loading is asynchronous; checks made before _laedt clears would see a half-filled page.
        ASSERT_TRUE(warteBis([&] { return !page().state()._laedt; }));
    }

    KorblyPage& page() { return app->page(); }
    KorblyPageState& state() { return page().state(); }

    // Looks up a descendant of the page by object name. It returns null when none exists or when
    // the one found is not a T.
    template<typename T = QWidget>
    T* widget(const QString& name)
    {
        return page().findChild<T*>(name);
    }

    // Returned as a QLabel, so the tests read the message bar's text and visibility through the
    // label interface.
    QLabel* nachricht() { return page().findChild<NachrichtenLeiste*>(); }

    // Opens a title-bar menu and triggers its entry.
    void menue(const QString& knopf, const QString& eintrag)
    {
        // Clicking the tool button opens its menu as a popup; the loop below polls until Qt
        // reports that popup as the active one.
        QTest::mouseClick(widget<QToolButton>(knopf), Qt::LeftButton);
        QMenu* m = nullptr;
        // The assignment inside the condition hands the found menu out of the lambda.
        ASSERT_TRUE(warteBis([&] { return (m = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
        // Entries are found by object name, not by their translated text, so the helper works in
        // any interface language.
        QAction* a = m->findChild<QAction*>(eintrag);
        ASSERT_TRUE(a) << eintrag.toStdString();
        a->trigger();
        // Triggering the action does not close the popup by itself. A popup left open would
        // capture later clicks and key presses.
        m->close();
        // Lets the queued work that the triggered action started run before the test checks the
        // result.
        QCoreApplication::processEvents();
    }

    // Polls for a dialog with the given name that is already visible. Callers assert on the
    // result, because a timeout can leave it null, or set to a dialog that never became visible.
    QDialog* dialog(const QString& name)
    {
        QDialog* d = nullptr;
        warteBis([&] { return (d = page().findChild<QDialog*>(name)) && d->isVisible(); });
        return d;
    }

    // Clicks the centre of the widget, then processes events so the reaction to the click is done
    // before the next assertion.
    void klick(QWidget* w)
    {
        ASSERT_TRUE(w);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        QCoreApplication::processEvents();
    }

    // Parses the stored list under key the same way the page does and returns the article names in
    // stored order. A missing key gives an empty list; unreadable entries land in unlesbar and are
    // not checked.
    QStringList gespeicherteNamen(const QString& key)
    {
        QStringList unlesbar, namen;
        const auto text = store->getString(key);
        if (text)
            for (const auto& a : KorblyPageState::leseListe<RavivavIvez>(*store, "x", *text, unlesbar))
                namen << a.name;
        return namen;
    }

    // Names of the visible category sections, ordered by their y on screen. Categories without a
    // section or with a hidden one are skipped. Sorting pairs breaks a tie in y by name, so this
    // reflects reading order only while the page has a single column.
    QStringList gezeigteKategorien()
    {
        QList<QPair<int, QString>> sortiert;
        for (const Kategorie& k : state()._kategorien)
            if (KategorieSection* s = page().section(k.id); s && s->isVisible())
                sortiert.append({s->y(), k.name});
        std::sort(sortiert.begin(), sortiert.end());
        QStringList r;
        for (const auto& p : sortiert)
            r << p.second;
        return r;
    }

    // Four supermarkets and a list of eight articles in four blocks, some done, coloured, with a photo.
    void legeRealistischeListeAn()
    {
        // A small photo, embedded as Base64 the way standard-product pictures are.
        QImage foto(96, 96, QImage::Format_RGB32);
        // The image content matters only for the screenshot; no test checks its pixels.
        foto.fill(QColor(0xF4, 0xE1, 0xB5));
        {
            QPainter p(&foto);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(QColor(0xC6, 0x8B, 0x3E));
            p.setPen(Qt::NoPen);
            p.drawEllipse(QRect(14, 24, 68, 48));
        }
        // The JPEG is written to a memory buffer and then Base64-encoded, the form the fotoPath
        // field holds for Broetchen below.
        QByteArray jpeg;
        QBuffer puffer(&jpeg);
        puffer.open(QIODevice::WriteOnly);
        foto.save(&puffer, "JPG");
        const QString base64 = QString::fromLatin1(jpeg.toBase64());

        // Four supermarkets, so the chip row has several entries; s1 is the one the article list
        // below is stored for.
        store->setString("supermaerkte", R"([{"id":"s1","name":"Aldi","farbe":"#E31837"},{"id":"s2","name":"Edeka","farbe":"#0066B3"},)"
                                         R"({"id":"s3","name":"Lidl","farbe":"#00529B"},{"id":"s4","name":"Rewe","farbe":"#E2000A"}])");
        QList<RavivavIvez> liste;
        // Appends a new article and returns a reference to the copy inside the list, so a caller
        // can set more fields. The reference is used before the next call, because a later append
        // may move the list's storage.
        auto neu = [&](const char* id, const char* name, const char* kategorie, qint64 anzahl, std::optional<double> preis,
                       bool erledigt = false) -> RavivavIvez& {
            RavivavIvez a;
            a.id = id;
            a.name = name;
            a.kategorie = QString(kategorie);
            a.anzahl = anzahl;
            a.preis = preis;
            a.istErledigt = erledigt;
            liste.append(a);
            return liste.last();
        };
        // Prices and counts are chosen so that the screenshot test can check the total. The sum of
        // anzahl × preis over all eight articles, done ones included, is 2.70 + 1.29 + 2.49 + 2.30
        // + 2.29 + 3.79 + 2.10 + 8.99 = 25.95.
        neu("1", "Aepfel", "Obst & Gemuese", 6, 0.45).farbe = "#32CD32";
        auto& bananen = neu("2", "Bananen", "Obst & Gemuese", 1, 1.29);
        bananen.menge = 1.2;
        bananen.einheit = Mengeneinheit::kilogramm;
        // Done, so "Obst & Gemuese" holds both open and done rows.
        neu("3", "Tomaten", "Obst & Gemuese", 1, 2.49, true);
        auto& milch = neu("4", "Milch", "Milchprodukte", 2, 1.15);
        milch.menge = 1.0;
        milch.einheit = Mengeneinheit::liter;
        milch.bemerkung = QStringLiteral("die laktosefreie");
        neu("5", "Butter", "Milchprodukte", 1, 2.29).farbe = "#FFD700";
        neu("6", "Kaese", "Milchprodukte", 1, 3.79, true);
        neu("7", "Broetchen", "Backwaren", 6, 0.35).fotoPath = base64;
        neu("8", "Kaffee", "Getraenke", 1, 8.99).farbe = "#FF69B4";
        // Lists are stored per supermarket under "korbly_" followed by its id, the same key
        // pattern the chip-tap test builds from _ausgewaehlterSupermarktId.
        store->setStringUtf8("korbly_s1", KorblyPageState::alsJsonArray(liste));
    }

    std::unique_ptr<PreferenceStore> store;
    AppEinstellungen einstellungen;
    std::unique_ptr<KorblyApp> app;
};

} // namespace

// An empty store: the page creates the default supermarkets, selects Aldi and shows the empty-list
// text, without writing anything else.
TEST_F(KorblyPageTest, FirstStartShowsAldisEmptyListWithSixChipsAndWritesOnlyTheSupermarkets)
{
    starte();
    EXPECT_EQ(app->windowTitle(), "korbly");
    QStringList chips;
    for (const Supermarkt& s : state()._supermaerkte) {
        auto* chip = widget<QPushButton>("supermarkt_" + s.id);
        ASSERT_TRUE(chip);
        EXPECT_TRUE(chip->isVisible());
        chips << chip->text();
        // Exactly one chip is checked, the selected supermarket's.
        EXPECT_EQ(chip->isChecked(), s.name == "Aldi");
    }
    EXPECT_EQ(chips, (QStringList{"Aldi", "Edeka", "Lidl", "Rewe", "Kaufland", "Netto"}));
    EXPECT_TRUE(widget<QLabel>("einkaufsliste_leer")->isVisible());
    EXPECT_EQ(widget<QLabel>("einkaufsliste_leer")->text(), "Einkaufsliste ist leer");
    // With no articles there is nothing to total, so the bottom bar stays hidden.
    EXPECT_FALSE(widget("untere_leiste")->isVisible());
    EXPECT_TRUE(gezeigteKategorien().isEmpty());
    // Starting persists just the default supermarket list; no article list and no categories are
    // written until the user changes something.
    EXPECT_EQ(store->keys(), QStringList{"supermaerkte"});
    // The title bar: German flag with its name, bulb off, selection off.
    EXPECT_EQ(widget<QToolButton>("sprache_button")->toolTip(), "Deutsch");
    EXPECT_EQ(widget<QToolButton>("bildschirm_button")->toolTip(), "Bildschirm aus");
    EXPECT_EQ(widget<QToolButton>("auswahl_button")->toolTip(), "Artikel auswählen");
}

// A product chip adds an article to its category and writes the list to the selected supermarket's
// key right away.
TEST_F(KorblyPageTest, ChipTapAddsTheArticleShowsItsBlockAndSaves)
{
    starte();
    // With "all categories", blocks show even without articles; the 13 are the defaults, the same
    // count the delete test expects after a reset.
    menue("filter_button", "alle_kategorien");
    EXPECT_EQ(gezeigteKategorien().size(), 13);
    auto* milch = widget<QAbstractButton>("produkt_Milch");
    ASSERT_TRUE(milch);
    klick(milch);
    // One click adds exactly one article.
    ASSERT_EQ(state()._artikel.size(), 1);
    EXPECT_EQ(state()._artikel[0].kategorie, QString("Milchprodukte"));
    EXPECT_EQ(gespeicherteNamen("korbly_" + state()._ausgewaehlterSupermarktId), QStringList{"Milch"});
    // The filter back to "with articles" shows only the block that has one.
    menue("filter_button", "mit_artikeln");
    // Switching the filter rebuilds the page; only the block that now holds an article remains.
    EXPECT_EQ(gezeigteKategorien(), QStringList{"Milchprodukte"});
}

// The supermarket's kategorieReihenfolge puts its listed blocks first. Blocks it does not name
// follow, and an article whose category does not exist gets no block.
TEST_F(KorblyPageTest, CategoryOrderOfTheSupermarketAndTheTotal)
{
    store->setString("supermaerkte", R"([{"id":"s1","name":"Aldi","farbe":"#E31837","kategorieReihenfolge":["Snacks","Getraenke"]}])");
    store->setString("korbly_s1", R"([{"id":"a","name":"Chips","kategorie":"Snacks","preis":2.5,"anzahl":3,"istErledigt":true},)"
                                  R"({"id":"b","name":"Cola","kategorie":"Getraenke","preis":5},)"
                                  R"({"id":"c","name":"Brot","kategorie":"Backwaren"},)"
                                  R"({"id":"d","name":"Alt","kategorie":"Gibt es nicht","preis":0.01}])");
    starte();
    // With a single supermarket there is nothing to choose, so the chip row is hidden.
    EXPECT_FALSE(widget("supermarkt_chips")->isVisible()); // one supermarket: no chip row
    // Snacks and Getraenke come in the stored order, then Backwaren; "Gibt es nicht" has no block.
    EXPECT_EQ(gezeigteKategorien(), (QStringList{"Snacks", "Getraenke", "Backwaren"}));
    auto* summe = widget<QLabel>("gesamtsumme");
    EXPECT_TRUE(summe->isVisible());
    // Done and unblocked articles still count: Chips 3 × 2.50 = 7.50, plus Cola 5, plus Alt 0.01
    // gives 12.51. Brot has no price.
    EXPECT_EQ(summe->text(), "Gesamtbetrag: 12,51 €");
    QCoro::waitFor(einstellungen.setAktuelleSprache("pl"));
    QCoreApplication::processEvents();
    // Switching the language re-renders the label: the words are translated, while the amount
    // keeps its comma decimal and euro sign.
    EXPECT_EQ(summe->text(), "Łączna kwota: 12,51 €");
    QCoro::waitFor(einstellungen.setAktuelleSprache("en"));
    QCoreApplication::processEvents();
    EXPECT_EQ(summe->text(), "Total: 12,51 €");
}

// Selection mode, bulk selection of the open articles through the menu, and moving them to Lidl
// through a dialog that lists the other supermarkets.
TEST_F(KorblyPageTest, SelectingOpenArticlesAndMovingThemToAnotherSupermarket)
{
    store->setString("supermaerkte", R"([{"id":"s1","name":"Aldi","farbe":"#E31837"},{"id":"s2","name":"Lidl","farbe":"#00529B"}])");
    store->setString("korbly_s1", R"([{"id":"a","name":"Milch","kategorie":"Milchprodukte"},)"
                                  R"({"id":"b","name":"Brot","kategorie":"Backwaren","istErledigt":true},)"
                                  R"({"id":"c","name":"Bier","kategorie":"Getraenke"}])");
    starte();
    klick(widget<QToolButton>("auswahl_button"));
    EXPECT_TRUE(state()._auswahlModus);
    EXPECT_EQ(widget<QToolButton>("auswahl_button")->toolTip(), "Auswahl beenden");
    auto* verschieben = widget<QPushButton>("verschieben_button");
    EXPECT_TRUE(verschieben->isVisible());
    // No article is selected yet, so the move button is disabled and shows a count of 0.
    EXPECT_FALSE(verschieben->isEnabled());
    EXPECT_EQ(verschieben->text(), "Verschieben (0)");

    // Selects the open articles, Milch and Bier; Brot is done and stays out, hence a count of 2.
    menue("menue_button", "menue_nicht_erledigte");
    EXPECT_EQ(verschieben->text(), "Verschieben (2)");
    ASSERT_TRUE(verschieben->isEnabled());
    klick(verschieben);
    QDialog* d = dialog("verschieben_dialog");
    ASSERT_TRUE(d);
    // The dialog's target entries are named "ziel_" plus the supermarket id.
    klick(d->findChild<QWidget*>("ziel_s2"));
    ASSERT_TRUE(warteBis([&] { return nachricht()->isVisible(); }));
    EXPECT_EQ(nachricht()->text(), "2 Artikel nach Lidl verschoben");
    // Only the done Brot stays with Aldi.
    EXPECT_EQ(gespeicherteNamen("korbly_s1"), QStringList{"Brot"});
    // Lidl receives the moved articles in their former order, and the move ends selection mode.
    EXPECT_EQ(gespeicherteNamen("korbly_s2"), (QStringList{"Milch", "Bier"}));
    EXPECT_FALSE(state()._auswahlModus);
    EXPECT_FALSE(verschieben->isVisible());

    // Switching to Lidl by its chip shows the moved articles.
    klick(widget("supermarkt_s2"));
    EXPECT_EQ(state()._ausgewaehlterSupermarktId, "s2");
    EXPECT_EQ(store->getString("ausgewaehlterSupermarkt"), QString("s2"));
    // Lidl's blocks follow the moved articles: Milchprodukte, then Getraenke.
    EXPECT_EQ(gezeigteKategorien(), (QStringList{"Milchprodukte", "Getraenke"}));
}

// Three destructive menu entries. "Delete all" with and without categories acts on the current
// supermarket; "reset" keeps the supermarkets and the stored product pictures.
TEST_F(KorblyPageTest, DeleteAllWithAndWithoutCategoriesAndResetKeepingSupermarketsAndPictures)
{
    store->setString("supermaerkte", R"([{"id":"s1","name":"Aldi","farbe":"#E31837"},{"id":"s2","name":"Lidl","farbe":"#00529B"}])");
    store->setString("korbly_s1", R"([{"id":"a","name":"Milch","kategorie":"Milchprodukte"}])");
    store->setString("korbly_s2", R"([{"id":"l","name":"Reis","kategorie":"Konserven"}])");
    // A stored picture for Milch that the reset must leave in place.
    store->setString("standardProdukteBilder", R"({"Milch":"QUJD"})");
    starte();

    menue("menue_button", "menue_alle_loeschen");
    QDialog* d = dialog("alle_loeschen_dialog");
    ASSERT_TRUE(d);
    // Without the "also categories" row ticked, only Aldi's articles go; the 13 categories stay.
    klick(d->findChild<QWidget*>("loeschen"));
    ASSERT_TRUE(warteBis([&] { return state()._artikel.isEmpty(); }));
    EXPECT_EQ(state()._kategorien.size(), 13);
    // The cleared list is stored as an empty JSON array, not removed.
    EXPECT_EQ(*store->getString("korbly_s1"), "[]");
    EXPECT_TRUE(widget<QLabel>("einkaufsliste_leer")->isVisible());

    // Adds an article without the UI, so the second deletion has something to remove.
    state()._artikelHinzufuegen("Brot", QString("Backwaren"));
    menue("menue_button", "menue_alle_loeschen");
    d = dialog("alle_loeschen_dialog");
    ASSERT_TRUE(d);
    // Ticking this row makes the same dialog also remove every category.
    klick(d->findChild<QWidget*>("auch_kategorien_zeile"));
    klick(d->findChild<QWidget*>("loeschen"));
    // Categories are written back as an empty array, while Lidl's list under korbly_s2 is left
    // alone.
    ASSERT_TRUE(warteBis([&] { return state()._kategorien.isEmpty(); }));
    EXPECT_EQ(*store->getString("kategorien"), "[]");
    EXPECT_EQ(gespeicherteNamen("korbly_s2"), QStringList{"Reis"});

    menue("menue_button", "menue_alles_zuruecksetzen");
    d = dialog("zuruecksetzen_dialog");
    ASSERT_TRUE(d);
    // The floating add button stays under the dialog's scrim, also when the window changes size.
    QWidget* fenster = page().window();
    // A resize while the dialog is open checks that its scrim follows the new window size.
    fenster->resize(fenster->size() + QSize(0, 10));
    QCoreApplication::processEvents();
    QWidget* fab = widget<QWidget>("hinzufuegen_button");
    ASSERT_TRUE(fab && fab->isVisible());
    // Whatever lies topmost at the add button's centre must belong to the dialog, so the button
    // cannot be clicked through the scrim.
    QWidget* oben = fenster->childAt(fab->mapTo(fenster, fab->rect().center()));
    EXPECT_TRUE(oben == d || d->isAncestorOf(oben)) << (oben ? oben->objectName().toStdString() : "none");
    klick(d->findChild<QWidget*>("zuruecksetzen"));
    // After the reset the 13 default categories are back.
    ASSERT_TRUE(warteBis([&] { return state()._kategorien.size() == 13; }));
    // The reset removes Lidl's list key entirely, unlike "delete all", which stores an empty
    // array.
    EXPECT_FALSE(store->containsKey("korbly_s2"));
    EXPECT_EQ(state()._supermaerkte.size(), 2);
    EXPECT_EQ(state()._standardProdukteBilder.value("Milch"), "QUJD");
    // The message bar can change after the reset, so the test waits for the final text.
    ASSERT_TRUE(warteBis([&] { return nachricht()->text() == "Alle Kategorien und Artikel zurückgesetzt"; }));
}

// The language dialog saves the choice to the store under "sprache" and retranslates the page.
// Turning multilingual mode off switches back to German and swaps the flag button for the
// supermarket label.
TEST_F(KorblyPageTest, LanguageDialogSwitchesToPolishAndBack)
{
    starte();
    klick(widget<QToolButton>("sprache_button"));
    QDialog* d = dialog("sprach_dialog");
    ASSERT_TRUE(d);
    // The language entries are named "sprache_" plus the language code.
    klick(d->findChild<QWidget*>("sprache_pl"));
    klick(d->findChild<QWidget*>("speichern"));
    ASSERT_TRUE(warteBis([&] { return einstellungen.aktuelleSprache == "pl"; }));
    EXPECT_EQ(store->getString("sprache"), QString("pl"));
    // The language button shows the flag as its text and the language's own name as its tooltip.
    EXPECT_EQ(widget<QToolButton>("sprache_button")->text(), QString::fromUtf8("🇵🇱"));
    EXPECT_EQ(widget<QToolButton>("sprache_button")->toolTip(), "Polski");
    EXPECT_NE(widget<QLabel>("einkaufsliste_leer")->text(), "Einkaufsliste ist leer");
    EXPECT_TRUE(nachricht()->text().endsWith("Polski"));

    // Multilingual mode off forces German and shows the supermarket's name instead of the flag.
    klick(widget<QToolButton>("sprache_button"));
    d = dialog("sprach_dialog");
    ASSERT_TRUE(d);
    // Clicking this control turns multilingual mode off, going by the check below.
    klick(d->findChild<QWidget*>("mehrsprachig"));
    klick(d->findChild<QWidget*>("speichern"));
    ASSERT_TRUE(warteBis([&] { return einstellungen.aktuelleSprache == "de"; }));
    EXPECT_FALSE(einstellungen.mehrsprachig);
    // With multilingual mode off the language button is hidden, and the supermarket label takes
    // its place.
    EXPECT_FALSE(widget("sprache_button")->isVisible());
    EXPECT_TRUE(widget("supermarkt_label")->isVisible());
    EXPECT_EQ(widget<QLabel>("supermarkt_label")->text(), "Aldi");
    EXPECT_EQ(widget<QLabel>("einkaufsliste_leer")->text(), "Einkaufsliste ist leer");
}

// The stored language is read at start, and the help dialog's close button follows the current
// language.
TEST_F(KorblyPageTest, HelpDialogInPolishAndFrench)
{
    store->setString("sprache", "pl");
    starte();
    menue("menue_button", "menue_hilfe");
    QDialog* d = dialog("hilfe_dialog");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->findChild<QAbstractButton*>("schliessen")->text(), "Zamknij");
    klick(d->findChild<QWidget*>("schliessen"));
    // The closed help dialog has to be gone from the page, otherwise the lookup below would find
    // the old one.
    ASSERT_TRUE(warteBis([&] { return !page().findChild<QDialog*>("hilfe_dialog"); }));

    // Set directly on the settings, without the dialog.
    QCoro::waitFor(einstellungen.setAktuelleSprache("fr")); // taken unchanged; texts fall back to German
    menue("menue_button", "menue_hilfe");
    d = dialog("hilfe_dialog");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->findChild<QAbstractButton*>("schliessen")->text(), "Fermer");
}

// User data that looks like HTML must show as written. Every visible button needs an object name
// and an accessible name.
TEST_F(KorblyPageTest, EveryControlHasNamesAndUserDataIsPlainText)
{
    // Supermarket and article names carry markup; Lidl's colour is a plain colour name rather than
    // a hex code, and the page still has to start.
    store->setString("supermaerkte", R"([{"id":"s1","name":"<b>Aldi</b>","farbe":"#E31837"},{"id":"s2","name":"Lidl","farbe":"red"}])");
    store->setString("korbly_s1", R"([{"id":"a","name":"<b>x</b>","kategorie":"Snacks","preis":1}])");
    // With the language toggle hidden, the supermarket label shows, and it must show the name
    // literally.
    store->setBool("spracheToggleSichtbar", false);
    starte();
    EXPECT_EQ(widget<QLabel>("supermarkt_label")->text(), "<b>Aldi</b>");
    EXPECT_EQ(widget<QLabel>("supermarkt_label")->textFormat(), Qt::PlainText);
    EXPECT_EQ(widget<QPushButton>("supermarkt_s1")->text(), "<b>Aldi</b>");
    for (QAbstractButton* b : page().findChildren<QAbstractButton*>()) {
        if (!b->isVisible())
            continue;
        // The button's text is printed on failure to identify a button that has no object name.
        EXPECT_FALSE(b->objectName().isEmpty()) << b->text().toStdString();
        EXPECT_FALSE(b->accessibleName().isEmpty()) << b->objectName().toStdString();
    }
    for (QLabel* l : page().findChildren<QLabel*>()) {
        // Any label whose text holds the markup must use plain text format, so the markup appears
        // literally.
        if (l->text().contains("<b>")) {
            EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->objectName().toStdString();
        }
    }
}

// Renders the seeded list at 480 × 900 and saves a picture of the window next to the test binary.
TEST_F(KorblyPageTest, ScreenshotOfARealisticList)
{
    legeRealistischeListeAn();
    starte();
    app->resize(480, 900);
    QCoreApplication::processEvents();
    const QString ordner = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(ordner);
    // grab() renders the widget directly, so no compositor or real display is needed on the
    // offscreen platform.
    const QImage bild = app->grab().toImage();
    EXPECT_TRUE(bild.save(ordner + "/main_page.png"));
    // The same order in which the blocks are filled in legeRealistischeListeAn.
    EXPECT_EQ(gezeigteKategorien(), (QStringList{"Obst & Gemuese", "Milchprodukte", "Backwaren", "Getraenke"}));
    // 25,95 is the sum traced at the seeding helper, done articles included.
    EXPECT_EQ(widget<QLabel>("gesamtsumme")->text(), "Gesamtbetrag: 25,95 €");
}

// For each width the page picks a column count, and the blocks, read down each column and then on
// in the next, keep the walking order.
TEST_F(KorblyPageTest, WideWindowFlowsTheBlocksIntoColumnsInWalkingOrder)
{
    legeRealistischeListeAn();
    starte();
    const QStringList gang = {"Obst & Gemuese", "Milchprodukte", "Backwaren", "Getraenke"};
    struct Fall
    {
        int breite;
        int spalten;
    };
    // The three cases: 1200 px gives 2 columns, 1600 px gives 3, and 500 px falls back to 1.
    for (const Fall& f : {Fall{1200, 2}, Fall{1600, 3}, Fall{500, 1}}) {
        SCOPED_TRACE(f.breite);
        app->resize(f.breite, 820);
        QCoreApplication::processEvents();
        EXPECT_EQ(page().spaltenAnzahl(), f.spalten);
        QList<KategorieSection*> bloecke;
        // Blocks in the state's sorted category order; hidden sections and categories without a
        // section are skipped.
        for (const Kategorie& k : state()._getSortierteKategorien())
            if (KategorieSection* s = page().section(k.id); s && s->isVisible())
                bloecke << s;
        ASSERT_EQ(bloecke.size(), gang.size());
        // Down each column, then on in the next: the walking order read by column.
        QSet<int> spalten;
        // The blocks' geometries are compared in the coordinates of the first block's parent, the
        // content widget they are laid out in.
        const QWidget* inhalt = bloecke[0]->parentWidget();
        for (qsizetype i = 0; i < bloecke.size(); ++i) {
            const QRect r = bloecke[i]->geometry();
            spalten.insert(r.x());
            EXPECT_TRUE(inhalt->rect().contains(r)) << i;
            // With n columns, no block may be wider than one n-th of the content.
            EXPECT_LE(r.width() * f.spalten, inhalt->width()) << i;
            if (f.spalten == 1) {
                // In a single column a block takes the content width minus 16 px of list margins.
                EXPECT_EQ(r.width(), inhalt->width() - 16) << "the full width inside the list's margins";
            }
            if (i == 0)
                continue;
            const QRect vorher = bloecke[i - 1]->geometry();
            // A block either starts a column further right and does not start lower than the one
            // before it, or stays in the same column below the previous block's bottom. Any other
            // placement breaks the walking order.
            EXPECT_TRUE(r.x() > vorher.x() ? r.y() <= vorher.y() : r.x() == vorher.x() && r.y() > vorher.bottom())
                << "block " << i << " is not after the one before in walking order";
        }
        // Distinct x positions count the columns in use, so every column must hold at least one
        // block.
        EXPECT_EQ(spalten.size(), f.spalten);
        if (f.spalten == 2) {
            const QString ordner = QCoreApplication::applicationDirPath() + "/screenshots";
            QDir().mkpath(ordner);
            EXPECT_TRUE(app->grab().toImage().save(ordner + "/main_page_spalten.png"));
        }
    }
    // Narrow again: one strip of the full width, blocks one under the other.
    EXPECT_EQ(gezeigteKategorien(), gang);
}

namespace {

// A long list over three blocks: every third article done, some with prices.
QList<RavivavIvez> langeListe(int anzahl)
{
    // Articles are spread round-robin over the three blocks, so 4500 articles give 1500 each.
    static const char* kategorien[] = {"Obst & Gemuese", "Milchprodukte", "Getraenke"};
    QList<RavivavIvez> liste;
    for (int i = 0; i < anzahl; ++i) {
        RavivavIvez a;
        a.id = QStringLiteral("artikel-%1").arg(i);
        a.name = QStringLiteral("Artikel %1").arg(i);
        a.kategorie = QString::fromLatin1(kategorien[i % 3]);
        // Every article in the second block (i % 3 == 1) is done; in the others, those with i % 7
        // == 0 are done too.
        a.istErledigt = i % 3 == 1 || i % 7 == 0;
        a.anzahl = 1 + i % 3;
        // Only every fourth article gets a price. Since i is then even, i % 10 is 0, 2, 4, 6 or 8,
        // giving prices 0.50 to 2.50; for example i = 8 gives 0.5 + 8 × 0.25 = 2.50.
        if (i % 4 == 0)
            a.preis = 0.5 + (i % 10) * 0.25;
        liste.append(a);
    }
    return liste;
}

// The article ids of the model's rows in row order, to compare with the ids in the state.
QStringList idsVon(const ArtikelModell* m)
{
    QStringList ids;
    for (const ArtikelZeile& z : m->zeilen())
        ids << z.artikel.id;
    return ids;
}

} // namespace

// With 4500 articles the page builds sections and their rows in stages. The test checks the counts
// while a block is still waiting, then the full rows, then a click on a row far down.
TEST_F(KorblyPageTest, LongListAtStartEndsUpWithEveryBlockCompleteAndRowsFarDownWork)
{
    store->setString("supermaerkte", R"([{"id":"s1","name":"Aldi","farbe":"#E31837"}])");
    store->setStringUtf8("korbly_s1", KorblyPageState::alsJsonArray(langeListe(4500)));
    starte();
    const QList<Kategorie> bloecke = state().gezeigteKategorien();
    ASSERT_EQ(bloecke.size(), 3);
    const auto offenIn = [&](const Kategorie& k) {
        return page().section(k.id)->findChild<ArtikelListe*>("offene_artikel");
    };
    const auto erledigtIn = [&](const Kategorie& k) {
        return page().section(k.id)->findChild<ArtikelListe*>("erledigte_artikel");
    };
    // What the list holds, by block: the open and the done ids in list order.
    const auto erwartet = [&](const Kategorie& k, bool erledigt) {
        QStringList ids;
        for (const RavivavIvez& a : state().artikelVonKategorie(k.name))
            if (a.istErledigt == erledigt)
                ids << a.id;
        return ids;
    };

    // Right after start, blocks below the first screen are not built yet; they come without anyone
    // asking for them.
    const auto gebaut = [&] { return page().findChildren<KategorieSection*>().size(); };
    // Right after loading, some sections do not exist yet.
    EXPECT_LT(gebaut(), bloecke.size());
    // The remaining sections appear without scrolling or any other request.
    ASSERT_TRUE(warteBis([&] { return gebaut() == bloecke.size(); }));

    // The last block may still wait for its rows, but its header and the total are complete.
    KategorieSection* letzter = page().section(bloecke.last().id);
    ASSERT_TRUE(letzter);
    // At this point the last block may still lack some rows.
    EXPECT_FALSE(letzter->istVollstaendig());
    // The badge counts every article of the block, 1500, even before all rows are built.
    EXPECT_EQ(letzter->findChild<QLabel*>("anzahl_badge")->text(), "1500");
    // The done header's count already covers every done article in the block.
    EXPECT_EQ(letzter->findChild<QToolButton*>("erledigt_kopf")->text(),
              QString("Erledigt (%1)").arg(erwartet(bloecke.last(), true).size()));
    EXPECT_EQ(widget<QLabel>("gesamtsumme")->text(), state().gesamtText());

    // Every block ends up with all its rows, in list order.
    ASSERT_TRUE(warteBis([&] {
        return std::all_of(bloecke.cbegin(), bloecke.cend(),
                           [&](const Kategorie& k) { return page().section(k.id)->istVollstaendig(); });
    }, 10000));
    for (const Kategorie& k : bloecke) {
        EXPECT_EQ(idsVon(offenIn(k)->modell()), erwartet(k, false)) << k.name.toStdString();
        EXPECT_EQ(idsVon(erledigtIn(k)->modell()), erwartet(k, true)) << k.name.toStdString();
        // A list as tall as its content does not scroll inside; the page scrolls instead.
        EXPECT_EQ(offenIn(k)->height(), offenIn(k)->inhaltsHoehe()) << k.name.toStdString();
    }

    // A click on the done box of the last open row of the last block marks that article done and saves it.
    ArtikelListe* liste = offenIn(bloecke.last());
    const QString letzteOffene = erwartet(bloecke.last(), false).last();
    const QModelIndex index = liste->modell()->index(liste->modell()->rowCount() - 1);
    // Layout must settle before the row's box rectangle is read.
    QCoreApplication::processEvents();
    // The rectangle of the done box in the last open row, in viewport coordinates, where the click
    // goes.
    const QRect box = liste->bereichRechteck(index, ZeilenBereich::erledigtBox);
    ASSERT_FALSE(box.isEmpty());
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, box.center());
    QCoreApplication::processEvents();
    ASSERT_GE(state().artikelIndex(letzteOffene), 0);
    EXPECT_TRUE(state()._artikel[state().artikelIndex(letzteOffene)].istErledigt);
    // Ticking moves the article out of the open list and into the done list of the same block.
    EXPECT_FALSE(idsVon(liste->modell()).contains(letzteOffene));
    EXPECT_TRUE(idsVon(erledigtIn(bloecke.last())->modell()).contains(letzteOffene));
    QStringList unlesbar;
    bool gespeichertErledigt = false;
    // The stored list is read back to check that the tick was saved, not just shown.
    for (const RavivavIvez& a : KorblyPageState::leseListe<RavivavIvez>(*store, "x", *store->getString("korbly_s1"), unlesbar))
        if (a.id == letzteOffene)
            gespeichertErledigt = a.istErledigt;
    EXPECT_TRUE(gespeichertErledigt);
}

// User actions on a block whose rows are still coming act on all of its articles, not just the
// rows built so far.
TEST_F(KorblyPageTest, ActionsOnBlocksWhoseRowsAreStillComingActOnTheWholeBlock)
{
    store->setString("supermaerkte", R"([{"id":"s1","name":"Aldi","farbe":"#E31837"}])");
    store->setStringUtf8("korbly_s1", KorblyPageState::alsJsonArray(langeListe(4500)));
    starte();
    const QList<Kategorie> bloecke = state().gezeigteKategorien();
    ASSERT_EQ(bloecke.size(), 3);
    const auto ids = [&](const Kategorie& k, bool erledigt) {
        QStringList r;
        for (const RavivavIvez& a : state().artikelVonKategorie(k.name))
            if (a.istErledigt == erledigt)
                r << a.id;
        return r;
    };

    // Opening the done rows of a waiting block shows all of them at once.
    KategorieSection* mitte = page().section(bloecke.at(1).id);
    ASSERT_TRUE(mitte);
    ASSERT_FALSE(mitte->istVollstaendig());
    auto* erledigtKopf = mitte->findChild<QToolButton*>("erledigt_kopf");
    // The middle block's articles are all done, so its done list holds the whole block; opening it
    // builds all of those rows at once.
    QTest::mouseClick(erledigtKopf, Qt::LeftButton, {}, erledigtKopf->rect().center());
    EXPECT_TRUE(mitte->istVollstaendig());
    EXPECT_EQ(idsVon(mitte->findChild<ArtikelListe*>("erledigte_artikel")->modell()), ids(bloecke.at(1), true));

    // Keys on the last block: End goes to its last open article (not the last row built so far),
    // Space marks exactly that one done.
    KategorieSection* letzter = page().section(bloecke.last().id);
    ASSERT_FALSE(letzter->istVollstaendig());
    const QStringList offene = ids(bloecke.last(), false);
    auto* liste = letzter->findChild<ArtikelListe*>("offene_artikel");
    // The first key press on the list completes the block before moving the cursor.
    QTest::keyClick(liste, Qt::Key_Home); // the first key makes the first row current
    EXPECT_TRUE(letzter->istVollstaendig());
    QTest::keyClick(liste, Qt::Key_End);
    ASSERT_TRUE(liste->currentIndex().isValid());
    // End lands on the block's last open article, taken from the full list, not from a partly
    // built model.
    EXPECT_EQ(liste->modell()->zeile(liste->currentIndex().row()).artikel.id, offene.last());
    QTest::keyClick(liste, Qt::Key_Space);
    ASSERT_GE(state().artikelIndex(offene.last()), 0);
    EXPECT_TRUE(state()._artikel[state().artikelIndex(offene.last())].istErledigt);
    // Only the current article is ticked; the one before it stays open.
    EXPECT_FALSE(state()._artikel[state().artikelIndex(offene.at(offene.size() - 2))].istErledigt);
    // The open list now holds every open id except the one ticked.
    EXPECT_EQ(idsVon(liste->modell()), offene.mid(0, offene.size() - 1));
}

// Stored data that names "Snacks" twice in the order and gives two categories that name must still
// yield one block per name, and changes made in that block are stored.
TEST_F(KorblyPageTest, RepeatedOrderEntriesAndSharedCategoryNamesShowOneBlockEach)
{
    // Stored data from hand edits and imports: "Snacks" twice in the order, and a second category
    // that carries the name "Snacks" too.
    const QString reihenfolge = R"(["Snacks","Getraenke","Snacks"])";
    store->setString("supermaerkte", R"([{"id":"s1","name":"Aldi","farbe":"#E31837","kategorieReihenfolge":)"
                                         + reihenfolge + "}]");
    store->setString("kategorien", R"([{"id":"k1","name":"Snacks","produkte":["Chips"]},)"
                                   R"({"id":"k2","name":"Getraenke","produkte":[]},)"
                                   R"({"id":"k3","name":"Snacks","produkte":["Nüsse"]}])");
    store->setString("korbly_s1", R"([{"id":"a","name":"Chips","kategorie":"Snacks"},)"
                                  R"({"id":"b","name":"Cola","kategorie":"Getraenke"},)"
                                  R"({"id":"c","name":"Nüsse","kategorie":"Snacks"}])");
    starte();
    // Redraws do not multiply a block.
    for (int i = 0; i < 3; ++i) {
        // Alternates the filter three times; each switch redraws the blocks.
        menue("filter_button", i % 2 ? "mit_artikeln" : "alle_kategorien");
        // Old sections are deleted later, so the deferred deletes run before the sections are
        // counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(page().findChildren<KategorieSection*>().size(), 2) << "redraw " << i;
    }
    EXPECT_EQ(gezeigteKategorien(), (QStringList{"Snacks", "Getraenke"}));

    // The one "Snacks" block (the first category's) holds the articles of that name, and ticking
    // one there sticks, on screen and in the store.
    KategorieSection* snacks = page().section("k1");
    ASSERT_TRUE(snacks);
    QStringList namen;
    for (const RavivavIvez& a : snacks->daten().artikel)
        namen << a.name;
    // Articles are grouped by category name, so Nüsse, from k3's products, appears in k1's block.
    EXPECT_EQ(namen, (QStringList{"Chips", "Nüsse"}));
    // Both "Snacks" articles are ticked one after the other, with events processed between.
    state()._erledigtUmschalten("c");
    QCoreApplication::processEvents();
    state()._erledigtUmschalten("a");
    QCoreApplication::processEvents();
    ASSERT_TRUE(warteBis([&] {
        const auto& artikel = page().section("k1")->daten().artikel;
        return std::all_of(artikel.cbegin(), artikel.cend(), [](const RavivavIvez& a) { return a.istErledigt; });
    }));
    const auto text = store->getString("korbly_s1");
    ASSERT_TRUE(text);
    QStringList unlesbar;
    for (const RavivavIvez& a : KorblyPageState::leseListe<RavivavIvez>(*store, "x", *text, unlesbar))
        EXPECT_EQ(a.istErledigt, a.id != "b") << a.name.toStdString();
    // The stored order is left as it was.
    EXPECT_TRUE(store->getString("supermaerkte")->contains(reihenfolge));
}

// Builds the app without starte's resize, to check the first window size against a small screen.
// In every tested language, the empty-list text and the add button stay visible.
TEST_F(KorblyPageTest, FirstWindowFitsTheScreenAndTheEmptyListShowsWhole)
{
    // The test platform's screen is smaller than the window's wished size (800 × 600 offscreen):
    // the first window must fit it, in every interface language the empty list's texts show whole.
    QCoro::waitFor(einstellungen.initialisieren(store.get()));
    einstellungen.updateCheckAktiviert = false;
    app = std::make_unique<KorblyApp>(einstellungen, *store);
    app->show();
    ASSERT_TRUE(warteBis([&] { return !page().state()._laedt; }));
    const QRect frei = app->screen()->availableGeometry();
    // Guards the premise: on a taller screen this test would not exercise fitting.
    ASSERT_LT(frei.height(), 820) << "the test screen is expected to be lower than the window's wish";
    EXPECT_TRUE(frei.contains(app->frameGeometry())) << "window outside the screen";
    // Leaves at least 48 px above the window for a desktop's title bar.
    EXPECT_LE(app->height() + 48, frei.height()) << "no room left for a desktop's title bar";
    EXPECT_GE(app->width(), 360);

    const auto imFenster = [&](QWidget* w) {
        return QRect(w->mapTo(app.get(), QPoint(0, 0)), w->size());
    };
    for (const char* sprache : {"de", "pl", "en", "cs", "nl"}) {
        SCOPED_TRACE(sprache);
        QCoro::waitFor(einstellungen.setAktuelleSprache(sprache));
        // Both the minimum width and the current width, since wrapping is tightest at the minimum.
        for (const int breite : {app->minimumWidth(), app->width()}) {
            app->resize(breite, app->height());
            QCoreApplication::processEvents();
            auto* text = widget<QLabel>("tippen_plus_hinzufuegen");
            ASSERT_TRUE(text && text->isVisible());
            // The label lies inside the window and is tall enough for its wrapped text.
            EXPECT_TRUE(app->rect().contains(imFenster(text))) << breite;
            // The text's wrapped size at the label's width; the large height leaves the height
            // unbounded.
            const QRect noetig = text->fontMetrics().boundingRect(QRect(0, 0, text->width(), 10000),
                                                                  Qt::AlignCenter | Qt::TextWordWrap, text->text());
            EXPECT_LE(noetig.width(), text->width()) << breite;
            EXPECT_GE(text->height(), noetig.height()) << breite;
            auto* plus = widget("hinzufuegen_button");
            ASSERT_TRUE(plus && plus->isVisible());
            EXPECT_TRUE(app->rect().contains(imFenster(plus))) << breite;
        }
    }
    // Czech at minimum width, saved as a screenshot.
    QCoro::waitFor(einstellungen.setAktuelleSprache("cs"));
    app->resize(app->minimumWidth(), app->height());
    QCoreApplication::processEvents();
    const QString ordner = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(ordner);
    EXPECT_TRUE(app->grab().toImage().save(ordner + "/erster_start_cs.png"));
}

// At 360 px the six default chips do not fit. The chip row must scroll by wheel and by keyboard
// focus with no classic scroll bar, and report whether more chips lie to the left or right.
TEST_F(KorblyPageTest, SupermarketChipRowScrollsByWheelAndFocusWithoutAClassicScrollBar)
{
    starte();
    app->resize(360, app->height());
    QCoreApplication::processEvents();
    auto* leiste = widget<ChipLeiste>("supermarkt_chips");
    ASSERT_TRUE(leiste && leiste->isVisible());
    QScrollBar* balken = leiste->horizontalScrollBar();
    EXPECT_FALSE(balken->isVisible()) << "a classic scroll bar with arrow buttons shows";
    // A maximum above zero means the chips are wider than the view, so there is something to
    // scroll.
    ASSERT_GT(balken->maximum(), 0) << "six chips should not fit 360 px";
    EXPECT_FALSE(leiste->mehrLinks());
    EXPECT_TRUE(leiste->mehrRechts());

    // A plain mouse wheel (turned down) moves the row to the right.
    QWheelEvent rad(QPointF(50, 20), leiste->mapToGlobal(QPointF(50, 20)), QPoint(), QPoint(0, -240), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(leiste->viewport(), &rad);
    // The vertical wheel moves the row horizontally.
    EXPECT_GT(balken->value(), 0);
    EXPECT_TRUE(leiste->mehrLinks());

    // Keyboard focus on the last chip brings it into view.
    balken->setValue(0);
    auto* letzter = widget<QPushButton>("supermarkt_" + state()._supermaerkte.last().id);
    ASSERT_TRUE(letzter);
    app->activateWindow();
    letzter->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    // The visible part of the row's inner widget: the viewport's origin mapped into it, with the
    // viewport's size.
    const QRect sichtbar(leiste->widget()->mapFrom(leiste->viewport(), QPoint(0, 0)), leiste->viewport()->size());
    EXPECT_TRUE(sichtbar.contains(letzter->geometry())) << "the focused chip is out of view";
    // After scrolling to the last chip, nothing lies to the right.
    EXPECT_FALSE(leiste->mehrRechts());
}

TEST_F(KorblyPageTest, MessageBarIsReadWithItsTextByScreenReaders)
{
    starte();
    state()._artikelHinzufuegen("Milch", QString("Milchprodukte"));
    // The second add of the same name is refused and reports this in the message bar.
    EXPECT_FALSE(state()._artikelHinzufuegen("Milch", QString("Milchprodukte"))); // "Milch" bereits in der Liste
    QCoreApplication::processEvents();
    QLabel* leiste = nachricht();
    ASSERT_TRUE(leiste && leiste->isVisible());
    QAccessibleInterface* zugang = QAccessible::queryAccessibleInterface(leiste);
    ASSERT_TRUE(zugang);
    // Screen readers read the same text that the bar shows.
    EXPECT_EQ(zugang->text(QAccessible::Name), leiste->text());
    EXPECT_TRUE(leiste->text().contains("Milch")) << leiste->text().toStdString();
}

// "Drucken…" (Ctrl+P) and "Als PDF speichern…" in the menu. Ctrl+P opens the system print dialog,
// which prints to a PDF file here (there is no printer on the test machine); the other entry asks
// through the desktop's save dialog for a PDF name.
TEST_F(KorblyPageTest, PrintThroughThePrintDialogAndSaveAsPdfThroughTheSaveDialog)
{
    store->setString("supermaerkte", R"([{"id":"s1","name":"Aldi","farbe":"#E31837","kategorieReihenfolge":["Snacks","Getraenke"]}])");
    store->setString("korbly_s1", R"([{"id":"a","name":"Chips","kategorie":"Snacks","anzahl":3},)"
                                  R"({"id":"b","name":"Cola","kategorie":"Getraenke","preis":5},)"
                                  R"({"id":"c","name":"Brot","kategorie":"Backwaren","istErledigt":true}])");
    starte();

    // Opens the menu by hand, without menue(), to inspect its entries before triggering any.
    QTest::mouseClick(widget<QToolButton>("menue_button"), Qt::LeftButton);
    QMenu* m = nullptr;
    ASSERT_TRUE(warteBis([&] { return (m = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
    QAction* drucken = m->findChild<QAction*>("menue_drucken");
    QAction* pdf = m->findChild<QAction*>("menue_als_pdf");
    ASSERT_TRUE(drucken && pdf);
    // The print entry carries the platform's standard print shortcut.
    EXPECT_EQ(drucken->shortcut(), QKeySequence(QKeySequence::Print));
    // A screen reader reads the entries by the texts shown.
    QStringList gelesen;
    QAccessibleInterface* menueZugang = QAccessible::queryAccessibleInterface(m);
    ASSERT_TRUE(menueZugang);
    for (int i = 0; i < menueZugang->childCount(); ++i)
        gelesen << menueZugang->child(i)->text(QAccessible::Name);
    EXPECT_TRUE(gelesen.contains("Drucken…")) << gelesen.join(" | ").toStdString();
    EXPECT_TRUE(gelesen.contains("Als PDF speichern…")) << gelesen.join(" | ").toStdString();
    m->close();
    QCoreApplication::processEvents();

    // Ctrl+P from the list: the print dialog; printed to a file, the file holds the list.
    const QString ordner = test::freshDir("drucken");
    const QString gedruckt = ordner + "/gedruckt.pdf";
    // Sends Ctrl+P to a widget inside the window. The shortcut has window context, so the window
    // must be active first.
    const auto strgP = [&] {
        app->activateWindow(); // window shortcuts act in the active window
        ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
        QTest::keyClick(widget<QToolButton>("menue_button"), Qt::Key_P, Qt::ControlModifier);
    };
    strgP();
    auto* druck = qobject_cast<QPrintDialog*>(dialog("druck_dialog"));
    ASSERT_TRUE(druck);
    // "filename" is the print dialog's own file-name field; filling it and accepting prints to
    // that file.
    auto* dateiFeld = druck->findChild<QLineEdit*>("filename");
    ASSERT_TRUE(dateiFeld);
    dateiFeld->setText(gedruckt);
    druck->accept();
    // The file appears asynchronously; the wait ends once it has content.
    ASSERT_TRUE(warteBis([&] { return QFileInfo(gedruckt).size() > 0; }, 10000));
    // The text checks run only where pdftotext is installed.
    if (!QStandardPaths::findExecutable("pdftotext").isEmpty()) {
        QProcess p;
        p.start("pdftotext", {"-layout", "-enc", "UTF-8", gedruckt, "-"});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        const qsizetype snacks = text.indexOf("Snacks");
        const qsizetype getraenke = text.indexOf("Getränke");
        EXPECT_GE(snacks, 0) << text.toStdString();
        // The printed blocks follow the supermarket's order: Snacks before Getränke.
        EXPECT_GT(getraenke, snacks) << text.toStdString();
        EXPECT_TRUE(text.contains("3 x Chips"));
        // Done articles are left out of the print.
        EXPECT_FALSE(text.contains("Brot"));
        // Only Cola has a price, 5,00; Chips and the done Brot have none.
        EXPECT_TRUE(text.contains("Gesamtbetrag: 5,00 €"));
    }

    // Cancelled, the print dialog prints nothing.
    QFile::remove(gedruckt);
    strgP();
    druck = qobject_cast<QPrintDialog*>(dialog("druck_dialog"));
    ASSERT_TRUE(druck);
    druck->reject();
    QCoreApplication::processEvents();
    // Rejecting the dialog prints nothing, so the removed file is not recreated.
    EXPECT_FALSE(QFile::exists(gedruckt));

    // "Als PDF speichern…": the save dialog for PDF files with the supermarket and the day as name.
    menue("menue_button", "menue_als_pdf");
    QFileDialog* speichern = nullptr;
    // The save dialog is searched under the window, not under the page.
    ASSERT_TRUE(warteBis([&] {
        for (QFileDialog* f : app->findChildren<QFileDialog*>("pdf_speichern_datei_dialog"))
            if (f->isVisible())
                speichern = f;
        return speichern != nullptr;
    }));
    EXPECT_EQ(speichern->nameFilters(), QStringList{"PDF (*.pdf)"});
    EXPECT_EQ(speichern->windowTitle(), "Als PDF speichern…");
    // The suggested name is the supermarket's name plus today's date in ISO form, in the Documents
    // folder.
    const QString name = "Aldi " + QDate::currentDate().toString(Qt::ISODate) + ".pdf";
    EXPECT_EQ(speichern->selectedFiles(),
              QStringList{QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/" + name});
    speichern->setDirectory(ordner);
    // Accepting after changing the directory saves into the test folder under the suggested name.
    static_cast<QDialog*>(speichern)->accept();
    // The message bar names the saved file's full path on a second line.
    ASSERT_TRUE(warteBis([&] { return nachricht()->text() == "PDF gespeichert:\n" + ordner + "/" + name; }))
        << nachricht()->text().toStdString();
    QFile datei(ordner + "/" + name);
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    // A PDF file starts with this header.
    EXPECT_EQ(datei.read(5), "%PDF-");

    // Under another page (the add page) Ctrl+P prints nothing.
    state()._artikelHinzufuegenMitDialog();
    ASSERT_TRUE(warteBis([&] { return !widget("haupt_ansicht")->isVisible(); }));
    strgP();
    QCoreApplication::processEvents();
    // With the main view hidden, Ctrl+P opens no print dialog.
    EXPECT_FALSE(page().findChild<QPrintDialog*>("druck_dialog"));
}
