#include "gui/widgets/karten_zugang.h"
#include "gui/widgets/listen_zugang.h"

#include <QAbstractItemView>
#include <QHash>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWindow>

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
        return k ? zugangAufDemSchirm(_liste, k->rechteck) : QRect();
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
        s = zugangGrundZustand(_liste, k->rechteck);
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
    QRect rect() const override { return isValid() ? zugangAufDemSchirm(_liste, _liste->visualRect(_index)) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invisible = true;
            return s;
        }
        s = zugangGrundZustand(_liste, _liste->visualRect(_index));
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

// The list of cards: its children are the cards, none while the list is not shown. When rows come,
// go or move, the cards' interfaces are made again when asked for.
class ListenZugang final : public ListenZugangBasis
{
public:
    explicit ListenZugang(QAbstractItemView* liste)
        : ListenZugangBasis(liste, NachUmbau::vergessen)
    {
    }

protected:
    QAccessibleInterface* neueZeile(const QModelIndex& index) const override
    {
        return new ZeilenZugang(liste(), index);
    }
    QModelIndex zeilenIndex(const QAccessibleInterface* zeile) const override
    {
        const auto* z = dynamic_cast<const ZeilenZugang*>(zeile);
        return z ? QModelIndex(z->index()) : QModelIndex();
    }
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
