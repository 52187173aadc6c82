// The dialogs of the list and category exchange, clicked and typed through their real widgets on the
// offscreen platform: what they show, what they answer, and a list file dropped on the window.
#include "core/settings/einstellungen.h"
#include "core/store/preference_store.h"
#include "core/text/ui_texte.h"
#include "gui/dialoge/austausch/austausch_dialoge.h"
#include "gui/dialoge/austausch/datei_ablage.h"
#include "gui/dialoge/dialog_basis.h"
#include "gui/hauptseite/nachrichten_leiste.h"
#include "gui/korbly_app.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>

#include <functional>
#include <set>

// Gives googletest a way to print QString values, so a failed comparison of two texts shows both
// as quoted strings in the failure message.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace korbly;
using korbly::test::warteBis;

namespace {

QString screenshotOrdner()
{
    // The folder sits next to the test binary. mkpath also succeeds when the folder already
    // exists, so every screenshot call can run it again.
    const QString ordner = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(ordner);
    return ordner;
}

// Only id and name vary, and they are told apart on purpose. The export answers chosen markets by
// id, in choice order, while chips and accessible names show the name.
Supermarkt markt(const QString& id, const QString& name)
{
    Supermarkt s;
    s.id = id;
    s.name = name;
    s.farbe = "#1976D2";
    return s;
}

Kategorie kategorie(const QString& name)
{
    Kategorie k;
    // The id is the lower-cased name, so an answer keyed by name ("Backwaren") cannot be mistaken
    // for one keyed by id ("backwaren"), as checked in ExportAnswersTheShownModeOnly.
    k.id = name.toLower();
    k.name = name;
    return k;
}

ListenExportFrage exportFrage()
{
    ListenExportFrage f;
    // Three markets, because a single market builds no market block at all (see
    // ExportLeavesOutBlocksWithoutChoice). The "&" in s2's name checks that chip text escapes it
    // as "&&".
    f.supermaerkte = {markt("s1", "Lidl"), markt("s2", "Aldi & Co"), markt("s3", "Netto")};
    // Index order matters to the tests: kategorie_1 is the second entry, "Backwaren".
    f.kategorien = {kategorie("Milchprodukte"), kategorie("Backwaren"), kategorie("Eigene")};
    return f;
}

ListenImportFrage importFrage()
{
    // A question with every block present. The file names two markets, the own list has three, and
    // the preset targets are the second and third own markets. So the chips start as ziel_0 off
    // and ziel_1 and ziel_2 on, and the drop-down starts at the first preset target.
    ListenImportFrage f;
    f.artikelAnzahl = 12;
    f.gefundeneSupermaerkte = {"Lidl", "Rewe"};
    f.hatSupermaerkte = true;
    f.dateiKategorien = {"Backwaren", "Vorrat"};
    f.hatKategorien = true;
    // Shown in the standard-products row's description as "4 Kategorien gefunden".
    f.standardProdukteAnzahl = 4;
    f.hatStandardProdukte = true;
    f.hatFotos = true;
    f.supermarktSpalteNutzbar = true;
    f.eigeneSupermaerkte = {"Aldi", "Lidl", "Rewe"};
    f.anfang.kategorien = true;
    f.anfang.standardProdukte = true;
    f.anfang.supermaerkte = true;
    f.anfang.bilder = true;
    f.anfang.supermaerkteZiel = {"Lidl", "Rewe"};
    return f;
}

// A main window stand-in: the dialogs cover it.
class AustauschDialogeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The object name limits the style sheet's background to this widget, so the style does
        // not spread to the dialogs created as its children.
        fenster.setObjectName("fenster");
        fenster.setStyleSheet("QWidget#fenster { background: #FAFAFA; }");
        auto* l = new QVBoxLayout(&fenster);
        auto* kopf = new QLabel("  Einkaufsliste", &fenster);
        kopf->setStyleSheet("background: #1976D2; color: white; font-size: 18px; padding: 14px;");
        l->addWidget(kopf);
        // The stretch keeps the header at the top of the 480×760 window, so screenshots show a
        // plain page under the dialogs.
        l->addStretch(1);
        l->setContentsMargins(0, 0, 0, 0);
        fenster.resize(480, 760);
        fenster.show();
        // Clicks and key presses are only sent once the window is really on screen. The assertion
        // stops the test early if it never shows.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenster));
    }

    void TearDown() override
    {
        // A test that stops early on a failed ASSERT can leave a dialog open with its task still
        // waiting. Rejecting every leftover dialog lets those tasks finish before the window is
        // destroyed.
        for (QDialog* d : fenster.findChildren<QDialog*>())
            d->reject();
        warteBis([] { return true; });
    }

    QDialog* dialog(const QString& name)
    {
        // Searches recursively for a child dialog with that object name and polls until one is
        // visible. It returns nullptr if warteBis gives up, which is why callers ASSERT on the
        // result.
        QDialog* gefunden = nullptr;
        warteBis([&] {
            // Reset on every poll, so a dialog that was visible in an earlier round but has since
            // hidden no longer counts. When several match, the last visible one in child order
            // wins.
            gefunden = nullptr;
            for (QDialog* d : fenster.findChildren<QDialog*>(name))
                if (d->isVisible())
                    gefunden = d;
            return gefunden != nullptr;
        });
        return gefunden;
    }

    template <class T = QWidget>
    static T* kind(const QWidget* d, const QString& name)
    {
        // findChild searches the whole subtree, not just direct children. A missing object records
        // a failure that names it, and null is still returned to the caller.
        T* w = d->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }

    static void klick(QWidget* w)
    {
        ASSERT_NE(w, nullptr);
        // Clicking a hidden widget would not reflect what a user can do, so the helper refuses it
        // and names the widget in the failure.
        ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
        // Clicks the centre of the widget's own rectangle. processEvents then lets queued slots
        // and layout changes run before the test looks at the result.
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        QCoreApplication::processEvents();
    }

    static bool gezeigt(const QWidget* d, const QString& name)
    {
        const QWidget* w = d->findChild<QWidget*>(name);
        // A missing widget counts as not shown. isVisible is also false when any ancestor is
        // hidden, so a chip inside a hidden block reads as not shown.
        return w && w->isVisible();
    }

    // Ticks a new-name check box and answers the name dialog with `name` (none: "Abbrechen").
    void neuerName(QDialog* d, const QString& check, const std::optional<QString>& name)
    {
        // Ticking the box is what opens the name dialog. That dialog is looked up among the
        // window's children like the options dialog.
        klick(kind<QCheckBox>(d, check));
        QDialog* eingabe = dialog("texteingabe_dialog");
        ASSERT_TRUE(eingabe);
        auto* feld = kind<QLineEdit>(eingabe, "texteingabe");
        // The name field must start empty every time it opens, even after an earlier answer.
        EXPECT_TRUE(feld->text().isEmpty());
        EXPECT_TRUE(warteBis([&] { return feld->hasFocus(); })) << "the field takes the keyboard";
        if (name) {
            QTest::keyClicks(feld, *name);
            klick(kind<QPushButton>(eingabe, "weiter"));
        } else {
            klick(kind<QPushButton>(eingabe, "abbrechen"));
        }
        // Waits until the name dialog is gone, so the next click reaches the options dialog rather
        // than the closing input.
        EXPECT_TRUE(warteBis([&] { return !gezeigt(&fenster, "texteingabe_dialog"); }));
    }

    template <class T>
    static T ergebnis(QCoro::Task<T>& task, const QPointer<QDialog>& d)
    {
        // The dialog may close by hiding or by being deleted; the QPointer turns null on deletion,
        // so both count as closed.
        EXPECT_TRUE(warteBis([&] { return !d || !d->isVisible(); })) << "the dialog did not close";
        // QCoro::waitFor runs an event loop until the coroutine returns, then yields its value.
        // Here that is std::nullopt for a cancel and a value for a confirm.
        return QCoro::waitFor(std::move(task));
    }

    // Tabs through the dialog from its focus and answers every widget reached.
    static std::set<QWidget*> perTabErreicht(QDialog* d)
    {
        std::set<QWidget*> erreicht;
        // Capped at 80 presses, so a focus chain that loops forever cannot hang the test. The set
        // absorbs the repeats once Tab wraps around, and the loop stops if nothing has focus.
        for (int i = 0; i < 80; ++i) {
            QWidget* f = QApplication::focusWidget();
            if (!f)
                break;
            erreicht.insert(f);
            QTest::keyClick(f, Qt::Key_Tab);
        }
        // After all the presses the focus must still be inside the dialog, that is, Tab wraps
        // within it and never escapes to the window behind.
        EXPECT_TRUE(d->isAncestorOf(QApplication::focusWidget())) << "the focus stays in the dialog";
        return erreicht;
    }

    // Every visible control is reached by Tab and is named by the text it shows.
    static void erwarteBedienbar(QDialog* d)
    {
        const std::set<QWidget*> erreicht = perTabErreicht(d);
        // Each visible button, chip or check box must be reachable by Tab, and its accessible name
        // must equal what it shows on screen.
        for (QAbstractButton* b : d->findChildren<QAbstractButton*>()) {
            if (!b->isVisible())
                continue;
            EXPECT_TRUE(erreicht.count(b)) << b->objectName().toStdString() << " not reached by Tab";
            // A check box of a row is named by the row's title.
            const auto* zeile = qobject_cast<SchalterZeile*>(b->parentWidget());
            // Outside a row, the button text has "&&" collapsed to "&". For example, "A && B" on
            // screen must be announced as "A & B".
            const QString gezeigt = zeile ? zeile->titel()->text() : QString(b->text()).replace("&&", "&");
            EXPECT_FALSE(gezeigt.isEmpty()) << b->objectName().toStdString();
            EXPECT_EQ(b->accessibleName(), gezeigt) << b->objectName().toStdString();
        }
        // Combo boxes only need to be reachable. Their accessible name is checked on its own in
        // the import test.
        for (QComboBox* c : d->findChildren<QComboBox*>())
            if (c->isVisible()) {
                EXPECT_TRUE(erreicht.count(c)) << c->objectName().toStdString();
            }
    }

    void screenshot(const QString& name)
    {
        // Pending events are processed first so the latest clicks are laid out and painted. The
        // file is written as austausch_<name>.png in the screenshot folder.
        QCoreApplication::processEvents();
        fenster.grab().save(screenshotOrdner() + "/austausch_" + name + ".png");
    }

    // The parent of every dialog under test and the drop target. As a member it lives from SetUp
    // through TearDown.
    QWidget fenster;
};

