// The dialogs of the main page, clicked through their real widgets on the offscreen platform: the
// texts they show (German and one other language) and the answer of every button.
#include "core/text/hilfe_texte.h"
#include "core/text/ui_texte.h"
#include "gui/dialoge/anzahl_auswahl.h"
#include "gui/dialoge/hilfe_dialog.h"
#include "gui/dialoge/main_page_dialoge.h"
#include "gui/dialoge/sprach_dialog.h"
#include "gui/dialoge/vollbild_foto.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

// googletest looks up a PrintTo overload for the argument type when it prints values, so a failed
// comparison of two QStrings shows both texts as quoted UTF-8 instead of an unreadable object
// dump.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace korbly;
using korbly::test::warteBis;

namespace {

QString screenshotOrdner()
{
    // The folder sits next to the test binary; mkpath also creates missing parent folders and
    // succeeds when the folder already exists, so every screenshot can call this again.
    const QString ordner = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(ordner);
    return ordner;
}

// Texts of every label below `w`, in widget order.
QStringList labelTexte(const QWidget* w)
{
    // findChildren searches recursively, so labels nested inside rows and cards count too. Empty
    // and hidden labels are dropped, so the list can be compared with exactly the texts a test
    // expects the user to read.
    QStringList texte;
    // isHidden looks only at the label's own hidden flag, so a label left visible inside a hidden
    // parent would still be listed.
    for (const QLabel* l : w->findChildren<QLabel*>())
        if (!l->text().isEmpty() && !l->isHidden())
            texte << l->text();
    return texte;
}

// Every label below `w` that shows text shows it as plain text.
void erwarteNurKlartext(const QWidget* w)
{
    for (const QLabel* l : w->findChildren<QLabel*>()) {
        if (!l->text().isEmpty()) {
            // With Qt's automatic format, a text that looks like markup, such as the candidate
            // name wrapped in bold tags, would be rendered as markup; plain text shows user data
            // literally. The label's text is streamed so the failure names the offending label.
            EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->text().toStdString();
        }
    }
}

// Every button the user can press has an object name and an accessible name.
void erwarteBenannteKnoepfe(const QWidget* w)
{
    for (const QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        // A hidden button cannot be reached, and one transparent for mouse events passes clicks to
        // what lies under it, so neither needs a name for tests or accessibility tools.
        if (b->isHidden() || b->testAttribute(Qt::WA_TransparentForMouseEvents))
            continue;
        // The class name is the only clue to which button failed when its object name is the empty
        // thing being reported.
        EXPECT_FALSE(b->objectName().isEmpty()) << b->metaObject()->className();
        EXPECT_FALSE(b->accessibleName().isEmpty()) << b->objectName().toStdString();
    }
}

// A main window stand-in: the dialogs cover it.
class DialogeTest : public testing::Test
{
protected:
    // Builds a small window with a header and four list rows and shows it; every dialog is then
    // opened over this window, which gives screenshots a realistic background and gives the
    // dialogs a parent to cover.
    void SetUp() override
    {
        fenster.setObjectName("fenster");
        // The object-name selector limits the background to the window itself, so the child labels
        // keep their own look.
        fenster.setStyleSheet("QWidget#fenster { background: #FAFAFA; }");
        auto* l = new QVBoxLayout(&fenster);
        auto* kopf = new QLabel("  Einkaufsliste", &fenster);
        kopf->setStyleSheet("background: #1976D2; color: white; font-size: 18px; padding: 14px;");
        l->addWidget(kopf);
        // The rows are UTF-8 literals, and fromUtf8 keeps the umlaut in one of them intact.
        for (const char* zeile : {"3 x Milch", "1 x Brot", "2 x Äpfel", "500 g Butter"})
            l->addWidget(new QLabel(QString::fromUtf8(zeile), &fenster));
        l->addStretch(1);
        // Zero margins let the header reach the window's edges.
        l->setContentsMargins(0, 0, 0, 0);
        // The 480 × 720 size is what the later checks on width, such as the fitted photo and the
        // three-quarter position of its close button, are measured against.
        fenster.resize(480, 720);
        fenster.show();
        // Grabs, clicks and focus only work on an exposed window; an ASSERT in SetUp ends the test
        // before any dialog is tried.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenster));
    }

    // Runs after every test, passed or failed, so a dialog a failed test left open cannot block or
    // confuse the next one.
    void TearDown() override
    {
        // Close what a failed test left open, so the next test starts without a modal dialog.
        for (QDialog* d : fenster.findChildren<QDialog*>())
            d->reject();
        warteBis([] { return true; });
    }

    // The visible dialog of that name over the window; null when none opens.
    template <class T = QDialog>
    T* dialog(const QString& name)
    {
        // If several visible dialogs carry the name, the last one found wins.
        T* gefunden = nullptr;
        // Dialogs open from coroutines, so the one asked for may only appear after some events
        // have run; the loop is repeated until it is visible or the wait gives up.
        warteBis([&] {
            for (T* d : fenster.findChildren<T*>(name))
                if (d->isVisible())
                    gefunden = d;
            return gefunden != nullptr;
        });
        // When no dialog opened, null is returned at once and the geometry wait is skipped;
        // callers turn that into a failure with ASSERT_TRUE.
        if (gefunden)
            // Drawn inside the window, over all of it: a child of the window, never a window of its own.
            warteBis([&] { return !gefunden->isWindow() && gefunden->geometry() == fenster.rect(); });
        return gefunden;
    }

    // Finds a named descendant at any depth. A missing child records a failure with its name but
    // still returns null, so a caller that dereferences it must ASSERT first.
    template <class T = QWidget>
    static T* kind(const QWidget* d, const QString& name)
    {
        T* w = d->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }

    // Saves the dialog as it looks over the window.
    void screenshot(QWidget* d, const QString& name)
    {
        // Lets pending layout and paint events run so the picture shows the dialog's current
        // state.
        QCoreApplication::processEvents();
        // The dialog is part of the window: the window's picture shows it.
        EXPECT_TRUE(fenster.isAncestorOf(d));
        // grab renders the window with all its children, so the dialog appears in the picture only
        // because it is a child, which the line above checks.
        const QPixmap bild = fenster.grab();
        // Files are named dialog_<name>.png; names passed in are unique per test case so no
        // picture overwrites another.
        bild.save(screenshotOrdner() + "/dialog_" + name + ".png");
    }

    // Closes `d` with a click on the scrim, top left.
    static void klickAussen(QWidget* d) { QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(6, 6)); }

    // Waits until the dialog is hidden or deleted (the QPointer turns null on deletion), then
    // drives the coroutine to its end and returns its answer. The task is moved from, so each task
    // can give its answer only once.
    template <class T, class D>
    static T ergebnis(QCoro::Task<T>& task, const QPointer<D>& d)
    {
        EXPECT_TRUE(warteBis([&] { return !d || !d->isVisible(); })) << "the dialog did not close";
        return QCoro::waitFor(std::move(task));
    }

    // A plain member, so its destruction at the end of each test also deletes every dialog created
    // as its child.
    QWidget fenster;
};

// The language is captured by value, so the lookup stays valid after the caller's string is gone;
// each key is translated into that one language.
GuiMainPagePrompts::TextLookup textIn(const QString& sprache)
{
    return [sprache](const QString& key) { return UiTexte::translate(key, sprache); };
}

