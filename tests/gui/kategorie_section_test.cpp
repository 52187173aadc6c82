// The category block, clicked, dragged and typed at through its real widgets on the offscreen
// platform: what the header, the chips and the rows show, and which signal each action sends.
#include "core/text/ui_texte.h"
#include "core/text/ui_uebersetzer.h"
#include "gui/hauptseite/kategorie_section.h"
#include "gui/hauptseite/kategorie_section_chips.h"
#include "gui/hauptseite/artikel_liste.h"
#include "gui/material_icons.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// Lets googletest print a QString in a failed expectation as quoted readable text rather than as
// raw object bytes, so a mismatch in labels, titles or ids shows both strings.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace korbly;
using korbly::test::warteBis;

namespace {

// Page colour handed to every block through daten(); the icon test also renders its expected
// header icon in this colour, so both sides of that comparison must use the same value.
const QColor seite("#2E7D32");

// Builds an article with the given id, name, done state and count. The category is always
// "Milchprodukte", so every article fits the block the tests build; price, unit, amount, remark,
// colour and photo stay at their defaults until a test sets them.
RavivavIvez artikel(const QString& id, const QString& name, bool erledigt = false, qint64 anzahl = 1)
{
    RavivavIvez a;
    a.id = id;
    a.name = name;
    a.istErledigt = erledigt;
    a.anzahl = anzahl;
    a.kategorie = QStringLiteral("Milchprodukte");
    return a;
}

// The id is always "k1", so two calls with the same name give equal categories. Only the name and
// the product list (which feeds the chips) vary between tests.
Kategorie kategorie(const QString& name, const QStringList& produkte = {})
{
    Kategorie k;
    k.id = QStringLiteral("k1");
    k.name = name;
    k.produkte = produkte;
    return k;
}

// Encodes a real JPEG in memory at quality 85: a filled background with a pale yellow circle in
// the middle. The radius is a third of the height, so at the default 320 x 240 the circle sits at
// (160, 120) with radius 80. The bytes are used both as files on disk and Base64-embedded, so a
// decoder gets a genuine picture.
QByteArray jpeg(const QColor& farbe, int breite = 320, int hoehe = 240)
{
    QImage bild(breite, hoehe, QImage::Format_RGB32);
    bild.fill(farbe);
    QPainter p(&bild);
    p.setBrush(QColor("#FFF59D"));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(breite / 2, hoehe / 2), hoehe / 3, hoehe / 3);
    p.end();
    QByteArray bytes;
    QBuffer puffer(&bytes);
    puffer.open(QIODevice::WriteOnly);
    bild.save(&puffer, "JPG", 85);
    return bytes;
}

// Reads the ids in row order through IdRolle. Comparing this list with an expected QStringList
// checks which articles a list holds and also their order.
QStringList idsVon(const ArtikelModell* m)
{
    QStringList ids;
    for (int r = 0; r < m->rowCount(); ++r)
        ids << m->data(m->index(r), ArtikelModell::IdRolle).toString();
    return ids;
}

class KategorieSectionTest : public testing::Test
{
protected:
    // Installs a translator that looks keys up in UiTexte for whatever language is current, then
    // switches to German. Every expected text such as "Erledigt (3)" or "Nicht erledigt" depends
    // on this order of steps.
    void SetUp() override
    {
        UiUebersetzer::setUiTranslator(
            [](const QString& key) { return UiTexte::translate(key, UiUebersetzer::currentLanguage()); });
        UiUebersetzer::setCurrentLanguage(QStringLiteral("de"));

        // The object names match the style sheet selector, which paints only the window and the
        // scroll content in the page background and leaves the block's own widgets alone.
        fenster.setObjectName(QStringLiteral("fenster"));
        fenster.setStyleSheet(QStringLiteral("QWidget#fenster, QWidget#inhalt { background: #F4F6F8; }"));
        auto* l = new QVBoxLayout(&fenster);
        l->setContentsMargins(0, 0, 0, 0);
        // A resizable scroll area holds a content widget with the block and then a stretch. The
        // block keeps its natural height at the top, and only the scroll area scrolls; the
        // long-list test relies on this.
        bereich = new QScrollArea(&fenster);
        bereich->setWidgetResizable(true);
        bereich->setFrameShape(QFrame::NoFrame);
        auto* inhalt = new QWidget;
        inhalt->setObjectName(QStringLiteral("inhalt"));
        auto* il = new QVBoxLayout(inhalt);
        il->setContentsMargins(12, 12, 12, 12);
        section = new KategorieSection(inhalt);
        il->addWidget(section);
        il->addStretch(1);
        bereich->setWidget(inhalt);
        l->addWidget(bereich);
        // The window must be shown and exposed before any test runs, because clicks, tooltips and
        // grab() need real geometry on the offscreen platform.
        fenster.resize(520, 900);
        fenster.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenster));
    }

    // Rejects every dialog still open under the window, such as a photo viewer or count picker
    // that a failed assertion left behind, then removes the translator and resets the language so
    // the next test starts the same way.
    void TearDown() override
    {
        for (QDialog* d : fenster.findChildren<QDialog*>())
            d->reject();
        warteBis([] { return true; }, 50);
        UiUebersetzer::setUiTranslator({});
        UiUebersetzer::setCurrentLanguage(QStringLiteral("de"));
    }

    // Bundles the category, the articles and the page colour. Filter, chip visibility and
    // selection fields keep their defaults unless a test changes the returned value.
    KategorieSectionDaten daten(const Kategorie& k, const QList<RavivavIvez>& liste) const
    {
        KategorieSectionDaten d;
        d.kategorie = k;
        d.artikel = liste;
        d.farbe = seite;
        return d;
    }

    // Hands the block its data and lets the lists lay their rows out.
    void setzen(const KategorieSectionDaten& d)
    {
        section->setDaten(d);
        auslegen();
    }

    // Processes pending events, forces both lists to lay out their items at once, then processes
    // events again. Without this, visualRect and bereichRechteck could still return stale or empty
    // rectangles right after new data, a click or a fold.
    void auslegen()
    {
        QCoreApplication::processEvents();
        offen()->doItemsLayout();
        erledigt()->doItemsLayout();
        QCoreApplication::processEvents();
    }

    // Each helper looks its widget up by object name on every call instead of caching a pointer.
    // Chips are created again with new data, and chip() must return nullptr once a product is
    // gone.
    ArtikelListe* offen() const { return section->findChild<ArtikelListe*>(QStringLiteral("offene_artikel")); }
    ArtikelListe* erledigt() const { return section->findChild<ArtikelListe*>(QStringLiteral("erledigte_artikel")); }
    QToolButton* erledigtKopf() const { return section->findChild<QToolButton*>(QStringLiteral("erledigt_kopf")); }
    QLabel* label(const QString& name) const { return section->findChild<QLabel*>(name); }
    ProduktChip* chip(const QString& produkt) const
    {
        return section->findChild<ProduktChip*>(QStringLiteral("produkt_") + produkt);
    }

    // Returns an invalid index when the id is not in that list, because zeileVon gives a negative
    // row. Callers can therefore ask either list for any id.
    QModelIndex index(ArtikelListe* liste, const QString& id) const
    {
        const int row = liste->modell()->zeileVon(id);
        return row < 0 ? QModelIndex() : liste->modell()->index(row);
    }

    // An empty rectangle means the row does not show that part at all. The tests use this to
    // check, for example, that a closed row has no edit button or that a done row has no plus.
    QRect rechteck(ArtikelListe* liste, const QString& id, ZeilenBereich b) const
    {
        return liste->bereichRechteck(index(liste, id), b);
    }

    // Clicks a part of a row; fails the test when the row does not have that part.
    void klick(ArtikelListe* liste, const QString& id, ZeilenBereich b)
    {
        // The assertion message names the id and the part, so a missing control shows clearly
        // instead of turning into a click at the origin.
        const QRect r = rechteck(liste, id, b);
        ASSERT_FALSE(r.isEmpty()) << id.toStdString() << " part " << static_cast<int>(b);
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, r.center());
        auslegen();
    }

    // Presses at `von`, moves in steps to `nach` and (unless told otherwise) lets go there.
    static void ziehen(QWidget* w, QPoint von, QPoint nach, bool loslassen = true)
    {
        QTest::mousePress(w, Qt::LeftButton, {}, von);
        constexpr int schritte = 10;
        for (int i = 1; i <= schritte; ++i)
            QTest::mouseMove(w, von + (nach - von) * i / schritte);
        if (loslassen)
            QTest::mouseRelease(w, Qt::LeftButton, {}, nach);
    }

    // Polls through warteBis until a visible dialog with that object name is a child of the
    // window. It returns the last visible one found, or nullptr if warteBis ends without one.
    // Hidden dialogs with the same name are skipped.
    template <class T = QDialog> T* offenerDialog(const QString& name)
    {
        T* gefunden = nullptr;
        warteBis([&] {
            for (T* d : fenster.findChildren<T*>(name))
                if (d->isVisible())
                    gefunden = d;
            return gefunden != nullptr;
        });
        return gefunden;
    }

    // The window is a member, so it and every child, including dialogs parented to it, go away
    // with the fixture.
    QWidget fenster;
    QScrollArea* bereich = nullptr;
    KategorieSection* section = nullptr;
};

