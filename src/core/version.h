#pragma once

#include <QString>

namespace korbly {

// The version of this build and the comparison with the version the update server offers.
class AppVersion
{
public:
    // The own version: dot-separated decimal numbers.
    static inline const QString version = QStringLiteral("1.0.3");

    // Whether `remote` is newer than the own version. Both are split at "." and the first three
    // parts compared as decimal integers, in order; parts after the third are ignored (1.0.3.1 is
    // not newer). Never fails: a version with fewer than three parts, or with any part that is not
    // a decimal integer (only the digits 0-9, at least one), counts as not newer.
    static bool isNewer(const QString& remote);
};

} // namespace korbly