// ---- move dialog ----

QList<Supermarkt> kandidaten()
{
    // Three candidates that cover the cases the dialog must handle: a well-formed colour, a word
    // instead of a colour, a hex text with five digits instead of six, a name with an ampersand,
    // and a name containing markup tags.
    Supermarkt lidl;
    lidl.id = "lidl";
    lidl.name = "Lidl";
    lidl.farbe = "#D32F2F";
    Supermarkt aldi;
    aldi.id = "aldi";
    aldi.name = "Aldi & Co";
    aldi.farbe = "blau"; // not a colour text: grey circle
    Supermarkt netto;
    netto.id = "netto";
    netto.name = "<b>Netto</b>";
    netto.farbe = "#FFD70";
    return {lidl, aldi, netto};
}

TEST_F(DialogeTest, DialogeVerschiebenShowsTitleCountAndOneRowPerCandidate)
{
    struct Fall
    {
        const char* sprache;
        const char* titel;
        const char* abbrechen;
    };
    // German and Polish, so each text is checked in two languages.
    const Fall faelle[] = {{"de", "Artikel verschieben", "Abbrechen"}, {"pl", "Przenieś artykuły", "Anuluj"}};
    for (const Fall& f : faelle) {
        GuiMainPagePrompts prompts(&fenster, textIn(f.sprache));
        // Starts the prompt; the dialog opens while the task waits for an answer. The count 3 is
        // what the count line below must show.
        auto task = prompts.waehleZielSupermarkt(kandidaten(), 3);
        QPointer<QDialog> d = dialog("verschieben_dialog");
        ASSERT_TRUE(d);

        EXPECT_EQ(kind<QLabel>(d, "titel")->text(), QString::fromUtf8(f.titel));
        // The expected count line is the same German text whichever language the prompts use.
        EXPECT_EQ(kind<QLabel>(d, "anzahl_zeile")->text(), "3 Artikel auswaehlen") << "fixed in every language";
        EXPECT_EQ(kind<QPushButton>(d, "abbrechen")->text(), QString::fromUtf8(f.abbrechen));

        const QStringList ids = {"lidl", "aldi", "netto"};
        const QStringList namen = {"Lidl", "Aldi & Co", "<b>Netto</b>"};
        // Lidl's colour, then grey for the two colour texts that are not "#" and six hex digits.
        const QList<QColor> kreise = {QColor("#D32F2F"), QColor("#9E9E9E"), QColor("#9E9E9E")};
        // Starts below any real y, so the first row always passes the order check.
        int vorherY = -1;
        for (int i = 0; i < 3; ++i) {
            auto* zeile = kind<QPushButton>(d, "ziel_" + ids[i]);
            ASSERT_TRUE(zeile);
            EXPECT_EQ(zeile->accessibleName(), namen[i]);
            auto* name = zeile->findChild<QLabel*>("name");
            ASSERT_TRUE(name);
            EXPECT_EQ(name->text(), namen[i]);
            EXPECT_GT(zeile->y(), vorherY) << "rows in list order";
            vorherY = zeile->y();
            // The circle: the label holding a pixmap; its centre has the candidate's colour.
            QColor mitte;
            // If no label holds a pixmap, mitte stays a default QColor and the comparison with the
            // expected colour fails.
            for (QLabel* l : zeile->findChildren<QLabel*>())
                if (!l->pixmap().isNull()) {
                    const QImage img = l->pixmap().toImage();
                    // The centre pixel avoids the circle's smoothed edge, where colours blend with
                    // the background.
                    mitte = img.pixelColor(img.width() / 2, img.height() / 2);
                }
            EXPECT_EQ(mitte.name(), kreise[i].name()) << namen[i].toStdString();
        }
        erwarteNurKlartext(d);
        erwarteBenannteKnoepfe(d);
        screenshot(d, QString("verschieben_") + f.sprache);

        // Cancelling must give no target at all, which is distinct from choosing one.
        QTest::mouseClick(kind<QPushButton>(d, "abbrechen"), Qt::LeftButton);
        EXPECT_EQ(ergebnis(task, d), std::nullopt);
    }
}

TEST_F(DialogeTest, DialogeVerschiebenAnswersTheClickedRowOrNone)
{
    struct Fall
    {
        const char* name;
        std::function<void(QDialog*)> aktion;
        std::optional<QString> antwort;
    };
    // Each case pairs a way of closing the dialog with its expected answer: a row click gives that
    // row's id, while cancel, a click outside and Escape all give nullopt.
    const Fall faelle[] = {
        {"row Aldi", [](QDialog* d) { QTest::mouseClick(d->findChild<QPushButton*>("ziel_aldi"), Qt::LeftButton); },
         QString("aldi")},
        {"row Netto", [](QDialog* d) { QTest::mouseClick(d->findChild<QPushButton*>("ziel_netto"), Qt::LeftButton); },
         QString("netto")},
        {"Enter on the focused row",
         [](QDialog* d) {
             auto* lidl = d->findChild<QPushButton*>("ziel_lidl");
             lidl->setFocus();
             // Space on a focused QPushButton presses it, which answers with the focused row's id.
             QTest::keyClick(lidl, Qt::Key_Space);
         },
         QString("lidl")},
        {"abbrechen", [](QDialog* d) { QTest::mouseClick(d->findChild<QPushButton*>("abbrechen"), Qt::LeftButton); },
         std::nullopt},
        {"click outside", [](QDialog* d) { klickAussen(d); }, std::nullopt},
        {"Escape", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }, std::nullopt},
    };
    for (const Fall& f : faelle) {
        GuiMainPagePrompts prompts(&fenster, textIn("de"));
        // A fresh prompts object and dialog for each case, so no case sees the state another left.
        auto task = prompts.waehleZielSupermarkt(kandidaten(), 2);
        QPointer<QDialog> d = dialog("verschieben_dialog");
        ASSERT_TRUE(d) << f.name;
        f.aktion(d);
        EXPECT_EQ(ergebnis(task, d), f.antwort) << f.name;
    }
}

// ---- delete all, reset, category delete ----

TEST_F(DialogeTest, DialogeAlleLoeschenTexts)
{
    struct Fall
    {
        const char* sprache;
        QStringList texte;
        const char* abbrechen;
        const char* loeschen;
    };
    // Expected label texts in widget order: title, warning, then the check row's title and
    // subtitle.
    const Fall faelle[] = {
        {"de",
         {"Alle Artikel löschen?", "Diese Aktion kann nicht rückgängig gemacht werden.", "Auch Kategorien löschen",
          "Löscht alle Kategorien mit ihren Produkten"},
         "Abbrechen",
         "Löschen"},
        {"en",
         {"Delete all items?", "This action cannot be undone.", "Also delete categories",
          "Deletes all categories with their products"},
         "Cancel",
         "Delete"},
    };
    for (const Fall& f : faelle) {
        GuiMainPagePrompts prompts(&fenster, textIn(f.sprache));
        auto task = prompts.bestaetigeAlleLoeschen();
        QPointer<QDialog> d = dialog("alle_loeschen_dialog");
        ASSERT_TRUE(d);
        EXPECT_EQ(labelTexte(d), f.texte);
        EXPECT_EQ(kind<QPushButton>(d, "abbrechen")->text(), f.abbrechen);
        EXPECT_EQ(kind<QPushButton>(d, "loeschen")->text(), QString::fromUtf8(f.loeschen));
        // The box must start unticked, so categories are only deleted when the user asks for it.
        EXPECT_FALSE(kind<QCheckBox>(d, "auch_kategorien_loeschen")->isChecked()) << "off when the dialog opens";
        erwarteBenannteKnoepfe(d);
        screenshot(d, QString("alle_loeschen_") + f.sprache);
        QTest::mouseClick(kind<QPushButton>(d, "abbrechen"), Qt::LeftButton);
        // Cancel answers nullopt; the delete button instead answers a bool saying whether
        // categories go too.
        EXPECT_EQ(ergebnis(task, d), std::nullopt);
    }
}