AustauschDialoge::TextLookup textIn(const QString& sprache)
{
    // The language is captured by value, so the lookup stays valid after the caller's QString is
    // gone.
    return [sprache](const QString& key) { return UiTexte::translate(key, sprache); };
}

QString de(const char* key)
{
    // German reference text, used to check that other languages bring their own translation.
    return UiTexte::translate(QString::fromLatin1(key), "de");
}

// ---- export options ----

TEST_F(AustauschDialogeTest, ExportShowsBothBlocksWithTheirTextsAndEveryControlByKeyboard)
{
    AustauschDialoge dialoge(&fenster, textIn("de"));
    // exportOptionen returns its task at once, and the dialog appears asynchronously, hence the
    // wait in dialog().
    auto task = dialoge.exportOptionen(exportFrage());
    QPointer<QDialog> d = dialog("export_optionen_dialog");
    ASSERT_TRUE(d);
    EXPECT_EQ(kind<QLabel>(d, "titel")->text(), "Export Optionen");
    EXPECT_EQ(kind<QLabel>(d, "supermaerkte_ueberschrift")->text(), QString::fromUtf8("Supermärkte"));
    EXPECT_EQ(kind<QLabel>(d, "kategorien_ueberschrift")->text(), "Kategorien verwalten");
    // fromUtf8 is needed wherever the expected German text holds umlauts or ß.
    EXPECT_EQ(kind<QPushButton>(d, "supermaerkte_alle")->text(), QString::fromUtf8("Alle Supermärkte exportieren"));
    EXPECT_EQ(kind<QPushButton>(d, "kategorien_einzelne")->text(), "Einzelne Kategorien exportieren");
    EXPECT_EQ(kind<QCheckBox>(d, "standardprodukte")->accessibleName(), "Standardprodukte exportieren");
    EXPECT_EQ(kind<QCheckBox>(d, "standardprodukte")->accessibleDescription(),
              "Exportiert die Standardprodukte der Kategorien");
    EXPECT_EQ(kind<QCheckBox>(d, "bilder")->accessibleDescription(), QString::fromUtf8("Bilder als Base64 in CSV (große Datei)"));
    // Mode "alle": the single choices and the name rows are hidden.
    EXPECT_TRUE(kind<QPushButton>(d, "supermaerkte_alle")->isChecked());
    for (const char* name : {"supermarkt_s1", "neuer_supermarkt_name", "kategorie_0", "neuer_kategoriename"})
        EXPECT_FALSE(gezeigt(d, name)) << name;

    // Switching both blocks to "einzelne" reveals their chips and name rows, so they become
    // visible for the keyboard check below.
    klick(kind<QPushButton>(d, "supermaerkte_einzelne"));
    klick(kind<QPushButton>(d, "kategorien_einzelne"));
    EXPECT_FALSE(kind<QPushButton>(d, "supermaerkte_alle")->isChecked()) << "the mode chips exclude each other";
    EXPECT_EQ(kind<QPushButton>(d, "supermarkt_s2")->accessibleName(), "Aldi & Co");
    // The chip's text doubles "&" so Qt draws it literally instead of as a shortcut mark, while
    // the accessible name keeps the single "&".
    EXPECT_EQ(kind<QPushButton>(d, "supermarkt_s2")->text(), "Aldi && Co") << "no shortcut mark";
    EXPECT_EQ(kind<QCheckBox>(d, "neuer_kategoriename")->text(), "Neuer Kategoriename");
    erwarteBedienbar(d);

    // Escape is sent to whatever holds the focus after the Tab walk, which the walk kept inside
    // the dialog.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(ergebnis(task, d), std::nullopt) << "Esc cancels";
}

