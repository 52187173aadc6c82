// The category editor and the category management page over the real main page: opened from the
// block's edit button and the menu, driven by clicks, keys and drops, with their dialogs. Screenshots
// of each page and dialog go to the build folder's "screenshots".

#include "core/models/kategorie_icons.h"
#include "core/platform/credential_store.h"
#include "core/settings/einstellungen.h"
#include "core/store/preference_store.h"
#include "core/text/ui_texte.h"
#include "core/text/ui_uebersetzer.h"
#include "core/translate/ml_translator.h"
#include "gui/hauptseite/kategorie_section.h"
#include "gui/hauptseite/nachrichten_leiste.h"
#include "gui/korbly_app.h"
#include "gui/material_icons.h"
#include "gui/seiten/gui_main_page_seiten.h"
#include "gui/seiten/kategorie/kategorie_seite.h"
#include "gui/seiten/kategorie_verwaltung/kategorien_verwaltung_page.h"
#include "gui/widgets/sprach_text_feld.h"
#include "support/fakes.h"
#include "support/loopback_http_server.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoro/QCoroTask>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace korbly;
using korbly::test::warteBis;

namespace {

// Sends each character as its own key press and release with key code 0 and the character as text,
// so the widget takes it through its text-input path and letters such as "ä" arrive unchanged;
// pending events are processed once at the end.
void tastenText(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent druck(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &druck);
        QKeyEvent los(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &los);
    }
    QCoreApplication::processEvents();
}

