#include "core/models/bilder_karte.h"

#include "core/models/json.h"

#include <utility>
#include <vector>

namespace korbly {

namespace {

// Whether `wert` nests arrays and objects deeper than `grenze`, found without recursion: the JSON
// writer recurses once per level, and a stored value nested a hundred thousand levels deep would
// overflow the stack when written as text.
bool zuTief(const Json& wert, int grenze)
{
    std::vector<std::pair<const Json*, int>> offen{{&wert, 0}};
    while (!offen.empty()) {
        const auto [j, tiefe] = offen.back();
        offen.pop_back();
        if (!j->is_structured())
            continue;
        if (tiefe >= grenze)
            return true;
        for (const Json& kind : *j)
            offen.emplace_back(&kind, tiefe + 1);
    }
    return false;
}

} // namespace

std::optional<QHash<QString, QString>> leseBilderKarte(const QString& text)
{
    const auto json = parseJson(text);
    if (!json || !json->is_object())
        return std::nullopt;
    for (const Json& v : *json)
        if (zuTief(v, 512))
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