TEST_F(AustauschDialogeTest, ExportAnswersTheShownModeOnly)
{
    struct Fall
    {
        const char* name;
        bool zurueckAufAlle; // switch back to "alle" after choosing
        std::function<void(QDialog*)> bestaetigen;
    };
    // The same selections are made in every case. Only the end differs: confirm in "einzelne",
    // switch back to "alle" first, or confirm by Return.
    const Fall faelle[] = {
        {"kept in einzelne, confirmed by click", false, [](QDialog* d) { klick(d->findChild<QPushButton*>("exportieren")); }},
        {"dropped after going back to alle", true, [](QDialog* d) { klick(d->findChild<QPushButton*>("exportieren")); }},
        {"kept, confirmed by Enter", false,
         [](QDialog*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        AustauschDialoge dialoge(&fenster, textIn("de"));
        auto task = dialoge.exportOptionen(exportFrage());
        QPointer<QDialog> d = dialog("export_optionen_dialog");
        ASSERT_TRUE(d);
        klick(kind<QPushButton>(d, "supermaerkte_einzelne"));
        // s3 is chosen before s1, and the answer must keep that click order rather than list
        // order: {"s3", "s1"}.
        klick(kind<QPushButton>(d, "supermarkt_s3"));
        klick(kind<QPushButton>(d, "supermarkt_s1"));
        EXPECT_EQ(kind<QLabel>(d, "supermaerkte_anzahl")->text(), QString::fromUtf8("2 Supermärkte ausgewählt"));
        // The name holds "&" to check that it reaches the chip's accessible name and the answer
        // unescaped.
        neuerName(d, "neuer_supermarkt_name", "Neu & Frisch");
        EXPECT_TRUE(kind<QCheckBox>(d, "neuer_supermarkt_name")->isChecked());
        EXPECT_EQ(kind<QPushButton>(d, "neuer_supermarkt_name_chip")->accessibleName(), "Neu & Frisch");
        klick(kind<QPushButton>(d, "kategorien_einzelne"));
        klick(kind<QPushButton>(d, "kategorie_1"));
        neuerName(d, "neuer_kategoriename", "Sammlung");
        // bilder starts unticked, so one click makes it true in the answer. standardprodukte is
        // never touched and stays false.
        klick(kind<QCheckBox>(d, "bilder"));
        if (f.zurueckAufAlle) {
            klick(kind<QPushButton>(d, "supermaerkte_alle"));
            klick(kind<QPushButton>(d, "kategorien_alle"));
            // Going back to "alle" hides the chosen chips and the name chip. The answer then
            // leaves out both the selection and the name.
            EXPECT_FALSE(gezeigt(d, "neuer_supermarkt_name_chip"));
            EXPECT_FALSE(gezeigt(d, "supermarkt_s1"));
        }
        // For the Return case the dialog must confirm through its default button, whatever holds
        // the focus after the clicks.
        f.bestaetigen(d);
        const std::optional<ListenExportOptionen> o = ergebnis(task, d);
        ASSERT_TRUE(o);
        EXPECT_TRUE(o->bilder);
        EXPECT_FALSE(o->standardProdukte);
        if (f.zurueckAufAlle) {
            EXPECT_EQ(o->supermarktModus, "alle");
            EXPECT_TRUE(o->ausgewaehlteSupermaerkte.isEmpty());
            EXPECT_EQ(o->neuerSupermarktName, "");
            EXPECT_EQ(o->kategorieModus, "alle");
            EXPECT_TRUE(o->ausgewaehlteKategorien.isEmpty());
            EXPECT_EQ(o->neuerKategoriename, "");
        } else {
            EXPECT_EQ(o->supermarktModus, "einzelne");
            EXPECT_EQ(o->ausgewaehlteSupermaerkte, QStringList({"s3", "s1"})) << "ids, in the order chosen";
            EXPECT_EQ(o->neuerSupermarktName, "Neu & Frisch");
            EXPECT_EQ(o->kategorieModus, "einzelne");
            EXPECT_EQ(o->ausgewaehlteKategorien, QStringList({"Backwaren"})) << "keyed by the category name";
            EXPECT_EQ(o->neuerKategoriename, "Sammlung");
        }
    }
}

TEST_F(AustauschDialogeTest, ExportNewNameRowFollowsTheName)
{
    AustauschDialoge dialoge(&fenster, textIn("de"));
    ListenExportFrage frage = exportFrage();
    // Starting in "einzelne" shows the category name row without a click on the mode chip.
    frage.anfang.kategorieModus = "einzelne";
    auto task = dialoge.exportOptionen(frage);
    QPointer<QDialog> d = dialog("export_optionen_dialog");
    ASSERT_TRUE(d);
    auto* check = kind<QCheckBox>(d, "neuer_kategoriename");
    auto* chip = kind<QPushButton>(d, "neuer_kategoriename_chip");

    // Cancelled and empty answers leave no name and an unticked box.
    neuerName(d, "neuer_kategoriename", std::nullopt);
    EXPECT_FALSE(check->isChecked());
    EXPECT_FALSE(chip->isVisible());
    // An empty name confirmed with "Weiter" counts like a cancel here: the box stays unticked. The
    // name dialog itself still answers an empty string, as NameDialogAnswersTheTextAsTyped shows.
    neuerName(d, "neuer_kategoriename", QString());
    EXPECT_FALSE(check->isChecked());

    neuerName(d, "neuer_kategoriename", "Vorrat");
    EXPECT_TRUE(check->isChecked());
    EXPECT_TRUE(chip->isVisible());
    EXPECT_EQ(chip->text(), "Vorrat");
    // Unticking does nothing and opens nothing.
    klick(check);
    EXPECT_TRUE(check->isChecked());
    EXPECT_FALSE(gezeigt(&fenster, "texteingabe_dialog"));
    EXPECT_TRUE(chip->isVisible());
    // The chip's close icon takes the name away.
    klick(chip);
    EXPECT_FALSE(check->isChecked());
    EXPECT_FALSE(chip->isVisible());

    // After the chip removed it, the answer carries an empty name even though one had been given.
    klick(kind<QPushButton>(d, "exportieren"));
    const auto o = ergebnis(task, d);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->neuerKategoriename, "");
}

TEST_F(AustauschDialogeTest, ExportLeavesOutBlocksWithoutChoice)
{
    AustauschDialoge dialoge(&fenster, textIn("de"));
    // One market and no categories: neither block is built at all. findChild returns null, not
    // just a hidden widget.
    ListenExportFrage frage;
    frage.supermaerkte = {markt("s1", "Lidl")};
    frage.anfang.supermarktModus = "einzelne";
    frage.anfang.kategorieModus = "einzelne";
    frage.anfang.standardProdukte = true;
    auto task = dialoge.exportOptionen(frage);
    QPointer<QDialog> d = dialog("export_optionen_dialog");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->findChild<QWidget*>("supermarkt_block"), nullptr) << "one supermarket: no block";
    EXPECT_EQ(d->findChild<QWidget*>("kategorie_block"), nullptr) << "no categories: no block";
    EXPECT_TRUE(kind<QCheckBox>(d, "standardprodukte")->isChecked()) << "starts from the initial choices";
    klick(kind<QPushButton>(d, "exportieren"));
    const auto o = ergebnis(task, d);
    ASSERT_TRUE(o);
    // With no block to change it, the answer still carries the initial mode "einzelne" and the
    // initial standard-products choice.
    EXPECT_EQ(o->supermarktModus, "einzelne");
    EXPECT_TRUE(o->standardProdukte);
}

