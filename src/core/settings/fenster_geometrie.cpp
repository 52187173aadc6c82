/*
 * Keeps the window geometry bytes in the store as Base64 text and reads them back strictly. It
 * also reads the outer frame rectangle from those bytes, so a caller can check it against the
 * screens' available areas before restoring.
 */
#include "core/settings/fenster_geometrie.h"

#include "core/store/preference_store.h"

#include <QDataStream>

#include <algorithm>

namespace korbly::fenster_geometrie {

std::optional<QByteArray> lese(const PreferenceStore& store)
{
    const auto text = store.getString(QLatin1String(schluessel));
    if (!text || text->isEmpty())
        return std::nullopt;
    // Any character that is not Base64, including a '?' left by toLatin1 for a non-Latin-1
    // character, aborts decoding, so the answer is none rather than partial bytes.
    auto bytes = QByteArray::fromBase64Encoding(text->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes)
        return std::nullopt;
    return *bytes;
}

bool speichere(PreferenceStore& store, const QByteArray& geometrie)
{
    return store.setString(QLatin1String(schluessel), QString::fromLatin1(geometrie.toBase64()));
}

std::optional<QRect> rahmen(const QByteArray& geometrie)
{
    // QWidget::saveGeometry writes, in the stream format of Qt 4.0: a magic number, the major and
    // minor version of its record, then the frame geometry and further fields.
    constexpr quint32 magisch = 0x1D9D0CB;
    QDataStream strom(geometrie);
    strom.setVersion(QDataStream::Qt_4_0);
    quint32 zahl = 0;
    quint16 haupt = 0;
    quint16 neben = 0;
    QRect aussen;
    strom >> zahl >> haupt >> neben >> aussen;
    // A short read, a wrong magic number, a major version outside 1 to 3 or an invalid rectangle
    // each reject the bytes.
    if (strom.status() != QDataStream::Ok || zahl != magisch || haupt < 1 || haupt > 3 || !aussen.isValid())
        return std::nullopt;
    return aussen;
}

bool passtAufEinenBildschirm(const QRect& rahmen, const QList<QRect>& verfuegbareFlaechen)
{
    // An empty list of areas answers false.
    return rahmen.isValid() && std::any_of(verfuegbareFlaechen.cbegin(), verfuegbareFlaechen.cend(),
                                            [&](const QRect& flaeche) { return flaeche.contains(rahmen); });
}

} // namespace korbly::fenster_geometrie
