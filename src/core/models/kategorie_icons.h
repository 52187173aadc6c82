#pragma once

#include <QList>
#include <QString>

namespace korbly {

// One icon a category can carry: its name in the Material Icons set and its code point there. The
// category stores the code point (`iconCodePoint`), so these numbers are part of the stored data.
struct KategorieIcon
{
    QString name;
    char32_t codePoint;
};

// The 54 icons the category editor offers, in their order.
const QList<KategorieIcon>& kategorieIcons();

} // namespace korbly
