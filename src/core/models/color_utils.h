#pragma once

#include <QStringList>

namespace korbly {

// The colour palette of the supermarket dialogs: for saturation 1, 0.75, 0.5, 0.25, 0 (outer), lightness
// 0.9, 0.7, 0.5, 0.3, 0.1 (middle) and hue 0, 24, …, 336 degrees (inner), the HSL colour as "#RRGGBB"
// (upper-case digits). 375 entries; with saturation 0 every hue gives the same grey, so the last 75 are
// five greys repeated 15 times each.
QStringList generate256Colors();

// One HSL colour (hue in degrees, saturation and lightness from 0 to 1) as "#RRGGBB"; each channel
// rounded to the nearest integer, halves away from zero.
QString hslFarbText(double hue, double saturation, double lightness);

} // namespace korbly
