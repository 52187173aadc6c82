// The notebook page over the real main page: typing a note, distributing it to another supermarket,
// taking it back, editing it and deleting it with the keyboard, and the management sheet.

#include "core/settings/einstellungen.h"
#include "core/state/notizbuch_page_state.h"
#include "core/store/preference_store.h"
#include "core/text/ui_uebersetzer.h"
#include "gui/korbly_app.h"
#include "gui/hauptseite/korbly_page.h"
#include "gui/hauptseite/nachrichten_leiste.h"
#include "gui/seiten/notizbuch/notizbuch_page.h"
#include "gui/seiten/seite.h"
#include "gui/widgets/sprach_text_feld.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoro/QCoroTask>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace korbly;
using korbly::test::warteBis;

namespace {

// Each character goes out as a press and release pair with key code 0, so only the event's text
// carries it. Events are processed once after the last character, so handlers have run before the
// caller checks any result.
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

// The shown widget of that name below `wurzel` (rebuilt rows linger hidden until deleted).
template<typename T = QWidget>
T* sichtbar(QObject* wurzel, const QString& name)
{
    // isVisible holds only when every ancestor is shown too, so leftover hidden copies are
    // skipped; returns null when no copy is shown.
    for (T* w : wurzel->findChildren<T*>(name))
        if (w->isVisible())
            return w;
    return nullptr;
}

// Each test gets a new preference store in a fresh directory and an app shown at 480×860, with the
// notebook page already opened through the main menu.
class NotizbuchPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fresh directory means no notes or notebooks are left over from earlier tests; the
        // first test's check for the empty-list label depends on that.
        store = PreferenceStore::open(test::freshDir("notizbuch_gui") + "/prefs.sqlite");
        ASSERT_TRUE(store);
        // waitFor blocks until the settings have loaded, so the two fields set next are not
        // overwritten later and the app is built with them.
        QCoro::waitFor(einstellungen.initialisieren(store.get()));
        einstellungen.updateCheckAktiviert = false;
        einstellungen.uebersetzungsModus = QStringLiteral("offline");
        app = std::make_unique<KorblyApp>(einstellungen, *store);
        app->resize(480, 860);
        app->show();
        // The menu is opened only after the main page's state has finished loading.
        ASSERT_TRUE(warteBis([&] { return !app->page().state()._laedt; }));
        // The main menu's "Notizbuch" entry opens the page.
        QTest::mouseClick(app->page().findChild<QToolButton*>("menue_button"), Qt::LeftButton);
        QMenu* m = nullptr;
        // The assignment inside the lambda keeps the popup for the lines below once it has become
        // the active popup.
        ASSERT_TRUE(warteBis([&] { return (m = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
        QAction* a = m->findChild<QAction*>("menue_notizbuch");
        ASSERT_TRUE(a);
        a->trigger();
        // trigger() alone leaves the popup open, so it is closed by hand.
        m->close();
        ASSERT_TRUE(warteBis([&] { return seite() != nullptr; }));
    }
    void TearDown() override
    {
        // The app goes first, then queued deleteLater deletions are flushed, so no widget outlives
        // the store it may still use.
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Null when the top of the page stack is not the notebook page, for example after Escape has
    // closed it; the Escape test relies on this.
    NotizbuchPage* seite() { return qobject_cast<NotizbuchPage*>(app->page().seitenStapel().oberste()); }

    // The shown widget of that name (lists are rebuilt: replaced widgets linger hidden until deleted).
    template<typename T = QWidget>
    T* finde(const QString& name)
    {
        // Unlike sichtbar, this checks the widget's own hidden flag and falls back to the last
        // hidden match instead of null. Callers can therefore ask isVisible() of a panel that
        // exists but is hidden. It is null only when no child has that name.
        T* gefunden = nullptr;
        for (T* w : seite()->findChildren<T*>(name)) {
            if (!w->isHidden())
                return w;
            gefunden = w;
        }
        return gefunden;
    }

    // An ASSERT failing here returns only from klick; the test goes on.
    void klick(QWidget* w)
    {
        ASSERT_TRUE(w);
        ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        QCoreApplication::processEvents();
    }

    void notizTippen(const QString& text)
    {
        // Typing goes to the line edit inside the page's input widget, and Return submits it as a
        // note.
        QLineEdit* feld = seite()->eingabe()->eingabe();
        tastenText(feld, text);
        QTest::keyClick(feld, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    // Events are processed first so pending list rebuilds apply. Only cards not hidden are
    // counted, in findChildren order; the test expects index 0 to be the newest. Returns null past
    // the end, so karte(1) is null when one card is left.
    NotizKarte* karte(int index = 0)
    {
        QCoreApplication::processEvents();
        QList<NotizKarte*> karten;
        for (NotizKarte* k : seite()->findChildren<NotizKarte*>())
            if (!k->isHidden())
                karten << k;
        return index < karten.size() ? karten[index] : nullptr;
    }

    QString nachricht() { return app->page().findChild<NachrichtenLeiste*>()->text(); }

    // A dialog is its own window and is missing from app->grab(), so it is painted over the grab
    // at its position mapped into the app. The short wait lets pending repaints finish first. The
    // PNG goes to a screenshots folder beside the executable.
    QString speichernBild(const QString& name, QWidget* ueber = nullptr)
    {
        const QString ordner = QCoreApplication::applicationDirPath() + "/screenshots";
        QDir().mkpath(ordner);
        QTest::qWait(50);
        QPixmap bild = app->grab();
        if (ueber) {
            QPainter p(&bild);
            p.drawPixmap(ueber->mapTo(app.get(), QPoint(0, 0)), ueber->grab());
        }
        const QString pfad = ordner + "/" + name + ".png";
        bild.save(pfad);
        return pfad;
    }

    std::unique_ptr<PreferenceStore> store;
    AppEinstellungen einstellungen;
    std::unique_ptr<KorblyApp> app;
};

TEST_F(NotizbuchPageTest, notizVerteilenZuruecknehmenBearbeitenLoeschen)
{
    // Only checks that the label exists; finde may return it hidden.
    EXPECT_TRUE(finde<QLabel>("keine_notizen"));
    notizTippen(QStringLiteral("2 Äpfel"));
    notizTippen(QStringLiteral("500 g Butter"));
    EXPECT_TRUE(seite()->eingabe()->text().isEmpty());
    ASSERT_TRUE(karte(1));
    EXPECT_EQ(karte(0)->accessibleName(), "500 g Butter"); // newest first
    speichernBild("notizbuch_normal");

    // Distribute the older note to Lidl.
    klick(finde("verteilen_modus_button"));
    ASSERT_TRUE(warteBis([&] { return finde("verteilen_panel")->isVisible(); }));
    klick(karte(1)->findChild<QCheckBox*>("auswahl_box"));
    // Waits until the count label reports the one checked card.
    ASSERT_TRUE(warteBis([&] { return finde<QLabel>("ausgewaehlt_text")->text() == "1 Notizen ausgewählt"; }));
    auto* markt = finde<QComboBox>("supermarkt_auswahl");
    markt->setFocus();
    // Down is pressed until Lidl is current or the last entry is reached; the ASSERT below fails
    // if the list ends without Lidl.
    while (markt->currentText() != "Lidl" && markt->currentIndex() < markt->count() - 1)
        QTest::keyClick(markt, Qt::Key_Down);
    ASSERT_EQ(markt->currentText(), "Lidl");
    // The item data is the supermarket id, which also forms the store key "korbly_" + id.
    const QString lidlId = markt->currentData().toString();
    ASSERT_TRUE(warteBis([&] { return seite()->state()._ausgewaehlterSupermarktId == lidlId; }));
    speichernBild("notizbuch_verteilen");
    klick(finde("verteilen_button"));
    ASSERT_TRUE(warteBis([&] { return nachricht() == "Es wurden 1 Notizen verteilt und 1 Artikel erstellt."; }));
    ASSERT_TRUE(warteBis([&] { return !finde("verteilen_panel")->isVisible(); }));

    // The article stands in Lidl's stored list.
    const QString gespeichert = store->getString("korbly_" + lidlId).value_or("");
    // The note "2 Äpfel" becomes an article stored with the name "Aepfel" and the count 2.
    EXPECT_TRUE(gespeichert.contains("\"name\":\"Aepfel\"")) << gespeichert.toStdString();
    EXPECT_TRUE(gespeichert.contains("\"anzahl\":2")) << gespeichert.toStdString();
    EXPECT_TRUE(warteBis([&] {
        auto* u = finde<QLabel>("ueberschrift_verteilt");
        return u && u->isVisible();
    }));

    // Take it back.
    klick(finde("zuruecknehmen_modus_button"));
    klick(finde("alle_auswaehlen_button"));
    klick(finde("zuruecknehmen_button"));
    ASSERT_TRUE(warteBis([&] { return nachricht() == "1 Notizen wurden zurückgenommen"; }));
    // The take-back mode button hides once nothing is distributed any more.
    ASSERT_TRUE(warteBis([&] { return !finde("zuruecknehmen_modus_button")->isVisible(); }));
    EXPECT_FALSE(seite()->state().hatVerteilteNotizen());

    // Edit the newest note with F2.
    NotizKarte* k = karte(0);
    ASSERT_TRUE(k);
    k->setFocus();
    QTest::keyClick(k, Qt::Key_F2);
    QDialog* d = nullptr;
    ASSERT_TRUE(warteBis([&] { return (d = app->findChild<QDialog*>("notiz_bearbeiten_dialog")) && d->isVisible(); }));
    auto* feld = d->findChild<QPlainTextEdit*>("name_feld");
    ASSERT_TRUE(feld);
    EXPECT_EQ(feld->toPlainText(), "500 g Butter");
    // Selecting everything first makes the typed text replace the old name.
    feld->selectAll();
    tastenText(feld, QStringLiteral("250 g Butter"));
    klick(d->findChild<QPushButton*>("ok"));
    ASSERT_TRUE(warteBis([&] { return karte(0) && karte(0)->accessibleName() == "250 g Butter"; }));

    // Delete it with the Delete key; the focus moves to the remaining card.
    karte(0)->setFocus();
    QTest::keyClick(karte(0), Qt::Key_Delete);
    // After Delete, only the older card is left at index 0 and none at index 1.
    ASSERT_TRUE(warteBis([&] { return karte(0) && karte(0)->accessibleName() == "2 Äpfel" && !karte(1); }));
    // The main page's state and the stored "notizbuecher" value both have to agree: one notebook,
    // one note, with no trace of the deleted Butter note.
    const QList<Notizbuch> buecher = app->page().state()._notizbuecher;
    ASSERT_EQ(buecher.size(), 1);
    ASSERT_EQ(buecher[0].notizen.size(), 1);
    EXPECT_TRUE(store->getString("notizbuecher").value_or("").contains("2 Äpfel"));
    EXPECT_FALSE(store->getString("notizbuecher").value_or("").contains("Butter"));
}

TEST_F(NotizbuchPageTest, escapeHaeltDieVerteilungAnStattDieSeiteZuSchliessen)
{
    notizTippen(QStringLiteral("Milch\nBrot"));
    NotizbuchPageState& s = seite()->state();
    // Setting the flag directly stands in for a distribution in progress without starting one.
    s._verarbeitung = true; // as while a distribution runs
    app->activateWindow();
    // The window is made active, and the wait checked, before any key is sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
    QTest::keyClick(seite(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    // While the flag is set, the page stays on top and shown after Escape.
    EXPECT_TRUE(seite());
    EXPECT_FALSE(seite()->isHidden());
    s._verarbeitung = false;
    QTest::keyClick(seite(), Qt::Key_Escape);
    // With the flag cleared, the same key closes the page, so seite() turns null.
    EXPECT_TRUE(warteBis([&] { return seite() == nullptr; }));
}

TEST_F(NotizbuchPageTest, verwaltungLegtAnUndWaehltAus)
{
    notizTippen(QStringLiteral("Milch"));
    klick(finde("verwalten_button"));
    QDialog* d = nullptr;
    ASSERT_TRUE(warteBis([&] { return (d = app->findChild<QDialog*>("notizbuch_verwaltung")) && d->isVisible(); }));
    klick(d->findChild<QWidget*>("notizbuch_neu_button"));
    QDialog* neu = nullptr;
    ASSERT_TRUE(warteBis([&] { return (neu = app->findChild<QDialog*>("neues_notizbuch_dialog")) && neu->isVisible(); }));
    tastenText(neu->findChild<QLineEdit*>("name_feld"), QStringLiteral("Wochenmarkt"));
    klick(neu->findChild<QPushButton*>("ok"));
    // Stored at once, before "Übernehmen".
    ASSERT_TRUE(warteBis([&] { return store->getString("notizbuecher").value_or("").contains("Wochenmarkt"); }));
    // The new notebook's row appears as notizbuch_1, beside the existing notizbuch_0.
    ASSERT_TRUE(warteBis([&] { return sichtbar(d, "notizbuch_1") != nullptr; }));
    klick(sichtbar(d, "notizbuch_0"));
    // Clicking a row shows its delete chip.
    ASSERT_TRUE(warteBis([&] { return sichtbar(d, "chip_loeschen") != nullptr; }));
    speichernBild("notizbuch_verwaltung", d);
    klick(sichtbar<QPushButton>(d, "uebernehmen"));
    // The new notebook was the working one: it is current now, and empty.
    ASSERT_TRUE(warteBis([&] { return seite()->state().titel() == "Notizbuch: Wochenmarkt"; }));
    // The notebook page and the main page must point at the same current notebook after applying.
    EXPECT_EQ(app->page().state()._aktuellesNotizbuchId, seite()->state()._aktuellesNotizbuchId);
    EXPECT_TRUE(warteBis([&] {
        auto* leer = finde<QLabel>("keine_notizen");
        return leer && leer->isVisible();
    }));
}

} // namespace
