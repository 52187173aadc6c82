#pragma once

#include <QString>

#include <array>
#include <optional>

namespace korbly {

// The online translation services. The index decides the dispatch and the order of the choice rows.
enum class UebersetzerTyp {
    mymemory = 0,
    deepl = 1,
    libretranslate = 2,
};

inline constexpr std::array<UebersetzerTyp, 3> alleUebersetzerTypen{
    UebersetzerTyp::mymemory, UebersetzerTyp::deepl, UebersetzerTyp::libretranslate};

inline int index(UebersetzerTyp typ)
{
    return static_cast<int>(typ);
}

// The identifier stored under "uebersetzer_typ": "mymemory", "deepl", "libretranslate".
inline QString bezeichner(UebersetzerTyp typ)
{
    switch (typ) {
    case UebersetzerTyp::deepl:
        return QStringLiteral("deepl");
    case UebersetzerTyp::libretranslate:
        return QStringLiteral("libretranslate");
    case UebersetzerTyp::mymemory:
        break;
    }
    return QStringLiteral("mymemory");
}

// The service of a stored identifier; none when it names no service.
inline std::optional<UebersetzerTyp> uebersetzerTypAusBezeichner(const QString& name)
{
    for (UebersetzerTyp typ : alleUebersetzerTypen) {
        if (bezeichner(typ) == name)
            return typ;
    }
    return std::nullopt;
}

// The name shown in the settings: "MyMemory", "DeepL", "LibreTranslate".
inline QString anzeigename(UebersetzerTyp typ)
{
    switch (typ) {
    case UebersetzerTyp::deepl:
        return QStringLiteral("DeepL");
    case UebersetzerTyp::libretranslate:
        return QStringLiteral("LibreTranslate");
    case UebersetzerTyp::mymemory:
        break;
    }
    return QStringLiteral("MyMemory");
}

} // namespace korbly
