// The supermarket management and the settings screen over the real main page: opened from the menu,
// driven by keyboard, mouse and drops, and what the main page and the store show afterwards.

#include "core/models/color_utils.h"
#include "core/platform/wake_lock.h"
#include "core/settings/einstellungen.h"
#include "core/store/preference_store.h"
#include "core/text/ui_uebersetzer.h"
#include "gui/dialoge/dialog_basis.h"
#include "gui/korbly_app.h"
#include "gui/seiten/einstellungen/einstellungen_page.h"
#include "gui/seiten/supermarkt_verwaltung/farb_palette.h"
#include "gui/seiten/supermarkt_verwaltung/reihenfolge_liste.h"
#include "gui/seiten/supermarkt_verwaltung/supermaerkte_verwaltung_page.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace korbly;
using korbly::test::warteBis;

namespace {

class VerwaltungSeitenTest : public ::testing::Test
{
protected:
    // Seeds the store with three markets in the order a, b, c, selects a, and gives a one article.
    // It then loads the settings from the store and builds the app on them. The final wait matters
    // because every test reads page state right away, and that state is only meaningful once
    // loading has ended.
    void SetUp() override
    {
        // The store file lives under the directory test::freshDir returns for this suite name.
        store = PreferenceStore::open(test::freshDir("verwaltung_seiten") + "/prefs.sqlite");
        ASSERT_TRUE(store);
        // This array order, a then b then c, is the starting order that the card, chip and delete
        // tests compare against.
        store->setString("supermaerkte", R"([{"id":"a","name":"Aldi","farbe":"#E31837"},)"
                                         R"({"id":"b","name":"Lidl","farbe":"#00529B"},)"
                                         R"({"id":"c","name":"Rewe","farbe":"#E2000A"}])");
        // With id "a" selected, market a is the shown one, so deleting it must move the selection
        // elsewhere.
        store->setString("ausgewaehlterSupermarkt", "a");
        // The key is "korbly_" plus the market id, as the delete test checks later with korbly_a
        // and korbly_c. The single article makes the delete dialog report "1 Artikel" and gives
        // the move option something to move.
        store->setString("korbly_a", R"([{"id":"m1","name":"Milch","anzahl":1,"istErledigt":false,"kategorie":"Milchprodukte"}])");
        // waitFor blocks until the coroutine ends, so the settings are loaded before the app is
        // built on them.
        QCoro::waitFor(einstellungen.initialisieren(store.get()));
        // Cleared after loading, so the tests run with the update check off whatever the store
        // held.
        einstellungen.updateCheckAktiviert = false;
        KorblyPageOptionen optionen;
        // The app must use this very object, because the settings test reads wakeLock.istAktiv()
        // to see that the lock was taken and released.
        optionen.wakeLock = &wakeLock;
        app = std::make_unique<KorblyApp>(einstellungen, *store, optionen);
        // A fixed size keeps the screenshots and the positions used for clicks and drops the same
        // from run to run.
        app->resize(480, 860);
        app->show();
        ASSERT_TRUE(warteBis([&] { return !page().state()._laedt; }));
    }
    // The app is destroyed first, then pending deferred deletes are delivered so no widget from
    // this test outlives it. The language is reset to "de" so the next test again compares against
    // the German texts.
    void TearDown() override
    {
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        UiUebersetzer::setCurrentLanguage(QStringLiteral("de"));
    }

    KorblyPage& page() { return app->page(); }
    // Null when only the main page shows; zurueck() waits for exactly that.
    Seite* oberste() { return page().seitenStapel().oberste(); }

    template<typename T = QWidget>
    T* finde(const QString& name)
    {
        // Searches the top page of the stack if there is one, otherwise the main page.
        QWidget* wurzel = oberste() ? static_cast<QWidget*>(oberste()) : static_cast<QWidget*>(&page());
        return wurzel->findChild<T*>(name);
    }

    // Opens the main menu and waits until the menu is the active popup. It then triggers the entry
    // found by object name, so the lookup does not depend on the menu text. Closing the menu and
    // processing events lets the pushed page be on the stack before the caller reads oberste().
    void menue(const QString& eintrag)
    {
        QTest::mouseClick(page().findChild<QToolButton*>("menue_button"), Qt::LeftButton);
        QMenu* m = nullptr;
        ASSERT_TRUE(warteBis([&] { return (m = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
        QAction* a = m->findChild<QAction*>(eintrag);
        ASSERT_TRUE(a) << eintrag.toStdString();
        a->trigger();
        m->close();
        QCoreApplication::processEvents();
    }

    // Refuses hidden widgets, so a test cannot pass by clicking something the user could not see.
    // The click lands on the widget's centre, and the events it causes are delivered before
    // returning.
    void klick(QWidget* w)
    {
        ASSERT_TRUE(w);
        ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        QCoreApplication::processEvents();
    }

    // Polls until a child dialog with this object name is visible. On a timeout it returns
    // whatever the last lookup found, so callers still assert on the result. The QPointer becomes
    // null if the dialog is deleted, which is why later waits accept either !d or !d->isVisible().
    QPointer<QDialog> dialog(const QString& name)
    {
        QDialog* d = nullptr;
        warteBis([&] { return (d = app->findChild<QDialog*>(name)) && d->isVisible(); });
        return d;
    }

    // The window with the dialogs open over it.
    void screenshot(const QString& name)
    {
        // Delivers pending events first so the grab shows the latest state.
        QCoreApplication::processEvents();
        const QString ordner = QCoreApplication::applicationDirPath() + "/screenshots";
        QDir().mkpath(ordner);
        // grab() of the window does not contain separate dialog windows. Each visible dialog is
        // therefore painted at its global offset from the window's top-left corner.
        QPixmap bild = app->grab();
        QPainter p(&bild);
        for (QDialog* d : app->findChildren<QDialog*>())
            if (d->isVisible())
                p.drawPixmap(d->mapToGlobal(QPoint(0, 0)) - app->mapToGlobal(QPoint(0, 0)), d->grab());
        p.end();
        // The PNG goes to a screenshots folder beside the test binary, and a failed save only
        // marks the test failed.
        EXPECT_TRUE(bild.save(ordner + "/" + name + ".png"));
    }

    // EXPECT rather than ASSERT, because this helper returns a value. Callers assert on the
    // returned pointer instead.
    SupermaerkteVerwaltungPage* oeffneSupermaerkte()
    {
        menue("menue_supermaerkte");
        auto* seite = qobject_cast<SupermaerkteVerwaltungPage*>(oberste());
        EXPECT_TRUE(seite);
        return seite;
    }

    // Reads the "name" label inside each row's item widget in row order, which is the order the
    // user sees.
    QStringList kartenNamen(SupermaerkteVerwaltungPage* seite)
    {
        QStringList namen;
        ReihenfolgeListe* liste = seite->liste();
        for (int i = 0; i < liste->count(); ++i)
            namen << liste->itemWidget(liste->item(i))->findChild<QLabel*>("name")->text();
        return namen;
    }

    // The order of the page state, which drives the chips on the main page.
    QStringList marktNamen()
    {
        QStringList namen;
        for (const Supermarkt& s : page().state()._supermaerkte)
            namen << s.name;
        return namen;
    }

    // Reads the list back from the store itself, proving the change was written and not only held
    // in memory. Unreadable entries end up in unlesbar and are ignored, and a missing list gives
    // an empty result.
    QStringList gespeicherteMarktNamen()
    {
        QStringList unlesbar;
        QStringList namen;
        for (const Supermarkt& s :
             KorblyPageState::leseGespeicherteListe<Supermarkt>(*store, "supermaerkte", unlesbar).value_or(QList<Supermarkt>()))
            namen << s.name;
        return namen;
    }

    // The chips of the main page, left to right.
    QStringList chipNamen()
    {
        // Only chips visible on the main page count. They are sorted by x position because
        // findChildren does not return them in layout order.
        QList<QPushButton*> chips;
        for (QPushButton* b : page().findChildren<QPushButton*>())
            if (b->objectName().startsWith("supermarkt_") && b->isVisibleTo(&page()))
                chips << b;
        std::sort(chips.begin(), chips.end(), [](QPushButton* x, QPushButton* y) { return x->x() < y->x(); });
        QStringList namen;
        for (QPushButton* c : chips)
            namen << c->text();
        return namen;
    }

    // Leaves the top page through its own back button and waits until the stack is empty again.
    void zurueck()
    {
        klick(oberste()->findChild<QToolButton*>("zurueck_button"));
        ASSERT_TRUE(warteBis([&] { return oberste() == nullptr; }));
    }

    std::unique_ptr<PreferenceStore> store;
    AppEinstellungen einstellungen;
    OhneWakeLock wakeLock;
    // Declared last so it is destroyed before the settings, wake lock and store it was built on.
    std::unique_ptr<KorblyApp> app;
};

TEST_F(VerwaltungSeitenTest, CardsReorderByKeyboardContextMenuAndDropAndTheMainPageFollows)
{
    SupermaerkteVerwaltungPage* seite = oeffneSupermaerkte();
    ASSERT_TRUE(seite);
    // Titles and names are compared in German, the language TearDown restores.
    EXPECT_EQ(seite->titel(), "Supermärkte verwalten");
    EXPECT_EQ(kartenNamen(seite), QStringList({"Aldi", "Lidl", "Rewe"}));
    // Each of these tool buttons on a card must carry an accessible name.
    for (const char* knopf : {"sortieren", "bearbeiten", "loeschen"})
        EXPECT_FALSE(seite->findChild<QToolButton*>(knopf)->accessibleName().isEmpty()) << knopf;
    // Each list item carries the market name in its accessible text role.
    EXPECT_EQ(seite->liste()->item(1)->data(Qt::AccessibleTextRole).toString(), "Lidl");
    screenshot("supermaerkte_verwalten");

    ReihenfolgeListe* liste = seite->liste();
    liste->setFocus();
    liste->setCurrentRow(0);
    // Alt+Down on row 0 turns a, b, c into b, a, c, and the selection follows the moved card.
    QTest::keyClick(liste, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(kartenNamen(seite), QStringList({"Lidl", "Aldi", "Rewe"}));
    EXPECT_EQ(liste->currentRow(), 1) << "the moved card stays selected";
    // Both the page state and the store change at once, while the management page is still open.
    EXPECT_EQ(marktNamen(), QStringList({"Lidl", "Aldi", "Rewe"}));
    EXPECT_EQ(gespeicherteMarktNamen(), QStringList({"Lidl", "Aldi", "Rewe"}));
    QTest::keyClick(liste, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(marktNamen(), QStringList({"Aldi", "Lidl", "Rewe"}));

    // "Nach unten" in the context menu of the second card.
    liste->setCurrentRow(1);
    const QPoint ort = liste->visualItemRect(liste->item(1)).center();
    // A keyboard-reason context menu at the centre of row 1, with its global position derived from
    // the viewport.
    QContextMenuEvent kontext(QContextMenuEvent::Keyboard, ort, liste->viewport()->mapToGlobal(ort));
    QApplication::sendEvent(liste->viewport(), &kontext);
    QMenu* m = nullptr;
    ASSERT_TRUE(warteBis([&] { return (m = liste->findChild<QMenu*>("reihenfolge_menue")) && m->isVisible(); }));
    EXPECT_FALSE(m->findChild<QAction*>("nach_unten")->text().isEmpty());
    // Moving row 1 (b) down turns a, b, c into a, c, b.
    m->findChild<QAction*>("nach_unten")->trigger();
    m->close();
    EXPECT_EQ(marktNamen(), QStringList({"Aldi", "Rewe", "Lidl"}));

    // A drop of the first card onto the lower half of the last one: it goes to the end.
    std::unique_ptr<QMimeData> daten(liste->model()->mimeData({liste->model()->index(0, 0)}));
    ASSERT_TRUE(daten);
    // The list only treats its own row format as a card, and the failure message prints the
    // formats it actually got.
    ASSERT_TRUE(daten->hasFormat(ReihenfolgeListe::zeilenFormat)) << daten->formats().join(",").toStdString();
    EXPECT_TRUE(liste->viewport()->acceptDrops());
    const QRect letzte = liste->visualItemRect(liste->item(2));
    // 8 pixels below the centre of the last row lies in its lower half, which means a drop after
    // that row.
    const QPoint unten(letzte.center().x(), letzte.center().y() + 8);
    // Drops reach the widget that accepted the drag's entry.
    QDragEnterEvent eintritt(unten, Qt::MoveAction, daten.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(liste->viewport(), &eintritt);
    EXPECT_TRUE(eintritt.isAccepted());
    // The drag events are sent in the order a real drag produces them: enter, move, drop.
    QDragMoveEvent bewegung(unten, Qt::MoveAction, daten.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(liste->viewport(), &bewegung);
    QDropEvent ablage(QPointF(unten), Qt::MoveAction, daten.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(liste->viewport(), &ablage);
    EXPECT_TRUE(ablage.isAccepted());
    // The order c, b, a comes from a, c, b with row 0 moved after row 2. The test waits because
    // the reorder may land after the drop event returns.
    ASSERT_TRUE(warteBis([&] { return kartenNamen(seite) == QStringList({"Rewe", "Lidl", "Aldi"}); }));
    EXPECT_EQ(gespeicherteMarktNamen(), QStringList({"Rewe", "Lidl", "Aldi"}));

    // A drop of something that is no card of this list changes nothing.
    QMimeData fremd;
    // Plain text holding a market's name is not the list's row format, so it must not count as a
    // card.
    fremd.setText("Aldi");
    QDragEnterEvent fremderEintritt(unten, Qt::MoveAction, &fremd, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(liste->viewport(), &fremderEintritt);
    EXPECT_FALSE(fremderEintritt.isAccepted());
    QDropEvent fremdeAblage(QPointF(unten), Qt::MoveAction, &fremd, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(liste->viewport(), &fremdeAblage);
    EXPECT_FALSE(fremdeAblage.isAccepted());
    // Gives anything queued by the refused drop time to run before the order is checked.
    QTest::qWait(20);
    EXPECT_EQ(marktNamen(), QStringList({"Rewe", "Lidl", "Aldi"}));

    zurueck();
    // The main page's chips take the new order, left to right.
    EXPECT_EQ(chipNamen(), QStringList({"Rewe", "Lidl", "Aldi"}));
}

TEST_F(VerwaltungSeitenTest, ANewSupermarketWithAPaletteColourAppearsAsAChip)
{
    SupermaerkteVerwaltungPage* seite = oeffneSupermaerkte();
    ASSERT_TRUE(seite);
    // Shortcuts need the active window (the offscreen platform does not activate it by itself).
    app->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
    // Ctrl+N on the list opens the dialog for a new market.
    QTest::keyClick(seite->liste(), Qt::Key_N, Qt::ControlModifier);
    QPointer<QDialog> d = dialog("supermarkt_dialog");
    ASSERT_TRUE(d);
    auto* name = d->findChild<QLineEdit*>("supermarkt_name");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->accessibleName(), "Supermarktname");
    // The colour text starts at the same value as market a's stored colour, and no cell is checked
    // for it.
    EXPECT_EQ(d->findChild<QLabel*>("farb_text")->text(), "#E31837");
    auto* palette = d->findChild<FarbPalette*>("farb_palette");
    ASSERT_EQ(palette->felder().size(), 375);
    for (PaletteFeld* feld : palette->felder())
        ASSERT_FALSE(feld->isChecked()) << "the preset is not in the palette";

    // A blank name: "Hinzufügen" does nothing.
    klick(d->findChild<QPushButton*>("hinzufuegen_btn"));
    EXPECT_TRUE(d->isVisible());

    // The arrow keys walk the grid; Space chooses.
    PaletteFeld* erstes = palette->findChild<PaletteFeld*>("farbzelle_0");
    erstes->setFocus();
    // Right from cell 0 reaches cell 1, and Down from there reaches cell 17, so a step down moves
    // 16 cells.
    QTest::keyClick(erstes, Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), palette->findChild<PaletteFeld*>("farbzelle_17"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // A cell's number in its object name is its index into generate256Colors(). The same colour
    // string appears as its tooltip and in the colour text.
    const QString farbe17 = generate256Colors()[17];
    EXPECT_EQ(palette->gewaehlt(), farbe17);
    EXPECT_EQ(d->findChild<QLabel*>("farb_text")->text(), farbe17);
    EXPECT_EQ(palette->findChild<PaletteFeld*>("farbzelle_17")->toolTip(), farbe17);

    // A grey marks all 15 cells of that grey; then a red is chosen by mouse.
    klick(palette->findChild<PaletteFeld*>("farbzelle_310"));
    EXPECT_EQ(std::count_if(palette->felder().cbegin(), palette->felder().cend(), [](PaletteFeld* f) { return f->isChecked(); }), 15);
    d->findChild<QScrollArea*>("palette_rahmen")->ensureWidgetVisible(palette->findChild<PaletteFeld*>("farbzelle_30"));
    klick(palette->findChild<PaletteFeld*>("farbzelle_30"));
    // A second choice replaces the grey, and cell 30 is expected to give #FF0000.
    EXPECT_EQ(palette->gewaehlt(), "#FF0000");
    name->setFocus();
    // The name is typed with spaces around it, and the card later shows it without them.
    QTest::keyClicks(name, "  Penny  ");
    screenshot("supermarkt_neu_dialog");
    klick(d->findChild<QPushButton*>("hinzufuegen_btn"));
    ASSERT_TRUE(warteBis([&] { return !d || !d->isVisible(); }));

    // The new market is appended after the existing three, together with its chosen colour.
    EXPECT_EQ(kartenNamen(seite), QStringList({"Aldi", "Lidl", "Rewe", "Penny"}));
    ASSERT_EQ(page().state()._supermaerkte.size(), 4);
    EXPECT_EQ(page().state()._supermaerkte[3].farbe, "#FF0000");
    zurueck();
    EXPECT_EQ(chipNamen(), QStringList({"Aldi", "Lidl", "Rewe", "Penny"}));
    const QString id = page().state()._supermaerkte[3].id;
    // A chip's object name is "supermarkt_" followed by the market id.
    auto* chip = page().findChild<QPushButton*>("supermarkt_" + id);
    ASSERT_TRUE(chip);
    klick(chip);
    EXPECT_EQ(page().state()._ausgewaehlterSupermarktId, id);
    chip = page().findChild<QPushButton*>("supermarkt_" + id); // the chips are drawn anew
    ASSERT_TRUE(chip);
    // The colour is matched without regard to case, because the style sheet may write it in lower
    // case.
    EXPECT_TRUE(chip->styleSheet().contains("#ff0000", Qt::CaseInsensitive)) << "the chip in the new colour";
}

TEST_F(VerwaltungSeitenTest, EditingAndTheCategoryOrderDialog)
{
    SupermaerkteVerwaltungPage* seite = oeffneSupermaerkte();
    ASSERT_TRUE(seite);
    seite->liste()->setFocus();
    seite->liste()->setCurrentRow(1);
    // F2 edits the current row, here row 1, market b.
    QTest::keyClick(seite->liste(), Qt::Key_F2);
    QPointer<QDialog> d = dialog("supermarkt_dialog");
    ASSERT_TRUE(d);
    auto* name = d->findChild<QLineEdit*>("supermarkt_name");
    EXPECT_EQ(name->text(), "Lidl");
    // The palette opens on the market's stored colour.
    EXPECT_EQ(d->findChild<FarbPalette*>("farb_palette")->gewaehlt(), "#00529B");
    name->selectAll();
    QTest::keyClicks(name, "Lidl Nord");
    ASSERT_EQ(name->text(), "Lidl Nord");
    screenshot("supermarkt_bearbeiten_dialog");
    // Return in the name field accepts the dialog.
    QTest::keyClick(name, Qt::Key_Return);
    // The answer reaches the page once the dialog's end has been delivered.
    ASSERT_TRUE(warteBis([&] { return page().state()._supermaerkte[1].name == "Lidl Nord"; }));
    EXPECT_FALSE(d && d->isVisible());
    EXPECT_EQ(kartenNamen(seite)[1], "Lidl Nord");

    // The category order of Aldi: one place down, "Standard", again down, save.
    klick(seite->liste()->itemWidget(seite->liste()->item(0))->findChild<QToolButton*>("sortieren"));
    d = dialog("reihenfolge_dialog");
    ASSERT_TRUE(d);
    auto* liste = d->findChild<ReihenfolgeListe*>("reihenfolge_liste");
    // Copied before the dialog changes anything, so the original order stays available as the
    // reference.
    const QList<Kategorie> kategorien = page().state()._kategorien;
    ASSERT_EQ(liste->count(), kategorien.size());
    EXPECT_EQ(d->findChild<QLabel*>("titel")->text(), "Reihenfolge Aldi");
    liste->setFocus();
    liste->setCurrentRow(0);
    // Alt+Down on row 0 turns k0, k1, k2 into k1, k0, k2.
    QTest::keyClick(liste, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(liste->item(1)->text(), kategorien[0].name);
    // "Standard" restores k0, k1, k2 without closing the dialog.
    klick(d->findChild<QPushButton*>("standard"));
    EXPECT_EQ(liste->item(0)->text(), kategorien[0].name);
    EXPECT_TRUE(d->isVisible()) << "\"Standard\" keeps the dialog open";
    liste->setCurrentRow(2);
    // Alt+Up on row 2 then gives k0, k2, k1, the order that is saved.
    QTest::keyClick(liste, Qt::Key_Up, Qt::AltModifier);
    screenshot("kategorie_reihenfolge_dialog");
    klick(d->findChild<QPushButton*>("speichern"));
    ASSERT_TRUE(warteBis([&] { return !d || !d->isVisible(); }));
    const QStringList ordnung = page().state()._supermaerkte[0].kategorieReihenfolge;
    ASSERT_EQ(ordnung.size(), kategorien.size());
    EXPECT_EQ(ordnung[1], kategorien[2].name);
    EXPECT_EQ(ordnung[2], kategorien[1].name);
    // The main page shows its blocks in that order.
    EXPECT_EQ(page().state()._getSortierteKategorien()[1].name, kategorien[2].name);

    klick(seite->findChild<QToolButton*>("hilfe"));
    QPointer<QDialog> hilfe = dialog("hilfe_dialog");
    ASSERT_TRUE(hilfe);
    screenshot("supermaerkte_hilfe");
    // reject() closes the help dialog directly.
    hilfe->reject();
}

TEST_F(VerwaltungSeitenTest, DeletingTheShownSupermarketMovesItsArticlesAndShowsTheFirstRemaining)
{
    SupermaerkteVerwaltungPage* seite = oeffneSupermaerkte();
    ASSERT_TRUE(seite);
    seite->liste()->setFocus();
    seite->liste()->setCurrentRow(0);
    // Delete on row 0 asks about market a, the one currently shown.
    QTest::keyClick(seite->liste(), Qt::Key_Delete);
    QPointer<QDialog> d = dialog("supermarkt_loeschen_dialog");
    ASSERT_TRUE(d);
    const QString text = d->findChild<QLabel*>("text")->text();
    EXPECT_TRUE(text.contains("\"Aldi\"")) << text.toStdString();
    // The text names the market in quotes and counts its one article.
    EXPECT_TRUE(text.contains("1 Artikel")) << text.toStdString();
    EXPECT_FALSE(text.contains("bleibt erhalten"));
    auto* verschieben = d->findChild<QRadioButton*>("artikel_verschieben");
    ASSERT_TRUE(verschieben);
    // Moving the articles is the preset choice, and the target list offers only the other two
    // markets.
    EXPECT_TRUE(verschieben->isChecked());
    auto* ziel = d->findChild<QComboBox*>("ziel_supermarkt");
    ASSERT_EQ(ziel->count(), 2);
    ziel->setCurrentIndex(ziel->findText("Rewe"));
    screenshot("supermarkt_loeschen_dialog");
    klick(d->findChild<QPushButton*>("loeschen"));
    ASSERT_TRUE(warteBis([&] { return !d || !d->isVisible(); }));

    // After the delete, the first remaining market, b, becomes the shown one. a's article key is
    // removed, and its article now sits in c's list.
    EXPECT_EQ(kartenNamen(seite), QStringList({"Lidl", "Rewe"}));
    EXPECT_EQ(page().state()._ausgewaehlterSupermarktId, "b");
    EXPECT_FALSE(store->getString("korbly_a"));
    EXPECT_TRUE(store->getString("korbly_c").value_or("").contains("Milch"));

    // With two left, deleting Lidl (an empty list) says so; then the last one cannot be deleted.
    klick(seite->liste()->itemWidget(seite->liste()->item(0))->findChild<QToolButton*>("loeschen"));
    d = dialog("supermarkt_loeschen_dialog");
    ASSERT_TRUE(d);
    // b's list is empty, so the dialog offers no move option.
    EXPECT_FALSE(d->findChild<QRadioButton*>("artikel_verschieben"));
    screenshot("supermarkt_loeschen_leer_dialog");
    klick(d->findChild<QPushButton*>("loeschen"));
    ASSERT_TRUE(warteBis([&] { return kartenNamen(seite) == QStringList({"Rewe"}); }));
    // The last remaining market cannot be deleted, so its delete button is disabled.
    EXPECT_FALSE(seite->liste()->itemWidget(seite->liste()->item(0))->findChild<QToolButton*>("loeschen")->isEnabled());
    zurueck();
    // c is shown, and the moved article is on its list.
    EXPECT_EQ(page().state()._ausgewaehlterSupermarktId, "c");
    ASSERT_EQ(page().state()._artikel.size(), 1);
    EXPECT_EQ(page().state()._artikel[0].name, "Milch");
}

TEST_F(VerwaltungSeitenTest, SettingsSwitchesChangeTheStoreAndTheMainPageAtOnce)
{
    menue("menue_einstellungen");
    auto* seite = qobject_cast<EinstellungenPage*>(oberste());
    ASSERT_TRUE(seite);
    EXPECT_EQ(seite->titel(), "Einstellungen");
    screenshot("einstellungen");
    // Each switch must carry an accessible name.
    for (const char* name : {"mehrsprachig", "sprach_wechsel", "produkt_chips", "autokorrektur", "bildschirm_an",
                             "update_pruefung"})
        EXPECT_FALSE(seite->findChild<QAbstractButton*>(name)->accessibleName().isEmpty()) << name;
    auto* deepl = seite->findChild<QLineEdit*>("deepl_key");
    ASSERT_TRUE(deepl && deepl->isVisibleTo(seite));
    // The key field hides what is typed in it.
    EXPECT_EQ(deepl->echoMode(), QLineEdit::Password);

    auto* bildschirm = seite->findChild<QAbstractButton*>("bildschirm_an");
    // Switching on writes "wakelock" to the store and takes the lock at once, and switching off
    // releases it.
    klick(bildschirm);
    EXPECT_TRUE(einstellungen.bildschirmAn);
    EXPECT_EQ(store->getBool("wakelock"), true);
    EXPECT_TRUE(wakeLock.istAktiv()) << "the lock is taken at once";
    klick(bildschirm);
    EXPECT_FALSE(wakeLock.istAktiv()) << "and released at once";

    klick(seite->findChild<QAbstractButton*>("produkt_chips"));
    // The switch writes false to the store and updates the in-memory settings as well.
    EXPECT_EQ(store->getBool("produktChipsAnzeigen"), false);
    EXPECT_FALSE(einstellungen.produktChipsAnzeigen);

    auto* uebersetzung = seite->findChild<QComboBox*>("uebersetzung");
    uebersetzung->setFocus();
    // One step down in the combo box selects the offline mode, which is stored at once. The key
    // fields and the translator choice are then hidden.
    QTest::keyClick(uebersetzung, Qt::Key_Down); // "Offline"
    EXPECT_EQ(store->getString("uebersetzungsModus"), QString("offline"));
    EXPECT_EQ(seite->findChild<QLabel*>("erklaerung_titel")->text(), "Offline: MyMemory wird verwendet");
    EXPECT_FALSE(seite->findChild<QLabel*>("erklaerung_text")->text().contains("ohne Internet"));
    EXPECT_FALSE(deepl->isVisibleTo(seite)) << "no key fields in mode offline";
    EXPECT_FALSE(seite->findChild<QRadioButton*>("uebersetzer_deepl")->isVisibleTo(seite));
    screenshot("einstellungen_offline");

    auto* sprachButton = page().findChild<QToolButton*>("sprache_button");
    ASSERT_TRUE(sprachButton && !sprachButton->isHidden());
    auto* mehrsprachig = seite->findChild<QAbstractButton*>("mehrsprachig");
    // Switching multilingual off hides the language row and the translator block. It also adds the
    // note to the explanation, and the main page's language button disappears without leaving the
    // settings.
    klick(mehrsprachig);
    EXPECT_EQ(store->getBool("mehrsprachig"), false);
    EXPECT_FALSE(seite->findChild<QWidget*>("sprach_wechsel_zeile")->isVisibleTo(seite));
    EXPECT_FALSE(seite->findChild<QWidget*>("uebersetzer_block")->isVisibleTo(seite));
    EXPECT_TRUE(seite->findChild<QLabel*>("erklaerung_text")->text().endsWith(
        "Übersetzungen werden nur durchgeführt, wenn \"Mehrsprachig\" aktiviert ist."));
    EXPECT_TRUE(sprachButton->isHidden()) << "the main page hides its language button at once";
    screenshot("einstellungen_einsprachig");

    zurueck();
    // After leaving the page, the in-memory settings still hold the switch off.
    EXPECT_FALSE(einstellungen.mehrsprachig);
}

TEST_F(VerwaltungSeitenTest, LeavingTheSettingsWithTypedKeysAsksFirst)
{
    menue("menue_einstellungen");
    auto* seite = qobject_cast<EinstellungenPage*>(oberste());
    ASSERT_TRUE(seite);
    // Typing starts only after the page reports its keys loaded, so its own loading has finished
    // before the input it must guard.
    ASSERT_TRUE(warteBis([&] { return seite->state().keysGeladen(); }));
    auto* deepl = seite->findChild<QLineEdit*>("deepl_key");
    deepl->setFocus();
    QTest::keyClicks(deepl, "abc");
    EXPECT_EQ(deepl->displayText(), QString(3, QChar(0x2022))) << "typed characters show as •";

    // Leaving with typed text asks first instead of going back.
    klick(seite->findChild<QToolButton*>("zurueck_button"));
    QPointer<QDialog> d = dialog("verwerfen_dialog");
    ASSERT_TRUE(d);
    screenshot("einstellungen_verwerfen_dialog");
    klick(d->findChild<QPushButton*>("abbrechen"));
    ASSERT_TRUE(warteBis([&] { return !d || !d->isVisible(); }));
    // Gives a queued page pop time to run, so that its absence is really checked.
    QTest::qWait(20);
    EXPECT_EQ(oberste(), seite) << "the page stays with its input";
    EXPECT_EQ(deepl->text(), "abc");

    klick(seite->findChild<QToolButton*>("zurueck_button"));
    d = dialog("verwerfen_dialog");
    ASSERT_TRUE(d);
    // "verwerfen" discards the input and leaves the page, which empties the stack.
    klick(d->findChild<QPushButton*>("verwerfen"));
    ASSERT_TRUE(warteBis([&] { return oberste() == nullptr; }));
}

} // namespace
