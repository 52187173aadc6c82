#include "core/models/bilder_karte.h"

#include "core/models/json.h"

namespace korbly {

std::optional<QHash<QString, QString>> leseBilderKarte(const QString& text)
{
    const auto json = parseJson(text);
    if (!json || !json->is_object())
        return std::nullopt;
    QHash<QString, QString> bilder;
    bilder.reserve(static_cast<qsizetype>(json->size()));
    for (auto it = json->begin(); it != json->end(); ++it) {
        const Json& v = it.value();
        bilder.insert(fromStd(it.key()), v.is_string() ? fromStd(v.get_ref<const std::string&>()) : dumpJson(v));
    }
    return bilder;
}

QString schreibeBilderKarte(const QHash<QString, QString>& bilder)
{
    Json obj = Json::object();
    for (auto it = bilder.cbegin(); it != bilder.cend(); ++it)
        obj[toStd(it.key())] = toStd(it.value());
    return dumpJson(obj);
}

} // namespace korbly