TEST_F(DialogeTest, DialogeAlleLoeschenAnswersWhetherCategoriesGoToo)
{
    struct Fall
    {
        const char* name;
        int klicksAufZeile; // clicks on the check row's title (the row toggles its box)
        bool aufKastenKlicken;
        const char* knopf;
        std::optional<bool> antwort;
    };
    // Worked cases: one click on the row title ticks the box, so the answer is true; a second
    // click unticks it again, giving false; a click on the box itself ticks it; and cancel gives
    // nullopt even with the box ticked.
    const Fall faelle[] = {
        {"delete, row off", 0, false, "loeschen", false},
        {"delete, row clicked once", 1, false, "loeschen", true},
        {"delete, row clicked twice", 2, false, "loeschen", false},
        {"delete, box clicked", 0, true, "loeschen", true},
        {"cancel after ticking", 1, false, "abbrechen", std::nullopt},
    };
    for (const Fall& f : faelle) {
        GuiMainPagePrompts prompts(&fenster, textIn("de"));
        auto task = prompts.bestaetigeAlleLoeschen();
        QPointer<QDialog> d = dialog("alle_loeschen_dialog");
        ASSERT_TRUE(d) << f.name;
        auto* zeile = kind<SchalterZeile>(d, "auch_kategorien_zeile");
        for (int i = 0; i < f.klicksAufZeile; ++i)
            QTest::mouseClick(zeile->titel(), Qt::LeftButton);
        if (f.aufKastenKlicken)
            QTest::mouseClick(kind<QCheckBox>(d, "auch_kategorien_loeschen"), Qt::LeftButton);
        QTest::mouseClick(kind<QPushButton>(d, f.knopf), Qt::LeftButton);
        EXPECT_EQ(ergebnis(task, d), f.antwort) << f.name;
    }
}

TEST_F(DialogeTest, DialogeZuruecksetzenAndKategorieLoeschenConfirm)
{
    struct Fall
    {
        const char* name;
        const char* sprache;
        std::function<QCoro::Task<bool>(GuiMainPagePrompts&)> frage;
        const char* dialogName;
        QStringList texte;
        const char* aktion;
        const char* aktionText;
    };
    // The italic tags must show as literal text, since the dialog labels are plain text;
    // labelTexte therefore returns this string unchanged.
    const QString kategorieText = "Möchten Sie die Kategorie \"<i>Obst</i>\" wirklich löschen?";
    // Without articles the category question has no choice: deleting or cancelling.
    const auto kategorieGefragt = [](GuiMainPagePrompts& p, QString titel, QString text) -> QCoro::Task<bool> {
        KategorieLoeschenFrage frage;
        frage.titel = std::move(titel);
        frage.text = std::move(text);
        // has_value turns the optional answer into true for deleting and false for cancelling, so
        // both questions fit the same bool-returning case table.
        co_return (co_await p.kategorieLoeschen(std::move(frage))).has_value();
    };
    // The reset text is taken from the translation table, not written out, and the ASSERT_NE makes
    // sure the Dutch case really checks a translated text rather than the German one again.
    const QString zuruecksetzenDe = UiTexte::translate("alle_kategorien_artikel_geloescht", "de");
    const QString zuruecksetzenNl = UiTexte::translate("alle_kategorien_artikel_geloescht", "nl");
    ASSERT_NE(zuruecksetzenDe, zuruecksetzenNl);
    const Fall faelle[] = {
        {"reset de", "de", [](GuiMainPagePrompts& p) { return p.bestaetigeZuruecksetzen(); }, "zuruecksetzen_dialog",
         {"Alles zurücksetzen", zuruecksetzenDe}, "zuruecksetzen", "Zurücksetzen"},
        {"reset nl", "nl", [](GuiMainPagePrompts& p) { return p.bestaetigeZuruecksetzen(); }, "zuruecksetzen_dialog",
         {"Alles resetten", zuruecksetzenNl}, "zuruecksetzen", "Resetten"},
        {"category de", "de", [&](GuiMainPagePrompts& p) { return kategorieGefragt(p, "Kategorie löschen?", kategorieText); },
         "kategorie_loeschen_dialog", {"Kategorie löschen?", kategorieText}, "loeschen", "Löschen"},
        {"category pl", "pl", [&](GuiMainPagePrompts& p) { return kategorieGefragt(p, "Usunąć kategorię?", "Wszystkie"); },
         "kategorie_loeschen_dialog", {"Usunąć kategorię?", "Wszystkie"}, "loeschen", "Usuń"},
    };
    for (const Fall& f : faelle) {
        // Every case runs twice: once confirmed, once cancelled, each with its own prompts object
        // and dialog.
        for (const bool bestaetigen : {true, false}) {
            GuiMainPagePrompts prompts(&fenster, textIn(f.sprache));
            auto task = f.frage(prompts);
            QPointer<QDialog> d = dialog(f.dialogName);
            ASSERT_TRUE(d) << f.name;
            EXPECT_EQ(labelTexte(d), f.texte) << f.name;
            EXPECT_EQ(kind<QPushButton>(d, f.aktion)->text(), QString::fromUtf8(f.aktionText)) << f.name;
            erwarteNurKlartext(d);
            if (bestaetigen)
                screenshot(d, QString(f.dialogName).remove("_dialog") + "_" + f.sprache);
            // Both dialog kinds name their cancel button "abbrechen", so one name serves every
            // case.
            QTest::mouseClick(kind<QPushButton>(d, bestaetigen ? f.aktion : "abbrechen"), Qt::LeftButton);
            EXPECT_EQ(ergebnis(task, d), bestaetigen) << f.name;
        }
    }
}

// ---- colour dialog ----

// The colour of a swatch's frame (middle of its top edge) and of its inside.
struct FeldPixel
{
    // Sampled at the middle of the top edge, where the frame is drawn.
    QColor rahmen;
    // Sampled a few pixels further down, inside the frame.
    QColor innen;
};

// Grabs the swatch at device resolution and reads two pixels in its middle column. The rows 4 and
// 11 are logical pixels scaled by the device pixel ratio, for example rows 8 and 22 at a ratio of
// 2, so the same places are read on any screen.
FeldPixel feldPixel(QWidget* feld)
{
    const QImage img = feld->grab().toImage();
    const int x = img.width() / 2;
    const qreal dpr = feld->devicePixelRatioF();
    return {img.pixelColor(x, qRound(4 * dpr)), img.pixelColor(x, qRound(11 * dpr))};
}

