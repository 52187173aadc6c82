#pragma once

// The accessible interface of a list view whose rows have interfaces of their own (rows with painted
// controls, cards): its children are the rows, none while the view is not shown. A row's interface
// is made when it is first asked for and kept while the row is there.

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QRect>

#include <memory>

class QAbstractItemView;

namespace korbly {

// A rectangle of the view's viewport on the screen; an empty one stays empty.
QRect zugangAufDemSchirm(const QAbstractItemView* liste, const QRect& r);

// What a row and its controls share: not shown at all while the view is hidden, off screen while
// the view is scrolled away from `r` (in the viewport).
QAccessible::State zugangGrundZustand(const QAbstractItemView* liste, const QRect& r);

class ZeilenZugangBasis;

class ListenZugangBasis : public QAccessibleWidget
{
public:
    ~ListenZugangBasis() override;

    QAbstractItemView* liste() const;

    // The interface of row `row`, made and registered when first asked for; none outside the
    // model's rows.
    QAccessibleInterface* zeile(int row) const;

    int childCount() const override;
    QAccessibleInterface* child(int i) const override;
    int indexOfChild(const QAccessibleInterface* kind) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

protected:
    // What becomes of the rows' interfaces when rows come, go or move, or the model is filled anew.
    enum class NachUmbau {
        vergessen, // all are deleted and made again when asked for
        mitnehmen, // the rows still there keep theirs under their new place; those of rows that went are deleted
    };

    ListenZugangBasis(QAbstractItemView* liste, NachUmbau nachUmbau);

    // A new interface for the row at `index`; zeile() registers it.
    virtual ZeilenZugangBasis* neueZeile(const QModelIndex& index) const = 0;
    // The row an interface made by neueZeile() stands for now; an invalid index for any other interface.
    static QModelIndex zeilenIndex(const QAccessibleInterface* zeile);

    // The context of further connections to the model: they end before the rows' interfaces go.
    QObject* wache() const { return _wache.get(); }
    // The rows' interfaces made so far, by row.
    const QHash<int, QAccessible::Id>& zeilen() const { return _zeilen; }

private:
    void umgebaut();

    NachUmbau _nachUmbau;
    std::unique_ptr<QObject> _wache; // holds the connections to the model
    mutable QHash<int, QAccessible::Id> _zeilen;
};

// What the interfaces of a row and of a control in a row share: they stand for a place in the view
// (no object of their own), belong to its window and offer actions without keys of their own.
class AnsichtsStueckZugang : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    AnsichtsStueckZugang(QAbstractItemView* liste, const QModelIndex& index);

    const QPersistentModelIndex& index() const { return _index; }

    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    void setText(QAccessible::Text, const QString&) override { }
    void* interface_cast(QAccessible::InterfaceType t) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

protected:
    QAbstractItemView* ansicht() const { return _liste; }

private:
    QPointer<QAbstractItemView> _liste;
    QPersistentModelIndex _index;
};

// One row: a list item while its index is valid, named by the view, focusable, with the focus action
// (the row becomes the current one, where the keys act). Its children are its controls.
class ZeilenZugangBasis : public AnsichtsStueckZugang
{
public:
    using AnsichtsStueckZugang::AnsichtsStueckZugang;

    bool isValid() const override { return ansicht() && index().isValid(); }
    QAccessibleInterface* parent() const override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    // Invisible once the row is gone; otherwise shown or off screen with the view, focusable, and
    // focused while the view has the focus on it.
    QAccessible::State state() const override;
    QStringList actionNames() const override { return {setFocusAction()}; }
    void doAction(const QString& name) override;
};

// One control in a row: no children; its parent is its row.
class SteuerZugangBasis : public AnsichtsStueckZugang
{
public:
    using AnsichtsStueckZugang::AnsichtsStueckZugang;

    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
};

} // namespace korbly
