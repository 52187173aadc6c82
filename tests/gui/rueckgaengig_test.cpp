// Undo and redo on the main page through the keyboard and the message bar's button, on the offscreen
// platform: what the list shows and what the store holds afterwards.

#include "core/settings/einstellungen.h"
#include "core/store/preference_store.h"
#include "gui/hauptseite/artikel_liste.h"
#include "gui/hauptseite/artikel_modell.h"
#include "gui/hauptseite/kategorie_section.h"
#include "gui/hauptseite/nachrichten_leiste.h"
#include "gui/korbly_app.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCoro/QCoroTask>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace korbly;
using korbly::test::warteBis;

namespace {

class RueckgaengigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The store must open before the settings are initialised from it and before the app is
        // built on it. If it does not open, ASSERT_TRUE ends SetUp and the test body is skipped.
        store = PreferenceStore::open(test::freshDir("rueckgaengig") + "/prefs.sqlite");
        ASSERT_TRUE(store);
        // QCoro::waitFor blocks until the settings coroutine finishes, so KorblyApp below receives
        // fully loaded settings.
        QCoro::waitFor(einstellungen.initialisieren(store.get()));
        // This is set after initialisation, so it overrides whatever value was loaded, and before
        // the settings are handed to KorblyApp.
        einstellungen.updateCheckAktiviert = false;
        app = std::make_unique<KorblyApp>(einstellungen, *store);
        app->resize(480, 820);
        app->show();
        app->activateWindow();
        // Articles are added only after the page state's _laedt flag is false. If it never clears,
        // warteBis returns false and SetUp fails.
        ASSERT_TRUE(warteBis([&] { return !state()._laedt; }));
        // The order of these additions matters: every test expects both list and store to read
        // Milch, Butter, Joghurt.
        for (const char* name : {"Milch", "Butter", "Joghurt"})
            ASSERT_TRUE(state()._artikelHinzufuegen(QString::fromUtf8(name), QString("Milchprodukte")));
        // Events are handled once here so the list shows the three additions before the first
        // check reads it.
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // The app is destroyed explicitly while the store still exists. Deferred deletes are then
        // flushed so nothing scheduled with deleteLater outlives the test.
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    KorblyPageState& state() { return app->page().state(); }
    NachrichtenLeiste* leiste() { return app->page().findChild<NachrichtenLeiste*>(); }

    // Returns the "offene_artikel" list of the Milchprodukte section. It gives nullptr when that
    // category or its section is not found.
    ArtikelListe* offeneListe()
    {
        for (const Kategorie& k : state()._kategorien)
            if (k.name == "Milchprodukte")
                if (KategorieSection* s = app->page().section(k.id))
                    return s->findChild<ArtikelListe*>("offene_artikel");
        return nullptr;
    }

    // The names in the list on screen, in memory and in the store.
    QStringList gezeigt()
    {
        QStringList r;
        ArtikelListe* l = offeneListe();
        // The `l &&` check makes a missing list yield an empty QStringList rather than a crash.
        for (int i = 0; l && i < l->modell()->rowCount(); ++i)
            r << l->modell()->zeile(i).artikel.name;
        return r;
    }
    QStringList imSpeicher()
    {
        QStringList unlesbar, r;
        // This reads the selected supermarket's articles straight from the store, bypassing the
        // page state. Records that cannot be read go into unlesbar and are ignored, and a missing
        // result counts as an empty list.
        const auto liste = KorblyPageState::leseArtikel(*store, KorblyPageState::artikelSchluessel(state()._ausgewaehlterSupermarktId), unlesbar);
        for (const RavivavIvez& a : liste.value_or(QList<RavivavIvez>()))
            r << a.name;
        return r;
    }
    QStringList imSpeicherIds()
    {
        QStringList unlesbar, r;
        const auto liste = KorblyPageState::leseArtikel(*store, KorblyPageState::artikelSchluessel(state()._ausgewaehlterSupermarktId), unlesbar);
        for (const RavivavIvez& a : liste.value_or(QList<RavivavIvez>()))
            r << a.id;
        return r;
    }

    // Deletes the article of this name with the Delete key on its row.
    void loescheMitTaste(const QString& name)
    {
        ArtikelListe* l = offeneListe();
        ASSERT_TRUE(l);
        // If several rows carry the name, the loop keeps the last one. If none matches, zeile
        // stays -1 and the ASSERT stops the helper.
        int zeile = -1;
        for (int i = 0; i < l->modell()->rowCount(); ++i)
            if (l->modell()->zeile(i).artikel.name == name)
                zeile = i;
        ASSERT_GE(zeile, 0) << name.toStdString();
        // The list takes focus and the row becomes current before Delete is sent to the list.
        l->setFocus(Qt::TabFocusReason);
        l->setCurrentIndex(l->modell()->index(zeile));
        QTest::keyClick(l, Qt::Key_Delete);
        QCoreApplication::processEvents();
    }

    // A key combination pressed wherever the keyboard is.
    void taste(Qt::Key key, Qt::KeyboardModifiers mod)
    {
        // The key goes to the focused widget, so a focused QLineEdit receives Ctrl+Z itself. When
        // nothing has focus, the app window gets it.
        QWidget* ziel = QApplication::focusWidget() ? QApplication::focusWidget() : app.get();
        QTest::keyClick(ziel, key, mod);
        QCoreApplication::processEvents();
    }

    // Members are destroyed in reverse order, so the store and the settings outlive the app that
    // refers to them.
    std::unique_ptr<PreferenceStore> store;
    AppEinstellungen einstellungen;
    std::unique_ptr<KorblyApp> app;
};

} // namespace

