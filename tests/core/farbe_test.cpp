// Colour texts: "#" and six hexadecimal digits give that colour, opaque; anything else gives black.
#include "core/models/farbe.h"

#include <gtest/gtest.h>

using namespace korbly;

TEST(FarbTexte, SixHexadecimalDigitsOrBlack)
{
    constexpr quint32 schwarz = 0xFF000000u;
    const struct
    {
        const char* text;
        quint32 farbe;
    } faelle[] = {
        {"#1976D2", 0xFF1976D2u},
        {"#ffd700", 0xFFFFD700u},
        {"#000000", schwarz},
        {"#FFFFFF", 0xFFFFFFFFu},
        {"", schwarz},
        {"1976D2", schwarz},
        {"#1976D", schwarz},
        {"#1976D2F", schwarz},
        {"#1976G2", schwarz},
        // What a general number conversion would take, but which is no hexadecimal digit.
        {"#+fffff", schwarz},
        {"# fffff", schwarz},
        {"#fffff ", schwarz},
        {"#0xffff", schwarz},
        {"#0Xffff", schwarz},
        {"#-00000", schwarz},
    };
    for (const auto& fall : faelle)
        EXPECT_EQ(_hexToColorSafe(QString::fromLatin1(fall.text)), fall.farbe) << fall.text;
    // Digits of other scripts are no hexadecimal digits either.
    EXPECT_EQ(_hexToColorSafe(QString::fromUtf8("#\u0661\u0662\u0663\u0664\u0665\u0666")), schwarz);
}
