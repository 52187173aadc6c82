#pragma once

// Metrics, colours and colour helpers shared by the article rows' delegate and list.

#include <QColor>
#include <QRect>

#include <cmath>

namespace korbly::zeilen {

// Row metrics (device-independent pixels).
inline constexpr int kachelRandX = 4; // tile inset, left and right
inline constexpr int kachelRandY = 2; // tile inset, top and bottom
inline constexpr int innen = 10; // padding inside the tile
inline constexpr int vorschauKante = 44; // thumbnail
inline constexpr int griffBreite = 22;
inline constexpr int boxZone = 30; // clickable zone of a box or swatch
inline constexpr int boxKante = 20;
inline constexpr int swatchKante = 22;
inline constexpr int leisteHoehe = 50; // control line of an opened row
inline constexpr int knopfKante = 36;
inline constexpr int anzahlBreite = 60;
inline constexpr int mindestHoehe = 52;
inline constexpr int kachelRadius = 10;

inline const QColor textFarbe {0x21, 0x21, 0x21};
inline const QColor detailFarbe {0x61, 0x61, 0x61};
inline const QColor grau {0x9E, 0x9E, 0x9E};
inline const QColor rot {0xD3, 0x2F, 0x2F};

// Relative luminance (sRGB), 0 for black to 1 for white.
inline double luminanz(const QColor& c)
{
    const auto kanal = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * kanal(c.redF()) + 0.7152 * kanal(c.greenF()) + 0.0722 * kanal(c.blueF());
}

// Text on a background of colour `c`: dark or white, whichever stands out more.
inline QColor textAuf(const QColor& c)
{
    const double l = luminanz(c);
    const double gegenWeiss = 1.05 / (l + 0.05);
    const double gegenDunkel = (l + 0.05) / (luminanz(textFarbe) + 0.05);
    return gegenDunkel >= gegenWeiss ? textFarbe : QColor(Qt::white);
}

// A colour used for text on white, darkened where it would be too light to read.
inline QColor lesbar(const QColor& c)
{
    QColor d = c;
    for (int i = 0; i < 6 && 1.05 / (luminanz(d) + 0.05) < 3.0; ++i)
        d = d.darker(125);
    return d;
}

inline QColor mitAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

inline QRect zentriert(const QRect& zone, int breite, int hoehe)
{
    return {zone.left() + (zone.width() - breite) / 2, zone.top() + (zone.height() - hoehe) / 2, breite, hoehe};
}

} // namespace korbly::zeilen