TEST_F(RueckgaengigTest, CtrlZBringsADeletedArticleBackInPlaceAndCtrlShiftZDeletesItAgain)
{
    const QStringList alle{"Milch", "Butter", "Joghurt"};
    ASSERT_EQ(gezeigt(), alle);
    // The ids are kept from before the deletion so the undo can be shown to restore the same
    // records, not new ones with equal names.
    const QStringList ids = imSpeicherIds();

    loescheMitTaste("Butter");
    EXPECT_EQ(gezeigt(), (QStringList{"Milch", "Joghurt"}));
    EXPECT_EQ(imSpeicher(), (QStringList{"Milch", "Joghurt"}));
    ASSERT_TRUE(leiste()->isVisible());
    EXPECT_EQ(leiste()->text(), "Artikel gelöscht: Butter");

    taste(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(gezeigt(), alle);
    EXPECT_EQ(imSpeicherIds(), ids); // the same records, with their ids
    EXPECT_EQ(leiste()->text(), "Rückgängig gemacht: Artikel gelöscht: Butter");

    // Ctrl+Shift+Z repeats the undone deletion, which removes Butter from both list and store
    // again.
    taste(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(gezeigt(), (QStringList{"Milch", "Joghurt"}));
    EXPECT_EQ(imSpeicher(), (QStringList{"Milch", "Joghurt"}));
    // Undoing once more and then pressing Ctrl+Y has to leave the store without Butter, the same
    // result as Ctrl+Shift+Z.
    taste(Qt::Key_Z, Qt::ControlModifier);
    taste(Qt::Key_Y, Qt::ControlModifier); // Ctrl+Y repeats as well
    EXPECT_EQ(imSpeicher(), (QStringList{"Milch", "Joghurt"}));
}

TEST_F(RueckgaengigTest, TheMessageBarButtonUndoesByMouseAndKeyboardAndIsNamed)
{
    loescheMitTaste("Milch");
    ASSERT_EQ(imSpeicher(), (QStringList{"Butter", "Joghurt"}));
    QPushButton* knopf = leiste()->aktionsKnopf();
    ASSERT_TRUE(knopf && knopf->isVisible());
    EXPECT_EQ(knopf->text(), "Rückgängig");
    QAccessibleInterface* zugang = QAccessible::queryAccessibleInterface(knopf);
    ASSERT_TRUE(zugang);
    EXPECT_EQ(zugang->text(QAccessible::Name), "Rückgängig");
    EXPECT_TRUE(knopf->focusPolicy() & Qt::TabFocus);
    // The button is not drawn over the message's text.
    EXPECT_GE(knopf->geometry().left(), leiste()->contentsRect().right());

    // A mouse click on the action button undoes the deletion of Milch, and Milch returns to its
    // first place.
    QTest::mouseClick(knopf, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(gezeigt(), (QStringList{"Milch", "Butter", "Joghurt"}));
    EXPECT_EQ(imSpeicher(), (QStringList{"Milch", "Butter", "Joghurt"}));
    // The message of the undo offers the redo, by keyboard.
    ASSERT_TRUE(knopf->isVisible());
    EXPECT_EQ(knopf->text(), "Wiederholen");
    // With keyboard focus on the button, Space activates it, which repeats the deletion.
    knopf->setFocus(Qt::TabFocusReason);
    QTest::keyClick(knopf, Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_EQ(imSpeicher(), (QStringList{"Butter", "Joghurt"}));
    EXPECT_EQ(gezeigt(), (QStringList{"Butter", "Joghurt"}));

    // A message without an action shows no button.
    leiste()->zeigeNachricht("Nur Text");
    EXPECT_FALSE(knopf->isVisible());

    // The message goes after its time, unless the keyboard was brought to its button with Tab: then
    // it stays until the focus leaves the button.
    leiste()->zeigeNachrichtMitAktion("Mit Knopf", "Rückgängig", [] {}, 50);
    // Focus that arrives other than by Tab does not hold the bar, so it hides within the
    // one-second wait.
    knopf->setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(warteBis([&] { return !leiste()->isVisible(); }, 1000));
    leiste()->zeigeNachrichtMitAktion("Mit Knopf", "Rückgängig", [] {}, 50);
    knopf->setFocus(Qt::TabFocusReason);
    // 300 ms is well past the bar's time of 50, yet it stays because the focus came by Tab.
    QTest::qWait(300);
    EXPECT_TRUE(leiste()->isVisible());
    // Once Tab focus moves to the list, the bar hides again within the wait.
    offeneListe()->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(warteBis([&] { return !leiste()->isVisible(); }, 2500));
}

TEST_F(RueckgaengigTest, CtrlZInATextFieldUndoesTheTypingNotTheList)
{
    loescheMitTaste("Joghurt");
    // The field is a child of the page, so it shares the page's keyboard shortcuts while it has
    // focus.
    auto* feld = new QLineEdit(&app->page());
    feld->show();
    feld->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(feld, "Brot");
    // Ctrl+Z is sent straight to the field, so the QLineEdit's own undo removes the typed "Brot"
    // and the list is left alone.
    QTest::keyClick(feld, Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(feld->text(), "");
    EXPECT_EQ(imSpeicher(), (QStringList{"Milch", "Butter"}));
    // The deletion of Joghurt must still be waiting in the history for the next undo.
    EXPECT_TRUE(state().verlauf().kannRueckgaengig());
    // Out of the field, Ctrl+Z acts on the list.
    offeneListe()->setFocus(Qt::OtherFocusReason);
    taste(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(imSpeicher(), (QStringList{"Milch", "Butter", "Joghurt"}));
    // The field is deleted here because the test created it with new.
    delete feld;
}
