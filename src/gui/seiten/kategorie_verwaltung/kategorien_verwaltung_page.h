#pragma once

#include "core/state/kategorien_verwaltung_state.h"
#include "gui/seiten/kategorie_verwaltung/kategorien_verwaltung_dialoge.h"
#include "gui/seiten/seite.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

class QLabel;
class QListView;
class QToolButton;

namespace korbly {

class Notifier;

// The categories as rows of the management list: the display name and "N Produkte". Rows can be
// dragged to another place; a drop moves the category in the state.
class KategorienModell : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Rollen { ProduktZeileRolle = Qt::UserRole + 1 };
    static inline const QString mimeTyp = QStringLiteral("application/x-korbly-kategorie-position");

    explicit KategorienModell(KategorienVerwaltungState& state, QObject* parent = nullptr);

    void neuLaden();
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) override;
    // A drag inside the list: the row moves before `destinationChild`.
    bool moveRows(const QModelIndex& sourceParent, int sourceRow, int count, const QModelIndex& destinationParent,
                  int destinationChild) override;

private:
    KategorienVerwaltungState& _state;
};

// Draws a category card: drag handle, name in bold, "N Produkte" in grey, and the edit and the red
// delete button at the right, each with its tooltip; a click on a button is reported.
class KategorieKarteDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum class Knopf { bearbeiten, loeschen };
    static constexpr Knopf knoepfe[] = {Knopf::bearbeiten, Knopf::loeschen};

    // `sprache`: the language of the buttons' tooltips.
    explicit KategorieKarteDelegate(QString sprache, QObject* parent = nullptr);

    static QRect bearbeitenRechteck(const QRect& zeile);
    static QRect loeschenRechteck(const QRect& zeile);
    // The zone a click on the button acts on, and the icon drawn in its middle.
    static QRect knopfRechteck(const QRect& zeile, Knopf knopf);
    static QRect gemaltesRechteck(const QRect& zeile, Knopf knopf);
    QString knopfText(Knopf knopf) const;
    // What a click on the button of the card in `row` does.
    void ausloesen(Knopf knopf, int row);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

Q_SIGNALS:
    void bearbeiten(int row);
    void loeschen(int row);

private:
    QString _sprache;
};

// `KategorienVerwaltungPage`: all categories as reorderable cards with their number of products;
// add ("+", Ctrl+N), edit (Enter, F2, the pencil), delete (Delete, the bin), move (drag, Alt+Up,
// Alt+Down, "Nach oben"/"Nach unten" in the context menu), merge, help. Screen readers reach each
// card's edit and delete button as the children of its row.
//
// Object names: "kategorien_verwaltung_seite"; the list "kategorien_liste"; the empty text
// "keine_kategorien"; title buttons "csv_import_button", "csv_export_button", "hilfe_button",
// "zusammenfuehren_button"; the add button "kategorie_hinzufuegen_button"; the context menu
// "kategorie_menue" with the actions "menue_bearbeiten", "menue_loeschen", "menue_nach_oben",
// "menue_nach_unten".
class KategorienVerwaltungPage : public Seite
{
    Q_OBJECT

public:
    KategorienVerwaltungPage(KategorienVerwaltungKontext kontext, Notifier& notifier,
                             GuiKategorienVerwaltungPrompts::Editor editor, QWidget* parent = nullptr);
    ~KategorienVerwaltungPage() override;

    KategorienVerwaltungState& state() { return *_state; }
    QListView* liste() const { return _liste; }
    KategorienModell& modell() { return *_modell; }
    KategorieKarteDelegate& delegate() { return *_delegate; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void neuZeichnen(int auswahl);
    int aktuelleZeile() const;
    void zeigeKontextMenue(const QPoint& pos);
    void setzeHinzufuegenKnopf();

    Notifier& _notifier;
    GuiKategorienVerwaltungPrompts _prompts;
    KategorienVerwaltungState* _state = nullptr;
    KategorienModell* _modell = nullptr;
    KategorieKarteDelegate* _delegate = nullptr;
    QListView* _liste = nullptr;
    QLabel* _leer = nullptr;
    QToolButton* _hinzufuegen = nullptr;
};

} // namespace korbly
