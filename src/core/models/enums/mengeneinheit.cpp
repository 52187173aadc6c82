/*
 * Maps each Mengeneinheit to an identifier, a short label and a count of decimal places through
 * one table indexed by the enum's integer value, so the enum order, the table order and the
 * position numbers must stay the same. Lookups by position check the range first; lookups by
 * identifier scan the table in order.
 */
#include "core/models/enums/mengeneinheit.h"

namespace korbly {

namespace {

struct Eintrag
{
    const char* bezeichner;
    const char16_t* label;
    // The value nachkommastellen returns: 2 for kilogramm and pfund, 1 for liter, 0 for the
    // others.
    int nachkomma;
};

// In position order.
constexpr std::array<Eintrag, mengeneinheitAnzahl> tabelle{{
    {"stueck", u"Stk", 0},
    {"gramm", u"g", 0},
    {"kilogramm", u"kg", 2},
    {"pfund", u"\u2114", 2},
    {"liter", u"L", 1},
    {"milliliter", u"ml", 0},
    {"paar", u"Paar", 0},
    {"bund", u"Bund", 0},
    {"dutzend", u"Dtz", 0},
    {"netz", u"Netz", 0},
    {"schale", u"Schale", 0},
    {"packung", u"Pkg", 0},
    {"kiste", u"Kiste", 0},
    {"kasten", u"Kasten", 0},
}};

} // namespace

const std::array<Mengeneinheit, mengeneinheitAnzahl>& alleMengeneinheiten()
{
    static const std::array<Mengeneinheit, mengeneinheitAnzahl> alle = [] {
        std::array<Mengeneinheit, mengeneinheitAnzahl> a{};
        for (int i = 0; i < mengeneinheitAnzahl; ++i)
            a[static_cast<size_t>(i)] = static_cast<Mengeneinheit>(i);
        return a;
    }();
    return alle;
}

int position(Mengeneinheit e)
{
    return static_cast<int>(e);
}

std::optional<Mengeneinheit> mengeneinheitAusPosition(qint64 pos)
{
    // Positions outside 0 to mengeneinheitAnzahl − 1 give none, so the cast below only ever yields
    // a value the table has a row for.
    if (pos < 0 || pos >= mengeneinheitAnzahl)
        return std::nullopt;
    return static_cast<Mengeneinheit>(pos);
}

QString bezeichner(Mengeneinheit e)
{
    return QString::fromLatin1(tabelle[static_cast<size_t>(e)].bezeichner);
}

std::optional<Mengeneinheit> mengeneinheitAusBezeichner(const QString& name)
{
    // Exact, case-sensitive comparison; "Gramm", or a label such as "g", gives none.
    for (int i = 0; i < mengeneinheitAnzahl; ++i)
        if (name == QLatin1String(tabelle[static_cast<size_t>(i)].bezeichner))
            return static_cast<Mengeneinheit>(i);
    return std::nullopt;
}

QString kurzbezeichnung(Mengeneinheit e)
{
    return QString::fromUtf16(tabelle[static_cast<size_t>(e)].label);
}

int nachkommastellen(Mengeneinheit e)
{
    return tabelle[static_cast<size_t>(e)].nachkomma;
}

} // namespace korbly
