// Suggestions while a name is typed: which candidates match, in which order, with which category,
// and how fast with a long history.

#include "core/state/namens_vorschlaege.h"
#include "core/text/ui_texte.h"
#include "core/text/ui_uebersetzer.h"
#include "support/uebersetzer_test.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <iostream>

using namespace korbly;

namespace {

using test::testKategorie;

// Builds one history entry with no translations of its own, an optional category and a count of
// how often the name stands on the lists; the default count of one is a single occurrence.
VerlaufsName verlauf(const QString& name, std::optional<QString> kategorie = std::nullopt, int anzahl = 1)
{
    return {name, std::nullopt, std::move(kategorie), anzahl};
}

// Reduces suggestions to their shown names in their order, so a whole ranking is checked with one
// comparison.
QStringList namen(const QList<NamensVorschlag>& vorschlaege)
{
    QStringList n;
    for (const NamensVorschlag& v : vorschlaege)
        n << v.anzeigename;
    return n;
}

// The translator set up as the main page does, in the test's data language.
class NamensVorschlaegeTest : public test::UebersetzerTest
{
protected:
    // Nine distinct built-in products in three categories; the translator shows them in the data
    // language, so the stored Kaese and Aepfel appear as Käse and Äpfel in the expectations below.
    NamensVorschlaegeTest()
    {
        kategorien = {
            testKategorie("Milchprodukte", {"Milch", "Buttermilch", "Joghurt", "Kaese"}),
            testKategorie("Getraenke", {"Milchshake", "Mineralwasser", "Apfelsaft"}),
            testKategorie("Obst & Gemuese", {"Aepfel", "Bananen"}),
        };
    }
};

} // namespace

TEST_F(NamensVorschlaegeTest, RankingTable)
{
    // Milchreis is held three times in three spellings and so counts three, Mango counts two, and
    // Milchbrötchen names a category no fixture category has.
    const QList<VerlaufsName> liste = {
        verlauf("Frische Milch", "Milchprodukte"),
        verlauf("Milchreis", "Milchprodukte"), verlauf("milchreis"), verlauf("MILCHREIS"),
        verlauf(QString::fromUtf8("Milchbrötchen"), "Backwaren"),
        verlauf("Mandeln"), verlauf("Mango"), verlauf("Mango"),
        verlauf(QString::fromUtf8("Straße-Salz")), verlauf("Meersalz"),
    };
    // One instance answers every case of the table, so each case sees the same history.
    const NamensVorschlaege v(kategorien, liste);
    struct Fall
    {
        const char* was;
        QString text;
        // The largest number of suggestions to answer; zero gives an empty list.
        qsizetype grenze;
        QStringList erwartet;
    };
    // Traced for "milch": Milchreis leads with its merged count of three, Milchbrötchen follows
    // with one, then the products Milch (five letters) and Milchshake (ten) with no count, shorter
    // first; Frische Milch is a word start and Buttermilch a match inside a word.
    const QList<Fall> faelle = {
        // Prefix matches (the more frequent first, then the shorter), then a word inside that
        // starts with the text, then the text inside a word; frequency never lifts a later group.
        {"prefix, word start, inside", "milch", 8,
         {"Milchreis", QString::fromUtf8("Milchbrötchen"), "Milch", "Milchshake", "Frische Milch", "Buttermilch"}},
        {"case does not matter", "MILCH", 8,
         {"Milchreis", QString::fromUtf8("Milchbrötchen"), "Milch", "Milchshake", "Frische Milch", "Buttermilch"}},
        {"the limit keeps the best", "milch", 3, {"Milchreis", QString::fromUtf8("Milchbrötchen"), "Milch"}},
        {"frequent before rare", "man", 8, {"Mango", "Mandeln"}},
        {"accents: a finds the built-in Käse", "kas", 8, {QString::fromUtf8("Käse")}},
        {"accents: Ä finds A", QString::fromUtf8("Äpf"), 8, {QString::fromUtf8("Äpfel"), "Apfelsaft"}},
        {"ss finds ß", "strasse", 8, {QString::fromUtf8("Straße-Salz")}},
        {"a word after a hyphen starts a word", "salz", 8, {QString::fromUtf8("Straße-Salz"), "Meersalz"}},
        {"spaces around the text are ignored", "  joghurt ", 8, {"Joghurt"}},
        {"nothing matches", "xyz", 8, {}},
        {"no text", "", 8, {}},
        {"no letters", " - ", 8, {}},
        {"a limit of none", "milch", 0, {}},
    };
    // The case's label is printed with any failure, so a broken row is named.
    for (const Fall& f : faelle)
        EXPECT_EQ(namen(v.vorschlaege(f.text, f.grenze)), f.erwartet) << f.was;
}

