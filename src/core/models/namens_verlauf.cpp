/*
 * Converts one entry of the name history to and from JSON. The day is written by tagText and read
 * back through datumAusText. The reader accepts only days that tagText writes in the same form
 * they were read.
 */
#include "core/models/namens_verlauf.h"

#include "core/models/datum.h"

#include <algorithm>

namespace korbly {

namespace {

// The day as written: always four digits of year (the years a date text can hold).
QString tagText(const QDate& tag)
{
    return tag.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

Json NamensVerlaufEintrag::toJson() const
{
    Json j = Json::object();
    j["name"] = toStd(name);
    j["nameTranslations"] = jsonOderNull(nameTranslations);
    j["kategorie"] = jsonOderNull(kategorie);
    j["anzahl"] = anzahl;
    j["zuletzt"] = zuletzt ? Json(toStd(tagText(*zuletzt))) : Json(nullptr);
    return j;
}

std::optional<NamensVerlaufEintrag> NamensVerlaufEintrag::fromJson(const Json& obj, QString* fehler)
{
    using namespace jsonlesen;
    if (!obj.is_object()) {
        fail(fehler, QStringLiteral("Name des Verlaufs ist kein Objekt"));
        return std::nullopt;
    }
    NamensVerlaufEintrag e;
    std::optional<qint64> anzahl;
    std::optional<QString> zuletzt;
    if (!pflichtText(obj, "name", e.name, fehler) || !textMap(obj, "nameTranslations", e.nameTranslations, fehler)
        || !text(obj, "kategorie", e.kategorie, fehler) || !ganzzahl(obj, "anzahl", anzahl, fehler)
        || !text(obj, "zuletzt", zuletzt, fehler)) {
        return std::nullopt;
    }
    // A name made only of spaces or punctuation, such as " - ", is rejected; one letter or digit
    // anywhere is enough.
    if (std::none_of(e.name.cbegin(), e.name.cend(), [](QChar c) { return c.isLetterOrNumber(); })) {
        fail(fehler, QStringLiteral("\"name\" enthält weder Buchstaben noch Ziffern"));
        return std::nullopt;
    }
    if (anzahl) {
        // Zero or negative counts are rejected, while a missing count leaves the default of 1.
        if (*anzahl < 1) {
            fail(fehler, QStringLiteral("\"anzahl\" ist kleiner als 1"));
            return std::nullopt;
        }
        e.anzahl = *anzahl;
    }
    if (zuletzt) {
        const auto t = datumAusText(*zuletzt);
        // Only days whose text can be written again as read (years 1 to 9999).
        if (!t || t->date().year() < 1 || t->date().year() > 9999) {
            // The echoed text is cut to 40 characters to keep the reason short.
            fail(fehler, QStringLiteral("\"zuletzt\" ist kein Datum: %1").arg(zuletzt->left(40)));
            return std::nullopt;
        }
        // Only the date part is kept; any time of day in the text is dropped.
        e.zuletzt = t->date();
    }
    return e;
}

} // namespace korbly
