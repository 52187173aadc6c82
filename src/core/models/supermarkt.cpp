/*
 * Converts a supermarket to and from a JSON object with the keys id, name, farbe,
 * kategorieReihenfolge and artikelReihenfolge. fromJson rejects anything that is not an object,
 * then reads each field with the jsonlesen helpers.
 */
#include "core/models/supermarkt.h"

namespace korbly {

Json Supermarkt::toJson() const
{
    Json j = Json::object();
    j["id"] = toStd(id);
    j["name"] = toStd(name);
    j["farbe"] = toStd(farbe);
    j["kategorieReihenfolge"] = jsonTextListe(kategorieReihenfolge);
    j["artikelReihenfolge"] = jsonTextListe(artikelReihenfolge);
    return j;
}

std::optional<Supermarkt> Supermarkt::fromJson(const Json& obj, QString* fehler)
{
    using namespace jsonlesen;
    if (!obj.is_object()) {
        fail(fehler, QStringLiteral("Supermarkt ist kein Objekt"));
        return std::nullopt;
    }
    Supermarkt s;
    // The || chain stops at the first helper that fails, so only that field's error reaches
    // `fehler` and no partial supermarket is returned.
    if (!pflichtText(obj, "id", s.id, fehler) || !pflichtText(obj, "name", s.name, fehler)
        || !pflichtText(obj, "farbe", s.farbe, fehler)
        || !textListe(obj, "kategorieReihenfolge", s.kategorieReihenfolge, fehler)
        || !textListe(obj, "artikelReihenfolge", s.artikelReihenfolge, fehler)) {
        return std::nullopt;
    }
    return s;
}

} // namespace korbly
