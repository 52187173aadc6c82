#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace korbly {

// Every JSON form of the system keeps its keys in the order written.
using Json = nlohmann::ordered_json;

inline std::string toStd(const QString& s)
{
    const QByteArray utf8 = s.toUtf8();
    return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}

inline QString fromStd(const std::string& s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Helpers for the record readers. Each returns false (and writes a reason to `fehler`) when the key
// holds a value of the wrong JSON type; a missing key or null leaves the output untouched and
// returns true, so the caller's default stands.
namespace jsonlesen {

bool fehlt(const Json& obj, const char* key);
bool fail(QString* fehler, const QString& text);

bool text(const Json& obj, const char* key, std::optional<QString>& out, QString* fehler);
bool pflichtText(const Json& obj, const char* key, QString& out, QString* fehler);
bool textListe(const Json& obj, const char* key, QStringList& out, QString* fehler);
bool textMap(const Json& obj, const char* key, std::optional<QMap<QString, QString>>& out, QString* fehler);
bool ganzzahl(const Json& obj, const char* key, std::optional<qint64>& out, QString* fehler);
bool zahl(const Json& obj, const char* key, std::optional<double>& out, QString* fehler);
bool wahrheitswert(const Json& obj, const char* key, std::optional<bool>& out, QString* fehler);

} // namespace jsonlesen

// Writer helpers: an absent value becomes JSON null.
Json jsonOderNull(const std::optional<QString>& v);
Json jsonOderNull(const std::optional<double>& v);
Json jsonTextListe(const QStringList& list);
Json jsonOderNull(const std::optional<QMap<QString, QString>>& v);

// Parses a JSON text without throwing; none when it is not JSON.
std::optional<Json> parseJson(const QString& text);
std::optional<Json> parseJson(const QByteArray& utf8);

// Serialises without throwing on invalid UTF-8 (replaced).
QString dumpJson(const Json& j, int indent = -1);

} // namespace korbly
