#pragma once

#include "core/models/json.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace korbly {

// A supermarket with its own order of categories (by name) and of articles (by id).
struct Supermarkt
{
    QString id;
    QString name;
    QString farbe;
    QStringList kategorieReihenfolge;
    QStringList artikelReihenfolge;

    Json toJson() const;
    static std::optional<Supermarkt> fromJson(const Json& obj, QString* fehler = nullptr);
};

} // namespace korbly
