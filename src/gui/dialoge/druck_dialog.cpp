/*
 * Prints a document only after the user accepts the desktop print dialog, which is awaited without
 * blocking; the printer is created first and named after the document's title.
 */
#include "gui/dialoge/druck_dialog.h"

#include "gui/dialoge/dialog_basis.h"

#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

#include <memory>

namespace korbly {

QCoro::Task<> druckeMitDialog(QWidget* parent, DruckDokument dokument, std::function<void()> fehler)
{
    auto drucker = std::make_shared<QPrinter>(QPrinter::HighResolution);
    drucker->setDocName(dokument.titel);
    auto* dialog = new QPrintDialog(drucker.get(), parent);
    dialog->setObjectName(QStringLiteral("druck_dialog"));
    // The dialog refers to the printer until it is gone.
    QObject::connect(dialog, &QObject::destroyed, [drucker] {});
    const int code = co_await oeffneUndWarte(dialog);
    if (code != QDialog::Accepted)
        co_return;
    druckeAuf(dokument, *drucker);
    // An Error or Aborted printer state after printing is reported through `fehler`, when one was
    // given.
    if (drucker->printerState() == QPrinter::Error || drucker->printerState() == QPrinter::Aborted)
        if (fehler)
            fehler();
}

} // namespace korbly
