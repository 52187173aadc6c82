#pragma once

#include <QString>

#include <array>
#include <optional>

namespace korbly {

// The fourteen quantity units. The position is the stored form in JSON; the identifier is the
// stored form in the list CSV file.
enum class Mengeneinheit {
    stueck,
    gramm,
    kilogramm,
    pfund,
    liter,
    milliliter,
    paar,
    bund,
    dutzend,
    netz,
    schale,
    packung,
    kiste,
    kasten,
};

inline constexpr int mengeneinheitAnzahl = 14;

// All units in position order.
const std::array<Mengeneinheit, mengeneinheitAnzahl>& alleMengeneinheiten();

int position(Mengeneinheit e);
// The unit at a stored position; none outside 0 to 13.
std::optional<Mengeneinheit> mengeneinheitAusPosition(qint64 position);

// The identifier ("stueck", "gramm", …) and its reverse.
QString bezeichner(Mengeneinheit e);
std::optional<Mengeneinheit> mengeneinheitAusBezeichner(const QString& name);

// The short label ("Stk", "g", "kg", "℔", …).
QString kurzbezeichnung(Mengeneinheit e);

// How many decimals the amount text of the unit shows (0, 1 or 2).
int nachkommastellen(Mengeneinheit e);

} // namespace korbly