bool istBlau(const QColor& c)
{
    // A loose test that tolerates smoothing: for example a pixel with red 40 and blue 200 counts
    // as blue, one with red 130 does not.
    return c.blue() > 150 && c.red() < 120;
}

bool istGrau(const QColor& c)
{
    // All three channels within 12 of each other, and red below 235 so a white or near-white pixel
    // is not taken for grey: a pixel at 224 in each channel counts, one at 240 does not.
    return std::abs(c.red() - c.blue()) < 12 && std::abs(c.red() - c.green()) < 12 && c.red() < 235;
}

TEST_F(DialogeTest, DialogeFarbeShowsElevenSwatchesOrTwelveWithX)
{
    struct Fall
    {
        const char* sprache;
        std::optional<QString> aktuell;
        const char* titel;
        bool mitX;
    };
    // An empty current colour behaves like no colour and gets no X; a palette colour given in
    // lower case and the white one both add the X swatch.
    const Fall faelle[] = {
        {"de", std::nullopt, "Farbe wählen", false},
        {"en", QString(), "Choose colour", false},
        {"de", QString("#4169e1"), "Farbe wählen", true},
        {"cs", QString("#FFFFFF"), "Vybrat barvu", true},
    };
    for (const Fall& f : faelle) {
        GuiMainPagePrompts prompts(&fenster, textIn(f.sprache));
        auto task = prompts.waehleFarbe(f.aktuell);
        QPointer<QDialog> d = dialog("farbe_dialog");
        ASSERT_TRUE(d);
        EXPECT_EQ(kind<QLabel>(d, "titel")->text(), QString::fromUtf8(f.titel));

        // The swatches in reading order (rows top to bottom, left to right).
        QList<QAbstractButton*> felder;
        for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
            if (b->objectName().startsWith("farbe_"))
                felder << b;
        // Sorting by the pair (y, x) gives row by row, left to right, whatever order findChildren
        // returned.
        std::sort(felder.begin(), felder.end(), [](QAbstractButton* a, QAbstractButton* b) {
            return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
        });
        QStringList namen;
        for (QAbstractButton* b : felder)
            namen << b->objectName();
        QStringList erwartet;
        // Each palette entry keeps its leading "#", which mid(1) drops to build the expected
        // object name, for example "farbe_4169E1".
        for (const QString& farbe : GuiMainPagePrompts::farbPalette())
            erwartet << "farbe_" + farbe.mid(1);
        if (f.mitX)
            erwartet << "farbe_entfernen";
        EXPECT_EQ(namen, erwartet);
        // The count also pins the palette to eleven colours, so a longer or shorter palette fails
        // here.
        EXPECT_EQ(felder.size(), f.mitX ? 12 : 11);

        // The current colour has a thick blue frame, the others a thin grey one; white shows an outline.
        for (QAbstractButton* b : felder) {
            if (b->objectName() == "farbe_entfernen")
                continue;
            // mid(6) drops the six characters of "farbe_" and the "#" is put back to get the
            // swatch's colour text.
            const QString farbe = "#" + b->objectName().mid(6);
            // Case-insensitive, since one case passes "#4169e1" in lower case while the object
            // names carry the palette's upper case.
            const bool aktuell = f.aktuell && farbe.compare(*f.aktuell, Qt::CaseInsensitive) == 0;
            const FeldPixel px = feldPixel(b);
            if (aktuell) {
                EXPECT_TRUE(istBlau(px.rahmen)) << farbe.toStdString() << " " << px.rahmen.name().toStdString();
            } else {
                EXPECT_TRUE(istGrau(px.rahmen)) << farbe.toStdString() << " " << px.rahmen.name().toStdString();
            }
            // On a white swatch the inside sample must be grey, so an outline separates white from
            // the background.
            if (farbe == "#FFFFFF") {
                EXPECT_TRUE(istGrau(px.innen)) << "white swatch outline: " << px.innen.name().toStdString();
            }
        }
        erwarteBenannteKnoepfe(d);
        if (f.mitX)
            screenshot(d, QString("farbe_") + f.sprache);
        QTest::mouseClick(kind<QPushButton>(d, "abbrechen"), Qt::LeftButton);
        // Cancel gives no FarbWahl at all, unlike the X swatch, which gives a FarbWahl without a
        // colour.
        EXPECT_FALSE(ergebnis(task, d).has_value()) << "abbrechen changes nothing";
    }
}

TEST_F(DialogeTest, DialogeFarbeAnswersTheClickedColourOrNoColour)
{
    struct Fall
    {
        std::optional<QString> aktuell;
        const char* feld;
        std::optional<QString> farbe; // the colour answered; none for "X"
    };
    // The last case tells removing a colour apart from cancelling: the answer has a value, but its
    // farbe is nullopt.
    const Fall faelle[] = {
        {std::nullopt, "farbe_4169E1", QString("#4169E1")},
        {std::nullopt, "farbe_FFFFFF", QString("#FFFFFF")},
        {QString("#FFD700"), "farbe_808080", QString("#808080")},
        {QString("#FFD700"), "farbe_entfernen", std::nullopt},
    };
    for (const Fall& f : faelle) {
        GuiMainPagePrompts prompts(&fenster, textIn("de"));
        auto task = prompts.waehleFarbe(f.aktuell);
        QPointer<QDialog> d = dialog("farbe_dialog");
        ASSERT_TRUE(d);
        QTest::mouseClick(kind<QAbstractButton>(d, f.feld), Qt::LeftButton);
        const std::optional<FarbWahl> wahl = ergebnis(task, d);
        // Any swatch click, including X, must give an answer; only its colour field differs.
        ASSERT_TRUE(wahl.has_value()) << f.feld;
        EXPECT_EQ(wahl->farbe, f.farbe) << f.feld;
    }
}

// ---- update dialog ----

TEST_F(DialogeTest, DialogeUpdateOffersUpdatingOnlyWithADownloadAddress)
{
    struct Fall
    {
        const char* name;
        bool mitDownload;
        const char* knopf; // clicked; null: Escape
        bool antwort;
    };
    const Fall faelle[] = {
        {"with address, update now", true, "jetzt_aktualisieren", true},
        {"with address, later", true, "spaeter", false},
        {"with address, Escape", true, nullptr, false},
        {"without address, later", false, "spaeter", false},
    };
    for (const Fall& f : faelle) {
        // German in every interface language.
        GuiMainPagePrompts prompts(&fenster, textIn("pl"));
        // The version text must appear in the second label; the bool decides whether the update
        // button exists.
        auto task = prompts.bestaetigeUpdate("1.0.4", f.mitDownload);
        QPointer<QDialog> d = dialog("update_dialog");
        ASSERT_TRUE(d) << f.name;
        EXPECT_EQ(labelTexte(d), (QStringList{"Update verfügbar", "Eine neue Version (1.0.4) ist verfügbar.",
                                              "Möchten Sie die App jetzt aktualisieren?"}));
        EXPECT_EQ(kind<QPushButton>(d, "spaeter")->text(), "Später");
        auto* jetzt = d->findChild<QPushButton*>("jetzt_aktualisieren");
        // The update-now button exists only when a download address is given.
        EXPECT_EQ(jetzt != nullptr, f.mitDownload) << f.name;
        if (jetzt) {
            EXPECT_EQ(jetzt->text(), "Jetzt aktualisieren");
        }
        QStringList knoepfe;
        // Counting all push buttons checks that no other button is added besides later and, with
        // an address, update now.
        for (QPushButton* b : d->findChildren<QPushButton*>())
            knoepfe << b->text();
        EXPECT_EQ(knoepfe.size(), f.mitDownload ? 2 : 1);

        // Unlike the other dialogs, a click on the scrim must leave this one open; the wait gives
        // a dismissal time to happen before the check.
        klickAussen(d);
        warteBis([] { return true; });
        ASSERT_TRUE(d && d->isVisible()) << "a click outside does not dismiss it";
        screenshot(d, f.mitDownload ? "update" : "update_ohne_download");

        // Escape is used when the case names no button, and it answers false like later.
        if (f.knopf)
            QTest::mouseClick(kind<QPushButton>(d, f.knopf), Qt::LeftButton);
        else
            QTest::keyClick(d, Qt::Key_Escape);
        EXPECT_EQ(ergebnis(task, d), f.antwort) << f.name;
    }
}

