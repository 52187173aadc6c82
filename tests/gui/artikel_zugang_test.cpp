// The main page's article rows as a screen reader sees them, read and pressed through QAccessible
// only, on the offscreen platform: which controls each row offers, their names, states and places,
// what pressing them does to the list and the store, and which rows are reported at all.
#include "core/settings/einstellungen.h"
#include "core/store/preference_store.h"
#include "gui/hauptseite/artikel_liste.h"
#include "gui/hauptseite/kategorie_section.h"
#include "gui/korbly_app.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QHelpEvent>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <functional>

static void PrintTo(const QColor& c, std::ostream* os)
{
    *os << c.name(QColor::HexArgb).toStdString();
}

using namespace korbly;
using korbly::test::warteBis;

namespace {

struct Teil
{
    ZeilenBereich bereich;
    QAccessible::Role rolle;
    const char* name;
    bool angehakt = false;
    bool tooltip = false; // it has one: a screen reader reads it as the name (the count's as its description)
};

class ArtikelZugangTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        store = PreferenceStore::open(test::freshDir("zugang") + "/prefs.sqlite");
        ASSERT_TRUE(store);
        // Milk has a colour and is counted twice; butter is done; cola has a photo and is alone in
        // its block.
        QImage foto(32, 32, QImage::Format_RGB32);
        foto.fill(QColor("#8D6E63"));
        QByteArray jpeg;
        QBuffer puffer(&jpeg);
        puffer.open(QIODevice::WriteOnly);
        foto.save(&puffer, "JPG");
        store->setString("supermaerkte", R"([{"id":"s1","name":"Aldi","farbe":"#E31837"}])");
        store->setString("korbly_s1",
            R"([{"id":"a","name":"Milch","kategorie":"Milchprodukte","anzahl":2,"farbe":"#FFD700"},)"
            R"({"id":"b","name":"Butter","kategorie":"Milchprodukte","istErledigt":true},)"
            R"({"id":"c","name":"Cola","kategorie":"Getraenke","fotoPath":")"
                + QString::fromLatin1(jpeg.toBase64()) + R"("}])");
        QCoro::waitFor(einstellungen.initialisieren(store.get()));
        einstellungen.updateCheckAktiviert = false;
        app = std::make_unique<KorblyApp>(einstellungen, *store);
        app->resize(480, 820);
        app->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
        ASSERT_TRUE(warteBis([&] { return !state()._laedt; }));
        ASSERT_TRUE(warteBis([&] { return block("Milchprodukte") && block("Getraenke"); }));
        // The done rows are shown, as a sighted person opens them.
        auto* erledigtKopf = block("Milchprodukte")->findChild<QToolButton*>("erledigt_kopf");
        ASSERT_TRUE(erledigtKopf);
        QTest::mouseClick(erledigtKopf, Qt::LeftButton, {}, erledigtKopf->rect().center());
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    KorblyPageState& state() { return app->page().state(); }

    KategorieSection* block(const QString& name)
    {
        for (const Kategorie& k : state()._kategorien)
            if (k.name == name)
                return app->page().section(k.id);
        return nullptr;
    }

    ArtikelListe* liste(const QString& kategorie, bool erledigt)
    {
        return block(kategorie)->findChild<ArtikelListe*>(erledigt ? "erledigte_artikel" : "offene_artikel");
    }

    // The row of an article as the list's accessible interface reports it.
    QAccessibleInterface* zeile(ArtikelListe* l, const QString& id)
    {
        QAccessibleInterface* zugang = QAccessible::queryAccessibleInterface(l);
        if (!zugang)
            return nullptr;
        const int row = l->modell()->zeileVon(id);
        return row < 0 ? nullptr : zugang->child(row);
    }

    // The control of a row with that role and name.
    static QAccessibleInterface* teil(QAccessibleInterface* zeile, QAccessible::Role rolle, const QString& name)
    {
        for (int i = 0; zeile && i < zeile->childCount(); ++i) {
            QAccessibleInterface* k = zeile->child(i);
            if (k && k->role() == rolle && k->text(QAccessible::Name) == name)
                return k;
        }
        return nullptr;
    }

    static void ausfuehren(QAccessibleInterface* zugang, const QString& aktion)
    {
        ASSERT_TRUE(zugang);
        ASSERT_TRUE(zugang->actionInterface());
        ASSERT_TRUE(zugang->actionInterface()->actionNames().contains(aktion));
        zugang->actionInterface()->doAction(aktion);
        QCoreApplication::processEvents();
    }

    // A pixel of the list's viewport as the window was last grabbed into `bild`.
    QColor pixel(ArtikelListe* l, const QPoint& imViewport) const
    {
        const QPoint p = l->viewport()->mapTo(app.get(), imViewport) * bild.devicePixelRatio();
        return bild.pixelColor(p);
    }

    std::optional<RavivavIvez> gespeichert(const QString& id)
    {
        QStringList unlesbar;
        for (const RavivavIvez& a :
            KorblyPageState::leseListe<RavivavIvez>(*store, "x", store->getString("korbly_s1").value_or(""), unlesbar))
            if (a.id == id)
                return a;
        return std::nullopt;
    }

    // The names of the list items reachable from the window, as a screen reader walks the tree.
    QStringList gemeldeteZeilen()
    {
        QStringList namen;
        std::function<void(QAccessibleInterface*, int)> gehen = [&](QAccessibleInterface* i, int tiefe) {
            if (!i || tiefe > 60 || i->state().invisible)
                return;
            if (i->role() == QAccessible::ListItem)
                namen << i->text(QAccessible::Name);
            for (int k = 0; k < i->childCount(); ++k)
                gehen(i->child(k), tiefe + 1);
        };
        gehen(QAccessible::queryAccessibleInterface(app.get()), 0);
        return namen;
    }

    std::unique_ptr<PreferenceStore> store;
    AppEinstellungen einstellungen;
    std::unique_ptr<KorblyApp> app;
    QImage bild;
};

} // namespace

