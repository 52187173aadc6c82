#pragma once

#include "core/models/enums/mengeneinheit.h"
#include "core/models/json.h"

#include <QMap>
#include <QString>

#include <optional>

namespace korbly {

// One article on the shopping list of one supermarket.
struct RavivavIvez
{
    QString id;
    QString name;
    std::optional<QMap<QString, QString>> nameTranslations;
    std::optional<QString> bemerkung;
    qint64 anzahl = 1;
    bool istErledigt = false;
    std::optional<QString> kategorie; // the category's name, not its id
    std::optional<double> menge;
    std::optional<Mengeneinheit> einheit;
    std::optional<double> preis;
    std::optional<QString> farbe;
    std::optional<QString> fotoPath;

    // Always the twelve keys, in order, absent values as null.
    Json toJson() const;
    // Appends exactly the compact text of toJson().dump() to `out`, without building the JSON
    // tree first (long lists are saved on every change).
    void schreibeJson(QByteArray& out) const;
    // None (and a reason in `fehler`) for a record that breaks the reader rules.
    static std::optional<RavivavIvez> fromJson(const Json& obj, QString* fehler = nullptr);

    // The amount with its unit for display ("1.50 kg", "250 g", "2.5").
    QString mengeString() const;
    // The unit's short label alone; empty without a unit.
    QString einheitString() const;
    // The price with two decimals and " €"; empty without a price.
    QString preisString() const;
};

// A photo reference counts as an embedded image when it is longer than 100 characters and decodes
// as standard Base64; anything else non-empty is a file path.
bool istEingebettetesBild(const QString& fotoPath);

} // namespace korbly
