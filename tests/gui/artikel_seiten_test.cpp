// The add, edit and search pages over the real main page: typing into the fields, pressing the
// buttons, and what the list and the store hold afterwards.

#include "core/settings/einstellungen.h"
#include "core/store/preference_store.h"
#include "core/text/ui_uebersetzer.h"
#include "gui/hauptseite/kategorie_section.h"
#include "gui/hauptseite/artikel_liste.h"
#include "gui/korbly_app.h"
#include "gui/hauptseite/nachrichten_leiste.h"
#include "gui/seiten/artikel_bearbeiten_seite.h"
#include "gui/seiten/artikel_formular_widget.h"
#include "gui/seiten/artikel_hinzufuegen_seite.h"
#include "gui/seiten/artikel_suche_page.h"
#include "gui/seiten/bild_auswahl.h"
#include "gui/seiten/gui_main_page_seiten.h"
#include "gui/widgets/namens_vorschlag_popup.h"
#include "gui/widgets/sprach_text_feld.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QCoro/QCoroTask>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace korbly;
using korbly::test::warteBis;

namespace {

// A picture of a few coloured stripes as PNG bytes.
QByteArray testBild(QColor farbe)
{
    // 320 by 200 pixels in the given colour, with a white band over rows 70 to 129. A pixel in row
    // 10, where the edit test samples, always shows the colour itself.
    QImage bild(320, 200, QImage::Format_RGB32);
    QPainter p(&bild);
    p.fillRect(bild.rect(), farbe);
    p.fillRect(QRect(0, 70, 320, 60), Qt::white);
    p.end();
    // Encodes into memory, so the gallery answers with exactly these PNG bytes and a test can
    // compare them byte for byte with the saved photo file.
    QByteArray bytes;
    QBuffer puffer(&bytes);
    puffer.open(QIODevice::WriteOnly);
    bild.save(&puffer, "PNG");
    return bytes;
}

// Types text key by key, also characters beyond ASCII (which QTest::keyClicks cannot).
void tastenText(QWidget* w, const QString& text)
{
    // Each character is sent as a press and a release that carry only the text, with key code 0,
    // so a line edit inserts it as a typed character.
    for (const QChar c : text) {
        QKeyEvent druck(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &druck);
        QKeyEvent los(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &los);
    }
    // Pending events, such as the suggestion list reacting to the text, are processed once after
    // the whole text.
    QCoreApplication::processEvents();
}

// The gallery of the tests: answers a fixed picture (or nothing) and counts the questions.
class TestGalerie final : public BildAuswahl
{
public:
    // Starts with a test picture. Resetting bild makes the picker return nothing.
    std::optional<QByteArray> bild = testBild(QColor(0xE5, 0x39, 0x35));
    int gefragt = 0;
    // Counts each call and answers with bild as it stands then; the parent widget is not used.
    QCoro::Task<std::optional<QByteArray>> waehleBild(QWidget*) override
    {
        ++gefragt;
        std::optional<QByteArray> antwort = bild;
        co_return antwort;
    }
};

class ArtikelSeitenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fresh store for each test, so no list or setting carries over between tests.
        store = PreferenceStore::open(test::freshDir("seiten") + "/prefs.sqlite");
        ASSERT_TRUE(store);
    }
    void TearDown() override
    {
        // The app is destroyed first. Deferred deletions are then flushed so widgets scheduled
        // with deleteLater are gone before the next test. The language is reset because
        // UiUebersetzer::setCurrentLanguage is global and one test switches it to Polish.
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        UiUebersetzer::setCurrentLanguage(QStringLiteral("de"));
    }

    void starte(bool mehrsprachig = true)
    {
        QCoro::waitFor(einstellungen.initialisieren(store.get()));
        // Both settings are changed after initialisation and before the app is built, so the app
        // starts with them.
        einstellungen.updateCheckAktiviert = false;
        einstellungen.mehrsprachig = mehrsprachig;
        app = std::make_unique<KorblyApp>(einstellungen, *store);
        app->resize(480, 860);
        app->show();
        // Tests act only after the main page has finished loading.
        ASSERT_TRUE(warteBis([&] { return !page().state()._laedt; }));
        // The test gallery is installed on the page's page set, so photo requests from the pages
        // reach TestGalerie.
        page().seiten().setBildAuswahl(&galerie);
    }

    KorblyPage& page() { return app->page(); }
    KorblyPageState& state() { return page().state(); }
    // The topmost page on the stack, or null when only the main page shows.
    Seite* oberste() { return page().seitenStapel().oberste(); }

    template<typename T = QWidget>
    T* finde(const QString& name)
    {
        // Searches the topmost page when one is open and the main page otherwise, so a name such
        // as name_de finds the field of the page in front.
        QWidget* wurzel = oberste() ? static_cast<QWidget*>(oberste()) : static_cast<QWidget*>(&page());
        return wurzel->findChild<T*>(name);
    }

    // Escape in a field of the window. (The offscreen platform does not give the window back its
    // activation after a dialog, which a desktop does.)
    void escape(QWidget* w)
    {
        app->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
        QTest::keyClick(w, Qt::Key_Escape);
    }

    // The text of the message bar, where errors and confirmations appear.
    QString nachricht() { return page().findChild<NachrichtenLeiste*>()->text(); }

    void klick(QWidget* w)
    {
        // A click on a missing or hidden widget fails the test instead of doing nothing.
        ASSERT_TRUE(w);
        ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        QCoreApplication::processEvents();
    }

    QDialog* dialog(const QString& name)
    {
        QDialog* d = nullptr;
        // Waits for a visible dialog with this object name anywhere under the app, because dialogs
        // appear only after the click's events are handled.
        warteBis([&] { return (d = app->findChild<QDialog*>(name)) && d->isVisible(); });
        return d;
    }

    // Types into a voice text field of the open page.
    void tippe(const QString& feld, const QString& text)
    {
        auto* f = finde<SprachTextFeld>(feld);
        ASSERT_TRUE(f) << feld.toStdString();
        f->eingabe()->setFocus();
        // Selecting all first makes the typed text replace the old contents. For an empty text,
        // one Backspace deletes the selection.
        f->eingabe()->selectAll();
        if (text.isEmpty())
            QTest::keyClick(f->eingabe(), Qt::Key_Backspace);
        else
            tastenText(f->eingabe(), text);
    }
    void tippeZeile(const QString& feld, const QString& text)
    {
        auto* f = finde<QLineEdit>(feld);
        ASSERT_TRUE(f) << feld.toStdString();
        // The line edit is cleared with select-all and Backspace before typing, so the new text
        // never mixes with the old.
        f->selectAll();
        QTest::keyClick(f, Qt::Key_Backspace);
        tastenText(f, text);
    }
    void waehle(const QString& auswahl, const QString& wert)
    {
        auto* c = finde<QComboBox>(auswahl);
        ASSERT_TRUE(c);
        // Looks first for an item whose data equals the value and falls back to the shown text, so
        // both a category's data value and a visible unit name work.
        const int i = c->findData(wert);
        const int j = i >= 0 ? i : c->findText(wert);
        ASSERT_GE(j, 0) << wert.toStdString();
        c->setCurrentIndex(j);
    }

    // Opens the gallery sheet from the photo button and takes the test picture.
    void fotoWaehlen()
    {
        klick(finde<QPushButton>("foto_hinzufuegen"));
        QDialog* sheet = dialog("galerie_sheet");
        ASSERT_TRUE(sheet);
        klick(sheet->findChild<QPushButton*>("galerie"));
        // An empty object name matches any ArtikelFormularWidget. The wait ends once the picked
        // picture is shown.
        ASSERT_TRUE(warteBis([&] { return finde<ArtikelFormularWidget>("")->zeigtFoto(); }));
    }

    void screenshot(const QString& name)
    {
        QCoreApplication::processEvents();
        // Screenshots are saved next to the test binary; the test only expects the save to
        // succeed.
        const QString ordner = QCoreApplication::applicationDirPath() + "/screenshots";
        QDir().mkpath(ordner);
        EXPECT_TRUE(app->grab().toImage().save(ordner + "/" + name));
    }

    QStringList gespeicherteNamen()
    {
        QStringList unlesbar, namen;
        // Reads the raw stored list of the selected supermarket and parses it with leseListe. A
        // missing key gives an empty list.
        const auto text = store->getString("korbly_" + state()._ausgewaehlterSupermarktId);
        if (text)
            for (const auto& a : KorblyPageState::leseListe<RavivavIvez>(*store, "x", *text, unlesbar))
                namen << a.name;
        return namen;
    }

    // Returns a pointer into state()._artikel. It is valid only until that list changes, which is
    // why tests call artikel again after each change.
    const RavivavIvez* artikel(const QString& name)
    {
        for (const RavivavIvez& a : state()._artikel)
            if (a.name == name)
                return &a;
        return nullptr;
    }

    // Opens the edit page of an article through its row: a click opens the row, its pencil edits.
    void bearbeiteUeberZeile(const QString& id)
    {
        // Finds the article first, then its category section by matching the category's name to
        // the article and taking its id, then the open or done list inside that section.
        const RavivavIvez* a = nullptr;
        for (const RavivavIvez& x : state()._artikel)
            if (x.id == id)
                a = &x;
        ASSERT_TRUE(a);
        KategorieSection* section = nullptr;
        for (const Kategorie& k : state()._kategorien)
            if (k.name == a->kategorie)
                section = page().section(k.id);
        ASSERT_TRUE(section);
        auto* liste = section->findChild<ArtikelListe*>(a->istErledigt ? "erledigte_artikel" : "offene_artikel");
        ASSERT_TRUE(liste);
        const auto index = [&] { return liste->modell()->index(liste->modell()->zeileVon(id)); };
        // An empty edit area means the row is closed. One click on the row opens it, and the
        // layout is redone so the pencil's rectangle is known.
        if (liste->bereichRechteck(index(), ZeilenBereich::bearbeiten).isEmpty()) {
            QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->bereichRechteck(index(), ZeilenBereich::zeile).center());
            QCoreApplication::processEvents();
            liste->doItemsLayout();
        }
        const QRect stift = liste->bereichRechteck(index(), ZeilenBereich::bearbeiten);
        ASSERT_FALSE(stift.isEmpty());
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, stift.center());
        // Waits until the edit page is the topmost page.
        ASSERT_TRUE(warteBis([&] { return qobject_cast<ArtikelBearbeitenSeite*>(oberste()); }));
    }

    std::unique_ptr<PreferenceStore> store;
    AppEinstellungen einstellungen;
    std::unique_ptr<KorblyApp> app;
    TestGalerie galerie;
};

} // namespace

