#pragma once

#include "core/state/namens_vorschlaege.h"

#include <QAbstractListModel>
#include <QList>
#include <QListView>
#include <QObject>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

class QLineEdit;

namespace korbly {

// The suggestions as a list model. Qt::DisplayRole the shown name, Qt::AccessibleTextRole the name
// and the category as read, Qt::ToolTipRole the category, Qt::UserRole the category as shown.
class VorschlagsModell : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;
    void setVorschlaege(QList<NamensVorschlag> vorschlaege);
    const QList<NamensVorschlag>& vorschlaege() const { return _vorschlaege; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<NamensVorschlag> _vorschlaege;
};

// A suggestion row: the name at the left, its category in grey at the right.
class VorschlagsDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int zeilenHoehe = 36;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Suggestions under a text field while the user types. The list opens below the field (above it
// where the window has no room below), inside the field's window, as the user edits the text; text
// set by the program (a chosen suggestion, dictation, a command word) does not open it.
//
// Keys while it is open, taken before the field and its window's shortcuts see them: Down and Up
// move the highlight (past either end back to the typed text), Page Down and Page Up jump, Enter
// takes the highlighted suggestion, Esc closes. Enter with nothing highlighted closes the list and
// reaches the field as usual. A click takes a row. The list never takes the keyboard focus (a click
// on it leaves it with the field); it closes when the field loses it.
//
// Taking a suggestion puts its stored name into the field and then emits `gewaehlt`.
//
// Object name of the list: "namens_vorschlaege"; its accessible name "namens_vorschlaege".
class NamensVorschlagPopup : public QObject
{
    Q_OBJECT

public:
    // `quelle` builds the candidates; it is asked on the first edit and again after `veraltet()`.
    using Quelle = std::function<NamensVorschlaege()>;

    NamensVorschlagPopup(QLineEdit* feld, Quelle quelle);
    ~NamensVorschlagPopup() override;

    // The candidates have changed: they are built anew on the next edit.
    void veraltet();

    QListView* liste() const { return _liste; }
    bool istOffen() const;
    const QList<NamensVorschlag>& vorschlaege() const { return _modell->vorschlaege(); }
    // The highlighted row; -1 when none.
    int markiert() const;

    // Shows the suggestions for the field's current text (as an edit does).
    void zeigeFuerText();
    void schliessen();

Q_SIGNALS:
    void gewaehlt(const NamensVorschlag& vorschlag);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void platzieren();
    void bewege(int schritt);
    void markiere(int zeile);
    void waehle(int zeile);
    void beobachteVorfahren(bool an);

    QPointer<QLineEdit> _feld;
    Quelle _quelle;
    std::optional<NamensVorschlaege> _kandidaten;
    QString _fuerText; // the text the shown suggestions are for
    QPointer<QListView> _liste;
    VorschlagsModell* _modell = nullptr;
    QList<QPointer<QWidget>> _vorfahren; // watched while open: their moves and resizes move the list
};

} // namespace korbly