TEST_F(NamensVorschlaegeTest, CountsOfTheHistoryOrderTheSuggestions)
{
    struct Fall
    {
        const char* was;
        QList<VerlaufsName> verlauf;
        QString text;
        QStringList erwartet;
    };
    // First case: Mango's count of five beats Mandeln's two entries of one; second case: Mandeln
    // and mandeln merge to six, above Mango's five; the joghurt entries lend their count to the
    // product Joghurt.
    const QList<Fall> faelle = {
        {"a name added five times before one on two lists", {verlauf("Mango", {}, 5), verlauf("Mandeln"), verlauf("Mandeln")},
         "man", {"Mango", "Mandeln"}},
        {"the counts of one name add up", {verlauf("Mango", {}, 5), verlauf("Mandeln", {}, 4), verlauf("mandeln", {}, 2)},
         "man", {"Mandeln", "Mango"}},
        {"a product takes the count of its name", {verlauf("joghurt", {}, 3), verlauf("Joghurtdrink", {}, 2)},
         "jog", {"Joghurt", "Joghurtdrink"}},
        {"a higher count goes before a shorter product", {verlauf("joghurt", {}, 3), verlauf("Joghurtdrink", {}, 4)},
         "jog", {"Joghurtdrink", "Joghurt"}},
        {"a count never lifts a later group", {verlauf("Frische Milch", {}, 50)},
         "milch", {"Milch", "Milchshake", "Frische Milch", "Buttermilch"}},
        {"a count below one is no candidate", {verlauf("Mango", {}, 0)}, "man", {}},
    };
    // Each case builds its own instance over the fixture categories and asks with the default
    // limit.
    for (const Fall& f : faelle)
        EXPECT_EQ(namen(NamensVorschlaege(kategorien, f.verlauf).vorschlaege(f.text)), f.erwartet) << f.was;

    // Two spellings of the built-in product, with counts three and two.
    const QList<NamensVorschlag> joghurt =
        NamensVorschlaege(kategorien, {verlauf("joghurt", {}, 3), verlauf("JOGHURT", {}, 2)}).vorschlaege("jog");
    ASSERT_EQ(joghurt.size(), 1);
    // The two spellings merge into one suggestion with the product's stored spelling, its
    // category, the built-in flag and the summed count of five.
    EXPECT_EQ(joghurt[0], (NamensVorschlag{"Joghurt", "Joghurt", QString("Milchprodukte"), true, 5}));
}

TEST_F(NamensVorschlaegeTest, ANameIsOneSuggestionWithItsCategoryAndCount)
{
    // A fourth category repeats Milch, so a product held in two categories is tested.
    kategorien.append(testKategorie("Sonstiges", {"Milch"}));
    // The lower-case "milch" with category Getraenke joins the product Milch, which keeps its own
    // category; Hafermilch is held twice, first with a category and then without.
    const NamensVorschlaege v(kategorien, {verlauf("milch", "Getraenke"), verlauf("Milch"),
                                           verlauf("Hafermilch", "Getraenke"), verlauf("Hafermilch"),
                                           verlauf("Sojamilch")});
    // A limit of twenty is above the number of matches, so nothing is cut off.
    const QList<NamensVorschlag> gefunden = v.vorschlaege("milch", 20);
    QStringList gezeigt = namen(gefunden);
    EXPECT_EQ(gezeigt.count("Milch"), 1) << gezeigt.join(", ").toStdString();
    EXPECT_EQ(gezeigt.count("Hafermilch"), 1);
    EXPECT_EQ(gezeigt.count("milch"), 0) << "the list's spelling joins the product";

    // Looks a suggestion up by its shown name; a missing one fails the test and yields an empty
    // suggestion so the comparisons after it still run.
    const auto finde = [&](const QString& name) {
        for (const NamensVorschlag& s : gefunden)
            if (s.anzeigename == name)
                return s;
        ADD_FAILURE() << name.toStdString();
        return NamensVorschlag{};
    };
    // A product keeps its own category and counts how often the lists hold it.
    EXPECT_EQ(finde("Milch"), (NamensVorschlag{"Milch", "Milch", QString("Milchprodukte"), true, 2}));
    // A name only on the lists takes the category of its first article that has one.
    EXPECT_EQ(finde("Hafermilch"), (NamensVorschlag{"Hafermilch", "Hafermilch", QString("Getraenke"), false, 2}));
    // A history name with no category anywhere has no category, and its single entry counts one.
    EXPECT_EQ(finde("Sojamilch"), (NamensVorschlag{"Sojamilch", "Sojamilch", std::nullopt, false, 1}));
    // A product in two categories is offered once, with the first category: nine products and the
    // two names only the lists hold.
    EXPECT_EQ(v.anzahlKandidaten(), 9 + 2);
}