// ---- count picker ----

TEST_F(DialogeTest, DialogeAnzahlAuswahlShowsOneToTwentyWithTheCurrentMarked)
{
    // The colour used to mark the current count, checked against each item's text colour.
    const QColor seite("#2E7D32");
    auto task = zeigeAnzahlAuswahl(&fenster, 12, seite);
    QPointer<QDialog> d = dialog("anzahl_auswahl");
    ASSERT_TRUE(d);
    EXPECT_EQ(kind<QLabel>(d, "titel")->text(), QString::fromUtf8("Anzahl wählen"));
    auto* liste = kind<QListWidget>(d, "anzahl_liste");
    ASSERT_TRUE(liste);
    // ASSERT, since the loop below reads twenty items by index.
    ASSERT_EQ(liste->count(), 20);
    for (int i = 0; i < 20; ++i) {
        QListWidgetItem* item = liste->item(i);
        EXPECT_EQ(item->text(), QString::number(i + 1));
        // For example with current count 12 only item index 11 is bold and coloured; all others
        // must be neither.
        const bool aktuell = i + 1 == 12;
        EXPECT_EQ(item->font().bold(), aktuell) << i + 1;
        EXPECT_EQ(item->foreground().color() == seite, aktuell) << i + 1;
    }
    EXPECT_EQ(liste->currentRow(), 11) << "the keyboard starts on the current count";

    // A sheet at the bottom of the window.
    auto* karte = kind<QFrame>(d, "karte");
    // The card's bottom edge lies on the dialog's bottom edge and its top lies below 0, so it is a
    // sheet rising from the bottom, not one covering the whole height.
    EXPECT_EQ(karte->geometry().bottom(), d->rect().bottom());
    EXPECT_GT(karte->geometry().top(), 0);
    screenshot(d, "anzahl_auswahl");
    // Escape on the list closes the picker without a number.
    QTest::keyClick(liste, Qt::Key_Escape);
    EXPECT_EQ(ergebnis(task, d), std::nullopt);
}

TEST_F(DialogeTest, DialogeAnzahlAuswahlAnswersTheChosenNumber)
{
    struct Fall
    {
        const char* name;
        int aktuell;
        std::function<void(QListWidget*)> aktion;
        std::optional<int> antwort;
    };
    // Builds a click action for number n: item n-1 is scrolled into view first, since an item
    // outside the viewport has no clickable rectangle, and events are processed so the scroll has
    // taken effect before its rectangle is read.
    const auto klick = [](int n) {
        return [n](QListWidget* liste) {
            QListWidgetItem* item = liste->item(n - 1);
            liste->scrollToItem(item);
            QCoreApplication::processEvents();
            QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualItemRect(item).center());
        };
    };
    // Worked cases: from 3, two Down keys reach 5 and Return picks it; a count of 45 starts on the
    // last item 20, Up moves to 19 and keypad Enter picks it; a click outside picks nothing.
    const Fall faelle[] = {
        {"click 5 on 12", 12, klick(5), 5},
        {"click 20 on 3", 3, klick(20), 20},
        {"click the current", 7, klick(7), 7},
        {"arrows and Enter",
         3,
         [](QListWidget* liste) {
             QTest::keyClick(liste, Qt::Key_Down);
             QTest::keyClick(liste, Qt::Key_Down);
             QTest::keyClick(liste, Qt::Key_Return);
         },
         5},
        {"count above 20 starts on 20, Up and Enter", 45,
         [](QListWidget* liste) {
             QTest::keyClick(liste, Qt::Key_Up);
             QTest::keyClick(liste, Qt::Key_Enter);
         },
         19},
        {"click outside", 4,
         [](QListWidget* liste) {
             // The action receives only the list, so it walks up the parents to find the dialog
             // whose scrim it clicks.
             QWidget* d = liste;
             while (d && !qobject_cast<QDialog*>(d))
                 d = d->parentWidget();
             klickAussen(d);
         },
         std::nullopt},
    };
    for (const Fall& f : faelle) {
        // Names the case in every failure inside this pass of the loop, including those from
        // helpers.
        SCOPED_TRACE(f.name);
        auto task = zeigeAnzahlAuswahl(&fenster, f.aktuell, QColor("#1976D2"));
        QPointer<QDialog> d = dialog("anzahl_auswahl");
        ASSERT_TRUE(d) << f.name;
        // Waits until the card has grown past 100 pixels, so the list has its size before items
        // are located and clicked.
        warteBis([&] { return d->findChild<QFrame*>("karte")->height() > 100; });
        f.aktion(kind<QListWidget>(d, "anzahl_liste"));
        EXPECT_EQ(ergebnis(task, d), f.antwort) << f.name;
    }
}

// ---- full-screen photo ----

QImage testBild()
{
    // A 1200 × 800 image (ratio 1.5) with a circle of radius 250 in its middle, so the centre of
    // the fitted view shows the circle's colour.
    QImage bild(1200, 800, QImage::Format_RGB32);
    bild.fill(QColor("#4CAF50"));
    QPainter p(&bild);
    p.setBrush(QColor("#FFEB3B"));
    p.drawEllipse(QPoint(600, 400), 250, 250);
    return bild;
}