// ---- header, filter, done block ----

// Two open and three done articles, with and without the page's filter for open articles.
TEST_F(KategorieSectionTest, KategorieSectionFilterDecidesCountSubtotalChipsAndDoneBlock)
{
    // Two open and three done articles, mixed in one list so that both filters have to sort them
    // out.
    QList<RavivavIvez> liste = {artikel("a1", "Milch", false, 2), artikel("d1", "Butter", true), artikel("a2", "Käse"),
        artikel("d2", "Quark", true), artikel("d3", "Sahne", true, 2)};
    liste[0].preis = 1.10; // 2 × 1.10
    liste[2].preis = 3.50;
    liste[1].preis = 2.00;
    liste[4].preis = 0.80; // 2 × 0.80
    const Kategorie k = kategorie("Milchprodukte", {"Milch", "Joghurt", "Butter"});

    struct Fall
    {
        bool nurOffene;
        const char* badge;
        const char* summe;
        bool chips;
        const char* erledigtTitel; // null: no done block
        QStringList offeneIds;
        QStringList erledigteIds;
    };
    // Filter on: only a1 and a2 count. The badge is 2 and the subtotal is 2 x 1.10 + 3.50 = 5.70;
    // there are no chips and no done block. Filter off: the badge is 5 and the subtotal is 5.70 +
    // 2.00 (d1) + 2 x 0.80 (d3) = 9.30, since d2 has no price and adds nothing. The done block is
    // titled "Erledigt (3)".
    const Fall faelle[] = {
        {true, "2", "5.70 €", false, nullptr, {"a1", "a2"}, {}},
        {false, "5", "9.30 €", true, "Erledigt (3)", {"a1", "a2"}, {"d1", "d2", "d3"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.nurOffene ? "filter on" : "filter off");
        KategorieSectionDaten d = daten(k, liste);
        d.nurNichtErledigte = f.nurOffene;
        setzen(d);
        // The same block object gets both data sets one after the other, so this also checks that
        // the second call undoes the first one's hidden chips and done block.
        EXPECT_EQ(label("anzahl_badge")->text(), QString::fromUtf8(f.badge));
        EXPECT_TRUE(label("zwischensumme")->isVisible());
        EXPECT_EQ(label("zwischensumme")->text(), QString::fromUtf8(f.summe));
        EXPECT_EQ(section->findChild<QWidget*>("produkt_chips")->isVisible(), f.chips);
        EXPECT_EQ(section->findChildren<ProduktChip*>().size() > 0 && chip("Milch")->isVisible(), f.chips);
        EXPECT_EQ(idsVon(offen()->modell()), f.offeneIds);
        EXPECT_EQ(idsVon(erledigt()->modell()), f.erledigteIds);
        EXPECT_EQ(erledigtKopf()->isVisible(), f.erledigtTitel != nullptr);
        EXPECT_EQ(section->findChild<QFrame*>("erledigt_trenner")->isVisible(), f.erledigtTitel != nullptr);
        // The done block is collapsed after new data, and a click on its header shows the list of
        // done rows.
        if (f.erledigtTitel) {
            EXPECT_EQ(erledigtKopf()->text(), f.erledigtTitel);
            EXPECT_FALSE(erledigt()->isVisible()) << "the done block starts closed";
            QTest::mouseClick(erledigtKopf(), Qt::LeftButton);
            EXPECT_TRUE(erledigt()->isVisible());
        }
    }

    // Without any price, no subtotal at all; a done block without open rows has no divider.
    for (RavivavIvez& a : liste) {
        a.preis.reset();
        a.istErledigt = true;
    }
    setzen(daten(k, liste));
    EXPECT_FALSE(label("zwischensumme")->isVisible());
    EXPECT_FALSE(offen()->isVisible());
    EXPECT_FALSE(section->findChild<QFrame*>("erledigt_trenner")->isVisible());
    EXPECT_EQ(erledigtKopf()->text(), "Erledigt (5)");
}

// The header folds the whole body. Changing the data keeps the fold, the open done block and an
// opened row, matched by id.
TEST_F(KategorieSectionTest, KategorieSectionHeaderFoldsTheBlockAndKeepsStatesAcrossNewData)
{
    QList<RavivavIvez> liste = {artikel("a", "Milch"), artikel("b", "Brot"), artikel("d", "Eier", true)};
    const Kategorie k = kategorie("Milchprodukte", {"Milch"});
    setzen(daten(k, liste));
    QSignalSpy bearbeiten(section, &KategorieSection::kategorieBearbeiten);
    QSignalSpy loeschen(section, &KategorieSection::kategorieLoeschen);
    QWidget* koerper = section->findChild<QWidget*>("kategorie_inhalt");
    auto* kopf = section->findChild<QAbstractButton*>("kategorie_kopf");
    ASSERT_TRUE(koerper && kopf);
    EXPECT_TRUE(section->istAufgeklappt());
    EXPECT_TRUE(koerper->isVisible());

    // A click on the name (the labels let it through) folds; the category buttons do not.
    QTest::mouseClick(kopf, Qt::LeftButton, {}, label("kategorie_name")->geometry().center());
    EXPECT_FALSE(section->istAufgeklappt());
    EXPECT_FALSE(koerper->isVisible());
    // The edit and delete buttons sit in the header too, yet each sends only its own signal and
    // leaves the fold unchanged.
    QTest::mouseClick(section->findChild<QToolButton*>("kategorie_bearbeiten"), Qt::LeftButton);
    QTest::mouseClick(section->findChild<QToolButton*>("kategorie_loeschen"), Qt::LeftButton);
    EXPECT_EQ(bearbeiten.count(), 1);
    EXPECT_EQ(loeschen.count(), 1);
    EXPECT_FALSE(section->istAufgeklappt()) << "the buttons do not fold the block";

    // New data keeps the block folded; unfolded again, the done block and an opened row keep their state.
    setzen(daten(k, liste));
    EXPECT_FALSE(koerper->isVisible());
    QTest::mouseClick(kopf, Qt::LeftButton, {}, QPoint(kopf->width() / 2, kopf->height() / 2));
    EXPECT_TRUE(koerper->isVisible());
    QTest::mouseClick(erledigtKopf(), Qt::LeftButton);
    auslegen();
    klick(offen(), "b", ZeilenBereich::zeile);
    EXPECT_TRUE(index(offen(), "b").data(ArtikelModell::AufgeklapptRolle).toBool());

    // After the swap and the new article, the order is b, a, c. Row b was opened before and must
    // still be open; a must not inherit that state from the row position it now holds.
    std::swap(liste[0], liste[1]); // the main page changed the order
    liste.append(artikel("c", "Käse"));
    setzen(daten(k, liste));
    EXPECT_EQ(idsVon(offen()->modell()), (QStringList {"b", "a", "c"}));
    EXPECT_TRUE(index(offen(), "b").data(ArtikelModell::AufgeklapptRolle).toBool()) << "row state goes with the id";
    EXPECT_FALSE(index(offen(), "a").data(ArtikelModell::AufgeklapptRolle).toBool());
    EXPECT_TRUE(erledigt()->isVisible()) << "done block stays open";
}

TEST_F(KategorieSectionTest, KategorieSectionIconFollowsTheDisplayNameOrTheChosenCodePoint)
{
    // The dereference assumes MaterialIcons knows these three names; the expected code points come
    // from that table and are not written out.
    const char32_t getraenk = *MaterialIcons::codePoint("local_drink");
    const char32_t tasche = *MaterialIcons::codePoint("shopping_bag");
    const char32_t stern = *MaterialIcons::codePoint("star");
    struct Fall
    {
        const char* sprache;
        std::optional<qint64> codePoint;
        char32_t erwartet;
        const char* anzeige;
    };
    // Without a chosen code point, the icon follows the translated name. In German and Polish the
    // drink icon is found, while English, Czech and Dutch fall back to the shopping bag. A chosen
    // code point wins in every language.
    const Fall faelle[] = {
        {"de", std::nullopt, getraenk, "Getränke"},
        {"pl", std::nullopt, getraenk, "Napoje"},
        {"en", std::nullopt, tasche, "Drinks"},
        {"cs", std::nullopt, tasche, "Nápoje"},
        {"nl", std::nullopt, tasche, "Dranken"},
        {"de", qint64(stern), stern, "Getränke"},
        {"en", qint64(stern), stern, "Drinks"},
        {"pl", qint64(stern), stern, "Napoje"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.sprache) + (f.codePoint ? " chosen" : " by name"));
        // The language changes before the category is built and before the data is set, so both
        // kategorieIconZeichen and the header label see the same display name.
        UiUebersetzer::setCurrentLanguage(QString::fromLatin1(f.sprache));
        Kategorie k = kategorie("Getraenke");
        k.iconCodePoint = f.codePoint;
        EXPECT_EQ(KategorieSection::kategorieIconZeichen(k), f.erwartet);
        setzen(daten(k, {}));
        EXPECT_EQ(label("kategorie_name")->text(), QString::fromUtf8(f.anzeige));
        // The header shows that icon in the page colour.
        const QImage gezeigt = label("kategorie_icon")->pixmap().toImage();
        // The header pixmap must equal, pixel for pixel, the icon rendered at 24 px in the page
        // colour. Both are converted to ARGB32 first so that a difference in format alone cannot
        // fail the comparison.
        const QImage erwartet = MaterialIcons::icon(f.erwartet, seite, 24).pixmap(24, 24).toImage();
        EXPECT_EQ(gezeigt.convertToFormat(QImage::Format_ARGB32), erwartet.convertToFormat(QImage::Format_ARGB32));
    }
    // Names outside the table, in German too.
    UiUebersetzer::setCurrentLanguage("de");
    // Names the table does not know fall back to the shopping bag, while "Tiefkuehl" has its own
    // icon in German.
    for (const char* name : {"Metzgerei", "Sonstiges"})
        EXPECT_EQ(KategorieSection::kategorieIconZeichen(kategorie(name)), tasche) << name;
    EXPECT_EQ(KategorieSection::kategorieIconZeichen(kategorie("Tiefkuehl")), *MaterialIcons::codePoint("ac_unit"));
}

