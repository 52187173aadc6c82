#pragma once

// The accessible interface of a list view whose rows have interfaces of their own (rows with painted
// controls, cards): its children are the rows, none while the view is not shown. A row's interface
// is made when it is first asked for and kept while the row is there.

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QModelIndex>
#include <QRect>

#include <memory>

class QAbstractItemView;

namespace korbly {

// A rectangle of the view's viewport on the screen; an empty one stays empty.
QRect zugangAufDemSchirm(const QAbstractItemView* liste, const QRect& r);

// What a row and its controls share: not shown at all while the view is hidden, off screen while
// the view is scrolled away from `r` (in the viewport).
QAccessible::State zugangGrundZustand(const QAbstractItemView* liste, const QRect& r);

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
    virtual QAccessibleInterface* neueZeile(const QModelIndex& index) const = 0;
    // The row an interface made by neueZeile() stands for now; an invalid index for any other interface.
    virtual QModelIndex zeilenIndex(const QAccessibleInterface* zeile) const = 0;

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

} // namespace korbly
