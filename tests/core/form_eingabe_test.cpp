#include "core/text/form_eingabe.h"

#include <gtest/gtest.h>

#include <optional>

using namespace korbly;

namespace {

struct TextFall
{
    const char* eingabe;
    const char* erwartet;
};

} // namespace

TEST(FormEingabe, NormalizeSuperscriptReplacesOnlyRaisedAndLoweredDigits)
{
    const TextFall faelle[] = {
        {"⁰¹²³⁴⁵⁶⁷⁸⁹", "0123456789"},
        {"₀₁₂₃₄₅₆₇₈₉", "0123456789"},
        {"³", "3"},
        {"H₂O", "H2O"},
        {"m² und 5 €", "m2 und 5 €"},
        {"Käse 1,5 kg ½", "Käse 1,5 kg ½"}, // a vulgar fraction is no digit
        {"", ""},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.eingabe);
        EXPECT_EQ(normalizeSuperscript(QString::fromUtf8(f.eingabe)),
                  QString::fromUtf8(f.erwartet));
    }
}

TEST(FormEingabe, ParseGermanDoubleLeavesDigitsAndOneDot)
{
    const TextFall faelle[] = {
        {"1,5", "1.5"},
        {"12,99 €", "12.99"},
        {"1.234,56", "1234.56"},
        {"1.234.567", "1234.567"},
        {"1,234,5", "1234.5"},
        {"-3", "3"},
        {"  7 ", "7"},
        {"2.5", "2.5"},
        {"€ 5,-", "5."},
        {"³", "3"},
        {"a₂b", "2"},
        {"1²,5", "12.5"},
        {"٣", ""}, // digits of other scripts are not ASCII digits
        {"abc", ""},
        {"", ""},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.eingabe);
        const QString eingabe = QString::fromUtf8(f.eingabe);
        EXPECT_EQ(parseGermanDouble(eingabe), QString::fromUtf8(f.erwartet));
        EXPECT_EQ(convertGermanNumber(eingabe), parseGermanDouble(eingabe));
    }
}

TEST(FormEingabe, LenientReadGivesNoValueInsteadOfFailing)
{
    const struct
    {
        const char* eingabe;
        std::optional<double> erwartet;
    } faelle[] = {
        {"1.5", 1.5},
        {"1234.56", 1234.56},
        {"5.", 5.0},
        {".5", 0.5},
        {"0", 0.0},
        {"", std::nullopt},
        {".", std::nullopt},
        {"abc", std::nullopt},
        {"1.2.3", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e400", std::nullopt},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.eingabe);
        EXPECT_EQ(leseDezimalzahl(QString::fromUtf8(f.eingabe)), f.erwartet);
    }
}

TEST(FormEingabe, PriceFieldBecomesNumberOrNothing)
{
    const struct
    {
        const char* eingabe;
        std::optional<double> erwartet;
    } faelle[] = {
        {"12,99 €", 12.99},
        {"1.234,56", 1234.56},
        {"-3", 3.0},
        {"²", 2.0},
        {"gratis", std::nullopt},
        {"", std::nullopt},
        {",", std::nullopt},
        {"€", std::nullopt},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.eingabe);
        EXPECT_EQ(leseDeutscheZahl(QString::fromUtf8(f.eingabe)), f.erwartet);
    }
}

TEST(FormEingabe, ParseMengeMitEinheitFindsUnitAndAmount)
{
    const struct
    {
        const char* eingabe;
        std::optional<Mengeneinheit> einheit;
        double menge;
    } faelle[] = {
        {"2,5 kg", Mengeneinheit::kilogramm, 2.5},
        {"500g", Mengeneinheit::gramm, 500.0},
        {"3 Stück", Mengeneinheit::stueck, 3.0},
        {"3 STÜCK", Mengeneinheit::stueck, 3.0},
        {"3 stueck", Mengeneinheit::stueck, 3.0},
        {"4 Stk", Mengeneinheit::stueck, 4.0},
        {"2 Kisten", std::nullopt, 2.0},
        {"", std::nullopt, 0.0},
        {"Liter", Mengeneinheit::liter, 0.0},
        {"  1,5 L  ", Mengeneinheit::liter, 1.5},
        {"1 Pfund", Mengeneinheit::pfund, 1.0},
        {"2 Paar", Mengeneinheit::paar, 2.0},
        {"1 Bund", Mengeneinheit::bund, 1.0},
        {"1 Dutzend", Mengeneinheit::dutzend, 1.0},
        {"1 Netz", Mengeneinheit::netz, 1.0},
        {"1.000 g", Mengeneinheit::gramm, 1.0}, // a single dot is the decimal point
        {"1.000,5 g", Mengeneinheit::gramm, 1000.5},
        {"²⁵⁰ ml", Mengeneinheit::milliliter, 250.0},
        {"5 g g", Mengeneinheit::gramm, 5.0}, // every occurrence of the word goes
        // a unit word counts only as a whole word, bounded by spaces, digits or the ends
        {"viel", std::nullopt, 0.0},
        {"2 Flaschen", std::nullopt, 2.0},
        {"1 Glas", std::nullopt, 1.0},
        {"3 Gläser", std::nullopt, 3.0},
        {"2 Dosen", std::nullopt, 2.0},
        {"250g Glas", Mengeneinheit::gramm, 250.0},
        {"0,5l", Mengeneinheit::liter, 0.5},
        {"2 Schalen", std::nullopt, 2.0},
        {"-2", std::nullopt, 2.0},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.eingabe);
        const MengeMitEinheit m = parseMengeMitEinheit(QString::fromUtf8(f.eingabe));
        EXPECT_EQ(m.einheit, f.einheit);
        EXPECT_DOUBLE_EQ(m.menge, f.menge);
    }
}

// A longer unit word is tried before a shorter word inside it; among words of equal length the
// order of the word table decides, not the position in the text.
TEST(FormEingabe, UnitWordsAreTriedLongestFirst)
{
    const struct
    {
        const char* eingabe;
        Mengeneinheit einheit;
        double menge;
    } faelle[] = {
        {"2 kg", Mengeneinheit::kilogramm, 2.0},
        {"2kg", Mengeneinheit::kilogramm, 2.0},
        {"1 Kilogramm", Mengeneinheit::kilogramm, 1.0},
        {"200 Gramm", Mengeneinheit::gramm, 200.0},
        {"500 ml", Mengeneinheit::milliliter, 500.0},
        {"2 Liter", Mengeneinheit::liter, 2.0},
        {"1 Packung", Mengeneinheit::packung, 1.0},
        {"1 Schale", Mengeneinheit::schale, 1.0},
        // "kg" and "ml" are equally long; "kg" stands first in the table, so it wins even though
        // "ml" comes first in the text, and the rest is read as one number.
        {"2 ml 3 kg", Mengeneinheit::kilogramm, 23.0},
        // "gramm", "liter" and "pfund" are equally long; "gramm" stands first.
        {"1 Liter 2 Gramm", Mengeneinheit::gramm, 12.0},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.eingabe);
        const MengeMitEinheit m = parseMengeMitEinheit(QString::fromUtf8(f.eingabe));
        EXPECT_EQ(m.einheit, f.einheit);
        EXPECT_DOUBLE_EQ(m.menge, f.menge);
    }
}

TEST(FormEingabe, UnitsWithoutWordAreNeverFound)
{
    for (const char* eingabe : {"1 Kiste", "1 Kasten", "2 Kisten"}) {
        SCOPED_TRACE(eingabe);
        EXPECT_EQ(parseMengeMitEinheit(QString::fromUtf8(eingabe)).einheit, std::nullopt);
    }
}
