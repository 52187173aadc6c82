#include "gui/widgets/karten_zugang.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QHash>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWindow>

#include <memory>
#include <optional>

namespace korbly {

namespace {

// Holds a view's description of its cards, as a child of the view.
class KartenQuelle final : public QObject
{
public:
    KartenQuelle(QAbstractItemView* liste, KartenTeile teile)
        : QObject(liste)
        , teile(std::move(teile))
    {
    }
    const KartenTeile teile;
};

const KartenQuelle* quelleVon(const QAbstractItemView* liste)
{
    if (!liste)
        return nullptr;
    for (QObject* kind : liste->children())
        if (auto* q = dynamic_cast<KartenQuelle*>(kind))
            return q;
    return nullptr;
}

QList<KartenTeil> teileVon(const QAbstractItemView* liste, const QModelIndex& index)
{
    const KartenQuelle* q = quelleVon(liste);
    return q && index.isValid() ? q->teile(index) : QList<KartenTeil>();
}

QRect aufDemSchirm(const QAbstractItemView* liste, const QRect& r)
{
    if (r.isEmpty())
        return {};
    return {liste->viewport()->mapToGlobal(r.topLeft()), r.size()};
}

// Not shown at all while the list is hidden, off screen while it is scrolled away from `r`.
QAccessible::State grundZustand(const QAbstractItemView* liste, const QRect& r)
{
    QAccessible::State s;
    if (!liste->isVisible())
        s.invisible = true;
    else if (!liste->viewport()->visibleRegion().intersects(r))
        s.offscreen = true;
    return s;
}

QAccessibleInterface* zeileVon(QAbstractItemView* liste, int row);

// One control of a card, found by its place in the card's reading order.
class TeilZugang final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    TeilZugang(QAbstractItemView* liste, const QModelIndex& index, int stelle)
        : _liste(liste)
        , _index(index)
        , _stelle(stelle)
    {
    }

    int stelle() const { return _stelle; }

