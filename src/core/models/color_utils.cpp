/*
 * Converts an HSL colour to "#RRGGBB" text by the chroma formula, and builds the dialog palette by
 * stepping saturation, lightness and hue through fixed values.
 */
#include "core/models/color_utils.h"

#include <cmath>

namespace korbly {

QString hslFarbText(double hue, double saturation, double lightness)
{
    // Chroma c, the second-largest component x within the hue's 60° sector, and m that lifts all
    // three to the lightness; for hue 0, s 1, l 0.5: c 1, x 0, m 0, giving #FF0000.
    const double c = (1.0 - std::abs(2.0 * lightness - 1.0)) * saturation;
    const double x = c * (1.0 - std::abs(std::fmod(hue / 60.0, 2.0) - 1.0));
    const double m = lightness - c / 2.0;
    double r = 0, g = 0, b = 0;
    if (hue < 60)
        r = c, g = x;
    else if (hue < 120)
        r = x, g = c;
    else if (hue < 180)
        g = c, b = x;
    else if (hue < 240)
        g = x, b = c;
    else if (hue < 300)
        r = x, b = c;
    else
        r = c, b = x;
    // std::round rounds halves away from zero.
    const auto kanal = [m](double wert) { return static_cast<int>(std::round((wert + m) * 255.0)); };
    return QStringLiteral("#%1%2%3")
        .arg(kanal(r), 2, 16, QLatin1Char('0'))
        .arg(kanal(g), 2, 16, QLatin1Char('0'))
        .arg(kanal(b), 2, 16, QLatin1Char('0'))
        .toUpper();
}

QStringList generate256Colors()
{
    QStringList farben;
    // 5 saturations × 5 lightnesses × 15 hues.
    farben.reserve(375);
    for (const double s : {1.0, 0.75, 0.5, 0.25, 0.0})
        for (const double l : {0.9, 0.7, 0.5, 0.3, 0.1})
            for (int h = 0; h < 360; h += 24)
                farben << hslFarbText(h, s, l);
    return farben;
}

} // namespace korbly
