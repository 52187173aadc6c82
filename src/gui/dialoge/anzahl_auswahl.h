#pragma once

#include <QCoro/QCoroTask>
#include <QColor>

#include <optional>

class QWidget;

namespace korbly {

// The count picker: a sheet at the bottom of the parent's window titled "Anzahl wählen" with the
// numbers 1 to 20; the current count bold in the page colour with a check mark. Clicking a number,
// or choosing it with the arrow keys and Enter, answers it; Escape or a click outside the sheet
// answers none.
//
// Object names: the sheet "anzahl_auswahl", its list "anzahl_liste" (one item per number).
QCoro::Task<std::optional<int>> zeigeAnzahlAuswahl(QWidget* parent, int aktuell, QColor farbe);

} // namespace korbly
