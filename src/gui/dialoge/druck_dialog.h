#pragma once

#include "core/exchange/druck_dokument.h"

#include <QCoro/QCoroTask>

#include <functional>

class QWidget;

namespace korbly {

// Prints the list through the desktop's print dialog ("druck_dialog", window-modal, opened without a
// nested event loop). Nothing is printed when the dialog is cancelled; `fehler` is called when the
// printer reports a failure.
QCoro::Task<> druckeMitDialog(QWidget* parent, DruckDokument dokument, std::function<void()> fehler);

} // namespace korbly
