#pragma once

#include "core/models/json.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace korbly {

// A category, shared by all supermarkets; articles and supermarket orders refer to it by name.
struct Kategorie
{
    QString id;
    QString name;
    QStringList produkte;
    std::optional<QMap<QString, QStringList>> produkteTranslations;
    std::optional<QMap<QString, QString>> nameTranslations;
    std::optional<qint64> iconCodePoint;

    Json toJson() const;
    static std::optional<Kategorie> fromJson(const Json& obj, QString* fehler = nullptr);

    // The name of one of the category's products in a data language; the product itself where no
    // translation stands at its position.
    QString getTranslatedProdukt(const QString& produkt, const QString& sprache) const;
};

} // namespace korbly