// ---- chips ----

TEST_F(KategorieSectionTest, KategorieSectionChipsAreSortedAndOnListChipsCannotBeTapped)
{
    // The product list mixes case, an umlaut spelled out and markup-like text, so it checks both
    // the sort key and the plain-text display.
    const Kategorie k = kategorie("Milchprodukte", {"Zucker", "Milch", "brot", "Aepfel", "<b>x</b>"});
    QList<RavivavIvez> liste = {artikel("m", "milch"), artikel("z", "Zucker", true)};
    setzen(daten(k, liste));
    QSignalSpy hinzu(section, &KategorieSection::produktHinzufuegen);

    // Sorted by the display names in lower case: "<" comes before the letters, "Äpfel" after "z".
    QStringList reihenfolge;
    // Reads the chips in layout order, which is the order the user sees, rather than the order of
    // findChildren.
    const auto* layout = section->findChild<QWidget*>("produkt_chips")->layout();
    for (int i = 0; i < layout->count(); ++i)
        reihenfolge << static_cast<ProduktChip*>(layout->itemAt(i)->widget())->accessibleName();
    // The sort uses the lowercase display names. "<" comes before any letter, and "Äpfel", the
    // display form of the stored "Aepfel", sorts after "zucker". The stored order Zucker, Milch,
    // brot, Aepfel becomes brot, Milch, Zucker, Äpfel.
    EXPECT_EQ(reihenfolge, (QStringList {"<b>x</b>", "brot", "Milch", "Zucker", QString::fromUtf8("Äpfel")}));
    EXPECT_EQ(chip("Aepfel")->accessibleName(), QString::fromUtf8("Äpfel"));

    // "milch" is open on the list: the chip Milch is marked and does nothing; a done Zucker does not count.
    EXPECT_TRUE(chip("Milch")->aufListe());
    EXPECT_FALSE(chip("Zucker")->aufListe());
    QTest::mouseClick(chip("Milch"), Qt::LeftButton);
    EXPECT_EQ(hinzu.count(), 0);
    QTest::mouseClick(chip("Aepfel"), Qt::LeftButton);
    QTest::mouseClick(chip("Zucker"), Qt::LeftButton);
    ASSERT_EQ(hinzu.count(), 2);
    // The signal carries the stored product name, not the display name, so the main page can match
    // it against its category data.
    EXPECT_EQ(hinzu.at(0).at(0).toString(), "Aepfel") << "the stored name, not the display name";
    EXPECT_EQ(hinzu.at(1).at(0).toString(), "Zucker");

    // Once milch is done, the chip can be tapped again (also by keyboard).
    liste[0].istErledigt = true;
    // Updating one article is enough to refresh the chips' marks; no new data for the block is
    // set.
    section->aktualisiereArtikel(liste[0], {});
    EXPECT_FALSE(chip("Milch")->aufListe());
    chip("Milch")->setFocus();
    // Space on the focused chip acts like a click, so chips can be used from the keyboard.
    QTest::keyClick(chip("Milch"), Qt::Key_Space);
    ASSERT_EQ(hinzu.count(), 3);
    EXPECT_EQ(hinzu.at(2).at(0).toString(), "Milch");

    // Under the open-only filter the chips are hidden, yet the on-list rule looks at all articles.
    KategorieSectionDaten d = daten(k, liste);
    // Here the chips are hidden by the flag alone, while the articles are the same ones as above.
    d.produktChipsAnzeigen = false;
    setzen(d);
    EXPECT_FALSE(section->findChild<QWidget*>("produkt_chips")->isVisible());
}

// Dragging a chip to the left sends produktEntfernen only past a threshold. A drag never counts as
// a tap, so produktHinzufuegen stays silent in every case.
TEST_F(KategorieSectionTest, KategorieSectionChipDraggedLeftAsksToRemoveTheProduct)
{
    const Kategorie k = kategorie("Milchprodukte", {"Milch", "Butter"});
    setzen(daten(k, {artikel("m", "Milch")}));
    QSignalSpy entfernen(section, &KategorieSection::produktEntfernen);
    QSignalSpy hinzu(section, &KategorieSection::produktHinzufuegen);

    struct Fall
    {
        const char* produkt;
        int weite;
        bool entfernt;
    };
    // A 12 px drag stays below the threshold; 70 px removes. Milch is on the list and can still be
    // removed, unlike a tap on it.
    const Fall faelle[] = {
        {"Butter", 12, false}, // too short: neither removed nor added
        {"Butter", 70, true}, {"Milch", 70, true}, // a chip on the list can be removed too
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.produkt) + " " + std::to_string(f.weite));
        ProduktChip* c = chip(f.produkt);
        ASSERT_TRUE(c);
        entfernen.clear();
        // The drag starts 6 px inside the chip's right end, the side that moves left with the
        // finger.
        const QPoint start(c->width() - 6, c->height() / 2);
        ziehen(c, start, start - QPoint(f.weite, 0), false);
        // While dragged: red between the chip's moved end and the delete icon that follows it.
        const QColor rechts = c->grab().toImage().pixelColor(c->width() - f.weite + 3, c->height() / 2);
        EXPECT_GT(rechts.red(), 180);
        EXPECT_LT(rechts.green(), 90);
        // The release comes only after the grab, so the colour is checked during the drag and the
        // signal after it.
        QTest::mouseRelease(c, Qt::LeftButton, {}, start - QPoint(f.weite, 0));
        ASSERT_EQ(entfernen.count(), f.entfernt ? 1 : 0);
        if (f.entfernt) {
            EXPECT_EQ(entfernen.at(0).at(0).toString(), f.produkt);
        }
    }
    EXPECT_EQ(hinzu.count(), 0);
}

// ---- rows ----

