/*
 * Builds the screen-reader tree for item views whose rows are cards. kartenZugangEinrichten
 * installs a factory once and attaches a KartenQuelle child that holds the owner's description
 * callback. The factory answers only for views that carry such a child, giving a ListenZugang
 * whose rows are ZeilenZugang. A row's children are TeilZugang objects known only by their place
 * in the card's reading order. Each query on one calls the callback again, so it always reports
 * the card as it is now. Row and control interfaces are registered with QAccessible and deleted by
 * whoever cached them.
 */
#include "gui/widgets/karten_zugang.h"
#include "gui/widgets/listen_zugang.h"

#include <QAbstractItemView>
#include <QHash>
#include <QItemSelectionModel>

#include <optional>

namespace korbly {

namespace {

// Holds a view's description of its cards, as a child of the view.
class KartenQuelle final : public QObject
{
public:
    // Parenting to the view ties the source's lifetime to the view and lets quelleVon find it
    // among the view's children.
    KartenQuelle(QAbstractItemView* liste, KartenTeile teile)
        : QObject(liste)
        , teile(std::move(teile))
    {
    }
    const KartenTeile teile;
};

// Returns nullptr for a null view or for a view with no KartenQuelle child.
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
    // Calls the callback afresh on every call; an invalid index gives an empty list.
    return q && index.isValid() ? q->teile(index) : QList<KartenTeil>();
}

// One control of a card, found by its place in the card's reading order.
class TeilZugang final : public SteuerZugangBasis
{
public:
    TeilZugang(QAbstractItemView* liste, const QModelIndex& index, int stelle)
        : SteuerZugangBasis(liste, index)
        , _stelle(stelle)
    {
    }

    int stelle() const { return _stelle; }

    // Valid only while the card still has a control at this place; a card that lost controls makes
    // the interface invalid.
    bool isValid() const override { return teil().has_value(); }

    QString text(QAccessible::Text t) const override
    {
        const std::optional<KartenTeil> k = teil();
        // Only the Name text is answered; every other text kind is empty.
        return k && t == QAccessible::Name ? k->name : QString();
    }
    QRect rect() const override
    {
        const std::optional<KartenTeil> k = teil();
        return k ? zugangAufDemSchirm(ansicht(), k->rechteck) : QRect();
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
        // A control that no longer exists is reported as invisible.
        if (!k) {
            s.invisible = true;
            return s;
        }
        s = zugangGrundZustand(ansicht(), k->rechteck);
        s.disabled = !k->aktiv;
        return s;
    }

    QStringList actionNames() const override
    {
        const std::optional<KartenTeil> k = teil();
        // The press action is offered only for an active control that has a callback.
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

private:
    // Fetches the card's controls again on each call. Returns nullopt when the view or row is
    // gone, or when the card now has too few controls: a card with 3 controls and _stelle 3 gives
    // nullopt.
    std::optional<KartenTeil> teil() const
    {
        if (!ansicht() || !index().isValid())
            return std::nullopt;
        const QList<KartenTeil> t = teileVon(ansicht(), index());
        if (_stelle >= t.size())
            return std::nullopt;
        return t.at(_stelle);
    }

    int _stelle;
};

// One card: a list item named with the row's accessible text; its children are its controls.
class ZeilenZugang final : public ZeilenZugangBasis
{
public:
    using ZeilenZugangBasis::ZeilenZugangBasis;
    // The control interfaces are held by QAccessible under the ids cached here, so this row
    // deletes them.
    ~ZeilenZugang() override
    {
        for (QAccessible::Id id : std::as_const(_teile))
            QAccessible::deleteAccessibleInterface(id);
    }

    // Control interfaces are made lazily and cached by position, so asking for the same i returns
    // the same registered interface.
    QAccessibleInterface* child(int i) const override
    {
        if (i < 0 || i >= childCount())
            return nullptr;
        const auto it = _teile.constFind(i);
        if (it != _teile.cend())
            return QAccessible::accessibleInterface(*it);
        auto* neu = new TeilZugang(ansicht(), index(), i);
        _teile.insert(i, QAccessible::registerAccessibleInterface(neu));
        return neu;
    }
    int childCount() const override { return isValid() ? static_cast<int>(teileVon(ansicht(), index()).size()) : 0; }
    int indexOfChild(const QAccessibleInterface* kind) const override
    {
        const auto* t = dynamic_cast<const TeilZugang*>(kind);
        // Recognised only if it is the very interface cached for that position in this row. A
        // TeilZugang of another row at the same place gives -1.
        if (!t || !_teile.contains(t->stelle()) || QAccessible::accessibleInterface(_teile.value(t->stelle())) != t)
            return -1;
        // Still -1 if the card has since shrunk below that position.
        return t->stelle() < childCount() ? t->stelle() : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        if (!isValid())
            return nullptr;
        // Control rectangles are in viewport coordinates, so the screen point is mapped first.
        // When rectangles overlap, the earliest control in reading order wins.
        const QPoint punkt = ansicht()->viewport()->mapFromGlobal(QPoint(x, y));
        const QList<KartenTeil> t = teileVon(ansicht(), index());
        for (int i = 0; i < t.size(); ++i)
            if (t.at(i).rechteck.contains(punkt))
                return child(i);
        return nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || t != QAccessible::Name)
            return {};
        const QString name = index().data(Qt::AccessibleTextRole).toString();
        // Falls back to the display text when the row has no accessible text.
        return name.isEmpty() ? index().data(Qt::DisplayRole).toString() : name;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = ZeilenZugangBasis::state();
        if (!isValid())
            return s;
        s.selectable = true;
        // Not selected when the view has no selection model.
        s.selected = ansicht()->selectionModel() && ansicht()->selectionModel()->isSelected(index());
        return s;
    }

private:
    // mutable, because the const child() fills the cache.
    mutable QHash<int, QAccessible::Id> _teile;
};

// The list of cards: its children are the cards, none while the list is not shown. When rows come,
// go or move, the cards' interfaces are made again when asked for.
class ListenZugang final : public ListenZugangBasis
{
public:
    // vergessen: every model change drops all rows, and with them their position-based control
    // caches, which would otherwise be stale.
    explicit ListenZugang(QAbstractItemView* liste)
        : ListenZugangBasis(liste, NachUmbau::vergessen)
    {
    }

protected:
    ZeilenZugangBasis* neueZeile(const QModelIndex& index) const override { return new ZeilenZugang(liste(), index); }
};

// Qt asks installed factories about every object whose interface is requested. Returning nullptr
// leaves any object other than a card view to Qt's own handling.
QAccessibleInterface* fabrik(const QString&, QObject* objekt)
{
    auto* liste = qobject_cast<QAbstractItemView*>(objekt);
    return quelleVon(liste) ? new ListenZugang(liste) : nullptr;
}

} // namespace

void kartenZugangEinrichten(QAbstractItemView* liste, KartenTeile teile)
{
    // A function-local static is initialised exactly once, so the factory is installed only on the
    // first call, however many views use it.
    static const bool eingerichtet = [] {
        QAccessible::installFactory(&fabrik);
        return true;
    }();
    Q_UNUSED(eingerichtet);
    // Owned by the view through its QObject parent.
    new KartenQuelle(liste, std::move(teile));
}

} // namespace korbly
