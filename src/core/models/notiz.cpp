/*
 * Converts one note to and from its JSON record. id, text and erstelltAm are required, and a
 * missing or null istVerteilt reads as false.
 */
#include "core/models/notiz.h"

#include "core/models/datum.h"

namespace korbly {

Json Notiz::toJson() const
{
    Json j = Json::object();
    j["id"] = toStd(id);
    j["text"] = toStd(text);
    j["erstelltAm"] = toStd(datumText(erstelltAm));
    j["istVerteilt"] = istVerteilt;
    return j;
}

std::optional<Notiz> Notiz::fromJson(const Json& obj, QString* fehler)
{
    using namespace jsonlesen;
    if (!obj.is_object()) {
        fail(fehler, QStringLiteral("Notiz ist kein Objekt"));
        return std::nullopt;
    }
    Notiz n;
    QString datum;
    std::optional<bool> verteilt;
    if (!pflichtText(obj, "id", n.id, fehler) || !pflichtText(obj, "text", n.text, fehler)
        || !pflichtText(obj, "erstelltAm", datum, fehler) || !wahrheitswert(obj, "istVerteilt", verteilt, fehler)) {
        return std::nullopt;
    }
    const auto t = datumAusText(datum);
    if (!t) {
        // An unparseable date rejects the note; the echoed text is cut to 40 characters.
        fail(fehler, QStringLiteral("\"erstelltAm\" ist kein Datum: %1").arg(datum.left(40)));
        return std::nullopt;
    }
    n.erstelltAm = *t;
    n.istVerteilt = verteilt.value_or(false);
    return n;
}

} // namespace korbly