TEST_F(ArtikelZugangTest, RowsOfferTheirPaintedControlsWithRolesNamesStatesAndPlaces)
{
    ArtikelListe* offen = liste("Milchprodukte", false);
    ArtikelListe* erledigt = liste("Milchprodukte", true);
    ASSERT_TRUE(offen && erledigt && erledigt->isVisible());
    QAccessibleInterface* milch = zeile(offen, "a");
    ASSERT_TRUE(milch);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(offen)->role(), QAccessible::List);
    EXPECT_EQ(milch->role(), QAccessible::ListItem);
    EXPECT_TRUE(milch->text(QAccessible::Name).startsWith("2 x Milch")) << milch->text(QAccessible::Name).toStdString();
    EXPECT_TRUE(milch->state().collapsed);
    // Pressing the row opens its control line, as a click on it does.
    ausfuehren(milch, QAccessibleActionInterface::pressAction());
    milch = zeile(offen, "a");
    ASSERT_TRUE(milch);
    EXPECT_TRUE(milch->state().expanded);
    EXPECT_FALSE(milch->state().collapsed);
    // Its focus action makes it the list's current row, where the keys act.
    app->activateWindow();
    ausfuehren(milch, QAccessibleActionInterface::setFocusAction());
    EXPECT_EQ(offen->currentIndex().row(), offen->modell()->zeileVon("a"));
    EXPECT_TRUE(milch->state().focused);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(offen)->focusChild(), milch);

    struct Fall
    {
        ArtikelListe* liste;
        const char* id;
        QList<Teil> teile; // in reading order
    };
    const Fall faelle[] = {
        {offen, "a",
            {{ZeilenBereich::erledigtBox, QAccessible::CheckBox, "Erledigt", false},
                {ZeilenBereich::farbe, QAccessible::Button, "Farbe ändern", false, true},
                {ZeilenBereich::bearbeiten, QAccessible::Button, "Bearbeiten", false, true},
                {ZeilenBereich::loeschen, QAccessible::Button, "Löschen", false, true},
                {ZeilenBereich::minus, QAccessible::Button, "Anzahl verringern"},
                {ZeilenBereich::anzahl, QAccessible::StaticText, "2", false, true},
                {ZeilenBereich::plus, QAccessible::Button, "Anzahl erhöhen"}}},
        {erledigt, "b",
            {{ZeilenBereich::erledigtBox, QAccessible::CheckBox, "Erledigt", true},
                {ZeilenBereich::farbe, QAccessible::Button, "Farbe ändern", false, true}}},
        {liste("Getraenke", false), "c",
            {{ZeilenBereich::foto, QAccessible::Button, "Foto"},
                {ZeilenBereich::erledigtBox, QAccessible::CheckBox, "Erledigt", false},
                {ZeilenBereich::farbe, QAccessible::Button, "Farbe ändern", false, true}}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.id);
        QCoreApplication::processEvents();
        bild = app->grab().toImage();
        QAccessibleInterface* z = zeile(f.liste, f.id);
        ASSERT_TRUE(z);
        const QModelIndex index = f.liste->modell()->index(f.liste->modell()->zeileVon(f.id));
        const QRect zeilenRechteck = f.liste->visualRect(index);
        EXPECT_EQ(z->rect(), QRect(f.liste->viewport()->mapToGlobal(zeilenRechteck.topLeft()), zeilenRechteck.size()));
        ASSERT_EQ(z->childCount(), f.teile.size());
        for (int i = 0; i < f.teile.size(); ++i) {
            const Teil& t = f.teile.at(i);
            SCOPED_TRACE(t.name);
            QAccessibleInterface* k = z->child(i);
            ASSERT_TRUE(k);
            EXPECT_EQ(k->role(), t.rolle);
            EXPECT_EQ(k->text(QAccessible::Name), QString::fromUtf8(t.name));
            EXPECT_EQ(k->state().checkable, t.rolle == QAccessible::CheckBox);
            EXPECT_EQ(k->state().checked, t.angehakt);
            EXPECT_FALSE(k->state().invisible);
            EXPECT_EQ(k->parent(), z);
            EXPECT_EQ(z->indexOfChild(k), i);
            // Placed where it is painted, inside the zone a click acts on; a click at its centre hits it,
            // and the row finds it there for a screen reader's point.
            const QRect hier = f.liste->bereichRechteck(index, t.bereich);
            const QRect gemalt = f.liste->gemaltesRechteck(index, t.bereich);
            ASSERT_FALSE(gemalt.isEmpty());
            EXPECT_TRUE(hier.contains(gemalt));
            EXPECT_EQ(k->rect(), QRect(f.liste->viewport()->mapToGlobal(gemalt.topLeft()), gemalt.size()));
            EXPECT_EQ(f.liste->bereichBei(gemalt.center()), t.bereich);
            EXPECT_EQ(z->childAt(k->rect().center().x(), k->rect().center().y()), k);
            if (t.rolle == QAccessible::CheckBox) {
                // Inside a box's rounded corner: the page colour when it is ticked, white when not.
                EXPECT_EQ(pixel(f.liste, gemalt.topLeft() + QPoint(4, 4)),
                    t.angehakt ? QColor(state().seitenFarbe()) : QColor(Qt::white));
            }
            if (t.tooltip) {
                QHelpEvent hilfe(QEvent::ToolTip, hier.center(), f.liste->viewport()->mapToGlobal(hier.center()));
                QCoreApplication::sendEvent(f.liste->viewport(), &hilfe);
                EXPECT_EQ(k->text(t.bereich == ZeilenBereich::anzahl ? QAccessible::Description : QAccessible::Name),
                    QToolTip::text());
            }
            QToolTip::hideText();
        }
    }

    // The milk's swatch shows its colour in the middle of the swatch's rectangle.
    QAccessibleInterface* swatch = teil(zeile(offen, "a"), QAccessible::Button, "Farbe ändern");
    ASSERT_TRUE(swatch);
    EXPECT_EQ(pixel(offen, offen->viewport()->mapFromGlobal(swatch->rect().center())), QColor("#FFD700"));

    // In selection mode every row ends with a selection box; toggling one selects its article, and
    // its box shows ticked.
    QTest::mouseClick(app->page().findChild<QToolButton*>("auswahl_button"), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(state()._auswahlModus);
    ausfuehren(teil(zeile(erledigt, "b"), QAccessible::CheckBox, "Ausgewählt"),
        QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(state()._ausgewaehlteArtikel, QSet<QString> {"b"});
    for (auto [l, id, angehakt] : {std::tuple {offen, "a", false}, std::tuple {erledigt, "b", true}}) {
        QAccessibleInterface* box = teil(zeile(l, id), QAccessible::CheckBox, "Ausgewählt");
        ASSERT_TRUE(box) << id;
        EXPECT_EQ(box->state().checked, angehakt) << id;
        const QRect gemalt = l->gemaltesRechteck(l->modell()->index(l->modell()->zeileVon(id)), ZeilenBereich::auswahl);
        EXPECT_EQ(box->rect(), QRect(l->viewport()->mapToGlobal(gemalt.topLeft()), gemalt.size())) << id;
    }
}

TEST_F(ArtikelZugangTest, PressingAControlDoesWhatAClickDoesAndTheListIsStored)
{
    using Pruefung = std::function<bool(const std::optional<RavivavIvez>&)>;
    struct Fall
    {
        const char* id;
        bool erledigteZeile; // the row is among the done rows
        QAccessible::Role rolle;
        const char* name;
        QString aktion;
        Pruefung danach; // holds for the article in memory and as stored
    };
    const QString druecken = QAccessibleActionInterface::pressAction();
    const Fall faelle[] = {
        {"a", false, QAccessible::Button, "Anzahl erhöhen", druecken,
            [](const auto& a) { return a && a->anzahl == 3; }},
        {"a", false, QAccessible::Button, "Anzahl verringern", druecken,
            [](const auto& a) { return a && a->anzahl == 2; }},
        {"a", false, QAccessible::CheckBox, "Erledigt", QAccessibleActionInterface::toggleAction(),
            [](const auto& a) { return a && a->istErledigt; }},
        {"b", true, QAccessible::CheckBox, "Erledigt", druecken, [](const auto& a) { return a && !a->istErledigt; }},
        {"c", false, QAccessible::Button, "Löschen", druecken, [](const auto& a) { return !a; }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.id) + " " + f.name);
        ArtikelListe* l = liste(f.id == QString("c") ? "Getraenke" : "Milchprodukte", f.erledigteZeile);
        QAccessibleInterface* z = zeile(l, f.id);
        ASSERT_TRUE(z);
        QAccessibleInterface* k = teil(z, f.rolle, QString::fromUtf8(f.name));
        if (!k) {
            // A control of the control line: the row is opened first, by pressing it.
            ausfuehren(z, druecken);
            k = teil(zeile(l, f.id), f.rolle, QString::fromUtf8(f.name));
        }
        ausfuehren(k, f.aktion);
        const qsizetype i = state().artikelIndex(f.id);
        EXPECT_TRUE(f.danach(i < 0 ? std::nullopt : std::optional<RavivavIvez>(state()._artikel.at(i))));
        EXPECT_TRUE(warteBis([&] { return f.danach(gespeichert(f.id)); }));
    }
    // The rows follow: the count shows the new number, the ticked article moved to the done rows.
    EXPECT_EQ(liste("Milchprodukte", false)->modell()->zeileVon("a"), -1);
    QAccessibleInterface* milch = zeile(liste("Milchprodukte", true), "a");
    ASSERT_TRUE(milch);
    QAccessibleInterface* box = teil(milch, QAccessible::CheckBox, "Erledigt");
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->state().checked);
    ausfuehren(milch, druecken);
    EXPECT_TRUE(teil(zeile(liste("Milchprodukte", true), "a"), QAccessible::StaticText, "2"));
}

