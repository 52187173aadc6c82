#pragma once

#include "core/state/kategorie_loeschen.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

namespace korbly {

// The category-delete dialog ("kategorie_loeschen_dialog"): its text and, when articles belong to the
// category, the choice between moving them ("artikel_verschieben" with the drop-down "ziel_kategorie")
// and deleting them ("artikel_loeschen"); buttons "abbrechen" and "loeschen". `texte` gives the
// interface texts by key; the target names are shown translated by `produktName`.
QCoro::Task<std::optional<KategorieLoeschenAntwort>>
zeigeKategorieLoeschenDialog(QWidget* parent, KategorieLoeschenFrage frage, std::function<QString(const QString&)> texte,
                             std::function<QString(const QString&)> produktName);

} // namespace korbly
