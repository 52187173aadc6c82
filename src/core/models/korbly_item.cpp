/*
 * Converts a shopping-list article to and from JSON and formats its amount and price for display.
 * toJson builds a tree, while schreibeJson writes the same compact text straight into a byte
 * array. The two must stay in step key for key, so a field added to one needs the same key, place
 * and format in the other. fromJson reads a record through the jsonlesen helpers and checks the
 * unit's position. istEingebettetesBild tells an embedded Base64 photo from a file path.
 */
#include "core/models/korbly_item.h"

#include <QByteArray>

#include <cmath>

namespace korbly {

Json RavivavIvez::toJson() const
{
    Json j = Json::object();
    j["id"] = toStd(id);
    j["name"] = toStd(name);
    j["nameTranslations"] = jsonOderNull(nameTranslations);
    j["bemerkung"] = jsonOderNull(bemerkung);
    j["anzahl"] = anzahl;
    j["istErledigt"] = istErledigt;
    j["kategorie"] = jsonOderNull(kategorie);
    j["menge"] = jsonOderNull(menge);
    // The unit is stored as its enum position, not as its identifier.
    j["einheit"] = einheit ? Json(position(*einheit)) : Json(nullptr);
    j["preis"] = jsonOderNull(preis);
    j["farbe"] = jsonOderNull(farbe);
    j["fotoPath"] = jsonOderNull(fotoPath);
    return j;
}

namespace {

// A JSON string as the compact writer of the JSON library writes it: quotes, backslashes and
// control characters escaped, everything else as UTF-8.
void schreibeText(QByteArray& out, const QString& text)
{
    static const char hex[] = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    out += '"';
    // The loop runs over UTF-8 bytes. Bytes of multibyte characters are 0x80 or more, so they pass
    // the u < 0x20 test and are copied unchanged, as the library does when it does not escape to
    // ASCII.
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (u < 0x20) {
                out += "\\u00";
                out += hex[u >> 4];
                out += hex[u & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void schreibeText(QByteArray& out, const std::optional<QString>& text)
{
    if (text)
        schreibeText(out, *text);
    else
        out += "null";
}

void schreibeZahl(QByteArray& out, const std::optional<double>& zahl)
{
    if (!zahl) {
        out += "null";
        return;
    }
    // The library's own number format (shortest round-trip form, "500.0" for whole numbers).
    const std::string text = Json(*zahl).dump();
    out.append(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

void RavivavIvez::schreibeJson(QByteArray& out) const
{
    out += "{\"id\":";
    schreibeText(out, id);
    out += ",\"name\":";
    schreibeText(out, name);
    out += ",\"nameTranslations\":";
    // QMap iterates in key order, the same order that toJson's jsonOderNull produces, so both
    // texts match.
    if (nameTranslations) {
        out += '{';
        bool erster = true;
        for (auto it = nameTranslations->cbegin(); it != nameTranslations->cend(); ++it) {
            if (!erster)
                out += ',';
            erster = false;
            schreibeText(out, it.key());
            out += ':';
            schreibeText(out, it.value());
        }
        out += '}';
    } else {
        out += "null";
    }
    out += ",\"bemerkung\":";
    schreibeText(out, bemerkung);
    out += ",\"anzahl\":";
    // An integer is written as plain decimal digits, as the library writes it.
    out += QByteArray::number(anzahl);
    out += istErledigt ? ",\"istErledigt\":true" : ",\"istErledigt\":false";
    out += ",\"kategorie\":";
    schreibeText(out, kategorie);
    out += ",\"menge\":";
    schreibeZahl(out, menge);
    out += ",\"einheit\":";
    if (einheit)
        out += QByteArray::number(position(*einheit));
    else
        out += "null";
    out += ",\"preis\":";
    schreibeZahl(out, preis);
    out += ",\"farbe\":";
    schreibeText(out, farbe);
    out += ",\"fotoPath\":";
    schreibeText(out, fotoPath);
    out += '}';
}

std::optional<RavivavIvez> RavivavIvez::fromJson(const Json& obj, QString* fehler)
{
    using namespace jsonlesen;
    if (!obj.is_object()) {
        fail(fehler, QStringLiteral("Artikel ist kein Objekt"));
        return std::nullopt;
    }
    RavivavIvez a;
    std::optional<qint64> anzahl;
    std::optional<bool> erledigt;
    std::optional<qint64> einheit;
    if (!pflichtText(obj, "id", a.id, fehler) || !pflichtText(obj, "name", a.name, fehler)
        || !textMap(obj, "nameTranslations", a.nameTranslations, fehler)
        || !text(obj, "bemerkung", a.bemerkung, fehler) || !ganzzahl(obj, "anzahl", anzahl, fehler)
        || !wahrheitswert(obj, "istErledigt", erledigt, fehler) || !text(obj, "kategorie", a.kategorie, fehler)
        || !zahl(obj, "menge", a.menge, fehler) || !ganzzahl(obj, "einheit", einheit, fehler)
        || !zahl(obj, "preis", a.preis, fehler) || !text(obj, "farbe", a.farbe, fehler)
        || !text(obj, "fotoPath", a.fotoPath, fehler)) {
        return std::nullopt;
    }
    // Missing values fall back to the struct defaults: count 1 and not done.
    a.anzahl = anzahl.value_or(1);
    a.istErledigt = erledigt.value_or(false);
    if (einheit) {
        // A position outside the enum, such as "einheit": 14 or -1, gives none here and rejects
        // the whole record.
        a.einheit = mengeneinheitAusPosition(*einheit);
        if (!a.einheit) {
            fail(fehler, QStringLiteral("\"einheit\" %1 liegt außerhalb von 0 bis 13").arg(*einheit));
            return std::nullopt;
        }
    }
    return a;
}

QString RavivavIvez::mengeString() const
{
    if (!menge && !einheit)
        return {};
    // A missing or zero amount counts as 1, so a unit alone still shows an amount: "1" plus the
    // label, at that unit's decimals.
    double wert = menge.value_or(0.0);
    if (wert == 0.0)
        wert = 1.0;
    if (!einheit)
        return QString::number(wert, 'f', 1);
    const int stellen = nachkommastellen(*einheit);
    QString zahl;
    if (stellen == 0) {
        // For units with no decimals, the fraction is cut off toward zero rather than rounded: 2.7
        // gives "2" and -2.7 gives "-2". The 9.0e18 bound stays below the qint64 maximum of about
        // 9.22e18, so the cast cannot overflow.
        const double ganz = std::trunc(wert);
        // Whole numbers beyond the 64-bit range are still written as digits.
        zahl = std::fabs(ganz) < 9.0e18 ? QString::number(static_cast<qint64>(ganz)) : QString::number(ganz, 'f', 0);
    } else {
        // Here the value is rounded to the unit's decimals; with two decimals, 1.5 gives "1.50".
        zahl = QString::number(wert, 'f', stellen);
    }
    return zahl + QLatin1Char(' ') + kurzbezeichnung(*einheit);
}

QString RavivavIvez::einheitString() const
{
    return einheit ? kurzbezeichnung(*einheit) : QString();
}

QString RavivavIvez::preisString() const
{
    if (!preis)
        return {};
    // For example, a price of 3 gives "3.00 €".
    return QString::number(*preis, 'f', 2) + QStringLiteral(" €");
}

bool istEingebettetesBild(const QString& fotoPath)
{
    // Standard Base64 is padded to a multiple of four characters; Qt's decoder would also take an
    // unpadded tail.
    if (fotoPath.size() <= 100 || fotoPath.size() % 4 != 0)
        return false;
    // Latin-1 conversion turns characters beyond it into '?', which Base64 rejects.
    const auto result = QByteArray::fromBase64Encoding(fotoPath.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The decode result converts to true only when decoding succeeded. A 104-character path
    // containing a dot fails, because '.' is not in the Base64 alphabet. A valid 96-character
    // Base64 text still counts as a path, because it is not longer than 100.
    return static_cast<bool>(result);
}

} // namespace korbly