// The fixture fills a fresh preference store with two supermarkets and their stored article lists,
// then each test builds the real app over it with starte() and drives it through the helpers
// below.
class KategorieSeitenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        store = PreferenceStore::open(test::freshDir("kategorie_seiten") + "/prefs.sqlite");
        ASSERT_TRUE(store);
        // Aldi is the selected supermarket, so the main page shows Aldi's three articles; Lidl's
        // single "Backwaren" article lives only in the store and is what shows whether an action
        // reaches lists that are not on screen.
        store->setString("supermaerkte", R"([{"id":"aldi","name":"Aldi","farbe":"#E31837"},)"
                                         R"({"id":"lidl","name":"Lidl","farbe":"#00529B"}])");
        store->setString("ausgewaehlterSupermarkt", "aldi");
        store->setString("korbly_aldi", R"([{"id":"a1","name":"Brot","kategorie":"Backwaren"},)"
                                        R"({"id":"a2","name":"Croissant","kategorie":"Backwaren"},)"
                                        R"({"id":"a3","name":"Milch","kategorie":"Milchprodukte"}])");
        store->setString("korbly_lidl", R"([{"id":"l1","name":"Brezel","kategorie":"Backwaren"}])");
    }
    void TearDown() override
    {
        // The app goes first and widgets queued with deleteLater are destroyed now, before the
        // next test; the global translator and the UI language are put back because they outlive
        // the fixture.
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MlTranslator::setInstance(nullptr);
        UiUebersetzer::setCurrentLanguage(QStringLiteral("de"));
    }

    void starte(bool mehrsprachig)
    {
        // The settings are loaded from the store before the app exists; turning off the update
        // check and setting the multilingual flag afterwards overrides what was loaded.
        QCoro::waitFor(einstellungen.initialisieren(store.get()));
        einstellungen.updateCheckAktiviert = false;
        einstellungen.mehrsprachig = mehrsprachig;
        app = std::make_unique<KorblyApp>(einstellungen, *store);
        app->resize(480, 860);
        app->show();
        // The page loads its data asynchronously, so the test waits until the loading flag drops
        // before it touches any block or menu.
        ASSERT_TRUE(warteBis([&] { return !page().state()._laedt; }));
        // The internet check is replaced by one that always reports online.
        page().seiten().setInternetPruefung([]() -> QCoro::Task<bool> { co_return true; });
    }

    KorblyPage& page() { return app->page(); }
    KorblyPageState& state() { return page().state(); }
    Seite* oberste() { return page().seitenStapel().oberste(); }

    template<typename T = QWidget>
    T* finde(const QString& name)
    {
        // Looks on the topmost page of the stack, or on the main page when the stack is empty.
        QWidget* wurzel = oberste() ? static_cast<QWidget*>(oberste()) : static_cast<QWidget*>(&page());
        return wurzel->findChild<T*>(name);
    }

    QDialog* dialog(const QString& name)
    {
        QDialog* d = nullptr;
        // Waits until a dialog with this object name exists and is visible; the pointer from the
        // last check is returned as it is.
        warteBis([&] { return (d = app->findChild<QDialog*>(name)) && d->isVisible(); });
        return d;
    }

    void klick(QWidget* w)
    {
        ASSERT_TRUE(w);
        // A hidden widget would take no click, so visibility is checked first and the object name
        // is printed on failure.
        ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        QCoreApplication::processEvents();
    }

    // The input of a voice text field of the open page.
    QLineEdit* feld(const QString& name)
    {
        auto* f = finde<SprachTextFeld>(name);
        return f ? f->eingabe() : nullptr;
    }

    // A click on a button inside a dialog.
    void klickIn(QDialog* d, const QString& name)
    {
        ASSERT_TRUE(d);
        klick(d->findChild<QWidget*>(name));
    }

    void menue(const QString& eintrag)
    {
        // Opens the main menu with a click, waits for it to become the active popup, then triggers
        // the entry found by its action's object name and closes the menu.
        QTest::mouseClick(page().findChild<QToolButton*>("menue_button"), Qt::LeftButton);
        QMenu* m = nullptr;
        ASSERT_TRUE(warteBis([&] { return (m = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
        QAction* a = m->findChild<QAction*>(eintrag);
        ASSERT_TRUE(a) << eintrag.toStdString();
        a->trigger();
        m->close();
        QCoreApplication::processEvents();
    }

    QString kategorieId(const QString& name)
    {
        // Returns the id of the first category with this name, or an empty string when there is
        // none.
        for (const Kategorie& k : state()._kategorien)
            if (k.name == name)
                return k.id;
        return {};
    }

    QStringList kategorieNamen()
    {
        QStringList r;
        for (const Kategorie& k : state()._kategorien)
            r << k.name;
        return r;
    }

    // The text currently shown in the page's message bar.
    QString nachricht() { return page().findChild<NachrichtenLeiste*>()->text(); }

    // The window with the page and any open dialog over it.
    void screenshot(const QString& name)
    {
        QCoreApplication::processEvents();
        const QString ordner = QCoreApplication::applicationDirPath() + "/screenshots";
        QDir().mkpath(ordner);
        // Dialogs are separate top-level windows and are missing from the window's own grab, so
        // each visible one is painted over it at its position mapped into the window.
        QPixmap bild = app->grab();
        QPainter p(&bild);
        for (QDialog* d : app->findChildren<QDialog*>())
            if (d->isVisible())
                p.drawPixmap(app->mapFromGlobal(d->mapToGlobal(QPoint(0, 0))), d->grab());
        p.end();
        EXPECT_TRUE(bild.save(ordner + "/" + name + ".png")) << name.toStdString();
    }

    KategorienVerwaltungPage* verwaltung()
    {
        // The management page is reached through its menu entry; EXPECT rather than ASSERT lets
        // the null pointer go back to the caller, which asserts on it.
        menue("menue_kategorien");
        auto* seite = qobject_cast<KategorienVerwaltungPage*>(oberste());
        EXPECT_TRUE(seite);
        return seite;
    }

    // The app is given the settings and the store by reference, so both are declared before it and
    // outlive it.
    std::unique_ptr<PreferenceStore> store;
    AppEinstellungen einstellungen;
    std::unique_ptr<KorblyApp> app;
};

} // namespace

// The block's edit button opens the editor; a new name keeps the block's articles in it, here and in
// the other supermarket's stored list.
TEST_F(KategorieSeitenTest, RenamingFromTheBlockKeepsItsArticles)
{
    starte(false);
    const QString id = kategorieId("Backwaren");
    KategorieSection* block = page().section(id);
    ASSERT_TRUE(block);
    // The block's pencil button pushes the editor onto the page stack, so the editor becomes the
    // topmost page.
    klick(block->findChild<QToolButton*>("kategorie_bearbeiten"));
    auto* editor = qobject_cast<KategorieSeite*>(oberste());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->titel(), "Kategorie bearbeiten");
    auto* name = feld("name_de");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), "Backwaren");
    EXPECT_EQ(name->accessibleName(), "Kategoriename (Deutsch)");
    EXPECT_FALSE(feld("name_pl")); // one language only
    // Selecting all and deleting clears the old name before the new one is typed in key by key.
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Backspace);
    tastenText(name, "Brot & Gebäck");
    screenshot("kategorie_seite_bearbeiten");
    klick(finde<QPushButton>("speichern_button"));

    // Saving pops the editor; the empty stack shows the main page again.
    ASSERT_TRUE(warteBis([&] { return !oberste(); }));
    block = page().section(id);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->daten().kategorie.name, "Brot & Gebäck");
    QStringList namen;
    // Brot and Croissant, Aldi's two "Backwaren" articles, must stay in the block under its new
    // name, in their order.
    for (const RavivavIvez& a : block->daten().artikel)
        namen << a.name;
    EXPECT_EQ(namen, QStringList({"Brot", "Croissant"}));
    // Brezel in Lidl's stored list carries the new name, though Lidl is not shown.
    EXPECT_TRUE(store->getString("korbly_lidl")->contains("\"kategorie\":\"Brot & Gebäck\""));
    EXPECT_TRUE(store->getString("kategorien")->contains("Brot & Gebäck"));
}