// ---- import options ----

TEST_F(AustauschDialogeTest, ImportChipsSayImportInEveryLanguage)
{
    // Runs once per language that UiTexte reports, each with a fresh dialog that is cancelled at
    // the end.
    for (const QString& sprache : UiTexte::sprachen()) {
        SCOPED_TRACE(sprache.toStdString());
        AustauschDialoge dialoge(&fenster, textIn(sprache));
        auto task = dialoge.importOptionen(importFrage());
        QPointer<QDialog> d = dialog("import_optionen_dialog");
        ASSERT_TRUE(d);
        const auto text = [&](const char* key) { return UiTexte::translate(key, sprache); };
        EXPECT_EQ(kind<QPushButton>(d, "supermaerkte_einzelne")->accessibleName(), text("einzelne_supermaerkte_importieren"));
        EXPECT_EQ(kind<QPushButton>(d, "kategorien_einzelne")->accessibleName(), text("einzelne_kategorien_importieren"));
        // Not the export wording, and the same verb as the "all" chip beside it.
        EXPECT_NE(text("einzelne_supermaerkte_importieren"), text("einzelne_supermaerkte_exportieren"));
        EXPECT_NE(text("einzelne_kategorien_importieren"), text("einzelne_kategorien_exportieren"));
        // German is the reference, so any other language that returns the German text for these
        // keys fails here.
        if (sprache != "de") {
            EXPECT_NE(text("einzelne_supermaerkte_importieren"), de("einzelne_supermaerkte_importieren"));
            EXPECT_NE(text("kategorien_importieren_wie"), de("kategorien_importieren_wie"));
        }
        EXPECT_FALSE(text("kategorien_importieren_wie").contains("  ")) << "no doubled blanks";
        // The heading text must keep its {count} placeholder, which is filled in with a number.
        EXPECT_TRUE(text("kategorien_importieren_wie").contains("{count}"));
        klick(kind<QPushButton>(d, "abbrechen"));
        EXPECT_EQ(ergebnis(task, d), std::nullopt);
    }
}

