/*
 * Shared base for accessible list views whose rows are interfaces without objects of their own.
 * ListenZugangBasis caches row interfaces by row number in _zeilen, creating each through the
 * subclass's neueZeile the first time it is asked for. It listens to the model's structural
 * signals and, in umgebaut, either drops those interfaces or re-keys them. Row and control
 * interfaces derive from AnsichtsStueckZugang, which holds a guarded view pointer and a persistent
 * index, so they notice when the view or the row is gone. Two free helpers compute the screen
 * rectangle and the visible or off-screen state that both share.
 */
#include "gui/widgets/listen_zugang.h"

#include <QAbstractItemView>
#include <QWindow>

namespace korbly {

QRect zugangAufDemSchirm(const QAbstractItemView* liste, const QRect& r)
{
    if (r.isEmpty())
        return {};
    // Only the top-left corner is mapped; the size carries over unchanged.
    return {liste->viewport()->mapToGlobal(r.topLeft()), r.size()};
}

QAccessible::State zugangGrundZustand(const QAbstractItemView* liste, const QRect& r)
{
    QAccessible::State s;
    // A hidden view means invisible, which takes precedence over off screen; off screen means r
    // misses the viewport's visible region.
    if (!liste->isVisible())
        s.invisible = true;
    else if (!liste->viewport()->visibleRegion().intersects(r))
        s.offscreen = true;
    return s;
}

ListenZugangBasis::ListenZugangBasis(QAbstractItemView* liste, NachUmbau nachUmbau)
    : QAccessibleWidget(liste, QAccessible::List)
    , _nachUmbau(nachUmbau)
    , _wache(std::make_unique<QObject>())
{
    // With no model at construction, no connections are made.
    if (QAbstractItemModel* m = liste->model()) {
        QObject* w = _wache.get();
        // The connections use _wache as their context, so they are cut as soon as _wache is
        // destroyed.
        const auto umbau = [this] { umgebaut(); };
        QObject::connect(m, &QAbstractItemModel::rowsInserted, w, umbau);
        QObject::connect(m, &QAbstractItemModel::rowsRemoved, w, umbau);
        QObject::connect(m, &QAbstractItemModel::rowsMoved, w, umbau);
        QObject::connect(m, &QAbstractItemModel::layoutChanged, w, umbau);
        QObject::connect(m, &QAbstractItemModel::modelReset, w, umbau);
    }
}

ListenZugangBasis::~ListenZugangBasis()
{
    // Reset first, so no model signal can reach umgebaut while the cached interfaces are being
    // deleted.
    _wache.reset();
    for (QAccessible::Id id : std::as_const(_zeilen))
        QAccessible::deleteAccessibleInterface(id);
}

QAbstractItemView* ListenZugangBasis::liste() const
{
    return static_cast<QAbstractItemView*>(widget());
}

QAccessibleInterface* ListenZugangBasis::zeile(int row) const
{
    // Bounds are checked against the model's rowCount, not childCount, so rows are answered even
    // while the view is hidden.
    if (!liste()->model() || row < 0 || row >= liste()->model()->rowCount())
        return nullptr;
    const auto it = _zeilen.constFind(row);
    if (it != _zeilen.cend())
        return QAccessible::accessibleInterface(*it);
    // The column-0 index stands for the whole row.
    QAccessibleInterface* neu = neueZeile(liste()->model()->index(row, 0));
    _zeilen.insert(row, QAccessible::registerAccessibleInterface(neu));
    return neu;
}

int ListenZugangBasis::childCount() const
{
    return liste()->isVisible() && liste()->model() ? liste()->model()->rowCount() : 0;
}

QAccessibleInterface* ListenZugangBasis::child(int i) const
{
    // A negative i passes this check and is then rejected by zeile.
    return i < childCount() ? zeile(i) : nullptr;
}

int ListenZugangBasis::indexOfChild(const QAccessibleInterface* kind) const
{
    // -1 unless the interface is the one cached for its current row in this list's own model.
    const QModelIndex index = zeilenIndex(kind);
    if (!index.isValid() || index.model() != liste()->model() || index.row() >= childCount())
        return -1;
    const auto it = _zeilen.constFind(index.row());
    return it != _zeilen.cend() && QAccessible::accessibleInterface(*it) == kind ? index.row() : -1;
}

QAccessibleInterface* ListenZugangBasis::childAt(int x, int y) const
{
    if (childCount() == 0)
        return nullptr;
    const QPoint punkt = liste()->viewport()->mapFromGlobal(QPoint(x, y));
    // A point outside the viewport, such as on the frame, gives no row.
    if (!liste()->viewport()->rect().contains(punkt))
        return nullptr;
    const QModelIndex index = liste()->indexAt(punkt);
    return index.isValid() ? zeile(index.row()) : nullptr;
}

QAccessibleInterface* ListenZugangBasis::focusChild() const
{
    // Only while the view itself has keyboard focus and a current index.
    if (childCount() == 0 || !liste()->hasFocus() || !liste()->currentIndex().isValid())
        return nullptr;
    return zeile(liste()->currentIndex().row());
}

void ListenZugangBasis::umgebaut()
{
    if (_nachUmbau == NachUmbau::vergessen) {
        for (QAccessible::Id id : std::as_const(_zeilen))
            QAccessible::deleteAccessibleInterface(id);
        _zeilen.clear();
        return;
    }
    // mitnehmen: each cached interface's persistent index has already followed its row, so it is
    // re-keyed under its current row; an invalid index means the row was removed. Example: rows 0,
    // 1 and 2 are cached and row 0 is removed; old 1 becomes key 0, old 2 becomes key 1, and old 0
    // is deleted.
    QHash<int, QAccessible::Id> neu;
    for (QAccessible::Id id : std::as_const(_zeilen)) {
        const QModelIndex index = zeilenIndex(QAccessible::accessibleInterface(id));
        if (index.isValid())
            neu.insert(index.row(), id);
        else
            QAccessible::deleteAccessibleInterface(id);
    }
    _zeilen = neu;
}

QModelIndex ListenZugangBasis::zeilenIndex(const QAccessibleInterface* zeile)
{
    const auto* z = dynamic_cast<const ZeilenZugangBasis*>(zeile);
    return z ? QModelIndex(z->index()) : QModelIndex();
}

AnsichtsStueckZugang::AnsichtsStueckZugang(QAbstractItemView* liste, const QModelIndex& index)
    : _liste(liste)
    , _index(index)
{
}

QWindow* AnsichtsStueckZugang::window() const
{
    // The handle of the view's top-level window; nullptr once the view is gone.
    return _liste ? _liste->window()->windowHandle() : nullptr;
}

void* AnsichtsStueckZugang::interface_cast(QAccessible::InterfaceType t)
{
    // Only the action interface is offered; every other type gives nullptr.
    return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QAccessibleInterface* ZeilenZugangBasis::parent() const
{
    // The view's registered interface, which for card views comes from the factory.
    return ansicht() ? QAccessible::queryAccessibleInterface(ansicht()) : nullptr;
}

QRect ZeilenZugangBasis::rect() const
{
    // visualRect is in viewport coordinates and is mapped to the screen.
    return isValid() ? zugangAufDemSchirm(ansicht(), ansicht()->visualRect(index())) : QRect();
}

QAccessible::State ZeilenZugangBasis::state() const
{
    QAccessible::State s;
    if (!isValid()) {
        s.invisible = true;
        return s;
    }
    s = zugangGrundZustand(ansicht(), ansicht()->visualRect(index()));
    s.focusable = true;
    s.focused = ansicht()->hasFocus() && ansicht()->currentIndex() == index();
    return s;
}

void ZeilenZugangBasis::doAction(const QString& name)
{
    if (!isValid() || name != setFocusAction())
        return;
    // The current index is set before the focus, so the keys act on this row once the view has the
    // focus.
    ansicht()->setCurrentIndex(index());
    ansicht()->setFocus(Qt::OtherFocusReason);
}

QAccessibleInterface* SteuerZugangBasis::parent() const
{
    if (!ansicht() || !index().isValid())
        return nullptr;
    // The row comes from the list's cache, so a control's parent is the same interface the list
    // hands out. nullptr when the view's interface is not a ListenZugangBasis.
    auto* l = dynamic_cast<ListenZugangBasis*>(QAccessible::queryAccessibleInterface(ansicht()));
    return l ? l->zeile(index().row()) : nullptr;
}

} // namespace korbly
