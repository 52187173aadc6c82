// The voice text field on the offscreen platform: text typed into the real input, dictation from a
// scripted recogniser, the microphone button clicked, and what the field then shows and reports.
#include "core/platform/spracherkennung.h"
#include "core/text/ui_texte.h"
#include "core/text/ui_uebersetzer.h"
#include "gui/hauptseite/nachrichten_leiste.h"
#include "gui/widgets/sprach_text_feld.h"
#include "support/skript_spracherkennung.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace korbly;
using namespace std::chrono_literals;

namespace {

// Processes events until `bedingung` holds (at most `ms` milliseconds).
bool warteBis(const std::function<bool()>& bedingung, int ms = 2000)
{
    QDeadlineTimer frist(ms);
    while (!bedingung()) {
        if (frist.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Types `text` key by key into `w`. Like QTest::keyClicks, but also for letters beyond ASCII
// («ö», «ü»), which a German keyboard has keys for.
void tippeIn(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(w, c.toLatin1());
        } else {
            const auto taste = Qt::Key(c.toUpper().unicode());
            QTest::sendKeyEvent(QTest::Click, w, taste, QString(c), Qt::NoModifier);
        }
    }
}

// A field in a window, with its callbacks recorded. The field's delays are shortened unless a test
// keeps the real ones.
class SprachTextFeldTest : public testing::Test
{
protected:
    SprachTextFeld& baue(const QString& modus = QStringLiteral("tastatur"), bool kurzeZeiten = true,
                         std::function<void(SprachTextFeldOptionen&)> anpassen = {})
    {
        SprachTextFeldOptionen o;
        o.hinweis = QStringLiteral("Notiz eingeben");
        o.spracheingabeModus = modus;
        o.spracherkennung = &erkennung;
        o.onAbsenden = [this](const QString& t) { absendungen << t; };
        o.onSpracheingabe = [this](const QString& t) { spracheingaben << t; };
        o.onBefehl = [this](const QString& b) { befehle << b; };
        if (anpassen)
            anpassen(o);
        fenster = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(fenster.get());
        feld = new SprachTextFeld(std::move(o), fenster.get());
        layout->addWidget(feld);
        if (kurzeZeiten) {
            feld->setBefehlVerzoegerung(5ms);
            feld->setFreigabeVerzoegerung(30ms);
        }
        fenster->resize(400, 80);
        fenster->show();
        return *feld;
    }

    void tippe(const QString& text) { tippeIn(feld->eingabe(), text); }

    // Waits until a pending command has run or was dropped and the field inspects changes again.
    bool warteAufRuhe() { return warteBis([this] { return !feld->befehlAktiv(); }); }

    void klickeMikrofon() { QTest::mouseClick(feld->mikrofonKnopf(), Qt::LeftButton); }

    test::SkriptSpracherkennung erkennung; // outlives the window below
    std::unique_ptr<QWidget> fenster;
    QPointer<SprachTextFeld> feld;
    QStringList absendungen, spracheingaben, befehle;
};

// ---------------------------------------------------------------------------------------------------
// Command words

TEST_F(SprachTextFeldTest, SprachTextFeldBefehlswoerterGetippt)
{
    struct Fall
    {
        QString getippt;
        QString danach;
        QStringList befehle;
    };
    const QStringList hinzu{"hinzufuegen"};
    const QStringList zurueck{"zurueck"};
    const Fall faelle[] = {
        // the twelve command words
        {"Brot ok", "Brot", hinzu},
        {"Brot okay", "Brot", hinzu}, // «ok» fires first; «okay» typed on is still a command
        {"Brot okey", "Brot", hinzu},
        {"Brot fertig", "Brot", hinzu},
        {"Brot speichern", "Brot", hinzu},
        {"Brot absenden", "Brot", hinzu},
        {"Brot hinzufügen", "Brot", hinzu},
        {"Brot hinzufuegen", "Brot", hinzu},
        {"Brot löschen", "", {}},
        {"Brot loeschen", "", {}},
        {"Brot zurück", "Brot", zurueck},
        {"Brot zurueck", "Brot", zurueck},
        // case and punctuation
        {"Milch fertig!", "Milch", hinzu},
        {"Milch Fertig.", "Milch", hinzu},
        {"Milch OK?", "Milch", hinzu},
        {"Milch LÖSCHEN", "", {}},
        {"Milch Zurück!", "Milch", zurueck},
        // more than one word before it; a command word alone
        {"zwei Liter Milch ok", "zwei Liter Milch", hinzu},
        {"ok", "", hinzu},
        {"zurück", "", zurueck},
        // words are split at single spaces: the empty word between two spaces stays
        {"Milch  ok", "Milch ", hinzu},
        // no command word at the end
        {"Milch", "Milch", {}},
        {"ok Milch", "ok Milch", {}},
        {"Milch o", "Milch o", {}},
        {"Milch okra", "Milch okra", {}},
        // «Ok» fires at its second letter, but letters typed before the delay ends are kept
        {"Okra", "Okra", {}},
        {"Okay, Brot", "Okay, Brot", {}},
        // a space typed on ends the word: the text no longer ends with the command word
        {"Milch ok ", "Milch ok ", {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.getippt.toStdString());
        befehle.clear();
        baue();
        tippe(f.getippt);
        ASSERT_TRUE(warteAufRuhe());
        EXPECT_EQ(feld->text(), f.danach);
        EXPECT_EQ(befehle, f.befehle);
        EXPECT_EQ(feld->eingabe()->cursorPosition(), f.danach.size());
    }
}

TEST_F(SprachTextFeldTest, SprachTextFeldBefehlOhneRueckrufAendertNurDenText)
{
    // The add and edit pages give no callbacks: the command words still edit the text.
    for (const auto& [getippt, danach] : {std::pair<QString, QString>{"Brot ok", "Brot"},
                                          {"Brot zurück", "Brot"},
                                          {"Brot löschen", ""}}) {
        SCOPED_TRACE(getippt.toStdString());
        baue("tastatur", true, [](SprachTextFeldOptionen& o) { o.onBefehl = {}; });
        tippe(getippt);
        ASSERT_TRUE(warteAufRuhe());
        EXPECT_EQ(feld->text(), danach);
    }
}

TEST_F(SprachTextFeldTest, SprachTextFeldTextVomBesitzerBleibtWieErIst)
{
    // Names and remarks that end in a command word, put into the field by the program (an article
    // loaded for editing, a chip), are kept; moving the cursor through them changes nothing either.
    for (const QString& text : {QStringLiteral("Kaffee fertig"), QStringLiteral("Pfand zurück"),
                               QStringLiteral("Flecken löschen"), QStringLiteral("ok")}) {
        SCOPED_TRACE(text.toStdString());
        befehle.clear();
        baue();
        feld->setText(text);
        feld->eingabe()->setCursorPosition(0);
        feld->eingabe()->setCursorPosition(int(text.size()));
        ASSERT_TRUE(warteAufRuhe());
        QTest::qWait(30);
        EXPECT_EQ(feld->text(), text);
        EXPECT_TRUE(befehle.isEmpty());
        // What the person types after it is inspected as always.
        tippe(" ok");
        ASSERT_TRUE(warteAufRuhe());
        EXPECT_EQ(feld->text(), text);
        EXPECT_EQ(befehle, QStringList{"hinzufuegen"});
    }
}

TEST_F(SprachTextFeldTest, SprachTextFeldBefehlMitEchtenVerzoegerungen)
{
    // The clock starts before the word is typed and stops in the callback, before the lock begins:
    // both times measured are lower bounds of the delays the field kept.
    QElapsedTimer uhr;
    qint64 bisBefehl = -1;
    baue("tastatur", /*kurzeZeiten=*/false, [&](SprachTextFeldOptionen& o) {
        o.onBefehl = [&](const QString& b) {
            befehle << b;
            bisBefehl = uhr.elapsed();
            uhr.restart();
        };
    });
    EXPECT_EQ(feld->befehlVerzoegerung(), 200ms);
    EXPECT_EQ(feld->freigabeVerzoegerung(), 500ms);

    uhr.start();
    tippe("Milch ok");
    // Nothing happens at once: the command waits for its delay.
    EXPECT_EQ(feld->text(), "Milch ok");
    EXPECT_TRUE(befehle.isEmpty());
    EXPECT_TRUE(feld->befehlAktiv());

    ASSERT_TRUE(warteBis([&] { return !befehle.isEmpty(); }));
    EXPECT_GE(bisBefehl, 199);
    EXPECT_EQ(feld->text(), "Milch");
    EXPECT_EQ(befehle, QStringList{"hinzufuegen"});

    // For 500 ms after the command, changes are not inspected, and not later either.
    ASSERT_TRUE(feld->befehlAktiv());
    feld->eingabe()->setText("Käse ok");
    ASSERT_TRUE(warteAufRuhe());
    EXPECT_GE(uhr.elapsed(), 499);
    QTest::qWait(300);
    EXPECT_EQ(feld->text(), "Käse ok");
    EXPECT_EQ(befehle.size(), 1);

    // The next change is inspected again.
    tippe("!");
    ASSERT_TRUE(warteBis([&] { return befehle.size() == 2; }));
    EXPECT_EQ(feld->text(), "Käse");
}

TEST_F(SprachTextFeldTest, SprachTextFeldBefehlFeldWirdImRueckrufEntfernt)
{
    baue("tastatur", true, [this](SprachTextFeldOptionen& o) {
        o.onBefehl = [this](const QString& b) {
            befehle << b;
            feld->deleteLater();
        };
    });
    tippe("Brot ok");
    ASSERT_TRUE(warteBis([&] { return feld.isNull(); }));
    EXPECT_EQ(befehle, QStringList{"hinzufuegen"});

    // A field removed while its command waits runs nothing afterwards.
    baue();
    tippe("Brot ok");
    delete feld;
    QTest::qWait(30);
    EXPECT_EQ(befehle, QStringList{"hinzufuegen"});
}

// ---------------------------------------------------------------------------------------------------
// Voice modes and the microphone button

TEST_F(SprachTextFeldTest, SprachTextFeldModusMikrofon)
{
    struct Fall
    {
        QString modus;
        bool verfuegbar;
        bool wirft;
        bool knopf;
        int initialisierungen;
    };
    const Fall faelle[] = {
        {"tastatur", true, false, false, 0}, {"app", true, false, true, 1},
        {"beide", true, false, true, 1},     {"app", false, false, false, 1},
        {"beide", false, false, false, 1},   {"beide", true, true, false, 1},
        {"Tastatur", true, false, false, 0}, {"", true, false, false, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.modus.toStdString() << " verfuegbar=" << f.verfuegbar
                                        << " wirft=" << f.wirft);
        erkennung.verfuegbar = f.verfuegbar;
        erkennung.initialisierungWirft = f.wirft;
        erkennung.initialisierungen = 0;
        befehle.clear();
        baue(f.modus);
        QCoreApplication::processEvents();
        EXPECT_EQ(erkennung.initialisierungen, f.initialisierungen);
        EXPECT_EQ(feld->spracheVerfuegbar(), f.verfuegbar && !f.wirft && f.initialisierungen > 0);
        EXPECT_EQ(feld->mikrofonKnopf()->isVisible(), f.knopf);
        EXPECT_EQ(feld->mikrofonAngeboten(), f.knopf);
        if (f.knopf) {
            EXPECT_EQ(feld->mikrofonKnopf()->toolTip(), "Spracheingabe");
        }

        // Typed command words work in every mode, with or without a recogniser.
        tippe("Milch ok");
        ASSERT_TRUE(warteAufRuhe());
        EXPECT_EQ(feld->text(), "Milch");
        EXPECT_EQ(befehle, QStringList{"hinzufuegen"});
    }
}

TEST_F(SprachTextFeldTest, SprachTextFeldModusOhneErkennerDesSystems)
{
    // Without a recogniser installed, the process's shared one is never available.
    ASSERT_FALSE(QCoro::waitFor(gemeinsameSpracherkennung().initialisieren()));
    baue("beide", true, [](SprachTextFeldOptionen& o) { o.spracherkennung = nullptr; });
    QCoreApplication::processEvents();
    EXPECT_FALSE(feld->spracheVerfuegbar());
    EXPECT_FALSE(feld->mikrofonKnopf()->isVisible());
    tippe("Brot zurück");
    ASSERT_TRUE(warteAufRuhe());
    EXPECT_EQ(feld->text(), "Brot");
    EXPECT_EQ(befehle, QStringList{"zurueck"});

    // An installed recogniser serves fields made afterwards.
    setzeGemeinsameSpracherkennung(&erkennung);
    baue("app", true, [](SprachTextFeldOptionen& o) { o.spracherkennung = nullptr; });
    EXPECT_TRUE(feld->mikrofonKnopf()->isVisible());
    setzeGemeinsameSpracherkennung(nullptr);
    fenster.reset();
    EXPECT_FALSE(QCoro::waitFor(gemeinsameSpracherkennung().initialisieren()));
}

TEST_F(SprachTextFeldTest, SprachTextFeldModusWechsel)
{
    baue("tastatur");
    EXPECT_EQ(erkennung.initialisierungen, 0);
    EXPECT_FALSE(feld->mikrofonKnopf()->isVisible());

    feld->setProperty("spracheingabeModus", "app");
    EXPECT_EQ(erkennung.initialisierungen, 1);
    EXPECT_TRUE(feld->mikrofonKnopf()->isVisible());

    feld->setSpracheingabeModus("beide");
    EXPECT_EQ(erkennung.initialisierungen, 1); // already known to be available
    EXPECT_TRUE(feld->mikrofonKnopf()->isVisible());

    // Back to the keyboard during a dictation: the dictation stops and the button goes.
    klickeMikrofon();
    ASSERT_TRUE(erkennung.hoertZu());
    feld->setSpracheingabeModus("tastatur");
    EXPECT_EQ(erkennung.stopps, 1);
    EXPECT_FALSE(erkennung.hoertZu());
    EXPECT_FALSE(feld->hoertZu());
    EXPECT_FALSE(feld->mikrofonKnopf()->isVisible());
}

TEST_F(SprachTextFeldTest, SprachTextFeldModusKnopfErstNachAntwortDesErkenners)
{
    erkennung.initialisierungAnhalten();
    baue("app");
    EXPECT_EQ(erkennung.initialisierungen, 1);
    EXPECT_FALSE(feld->mikrofonKnopf()->isVisible());
    erkennung.initialisierungFreigeben();
    EXPECT_TRUE(feld->spracheVerfuegbar());
    EXPECT_TRUE(feld->mikrofonKnopf()->isVisible());

    // A field removed while the recogniser prepares takes no answer.
    erkennung.initialisierungAnhalten();
    baue("beide");
    fenster.reset();
    EXPECT_TRUE(feld.isNull());
    erkennung.initialisierungFreigeben();
    EXPECT_EQ(erkennung.initialisierungen, 2);
}

// ---------------------------------------------------------------------------------------------------
// Dictation

TEST_F(SprachTextFeldTest, SprachTextFeldDiktatHaengtMitLeerzeichenAn)
{
    struct Fall
    {
        QString vorher;
        QString erkannt;
        QString nachher;
    };
    const Fall faelle[] = {
        {"", "Eier", "Eier"},
        {"Brot", "Milch", "Brot Milch"},
        {"Brot", "  Milch und Eier ", "Brot Milch und Eier"},
        {"zwei ", "Äpfel", "zwei  Äpfel"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.erkannt.toStdString());
        spracheingaben.clear();
        baue("beide");
        tippe(f.vorher);
        feld->eingabe()->setCursorPosition(0);

        klickeMikrofon();
        ASSERT_EQ(erkennung.starts, 1);
        erkennung.starts = 0;
        EXPECT_TRUE(feld->hoertZu());
        EXPECT_EQ(feld->mikrofonKnopf()->toolTip(), "Stop");
        EXPECT_EQ(feld->mikrofonKnopf()->accessibleName(), "Stop");

        // Results that are not final change nothing.
        ASSERT_TRUE(erkennung.liefere("Milch", false));
        EXPECT_EQ(feld->text(), f.vorher);
        EXPECT_TRUE(spracheingaben.isEmpty());
        EXPECT_TRUE(feld->hoertZu());

        ASSERT_TRUE(erkennung.liefere(f.erkannt, true));
        EXPECT_EQ(feld->text(), f.nachher);
        EXPECT_EQ(feld->eingabe()->cursorPosition(), f.nachher.size());
        EXPECT_EQ(spracheingaben, QStringList{f.nachher});
        EXPECT_FALSE(feld->hoertZu());
        EXPECT_EQ(feld->mikrofonKnopf()->toolTip(), "Spracheingabe");
        erkennung.beendeZuhoeren();
    }
}

TEST_F(SprachTextFeldTest, SprachTextFeldDiktatEndergebnisOhneWorteHoertWeiterZu)
{
    baue("app");
    tippe("Brot");
    klickeMikrofon();
    for (const QString leer : {"", "   "}) {
        ASSERT_TRUE(erkennung.liefere(leer, true));
        EXPECT_TRUE(feld->hoertZu());
        EXPECT_EQ(feld->mikrofonKnopf()->toolTip(), "Stop");
    }
    EXPECT_EQ(feld->text(), "Brot");
    EXPECT_TRUE(spracheingaben.isEmpty());
    EXPECT_EQ(erkennung.stopps, 0);

    // The next press stops the recogniser and turns the button back.
    klickeMikrofon();
    EXPECT_EQ(erkennung.stopps, 1);
    EXPECT_EQ(erkennung.starts, 1);
    EXPECT_FALSE(erkennung.hoertZu());
    EXPECT_FALSE(feld->hoertZu());
    EXPECT_EQ(feld->mikrofonKnopf()->toolTip(), "Spracheingabe");

    // Results of the stopped dictation no longer arrive; a new press starts a new one.
    EXPECT_FALSE(erkennung.liefere("Milch", true));
    klickeMikrofon();
    EXPECT_EQ(erkennung.starts, 2);
    EXPECT_TRUE(feld->hoertZu());
}

TEST_F(SprachTextFeldTest, SprachTextFeldDiktatErkennerEndetVonSelbst)
{
    baue("app");
    klickeMikrofon();
    ASSERT_TRUE(feld->hoertZu());
    erkennung.beendeZuhoeren();
    EXPECT_FALSE(feld->hoertZu());
    EXPECT_EQ(feld->mikrofonKnopf()->toolTip(), "Spracheingabe");

    // The next press starts listening again rather than stopping.
    klickeMikrofon();
    EXPECT_EQ(erkennung.starts, 2);
    EXPECT_EQ(erkennung.stopps, 0);
    EXPECT_TRUE(erkennung.hoertZu());
}

TEST_F(SprachTextFeldTest, SprachTextFeldDiktatZeigtWasGehoertWird)
{
    UiUebersetzer::setUiTranslator([](const QString& key) { return UiTexte::translate(key, QStringLiteral("de")); });
    baue("app");
    tippe("Brot");
    QLabel* zeile = feld->zuhoerenZeile();
    ASSERT_NE(zeile, nullptr);
    EXPECT_EQ(zeile->objectName(), "sprach_text_feld_zuhoeren");
    EXPECT_FALSE(zeile->isVisible());

    klickeMikrofon();
    EXPECT_TRUE(zeile->isVisible());
    EXPECT_EQ(zeile->text(), "Ich höre zu…");
    // What is heard so far shows under the field as it comes; the text (where the command words
    // are looked for) stays as it was.
    for (const QString zwischen : {"zwei", "zwei mal", "zwei mal Milch"}) {
        ASSERT_TRUE(erkennung.liefere(zwischen, false));
        EXPECT_EQ(zeile->text(), "Ich höre zu: " + zwischen);
        EXPECT_EQ(zeile->accessibleName(), zeile->text());
        EXPECT_EQ(feld->text(), "Brot");
    }
    const QString ordner = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(ordner);
    EXPECT_TRUE(fenster->grab().save(ordner + "/sprach_text_feld_zuhoeren.png"));
    ASSERT_TRUE(erkennung.liefere("zwei mal Milch", true));
    EXPECT_EQ(feld->text(), "Brot zwei mal Milch");
    EXPECT_FALSE(zeile->isVisible());

    // The next dictation starts with an empty line.
    erkennung.beendeZuhoeren();
    klickeMikrofon();
    EXPECT_EQ(zeile->text(), "Ich höre zu…");
    // Stopping hides it.
    klickeMikrofon();
    EXPECT_FALSE(zeile->isVisible());
    UiUebersetzer::setUiTranslator({});
}

TEST_F(SprachTextFeldTest, SprachTextFeldDiktatFehlerInDerNachrichtenLeiste)
{
    // The page's message bar is a child of one of the field's ancestors.
    const auto leiste = [this] { return fenster->findChild<NachrichtenLeiste*>(); };
    {
        SCOPED_TRACE("the recogniser is not available and says why");
        erkennung.verfuegbar = false;
        erkennung.fehlermeldung = "Kein Mikrofon gefunden.";
        baue("tastatur");
        auto* bar = new NachrichtenLeiste(fenster.get());
        feld->setSpracheingabeModus("app"); // asks the recogniser
        ASSERT_TRUE(warteBis([&] { return bar->isVisible(); }));
        EXPECT_EQ(bar->text(), "Kein Mikrofon gefunden.");
        EXPECT_FALSE(feld->mikrofonKnopf()->isVisible());
        EXPECT_TRUE(erkennung.fehlermeldung.isEmpty());
    }
    {
        SCOPED_TRACE("the dictation ends on a failing recording");
        erkennung.verfuegbar = true;
        baue("app");
        auto* bar = new NachrichtenLeiste(fenster.get());
        klickeMikrofon();
        ASSERT_TRUE(feld->hoertZu());
        erkennung.fehlermeldung = "Die Aufnahme vom Mikrofon ist fehlgeschlagen.";
        erkennung.beendeZuhoeren();
        EXPECT_FALSE(feld->hoertZu());
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(bar->text(), "Die Aufnahme vom Mikrofon ist fehlgeschlagen.");
        EXPECT_EQ(bar->accessibleName(), bar->text());
    }
    {
        SCOPED_TRACE("an end without failure tells nothing");
        baue("app");
        new NachrichtenLeiste(fenster.get());
        klickeMikrofon();
        erkennung.beendeZuhoeren();
        EXPECT_FALSE(leiste()->isVisible());
    }
}

TEST_F(SprachTextFeldTest, SprachTextFeldDiktatMitBefehlswort)
{
    // The dictation reaches the owner as it was heard; the command word then takes effect.
    baue("app");
    klickeMikrofon();
    ASSERT_TRUE(erkennung.liefere("Milch okay", true));
    EXPECT_EQ(spracheingaben, QStringList{"Milch okay"});
    EXPECT_EQ(feld->text(), "Milch okay");
    ASSERT_TRUE(warteAufRuhe());
    EXPECT_EQ(feld->text(), "Milch");
    EXPECT_EQ(befehle, QStringList{"hinzufuegen"});

    // An owner that takes the dictated text and empties the field gets no second request for it.
    befehle.clear();
    spracheingaben.clear();
    baue("app", true, [this](SprachTextFeldOptionen& o) {
        o.onSpracheingabe = [this](const QString& t) {
            spracheingaben << t;
            feld->eingabe()->clear();
        };
    });
    klickeMikrofon();
    ASSERT_TRUE(erkennung.liefere("Milch okay", true));
    ASSERT_TRUE(warteAufRuhe());
    QTest::qWait(20);
    EXPECT_EQ(spracheingaben, QStringList{"Milch okay"});
    EXPECT_EQ(feld->text(), "");
    EXPECT_TRUE(befehle.isEmpty());
}

TEST_F(SprachTextFeldTest, SprachTextFeldDiktatFeldWirdEntfernt)
{
    baue("beide");
    klickeMikrofon();
    ASSERT_TRUE(erkennung.hoertZu());
    fenster.reset();
    EXPECT_EQ(erkennung.stopps, 1);
    EXPECT_FALSE(erkennung.hoertZu());
    EXPECT_FALSE(erkennung.liefere("Milch", true));

    // Removed from within its own dictation callback.
    baue("beide", true, [this](SprachTextFeldOptionen& o) {
        o.onSpracheingabe = [this](const QString& t) {
            spracheingaben << t;
            delete feld;
        };
    });
    klickeMikrofon();
    ASSERT_TRUE(erkennung.liefere("Brot", true));
    EXPECT_TRUE(feld.isNull());
    EXPECT_EQ(spracheingaben, QStringList{"Brot"});
}

// ---------------------------------------------------------------------------------------------------
// Input, names, settings

TEST_F(SprachTextFeldTest, SprachTextFeldEingabeEnterRuftOnAbsenden)
{
    baue();
    tippe("Milch");
    QTest::keyClick(feld->eingabe(), Qt::Key_Return);
    tippe(" und Brot");
    QTest::keyClick(feld->eingabe(), Qt::Key_Enter);
    EXPECT_EQ(absendungen, (QStringList{"Milch", "Milch und Brot"}));
    EXPECT_TRUE(befehle.isEmpty());

    // Without the callback Enter does nothing.
    baue("tastatur", true, [](SprachTextFeldOptionen& o) { o.onAbsenden = {}; });
    tippe("Eier");
    QTest::keyClick(feld->eingabe(), Qt::Key_Return);
    EXPECT_EQ(feld->text(), "Eier");
    EXPECT_EQ(absendungen.size(), 2);
}

TEST_F(SprachTextFeldTest, SprachTextFeldEingabeNamenUndKlartext)
{
    baue("app", true, [](SprachTextFeldOptionen& o) {
        o.label = "<b>Notiz</b>";
        o.hinweis = "z. B. Milch";
    });
    EXPECT_EQ(feld->objectName(), "sprach_text_feld");
    EXPECT_EQ(feld->eingabe()->objectName(), "sprach_text_feld_eingabe");
    EXPECT_EQ(feld->mikrofonKnopf()->objectName(), "sprach_text_feld_mikrofon");
    EXPECT_EQ(feld->eingabe()->accessibleName(), "<b>Notiz</b>");
    EXPECT_EQ(feld->mikrofonKnopf()->accessibleName(), "Spracheingabe");
    EXPECT_EQ(feld->eingabe()->placeholderText(), "z. B. Milch");

    auto* label = feld->findChild<QLabel*>("sprach_text_feld_label");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), "<b>Notiz</b>");

    // Without a label the hint names the input; without either a fixed name does.
    feld->setLabel("");
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(feld->eingabe()->accessibleName(), "z. B. Milch");
    feld->setHinweis("");
    EXPECT_EQ(feld->eingabe()->accessibleName(), "Texteingabe");
}

TEST_F(SprachTextFeldTest, SprachTextFeldEingabeAutokorrektur)
{
    for (const bool an : {true, false}) {
        SCOPED_TRACE(an);
        baue("tastatur", true, [an](SprachTextFeldOptionen& o) { o.autokorrektur = an; });
        EXPECT_EQ(feld->property("autokorrektur").toBool(), an);
        EXPECT_EQ(feld->eingabe()->inputMethodHints().testFlag(Qt::ImhNoPredictiveText), !an);
        feld->setProperty("autokorrektur", !an);
        EXPECT_EQ(feld->autokorrektur(), !an);
        EXPECT_EQ(feld->eingabe()->inputMethodHints().testFlag(Qt::ImhNoPredictiveText), an);
    }
}

TEST_F(SprachTextFeldTest, SprachTextFeldEingabeAutofokus)
{
    for (const bool autofokus : {true, false}) {
        SCOPED_TRACE(autofokus);
        auto w = std::make_unique<QWidget>();
        auto* l = new QVBoxLayout(w.get());
        auto* davor = new QLineEdit(w.get());
        l->addWidget(davor);
        SprachTextFeldOptionen o;
        o.autofokus = autofokus;
        o.spracherkennung = &erkennung;
        auto* f = new SprachTextFeld(std::move(o), w.get());
        l->addWidget(f);
        w->show();
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        EXPECT_EQ(QApplication::focusWidget() == f->eingabe(), autofokus);
    }
}

} // namespace
