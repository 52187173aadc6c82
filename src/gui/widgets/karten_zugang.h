#pragma once

// What screen readers see of a list view whose rows are cards with controls of their own (painted by
// a delegate, or widgets placed on the row). The view gets an accessible interface whose children
// are its rows (list items, named with the row's accessible text), and each row's children are the
// controls its card shows, as the owner of the view describes them: role, name (the tooltip or the
// text a sighted person reads), where the control sits, whether it can be used, and what pressing it
// does — the same as a click on it.

#include <QAccessible>
#include <QList>
#include <QModelIndex>
#include <QRect>
#include <QString>

#include <functional>

class QAbstractItemView;

namespace korbly {

// One control of a card.
struct KartenTeil
{
    QAccessible::Role rolle = QAccessible::Button;
    QString name;
    QRect rechteck; // where it is drawn, in the view's viewport
    bool aktiv = true;
    std::function<void()> druecken; // what a click on it does; none for a control without action
};

// The controls of a row's card, in reading order.
using KartenTeile = std::function<QList<KartenTeil>(const QModelIndex&)>;

// Gives `liste` the interface described above. Call it before anything asks for the view's
// accessible interface (right after creating the view); the description lives as long as the view.
void kartenZugangEinrichten(QAbstractItemView* liste, KartenTeile teile);

} // namespace korbly
