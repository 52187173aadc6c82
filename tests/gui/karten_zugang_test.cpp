// The cards of the category and the supermarket management as a screen reader sees them, read and
// pressed through QAccessible only, on the offscreen platform: which controls a card offers, their
// roles, names and places, and that pressing one opens what a click on the same spot opens.
#include "core/settings/einstellungen.h"
#include "core/store/preference_store.h"
#include "gui/korbly_app.h"
#include "gui/seiten/seite.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCoro/QCoroTask>
#include <QDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <functional>

using namespace korbly;
using korbly::test::warteBis;

namespace {

struct Steuerelement
{
    QAccessible::Role rolle;
    const char* name;
    bool tooltip;        // it shows one, which is its name
    const char* oeffnet; // object name of what a click opens; none for a control without action
};

struct Karte
{
    const char* menueEintrag;
    const char* liste; // object name of the list of cards
    const char* zeilenName;
    const char* name; // as a dialog about the card quotes it
    QList<Steuerelement> teile; // in reading order
};

class KartenZugangTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        store = PreferenceStore::open(test::freshDir("karten_zugang") + "/prefs.sqlite");
        ASSERT_TRUE(store);
        store->setString("supermaerkte", R"([{"id":"a","name":"Aldi","farbe":"#E31837"},)"
                                         R"({"id":"b","name":"Lidl","farbe":"#00529B"}])");
        store->setString("ausgewaehlterSupermarkt", "a");
        QCoro::waitFor(einstellungen.initialisieren(store.get()));
        einstellungen.updateCheckAktiviert = false;
        app = std::make_unique<KorblyApp>(einstellungen, *store);
        app->resize(480, 860);
        app->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
        ASSERT_TRUE(warteBis([&] { return !app->page().state()._laedt; }));
    }
    void TearDown() override
    {
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    Seite* oberste() { return app->page().seitenStapel().oberste(); }

    void menue(const QString& eintrag)
    {
        QTest::mouseClick(app->page().findChild<QToolButton*>("menue_button"), Qt::LeftButton);
        QMenu* m = nullptr;
        ASSERT_TRUE(warteBis([&] { return (m = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
        QAction* a = m->findChild<QAction*>(eintrag);
        ASSERT_TRUE(a) << eintrag.toStdString();
        a->trigger();
        m->close();
        QCoreApplication::processEvents();
    }

    // The first card of the list as its accessible interface reports it.
    static QAccessibleInterface* ersteKarte(QAbstractItemView* liste)
    {
        QAccessibleInterface* zugang = QAccessible::queryAccessibleInterface(liste);
        return zugang && zugang->childCount() > 0 ? zugang->child(0) : nullptr;
    }

    // The shown widget of that name, a dialog or a page, once it is there.
    QWidget* geoeffnet(const char* name)
    {
        QWidget* gefunden = nullptr;
        warteBis([&] {
            for (QWidget* w : app->findChildren<QWidget*>(QString::fromLatin1(name)))
                if (w->isVisible())
                    gefunden = w;
            return gefunden != nullptr;
        });
        return gefunden;
    }

    // Closes a dialog, or leaves a page by its back button, without changing anything.
    void schliessen(QWidget* w)
    {
        QPointer<QWidget> offen(w);
        if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
        else
            QTest::mouseClick(w->findChild<QToolButton*>("zurueck_button"), Qt::LeftButton);
        EXPECT_TRUE(warteBis([&] { return !offen || !offen->isVisible(); }));
        QCoreApplication::processEvents();
    }

    // A click at a point on the screen, on the widget of the window that is there.
    void klickAuf(const QPoint& global)
    {
        QWidget* ziel = app->childAt(app->mapFromGlobal(global));
        ASSERT_TRUE(ziel);
        QTest::mouseClick(ziel, Qt::LeftButton, {}, ziel->mapFromGlobal(global));
        QCoreApplication::processEvents();
    }

    // The tooltip shown for a point on the screen.
    QString tooltipBei(const QPoint& global)
    {
        QWidget* ziel = app->childAt(app->mapFromGlobal(global));
        if (!ziel)
            return {};
        QHelpEvent hilfe(QEvent::ToolTip, ziel->mapFromGlobal(global), global);
        QCoreApplication::sendEvent(ziel, &hilfe);
        const QString text = QToolTip::text();
        QToolTip::hideText();
        return text;
    }

    // Whether a screen reader walking down from the window meets a control of that role and name
    // inside a list item.
    bool erreichbar(QAccessible::Role rolle, const QString& name)
    {
        std::function<bool(QAccessibleInterface*, int, bool)> gehen = [&](QAccessibleInterface* i, int tiefe,
                                                                          bool inZeile) {
            if (!i || tiefe > 60 || i->state().invisible)
                return false;
            if (inZeile && i->role() == rolle && i->text(QAccessible::Name) == name)
                return true;
            for (int k = 0; k < i->childCount(); ++k)
                if (gehen(i->child(k), tiefe + 1, inZeile || i->role() == QAccessible::ListItem))
                    return true;
            return false;
        };
        return gehen(QAccessible::queryAccessibleInterface(app.get()), 0, false);
    }

    std::unique_ptr<PreferenceStore> store;
    AppEinstellungen einstellungen;
    std::unique_ptr<KorblyApp> app;
};

} // namespace

TEST_F(KartenZugangTest, CardControlsAreReportedWhereTheyAreAndPressingOneOpensWhatAClickOpens)
{
    const Karte karten[] = {
        {"menue_kategorien", "kategorien_liste", "Obst & Gemüse, 18 Produkte", "Obst & Gemüse",
            {{QAccessible::Button, "Bearbeiten", true, "kategorie_seite"},
                {QAccessible::Button, "Löschen", true, "kategorie_loeschen_dialog"}}},
        {"menue_supermaerkte", "supermarkt_liste", "Aldi", "Aldi",
            {{QAccessible::Graphic, "#E31837", false, nullptr}, {QAccessible::StaticText, "Aldi", false, nullptr},
                {QAccessible::Graphic, "Ziehen zum Verschieben (Alt+↑/Alt+↓)", true, nullptr},
                {QAccessible::Button, "Reihenfolge ändern", true, "reihenfolge_dialog"},
                {QAccessible::Button, "Supermarkt bearbeiten", true, "supermarkt_dialog"},
                {QAccessible::Button, "Supermarkt löschen?", true, "supermarkt_loeschen_dialog"}}},
    };
    for (const Karte& karte : karten) {
        SCOPED_TRACE(karte.liste);
        menue(karte.menueEintrag);
        ASSERT_TRUE(oberste());
        auto* liste = oberste()->findChild<QAbstractItemView*>(karte.liste);
        ASSERT_TRUE(liste);
        QAccessibleInterface* listenZugang = QAccessible::queryAccessibleInterface(liste);
        ASSERT_TRUE(listenZugang);
        EXPECT_EQ(listenZugang->role(), QAccessible::List);
        EXPECT_EQ(listenZugang->childCount(), liste->model()->rowCount());
        QAccessibleInterface* zeile = ersteKarte(liste);
        ASSERT_TRUE(zeile);
        EXPECT_EQ(zeile->role(), QAccessible::ListItem);
        EXPECT_EQ(zeile->text(QAccessible::Name), QString::fromUtf8(karte.zeilenName));
        EXPECT_EQ(zeile->parent(), listenZugang);
        const QRect zeilenRechteck = liste->visualRect(liste->model()->index(0, 0));
        EXPECT_EQ(zeile->rect(), QRect(liste->viewport()->mapToGlobal(zeilenRechteck.topLeft()), zeilenRechteck.size()));
        ASSERT_EQ(zeile->childCount(), karte.teile.size());

        for (int i = 0; i < karte.teile.size(); ++i) {
            const Steuerelement& t = karte.teile.at(i);
            SCOPED_TRACE(t.name);
            QAccessibleInterface* k = ersteKarte(liste)->child(i);
            ASSERT_TRUE(k);
            EXPECT_EQ(k->role(), t.rolle);
            EXPECT_EQ(k->text(QAccessible::Name), QString::fromUtf8(t.name));
            EXPECT_FALSE(k->state().invisible);
            EXPECT_FALSE(k->state().disabled);
            EXPECT_EQ(k->parent(), ersteKarte(liste));
            EXPECT_EQ(ersteKarte(liste)->indexOfChild(k), i);
            // Inside its card, and found there again for a screen reader's point.
            const QRect r = k->rect();
            ASSERT_FALSE(r.isEmpty());
            EXPECT_TRUE(ersteKarte(liste)->rect().contains(r));
            EXPECT_EQ(ersteKarte(liste)->childAt(r.center().x(), r.center().y()), k);
            EXPECT_TRUE(erreichbar(t.rolle, QString::fromUtf8(t.name)));
            if (t.tooltip) {
                EXPECT_EQ(tooltipBei(r.center()), QString::fromUtf8(t.name));
            }

            const QStringList aktionen = k->actionInterface() ? k->actionInterface()->actionNames() : QStringList();
            if (!t.oeffnet) {
                EXPECT_TRUE(aktionen.isEmpty());
                continue;
            }
            ASSERT_EQ(aktionen, QStringList {QAccessibleActionInterface::pressAction()});
            k->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            QWidget* gedrueckt = geoeffnet(t.oeffnet);
            ASSERT_TRUE(gedrueckt) << "pressed";
            // A question about the card asks about this card.
            if (auto* frage = gedrueckt->findChild<QLabel*>("text")) {
                EXPECT_TRUE(frage->text().contains("\"" + QString::fromUtf8(karte.name) + "\""))
                    << frage->text().toStdString();
            }
            schliessen(gedrueckt);
            // A click where the control is reported opens the same.
            ASSERT_EQ(oberste()->findChild<QAbstractItemView*>(karte.liste), liste);
            klickAuf(r.center());
            QWidget* geklickt = geoeffnet(t.oeffnet);
            ASSERT_TRUE(geklickt) << "clicked";
            schliessen(geklickt);
        }
        QTest::mouseClick(oberste()->findChild<QToolButton*>("zurueck_button"), Qt::LeftButton);
        ASSERT_TRUE(warteBis([&] { return oberste() == nullptr; }));
    }
}
