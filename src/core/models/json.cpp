/*
 * Reads and writes the JSON records of the data model using nlohmann's ordered JSON. The jsonlesen
 * readers share one contract. A missing key or a null counts as absent: the reader succeeds and
 * leaves the output untouched. A value of the wrong type fails through fail(), which puts a German
 * reason into the optional fehler text. A record reader can therefore chain the readers with ||
 * and stop at the first failure. The writers turn absent optionals into null, and parseJson and
 * dumpJson wrap the library so that neither throws.
 */
#include "core/models/json.h"

#include <limits>

namespace korbly {

namespace jsonlesen {

bool fehlt(const Json& obj, const char* key)
{
    // Null is treated like a missing key, so {"bemerkung": null} and {} read the same.
    const auto it = obj.find(key);
    return it == obj.end() || it->is_null();
}

bool fail(QString* fehler, const QString& text)
{
    // A null fehler means the caller only wants the verdict; fail still returns false so callers
    // can write return fail(...).
    if (fehler)
        *fehler = text;
    return false;
}

static QString falscherTyp(const char* key, const char* erwartet)
{
    return QStringLiteral("\"%1\" ist kein %2").arg(QString::fromLatin1(key), QString::fromLatin1(erwartet));
}

bool text(const Json& obj, const char* key, std::optional<QString>& out, QString* fehler)
{
    if (fehlt(obj, key))
        return true;
    const Json& v = obj.at(key);
    if (!v.is_string())
        return fail(fehler, falscherTyp(key, "Text"));
    // get_ref reads the stored std::string in place, and fromStd decodes it as UTF-8.
    out = fromStd(v.get_ref<const std::string&>());
    return true;
}

bool pflichtText(const Json& obj, const char* key, QString& out, QString* fehler)
{
    // text() alone would accept a missing or null key and leave v empty, so the required check
    // comes first; once it passes and text() succeeds, v holds a value.
    if (fehlt(obj, key))
        return fail(fehler, QStringLiteral("\"%1\" fehlt").arg(QString::fromLatin1(key)));
    std::optional<QString> v;
    if (!text(obj, key, v, fehler))
        return false;
    out = *v;
    return true;
}

bool textListe(const Json& obj, const char* key, QStringList& out, QString* fehler)
{
    if (fehlt(obj, key))
        return true;
    const Json& v = obj.at(key);
    if (!v.is_array())
        return fail(fehler, falscherTyp(key, "Array"));
    // The list is filled locally and moved into out only at the end, so a bad element leaves the
    // caller's list as it was.
    QStringList list;
    list.reserve(static_cast<qsizetype>(v.size()));
    for (const Json& e : v) {
        if (!e.is_string())
            return fail(fehler, QStringLiteral("\"%1\" enthält einen Wert, der kein Text ist").arg(QString::fromLatin1(key)));
        list << fromStd(e.get_ref<const std::string&>());
    }
    out = std::move(list);
    return true;
}

bool textMap(const Json& obj, const char* key, std::optional<QMap<QString, QString>>& out, QString* fehler)
{
    if (fehlt(obj, key))
        return true;
    const Json& v = obj.at(key);
    if (!v.is_object())
        return fail(fehler, falscherTyp(key, "Objekt"));
    // QMap orders entries by key, so the JSON object's key order is not kept.
    QMap<QString, QString> map;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (!it.value().is_string())
            return fail(fehler, QStringLiteral("\"%1\" enthält einen Wert, der kein Text ist").arg(QString::fromLatin1(key)));
        map.insert(fromStd(it.key()), fromStd(it.value().get_ref<const std::string&>()));
    }
    out = std::move(map);
    return true;
}

bool ganzzahl(const Json& obj, const char* key, std::optional<qint64>& out, QString* fehler)
{
    if (fehlt(obj, key))
        return true;
    const Json& v = obj.at(key);
    // The library stores non-negative integers as unsigned. 9223372036854775808 would wrap if
    // taken as qint64, so it is rejected instead.
    if (v.is_number_unsigned()) {
        if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
            return fail(fehler, QStringLiteral("\"%1\" ist zu groß").arg(QString::fromLatin1(key)));
        out = static_cast<qint64>(v.get<std::uint64_t>());
        return true;
    }
    // A float such as 2.0 is not an integer here and fails.
    if (!v.is_number_integer())
        return fail(fehler, falscherTyp(key, "ganze Zahl"));
    out = v.get<qint64>();
    return true;
}

bool zahl(const Json& obj, const char* key, std::optional<double>& out, QString* fehler)
{
    if (fehlt(obj, key))
        return true;
    const Json& v = obj.at(key);
    if (!v.is_number())
        return fail(fehler, falscherTyp(key, "Zahl"));
    // Integers are accepted as well and converted; above 2^53 they can lose precision.
    out = v.get<double>();
    return true;
}

bool wahrheitswert(const Json& obj, const char* key, std::optional<bool>& out, QString* fehler)
{
    if (fehlt(obj, key))
        return true;
    const Json& v = obj.at(key);
    // Only true and false are accepted; 0, 1 or "true" fail.
    if (!v.is_boolean())
        return fail(fehler, falscherTyp(key, "Wahrheitswert"));
    out = v.get<bool>();
    return true;
}

} // namespace jsonlesen

Json jsonOderNull(const std::optional<QString>& v)
{
    return v ? Json(toStd(*v)) : Json(nullptr);
}

Json jsonOderNull(const std::optional<double>& v)
{
    return v ? Json(*v) : Json(nullptr);
}

Json jsonTextListe(const QStringList& list)
{
    Json arr = Json::array();
    for (const QString& s : list)
        arr.push_back(toStd(s));
    return arr;
}

Json jsonOderNull(const std::optional<QMap<QString, QString>>& v)
{
    if (!v)
        return nullptr;
    Json obj = Json::object();
    // QMap iterates in key order, so the object's keys come out sorted.
    for (auto it = v->cbegin(); it != v->cend(); ++it)
        obj[toStd(it.key())] = toStd(it.value());
    return obj;
}

std::optional<Json> parseJson(const QByteArray& utf8)
{
    // With exceptions off, a syntax error yields a discarded value instead of throwing. Any valid
    // JSON value passes, not only an object, so callers check the type themselves.
    Json j = Json::parse(utf8.constBegin(), utf8.constEnd(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded())
        return std::nullopt;
    return j;
}

std::optional<Json> parseJson(const QString& text)
{
    return parseJson(text.toUtf8());
}

QString dumpJson(const Json& j, int indent)
{
    return fromStd(j.dump(indent, ' ', false, Json::error_handler_t::replace));
}

} // namespace korbly