TEST_F(AustauschDialogeTest, ImportShowsTheFileAndEveryControlByKeyboard)
{
    AustauschDialoge dialoge(&fenster, textIn("de"));
    auto task = dialoge.importOptionen(importFrage());
    QPointer<QDialog> d = dialog("import_optionen_dialog");
    ASSERT_TRUE(d);
    EXPECT_EQ(kind<QLabel>(d, "titel")->text(), "Import Optionen");
    EXPECT_EQ(kind<QLabel>(d, "artikel_anzahl")->text(), "12 Artikel gefunden");
    QStringList texte;
    // Collects only visible labels, so texts inside hidden blocks do not satisfy the checks below.
    for (QLabel* l : d->findChildren<QLabel*>())
        if (l->isVisible())
            texte << l->text();
    EXPECT_TRUE(texte.contains(QString::fromUtf8("Supermärkte in CSV:")));
    EXPECT_TRUE(texte.contains("- Lidl"));
    EXPECT_TRUE(texte.contains("- Rewe"));
    // The description is built from standardProdukteAnzahl = 4 in the question.
    EXPECT_EQ(kind<QCheckBox>(d, "standardprodukte")->accessibleDescription(), "4 Kategorien gefunden");
    EXPECT_EQ(kind<QCheckBox>(d, "bilder")->accessibleName(), "Bilder importieren");
    EXPECT_EQ(kind<QLabel>(d, "ziel_ueberschrift")->text(), QString::fromUtf8("Ziel-Supermarkt für Import:"));
    // Mode "alle": the name rows; the single choices hidden.
    EXPECT_TRUE(gezeigt(d, "supermarkt_name_aendern"));
    EXPECT_TRUE(gezeigt(d, "kategorie_name_aendern"));
    EXPECT_FALSE(gezeigt(d, "datei_supermarkt_0"));
    klick(kind<QPushButton>(d, "supermaerkte_einzelne"));
    EXPECT_FALSE(gezeigt(d, "supermarkt_name_aendern"));
    // datei_supermarkt_1 is the second market named in the file, in the file's order.
    EXPECT_EQ(kind<QPushButton>(d, "datei_supermarkt_1")->accessibleName(), "Rewe");
    EXPECT_EQ(kind<QComboBox>(d, "alternativ_supermarkt")->accessibleName(), "Alternativ: Alle in diesen Supermarkt");
    erwarteBedienbar(d);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(ergebnis(task, d), std::nullopt);
}

TEST_F(AustauschDialogeTest, ImportTargetChipsKeepAtLeastOneTarget)
{
    AustauschDialoge dialoge(&fenster, textIn("de"));
    auto task = dialoge.importOptionen(importFrage());
    QPointer<QDialog> d = dialog("import_optionen_dialog");
    ASSERT_TRUE(d);
    // The target chips follow the own-market list in order, so ziel_0 is the own market that was
    // not preset as a target.
    auto* aldi = kind<QPushButton>(d, "ziel_0");
    auto* lidl = kind<QPushButton>(d, "ziel_1");
    auto* rewe = kind<QPushButton>(d, "ziel_2");
    EXPECT_FALSE(aldi->isChecked());
    EXPECT_TRUE(lidl->isChecked());
    EXPECT_TRUE(rewe->isChecked());
    // Trace: start {ziel_1, ziel_2}. Clicking ziel_1 leaves {ziel_2}. Clicking ziel_2 is refused
    // because it is the last target. Clicking ziel_0 gives {ziel_2, ziel_0}.
    klick(lidl);
    EXPECT_FALSE(lidl->isChecked());
    klick(rewe);
    EXPECT_TRUE(rewe->isChecked()) << "the only target left cannot be taken away";
    klick(aldi);
    EXPECT_TRUE(aldi->isChecked());
    klick(kind<QPushButton>(d, "weiter"));
    const auto o = ergebnis(task, d);
    ASSERT_TRUE(o);
    // Targets are answered in the order they were held, so the remaining preset one comes before
    // the newly added one.
    EXPECT_EQ(o->supermaerkteZiel, QStringList({"Rewe", "Aldi"}));
    // An empty value means the drop-down was not used and the file decides the market of each
    // item.
    EXPECT_EQ(o->alleInSupermarkt, "");
    // The four flags come straight from the question's initial choices, which were all true.
    EXPECT_TRUE(o->supermarktImport);
    EXPECT_TRUE(o->kategorien);
    EXPECT_TRUE(o->supermaerkte);
    EXPECT_TRUE(o->bilder);
}

TEST_F(AustauschDialogeTest, ImportAlternativePutsEverythingIntoOneSupermarket)
{
    struct Fall
    {
        const char* name;
        bool danachChip; // a target chip is chosen after the drop-down
    };
    for (const Fall& f : {Fall{"drop-down", false}, Fall{"drop-down, then a chip", true}}) {
        SCOPED_TRACE(f.name);
        AustauschDialoge dialoge(&fenster, textIn("de"));
        auto task = dialoge.importOptionen(importFrage());
        QPointer<QDialog> d = dialog("import_optionen_dialog");
        ASSERT_TRUE(d);
        auto* alternativ = kind<QComboBox>(d, "alternativ_supermarkt");
        EXPECT_EQ(alternativ->currentText(), "Lidl") << "preset to the first target";
        // The drop-down lists all three own markets, not only the preset targets.
        EXPECT_EQ(alternativ->count(), 3);
        // The key press below goes to the combo box itself, so it is given focus first.
        alternativ->setFocus();
        // Opens the list and takes the first entry, as a person with the keyboard would.
        QTest::keyClick(alternativ, Qt::Key_Home);
        EXPECT_EQ(alternativ->currentText(), "Aldi");
        // Lets the drop-down's change reach the target chips before they are checked. Choosing the
        // first entry leaves only ziel_0 ticked.
        QCoreApplication::processEvents();
        EXPECT_TRUE(kind<QPushButton>(d, "ziel_0")->isChecked());
        EXPECT_FALSE(kind<QPushButton>(d, "ziel_1")->isChecked());
        EXPECT_FALSE(kind<QPushButton>(d, "ziel_2")->isChecked());
        // A chip clicked after the drop-down adds a second target, and the answer is then no
        // longer "all into one market".
        if (f.danachChip)
            klick(kind<QPushButton>(d, "ziel_2"));
        klick(kind<QPushButton>(d, "weiter"));
        const auto o = ergebnis(task, d);
        ASSERT_TRUE(o);
        if (f.danachChip) {
            EXPECT_EQ(o->supermaerkteZiel, QStringList({"Aldi", "Rewe"}));
            EXPECT_EQ(o->alleInSupermarkt, "") << "distributed by the file again";
        } else {
            EXPECT_EQ(o->supermaerkteZiel, QStringList({"Aldi"}));
            EXPECT_EQ(o->alleInSupermarkt, "Aldi");
        }
    }
}

