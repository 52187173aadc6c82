#include "core/models/zeilen_menge.h"

namespace korbly {

ZeilenMenge zeilenMenge(const RavivavIvez& artikel, const QString& name)
{
    ZeilenMenge m;
    m.titel = QString::number(artikel.anzahl) + QStringLiteral(" x ") + name;
    // An amount is shown with its unit; a unit without an amount is shown alone, not as "1 kg".
    if (artikel.menge)
        m.menge = artikel.mengeString();
    else if (artikel.einheit)
        m.menge = artikel.einheitString();
    return m;
}

} // namespace korbly
