#pragma once

#include "core/models/json.h"
#include "core/models/notiz.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace korbly {

// A notebook of notes.
struct Notizbuch
{
    QString id;
    QString name;
    QList<Notiz> notizen;
    QDateTime erstelltAm = QDateTime::currentDateTime();
    QDateTime geaendertAm = erstelltAm;

    Json toJson() const;
    static std::optional<Notizbuch> fromJson(const Json& obj, QString* fehler = nullptr);

    QString toJsonString() const;
    // The notebook read from a JSON text that holds one object.
    static std::optional<Notizbuch> fromJsonString(const QString& text, QString* fehler = nullptr);
};

} // namespace korbly