TEST_F(AustauschDialogeTest, ImportAnswersTheShownModeOnly)
{
    // Both runs make the same choices in both modes. They differ only in which mode is shown at
    // the end, and only that mode's choices come back.
    for (const bool einzelne : {false, true}) {
        SCOPED_TRACE(einzelne ? "einzelne" : "alle");
        AustauschDialoge dialoge(&fenster, textIn("de"));
        auto task = dialoge.importOptionen(importFrage());
        QPointer<QDialog> d = dialog("import_optionen_dialog");
        ASSERT_TRUE(d);
        // A new name in mode "alle", a selection in mode "einzelne"; then the other mode or back.
        neuerName(d, "supermarkt_name_aendern", "Markthalle");
        EXPECT_EQ(kind<QPushButton>(d, "supermarkt_name_aendern_chip")->accessibleName(), "Markthalle");
        klick(kind<QPushButton>(d, "supermaerkte_einzelne"));
        klick(kind<QPushButton>(d, "datei_supermarkt_1"));
        klick(kind<QPushButton>(d, "kategorien_einzelne"));
        klick(kind<QPushButton>(d, "datei_kategorie_0"));
        if (!einzelne) {
            klick(kind<QPushButton>(d, "supermaerkte_alle"));
            klick(kind<QPushButton>(d, "kategorien_alle"));
        }
        // standardprodukte starts ticked by the question, so one click makes it false in both
        // runs.
        klick(kind<QCheckBox>(d, "standardprodukte"));
        klick(kind<QPushButton>(d, "weiter"));
        const auto o = ergebnis(task, d);
        ASSERT_TRUE(o);
        EXPECT_FALSE(o->standardProdukte);
        if (einzelne) {
            EXPECT_EQ(o->supermarktModus, "einzelne");
            EXPECT_EQ(o->ausgewaehlteSupermaerkte, QStringList({"Rewe"}));
            EXPECT_EQ(o->ausgewaehlteKategorien, QStringList({"Backwaren"}));
            EXPECT_EQ(o->neuerSupermarktName, "") << "the name row is not shown in mode einzelne";
        } else {
            EXPECT_EQ(o->supermarktModus, "alle");
            EXPECT_TRUE(o->ausgewaehlteSupermaerkte.isEmpty());
            EXPECT_TRUE(o->ausgewaehlteKategorien.isEmpty());
            EXPECT_EQ(o->neuerSupermarktName, "Markthalle");
        }
    }
}

TEST_F(AustauschDialogeTest, ImportWithoutSupermarketColumnGoesIntoTheCurrentSupermarket)
{
    // Polish, to check that the heading uses the translated "current supermarket" text rather than
    // German.
    AustauschDialoge dialoge(&fenster, textIn("pl"));
    // Only an item count and own markets are given. All the has… flags keep their default, so the
    // dialog builds no market, category, standard-products or picture row, and no targets or
    // drop-down.
    ListenImportFrage frage;
    frage.artikelAnzahl = 3;
    frage.eigeneSupermaerkte = {"Aldi", "Lidl"};
    frage.anfang.supermaerkteZiel = {"Lidl"};
    auto task = dialoge.importOptionen(frage);
    QPointer<QDialog> d = dialog("import_optionen_dialog");
    ASSERT_TRUE(d);
    EXPECT_EQ(kind<QLabel>(d, "ziel_ueberschrift")->text(), UiTexte::translate("import_aktuellen_supermarkt", "pl"));
    for (const char* name : {"supermarkt_block", "kategorie_block", "standardprodukte", "bilder", "ziel_0",
                             "alternativ_supermarkt"})
        EXPECT_EQ(d->findChild<QWidget*>(name), nullptr) << name;
    // Key_Enter, the keypad key, must confirm like Return. Focus is wherever the dialog put it on
    // opening.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    const auto o = ergebnis(task, d);
    ASSERT_TRUE(o) << "Enter confirms";
    EXPECT_EQ(o->supermaerkteZiel, QStringList({"Lidl"}));
    // The preset target is still answered, but supermarktImport stays false.
    EXPECT_FALSE(o->supermarktImport);
}

TEST_F(AustauschDialogeTest, Screenshots)
{
    {
        // Each screenshot runs in its own scope, so one AustauschDialoge is gone before the next
        // is made. ergebnis is called only to wait for the close, and its answer is dropped.
        AustauschDialoge dialoge(&fenster, textIn("de"));
        auto task = dialoge.exportOptionen(exportFrage());
        QPointer<QDialog> d = dialog("export_optionen_dialog");
        ASSERT_TRUE(d);
        klick(kind<QPushButton>(d, "supermaerkte_einzelne"));
        klick(kind<QPushButton>(d, "supermarkt_s1"));
        klick(kind<QPushButton>(d, "supermarkt_s2"));
        // The export screenshot shows the "einzelne" mode with two chosen chips and a new name
        // chip.
        neuerName(d, "neuer_supermarkt_name", "Wochenmarkt");
        screenshot("export_optionen");
        klick(kind<QPushButton>(d, "abbrechen"));
        ergebnis(task, d);
    }
    {
        AustauschDialoge dialoge(&fenster, textIn("de"));
        auto task = dialoge.importOptionen(importFrage());
        QPointer<QDialog> d = dialog("import_optionen_dialog");
        ASSERT_TRUE(d);
        screenshot("import_optionen");
        klick(kind<QPushButton>(d, "abbrechen"));
        ergebnis(task, d);
    }
    {
        AustauschDialoge dialoge(&fenster, textIn("de"));
        auto task = dialoge.importModus("Wie sollen die 12 Artikel importiert werden?");
        QPointer<QDialog> d = dialog("import_modus_dialog");
        ASSERT_TRUE(d);
        screenshot("import_modus");
        klick(kind<QPushButton>(d, "abbrechen"));
        ergebnis(task, d);
    }
}

