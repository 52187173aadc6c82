// Reading count, unit, amount and name out of one line of German free text.

#include "core/text/extrahiere_zahl_aus_text.h"

#include <gtest/gtest.h>

#include <optional>

using namespace korbly;
using E = Mengeneinheit;

namespace {

struct Fall
{
    const char* text;
    qint64 anzahl;
    std::optional<Mengeneinheit> einheit;
    std::optional<double> menge;
    const char* name;
};

void PrintTo(const Fall& f, std::ostream* os)
{
    *os << '"' << f.text << '"';
}

class ExtrahiereZahl : public ::testing::TestWithParam<Fall>
{
};

TEST_P(ExtrahiereZahl, liestZeile)
{
    const Fall& f = GetParam();
    const ExtrahierteZahl e = extrahiereZahlAusText(QString::fromUtf8(f.text));
    EXPECT_EQ(e.anzahl, f.anzahl);
    EXPECT_EQ(e.einheit, f.einheit);
    ASSERT_EQ(e.menge.has_value(), f.menge.has_value());
    if (f.menge) {
        EXPECT_DOUBLE_EQ(*e.menge, *f.menge);
    }
    EXPECT_EQ(e.name, QString::fromUtf8(f.name));
}

const auto none = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Beispiele, ExtrahiereZahl,
    ::testing::Values(
        // The multiplier form: a count, "mal" or "x", then an optional amount with a unit.
        Fall{"drei mal Milch", 3, none, 1.0, "milch"},
        Fall{"2 mal 500 g Butter", 2, E::gramm, 500.0, "butter"},
        Fall{"zwei mal drei Packung Milch", 2, E::packung, 3.0, "milch"},
        Fall{"3 x 1.5 l Wasser", 3, E::liter, 1.5, "wasser"},
        Fall{"3 x 1,5 l Wasser", 3, E::liter, 0.0, "wasser"},
        Fall{"dreiunddreißig mal Eier", 33, none, 1.0, "eier"},
        Fall{"2 mal 500 g", 2, E::gramm, 500.0, ""},
        Fall{"2 mal frische kg Äpfel", 2, E::kilogramm, 0.0, "aepfel"},
        Fall{"4 mal Stück Kuchen", 4, E::stueck, 1.0, "kuchen"},
        Fall{"2 mal 3 Eier", 2, none, 3.0, "eier"},
        Fall{"Milch x 2", 1, none, none, "Milch x 2"},
        // A count word at the head, then a unit word and an amount.
        Fall{"zwei Kasten Wasser", 2, E::kasten, 1.0, "wasser"},
        Fall{"eine Packung zwei Liter Milch", 1, E::packung, 2.0, "liter milch"},
        Fall{"zwei kg Äpfel", 2, none, none, "kg aepfel"},
        Fall{"zwei Kasten", 2, E::kasten, 1.0, ""},
        Fall{"drei Bund 0.5 Petersilie", 3, E::bund, 0.5, "petersilie"},
        Fall{"vier Brötchen", 4, none, none, "broetchen"},
        Fall{"einunddreißig Eier", 1, none, none, "einunddreißig Eier"},
        // Leading digits.
        Fall{"2 Äpfel", 2, none, none, "aepfel"},
        Fall{"2 x3 Eier", 2, none, 3.0, "eier"},
        Fall{"2\tmal\t3 Eier", 2, none, 3.0, "eier"},
        Fall{"0 Eier", 0, none, none, "eier"},
        Fall{"-2 Eier", 1, none, none, "-2 Eier"},
        Fall{"99999999999999999999 Eier", 1, none, none, "eier"},
        // Digits with a unit: the number is the amount of one piece.
        Fall{"500 g Butter", 1, E::gramm, 500.0, "butter"},
        Fall{"2 kg Äpfel", 1, E::kilogramm, 2.0, "aepfel"},
        Fall{"1,5 l Milch", 1, E::liter, 1.5, "milch"},
        Fall{"1.5 l Milch", 1, E::liter, 1.5, "milch"},
        Fall{"250 Gramm Käse", 1, E::gramm, 250.0, "kaese"},
        Fall{"500g Butter", 1, E::gramm, 500.0, "butter"},
        Fall{"750 ml", 1, E::milliliter, 750.0, ""},
        Fall{"2 Milliliter Vanille", 1, E::milliliter, 2.0, "vanille"},
        Fall{"3 Stück Kuchen", 1, E::stueck, 3.0, "kuchen"},
        // ... but only a whole word is a unit.
        Fall{"2 Flaschen Wein", 2, none, none, "flaschen wein"},
        Fall{"2 Lachs", 2, none, none, "lachs"},
        Fall{"3 Gurken", 3, none, none, "gurken"},
        Fall{"2 kgs Mehl", 2, none, none, "kgs mehl"},
        // The fallback keeps the text as received.
        Fall{"Milch", 1, none, none, "Milch"},
        Fall{"  Frische Äpfel ", 1, none, none, "Frische Äpfel"},
        Fall{"", 1, none, none, ""}));