// ---- Add page ----

TEST_F(ArtikelSeitenTest, AddingWithAllFieldsPutsTheArticleOnTheListAndInTheStore)
{
    starte();
    klick(page().findChild<QToolButton*>("hinzufuegen_button"));
    auto* seite = qobject_cast<ArtikelHinzufuegenSeite*>(oberste());
    ASSERT_TRUE(seite);
    EXPECT_EQ(seite->titel(), "Artikel hinzufügen");
    // While the add page is open, it covers the main page's add button.
    EXPECT_FALSE(page().findChild<QToolButton*>("hinzufuegen_button")->isVisible()) << "the main page's button is covered";
    EXPECT_TRUE(seite->formular()->nameFeld()->eingabe()->hasFocus());

    // The add button follows the German name.
    QToolButton* hinzufuegen = seite->hinzufuegenKnopf();
    EXPECT_FALSE(hinzufuegen->isEnabled());
    // Blanks alone keep the button disabled, so the name is checked after trimming.
    tippe("name_de", "  ");
    EXPECT_FALSE(hinzufuegen->isEnabled());
    tippe("name_de", "Bergkäse");
    EXPECT_TRUE(hinzufuegen->isEnabled());
    tippe("name_de", "");
    EXPECT_FALSE(hinzufuegen->isEnabled());

    tippe("name_de", "Bergkäse");
    tippe("name_en", "Mountain cheese");
    waehle("kategorie", "Milchprodukte");
    tippeZeile("anzahl", "3");
    // The price is typed with a comma and the euro sign and must come out as 4.49.
    tippeZeile("preis", "4,49 €");
    // The amount carries the unit word kg while the unit box below chooses Gramm; only the number
    // 2 is kept as the amount.
    tippeZeile("menge", "2 kg");
    waehle("einheit", "Gramm");
    tippe("bemerkung", "am Stück");
    fotoWaehlen();
    EXPECT_EQ(galerie.gefragt, 1);
    screenshot("artikel_hinzufuegen.png");

    // Adding closes the page, so the wait ends when no page is left on the stack.
    klick(hinzufuegen);
    ASSERT_TRUE(warteBis([&] { return !oberste(); }));
    const RavivavIvez* a = artikel(QString::fromUtf8("Bergkäse"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->anzahl, 3);
    EXPECT_EQ(a->preis, 4.49);
    EXPECT_EQ(a->menge, 2.0);
    EXPECT_EQ(a->einheit, Mengeneinheit::gramm) << "the unit the person chose stands over a word in the amount";
    EXPECT_EQ(a->kategorie, QString("Milchprodukte"));
    EXPECT_EQ(a->bemerkung, QString::fromUtf8("am Stück"));
    // Only the filled English field yields a translation; the empty foreign fields leave no
    // entries.
    EXPECT_EQ(a->nameTranslations, (QMap<QString, QString>{{"en", "Mountain cheese"}}));
    ASSERT_TRUE(a->fotoPath);
    QFile foto(*a->fotoPath);
    ASSERT_TRUE(foto.open(QIODevice::ReadOnly));
    EXPECT_EQ(foto.readAll(), *galerie.bild) << "the picked bytes, unchanged";
    EXPECT_EQ(a->id.size(), 36);
    EXPECT_EQ(gespeicherteNamen(), QStringList{QString::fromUtf8("Bergkäse")});
    EXPECT_TRUE(page().findChild<QToolButton*>("hinzufuegen_button")->isVisible());
    // The standard-product box was not ticked, so the category's products do not gain the name.
    EXPECT_FALSE(state()._kategorien[1].produkte.contains(QString::fromUtf8("Bergkäse")));
}

TEST_F(ArtikelSeitenTest, MissingNameOrCategoryKeepsThePageOpenAndEscapeLeavesWithoutAdding)
{
    starte();
    klick(page().findChild<QToolButton*>("hinzufuegen_button"));
    auto* seite = qobject_cast<ArtikelHinzufuegenSeite*>(oberste());
    ASSERT_TRUE(seite);
    seite->_speichern(); // the button is disabled without a name; the save still checks it
    EXPECT_EQ(nachricht(), "Bitte geben Sie einen Artikelnamen ein");
    tippe("name_de", "Quark");
    // With a name but no category, the button works, but the save refuses with a message and the
    // page stays open.
    klick(seite->hinzufuegenKnopf());
    EXPECT_EQ(nachricht(), QString::fromUtf8("Bitte wählen Sie eine Kategorie aus"));
    EXPECT_EQ(oberste(), seite);

    // The scanner buttons only tell that they are not available.
    klick(finde<QToolButton>("barcode_button"));
    EXPECT_EQ(nachricht(), QString::fromUtf8("Barcodescanner ist in dieser Platform nicht verfügbar"));
    klick(finde<QToolButton>("text_scan_button"));
    EXPECT_EQ(nachricht(), QString::fromUtf8("OCR ist auf dieser Plattform nicht verfügbar"));

    // A dismissed gallery sheet and a picker that gives nothing leave the photo area as it was.
    klick(finde<QPushButton>("foto_hinzufuegen"));
    QDialog* sheet = dialog("galerie_sheet");
    ASSERT_TRUE(sheet);
    // Escape dismisses the sheet without asking the gallery.
    QTest::keyClick(sheet, Qt::Key_Escape);
    // From here on the gallery answers nothing.
    galerie.bild.reset();
    klick(finde<QPushButton>("foto_hinzufuegen"));
    klick(dialog("galerie_sheet")->findChild<QPushButton*>("galerie"));
    // Exactly one question reached the gallery: the one made after the sheet was dismissed.
    EXPECT_TRUE(warteBis([&] { return galerie.gefragt == 1; }));
    EXPECT_FALSE(seite->formular()->zeigtFoto());

    // Escape in the name field leaves the page without adding anything.
    escape(seite->formular()->nameFeld()->eingabe());
    ASSERT_TRUE(warteBis([&] { return !oberste(); }));
    EXPECT_TRUE(state()._artikel.isEmpty());
    EXPECT_TRUE(gespeicherteNamen().isEmpty());
}

TEST_F(ArtikelSeitenTest, ForeignNameFieldsFollowTheMultilingualSettingAndTheInterfaceLanguage)
{
    starte();
    klick(page().findChild<QToolButton*>("hinzufuegen_button"));
    auto* pl = finde<SprachTextFeld>("name_pl");
    ASSERT_TRUE(pl);
    EXPECT_TRUE(pl->isVisible());
    // A label names each language in its own script, and a hint gives an example word in that
    // language.
    EXPECT_EQ(pl->label(), "Produktname (Polski)");
    EXPECT_EQ(pl->hinweis(), QString::fromUtf8("z.B. Jabłko"));
    EXPECT_EQ(finde<SprachTextFeld>("name_cs")->label(), QString::fromUtf8("Produktname (Čeština)"));
    EXPECT_EQ(finde<SprachTextFeld>("name_nl")->hinweis(), "bijv. Appel");
    // The unit box lists its units alphabetically. Neither the unit box nor the category box has a
    // preselection.
    QStringList einheiten;
    for (int i = 0; i < finde<QComboBox>("einheit")->count(); ++i)
        einheiten << finde<QComboBox>("einheit")->itemText(i);
    EXPECT_EQ(einheiten, (QStringList{"Bund", "Dutzend", "Gramm", "Kasten", "Kilogramm", "Kiste", "Liter", "Milliliter",
                                      "Netz", "Paar", "Packung", "Pfund", "Schale", "Stueck"}));
    EXPECT_EQ(finde<QComboBox>("kategorie")->currentIndex(), -1);
    EXPECT_EQ(finde<QComboBox>("einheit")->currentIndex(), -1);

    // Turning multilingual off while the page is open hides the foreign fields, and the German
    // field stays.
    QCoro::waitFor(einstellungen.setMehrsprachig(false));
    EXPECT_FALSE(pl->isVisible());
    EXPECT_TRUE(finde<SprachTextFeld>("name_de")->isVisible());
    // The page is closed from code, so the next add page is built afresh with the new settings.
    oberste()->schliessen();
    ASSERT_TRUE(warteBis([&] { return !oberste(); }));

    // In Polish the fields have no hints, and the categories show in Polish.
    QCoro::waitFor(einstellungen.setMehrsprachig(true));
    QCoro::waitFor(einstellungen.setAktuelleSprache("pl"));
    // Both the settings language and the global interface translator switch to Polish.
    UiUebersetzer::setCurrentLanguage("pl");
    klick(page().findChild<QToolButton*>("hinzufuegen_button"));
    EXPECT_TRUE(finde<SprachTextFeld>("name_pl")->hinweis().isEmpty());
    EXPECT_TRUE(finde<SprachTextFeld>("name_en")->hinweis().isEmpty());
    EXPECT_EQ(oberste()->titel(), UiUebersetzer::translate("artikel_hinzufuegen"));
    // In Polish an item's shown text differs from its data, which keeps the value that waehle and
    // currentData use.
    EXPECT_NE(finde<QComboBox>("kategorie")->itemText(1), finde<QComboBox>("kategorie")->itemData(1).toString());
}

TEST_F(ArtikelSeitenTest, AsStandardProductAddsTheChipAndItsPicture)
{
    starte();
    klick(page().findChild<QToolButton*>("hinzufuegen_button"));
    tippe("name_de", "Ziegenkäse");
    waehle("kategorie", "Milchprodukte");
    fotoWaehlen();
    // With the box ticked, the add also saves the name as a product of the chosen category, with
    // the picked photo as its picture.
    klick(finde<QCheckBox>("als_standardprodukt"));
    // Return in the name field adds the same way the button does.
    QTest::keyClick(finde<SprachTextFeld>("name_de")->eingabe(), Qt::Key_Return);
    ASSERT_TRUE(warteBis([&] { return !oberste(); }));
    const QString name = QString::fromUtf8("Ziegenkäse");
    // The main page shows a widget named produkt_ plus the name once the product exists.
    ASSERT_TRUE(warteBis([&] { return page().findChild<QWidget*>("produkt_" + name) != nullptr; }));
    EXPECT_TRUE(store->getString("kategorien")->contains(name));
    // The picture is stored as the Base64 text of the picked PNG bytes.
    EXPECT_EQ(state()._standardProdukteBilder.value(name), QString::fromLatin1(galerie.bild->toBase64()));
}

// ---- Suggestions while typing ----

namespace {

// The names of the current suggestions as shown, in list order.
QStringList vorschlagNamen(const NamensVorschlagPopup* popup)
{
    QStringList namen;
    for (const NamensVorschlag& v : popup->vorschlaege())
        namen << v.anzeigename;
    return namen;
}

} // namespace

TEST_F(ArtikelSeitenTest, AddPageSuggestsNamesAndTakesOneWithItsCategoryByKeyboardAndMouse)
{
    starte();
    // Milchreis is on the list under Backwaren before the page opens.
    state()._artikelHinzufuegen("Milchreis", QString("Backwaren"));
    klick(page().findChild<QToolButton*>("hinzufuegen_button"));
    auto* seite = qobject_cast<ArtikelHinzufuegenSeite*>(oberste());
    ASSERT_TRUE(seite);
    NamensVorschlagPopup* popup = seite->vorschlaege();
    QLineEdit* name = seite->formular()->nameFeld()->eingabe();
    QComboBox* kategorie = finde<QComboBox>("kategorie");

    tippe("name_de", "Mil");
    ASSERT_TRUE(popup->istOffen());
    const QStringList gezeigt = vorschlagNamen(popup);
    EXPECT_EQ(gezeigt.first(), "Milchreis") << "a name from the list, on it once, before the products";
    const int milch = static_cast<int>(gezeigt.indexOf("Milch"));
    ASSERT_GE(milch, 0) << gezeigt.join(", ").toStdString();
    EXPECT_EQ(popup->markiert(), -1) << "nothing is highlighted until Down";
    // The list lies under the field, inside the window, and is read as a list of named items.
    const QRect feld(name->mapTo(app.get(), QPoint(0, 0)), name->size());
    const QRect liste = popup->liste()->geometry();
    // The list's top lies at or below the field's bottom, and its left edge lines up with the
    // field.
    EXPECT_GE(liste.top(), feld.bottom());
    EXPECT_EQ(liste.left(), feld.left());
    EXPECT_TRUE(app->rect().contains(liste));
    QAccessibleInterface* zugang = QAccessible::queryAccessibleInterface(popup->liste());
    ASSERT_TRUE(zugang);
    EXPECT_EQ(zugang->role(), QAccessible::List);
    EXPECT_EQ(zugang->text(QAccessible::Name), QString::fromUtf8("Vorschläge"));
    // Each suggestion is one accessible child, named by its name and its category.
    EXPECT_EQ(zugang->childCount(), gezeigt.size());
    ASSERT_GT(zugang->childCount(), milch);
    EXPECT_EQ(zugang->child(milch)->text(QAccessible::Name), "Milch, Milchprodukte");
    screenshot("vorschlaege_hinzufuegen.png");

    // Down to "Milch", Enter: the field and the category; the page stays open.
    for (int i = 0; i <= milch; ++i)
        QTest::keyClick(name, Qt::Key_Down);
    // The loop above pressed Down milch + 1 times, because the first press leaves the
    // unhighlighted -1. For milch = 2 that is -1 to 0, then 1, then 2.
    EXPECT_EQ(popup->markiert(), milch);
    // Return with a row highlighted takes that row instead of adding.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_FALSE(popup->istOffen());
    EXPECT_EQ(name->text(), "Milch");
    EXPECT_EQ(kategorie->currentData().toString(), "Milchprodukte");
    EXPECT_EQ(oberste(), seite) << "taking a suggestion does not add yet";
    EXPECT_TRUE(name->hasFocus());

    // Esc closes the list only; Up from the first row goes back to the typed text.
    tippe("name_de", "Butter");
    ASSERT_TRUE(popup->istOffen());
    QTest::keyClick(name, Qt::Key_Down);
    QTest::keyClick(name, Qt::Key_Up);
    EXPECT_EQ(popup->markiert(), -1);
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_FALSE(popup->istOffen());
    EXPECT_EQ(oberste(), seite);
    // Escape closed only the list: the typed text is unchanged and the page remains.
    EXPECT_EQ(name->text(), "Butter");

    // A click takes a row.
    tippe("name_de", "brot");
    ASSERT_TRUE(popup->istOffen());
    const int zeile = static_cast<int>(vorschlagNamen(popup).indexOf("Brot"));
    ASSERT_GE(zeile, 0) << vorschlagNamen(popup).join(", ").toStdString();
    const QRect r = popup->liste()->visualRect(popup->liste()->model()->index(zeile, 0));
    // The click goes to the viewport at the row's centre, where the list view takes it.
    QTest::mouseClick(popup->liste()->viewport(), Qt::LeftButton, {}, r.center());
    QCoreApplication::processEvents();
    EXPECT_EQ(name->text(), "Brot");
    // Brot brings its own category, Backwaren, in place of Milchprodukte chosen earlier.
    EXPECT_EQ(kategorie->currentData().toString(), "Backwaren");
    EXPECT_FALSE(popup->istOffen());
    EXPECT_TRUE(name->hasFocus()) << "the click leaves the focus in the field";

    // Enter with the list open and nothing highlighted adds as always.
    tippe("name_de", "Milch");
    ASSERT_TRUE(popup->istOffen());
    // Nothing is highlighted after typing, so Return adds with the current fields, including the
    // category the click set.
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_TRUE(warteBis([&] { return !oberste(); }));
    ASSERT_TRUE(artikel("Milch"));
    EXPECT_EQ(artikel("Milch")->kategorie, QString("Backwaren")) << "the category the click chose";
}

TEST_F(ArtikelSeitenTest, AddPageSuggestsANameAddedBeforeAfterItsArticleWasDeleted)
{
    starte();
    // No category offers "Quark" as a product here: only the names added before can suggest it.
    for (Kategorie& k : state()._kategorien)
        k.produkte.removeAll("Quark");
    // Opens a fresh add page from the main page's button and returns it, or null if another page
    // is on top.
    const auto oeffneHinzufuegen = [&]() -> ArtikelHinzufuegenSeite* {
        klick(page().findChild<QToolButton*>("hinzufuegen_button"));
        return qobject_cast<ArtikelHinzufuegenSeite*>(oberste());
    };
    ArtikelHinzufuegenSeite* seite = oeffneHinzufuegen();
    ASSERT_TRUE(seite);
    tippe("name_de", "Qua");
    EXPECT_FALSE(vorschlagNamen(seite->vorschlaege()).contains("Quark")) << "not known yet";
    tippe("name_de", "Quark");
    waehle("kategorie", "Milchprodukte");
    klick(seite->hinzufuegenKnopf());
    ASSERT_TRUE(warteBis([&] { return !oberste(); }));
    ASSERT_TRUE(artikel("Quark"));
    // Deleting the article removes it from the list and the store, but the name added earlier is
    // still known to the suggestions.
    state()._artikelLoeschen(artikel("Quark")->id);
    ASSERT_FALSE(artikel("Quark"));
    EXPECT_FALSE(gespeicherteNamen().contains("Quark"));

    seite = oeffneHinzufuegen();
    ASSERT_TRUE(seite);
    NamensVorschlagPopup* popup = seite->vorschlaege();
    tippe("name_de", "Qua");
    ASSERT_TRUE(popup->istOffen());
    const QStringList gezeigt = vorschlagNamen(popup);
    // Quark comes first among the suggestions for Qua.
    ASSERT_EQ(gezeigt.value(0), "Quark") << gezeigt.join(", ").toStdString();
    // Taken by keyboard, it brings its category along.
    QLineEdit* name = seite->formular()->nameFeld()->eingabe();
    // Backwaren is chosen first, so the switch to Milchprodukte below can only come from the
    // suggestion.
    waehle("kategorie", "Backwaren");
    QTest::keyClick(name, Qt::Key_Down);
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(name->text(), "Quark");
    EXPECT_EQ(finde<QComboBox>("kategorie")->currentData().toString(), "Milchprodukte");
}

TEST_F(ArtikelSeitenTest, SearchPageSuggestsNamesAndTheChosenOneBecomesTheSearch)
{
    starte();
    state()._artikelHinzufuegen("Hafermilch", QString("Getraenke"));
    klick(page().findChild<QToolButton*>("suche_button"));
    auto* seite = qobject_cast<ArtikelSuchePage*>(oberste());
    ASSERT_TRUE(seite);
    NamensVorschlagPopup* popup = seite->vorschlaege();
    QTest::keyClicks(seite->suchFeld(), "mil");
    ASSERT_TRUE(popup->istOffen());
    const QStringList gezeigt = vorschlagNamen(popup);
    EXPECT_TRUE(gezeigt.contains("Milch")) << gezeigt.join(", ").toStdString();
    EXPECT_TRUE(gezeigt.contains("Hafermilch"));
    EXPECT_LT(gezeigt.indexOf("Milch"), gezeigt.indexOf("Hafermilch")) << "a prefix before a match inside";
    screenshot("vorschlaege_suche.png");

    // Down highlights the first suggestion, and Return puts it into the search field.
    QTest::keyClick(seite->suchFeld(), Qt::Key_Down);
    QTest::keyClick(seite->suchFeld(), Qt::Key_Return);
    EXPECT_FALSE(popup->istOffen());
    EXPECT_EQ(seite->suchFeld()->text(), gezeigt.first());
    // Every hit then contains the chosen name, ignoring case.
    for (const SucheItem& s : seite->treffer())
        EXPECT_TRUE(s.produktname.contains(gezeigt.first(), Qt::CaseInsensitive)) << s.produktname.toStdString();
    EXPECT_EQ(oberste(), seite) << "taking a suggestion adds nothing";

    // With the list closed, Down moves into the hits as before.
    QTest::keyClick(seite->suchFeld(), Qt::Key_Down);
    EXPECT_TRUE(seite->liste()->hasFocus());
}

// ---- Edit page ----

TEST_F(ArtikelSeitenTest, EditingWithOnlyAnEnglishNameAndTheWidthRule)
{
    starte();
    state()._artikelHinzufuegen("Quark", QString("Milchprodukte"));
    // The only article on the list is at index 0.
    bearbeiteUeberZeile(state()._artikel[0].id);
    auto* seite = qobject_cast<ArtikelBearbeitenSeite*>(oberste());
    EXPECT_EQ(seite->titel(), "Artikel bearbeiten");
    EXPECT_EQ(finde<QComboBox>("kategorie")->currentData().toString(), "Milchprodukte");
    EXPECT_EQ(finde<QLineEdit>("anzahl")->text(), "1");
    // The edit page has no standard-product box.
    EXPECT_EQ(finde<QCheckBox>("als_standardprodukt"), nullptr);

    // 480 wide: icons; 400: the menu; 401: icons again.
    EXPECT_TRUE(finde<QToolButton>("barcode_button")->isVisible());
    EXPECT_FALSE(finde<QToolButton>("mehr_button")->isVisible());
    // At 400 wide the scanner icons give way to the menu button; at 401 they return, so the switch
    // lies between these two widths.
    app->resize(400, 860);
    // Waits until the resize has reached the page before checking the buttons.
    ASSERT_TRUE(warteBis([&] { return seite->width() == 400; }));
    EXPECT_FALSE(finde<QToolButton>("barcode_button")->isVisible());
    EXPECT_TRUE(finde<QToolButton>("mehr_button")->isVisible());
    app->resize(401, 860);
    ASSERT_TRUE(warteBis([&] { return seite->width() == 401; }));
    EXPECT_TRUE(finde<QToolButton>("barcode_button")->isVisible());
    EXPECT_FALSE(finde<QToolButton>("mehr_button")->isVisible());
    // Back to 480 wide for the rest of the test.
    app->resize(480, 860);

    // With the German name emptied, saving is disabled.
    tippe("name_de", "");
    EXPECT_FALSE(seite->speichernKnopf()->isEnabled());
    // An English name alone is enough to save.
    tippe("name_en", "Curd");
    EXPECT_TRUE(seite->speichernKnopf()->isEnabled());
    klick(seite->speichernKnopf());
    ASSERT_TRUE(warteBis([&] { return !oberste(); }));
    // The English name becomes the article's name and its only translation.
    EXPECT_EQ(state()._artikel[0].name, "Curd");
    EXPECT_EQ(state()._artikel[0].nameTranslations, (QMap<QString, QString>{{"en", "Curd"}}));
    EXPECT_EQ(gespeicherteNamen(), QStringList{"Curd"});
    // The lestra list of the supermarket also gets the new name.
    EXPECT_TRUE(store->getString("lestra_" + state()._ausgewaehlterSupermarktId)->contains("Curd"));
}

TEST_F(ArtikelSeitenTest, EditPhotoPrecedenceRemovalAndTheStandardProductDialog)
{
    starte();
    // Milch is a standard product with a stored picture; the article also has a photo of its own.
    const QByteArray standardBild = testBild(QColor(0x1E, 0x88, 0xE5));
    // The product picture is stored as Base64 under the product name.
    state()._standardProdukteBilder.insert("Milch", QString::fromLatin1(standardBild.toBase64()));
    state()._artikelHinzufuegen("Milch", QString("Milchprodukte"));
    const QString eigenes = test::freshDir("eigenes_foto") + "/milch.png";
    {
        QFile f(eigenes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testBild(QColor(0x43, 0xA0, 0x47)));
    }
    // The own photo is set directly on the state, so the edit page finds both pictures.
    state()._artikel[0].fotoPath = eigenes;
    const QString id = state()._artikel[0].id;
    bearbeiteUeberZeile(id);
    auto* seite = qobject_cast<ArtikelBearbeitenSeite*>(oberste());
    ArtikelFormularWidget* form = seite->formular();
    // Samples the middle column at row 10, inside the coloured part of every test picture and
    // above the white band that starts at row 70.
    const auto mitte = [&] { return form->gezeigtesFoto().toImage().pixelColor(form->gezeigtesFoto().width() / 2, 10); };
    ASSERT_TRUE(form->zeigtFoto());
    EXPECT_EQ(mitte(), QColor(0x1E, 0x88, 0xE5)) << "the standard product's picture comes first";
    screenshot("artikel_bearbeiten.png");

    // The close button drops the article's own photo; the product's picture stays.
    klick(finde<QToolButton>("foto_entfernen"));
    EXPECT_TRUE(form->zeigtFoto());

    // A typed name matching a product in other case offers the removal; the dialog removes the
    // opening name and leaves the article as it was.
    tippe("name_de", "milch");
    EXPECT_TRUE(finde<QToolButton>("standardprodukt_entfernen_button")->isVisible());
    tippe("name_de", "Milchreis");
    // A different name hides the button again.
    EXPECT_FALSE(finde<QToolButton>("standardprodukt_entfernen_button")->isVisible());
    tippe("name_de", "MILCH");
    klick(finde<QToolButton>("standardprodukt_entfernen_button"));
    QDialog* d = dialog("standardprodukt_entfernen_dialog");
    ASSERT_TRUE(d);
    // The dialog names the product as the page opened with it, not the typed MILCH.
    EXPECT_EQ(d->findChild<QLabel*>("titel")->text(), "\"Milch\" als Standardprodukt entfernen?");
    klick(d->findChild<QPushButton*>("loeschen"));
    // Confirming removes the product and closes the page without saving the form, so the name and
    // the own photo stay as they were.
    ASSERT_TRUE(warteBis([&] { return !oberste(); }));
    EXPECT_EQ(state()._artikel[0].name, "Milch");
    EXPECT_EQ(state()._artikel[0].fotoPath, eigenes);
    EXPECT_FALSE(state()._kategorien[1].produkte.contains("Milch"));
    // The stored categories no longer contain the quoted name.
    EXPECT_FALSE(store->getString("kategorien")->contains("\"Milch\""));

    // Without the product picture: new photo, then removed, leaves the article without a photo.
    state()._standardProdukteBilder.clear();
    bearbeiteUeberZeile(id);
    form = qobject_cast<ArtikelBearbeitenSeite*>(oberste())->formular();
    EXPECT_EQ(mitte(), QColor(0x43, 0xA0, 0x47)) << "the article's own photo";
    klick(finde<QToolButton>("foto_entfernen"));
    // With no product picture, removing the own photo leaves the form without any picture.
    EXPECT_FALSE(form->zeigtFoto());
    fotoWaehlen();
    // The newly picked gallery picture is now shown.
    EXPECT_EQ(mitte(), QColor(0xE5, 0x39, 0x35));
    klick(finde<QToolButton>("foto_entfernen"));
    EXPECT_FALSE(form->zeigtFoto());
    klick(finde<QToolButton>("speichern_button"));
    ASSERT_TRUE(warteBis([&] { return !oberste(); }));
    // The saved article has no photo path.
    EXPECT_FALSE(state()._artikel[0].fotoPath);
}

// ---- Search page ----

TEST_F(ArtikelSeitenTest, SearchListsFiltersAddsWithACountRecoloursAndRemoves)
{
    starte();
    // Hafermilch is added without a category.
    state()._artikelHinzufuegen("Hafermilch", std::nullopt);
    klick(page().findChild<QToolButton*>("suche_button"));
    auto* seite = qobject_cast<ArtikelSuchePage*>(oberste());
    ASSERT_TRUE(seite);
    EXPECT_TRUE(seite->suchFeld()->hasFocus());
    int produkte = 0;
    for (const Kategorie& k : state()._kategorien)
        produkte += static_cast<int>(k.produkte.size());
    // The count covers every product of every category plus the one list article: with N products
    // the label reads N + 1 Artikel.
    EXPECT_EQ(finde<QLabel>("treffer_anzahl")->text(), QString::number(produkte + 1) + " Artikel");

    QTest::keyClicks(seite->suchFeld(), "milch");
    QStringList namen;
    for (const SucheItem& s : seite->treffer())
        namen << s.anzeigename;
    EXPECT_TRUE(namen.contains("Milch"));
    EXPECT_TRUE(namen.contains("Hafermilch"));
    for (const QString& n : namen)
        EXPECT_TRUE(n.contains("milch", Qt::CaseInsensitive)) << n.toStdString();
    screenshot("artikel_suche.png");

    // Looks up a hit's row by its shown name, or -1 when there is none.
    const auto zeile = [&](const QString& name) {
        for (int i = 0; i < seite->treffer().size(); ++i)
            if (seite->treffer()[i].anzeigename == name)
                return i;
        return -1;
    };
    // Clicks a hit row, either in the part that teil returns or at the row's centre when teil is
    // null.
    const auto klickeZeile = [&](const QString& name, QRect (*teil)(const QRect&)) {
        const int i = zeile(name);
        ASSERT_GE(i, 0) << name.toStdString();
        const QRect r = seite->zeilenRechteck(i);
        QTest::mouseClick(seite->liste()->viewport(), Qt::LeftButton, {}, teil ? teil(r).center() : r.center());
        QCoreApplication::processEvents();
    };

    // Add three of Milch through the count dialog; the count stays within 1 and 999.
    klickeZeile("Milch", nullptr);
    QDialog* d = dialog("anzahl_dialog");
    ASSERT_TRUE(d);
    auto* minus = d->findChild<QToolButton*>("anzahl_minus");
    auto* plus = d->findChild<QToolButton*>("anzahl_plus");
    auto* wert = d->findChild<QLabel*>("anzahl_wert");
    // The count starts at 1 with minus disabled; two presses of plus make 3.
    EXPECT_FALSE(minus->isEnabled());
    klick(plus);
    klick(plus);
    EXPECT_EQ(wert->text(), "3");
    klick(d->findChild<QPushButton*>("hinzufuegen"));
    ASSERT_TRUE(warteBis([&] { return artikel("Milch") != nullptr; }));
    EXPECT_EQ(artikel("Milch")->anzahl, 3);
    EXPECT_EQ(nachricht(), "3 x Milch zur Einkaufsliste hinzugefügt");
    EXPECT_TRUE(gespeicherteNamen().contains("Milch"));
    // The hit is now marked as on the list.
    EXPECT_TRUE(seite->treffer()[zeile("Milch")].istInListe);

    // Recolour Hafermilch from its row, then remove it.
    klickeZeile("Hafermilch", &SucheTrefferDelegate::farbKnopf);
    QDialog* farben = dialog("farbe_dialog");
    ASSERT_TRUE(farben);
    // Each colour button is named farbe_ followed by the hex value without the hash sign.
    klick(farben->findChild<QAbstractButton*>("farbe_32CD32"));
    ASSERT_TRUE(warteBis([&] { return artikel("Hafermilch")->farbe == QString("#32CD32"); }));
    EXPECT_EQ(seite->treffer()[zeile("Hafermilch")].artikel->farbe, QString("#32CD32"));
    klickeZeile("Hafermilch", &SucheTrefferDelegate::entfernenKnopf);
    EXPECT_EQ(artikel("Hafermilch"), nullptr);
    EXPECT_EQ(nachricht(), "Hafermilch aus Einkaufsliste entfernt");
    // The removed hit is gone from the results.
    EXPECT_EQ(zeile("Hafermilch"), -1);

    // The count dialog stops at 999.
    seite->suchFeld()->clear();
    QTest::keyClicks(seite->suchFeld(), "Joghurt");
    klickeZeile("Joghurt", nullptr);
    d = dialog("anzahl_dialog");
    ASSERT_TRUE(d);
    // 1005 presses are more than the 998 needed to go from 1 to the upper bound.
    for (int i = 0; i < 1005; ++i)
        d->findChild<QToolButton*>("anzahl_plus")->click();
    EXPECT_EQ(d->findChild<QLabel*>("anzahl_wert")->text(), "999");
    EXPECT_FALSE(d->findChild<QToolButton*>("anzahl_plus")->isEnabled());
    // Cancel closes the count dialog without adding.
    klick(d->findChild<QPushButton*>("abbrechen"));
    EXPECT_EQ(artikel("Joghurt"), nullptr) << "cancelled: nothing added";

    // A hit on the list opens its edit page instead.
    QTest::keyClick(seite->suchFeld(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(seite->suchFeld(), "xyz");
    EXPECT_EQ(finde<QLabel>("keine_treffer")->text(), "Keine Artikel gefunden");
    seite->suchFeld()->clear();
    QTest::keyClicks(seite->suchFeld(), "Milch");
    // Milch is on the list now, so its row opens the edit page instead of the count dialog.
    klickeZeile("Milch", nullptr);
    ASSERT_TRUE(warteBis([&] { return qobject_cast<ArtikelBearbeitenSeite*>(oberste()); }));
    EXPECT_EQ(finde<SprachTextFeld>("name_de")->text(), "Milch");
    escape(finde<SprachTextFeld>("name_de")->eingabe());
    ASSERT_TRUE(warteBis([&] { return !oberste(); }));
}