TEST_F(DialogeTest, DialogeVollbildFotoCoversTheWindowZoomsMovesAndCloses)
{
    // An empty image opens nothing and returns null.
    EXPECT_EQ(zeigeVollbildFoto(&fenster, QImage()), nullptr) << "no image, no view";

    QPointer<VollbildFoto> v = zeigeVollbildFoto(&fenster, testBild());
    ASSERT_TRUE(v);
    // The same helper as the other dialogs, which also checks that the view covers the whole
    // window.
    ASSERT_EQ(dialog("vollbild_foto"), v.data());
    EXPECT_EQ(v->size(), fenster.size());

    // Fitted and centred: the 1200 × 800 image shrinks into the 480 wide window.
    const QRectF start = v->bildRechteck();
    EXPECT_LE(start.width(), fenster.width());
    EXPECT_NEAR(start.center().x(), v->width() / 2.0, 1);
    EXPECT_NEAR(start.center().y(), v->height() / 2.0, 1);
    EXPECT_NEAR(start.width() / start.height(), 1.5, 0.01);
    // The centre pixel of the view is the image's (yellow), a corner the dark background.
    const QImage bild = v->grab().toImage();
    const QColor mitte = bild.pixelColor(bild.width() / 2, bild.height() / 2);
    // High red and green at the centre match the circle's fill colour.
    EXPECT_GT(mitte.red(), 200);
    EXPECT_GT(mitte.green(), 200);
    // A dark corner shows the view's own background around the photo, not the list behind it.
    EXPECT_LT(bild.pixelColor(2, bild.height() - 3).lightness(), 80) << "the window around the photo is not dimmed";
    screenshot(v, "vollbild_foto");

    // The white close button sits at the top right.
    auto* schliessen = v->schliessenKnopf();
    // Right of three quarters of the width, which is 360 pixels in the 480 wide window.
    EXPECT_GT(schliessen->geometry().left(), v->width() * 3 / 4);
    EXPECT_LT(schliessen->geometry().top(), 40);
    EXPECT_FALSE(schliessen->accessibleName().isEmpty());

    // The wheel zooms around the cursor, up to the limit.
    const QPointF punkt(start.left() + start.width() / 4, start.center().y());
    // An angle delta of 120 is one wheel notch, which the next check expects to give a zoom of
    // 1.2.
    QWheelEvent rad(punkt, v->mapToGlobal(punkt), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(v, &rad);
    EXPECT_NEAR(v->zoom(), 1.2, 1e-9);
    EXPECT_GT(v->bildRechteck().width(), start.width());
    // The image point under the cursor stays under it.
    const QRectF gezoomt = v->bildRechteck();
    // The point under the cursor keeps its relative place in the image: still 0.25 across and 0.5
    // down after zooming.
    EXPECT_NEAR((punkt.x() - gezoomt.left()) / gezoomt.width(), 0.25, 1e-6);
    EXPECT_NEAR((punkt.y() - gezoomt.top()) / gezoomt.height(), 0.5, 1e-6);
    // Thirty more notches must stop at VollbildFoto::maxZoom rather than keep growing.
    for (int i = 0; i < 30; ++i)
        QCoreApplication::sendEvent(v, &rad);
    EXPECT_EQ(v->zoom(), VollbildFoto::maxZoom);

    // Dragging moves the zoomed image.
    const QPointF vorher = v->verschiebung();
    QTest::mousePress(v, Qt::LeftButton, {}, QPoint(200, 300));
    QTest::mouseMove(v, QPoint(260, 340));
    QTest::mouseRelease(v, Qt::LeftButton, {}, QPoint(260, 340));
    // At maximum zoom the image follows the drag exactly: a move from (200, 300) to (260, 340)
    // shifts it by (60, 40).
    EXPECT_EQ(v->verschiebung() - vorher, QPointF(60, 40));

    // 0 goes back to the fitted view; the image then cannot be dragged away.
    QTest::keyClick(v, Qt::Key_0);
    EXPECT_EQ(v->zoom(), 1.0);
    QTest::mousePress(v, Qt::LeftButton, {}, QPoint(200, 300));
    QTest::mouseMove(v, QPoint(400, 300));
    QTest::mouseRelease(v, Qt::LeftButton, {}, QPoint(400, 300));
    // A drag at fitted size must leave the image where it started, so it cannot be moved away from
    // the centre.
    EXPECT_EQ(v->bildRechteck(), start);

    QTest::mouseClick(schliessen, Qt::LeftButton);
    // The close button must also delete the view, which the QPointer shows by turning null.
    EXPECT_TRUE(warteBis([&] { return v.isNull(); })) << "the close button closes and deletes the view";

    QPointer<VollbildFoto> zweite = zeigeVollbildFoto(&fenster, testBild());
    ASSERT_TRUE(dialog("vollbild_foto"));
    // A second view checks that Escape alone closes and deletes it too.
    QTest::keyClick(zweite, Qt::Key_Escape);
    EXPECT_TRUE(warteBis([&] { return zweite.isNull(); })) << "Escape closes";
}

// ---- help ----

TEST_F(DialogeTest, DialogeHilfeShowsTheSentencesOfItsLanguageAndTheGivenTitle)
{
    struct Fall
    {
        const char* sprache;
        const char* ersterSatz;
        const char* schliessen;
    };
    // Polish and French show their own sentences, and the unknown code "xx" falls back to the
    // German sentences and button text.
    const Fall faelle[] = {
        {"pl", "Dotknij się przycisku + w prawym dolnym rogu, aby dodać artykuł.", "Zamknij"},
        {"fr", "Appuyez sur le bouton + en bas à droite pour ajouter un article.", "Fermer"},
        {"de", "Tippen Sie auf den +-Button unten rechts, um einen Artikel hinzuzufügen.", "Schließen"},
        {"xx", "Tippen Sie auf den +-Button unten rechts, um einen Artikel hinzuzufügen.", "Schließen"},
    };
    const QList<HilfeItem> eintraege = hilfeEintraege(HilfeSeite::einkaufsliste);
    for (const Fall& f : faelle) {
        // The title is passed in and must appear unchanged, whatever the language.
        QPointer<HilfeDialog> d = zeigeHilfe(&fenster, "Einkaufsliste", eintraege, f.sprache);
        ASSERT_TRUE(d);
        ASSERT_EQ(dialog("hilfe_dialog"), d.data());
        EXPECT_EQ(kind<QLabel>(d, "titel")->text(), "Einkaufsliste") << "the title stays as given";
        // Entry boxes are named eintrag_0, eintrag_1 and so on, each showing its item's text in
        // the chosen language.
        for (int i = 0; i < eintraege.size(); ++i) {
            auto* box = kind<QFrame>(d, QString("eintrag_%1").arg(i));
            ASSERT_TRUE(box);
            EXPECT_EQ(kind<QLabel>(box, "text")->text(), eintraege[i].getText(f.sprache));
        }
        // No box past the last entry, so no entry is shown twice.
        EXPECT_EQ(d->findChild<QFrame*>(QString("eintrag_%1").arg(eintraege.size())), nullptr);
        EXPECT_EQ(kind<QLabel>(kind<QFrame>(d, "eintrag_0"), "text")->text(), QString::fromUtf8(f.ersterSatz));
        EXPECT_EQ(kind<QPushButton>(d, "schliessen")->text(), QString::fromUtf8(f.schliessen));
        erwarteNurKlartext(d);
        erwarteBenannteKnoepfe(d);
        // Pictures are saved only for Polish and French.
        if (QString(f.sprache) == "pl" || QString(f.sprache) == "fr")
            screenshot(d, QString("hilfe_") + f.sprache);
        QTest::mouseClick(kind<QPushButton>(d, "schliessen"), Qt::LeftButton);
        EXPECT_TRUE(warteBis([&] { return d.isNull(); })) << "the close button closes it";
    }
}

TEST_F(DialogeTest, DialogeHilfeFollowsTheSizeRuleAndClosesOnAClickOutside)
{
    struct Fall
    {
        QSize fenster;
        int breite;
    };
    // The card width for each window width: a 400 wide window gives 340, while 600 and 1000 both
    // give 450, so 450 is a limit that 600 already reaches.
    const Fall faelle[] = {{{400, 800}, 340}, {{1000, 800}, 450}, {{600, 800}, 450}};
    for (const Fall& f : faelle) {
        // The window is resized before the dialog opens, and the events are run so the dialog sees
        // the new size.
        fenster.resize(f.fenster);
        QCoreApplication::processEvents();
        QPointer<HilfeDialog> d = zeigeHilfe(&fenster, "Notizbuch", hilfeEintraege(HilfeSeite::notizbuch), "de");
        ASSERT_EQ(dialog("hilfe_dialog"), d.data());
        auto* karte = kind<QFrame>(d, "karte");
        // The card may be laid out after it appears, so its width is waited for before it is
        // compared.
        warteBis([&] { return karte->width() == f.breite; });
        EXPECT_EQ(karte->width(), f.breite) << f.fenster.width();
        EXPECT_LE(karte->height(), 500);
        // The notebook entries are many enough to need more than 300 pixels, so the height limit
        // of 500 is really tested.
        EXPECT_GT(karte->height(), 300) << "enough entries to reach the limit";
        klickAussen(d);
        EXPECT_TRUE(warteBis([&] { return d.isNull(); })) << "a click outside closes it";
    }

    // Few entries: the dialog is only as high as they need.
    const QList<HilfeItem> zwei = hilfeEintraege(HilfeSeite::einkaufsliste).mid(0, 2);
    QPointer<HilfeDialog> d = zeigeHilfe(&fenster, "Einkaufsliste", zwei, "de");
    ASSERT_EQ(dialog("hilfe_dialog"), d.data());
    auto* karte = kind<QFrame>(d, "karte");
    EXPECT_LT(karte->height(), 400);
    auto* text = kind<QLabel>(kind<QFrame>(d, "eintrag_1"), "text");
    // The visible part of the second entry's text must be as tall as the label, allowing one pixel
    // of rounding, so no line is clipped.
    EXPECT_TRUE(text->visibleRegion().boundingRect().height() >= text->height() - 1) << "nothing cut off";
    QTest::keyClick(d, Qt::Key_Escape);
    EXPECT_TRUE(warteBis([&] { return d.isNull(); }));
}

// ---- language dialog ----

SprachDialog* sprachDialogOeffnen(QWidget* fenster, QCoro::Task<SprachDialogAntwort>& task,
                                  SprachDialogWerte start)
{
    // The new task is assigned into the caller's variable so the caller can read the answer later;
    // the function then waits for the dialog to be visible and returns null if it never is.
    task = zeigeSprachDialog(fenster, start);
    SprachDialog* d = nullptr;
    warteBis([&] {
        d = fenster->findChild<SprachDialog*>("sprach_dialog");
        return d && d->isVisible();
    });
    return d;
}

// The visible texts of the language dialog that are not language names.
struct SprachTexte
{
    // The dialog title.
    const char* titel;
    // The title of the multilingual switch row.
    const char* schalter;
    // The subtitle of that row.
    const char* untertitel;
    // Checked against the visibility toggle's accessible name.
    const char* toggle;
    const char* abbrechen;
    const char* speichern;
};

void erwarteTexte(SprachDialog* d, const SprachTexte& t)
{
    EXPECT_EQ(d->findChild<QLabel*>("titel")->text(), QString::fromUtf8(t.titel));
    // The switch row is found as the parent of its button named "mehrsprachig".
    auto* schalter = qobject_cast<SchalterZeile*>(d->findChild<QAbstractButton*>("mehrsprachig")->parentWidget());
    ASSERT_TRUE(schalter);
    EXPECT_EQ(schalter->titel()->text(), QString::fromUtf8(t.schalter));
    EXPECT_EQ(schalter->untertitel()->text(), QString::fromUtf8(t.untertitel));
    auto* toggle = d->findChild<QAbstractButton*>("sprache_toggle_sichtbar");
    EXPECT_EQ(toggle->accessibleName(), QString::fromUtf8(t.toggle));
    EXPECT_EQ(d->findChild<QPushButton*>("abbrechen")->text(), QString::fromUtf8(t.abbrechen));
    EXPECT_EQ(d->findChild<QPushButton*>("speichern")->text(), QString::fromUtf8(t.speichern));
}

TEST_F(DialogeTest, DialogeSpracheSwitchesItsOwnTextsWithTheSelectedRow)
{
    QCoro::Task<SprachDialogAntwort> task = QCoro::Task<SprachDialogAntwort>();
    // The start values read as language, multilingual mode and toggle visibility, in the same
    // order as the answers checked at the end of these tests.
    QPointer<SprachDialog> d = sprachDialogOeffnen(&fenster, task, {"de", true, true});
    ASSERT_TRUE(d);

    const QStringList codes = {"de", "pl", "en", "cs", "nl"};
    const QStringList namen = {"Deutsch", "Polski", "English", QString::fromUtf8("Čeština"), "Nederlands"};
    int vorherY = -1;
    for (int i = 0; i < codes.size(); ++i) {
        auto* zeile = kind<QPushButton>(d, "sprache_" + codes[i]);
        ASSERT_TRUE(zeile);
        EXPECT_TRUE(zeile->isVisible());
        EXPECT_EQ(zeile->accessibleName(), namen[i]);
        EXPECT_GT(zeile->y(), vorherY);
        vorherY = zeile->y();
        // Only the starting language, German, is checked.
        EXPECT_EQ(zeile->isChecked(), i == 0) << "German selected";
    }
    // The German-only row is hidden while multilingual mode is on.
    EXPECT_FALSE(kind<QWidget>(d, "sprache_nur_deutsch")->isVisible());
    erwarteTexte(d, {"Sprache wählen", "Mehrsprachig aktiviert", "Alle Sprachen verfügbar",
                     "Sprachtaste in AppBar anzeigen", "Abbrechen", "Speichern"});
    erwarteNurKlartext(d);
    erwarteBenannteKnoepfe(d);
    screenshot(d, "sprache_de");

    // Selecting a row switches the dialog's own texts into that language at once, before anything
    // is saved.
    QTest::mouseClick(kind<QPushButton>(d, "sprache_pl"), Qt::LeftButton);
    EXPECT_EQ(d->ausgewaehlteSprache(), "pl");
    EXPECT_TRUE(kind<QPushButton>(d, "sprache_pl")->isChecked());
    EXPECT_FALSE(kind<QPushButton>(d, "sprache_de")->isChecked());
    erwarteTexte(d, {"Wybierz język", "Wielojęzyczność włączona", "Wszystkie języki dostępne",
                     "Pokaż przycisk języka na pasku aplikacji", "Anuluj", "Zapisz"});
    // Language names are not translated: German stays "Deutsch" in the Polish dialog.
    EXPECT_EQ(kind<QPushButton>(d, "sprache_de")->accessibleName(), "Deutsch") << "names in their own language";
    screenshot(d, "sprache_pl");

    QTest::mouseClick(kind<QPushButton>(d, "sprache_en"), Qt::LeftButton);
    erwarteTexte(d, {"Choose language", "Multilingual mode on", "All languages available",
                     "Show language button in app bar", "Cancel", "Save"});
    // Clicking the selected row again keeps it selected.
    QTest::mouseClick(kind<QPushButton>(d, "sprache_en"), Qt::LeftButton);
    EXPECT_TRUE(kind<QPushButton>(d, "sprache_en")->isChecked());

    // The toggle started on, so this click turns it off, which the answer must report as false.
    QTest::mouseClick(kind<QAbstractButton>(d, "sprache_toggle_sichtbar"), Qt::LeftButton);
    QTest::mouseClick(kind<QPushButton>(d, "speichern"), Qt::LeftButton);
    const SprachDialogAntwort a = ergebnis(task, d);
    EXPECT_EQ(a.sprache, "en");
    EXPECT_TRUE(a.mehrsprachig);
    EXPECT_FALSE(a.spracheToggleSichtbar);
}

TEST_F(DialogeTest, DialogeSpracheMultilingualOffHidesTheRowsAndForcesGerman)
{
    struct Fall
    {
        const char* name;
        const char* knopf;
        std::optional<QString> sprache;
    };
    // Cancel gives no language but still reports the switch; save gives German, the only language
    // left.
    const Fall faelle[] = {{"cancel", "abbrechen", std::nullopt}, {"save", "speichern", QString("de")}};
    for (const Fall& f : faelle) {
        QCoro::Task<SprachDialogAntwort> task = QCoro::Task<SprachDialogAntwort>();
        QPointer<SprachDialog> d = sprachDialogOeffnen(&fenster, task, {"pl", true, true});
        ASSERT_TRUE(d) << f.name;
        EXPECT_EQ(d->findChild<QLabel*>("titel")->text(), QString::fromUtf8("Wybierz język"));

        // Turning multilingual mode off selects German at once and hides the five language rows.
        QTest::mouseClick(kind<QAbstractButton>(d, "mehrsprachig"), Qt::LeftButton);

        EXPECT_EQ(d->ausgewaehlteSprache(), "de");
        for (const char* code : {"de", "pl", "en", "cs", "nl"})
            EXPECT_FALSE(kind<QWidget>(d, QString("sprache_") + code)->isVisible()) << code;
        auto* nurDeutsch = kind<QPushButton>(d, "sprache_nur_deutsch");
        EXPECT_TRUE(nurDeutsch->isVisible());
        EXPECT_TRUE(nurDeutsch->isChecked());
        EXPECT_EQ(nurDeutsch->findChild<QLabel*>("name")->text(), "Deutsch (nur einsprachig)");
        EXPECT_FALSE(kind<QWidget>(d, "sprache_toggle_sichtbar")->isVisible());
        auto* schalter = qobject_cast<SchalterZeile*>(kind<QWidget>(d, "mehrsprachig")->parentWidget());
        EXPECT_EQ(schalter->titel()->text(), "Nur Deutsch");
        EXPECT_EQ(schalter->untertitel()->text(), QString::fromUtf8("Keine Sprachauswahl möglich"));
        // The title switches back to German together with the forced selection.
        EXPECT_EQ(d->findChild<QLabel*>("titel")->text(), QString::fromUtf8("Sprache wählen"));
        if (f.sprache)
            screenshot(d, "sprache_nur_deutsch");

        QTest::mouseClick(kind<QPushButton>(d, f.knopf), Qt::LeftButton);
        const SprachDialogAntwort a = ergebnis(task, d);
        EXPECT_EQ(a.sprache, f.sprache) << f.name;
        EXPECT_FALSE(a.mehrsprachig) << f.name << ": the switch counts however the dialog closed";
        // The toggle keeps the value it started with, true, even though it is hidden.
        EXPECT_TRUE(a.spracheToggleSichtbar);
    }

    // Opened with multilingual mode off: the one row, and switching it on brings the five back.
    QCoro::Task<SprachDialogAntwort> task = QCoro::Task<SprachDialogAntwort>();
    // Started with multilingual mode off, German and the toggle hidden.
    QPointer<SprachDialog> d = sprachDialogOeffnen(&fenster, task, {"de", false, false});
    ASSERT_TRUE(d);
    EXPECT_TRUE(kind<QWidget>(d, "sprache_nur_deutsch")->isVisible());
    EXPECT_FALSE(kind<QWidget>(d, "sprache_pl")->isVisible());
    // Switching multilingual mode on shows the language rows and the toggle again.
    QTest::mouseClick(kind<QAbstractButton>(d, "mehrsprachig"), Qt::LeftButton);
    EXPECT_TRUE(kind<QWidget>(d, "sprache_pl")->isVisible());
    EXPECT_TRUE(kind<QWidget>(d, "sprache_toggle_sichtbar")->isVisible());
    klickAussen(d);
    const SprachDialogAntwort a = ergebnis(task, d);
    // A click outside dismisses this dialog, giving no language, while the switch change is still
    // reported.
    EXPECT_EQ(a.sprache, std::nullopt) << "dismissed";
    EXPECT_TRUE(a.mehrsprachig);
}

} // namespace