// ---- mode dialog, name dialog, progress ----

TEST_F(AustauschDialogeTest, ModeDialogAnswersItsButtons)
{
    struct Fall
    {
        const char* name;
        std::function<void(QDialog*)> aktion;
        std::optional<ListenImportModus> antwort;
    };
    // Enter answers hinzufuegen, so that button is the default. Cancel, Esc and an unknown key
    // give no mode.
    const Fall faelle[] = {
        {"Alle ersetzen", [](QDialog* d) { klick(d->findChild<QPushButton*>("ersetzen")); }, ListenImportModus::ersetzen},
        {"Hinzufügen", [](QDialog* d) { klick(d->findChild<QPushButton*>("hinzufuegen")); }, ListenImportModus::hinzufuegen},
        {"Abbrechen", [](QDialog* d) { klick(d->findChild<QPushButton*>("abbrechen")); }, std::nullopt},
        {"Esc", [](QDialog*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }, std::nullopt},
        {"Enter", [](QDialog*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); },
         ListenImportModus::hinzufuegen},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // English texts: the title, the message and "Cancel" come from the lookup, while the two
        // mode buttons are checked with fixed texts.
        AustauschDialoge dialoge(&fenster, textIn("en"));
        auto task = dialoge.importModus("3 categories found. How should they be imported?");
        QPointer<QDialog> d = dialog("import_modus_dialog");
        ASSERT_TRUE(d);
        EXPECT_EQ(kind<QLabel>(d, "titel")->text(), "Import mode");
        EXPECT_EQ(kind<QLabel>(d, "text")->text(), "3 categories found. How should they be imported?");
        EXPECT_EQ(kind<QPushButton>(d, "abbrechen")->text(), "Cancel");
        EXPECT_EQ(kind<QPushButton>(d, "ersetzen")->text(), "Alle ersetzen");
        EXPECT_EQ(kind<QPushButton>(d, "hinzufuegen")->text(), QString::fromUtf8("Hinzufügen"));
        f.aktion(d);
        EXPECT_EQ(ergebnis(task, d), f.antwort);
    }
}

TEST_F(AustauschDialogeTest, NameDialogAnswersTheTextAsTyped)
{
    struct Fall
    {
        const char* name;
        QString eingabe;
        std::function<void(QDialog*)> aktion;
        std::optional<QString> antwort;
    };
    // The answer is the text exactly as typed, blanks included. An empty confirm gives an empty
    // string, which differs from the nullopt of a cancel or Escape.
    const Fall faelle[] = {
        {"Weiter", "  Neuer Markt ", [](QDialog* d) { klick(d->findChild<QPushButton*>("weiter")); }, "  Neuer Markt "},
        {"Enter in the field", "Bio", [](QDialog* d) { QTest::keyClick(d->findChild<QLineEdit*>("texteingabe"), Qt::Key_Return); }, "Bio"},
        {"empty", "", [](QDialog* d) { klick(d->findChild<QPushButton*>("weiter")); }, QString()},
        {"Abbrechen", "Bio", [](QDialog* d) { klick(d->findChild<QPushButton*>("abbrechen")); }, std::nullopt},
        {"Esc", "Bio", [](QDialog* d) { QTest::keyClick(d->findChild<QLineEdit*>("texteingabe"), Qt::Key_Escape); }, std::nullopt},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        AustauschDialoge dialoge(&fenster, textIn("de"));
        auto task = dialoge.texteingabe("Neuer Supermarktname");
        QPointer<QDialog> d = dialog("texteingabe_dialog");
        ASSERT_TRUE(d);
        auto* feld = kind<QLineEdit>(d, "texteingabe");
        EXPECT_EQ(feld->placeholderText(), "Neuer Supermarktname");
        EXPECT_EQ(kind<QPushButton>(d, "abbrechen")->text(), "Abbrechen");
        EXPECT_EQ(kind<QPushButton>(d, "weiter")->text(), "Weiter");
        // Typing only starts once the field has focus, since keyClicks sends keys to the widget
        // but a dialog that takes focus late could steal it.
        ASSERT_TRUE(warteBis([&] { return feld->hasFocus(); }));
        QTest::keyClicks(feld, f.eingabe);
        f.aktion(d);
        EXPECT_EQ(ergebnis(task, d), f.antwort);
    }
}

TEST_F(AustauschDialogeTest, ProgressFollowsAnyThreadAndCancels)
{
    AustauschDialoge dialoge(&fenster, textIn("de"));
    // The returned object drives the progress dialog and owns its lifetime (see the reset below).
    auto anzeige = dialoge.zeigeFortschritt("Import");
    QPointer<QDialog> d = dialog("fortschritt_dialog");
    ASSERT_TRUE(d);
    auto* balken = kind<QProgressBar>(d, "fortschritt");
    anzeige->setzeFortschritt(250, 1000);
    // Only the ratio is checked, since the bar's own range may differ from the 1000 passed in. For
    // 250 of 1000 the value must be a quarter of the maximum.
    EXPECT_EQ(balken->value() * 4, balken->maximum());
    // From a worker thread, as the import's reading and applying report.
    QThread* arbeiter = QThread::create([&] { anzeige->setzeFortschritt(3, 4); });
    arbeiter->start();
    arbeiter->wait();
    delete arbeiter;
    // 3 of 4 means value × 4 == maximum × 3, for example 750 of 1000.
    EXPECT_TRUE(warteBis([&] { return balken->value() * 4 == balken->maximum() * 3; }));

    EXPECT_FALSE(anzeige->abgebrochen());
    // Cancel only sets the flag. The dialog stays until its owning object goes.
    klick(kind<QPushButton>(d, "abbrechen"));
    EXPECT_TRUE(anzeige->abgebrochen());
    // Releasing the object removes the dialog. The QPointer turns null once the widget is deleted.
    anzeige.reset();
    EXPECT_TRUE(warteBis([&] { return !d; })) << "gone with its object";
}

// ---- files from outside ----