TEST(ParseGermanNumber, liestZahlwoerterUndZusammengesetzteWoerter)
{
    const struct
    {
        const char* text;
        qint64 wert;
    } faelle[] = {
        {"fünf", 5},                    // a key with an umlaut, found when called directly
        {"Fünf ", 5},                   // lower-cased and trimmed first
        {"null", 0},
        {"zweitausendfünfhundert", 2500}, // a key of the table
        {"einhunderteinhundert", 200},
        {"zwei hundert", 200},          // spaces are removed before the lookup
        {"dreiunddreißig", 33},         // split at "und": 3 + 30
        {"fünfundvierzig", 45},
        {"sechsacht", 14},              // two words below 100 are added
        {"siebentausend", 1007},        // parts read from the last: "tausend" has no multiplier yet
        {"hund", 0},                    // "und" splits into "h" and "", neither a number
        {"Milch", 0},
        {"", 0},
        {"   ", 0},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(parseGermanNumber(QString::fromUtf8(f.text)), f.wert) << f.text;
}

TEST(ParseGermanNumber, benutzerDefinierteZahlenGehenVorUndWerdenGerundet)
{
    auto& zahlen = benutzerDefinierteZahlen();
    zahlen.insert(QStringLiteral("halbes dutzend"), 6.0);
    zahlen.insert(QStringLiteral("zwei"), 2.5);
    zahlen.insert(QStringLiteral("minus"), -2.5);
    EXPECT_EQ(parseGermanNumber(QStringLiteral("Halbes Dutzend")), 6);
    EXPECT_EQ(parseGermanNumber(QStringLiteral("zwei")), 3);  // before table N; halves away from zero
    EXPECT_EQ(parseGermanNumber(QStringLiteral("minus")), -3);
    EXPECT_EQ(extrahiereZahlAusText(QStringLiteral("halbes dutzend mal Eier")).anzahl, 6);
    zahlen.clear();
    EXPECT_EQ(parseGermanNumber(QStringLiteral("zwei")), 2);
}

TEST(ParseGermanSimple, nimmtDasKuerzesteWortAbVierZeichen)
{
    const ZahlwortTabelle& n = zahlwortTabelle();
    EXPECT_EQ(n.size(), 193);
    EXPECT_EQ(_parseGermanSimple(QStringLiteral("einhundertzwanzig"), n), 120); // a key as a whole
    // "vier" is taken at four letters, so "vierzig" is never reached, and the rest "zigacht" is no word.
    EXPECT_EQ(_parseGermanSimple(QStringLiteral("vierzigacht"), n), 4);
    // Spaces and "+" are skipped; a short word counts only at the end.
    EXPECT_EQ(_parseGermanSimple(QStringLiteral("zehn + elf"), n), 21);
    EXPECT_EQ(_parseGermanSimple(QStringLiteral("zweitausend"), n), 2000);
    EXPECT_EQ(_parseGermanSimple(QStringLiteral("xzweitausend"), n), 0);
}

} // namespace
