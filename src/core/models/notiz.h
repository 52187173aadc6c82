#pragma once

#include "core/models/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace korbly {

// One note of a notebook.
struct Notiz
{
    QString id;
    QString text;
    // Never left invalid: an invalid time would be written as an empty text, which no reader takes.
    QDateTime erstelltAm = QDateTime::currentDateTime();
    bool istVerteilt = false;

    Json toJson() const;
    static std::optional<Notiz> fromJson(const Json& obj, QString* fehler = nullptr);
};

} // namespace korbly