// The management page: cards with their product counts, reorder by keys, context menu and drop,
// delete with moving the articles, the merge dialogs with a corrected choice, help and the CSV buttons.
TEST_F(KategorieSeitenTest, ManagementReordersDeletesAndMerges)
{
    starte(false);
    KategorienVerwaltungPage* seite = verwaltung();
    ASSERT_TRUE(seite);
    QListView* liste = seite->liste();
    const QAbstractItemModel* modell = liste->model();
    // 13 cards, with no categories written to the store in SetUp.
    ASSERT_EQ(modell->rowCount(), 13);
    // The stored name is "Obst & Gemuese" (see the checks below); the card's display text is its
    // German form with the umlaut.
    EXPECT_EQ(modell->index(0, 0).data().toString(), "Obst & Gemüse");
    EXPECT_EQ(modell->index(0, 0).data(KategorienModell::ProduktZeileRolle).toString(), "18 Produkte");
    EXPECT_EQ(modell->index(12, 0).data(Qt::AccessibleTextRole).toString(), "Sonstiges, 5 Produkte");
    EXPECT_EQ(seite->findChild<QToolButton*>("zusammenfuehren_button")->toolTip(), "Kategorien zusammenführen");
    screenshot("kategorien_verwaltung");

    // Keys: Alt+Down and Alt+Up move the selected card and keep it selected.
    liste->setFocus();
    liste->setCurrentIndex(modell->index(0, 0));
    // Starting from Obst, Milchprodukte, Fleisch & Fisch: the first Alt+Down gives Milchprodukte,
    // Obst, Fleisch; the second gives Milchprodukte, Fleisch, Obst, and the current row follows
    // the card to 2.
    QTest::keyClick(liste, Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(liste, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(kategorieNamen().mid(0, 3), QStringList({"Milchprodukte", "Fleisch & Fisch", "Obst & Gemuese"}));
    EXPECT_EQ(liste->currentIndex().row(), 2);
    // One step back up: Milchprodukte, Obst, Fleisch & Fisch.
    QTest::keyClick(liste, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(kategorieNamen().mid(0, 3), QStringList({"Milchprodukte", "Obst & Gemuese", "Fleisch & Fisch"}));

    // The context menu's "Nach oben".
    const QPoint stelle = liste->visualRect(modell->index(1, 0)).center();
    // The context menu is opened on row 1, which holds Obst, so "Nach oben" moves it to the top:
    // Obst, Milchprodukte.
    QContextMenuEvent kontext(QContextMenuEvent::Mouse, stelle, liste->viewport()->mapToGlobal(stelle));
    QApplication::sendEvent(liste->viewport(), &kontext);
    QMenu* m = nullptr;
    ASSERT_TRUE(warteBis([&] { return (m = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
    EXPECT_EQ(m->findChild<QAction*>("menue_nach_oben")->text(), "Nach oben");
    m->findChild<QAction*>("menue_nach_oben")->trigger();
    m->close();
    EXPECT_EQ(kategorieNamen().mid(0, 2), QStringList({"Obst & Gemuese", "Milchprodukte"}));

    // A drop on the lower half of the third card puts the dragged first card after it.
    const QPoint ziel = liste->visualRect(modell->index(2, 0)).bottomLeft() + QPoint(40, -2);
    // The drag data comes from the model's own mimeData for the first card, as a real drag from
    // the list would carry.
    std::unique_ptr<QMimeData> daten(modell->mimeData({modell->index(0, 0)}));
    QDragEnterEvent enter(ziel, Qt::MoveAction, daten.get(), Qt::LeftButton, {});
    QApplication::sendEvent(liste->viewport(), &enter);
    QDragMoveEvent bewegen(ziel, Qt::MoveAction, daten.get(), Qt::LeftButton, {});
    QApplication::sendEvent(liste->viewport(), &bewegen);
    QDropEvent fallen(ziel, Qt::MoveAction, daten.get(), Qt::LeftButton, {});
    QApplication::sendEvent(liste->viewport(), &fallen);
    // Obst, dropped after Fleisch & Fisch, gives Milchprodukte, Fleisch & Fisch, Obst; the row
    // count stays 13, so the move neither copied nor lost a card.
    EXPECT_EQ(kategorieNamen().mid(0, 3), QStringList({"Milchprodukte", "Fleisch & Fisch", "Obst & Gemuese"}));
    EXPECT_EQ(modell->rowCount(), 13);
    // After the reorder the categories are written back to the store as a JSON array of objects
    // beginning with the id.
    EXPECT_TRUE(store->getString("kategorien")->startsWith(R"([{"id":")"));

    // Delete: the dialog counts the articles of both lists and offers "Sonstiges".
    const int backwaren = static_cast<int>(kategorieNamen().indexOf("Backwaren"));
    liste->setCurrentIndex(modell->index(backwaren, 0));
    QTest::keyClick(liste, Qt::Key_Delete);
    QDialog* loeschen = dialog("kategorie_loeschen_dialog");
    ASSERT_TRUE(loeschen);
    EXPECT_EQ(loeschen->findChild<QLabel*>("text")->text(),
              "Möchten Sie die Kategorie \"Backwaren\" wirklich löschen?\n\n3 Artikel gehören zu dieser Kategorie.");
    EXPECT_TRUE(loeschen->findChild<QRadioButton*>("artikel_verschieben")->isChecked());
    EXPECT_EQ(loeschen->findChild<QComboBox*>("ziel_kategorie")->currentData().toString(), "Sonstiges");
    screenshot("kategorie_loeschen_dialog");
    klickIn(loeschen, "loeschen");
    EXPECT_FALSE(kategorieNamen().contains("Backwaren"));
    // Only Aldi's list is on screen, so its two moved articles, Brot and Croissant, are counted;
    // Lidl's Brezel is checked in the store below.
    EXPECT_EQ(state().artikelVonKategorie("Sonstiges").size(), 2);
    EXPECT_TRUE(store->getString("korbly_lidl")->contains("\"kategorie\":\"Sonstiges\""));
    EXPECT_EQ(modell->rowCount(), 12);

    // Merge: choose three, correct the choice, name it.
    klick(seite->findChild<QToolButton*>("zusammenfuehren_button"));
    QDialog* auswahl = dialog("zusammenfuehren_auswahl_dialog");
    ASSERT_TRUE(auswahl);
    auto* weiter = auswahl->findChild<QPushButton*>("weiter");
    // After the delete the order is Milchprodukte, Fleisch & Fisch, Obst, so chip 1 is Fleisch &
    // Fisch, chip 0 is Milchprodukte, and chip 3 is the extra one.
    for (const char* chip : {"auswahl_1", "auswahl_0", "auswahl_3"})
        klickIn(auswahl, chip);
    klickIn(auswahl, "auswahl_3"); // a wrong choice is taken back
    EXPECT_FALSE(auswahl->findChild<QPushButton*>("auswahl_3")->isChecked());
    EXPECT_EQ(auswahl->findChild<QLabel*>("auswahl_anzahl")->text(), "2 Kategorien ausgewählt");
    // A target label exists only for chosen chips: chip 0 has one, chip 3, chosen and taken back,
    // has none.
    EXPECT_TRUE(auswahl->findChild<QLabel*>("ziel_0"));
    EXPECT_FALSE(auswahl->findChild<QLabel*>("ziel_3"));
    EXPECT_TRUE(weiter->isEnabled());
    screenshot("zusammenfuehren_auswahl_dialog");
    klick(weiter);
    QDialog* name = dialog("zusammenfuehren_name_dialog");
    ASSERT_TRUE(name);
    auto* feld = name->findChild<QLineEdit*>("kategoriename");
    // Chip 1 was clicked first, so its name is the suggestion even though chip 0 is earlier in the
    // list.
    EXPECT_EQ(feld->text(), "Fleisch & Fisch"); // the first one chosen
    screenshot("zusammenfuehren_name_dialog");
    feld->clear();
    klickIn(name, "zusammenfuehren"); // a blank name does nothing
    // With an empty field the click leaves the dialog open and merges nothing.
    EXPECT_TRUE(name->isVisible());
    tastenText(feld, "Frisch");
    klickIn(name, "zusammenfuehren");
    // The merged category is appended at the end of the list, and the two sources are gone.
    ASSERT_TRUE(warteBis([&] { return kategorieNamen().last() == "Frisch"; }));
    EXPECT_FALSE(kategorieNamen().contains("Milchprodukte"));
    EXPECT_FALSE(kategorieNamen().contains("Fleisch & Fisch"));
    // Of Aldi's articles, only Milch belonged to either source, so one article now carries
    // "Frisch", the same 1 the message reports.
    EXPECT_EQ(state().artikelVonKategorie("Frisch").size(), 1);
    EXPECT_EQ(nachricht(), "Kategorien zusammengeführt zu \"Frisch\" mit 22 Produkten und 1 aktualisierten Artikeln");
    EXPECT_EQ(modell->index(modell->rowCount() - 1, 0).data().toString(), "Frisch");

    // Help, and the CSV buttons: the categories written to a file and read back.
    klick(seite->findChild<QToolButton*>("hilfe_button"));
    QDialog* hilfe = nullptr;
    // The help dialog has no object name used here, so the first visible dialog found is taken as
    // it.
    ASSERT_TRUE(warteBis([&] {
        for (QDialog* d : app->findChildren<QDialog*>())
            if (d->isVisible())
                hilfe = d;
        return hilfe != nullptr;
    }));
    screenshot("kategorien_hilfe");
    hilfe->reject();
    // Waits for a visible file dialog with the given object name and returns it, or null when none
    // appears.
    const auto dateiDialog = [&](const QString& name) {
        QFileDialog* gefunden = nullptr;
        warteBis([&] {
            for (QFileDialog* f : app->findChildren<QFileDialog*>(name))
                if (f->isVisible())
                    gefunden = f;
            return gefunden != nullptr;
        });
        return gefunden;
    };
    const QString ordner = test::freshDir("kategorien_csv");
    const QString pfad = ordner + "/kategorien_export.csv"; // the suggested name
    // The count before the export; importing the file in "hinzufuegen" mode must report exactly
    // this many.
    const qsizetype anzahl = state()._kategorien.size();
    klick(seite->findChild<QToolButton*>("csv_export_button"));
    QFileDialog* speichern = dateiDialog("speichern_datei_dialog");
    ASSERT_TRUE(speichern);
    EXPECT_EQ(speichern->windowTitle(), "Kategorien exportieren");
    EXPECT_EQ(speichern->nameFilters(), QStringList{"CSV (*.csv)"});
    // Only the folder is set; the file name comes from the dialog's suggestion, which is why the
    // message must show kategorien_export.csv.
    speichern->setDirectory(ordner);
    static_cast<QDialog*>(speichern)->accept(); // as its own button does
    ASSERT_TRUE(warteBis([&] { return nachricht() == "Export gespeichert: " + pfad; })) << nachricht().toStdString();
    QFile datei(pfad);
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    // The header row begins with the German and Polish name and product columns.
    EXPECT_TRUE(datei.readLine().startsWith("Kategorie_DE,Kategorie_PL,Produkte_DE,Produkte_PL"));

    klick(seite->findChild<QToolButton*>("csv_import_button"));
    QFileDialog* oeffnen = dateiDialog("oeffnen_datei_dialog");
    ASSERT_TRUE(oeffnen);
    oeffnen->setDirectory(ordner);
    // Typed into the dialog's name field, as a person would.
    auto* dateiName = oeffnen->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_TRUE(dateiName);
    dateiName->setText("kategorien_export.csv");
    static_cast<QDialog*>(oeffnen)->accept();
    QDialog* modus = nullptr;
    // The mode dialog appears after the file has been read; on failure the message bar tells why.
    ASSERT_TRUE(warteBis([&] { return (modus = app->findChild<QDialog*>("import_modus_dialog")) && modus->isVisible(); }))
        << nachricht().toStdString();
    klick(modus->findChild<QPushButton*>("hinzufuegen"));
    EXPECT_TRUE(warteBis([&] { return nachricht() == QString::number(anzahl) + " Kategorie(n) importiert"; }))
        << nachricht().toStdString();
    EXPECT_EQ(kategorieNamen().last(), "Frisch") << "added back onto the same categories";
}

// "+" opens an empty editor; an icon is chosen with the arrow keys; the new category is added at
// the end. Leaving an editor with changes asks first.
TEST_F(KategorieSeitenTest, AddWithIconByKeyboardAndLeaveWithChangesAsks)
{
    starte(false);
    KategorienVerwaltungPage* seite = verwaltung();
    ASSERT_TRUE(seite);
    klick(seite->findChild<QToolButton*>("kategorie_hinzufuegen_button"));
    ASSERT_TRUE(qobject_cast<KategorieSeite*>(oberste()));
    EXPECT_EQ(oberste()->titel(), "Neue Kategorie");
    EXPECT_EQ(finde<QPushButton>("speichern_button")->text(), "Hinzufügen");
    // The icon grid's first button is shopping_bag, its tooltip the icon's name.
    auto* erste = finde<QToolButton>("icon_shopping_bag");
    ASSERT_TRUE(erste);
    EXPECT_EQ(erste->toolTip(), "shopping_bag");
    erste->setFocus();
    // Arrow keys move focus between icon buttons; the focus widget is followed because focus
    // leaves the button that got the key.
    QTest::keyClick(erste, Qt::Key_Right);
    QTest::keyClick(app->focusWidget(), Qt::Key_Down);
    ASSERT_EQ(app->focusWidget()->objectName(), "icon_kebab_dining"); // second row, second column
    // Space checks the focused icon, making it the chosen one.
    QTest::keyClick(app->focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(finde<QToolButton>("icon_kebab_dining")->isChecked());
    tastenText(feld("name_de"), "Drogerie");
    finde<QPlainTextEdit>("produkte_de")->setPlainText("Seife, Watte");
    screenshot("kategorie_seite_neu");

    // Back with changes: the question; "Abbrechen" stays, then the real save.
    klick(oberste()->zurueckKnopf());
    QDialog* frage = dialog("verwerfen_dialog");
    ASSERT_TRUE(frage);
    screenshot("verwerfen_dialog");
    klickIn(frage, "abbrechen");
    EXPECT_TRUE(qobject_cast<KategorieSeite*>(oberste()));
    klick(finde<QPushButton>("speichern_button"));
    ASSERT_TRUE(warteBis([&] { return oberste() == seite; }));
    EXPECT_EQ(state()._kategorien.last().name, "Drogerie");
    // The products text "Seife, Watte" is split at the comma and trimmed into two entries.
    EXPECT_EQ(state()._kategorien.last().produkte, QStringList({"Seife", "Watte"}));
    // The stored number is the code point listed for kebab_dining, which the last test ties to the
    // icon font.
    EXPECT_EQ(state()._kategorien.last().iconCodePoint, 0xe842);
    // 13 cards plus the new Drogerie.
    EXPECT_EQ(seite->liste()->model()->rowCount(), 14);

    // Enter edits the selected card; leaving it unchanged asks nothing, with a change it asks.
    QTest::keyClick(seite->liste(), Qt::Key_Return);
    ASSERT_TRUE(qobject_cast<KategorieSeite*>(oberste()));
    EXPECT_EQ(feld("name_de")->text(), "Drogerie");
    // Back without any change pops the editor at once, with no question.
    klick(oberste()->zurueckKnopf());
    ASSERT_TRUE(warteBis([&] { return oberste() == seite; }));
    QTest::keyClick(seite->liste(), Qt::Key_F2);
    tastenText(feld("name_de"), "x");
    klick(oberste()->zurueckKnopf());
    // Discarding drops the typed "x", so the saved name stays Drogerie.
    klickIn(dialog("verwerfen_dialog"), "verwerfen");
    ASSERT_TRUE(warteBis([&] { return oberste() == seite; }));
    EXPECT_EQ(state()._kategorien.last().name, "Drogerie");
}

// Multilingual: the missing-translations dialog, the step-by-step dialog, and the automatic run's
// progress dialog whose Escape aborts a request that gets no answer, keeping the page open.
TEST_F(KategorieSeitenTest, TranslationDialogsAndCancellingTheAutomaticRun)
{
    test::LoopbackHttpServer server;
    ASSERT_TRUE(server.laeuft());
    // Only the German-to-Polish request for "Drogerie" gets an answer ("%7C" is the URL-encoded
    // "|" of the language pair); every other request is left unanswered, which keeps the automatic
    // run waiting.
    server.setHandler([](const test::HttpAnfrage& a) {
        test::HttpAntwort antwort;
        if (a.query.contains("langpair=de%7Cpl") && a.query.startsWith("q=Drogerie")) {
            antwort.body = R"({"responseData":{"translatedText":"Drogeria"}})";
        } else {
            antwort.schweigen = true;
        }
        return antwort;
    });
    auto prefs = PreferenceStore::open(test::freshDir("kategorie_seiten_ml") + "/prefs.sqlite");
    SessionCredentialStore schluessel;
    QNetworkAccessManager netz;
    // No proxy, so requests go straight to the local server.
    netz.setProxy(QNetworkProxy::NoProxy);
    UebersetzerEndpunkte endpunkte;
    QUrl url = server.basisUrl();
    url.setPath("/mm");
    endpunkte.myMemory = url;
    MlTranslator translator(*prefs, schluessel, netz, endpunkte);
    // The translator is made the global instance the pages use; TearDown clears it again.
    MlTranslator::setInstance(&translator);

    starte(true);
    KategorienVerwaltungPage* seite = verwaltung();
    ASSERT_TRUE(seite);
    klick(seite->findChild<QToolButton*>("kategorie_hinzufuegen_button"));
    auto* editor = qobject_cast<KategorieSeite*>(oberste());
    ASSERT_TRUE(editor);
    // In multilingual mode the editor has a name field per language, Dutch among them.
    EXPECT_TRUE(feld("name_nl"));
    tastenText(feld("name_de"), "Drogerie");
    finde<QPlainTextEdit>("produkte_de")->setPlainText("Seife, Watte");
    screenshot("kategorie_seite_mehrsprachig");

    // Save: the missing languages; step by step first, cancelled in its dialog.
    klick(finde<QPushButton>("speichern_button"));
    QDialog* fehlen = dialog("uebersetzungen_fehlen_dialog");
    ASSERT_TRUE(fehlen);
    // The save button stays disabled while the missing-translations dialog is open.
    EXPECT_FALSE(finde<QPushButton>("speichern_button")->isEnabled());
    screenshot("uebersetzungen_fehlen_dialog");
    klickIn(fehlen, "schrittweise");
    QDialog* einzeln = dialog("einzelne_sprache_dialog");
    ASSERT_TRUE(einzeln);
    EXPECT_EQ(einzeln->windowTitle(), "Polnisch bearbeiten");
    klickIn(einzeln, "uebersetzen");
    // The translate button sends the one request the server answers, so the Polish name field
    // fills with "Drogeria".
    ASSERT_TRUE(warteBis([&] { return einzeln->findChild<QLineEdit*>("einzel_name")->text() == "Drogeria"; }));
    screenshot("einzelne_sprache_dialog");
    klickIn(einzeln, "abbrechen");
    ASSERT_TRUE(warteBis([&] { return finde<QPushButton>("speichern_button")->isEnabled(); }));
    // Cancelling the step-by-step dialog still keeps the Polish name it fetched.
    EXPECT_EQ(editor->state().nameControllers.value("pl"), "Drogeria");

    // The automatic run: the service keeps silent; Escape aborts it.
    klick(finde<QPushButton>("speichern_button"));
    klickIn(dialog("uebersetzungen_fehlen_dialog"), "automatisch");
    QDialog* fortschritt = dialog("fortschritt_dialog");
    ASSERT_TRUE(fortschritt);
    // The step-by-step request was the first one, so a second shows the automatic run has sent a
    // request of its own, which the server leaves unanswered.
    ASSERT_TRUE(warteBis([&] { return server.anfragen().size() >= 2; }));
    auto* balken = fortschritt->findChild<QProgressBar*>("fortschritt_balken");
    EXPECT_EQ(balken->maximum(), 11); // Polish products (2), then three languages × (name + 2 products)
    EXPECT_EQ(fortschritt->findChild<QLabel*>("fortschritt_status")->text(), "Übersetze Produkte...");
    // The run stays on the first of the two Polish products, Seife, because its request never
    // returns.
    EXPECT_EQ(fortschritt->findChild<QLabel*>("fortschritt_detail")->text(), "Produkt 1/2: Seife");
    screenshot("fortschritt_dialog");
    QTest::keyClick(fortschritt, Qt::Key_Escape);
    // Escape must abort the pending request and end the run within 3000 ms.
    ASSERT_TRUE(warteBis([&] { return !editor->state()._automatikLaeuft; }, 3000));
    EXPECT_EQ(oberste(), editor);
    EXPECT_EQ(editor->state().nameControllers.value("pl"), "Drogeria");
    // Still 13 categories: the aborted run saved nothing and the editor stays on top.
    EXPECT_EQ(state()._kategorien.size(), 13);
    ASSERT_TRUE(warteBis([&] { return finde<QPushButton>("speichern_button")->isEnabled(); }));
    EXPECT_EQ(nachricht(), "Übersetzung abgebrochen, nichts wurde gespeichert");
}

// The page's title and the merge button speak the page's language (the merge tooltip was Polish for
// English, Czech and Dutch users); category names follow the language too.
TEST(KategorienVerwaltungSprache, TitleAndMergeTooltipPerLanguage)
{
    // One case per language; a null first category means only that the shown name differs from the
    // stored "Obst & Gemuese".
    struct Fall
    {
        const char* sprache;
        const char* titel;
        const char* zusammenfuehren;
        const char* ersteKategorie;
    };
    const Fall faelle[] = {
        {"de", "Kategorien verwalten", "Kategorien zusammenführen", "Obst & Gemüse"},
        {"pl", "Zarządzaj kategoriami", "Połącz kategorie", nullptr},
        {"en", "Manage categories", "Merge categories", nullptr},
        {"cs", "Spravovat kategorie", "Sloučit kategorie", nullptr},
        {"nl", "Categorieën beheren", "Categorieën samenvoegen", nullptr},
    };
    korbly::test::RecordingNotifier notifier;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.sprache);
        // The lambda holds a reference to the current case, which lives for the whole iteration in
        // which the page is built and checked.
        UiUebersetzer::setUiTranslator([&f](const QString& key) { return UiTexte::translate(key, f.sprache); });
        KategorienVerwaltungKontext kontext;
        kontext.aktuelleSprache = f.sprache;
        Kategorie obst;
        obst.id = "k";
        obst.name = "Obst & Gemuese";
        kontext.kategorien = {obst};
        // The page is built on its own from a context, without the app or a store.
        KategorienVerwaltungPage seite(kontext, notifier, {});
        EXPECT_EQ(seite.titel(), QString::fromUtf8(f.titel));
        auto* knopf = seite.findChild<QToolButton*>("zusammenfuehren_button");
        EXPECT_EQ(knopf->toolTip(), QString::fromUtf8(f.zusammenfuehren));
        EXPECT_EQ(knopf->accessibleName(), QString::fromUtf8(f.zusammenfuehren));
        const QString angezeigt = seite.liste()->model()->index(0, 0).data().toString();
        if (f.ersteKategorie)
            EXPECT_EQ(angezeigt, QString::fromUtf8(f.ersteKategorie));
        else
            EXPECT_NE(angezeigt, "Obst & Gemuese");
    }
    // The translator and language are global, so they are put back for the tests that follow.
    UiUebersetzer::setUiTranslator({});
    UiUebersetzer::setCurrentLanguage("de");
}

// The 54 icons carry the code points the icon font gives their names (stored categories keep
// these numbers), each once.
TEST(KategorieIcons, CodePointsAreTheFontsOwn)
{
    // The icon font must be loaded for its names to resolve to code points.
    ASSERT_TRUE(MaterialIcons::verfuegbar());
    const QList<KategorieIcon>& icons = kategorieIcons();
    ASSERT_EQ(icons.size(), 54);
    EXPECT_EQ(icons.first().name, "shopping_bag");
    EXPECT_EQ(icons.last().name, "phone_android");
    // Each code point is recorded so a second icon with the same number fails with that icon's
    // name.
    QSet<char32_t> gesehen;
    for (const KategorieIcon& icon : icons) {
        EXPECT_EQ(MaterialIcons::codePoint(icon.name), std::optional<char32_t>(icon.codePoint)) << icon.name.toStdString();
        EXPECT_FALSE(gesehen.contains(icon.codePoint)) << icon.name.toStdString();
        gesehen.insert(icon.codePoint);
    }
}
