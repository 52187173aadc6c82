#include "core/models/datum.h"

#include <QRegularExpression>

namespace korbly {

QString datumText(const QDateTime& t)
{
    return t.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

std::optional<QDateTime> datumAusText(const QString& text)
{
    static const QRegularExpression muster(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d{2})-?(\d{2})(?:[T ](\d{2})(?::?(\d{2})(?::?(\d{2})(?:[.,](\d{1,9}))?)?)?)?\s*(Z|z|[+-]\d{2}(?::?\d{2})?)?$)"));
    const auto m = muster.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    const int stunde = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    const int minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    const int sekunde = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    int millis = 0;
    if (!m.captured(7).isEmpty())
        millis = (m.captured(7) + QStringLiteral("00")).left(3).toInt();
    const QTime time(stunde, minute, sekunde, millis);
    if (!time.isValid())
        return std::nullopt;

    // The time read with `offset` seconds east of UTC, in local time. Computed from UTC rather than
    // through a zone of that offset: zones exist only up to ±14 h, the date format allows ±23:59.
    const auto mitOffset = [&](int offset) -> std::optional<QDateTime> {
        const QDateTime t = QDateTime(date, time, Qt::UTC).addSecs(-offset).toLocalTime();
        if (!t.isValid())
            return std::nullopt;
        return t;
    };

    const QString zone = m.captured(8);
    if (zone.isEmpty()) {
        const QDateTime lokal(date, time);
        if (lokal.isValid())
            return lokal;
        // A local time that the clock skips when summer time begins: read it with the offset in
        // force before the change, which moves it forward by the skipped span (02:30 → 03:30).
        const QDateTime vortag(date.addDays(-1), time);
        return mitOffset(vortag.isValid() ? vortag.offsetFromUtc() : 0);
    }
    int offset = 0;
    if (zone != QLatin1String("Z") && zone != QLatin1String("z")) {
        QString z = zone;
        z.remove(QLatin1Char(':'));
        const int sign = z.startsWith(QLatin1Char('-')) ? -1 : 1;
        const int h = z.mid(1, 2).toInt();
        const int mi = z.size() >= 5 ? z.mid(3, 2).toInt() : 0;
        if (h > 23 || mi > 59)
            return std::nullopt;
        offset = sign * (h * 3600 + mi * 60);
    }
    return mitOffset(offset);
}

} // namespace korbly
