#pragma once

#include "core/models/kategorie.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace korbly {

// The result of a standard-product search.
struct StandardProduktInfo
{
    QString deName;    // the matched product's German name as its category stores it (or the category's name)
    QString kategorie; // the name of the category in which it was found
    QMap<QString, QString> uebersetzungen; // language code → the product's name; always holds "de"

    bool operator==(const StandardProduktInfo&) const = default;
};

// Looks a name up (ignoring case) among the categories' products, category by category: the German
// products, then their translations, then the category's name translations. With
// `mitEingebautenNamen`, when no category gave a hit, the products are looked up once more by their
// built-in names in the interface languages ("pl", "en", "cs", "nl").
std::optional<StandardProduktInfo> sucheStandardProdukt(const QString& name, const QList<Kategorie>& kategorien,
                                                        bool mitEingebautenNamen);

// The German wording of a name in `sprache`: the German name of the first category whose name in that
// language equals it, or the first product of a category that equals it (ignoring case). None where no
// category gives one.
std::optional<QString> _sucheUebersetzungInKategorien(const QString& name, const QString& sprache,
                                                      const QList<Kategorie>& kategorien);

// The text without anything that looks like a markup tag ("<[^>]*>").
QString _cleanHtmlTags(QString text);

} // namespace korbly
