/*
 * Converts a category to and from its JSON record and looks up translated product names.
 * produkteTranslations maps a language to a list that runs parallel to produkte by position. Both
 * the reader and getTranslatedProdukt rely on that parallel order.
 */
#include "core/models/kategorie.h"

namespace korbly {

Json Kategorie::toJson() const
{
    Json j = Json::object();
    j["id"] = toStd(id);
    j["name"] = toStd(name);
    j["produkte"] = jsonTextListe(produkte);
    // A map of lists has no jsonOderNull overload, so it is written here, as null when absent.
    if (produkteTranslations) {
        Json t = Json::object();
        for (auto it = produkteTranslations->cbegin(); it != produkteTranslations->cend(); ++it)
            t[toStd(it.key())] = jsonTextListe(it.value());
        j["produkteTranslations"] = std::move(t);
    } else {
        j["produkteTranslations"] = nullptr;
    }
    j["nameTranslations"] = jsonOderNull(nameTranslations);
    j["iconCodePoint"] = iconCodePoint ? Json(*iconCodePoint) : Json(nullptr);
    return j;
}

std::optional<Kategorie> Kategorie::fromJson(const Json& obj, QString* fehler)
{
    using namespace jsonlesen;
    if (!obj.is_object()) {
        fail(fehler, QStringLiteral("Kategorie ist kein Objekt"));
        return std::nullopt;
    }
    Kategorie k;
    if (!pflichtText(obj, "id", k.id, fehler) || !pflichtText(obj, "name", k.name, fehler)
        || !textListe(obj, "produkte", k.produkte, fehler)
        || !textMap(obj, "nameTranslations", k.nameTranslations, fehler)
        || !ganzzahl(obj, "iconCodePoint", k.iconCodePoint, fehler)) {
        return std::nullopt;
    }
    if (!fehlt(obj, "produkteTranslations")) {
        const Json& t = obj.at("produkteTranslations");
        if (!t.is_object()) {
            fail(fehler, QStringLiteral("\"produkteTranslations\" ist kein Objekt"));
            return std::nullopt;
        }
        QMap<QString, QStringList> map;
        for (auto it = t.begin(); it != t.end(); ++it) {
            // Each value is wrapped under a key so that textListe can check it. Null is rejected
            // separately, because textListe would treat it as missing and succeed with an empty
            // list. The generic reason then overwrites whatever textListe wrote.
            Json wrapper = Json::object();
            wrapper["liste"] = it.value();
            QStringList liste;
            if (it.value().is_null() || !textListe(wrapper, "liste", liste, fehler)) {
                fail(fehler, QStringLiteral("\"produkteTranslations\" enthält keine Textliste"));
                return std::nullopt;
            }
            map.insert(fromStd(it.key()), liste);
        }
        k.produkteTranslations = std::move(map);
    }
    return k;
}

QString Kategorie::getTranslatedProdukt(const QString& produkt, const QString& sprache) const
{
    // German is the base language of produkte, so it is never looked up.
    if (sprache == QLatin1String("de") || !produkteTranslations)
        return produkt;
    const auto it = produkteTranslations->constFind(sprache);
    if (it == produkteTranslations->cend())
        return produkt;
    // The lookup matches by position. With produkte ["Milch", "Brot"] and an "en" list ["milk"],
    // "Brot" sits at index 1, past the list's end, so it stays "Brot". For duplicate products,
    // indexOf takes the first match.
    const qsizetype pos = produkte.indexOf(produkt);
    if (pos < 0 || pos >= it->size())
        return produkt;
    return it->at(pos);
}

} // namespace korbly
