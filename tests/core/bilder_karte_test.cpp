// The stored standard-product pictures: read, written and read again.
#include "core/models/bilder_karte.h"

#include <gtest/gtest.h>

using namespace korbly;

// Values that are not JSON strings are kept as their compact JSON text, so the number 5 becomes
// "5" and the nested array keeps its exact text.
TEST(BilderKarte, ValuesAreReadInTheirTextFormAndWrittenBackAlike)
{
    const auto bilder = leseBilderKarte(
        QStringLiteral(R"({"Apfel":"/home/u/Documents/standard_produkte_bilder/apfel.jpg","Birne":5,"Kiwi":[1,{"a":null}]})"));
    ASSERT_TRUE(bilder);
    EXPECT_EQ(bilder->value(QStringLiteral("Apfel")), QStringLiteral("/home/u/Documents/standard_produkte_bilder/apfel.jpg"));
    EXPECT_EQ(bilder->value(QStringLiteral("Birne")), QStringLiteral("5"));
    EXPECT_EQ(bilder->value(QStringLiteral("Kiwi")), QStringLiteral(R"([1,{"a":null}])"));
    // Writing the map and reading the text back gives an equal map, so the text form of non-string
    // values survives the round trip.
    EXPECT_EQ(leseBilderKarte(schreibeBilderKarte(*bilder)), bilder);

    // Empty text, a top-level array or string, cut-off JSON and a bare null each give no map.
    for (const char* text : {"", "[]", "\"x\"", "{\"a\":", "null"})
        EXPECT_FALSE(leseBilderKarte(QString::fromLatin1(text))) << text;
}

TEST(BilderKarte, AValueNestedTooDeeplyMakesTheMapUnreadableInsteadOfOverflowingTheStack)
{
    // Builds an object whose "Apfel" value is tiefe nested empty arrays. For example, tiefe 2
    // gives {"Apfel":[[]]}.
    const auto verschachtelt = [](int tiefe) {
        return QStringLiteral("{\"Apfel\":") + QString(tiefe, u'[') + QString(tiefe, u']') + QStringLiteral("}");
    };
    // The limit lies between 512 and 513 nested arrays in the value.
    EXPECT_TRUE(leseBilderKarte(verschachtelt(512)));
    EXPECT_FALSE(leseBilderKarte(verschachtelt(513)));
    // Deep enough that writing it as text recursively would overflow the stack.
    EXPECT_FALSE(leseBilderKarte(verschachtelt(1000000)));
}
