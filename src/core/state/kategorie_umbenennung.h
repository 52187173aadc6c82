#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace korbly {

// Category names that give way to another one (a rename, a merge). Articles, supermarket category
// orders and standard-product pictures refer to categories and products by name, so all of them
// follow: every article under one of `alteNamen` in every stored list gets `neuerName`; in every
// supermarket's category order `neuerName` takes the place of the first of these names and the
// others go (with `alteBehalten`, `neuerName` is put before the first of them and they stay); a
// standard product's picture moves from its old name to its new one.
struct KategorieUmbenennung
{
    QStringList alteNamen;
    QString neuerName;
    bool alteBehalten = false;
    // Renamed standard products: old name → new name.
    QHash<QString, QString> produktNamen;
};

} // namespace korbly