TEST_F(KategorieSectionTest, KategorieSectionRowsShowTitleAndDetailLines)
{
    struct Fall
    {
        const char* name;
        std::function<void(RavivavIvez&)> setzen;
        bool erledigt;
        const char* titel;
        QStringList details;
    };
    // Returns a setter that makes the article's unit grams and sets the given amount, or clears it
    // for std::nullopt.
    const auto gramm = [](std::optional<double> menge) {
        return [menge](RavivavIvez& a) {
            a.einheit = Mengeneinheit::gramm;
            a.menge = menge;
        };
    };
    // Open rows start the title with the count ("3 x Milch"); done rows show the name only. Each
    // detail entry is one text line under the title.
    const Fall faelle[] = {
        {"unit without amount", gramm(std::nullopt), false, "3 x Milch", {"g"}},
        {"500 g", gramm(500.0), false, "3 x Milch", {"500 g"}},
        {"unit without amount, done", gramm(std::nullopt), true, "Milch", {"g"}},
        {"price 0 open", [](RavivavIvez& a) { a.preis = 0.0; }, false, "3 x Milch", {}},
        {"price 0 done", [](RavivavIvez& a) { a.preis = 0.0; }, true, "Milch", {"0.00 €"}},
        {"everything open",
            [](RavivavIvez& a) {
                a.menge = 1.5;
                a.einheit = Mengeneinheit::kilogramm;
                a.preis = 2.5;
                a.bemerkung = "Bio";
            },
            false, "3 x Milch", {"1.50 kg", "2.50 €", "Bio"}},
        {"everything done",
            [](RavivavIvez& a) {
                a.menge = 500.0;
                a.einheit = Mengeneinheit::gramm;
                a.preis = 1.99;
                a.bemerkung = "Bio";
            },
            true, "Milch", {"500 g | 1.99 €", "Bio"}},
        {"unit and price done",
            [](RavivavIvez& a) {
                a.einheit = Mengeneinheit::liter;
                a.preis = 1.0;
            },
            true, "Milch", {"1.00 €", "L"}},
        {"empty remark", [](RavivavIvez& a) { a.bemerkung = QString(); }, false, "3 x Milch", {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        RavivavIvez a = artikel("x", "Milch", f.erledigt, 3);
        f.setzen(a);
        setzen(daten(kategorie("Milchprodukte"), {a}));
        ArtikelListe* liste = f.erledigt ? erledigt() : offen();
        const QModelIndex i = index(liste, "x");
        ASSERT_TRUE(i.isValid());
        EXPECT_EQ(i.data(Qt::DisplayRole).toString(), QString::fromUtf8(f.titel));
        EXPECT_EQ(i.data(ArtikelModell::DetailsRolle).toStringList(), f.details);
        // The accessible text starts with the counted title even for done rows, whose visible
        // title has no count, and it ends with the done state in German.
        EXPECT_TRUE(i.data(Qt::AccessibleTextRole).toString().startsWith("3 x Milch"));
        EXPECT_TRUE(i.data(Qt::AccessibleTextRole).toString().endsWith(f.erledigt ? "Erledigt" : "Nicht erledigt"));
    }
}

// Markup in category, product, article and remark text must appear as typed. Every label that
// shows text must be plain text, so nothing is interpreted as rich text.
TEST_F(KategorieSectionTest, KategorieSectionShowsUserTextLiterally)
{
    Kategorie k = kategorie("<i>Kat</i>", {"<b>x</b>"});
    RavivavIvez a = artikel("a", "<b>x</b>", false, 2);
    a.bemerkung = "<img src=x>";
    setzen(daten(k, {a, artikel("d", "<u>y</u>", true)}));

    EXPECT_EQ(label("kategorie_name")->text(), "<i>Kat</i>");
    for (const QLabel* l : section->findChildren<QLabel*>())
        if (!l->text().isEmpty()) {
            EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->objectName().toStdString();
        }
    EXPECT_EQ(chip("<b>x</b>")->accessibleName(), "<b>x</b>");
    const QModelIndex i = index(offen(), "a");
    EXPECT_EQ(i.data(Qt::DisplayRole).toString(), "2 x <b>x</b>");
    EXPECT_EQ(i.data(ArtikelModell::DetailsRolle).toStringList(), QStringList {"<img src=x>"});
    // The accessible text joins the title, each detail line and the state with ", ".
    EXPECT_EQ(i.data(Qt::AccessibleTextRole).toString(), "2 x <b>x</b>, <img src=x>, Nicht erledigt");
    EXPECT_EQ(index(erledigt(), "d").data(Qt::DisplayRole).toString(), "<u>y</u>");

    // Everything the user can press is named for tests and screen readers.
    QTest::mouseClick(erledigtKopf(), Qt::LeftButton);
    for (const QAbstractButton* b : section->findChildren<QAbstractButton*>()) {
        if (!b->isVisible())
            continue;
        EXPECT_FALSE(b->objectName().isEmpty()) << b->metaObject()->className();
        EXPECT_FALSE(b->accessibleName().isEmpty()) << b->objectName().toStdString();
    }
    for (const ArtikelListe* l : {offen(), erledigt()}) {
        EXPECT_FALSE(l->objectName().isEmpty());
        EXPECT_FALSE(l->accessibleName().isEmpty()) << l->objectName().toStdString();
    }
}

TEST_F(KategorieSectionTest, KategorieSectionThumbnailOnlyForAPhotoThatCanBeShown)
{
    // Writes the same JPEG twice, then deletes the second file, so the table below has one path
    // that exists and one that no longer does.
    const QString ordner = test::freshDir("kategorie_fotos");
    const QByteArray bytes = jpeg(QColor("#1E88E5"));
    const QString datei = ordner + "/foto_1.jpg";
    const QString geloescht = ordner + "/foto_2.jpg";
    {
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    {
        QFile f(geloescht);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    ASSERT_TRUE(QFile::remove(geloescht));

    struct Fall
    {
        const char* name;
        QString fotoPath;
        bool vorschau;
    };
    // A preview appears only for data that decodes to a picture. 120 'A' characters are valid
    // Base64 but decode to bytes that are no image, and an empty path gives no preview.
    const Fall faelle[] = {
        {"embedded", QString::fromLatin1(bytes.toBase64()), true},
        {"file", datei, true},
        {"deleted file", geloescht, false},
        {"not an image", QString(120, QLatin1Char('A')), false}, // Base64, but no picture
        {"empty", QString(), false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        RavivavIvez a = artikel("f", "Milch");
        a.fotoPath = f.fotoPath;
        setzen(daten(kategorie("Milchprodukte"), {a}));
        const QModelIndex i = index(offen(), "f");
        EXPECT_EQ(i.data(ArtikelModell::FotoRolle).toBool(), f.vorschau);
        const QRect foto = rechteck(offen(), "f", ZeilenBereich::foto);
        EXPECT_EQ(!foto.isEmpty(), f.vorschau);
        // A click at the row's start opens the full-screen photo only where there is one.
        const QPoint start = f.vorschau ? foto.center() : offen()->visualRect(i).topLeft() + QPoint(24, 26);
        QTest::mouseClick(offen()->viewport(), Qt::LeftButton, {}, start);
        // QPointer turns null if the dialog deletes itself on reject, so the wait below ends on
        // either closing or deletion.
        QPointer<QDialog> v = f.vorschau ? offenerDialog("vollbild_foto") : nullptr;
        if (f.vorschau) {
            ASSERT_TRUE(v);
            v->reject();
            warteBis([&] { return v.isNull() || !v->isVisible(); });
        } else {
            QCoreApplication::processEvents();
            for (QDialog* d : fenster.findChildren<QDialog*>("vollbild_foto"))
                EXPECT_FALSE(d->isVisible());
        }
    }

    // An embedded photo is decoded once: new data and a second article with the same photo reuse it.
    {
        RavivavIvez x = artikel("x", "Milch");
        RavivavIvez y = artikel("y", "Brot");
        x.fotoPath = y.fotoPath = QString::fromLatin1(jpeg(QColor("#43A047")).toBase64());
        setzen(daten(kategorie("Milchprodukte"), {x}));
        const qint64 bild = offen()->modell()->zeile(0).vorschau.cacheKey();
        x.anzahl = 2;
        setzen(daten(kategorie("Milchprodukte"), {x, y}));
        EXPECT_EQ(offen()->modell()->zeile(0).vorschau.cacheKey(), bild);
        EXPECT_EQ(offen()->modell()->zeile(1).vorschau.cacheKey(), bild);
    }

    // A file deleted while shown disappears with the next data, although its thumbnail was decoded.
    RavivavIvez a = artikel("f", "Milch");
    a.fotoPath = datei;
    setzen(daten(kategorie("Milchprodukte"), {a}));
    EXPECT_TRUE(index(offen(), "f").data(ArtikelModell::FotoRolle).toBool());
    // Removing the file while the row shows its thumbnail must make the next data drop the
    // preview, so the path is checked again each time, not only decoded once.
    ASSERT_TRUE(QFile::remove(datei));
    setzen(daten(kategorie("Milchprodukte"), {a}));
    EXPECT_FALSE(index(offen(), "f").data(ArtikelModell::FotoRolle).toBool());
}

TEST_F(KategorieSectionTest, KategorieSectionOpenedRowControlsSendTheirSignals)
{
    RavivavIvez a = artikel("a", "Milch", false, 12);
    RavivavIvez e = artikel("e", "Eier", true, 4);
    // A count of 12 gives the open row a two-digit count, and the done block is opened so that its
    // row can be clicked.
    setzen(daten(kategorie("Milchprodukte"), {a, e}));
    QTest::mouseClick(erledigtKopf(), Qt::LeftButton);
    auslegen();
    QSignalSpy anzahl(section, &KategorieSection::anzahlAendern);
    QSignalSpy bearbeiten(section, &KategorieSection::bearbeiten);
    QSignalSpy loeschen(section, &KategorieSection::loeschen);
    QSignalSpy farbe(section, &KategorieSection::farbeAendern);

    // Closed rows have no control line; a click on the row opens it and the list grows with it.
    for (auto [liste, id] : {std::pair {offen(), QString("a")}, std::pair {erledigt(), QString("e")}}) {
        EXPECT_TRUE(rechteck(liste, id, ZeilenBereich::bearbeiten).isEmpty());
        const int vorher = liste->height();
        klick(liste, id, ZeilenBereich::zeile);
        EXPECT_TRUE(index(liste, id).data(ArtikelModell::AufgeklapptRolle).toBool());
        EXPECT_GT(liste->height(), vorher);
        EXPECT_EQ(liste->height(), liste->visualRect(index(liste, id)).bottom() + 1) << "as tall as its rows";
        EXPECT_EQ(liste->visualRect(index(liste, id)).width(), liste->viewport()->width()) << "rows fill the width";
    }

    struct Fall
    {
        ArtikelListe* liste;
        const char* id;
        ZeilenBereich bereich;
        QSignalSpy* spy;
        QVariantList argumente;
        const char* tooltip;
    };
    // Each control sends exactly one signal with the id, and for plus and minus a difference of +1
    // or -1. Open rows change colour through the swatch, done rows through a separate colour
    // button. Only the buttons listed with a text must show that tooltip.
    const Fall faelle[] = {
        {offen(), "a", ZeilenBereich::plus, &anzahl, {QString("a"), qint64(1)}, nullptr},
        {offen(), "a", ZeilenBereich::minus, &anzahl, {QString("a"), qint64(-1)}, nullptr},
        {offen(), "a", ZeilenBereich::bearbeiten, &bearbeiten, {QString("a")}, "Bearbeiten"},
        {offen(), "a", ZeilenBereich::loeschen, &loeschen, {QString("a")}, "Löschen"},
        {offen(), "a", ZeilenBereich::farbe, &farbe, {QString("a")}, nullptr},
        {erledigt(), "e", ZeilenBereich::bearbeiten, &bearbeiten, {QString("e")}, "Bearbeiten"},
        {erledigt(), "e", ZeilenBereich::farbeKnopf, &farbe, {QString("e")}, "Farbe ändern"},
        {erledigt(), "e", ZeilenBereich::loeschen, &loeschen, {QString("e")}, "Löschen"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.id) + " part " + std::to_string(static_cast<int>(f.bereich)));
        // All spies are cleared before each click, so the count of 1 and the zeros below refer to
        // this click alone.
        for (QSignalSpy* s : {&anzahl, &bearbeiten, &loeschen, &farbe})
            s->clear();
        klick(f.liste, f.id, f.bereich);
        ASSERT_EQ(f.spy->count(), 1);
        EXPECT_EQ(f.spy->at(0), f.argumente);
        for (QSignalSpy* s : {&anzahl, &bearbeiten, &loeschen, &farbe})
            if (s != f.spy) {
                EXPECT_EQ(s->count(), 0);
            }
        if (f.tooltip) {
            const QRect r = rechteck(f.liste, f.id, f.bereich);
            // Sends a tooltip request straight to the viewport at the centre of the control and
            // reads the text that QToolTip now shows, then hides it so the next case starts with
            // none.
            QHelpEvent hilfe(QEvent::ToolTip, r.center(), f.liste->viewport()->mapToGlobal(r.center()));
            QCoreApplication::sendEvent(f.liste->viewport(), &hilfe);
            EXPECT_EQ(QToolTip::text(), QString::fromUtf8(f.tooltip));
            QToolTip::hideText();
        }
    }
    // Done rows have no plus or minus.
    EXPECT_TRUE(rechteck(erledigt(), "e", ZeilenBereich::plus).isEmpty());
    EXPECT_TRUE(rechteck(erledigt(), "e", ZeilenBereich::minus).isEmpty());
    EXPECT_TRUE(rechteck(erledigt(), "e", ZeilenBereich::griff).isEmpty());

    // A second click on the row closes it.
    klick(offen(), "a", ZeilenBereich::zeile);
    EXPECT_FALSE(index(offen(), "a").data(ArtikelModell::AufgeklapptRolle).toBool());
}

TEST_F(KategorieSectionTest, KategorieSectionCountPickerSendsTheDifference)
{
    struct Fall
    {
        const char* id;
        bool erledigt;
        int anzahl;
        int wahl;
    };
    // The picker sends the difference from the current count: 12 to 5 sends -7, 1 to 20 sends +19,
    // and for the done row 4 to 4 sends 0, which is still sent.
    const Fall faelle[] = {{"a", false, 12, 5}, {"b", false, 1, 20}, {"e", true, 4, 4}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.id);
        setzen(daten(kategorie("Milchprodukte"), {artikel(f.id, "Milch", f.erledigt, f.anzahl)}));
        ArtikelListe* liste = f.erledigt ? erledigt() : offen();
        if (f.erledigt && !liste->isVisible())
            QTest::mouseClick(erledigtKopf(), Qt::LeftButton);
        auslegen();
        QSignalSpy anzahl(section, &KategorieSection::anzahlAendern);
        // A row may already be open from an earlier case, and a second click would close it, so it
        // is clicked open only when closed.
        if (!index(liste, f.id).data(ArtikelModell::AufgeklapptRolle).toBool())
            klick(liste, f.id, ZeilenBereich::zeile);
        klick(liste, f.id, ZeilenBereich::anzahl);
        QPointer<QDialog> d = offenerDialog("anzahl_auswahl");
        ASSERT_TRUE(d);
        auto* zahlen = d->findChild<QListWidget*>("anzahl_liste");
        ASSERT_TRUE(zahlen);
        // Row 0 stands for the count 1, so count n is row n - 1; for 12 the picker starts on row
        // 11.
        EXPECT_EQ(zahlen->currentRow(), f.anzahl - 1) << "the picker starts on the current count";
        // Waits until the dialog's card is more than 100 px tall before reading item positions.
        warteBis([&] { return d->findChild<QFrame*>("karte")->height() > 100; });
        QListWidgetItem* item = zahlen->item(f.wahl - 1);
        // Scrolls the chosen number into view first, because a click outside the viewport would
        // miss it; 20 may lie below the visible part.
        zahlen->scrollToItem(item);
        QCoreApplication::processEvents();
        QTest::mouseClick(zahlen->viewport(), Qt::LeftButton, {}, zahlen->visualItemRect(item).center());
        ASSERT_TRUE(warteBis([&] { return anzahl.count() > 0; }));
        EXPECT_EQ(anzahl.at(0), (QVariantList {QString(f.id), qint64(f.wahl - f.anzahl)}));
        // After a choice the dialog goes away by itself; the loop waits for that before the next
        // case opens a new one.
        warteBis([&] { return d.isNull(); });
    }
}

TEST_F(KategorieSectionTest, KategorieSectionSwatchAndSelectionBox)
{
    RavivavIvez a = artikel("a", "Milch");
    // Only a has its own colour; b and d have none, and each still has a swatch that can be
    // clicked.
    a.farbe = "#FFD700";
    const QList<RavivavIvez> liste = {a, artikel("b", "Brot"), artikel("d", "Eier", true)};
    KategorieSectionDaten d = daten(kategorie("Milchprodukte"), liste);
    setzen(d);
    QTest::mouseClick(erledigtKopf(), Qt::LeftButton);
    auslegen();
    QSignalSpy auswahl(section, &KategorieSection::auswahlUmschalten);
    QSignalSpy farbe(section, &KategorieSection::farbeAendern);

    // Outside selection mode there is no selection box.
    for (auto [l, id] : {std::pair {offen(), "a"}, std::pair {erledigt(), "d"}})
        EXPECT_TRUE(rechteck(l, id, ZeilenBereich::auswahl).isEmpty()) << id;
    klick(offen(), "b", ZeilenBereich::farbe);
    klick(erledigt(), "d", ZeilenBereich::farbe);
    ASSERT_EQ(farbe.count(), 2);
    EXPECT_EQ(farbe.at(0).at(0).toString(), "b");
    EXPECT_EQ(farbe.at(1).at(0).toString(), "d");

    // In selection mode, the rows show which ids are in ausgewaehlteArtikel: b is marked and a is
    // not.
    d.auswahlModus = true;
    d.ausgewaehlteArtikel = {"b"};
    setzen(d);
    EXPECT_TRUE(index(offen(), "b").data(ArtikelModell::AusgewaehltRolle).toBool());
    EXPECT_FALSE(index(offen(), "a").data(ArtikelModell::AusgewaehltRolle).toBool());
    // Clicks on the selection boxes send auswahlUmschalten for a and d. The farbeAendern count
    // stays at the two swatch clicks from before.
    klick(offen(), "a", ZeilenBereich::auswahl);
    klick(erledigt(), "d", ZeilenBereich::auswahl);
    ASSERT_EQ(auswahl.count(), 2);
    EXPECT_EQ(auswahl.at(0).at(0).toString(), "a");
    EXPECT_EQ(auswahl.at(1).at(0).toString(), "d");
    EXPECT_EQ(farbe.count(), 2) << "the selection box is not the swatch";

    // The main page's answer for "a" also updates the rows whose selection went away.
    section->aktualisiereArtikel(liste[0], {"a"});
    EXPECT_TRUE(index(offen(), "a").data(ArtikelModell::AusgewaehltRolle).toBool());
    EXPECT_FALSE(index(offen(), "b").data(ArtikelModell::AusgewaehltRolle).toBool());
}

TEST_F(KategorieSectionTest, KategorieSectionDraggingByTheHandleReorders)
{
    // A done article before the open ones: the indices count open rows only.
    const QList<RavivavIvez> liste
        = {artikel("d", "Eier", true), artikel("a", "Milch"), artikel("b", "Brot"), artikel("c", "Käse")};
    struct Fall
    {
        const char* name;
        int von;
        int luecke; // gap dropped in: 0 above the first row … 3 below the last
        ZeilenBereich griff;
        std::optional<std::pair<int, int>> signal;
    };
    // The signal carries the row index and the gap index. Gap 0 lies above the first row and gap 3
    // below the last. Dropping row 1 into gap 2, directly below itself, leaves the order unchanged
    // and sends nothing, and a drag by the title does not reorder.
    const Fall faelle[] = {
        {"first to the end", 0, 3, ZeilenBereich::griff, std::pair {0, 3}},
        {"last to the top", 2, 0, ZeilenBereich::griff, std::pair {2, 0}},
        {"first below the second", 0, 2, ZeilenBereich::griff, std::pair {0, 2}},
        {"from the done box", 1, 3, ZeilenBereich::erledigtBox, std::pair {1, 3}},
        {"back to its own place", 1, 2, ZeilenBereich::griff, std::nullopt},
        {"by the title: no reorder", 0, 3, ZeilenBereich::zeile, std::nullopt},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        setzen(daten(kategorie("Milchprodukte"), liste));
        QSignalSpy reihenfolge(section, &KategorieSection::reihenfolgeAendern);
        QSignalSpy erledigtSpy(section, &KategorieSection::erledigtUmschalten);
        ArtikelListe* l = offen();
        const QModelIndex von = l->modell()->index(f.von);
        QRect start = l->bereichRechteck(von, f.griff);
        ASSERT_FALSE(start.isEmpty());
        // The title part's rectangle is replaced by one pixel at the row's centre, so the drag
        // starts in the middle of the row.
        if (f.griff == ZeilenBereich::zeile)
            start = QRect(l->visualRect(von).center(), QSize(1, 1));
        const int n = l->modell()->rowCount();
        // With n = 3 open rows, gap g < 3 is hit 3 px below the top of row g, and gap 3 is hit 3
        // px above the bottom of the last row. Gap 0, for example, lies at row 0's top + 3.
        const int y = f.luecke < n ? l->visualRect(l->modell()->index(f.luecke)).top() + 3
                                   : l->visualRect(l->modell()->index(n - 1)).bottom() - 3;
        ziehen(l->viewport(), start.center(), QPoint(start.center().x(), y));
        auslegen();
        if (f.signal) {
            ASSERT_EQ(reihenfolge.count(), 1);
            EXPECT_EQ(reihenfolge.at(0), (QVariantList {f.signal->first, f.signal->second}));
        } else {
            EXPECT_EQ(reihenfolge.count(), 0);
        }
        // A drag that starts on the done box must not count as a click on it.
        EXPECT_EQ(erledigtSpy.count(), 0) << "a drag from the done box does not tick it";
    }
}

TEST_F(KategorieSectionTest, KategorieSectionRowDraggedLeftDeletes)
{
    const QList<RavivavIvez> liste = {artikel("a", "Milch"), artikel("d", "Eier", true)};
    struct Fall
    {
        const char* id;
        bool erledigt;
        double anteil; // of the row's width
        bool geloescht;
    };
    // Swiping 8% of the row's width leaves the row alone; 60% deletes it, in the open list and in
    // the done list alike.
    const Fall faelle[] = {{"a", false, 0.08, false}, {"a", false, 0.6, true}, {"d", true, 0.6, true}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.id) + " " + std::to_string(f.anteil));
        setzen(daten(kategorie("Milchprodukte"), liste));
        if (f.erledigt && !erledigt()->isVisible())
            QTest::mouseClick(erledigtKopf(), Qt::LeftButton);
        auslegen();
        ArtikelListe* l = f.erledigt ? erledigt() : offen();
        QSignalSpy loeschen(section, &KategorieSection::loeschen);
        const QRect zeile = l->visualRect(index(l, f.id));
        // The drag starts 70 px left of the row's right end, on the body and away from controls at
        // the edge, halfway down the row.
        const QPoint start = rechteck(l, f.id, ZeilenBereich::zeile).topRight() + QPoint(-70, zeile.height() / 2);
        const QPoint ende = start - QPoint(int(zeile.width() * f.anteil), 0);
        ziehen(l->viewport(), start, ende, false);
        // While dragged: red between the row's moved end and the delete icon that follows it.
        const int versatz = ende.x() - start.x();
        // Samples 2 px right of the row's moved right end: right - 4 + offset + 6. For a 480 px
        // row and 60%, the offset is -288, so x = right - 286. That spot must be red while the row
        // is held.
        const QColor rechts
            = l->viewport()->grab().toImage().pixelColor(zeile.right() - 4 + versatz + 6, zeile.center().y());
        EXPECT_GT(rechts.red(), 180);
        EXPECT_LT(rechts.green(), 90);
        QTest::mouseRelease(l->viewport(), Qt::LeftButton, {}, ende);
        auslegen();
        ASSERT_EQ(loeschen.count(), f.geloescht ? 1 : 0);
        if (f.geloescht) {
            EXPECT_EQ(loeschen.at(0).at(0).toString(), f.id);
        }
        // After the drag the row is not open, which shows that releasing the swipe did not count
        // as a click on the row.
        EXPECT_FALSE(index(l, f.id).data(ArtikelModell::AufgeklapptRolle).toBool()) << "a drag is not a click";
    }
}

TEST_F(KategorieSectionTest, KategorieSectionKeysActOnTheCurrentRow)
{
    const QList<RavivavIvez> liste
        = {artikel("a", "Milch", false, 3), artikel("b", "Brot"), artikel("d", "Eier", true)};
    struct Fall
    {
        const char* name;
        bool erledigt;
        Qt::Key taste;
        const char* signal; // null: none
        QVariantList argumente;
    };
    // Keys act on the current row: Space toggles done, Delete deletes, plus and minus change the
    // count by 1, and E edits. On a done row plus sends nothing.
    const Fall faelle[] = {
        {"space", false, Qt::Key_Space, "erledigtUmschalten", {QString("b")}},
        {"delete", false, Qt::Key_Delete, "loeschen", {QString("b")}},
        {"plus", false, Qt::Key_Plus, "anzahlAendern", {QString("b"), qint64(1)}},
        {"minus", false, Qt::Key_Minus, "anzahlAendern", {QString("b"), qint64(-1)}},
        {"e", false, Qt::Key_E, "bearbeiten", {QString("b")}},
        {"space on done", true, Qt::Key_Space, "erledigtUmschalten", {QString("d")}},
        {"delete on done", true, Qt::Key_Delete, "loeschen", {QString("d")}},
        {"plus on done", true, Qt::Key_Plus, nullptr, {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        setzen(daten(kategorie("Milchprodukte"), liste));
        if (f.erledigt && !erledigt()->isVisible())
            QTest::mouseClick(erledigtKopf(), Qt::LeftButton);
        ArtikelListe* l = f.erledigt ? erledigt() : offen();
        const QString id = f.erledigt ? "d" : "b";
        l->setFocus();
        l->setCurrentIndex(index(l, id));
        // Fresh spies are created for each case after the new data, and every one is checked, so
        // exactly the expected signal must fire, once, with the given arguments.
        std::vector<std::pair<const char*, std::unique_ptr<QSignalSpy>>> spies;
        spies.emplace_back(
            "erledigtUmschalten", std::make_unique<QSignalSpy>(section, &KategorieSection::erledigtUmschalten));
        spies.emplace_back("loeschen", std::make_unique<QSignalSpy>(section, &KategorieSection::loeschen));
        spies.emplace_back("anzahlAendern", std::make_unique<QSignalSpy>(section, &KategorieSection::anzahlAendern));
        spies.emplace_back("bearbeiten", std::make_unique<QSignalSpy>(section, &KategorieSection::bearbeiten));
        QTest::keyClick(l, f.taste);
        for (const auto& [name, spy] : spies) {
            const bool erwartet = f.signal && std::string(f.signal) == name;
            ASSERT_EQ(spy->count(), erwartet ? 1 : 0) << name;
            if (erwartet) {
                EXPECT_EQ(spy->at(0), f.argumente);
            }
        }
    }

    // Enter opens and closes the row's controls; the arrow keys move between rows.
    setzen(daten(kategorie("Milchprodukte"), liste));
    offen()->setFocus();
    offen()->setCurrentIndex(index(offen(), "a"));
    QTest::keyClick(offen(), Qt::Key_Down);
    EXPECT_EQ(offen()->currentIndex(), index(offen(), "b"));
    QTest::keyClick(offen(), Qt::Key_Return);
    auslegen();
    EXPECT_TRUE(index(offen(), "b").data(ArtikelModell::AufgeklapptRolle).toBool());
    QTest::keyClick(offen(), Qt::Key_Return);
    EXPECT_FALSE(index(offen(), "b").data(ArtikelModell::AufgeklapptRolle).toBool());
}

TEST_F(KategorieSectionTest, KategorieSectionLongListScrollsWithThePage)
{
    QList<RavivavIvez> liste;
    // Forty rows make the list far taller than the 900 px window, so the page must scroll.
    for (int i = 0; i < 40; ++i)
        liste << artikel(QString::number(i), QStringLiteral("Artikel %1").arg(i));
    setzen(daten(kategorie("Milchprodukte"), liste));
    ArtikelListe* l = offen();
    const QModelIndex letzte = l->modell()->index(39);

    // As tall as all its rows; the page's scroll area scrolls, the list never does.
    EXPECT_EQ(l->height(), l->visualRect(letzte).bottom() + 1);
    EXPECT_GT(l->height(), bereich->viewport()->height());
    EXPECT_EQ(l->verticalScrollBar()->maximum(), 0);
    // One wheel notch as Qt delivers one from the mouse: to the widget under it, then up its
    // parents while it is ignored (Qt does not pass on a wheel event a test sends).
    const QPoint ort = l->viewport()->mapToGlobal(l->viewport()->rect().center());
    QWidget* genommen = nullptr;
    // Starts at the list viewport and sends the same notch (-120, one step down) to each parent in
    // turn until one accepts it, stopping at the window. The viewport of the page's scroll area
    // must be the first to take it.
    for (QWidget* w = l->viewport(); w && !genommen; w = w->isWindow() ? nullptr : w->parentWidget()) {
        QWheelEvent rad(w->mapFromGlobal(QPointF(ort)), QPointF(ort), {}, QPoint(0, -120), Qt::NoButton, {},
            Qt::NoScrollPhase, false);
        if (QCoreApplication::sendEvent(w, &rad) && rad.isAccepted())
            genommen = w;
    }
    EXPECT_EQ(genommen, bereich->viewport()) << (genommen ? genommen->metaObject()->className() : "none");
    EXPECT_GT(bereich->verticalScrollBar()->value(), 0) << "the wheel over the rows scrolls the page";

    // Moving to the last row with the keyboard brings it into view.
    bereich->verticalScrollBar()->setValue(0);
    l->setFocus();
    l->setCurrentIndex(l->modell()->index(0));
    // End moves to the last row. Its rectangle, mapped into the page viewport's coordinates, must
    // lie fully inside, so the page scrolled to show it even though the list itself never scrolls.
    QTest::keyClick(l, Qt::Key_End);
    EXPECT_EQ(l->currentIndex(), letzte);
    const QRect sichtbar = QRect(
        l->viewport()->mapTo(bereich->viewport(), l->visualRect(letzte).topLeft()), l->visualRect(letzte).size());
    EXPECT_TRUE(bereich->viewport()->rect().contains(sichtbar)) << "row at y " << sichtbar.y();
}

// ---- updates without rebuilding ----

TEST_F(KategorieSectionTest, KategorieSectionUpdatesOneArticleWithoutRebuildingTheOtherRows)
{
    QList<RavivavIvez> liste
        = {artikel("a", "Milch"), artikel("b", "Brot"), artikel("c", "Käse"), artikel("d", "Eier", true)};
    // Only b has a price, and b is also the product chip, so one update shows its effect on rows,
    // chips, badge and subtotal together.
    liste[1].preis = 2.0;
    setzen(daten(kategorie("Milchprodukte", {"Brot"}), liste));
    QTest::mouseClick(erledigtKopf(), Qt::LeftButton);
    klick(offen(), "a", ZeilenBereich::zeile); // opened rows stay opened
    ArtikelModell* om = offen()->modell();
    ArtikelModell* em = erledigt()->modell();
    // Persistent indices follow their rows across inserts, removals and moves. They stay valid
    // only if the model changes row by row instead of resetting.
    const QPersistentModelIndex pa = om->index(0);
    const QPersistentModelIndex pc = om->index(2);
    QSignalSpy reset(om, &QAbstractItemModel::modelReset);
    QSignalSpy entfernt(om, &QAbstractItemModel::rowsRemoved);
    QSignalSpy geaendert(om, &QAbstractItemModel::dataChanged);
    QSignalSpy eReset(em, &QAbstractItemModel::modelReset);
    QSignalSpy eingefuegt(em, &QAbstractItemModel::rowsInserted);
    EXPECT_TRUE(chip("Brot")->aufListe());
    EXPECT_EQ(label("zwischensumme")->text(), "2.00 €");

    // b is done: it leaves the open rows and lands before d in the done block.
    liste[1].istErledigt = true;
    section->aktualisiereArtikel(liste[1], {});
    auslegen();
    EXPECT_EQ(idsVon(om), (QStringList {"a", "c"}));
    // In the done block, b lands before d because b comes earlier in the main page's order.
    EXPECT_EQ(idsVon(em), (QStringList {"b", "d"}));
    EXPECT_EQ(reset.count() + eReset.count(), 0);
    EXPECT_EQ(entfernt.count(), 1);
    EXPECT_EQ(eingefuegt.count(), 1);
    EXPECT_EQ(geaendert.count(), 0) << "the other rows were not touched";
    ASSERT_TRUE(pa.isValid() && pc.isValid());
    EXPECT_EQ(pa.row(), 0);
    EXPECT_EQ(pc.row(), 1);
    EXPECT_EQ(pc.data(ArtikelModell::IdRolle).toString(), "c");
    EXPECT_TRUE(pa.data(ArtikelModell::AufgeklapptRolle).toBool());
    // Without the filter the badge still counts all four articles, and b's 2.00 stays in the
    // subtotal although b is now done.
    EXPECT_EQ(label("anzahl_badge")->text(), "4");
    EXPECT_EQ(erledigtKopf()->text(), "Erledigt (2)");
    EXPECT_FALSE(chip("Brot")->aufListe()) << "chips follow the change";
    EXPECT_EQ(label("zwischensumme")->text(), "2.00 €") << "done articles still count without the filter";

    // The main page's next full redraw with the same rows changes nothing.
    setzen(daten(kategorie("Milchprodukte", {"Brot"}), liste));
    EXPECT_EQ(reset.count() + eReset.count(), 0);
    EXPECT_EQ(geaendert.count(), 0);
    EXPECT_EQ(entfernt.count(), 1);

    // A count change: one dataChanged for that row.
    liste[2].anzahl = 5;
    section->aktualisiereArtikel(liste[2], {});
    ASSERT_EQ(geaendert.count(), 1);
    EXPECT_EQ(geaendert.at(0).at(0).value<QModelIndex>().row(), 1);
    EXPECT_EQ(pc.data(Qt::DisplayRole).toString(), QString::fromUtf8("5 x Käse"));

    // Undone, b returns to its place among the open rows.
    liste[1].istErledigt = false;
    section->aktualisiereArtikel(liste[1], {});
    EXPECT_EQ(idsVon(om), (QStringList {"a", "b", "c"}));
    EXPECT_EQ(pc.row(), 2);

    // A reorder through new data moves rows instead of resetting.
    std::swap(liste[0], liste[2]);
    setzen(daten(kategorie("Milchprodukte", {"Brot"}), liste));
    EXPECT_EQ(idsVon(om), (QStringList {"c", "b", "a"}));
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(pc.row(), 0);
    EXPECT_EQ(pa.row(), 2);
    EXPECT_TRUE(pa.data(ArtikelModell::AufgeklapptRolle).toBool());

    // Under the open-only filter a done article leaves the block, and the badge counts one less.
    KategorieSectionDaten d = daten(kategorie("Milchprodukte", {"Brot"}), liste);
    d.nurNichtErledigte = true;
    setzen(d);
    EXPECT_EQ(label("anzahl_badge")->text(), "3");
    // a done under the filter leaves the block entirely: the done model stays empty, its header
    // hides, and the badge drops to 2.
    liste[2].istErledigt = true; // a
    section->aktualisiereArtikel(liste[2], {});
    EXPECT_EQ(idsVon(om), (QStringList {"c", "b"}));
    EXPECT_EQ(em->rowCount(), 0);
    EXPECT_EQ(label("anzahl_badge")->text(), "2");
    EXPECT_FALSE(erledigtKopf()->isVisible());

    // An id the block did not have is added at the end of its group.
    section->aktualisiereArtikel(artikel("n", "Sahne"), {});
    EXPECT_EQ(idsVon(om), (QStringList {"c", "b", "n"}));
    EXPECT_EQ(label("anzahl_badge")->text(), "3");
}

// The main page answers every signal at once, inside the click, with new data for the block: the
// block must survive having its rows and chips replaced under the event that caused it.
TEST_F(KategorieSectionTest, KategorieSectionSurvivesAnswersGivenInsideTheClick)
{
    Kategorie k = kategorie("Milchprodukte", {"Butter", "Quark"});
    QList<RavivavIvez> liste = {artikel("a", "Milch"), artikel("b", "Brot"), artikel("c", "Käse")};
    // Counts added products, so each new article gets a fresh id n1, n2 and so on.
    int neu = 0;
    const auto zeichnen = [&] { section->setDaten(daten(k, liste)); };
    const auto finde = [&](const QString& id) {
        for (int i = 0; i < liste.size(); ++i)
            if (liste[i].id == id)
                return i;
        return -1;
    };
    // Each handler changes the test's own data and pushes it back to the block inside the signal:
    // toggle and count go through aktualisiereArtikel, while delete, add, remove and reorder set
    // the whole data again.
    QObject::connect(section, &KategorieSection::erledigtUmschalten, section, [&](const QString& id) {
        RavivavIvez& a = liste[finde(id)];
        a.istErledigt = !a.istErledigt;
        section->aktualisiereArtikel(a, {});
    });
    QObject::connect(section, &KategorieSection::loeschen, section, [&](const QString& id) {
        liste.removeAt(finde(id));
        zeichnen();
        EXPECT_FALSE(id.isEmpty()) << "the id outlives the row it came from";
    });
    QObject::connect(section, &KategorieSection::anzahlAendern, section, [&](const QString& id, qint64 differenz) {
        RavivavIvez& a = liste[finde(id)];
        // The count is kept between 1 and 999. A plus from 1 gives 2, and a minus from 1 would
        // stay at 1.
        a.anzahl = std::clamp<qint64>(a.anzahl + differenz, 1, 999);
        section->aktualisiereArtikel(a, {});
    });
    QObject::connect(section, &KategorieSection::produktHinzufuegen, section, [&](const QString& name) {
        liste.append(artikel(QStringLiteral("n%1").arg(++neu), name));
        zeichnen();
    });
    QObject::connect(section, &KategorieSection::produktEntfernen, section, [&](const QString& name) {
        k.produkte.removeOne(name);
        zeichnen();
        EXPECT_FALSE(name.isEmpty());
    });
    // Converts open-only indices back into positions in the full list. A forward move targets
    // neuerIndex - 1 because the gap index still counts the moved row. With open rows at full
    // positions [1, 2], row 1 dropped in gap 0 moves position 2 to position 1.
    QObject::connect(section, &KategorieSection::reihenfolgeAendern, section, [&](int alt, int neuerIndex) {
        QList<int> offenePositionen; // the indices count open articles only
        for (int i = 0; i < liste.size(); ++i)
            if (!liste[i].istErledigt)
                offenePositionen << i;
        liste.move(offenePositionen[alt], offenePositionen[neuerIndex > alt ? neuerIndex - 1 : neuerIndex]);
        zeichnen();
    });
    zeichnen();
    auslegen();

    // The click on a's done box toggles a through the handler, so a moves to the done list while
    // the click is still being handled.
    klick(offen(), "a", ZeilenBereich::erledigtBox);
    EXPECT_EQ(idsVon(offen()->modell()), (QStringList {"b", "c"}));
    EXPECT_EQ(idsVon(erledigt()->modell()), QStringList {"a"});

    klick(offen(), "c", ZeilenBereich::zeile);
    klick(offen(), "c", ZeilenBereich::plus);
    EXPECT_EQ(index(offen(), "c").data().toString(), QString::fromUtf8("2 x Käse"));

    const QRect b = rechteck(offen(), "b", ZeilenBereich::zeile);
    // Swiping b by three fifths of its width deletes it, and the handler replaces all rows while
    // the release is in progress.
    ziehen(offen()->viewport(), b.center(), b.center() - QPoint(b.width() * 3 / 5, 0));
    auslegen();
    EXPECT_EQ(idsVon(offen()->modell()), QStringList {"c"});

    // Tapping the Quark chip appends n1 and redraws. The rebuilt Quark chip is now marked as on
    // the list.
    QTest::mouseClick(chip("Quark"), Qt::LeftButton);
    auslegen();
    EXPECT_EQ(idsVon(offen()->modell()), (QStringList {"c", "n1"}));
    EXPECT_TRUE(chip("Quark")->aufListe());

    ProduktChip* butter = chip("Butter");
    // An 80 px drag removes Butter from the category. The test waits until no chip by that name is
    // found, and afterwards only Quark is left.
    ziehen(butter, QPoint(butter->width() - 4, 10), QPoint(butter->width() - 84, 10));
    warteBis([&] { return chip("Butter") == nullptr; });
    EXPECT_EQ(chip("Butter"), nullptr);
    EXPECT_EQ(section->findChildren<ProduktChip*>().size(), 1);

    // By now the list is a (done), c, n1. Dropping n1 near the top puts it in gap 0, so the open
    // order becomes n1, c.
    const QRect griff = rechteck(offen(), "n1", ZeilenBereich::griff);
    ziehen(offen()->viewport(), griff.center(), QPoint(griff.center().x(), 3));
    auslegen();
    EXPECT_EQ(idsVon(offen()->modell()), (QStringList {"n1", "c"}));
    // c was opened before all the replacements above and is still open, because row state goes
    // with the id.
    EXPECT_TRUE(index(offen(), "c").data(ArtikelModell::AufgeklapptRolle).toBool()) << "c stayed open through it all";
}

// ---- a look at it ----

TEST_F(KategorieSectionTest, KategorieSectionScreenshot)
{
    // The articles cover an embedded photo, units with and without amount, prices, remarks,
    // colours and two done rows, so one picture shows most of the row kinds.
    const QByteArray foto = jpeg(QColor("#8D6E63"), 400, 300);
    QList<RavivavIvez> liste;
    RavivavIvez milch = artikel("1", "Milch", false, 2);
    milch.menge = 1.0;
    milch.einheit = Mengeneinheit::liter;
    milch.preis = 1.19;
    milch.fotoPath = QString::fromLatin1(foto.toBase64());
    RavivavIvez joghurt = artikel("2", "Joghurt", false, 4);
    joghurt.einheit = Mengeneinheit::gramm;
    joghurt.farbe = "#FFD700";
    joghurt.bemerkung = "Natur, 3,5 %";
    RavivavIvez kaese = artikel("3", "Käse", false, 1);
    kaese.menge = 250.0;
    kaese.einheit = Mengeneinheit::gramm;
    kaese.preis = 2.79;
    RavivavIvez butter = artikel("4", "Butter", false, 1);
    butter.farbe = "#00CED1";
    RavivavIvez sahne = artikel("5", "Sahne", true, 2);
    sahne.menge = 200.0;
    sahne.einheit = Mengeneinheit::milliliter;
    sahne.preis = 0.89;
    RavivavIvez quark = artikel("6", "Quark", true, 1);
    quark.farbe = "#FF6347";
    liste << milch << joghurt << kaese << butter << sahne << quark;
    setzen(daten(
        kategorie("Milchprodukte", {"Milch", "Butter", "Joghurt", "Quark", "Sahne", "Frischkäse", "Eier"}), liste));
    QTest::mouseClick(erledigtKopf(), Qt::LeftButton);
    auslegen();
    // The done block is open and row 3 (Käse) is opened before the first picture, so the controls
    // show.
    klick(offen(), "3", ZeilenBereich::zeile);
    QCoreApplication::processEvents();

    // The pictures go into a "screenshots" folder next to the test binary. Only the result of
    // save() is checked, not the pixels.
    const QString ordner = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(ordner);
    const auto speichern = [&](const char* name) {
        QCoreApplication::processEvents();
        // Grabs the window down to the block's height plus 24 px, which covers the 12 px content
        // margins above and below the block.
        const QPixmap bild = fenster.grab(QRect(QPoint(0, 0), QSize(fenster.width(), section->height() + 24)));
        EXPECT_TRUE(bild.save(ordner + "/" + name)) << name;
    };
    speichern("kategorie_section.png");

    // Selection mode, a row on its way to another place, and one being swiped away.
    KategorieSectionDaten d = daten(kategorie("Milchprodukte", {"Milch", "Butter"}), liste);
    d.auswahlModus = true;
    d.ausgewaehlteArtikel = {"2", "6"};
    setzen(d);
    speichern("kategorie_section_auswahl.png");

    ArtikelListe* l = offen();
    const QPoint griff = rechteck(l, "1", ZeilenBereich::griff).center();
    // Holds row 1 by its handle over row 4 for the picture, then releases at the starting point so
    // the drag ends where it began.
    ziehen(l->viewport(), griff, QPoint(griff.x(), l->visualRect(index(l, "4")).top() + 4), false);
    speichern("kategorie_section_ziehen.png");
    QTest::mouseRelease(l->viewport(), Qt::LeftButton, {}, griff);
    const QRect zeile = rechteck(l, "2", ZeilenBereich::zeile);
    // Holds row 2 swiped 150 px to the left for the picture, then releases at the row's centre
    // where the swipe began.
    ziehen(l->viewport(), zeile.center(), zeile.center() - QPoint(150, 0), false);
    speichern("kategorie_section_wischen.png");
    QTest::mouseRelease(l->viewport(), Qt::LeftButton, {}, zeile.center());
}

} // namespace