QMimeData* dateien(const QList<QUrl>& urls)
{
    // Returned without an owner. Callers keep it in a unique_ptr because the drag and drop events
    // only borrow it.
    auto* m = new QMimeData;
    m->setUrls(urls);
    return m;
}

TEST_F(AustauschDialogeTest, DropTakesOneLocalCsvFileOnly)
{
    QStringList importiert;
    // Only a local file with a .csv ending, in any letter case, and nothing else in the drag, is
    // taken. The callback collects the paths it receives.
    new DateiAblage(&fenster, [&](const QString& pfad) { importiert << pfad; });
    // Creating the drop handler over the window is enough to turn on the window's drop acceptance.
    EXPECT_TRUE(fenster.acceptDrops());
    struct Fall
    {
        const char* name;
        QList<QUrl> urls;
        bool genommen;
    };
    const Fall faelle[] = {
        {"csv", {QUrl::fromLocalFile("/tmp/liste.csv")}, true},
        {"CSV in capitals", {QUrl::fromLocalFile("/tmp/LISTE.CSV")}, true},
        {"text file", {QUrl::fromLocalFile("/tmp/liste.txt")}, false},
        {"no extension", {QUrl::fromLocalFile("/tmp/csv")}, false},
        {"two files", {QUrl::fromLocalFile("/tmp/a.csv"), QUrl::fromLocalFile("/tmp/b.csv")}, false},
        {"remote", {QUrl("https://example.org/liste.csv")}, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        importiert.clear();
        std::unique_ptr<QMimeData> daten(dateien(f.urls));
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, daten.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&fenster, &enter);
        // The drag-enter answer already decides: it is accepted exactly for the cases that will be
        // imported.
        EXPECT_EQ(enter.isAccepted(), f.genommen);
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction, daten.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&fenster, &drop);
        // The drop is sent even when the enter was refused. A refused case must then import
        // nothing, and an accepted one must pass on exactly its local path.
        EXPECT_EQ(importiert, f.genommen ? QStringList{f.urls.first().toLocalFile()} : QStringList{});
    }

    // Not while a dialog is open over the window.
    AustauschDialoge dialoge(&fenster, textIn("de"));
    // An open modal dialog over the window blocks the drop. The same .csv drop that worked above
    // imports nothing now.
    auto task = dialoge.importModus("?");
    QPointer<QDialog> d = dialog("import_modus_dialog");
    ASSERT_TRUE(d);
    importiert.clear();
    std::unique_ptr<QMimeData> daten(dateien({QUrl::fromLocalFile("/tmp/liste.csv")}));
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, daten.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&fenster, &drop);
    EXPECT_TRUE(importiert.isEmpty());
    klick(kind<QPushButton>(d, "abbrechen"));
    ergebnis(task, d);
}

// The real window: a dropped file reaches the import, which reads it and asks its questions.
class AustauschFensterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fresh folder and preference store per test, so settings written by one test cannot
        // affect the next.
        ordner = test::freshDir("austausch_fenster");
        store = PreferenceStore::open(ordner + "/prefs.sqlite");
        ASSERT_TRUE(store);
        QCoro::waitFor(einstellungen.initialisieren(store.get()));
        // The update check is turned off before the app is built, so starting the window reaches
        // out to no service.
        einstellungen.updateCheckAktiviert = false;
        app = std::make_unique<KorblyApp>(einstellungen, *store);
        app->resize(480, 820);
        app->show();
        // Drops are only tried once the page has finished loading its state.
        ASSERT_TRUE(warteBis([&] { return !app->page().state()._laedt; }));
    }
    void TearDown() override
    {
        // Open dialogs are rejected before the app goes, so their awaiting tasks end while their
        // parent still exists.
        for (QDialog* d : app->findChildren<QDialog*>())
            d->reject();
        warteBis([] { return true; });
        app.reset();
        // Objects queued with deleteLater are deleted now rather than in a later test's event
        // loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void lasseFallen(const QString& pfad)
    {
        std::unique_ptr<QMimeData> daten(dateien({QUrl::fromLocalFile(pfad)}));
        KorblyPage& page = app->page();
        // Sent to the page itself, not the top-level app widget, because the page is the drop
        // target. Both the enter and the drop must be accepted.
        QDragEnterEvent enter(QPoint(100, 300), Qt::CopyAction, daten.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&page, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(100, 300), Qt::CopyAction, daten.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&page, &drop);
        EXPECT_TRUE(drop.isAccepted());
    }

    QString ordner;
    std::unique_ptr<PreferenceStore> store;
    AppEinstellungen einstellungen;
    std::unique_ptr<KorblyApp> app;
};

TEST_F(AustauschFensterTest, DroppedFileStartsTheImport)
{
    const QString pfad = ordner + "/liste.csv";
    QFile datei(pfad);
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    // A CSV with CRLF line ends and no final line break. The marker line and the header row are
    // not items, so only the two data rows are counted: "2 Artikel gefunden".
    datei.write("#ARTIKEL\r\nName_DE,Kategorie,Anzahl\r\nMilch,Milchprodukte,2\r\nBrot,Backwaren,1");
    datei.close();
    lasseFallen(pfad);
    QDialog* d = nullptr;
    // d is assigned inside the condition, so it holds the found dialog once the wait succeeds.
    ASSERT_TRUE(warteBis([&] { return (d = app->findChild<QDialog*>("import_optionen_dialog")) && d->isVisible(); }));
    EXPECT_EQ(d->findChild<QLabel*>("artikel_anzahl")->text(), "2 Artikel gefunden");
}

TEST_F(AustauschFensterTest, DroppedFileThatIsGoneIsReported)
{
    // The file is never created. The drop is still accepted by its .csv ending, and the missing
    // file is reported afterwards in the page's message bar.
    lasseFallen(ordner + "/weg.csv");
    auto* nachricht = app->page().findChild<NachrichtenLeiste*>();
    ASSERT_TRUE(nachricht);
    EXPECT_TRUE(warteBis([&] { return nachricht->isVisible() && nachricht->text() == "Datei nicht gefunden"; }));
}

} // namespace
