/*
 * Makes a widget accept a dropped CSV file. The constructor installs the object as the widget's
 * event filter. Drag enter, drag move and drop are each checked through csvPfad and against any
 * visible OverlayDialog in the window. Only an accepted drop passes the file's path to the
 * callback; events of other kinds reach the widget unchanged.
 */
#include "gui/dialoge/austausch/datei_ablage.h"

#include "gui/dialoge/dialog_basis.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace korbly {

DateiAblage::DateiAblage(QWidget* ziel, std::function<void(const QString&)> importieren)
    : QObject(ziel)
    , _ziel(ziel)
    , _importieren(std::move(importieren))
{
    ziel->setAcceptDrops(true);
    ziel->installEventFilter(this);
}

std::optional<QString> DateiAblage::csvPfad(const QMimeData* daten)
{
    if (!daten || !daten->hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = daten->urls();
    // Several files or a non-local URL refuse the drag; dropping a.csv and b.csv together gives
    // none.
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return std::nullopt;
    const QString pfad = urls.first().toLocalFile();
    // The suffix is what follows the last dot, compared without case: "Liste.CSV" passes,
    // "liste.csv.txt" (suffix "txt") does not.
    if (pfad.isEmpty() || QFileInfo(pfad).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return pfad;
}

bool DateiAblage::nimmtAn(const QMimeData* daten) const
{
    if (!_ziel || !csvPfad(daten))
        return false;
    // Not while a dialog is open over the window: one question at a time.
    for (const OverlayDialog* d : _ziel->window()->findChildren<OverlayDialog*>())
        if (d->isVisible())
            return false;
    return true;
}

bool DateiAblage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != _ziel)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* e = static_cast<QDragEnterEvent*>(event);
        if (nimmtAn(e->mimeData()))
            e->acceptProposedAction();
        else
            e->ignore();
        // Returning true keeps the drag event from the widget itself, whether it was accepted or
        // ignored.
        return true;
    }
    case QEvent::DragMove: {
        auto* e = static_cast<QDragMoveEvent*>(event);
        if (nimmtAn(e->mimeData()))
            e->acceptProposedAction();
        else
            e->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        if (!nimmtAn(e->mimeData())) {
            e->ignore();
            return true;
        }
        // nimmtAn has just run csvPfad on the same data, so the optional holds a value here.
        const QString pfad = *csvPfad(e->mimeData());
        e->acceptProposedAction();
        if (_importieren)
            _importieren(pfad);
        return true;
    }
    default:
        return false;
    }
}

} // namespace korbly
