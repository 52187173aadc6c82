#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace korbly {

// The stored standard-product pictures: one JSON object, product name → picture as Base64 text.

// Reads the stored text; every value is taken in its text form (a text as it is, any other value as
// its compact JSON). None when the text is not a JSON object, or when a value nests arrays and objects
// more than 512 levels deep.
std::optional<QHash<QString, QString>> leseBilderKarte(const QString& text);

// The text leseBilderKarte reads back as the same map.
QString schreibeBilderKarte(const QHash<QString, QString>& bilder);

} // namespace korbly
