/*
 * Implements a list that never reorders its own rows. Drags, Alt+arrow keys and the context menu
 * all end in the `verschieben` signal, which carries a source row and a drop position, and the
 * owner then rebuilds the rows. A drag carries a tagged payload: mimeData writes it and
 * gezogeneZeile reads it back, and the three drag handlers use it to turn away anything that is
 * not a row of this list. Drop positions count the slots between rows (0 … count), so moving row r
 * down by one is reported as r+2.
 */
#include "gui/seiten/supermarkt_verwaltung/reihenfolge_liste.h"

#include "gui/material_icons.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMenu>
#include <QTimer>

namespace korbly {

ReihenfolgeListe::ReihenfolgeListe(QWidget* parent)
    : QListWidget(parent)
{
    // InternalMove keeps drags inside this view; the drag handlers below then decide on acceptance
    // from the payload alone.
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

void ReihenfolgeListe::setMenueErgaenzung(std::function<void(QMenu&, int)> ergaenzung)
{
    _ergaenzung = std::move(ergaenzung);
}

int ReihenfolgeListe::ablagePosition(const QPoint& punkt) const
{
    const QModelIndex unter = indexAt(punkt);
    // A point outside every row gives position 0 when it is above the top (negative y) and count()
    // anywhere else, such as the empty space below the last row.
    if (!unter.isValid())
        return punkt.y() < 0 ? 0 : count();
    const QRect r = visualRect(unter);
    // With rows 20 points high, a point at y=35 lies in row 1, whose centre is at y=30, so the
    // result is 2; at y=25 it would be 1.
    return unter.row() + (punkt.y() >= r.center().y() ? 1 : 0);
}

QStringList ReihenfolgeListe::mimeTypes() const
{
    return {zeilenFormat};
}

QMimeData* ReihenfolgeListe::mimeData(const QList<QListWidgetItem*>& items) const
{
    if (items.isEmpty())
        return nullptr;
    // Only the first item is encoded, because single selection means a drag holds one row.
    // Ownership of the new object passes to the caller.
    auto* daten = new QMimeData;
    daten->setData(zeilenFormat, QByteArray::number(reinterpret_cast<quintptr>(this)) + ':'
                                     + QByteArray::number(row(items.first())));
    return daten;
}

int ReihenfolgeListe::gezogeneZeile(const QMimeData* daten) const
{
    if (!daten || !daten->hasFormat(zeilenFormat))
        return -1;
    const QList<QByteArray> teile = daten->data(zeilenFormat).split(':');
    bool okListe = false;
    bool okZeile = false;
    // The first part must equal this list's own address, so a row dragged from another
    // ReihenfolgeListe yields -1 even though it has the same format.
    if (teile.size() != 2 || teile[0].toULongLong(&okListe) != reinterpret_cast<quintptr>(this))
        return -1;
    const int zeile = teile[1].toInt(&okZeile);
    // Both numbers must parse and the row must still exist; for example, a payload ending in ":5"
    // on a four-row list gives -1.
    return okListe && okZeile && zeile >= 0 && zeile < count() ? zeile : -1;
}

void ReihenfolgeListe::dragEnterEvent(QDragEnterEvent* event)
{
    if (gezogeneZeile(event->mimeData()) < 0) {
        event->ignore();
        return;
    }
    // The view's own checks do not decide: a row of this list is always taken.
    QListWidget::dragEnterEvent(event);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void ReihenfolgeListe::dragMoveEvent(QDragMoveEvent* event)
{
    if (gezogeneZeile(event->mimeData()) < 0) {
        event->ignore();
        return;
    }
    QListWidget::dragMoveEvent(event); // the drop indicator and scrolling near the edges
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void ReihenfolgeListe::dropEvent(QDropEvent* event)
{
    const int alt = gezogeneZeile(event->mimeData());
    if (alt < 0) {
        event->ignore();
        return;
    }
    // The base dropEvent is not called, so the view itself moves no item; the drop only becomes
    // the signal.
    const int neu = ablagePosition(event->position().toPoint());
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // After the drag has ended: the owner fills the list anew, which must not happen while the view
    // still finishes its drag.
    QTimer::singleShot(0, this, [this, alt, neu] { Q_EMIT verschieben(alt, neu); });
}

void ReihenfolgeListe::nachOben(int zeile)
{
    // Row 0, and -1 when there is no current row, do nothing.
    if (zeile > 0)
        Q_EMIT verschieben(zeile, zeile - 1);
}

void ReihenfolgeListe::nachUnten(int zeile)
{
    // Position zeile + 2 is the slot after the next row, counted while the moved row is still in
    // place: row 1 of four gives verschieben(1, 3), and the row ends up at index 2.
    if (zeile >= 0 && zeile + 1 < count())
        Q_EMIT verschieben(zeile, zeile + 2);
}

void ReihenfolgeListe::keyPressEvent(QKeyEvent* event)
{
    const int zeile = currentRow();
    // The modifiers must match exactly, so Alt+Shift+Up falls through to the base class.
    if (event->modifiers() == Qt::AltModifier && event->key() == Qt::Key_Up) {
        nachOben(zeile);
        return;
    }
    if (event->modifiers() == Qt::AltModifier && event->key() == Qt::Key_Down) {
        nachUnten(zeile);
        return;
    }
    // KeypadModifier is accepted so that the keypad's Enter key counts like Return.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_F2:
            if (zeile >= 0)
                Q_EMIT bearbeiten(zeile);
            return;
        case Qt::Key_Delete:
            if (zeile >= 0)
                Q_EMIT loeschen(zeile);
            return;
        default:
            break;
        }
    }
    // All other keys keep the list's normal navigation.
    QListWidget::keyPressEvent(event);
}

void ReihenfolgeListe::contextMenuEvent(QContextMenuEvent* event)
{
    // A menu opened from the keyboard acts on the current row, because there is no pointer
    // position to use.
    const QModelIndex unter = event->reason() == QContextMenuEvent::Mouse ? indexAt(event->pos()) : currentIndex();
    if (!unter.isValid())
        return;
    const int zeile = unter.row();
    // The clicked row becomes current, so the highlighted row matches the row the menu acts on.
    setCurrentRow(zeile);
    auto* menue = new QMenu(this);
    menue->setObjectName(QStringLiteral("reihenfolge_menue"));
    // The menu pops up non-modally and is deleted on close, so each opening builds a fresh menu
    // and old ones do not pile up.
    menue->setAttribute(Qt::WA_DeleteOnClose);
    QAction* oben = menue->addAction(MaterialIcons::icon(QStringLiteral("arrow_upward"), QColor(0x61, 0x61, 0x61), 20),
                                     QStringLiteral("Nach oben"));
    oben->setObjectName(QStringLiteral("nach_oben"));
    oben->setEnabled(zeile > 0);
    // The row number is captured when the menu is built; the action uses that number, not whatever
    // row is current when it is clicked.
    connect(oben, &QAction::triggered, this, [this, zeile] { nachOben(zeile); });
    QAction* unten = menue->addAction(MaterialIcons::icon(QStringLiteral("arrow_downward"), QColor(0x61, 0x61, 0x61), 20),
                                      QStringLiteral("Nach unten"));
    unten->setObjectName(QStringLiteral("nach_unten"));
    unten->setEnabled(zeile + 1 < count());
    connect(unten, &QAction::triggered, this, [this, zeile] { nachUnten(zeile); });
    if (_ergaenzung) {
        menue->addSeparator();
        _ergaenzung(*menue, zeile);
    }
    // When opened from the keyboard, the menu appears at the centre of the row's rectangle.
    const QPoint ort = event->reason() == QContextMenuEvent::Mouse ? event->globalPos()
                                                                    : viewport()->mapToGlobal(visualRect(unter).center());
    menue->popup(ort);
}

} // namespace korbly