TEST_F(DialogeTest, DialogsAreDrawnInsideTheWindowAndKeepInputFromWhatLiesBelow)
{
    // A button and a shortcut of the window below the dialog.
    auto* unten = new QPushButton("Unten", &fenster);
    unten->show();
    int geklickt = 0;
    QObject::connect(unten, &QPushButton::clicked, [&] { ++geklickt; });
    auto* kurz = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), &fenster);
    int kurzAusgeloest = 0;
    QObject::connect(kurz, &QShortcut::activated, [&] { ++kurzAusgeloest; });
    // The focus starts on this button so the test can check that it comes back there after the
    // dialog.
    unten->setFocus();

    auto task = zeigeAnzahlAuswahl(&fenster, 3, QColor("#1976D2"));
    QPointer<QDialog> d = dialog("anzahl_auswahl");
    ASSERT_TRUE(d);
    // No window of its own: it cannot turn black without a compositor or sit apart on Wayland.
    EXPECT_FALSE(d->isWindow());
    EXPECT_EQ(d->window(), &fenster);
    // Only the window is a top-level widget; the dialog is not.
    EXPECT_TRUE(QApplication::topLevelWidgets().contains(&fenster));
    EXPECT_FALSE(QApplication::topLevelWidgets().contains(d.data()));
    // The keyboard is inside the dialog, and what lies below gets no keys, shortcuts or clicks.
    ASSERT_TRUE(warteBis([&] { return d->isAncestorOf(QApplication::focusWidget()); }));
    // Space sent straight to the button below and Ctrl+N sent to the focused widget inside the
    // dialog must reach neither the button nor the window's shortcut.
    QTest::keyClick(unten, Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
    // Tries to move the focus out of the dialog; the two rounds of events give the dialog's focus
    // handling time to pull it back before the check.
    unten->setFocus();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(d->isAncestorOf(QApplication::focusWidget())) << "the focus wandered below the dialog";
    EXPECT_EQ(geklickt, 0);
    EXPECT_EQ(kurzAusgeloest, 0);
    // Escape closes it, and the focus returns to the button it came from.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(ergebnis(task, d), std::nullopt);
    QCoreApplication::processEvents();
    // After the dialog closes, the focus returns to the button that had it before.
    EXPECT_EQ(QApplication::focusWidget(), unten);
    // Afterwards the window takes input again.
    QTest::keyClick(unten, Qt::Key_Space);
    // The button below reacts again, so the dialog left no input blocked after it closed.
    EXPECT_EQ(geklickt, 1);
}
