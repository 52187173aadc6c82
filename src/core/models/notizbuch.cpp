/*
 * Converts a notebook and its notes to and from JSON, and to and from a JSON text. Notes are read
 * in order through Notiz::fromJson, and a single bad note rejects the whole notebook with that
 * note's reason.
 */
#include "core/models/notizbuch.h"

#include "core/models/datum.h"

namespace korbly {

Json Notizbuch::toJson() const
{
    Json j = Json::object();
    j["id"] = toStd(id);
    j["name"] = toStd(name);
    Json arr = Json::array();
    for (const Notiz& n : notizen)
        arr.push_back(n.toJson());
    j["notizen"] = std::move(arr);
    j["erstelltAm"] = toStd(datumText(erstelltAm));
    j["geaendertAm"] = toStd(datumText(geaendertAm));
    return j;
}

std::optional<Notizbuch> Notizbuch::fromJson(const Json& obj, QString* fehler)
{
    using namespace jsonlesen;
    if (!obj.is_object()) {
        fail(fehler, QStringLiteral("Notizbuch ist kein Objekt"));
        return std::nullopt;
    }
    Notizbuch b;
    if (!pflichtText(obj, "id", b.id, fehler) || !pflichtText(obj, "name", b.name, fehler))
        return std::nullopt;
    if (!fehlt(obj, "notizen")) {
        const Json& arr = obj.at("notizen");
        if (!arr.is_array()) {
            fail(fehler, QStringLiteral("\"notizen\" ist kein Array"));
            return std::nullopt;
        }
        for (const Json& n : arr) {
            auto notiz = Notiz::fromJson(n, fehler);
            if (!notiz)
                return std::nullopt;
            b.notizen.append(std::move(*notiz));
        }
    }
    // The current time is read once, so a record missing both dates gets the same time for both.
    const QDateTime jetzt = QDateTime::currentDateTime();
    // The pair is copied, but ziel points into b, so the writes reach the notebook.
    for (auto [key, ziel] : {std::pair{"erstelltAm", &b.erstelltAm}, std::pair{"geaendertAm", &b.geaendertAm}}) {
        std::optional<QString> text;
        if (!jsonlesen::text(obj, key, text, fehler))
            return std::nullopt;
        // A missing or null date falls back to the current time instead of failing; a date that is
        // present but unreadable fails.
        if (!text) {
            *ziel = jetzt;
            continue;
        }
        const auto t = datumAusText(*text);
        if (!t) {
            fail(fehler, QStringLiteral("\"%1\" ist kein Datum").arg(QString::fromLatin1(key)));
            return std::nullopt;
        }
        *ziel = *t;
    }
    return b;
}

QString Notizbuch::toJsonString() const
{
    return dumpJson(toJson());
}

std::optional<Notizbuch> Notizbuch::fromJsonString(const QString& text, QString* fehler)
{
    const auto j = parseJson(text);
    // A text that parses but is not an object passes this check and then fails in fromJson with
    // "Notizbuch ist kein Objekt".
    if (!j) {
        jsonlesen::fail(fehler, QStringLiteral("kein JSON"));
        return std::nullopt;
    }
    return fromJson(*j, fehler);
}

} // namespace korbly