TEST_F(NamensVorschlaegeTest, ShownInTheDataLanguageFoundByEitherName)
{
    // English as data language: built-in names are shown in English, history names through their
    // own translations.
    setSprache("en");
    // A history entry whose English translation differs from its stored name.
    const QList<VerlaufsName> liste = {
        {"Quark", QMap<QString, QString>{{"en", "Curd cheese"}}, QString("Milchprodukte"), 1},
    };
    const NamensVorschlaege v(kategorien, liste);
    const QList<NamensVorschlag> aepfel = v.vorschlaege("app");
    ASSERT_EQ(namen(aepfel), (QStringList{"Apples", "Apple juice"}));
    // A product not in the history shows its English name, keeps its German stored name and counts
    // zero.
    EXPECT_EQ(aepfel[0], (NamensVorschlag{"Apples", "Aepfel", QString("Obst & Gemuese"), true, 0}));
    EXPECT_EQ(namen(v.vorschlaege("aep")), QStringList{"Apples"}) << "the stored German name matches too";
    // Milk is the shown name of Milch; the two other matches appear under their stored names here.
    EXPECT_EQ(namen(v.vorschlaege("mil")), (QStringList{"Milk", "Milchshake", "Buttermilch"}));
    // An article's own translation is its shown name.
    const QList<NamensVorschlag> kaese = v.vorschlaege("cheese");
    // Cheese starts with the text, while Curd cheese only has a word that starts with it, so it
    // comes second.
    ASSERT_EQ(namen(kaese), (QStringList{"Cheese", "Curd cheese"})) << "the built-in Kaese, then a word start";
    // The suggestion's name stays the stored German one even though the English translation is
    // shown.
    EXPECT_EQ(kaese[1].name, "Quark");
    EXPECT_EQ(kaese[1].kategorie, QString("Milchprodukte"));
}

TEST_F(NamensVorschlaegeTest, TenThousandHistoryNamesAnswerQuickly)
{
    // 10,000 different names on the lists beside the products, and one of them twice more.
    QList<VerlaufsName> liste;
    // Ten thousand distinct names, all in a category the fixture does not have.
    for (int i = 0; i < 10000; ++i)
        liste.append(verlauf(QStringLiteral("Artikel %1").arg(i), "Sonstiges"));
    // Two more spellings of one name, so after merging it counts three.
    liste << verlauf("Artikel 1999") << verlauf("artikel 1999");
    QElapsedTimer uhr;
    uhr.start();
    const NamensVorschlaege v(kategorien, liste);
    // Construction time is taken apart from the queries.
    const qint64 aufbau = uhr.nsecsElapsed();

    // From a letter every name holds to texts few or none hold.
    const QStringList eingaben = {"a", "ar", "art", "artikel 1", "ikel 3", "milch", "x", "1"};
    constexpr int runden = 20;
    uhr.restart();
    qsizetype gefunden = 0;
    for (int r = 0; r < runden; ++r)
        for (const QString& e : eingaben)
            gefunden += v.vorschlaege(e).size();
    // Average nanoseconds per query: total time over 20 rounds of 8 inputs, so divided by 160.
    const qint64 jeAnfrage = uhr.nsecsElapsed() / (runden * eingaben.size());
    EXPECT_GT(gefunden, 0);
    const QList<NamensVorschlag> einer = v.vorschlaege("artikel 1999");
    ASSERT_EQ(einer.size(), 1);
    EXPECT_EQ(einer[0].haeufigkeit, 3);
    // "a" matches far more than the default limit, so the answer is cut to exactly that limit.
    EXPECT_EQ(v.vorschlaege("a").size(), NamensVorschlaege::standardGrenze);
    // Only prints the timings; no time bound is asserted.
    std::cout << "[ timing ] " << v.anzahlKandidaten() << " candidates: built in " << aufbau / 1000
              << " us, one key stroke answered in " << jeAnfrage / 1000 << " us" << std::endl;
}
