#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>

#include <optional>

namespace korbly {

class PreferenceStore;

// The main window's size and place between runs: the bytes of QWidget::saveGeometry, kept in the
// preference store as Base64 text under "fensterGeometrie".
namespace fenster_geometrie {

inline constexpr const char* schluessel = "fensterGeometrie";

// The stored bytes; none when absent or not Base64.
std::optional<QByteArray> lese(const PreferenceStore& store);
// False when the write failed (a write-protected store): the next start then sizes the window anew.
bool speichere(PreferenceStore& store, const QByteArray& geometrie);

// The window's outer rectangle (with the desktop's frame) recorded in saveGeometry's bytes; none
// when the bytes are not such a record.
std::optional<QRect> rahmen(const QByteArray& geometrie);

// Whether a window of that outer rectangle lies wholly inside one of the screens' available areas.
bool passtAufEinenBildschirm(const QRect& rahmen, const QList<QRect>& verfuegbareFlaechen);

} // namespace fenster_geometrie

} // namespace korbly
