/*
 * Checks that every quantity unit survives the round trip through its position and its identifier
 * and has a short label.
 */
#include "core/models/enums/mengeneinheit.h"

#include <gtest/gtest.h>

using namespace korbly;

TEST(Mengeneinheit, PositionsIdentifiersAndLabelsRoundTrip)
{
    for (Mengeneinheit e : alleMengeneinheiten()) {
        EXPECT_EQ(mengeneinheitAusPosition(position(e)), e);
        EXPECT_EQ(mengeneinheitAusBezeichner(bezeichner(e)), e);
        EXPECT_FALSE(kurzbezeichnung(e).isEmpty());
    }
    EXPECT_EQ(bezeichner(Mengeneinheit::kasten), "kasten");
    EXPECT_EQ(position(Mengeneinheit::kasten), 13);
    EXPECT_EQ(kurzbezeichnung(Mengeneinheit::pfund), QString(QChar(0x2114)));
    // Position 14, one past kasten's 13, and -1 both give an empty optional.
    EXPECT_FALSE(mengeneinheitAusPosition(14));
    EXPECT_FALSE(mengeneinheitAusPosition(-1));
    EXPECT_FALSE(mengeneinheitAusBezeichner("Gramm"));
}
