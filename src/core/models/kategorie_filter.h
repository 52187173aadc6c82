#pragma once

#include <QString>

namespace korbly {

// Which category blocks the main page shows. Not stored; every start begins with mitArtikeln.
enum class KategorieFilter { alle, mitArtikeln, mitAusgewaehlten, mitNichtErledigten };

// The interface text key of the filter's menu entry.
inline QString textSchluessel(KategorieFilter f)
{
    switch (f) {
    case KategorieFilter::alle:
        return QStringLiteral("alle_kategorien");
    case KategorieFilter::mitArtikeln:
        return QStringLiteral("mit_artikeln");
    case KategorieFilter::mitAusgewaehlten:
        return QStringLiteral("mit_ausgewaehlten");
    case KategorieFilter::mitNichtErledigten:
        return QStringLiteral("mit_nicht_erledigten");
    }
    return {};
}

} // namespace korbly