    bool isValid() const override { return teil().has_value(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return _liste ? _liste->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return _liste && _index.isValid() ? zeileVon(_liste, _index.row()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        const std::optional<KartenTeil> k = teil();
        return k && t == QAccessible::Name ? k->name : QString();
    }
    void setText(QAccessible::Text, const QString&) override { }
    QRect rect() const override
    {
        const std::optional<KartenTeil> k = teil();
        return k ? aufDemSchirm(_liste, k->rechteck) : QRect();
    }
    QAccessible::Role role() const override
    {
        const std::optional<KartenTeil> k = teil();
        return k ? k->rolle : QAccessible::NoRole;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        const std::optional<KartenTeil> k = teil();
        if (!k) {
            s.invisible = true;
            return s;
        }
        s = grundZustand(_liste, k->rechteck);
        s.disabled = !k->aktiv;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override
    {
        const std::optional<KartenTeil> k = teil();
        return k && k->druecken && k->aktiv ? QStringList {pressAction()} : QStringList();
    }
    void doAction(const QString& name) override
    {
        const std::optional<KartenTeil> k = teil();
        if (!k || !k->druecken || !k->aktiv || name != pressAction())
            return;
        // What the click does may remove the card and with it this interface.
        const std::function<void()> druecken = k->druecken;
        druecken();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    std::optional<KartenTeil> teil() const
    {
        if (!_liste || !_index.isValid())
            return std::nullopt;
        const QList<KartenTeil> t = teileVon(_liste, _index);
        if (_stelle >= t.size())
            return std::nullopt;
        return t.at(_stelle);
    }

    QPointer<QAbstractItemView> _liste;
    QPersistentModelIndex _index;
    int _stelle;
};

// One card: a list item named with the row's accessible text; its children are its controls.
class ZeilenZugang final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    ZeilenZugang(QAbstractItemView* liste, const QModelIndex& index)
        : _liste(liste)
        , _index(index)
    {
    }
    ~ZeilenZugang() override
    {
        for (QAccessible::Id id : std::as_const(_teile))
            QAccessible::deleteAccessibleInterface(id);
    }

    const QPersistentModelIndex& index() const { return _index; }

    bool isValid() const override { return _liste && _index.isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return _liste ? _liste->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return _liste ? QAccessible::queryAccessibleInterface(_liste.data()) : nullptr;
    }
    QAccessibleInterface* child(int i) const override
    {
        if (i < 0 || i >= childCount())
            return nullptr;
        const auto it = _teile.constFind(i);
        if (it != _teile.cend())
            return QAccessible::accessibleInterface(*it);
        auto* neu = new TeilZugang(_liste, _index, i);
        _teile.insert(i, QAccessible::registerAccessibleInterface(neu));
        return neu;
    }
    int childCount() const override { return isValid() ? static_cast<int>(teileVon(_liste, _index).size()) : 0; }
    int indexOfChild(const QAccessibleInterface* kind) const override
    {
        const auto* t = dynamic_cast<const TeilZugang*>(kind);
        if (!t || !_teile.contains(t->stelle()) || QAccessible::accessibleInterface(_teile.value(t->stelle())) != t)
            return -1;
        return t->stelle() < childCount() ? t->stelle() : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        if (!isValid())
            return nullptr;
        const QPoint punkt = _liste->viewport()->mapFromGlobal(QPoint(x, y));
        const QList<KartenTeil> t = teileVon(_liste, _index);
        for (int i = 0; i < t.size(); ++i)
            if (t.at(i).rechteck.contains(punkt))
                return child(i);
        return nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || t != QAccessible::Name)
            return {};
        const QString name = _index.data(Qt::AccessibleTextRole).toString();
        return name.isEmpty() ? _index.data(Qt::DisplayRole).toString() : name;
    }
    void setText(QAccessible::Text, const QString&) override { }
    QRect rect() const override { return isValid() ? aufDemSchirm(_liste, _liste->visualRect(_index)) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invisible = true;
            return s;
        }
        s = grundZustand(_liste, _liste->visualRect(_index));
        s.focusable = true;
        s.focused = _liste->hasFocus() && _liste->currentIndex() == _index;
        s.selectable = true;
        s.selected = _liste->selectionModel() && _liste->selectionModel()->isSelected(_index);
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    // The focus action makes the card the current one, where the keys act.
    QStringList actionNames() const override { return {setFocusAction()}; }
    void doAction(const QString& name) override
    {
        if (!isValid() || name != setFocusAction())
            return;
        _liste->setCurrentIndex(_index);
        _liste->setFocus(Qt::OtherFocusReason);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QAbstractItemView> _liste;
    QPersistentModelIndex _index;
    mutable QHash<int, QAccessible::Id> _teile;
};

// The list of cards: its children are the cards, none while the list is not shown.
class ListenZugang final : public QAccessibleWidget
{
public:
    explicit ListenZugang(QAbstractItemView* liste)
        : QAccessibleWidget(liste, QAccessible::List)
        , _wache(std::make_unique<QObject>())
    {
        if (QAbstractItemModel* m = liste->model()) {
            QObject* w = _wache.get();
            const auto vergessen = [this] { alleVergessen(); };
            QObject::connect(m, &QAbstractItemModel::rowsInserted, w, vergessen);
            QObject::connect(m, &QAbstractItemModel::rowsRemoved, w, vergessen);
            QObject::connect(m, &QAbstractItemModel::rowsMoved, w, vergessen);
            QObject::connect(m, &QAbstractItemModel::layoutChanged, w, vergessen);
            QObject::connect(m, &QAbstractItemModel::modelReset, w, vergessen);
        }
    }
    ~ListenZugang() override
    {
        _wache.reset();
        alleVergessen();
    }

    QAbstractItemView* liste() const { return static_cast<QAbstractItemView*>(widget()); }

    QAccessibleInterface* zeile(int row) const
    {
        if (!liste()->model() || row < 0 || row >= liste()->model()->rowCount())
            return nullptr;
        const auto it = _zeilen.constFind(row);
        if (it != _zeilen.cend())
            return QAccessible::accessibleInterface(*it);
        auto* neu = new ZeilenZugang(liste(), liste()->model()->index(row, 0));
        _zeilen.insert(row, QAccessible::registerAccessibleInterface(neu));
        return neu;
    }

    int childCount() const override
    {
        return liste()->isVisible() && liste()->model() ? liste()->model()->rowCount() : 0;
    }
    QAccessibleInterface* child(int i) const override { return i < childCount() ? zeile(i) : nullptr; }
    int indexOfChild(const QAccessibleInterface* kind) const override
    {
        const auto* z = dynamic_cast<const ZeilenZugang*>(kind);
        if (!z || !z->index().isValid() || z->index().model() != liste()->model() || z->index().row() >= childCount())
            return -1;
        return zeile(z->index().row()) == z ? z->index().row() : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        if (childCount() == 0)
            return nullptr;
        const QPoint punkt = liste()->viewport()->mapFromGlobal(QPoint(x, y));
        if (!liste()->viewport()->rect().contains(punkt))
            return nullptr;
        const QModelIndex index = liste()->indexAt(punkt);
        return index.isValid() ? zeile(index.row()) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        if (childCount() == 0 || !liste()->hasFocus() || !liste()->currentIndex().isValid())
            return nullptr;
        return zeile(liste()->currentIndex().row());
    }

private:
    // The rows came, went, moved or were filled anew: their interfaces are made again when asked for.
    void alleVergessen()
    {
        for (QAccessible::Id id : std::as_const(_zeilen))
            QAccessible::deleteAccessibleInterface(id);
        _zeilen.clear();
    }

    std::unique_ptr<QObject> _wache; // holds the connections to the model
    mutable QHash<int, QAccessible::Id> _zeilen;
};

QAccessibleInterface* zeileVon(QAbstractItemView* liste, int row)
{
    auto* l = dynamic_cast<ListenZugang*>(QAccessible::queryAccessibleInterface(liste));
    return l ? l->zeile(row) : nullptr;
}

QAccessibleInterface* fabrik(const QString&, QObject* objekt)
{
    auto* liste = qobject_cast<QAbstractItemView*>(objekt);
    return quelleVon(liste) ? new ListenZugang(liste) : nullptr;
}

} // namespace

void kartenZugangEinrichten(QAbstractItemView* liste, KartenTeile teile)
{
    static const bool eingerichtet = [] {
        QAccessible::installFactory(&fabrik);
        return true;
    }();
    Q_UNUSED(eingerichtet);
    new KartenQuelle(liste, std::move(teile));
}

} // namespace korbly
