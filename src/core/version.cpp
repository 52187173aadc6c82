#include "core/version.h"

#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <optional>

namespace korbly {

namespace {

bool istDezimalzahl(QStringView teil)
{
    return !teil.isEmpty() && std::all_of(teil.begin(), teil.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Compares two decimal integers of any length: negative, zero or positive as a is smaller, equal
// or greater than b.
int vergleicheZahlen(QStringView a, QStringView b)
{
    const auto ohneNullen = [](QStringView z) {
        qsizetype i = 0;
        while (i + 1 < z.size() && z[i] == u'0')
            ++i;
        return z.mid(i);
    };
    a = ohneNullen(a);
    b = ohneNullen(b);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

// The parts of a version; none when it has fewer than three or any part is not a decimal integer.
std::optional<QStringList> teile(const QString& version)
{
    const QStringList teile = version.split(u'.');
    if (teile.size() < 3)
        return std::nullopt;
    for (const QString& teil : teile) {
        if (!istDezimalzahl(teil))
            return std::nullopt;
    }
    return teile;
}

} // namespace

bool AppVersion::isNewer(const QString& remote)
{
    const auto eigene = teile(version);
    const auto andere = teile(remote);
    if (!eigene || !andere)
        return false;
    for (int i = 0; i < 3; ++i) {
        const int vergleich = vergleicheZahlen(andere->at(i), eigene->at(i));
        if (vergleich != 0)
            return vergleich > 0;
    }
    return false;
}

} // namespace korbly