TEST_F(ArtikelZugangTest, RowsOfAFoldedBlockAndOfClosedDoneRowsAreNotReported)
{
    const auto gemeldet = [&](const char* name) {
        const QStringList zeilen = gemeldeteZeilen();
        return std::any_of(zeilen.cbegin(), zeilen.cend(), [&](const QString& z) { return z.contains(name); });
    };
    EXPECT_TRUE(gemeldet("Milch"));
    EXPECT_TRUE(gemeldet("Butter"));
    EXPECT_TRUE(gemeldet("Cola"));
    ArtikelListe* getraenke = liste("Getraenke", false);
    QAccessibleInterface* cola = zeile(getraenke, "c");
    ASSERT_TRUE(cola);
    EXPECT_FALSE(cola->state().invisible);

    // Folding the block through its header's own action (a button's press is an animated click).
    ausfuehren(QAccessible::queryAccessibleInterface(block("Getraenke")->findChild<QWidget*>("kategorie_kopf")),
        QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(warteBis([&] { return !block("Getraenke")->istAufgeklappt(); }));
    EXPECT_TRUE(cola->state().invisible);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(getraenke)->childCount(), 0);
    for (int i = 0; i < cola->childCount(); ++i)
        EXPECT_TRUE(cola->child(i)->state().invisible) << i;
    EXPECT_FALSE(gemeldet("Cola"));
    EXPECT_TRUE(gemeldet("Milch"));

    // Closing the done rows hides theirs; unfolding the block brings its rows back.
    auto* erledigtKopf = block("Milchprodukte")->findChild<QToolButton*>("erledigt_kopf");
    QTest::mouseClick(erledigtKopf, Qt::LeftButton, {}, erledigtKopf->rect().center());
    QCoreApplication::processEvents();
    EXPECT_FALSE(gemeldet("Butter"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(liste("Milchprodukte", true))->childCount(), 0);
    block("Getraenke")->setAufgeklappt(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(gemeldet("Cola"));
    EXPECT_FALSE(cola->state().invisible);
}
