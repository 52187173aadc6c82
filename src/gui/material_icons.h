#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

#include <optional>

namespace korbly {

// The Material Icons font: icons by name ("apple", "local_drink", "shopping_bag") or by code point,
// drawn into QIcons. The names and code points come from the font package's CSS file.
namespace MaterialIcons {

// The icon font at a pixel size.
QFont font(int pixelSize = 24);

// The code point of an icon name; none when the name is unknown.
std::optional<char32_t> codePoint(const QString& name);

// The icon of a name or code point, drawn in `color` at `pixelSize` (and at twice that for HiDPI).
QIcon icon(const QString& name, const QColor& color = QColor(0x42, 0x42, 0x42), int pixelSize = 24);
QIcon icon(char32_t codePoint, const QColor& color = QColor(0x42, 0x42, 0x42), int pixelSize = 24);

// Whether the font could be found (the GUI still works without it, with empty icons).
bool verfuegbar();

} // namespace MaterialIcons

} // namespace korbly
