#pragma once

// How many of an article, and how much, a list row of an open article shows; the printed list shows
// the same.

#include "core/models/korbly_item.h"

#include <QString>

namespace korbly {

struct ZeilenMenge
{
    QString titel; // the count before the name: "2 x Milch", also "1 x Milch"
    QString menge; // the amount with its unit ("1.50 kg", "2.5"), else the unit alone ("kg"); empty without both

    bool operator==(const ZeilenMenge&) const = default;
};

// `name` is the article's name as the row shows it (translated by the caller).
ZeilenMenge zeilenMenge(const RavivavIvez& artikel, const QString& name);

} // namespace korbly
