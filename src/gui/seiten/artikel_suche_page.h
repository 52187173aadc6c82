#pragma once

#include "core/state/artikel_suche_state.h"
#include "gui/seiten/seite.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <memory>

class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;

namespace korbly {

class NamensVorschlagPopup;
class Notifier;

// The hits of the search as a list model. Roles: Qt::DisplayRole the shown name, SucheItemRolle the
// index into `treffer()`.
class SucheTrefferModell : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;
    void setTreffer(QList<SucheItem> treffer);
    const QList<SucheItem>& treffer() const { return _treffer; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<SucheItem> _treffer;
};

// Paints a hit row: tint, leading icon, title (struck through when on the list), category, and for
// hits with an article the colour and remove buttons at the right.
class SucheTrefferDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int zeilenHoehe = 64;

    // Where the two buttons of a row lie, in viewport coordinates of the row's rectangle.
    static QRect farbKnopf(const QRect& zeile);
    static QRect entfernenKnopf(const QRect& zeile);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // The tooltips of the two buttons.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

Q_SIGNALS:
    void angetippt(int zeile);
    void farbeGeklickt(int zeile);
    void entfernenGeklickt(int zeile);
};

// The article search page: a search field, the number of hits and the hit list over all standard
// products and the list's other articles. A click on a hit adds it with a count (or opens an article
// on the list for editing); the row buttons recolour or remove an article on the list. Keyboard:
// Enter acts like a click, Delete removes, the context menu key offers colour and removal.
//
// While the search text is typed, names are suggested under the field (NamensVorschlagPopup);
// taking one makes it the search text.
//
// Object names: "suche_feld", "suche_leeren", "namens_vorschlaege", "treffer_anzahl", "treffer_liste",
// "keine_treffer"; the count dialog "anzahl_dialog" with "anzahl_minus", "anzahl_wert", "anzahl_plus", "abbrechen",
// "hinzufuegen".
class ArtikelSuchePage : public Seite
{
    Q_OBJECT

public:
    ArtikelSuchePage(ArtikelSucheKontext kontext, Notifier& notifier, QWidget* parent = nullptr);
    ~ArtikelSuchePage() override;

    ArtikelSucheState& state() { return *_state; }
    QLineEdit* suchFeld() const { return _suchFeld; }
    NamensVorschlagPopup* vorschlaege() const { return _vorschlaege; }
    QListView* liste() const { return _liste; }
    const QList<SucheItem>& treffer() const { return _modell->treffer(); }
    // The row rectangle of a hit in the list's viewport (for clicks).
    QRect zeilenRechteck(int zeile) const;

    // Draws the hits anew from the main page's current data.
    void neuZeichnen();

private:
    void zeigeKontextMenue(const QPoint& pos);

    std::unique_ptr<ArtikelSuchePrompts> _prompts;
    std::unique_ptr<ArtikelSucheState> _state;
    QLineEdit* _suchFeld = nullptr;
    NamensVorschlagPopup* _vorschlaege = nullptr;
    QAction* _leeren = nullptr;
    QLabel* _anzahl = nullptr;
    QStackedWidget* _ansicht = nullptr;
    QListView* _liste = nullptr;
    QLabel* _keineTreffer = nullptr;
    SucheTrefferModell* _modell = nullptr;
    SucheTrefferDelegate* _delegate = nullptr;
};

// The questions of the search page as dialogs over `parent`.
class GuiArtikelSuchePrompts final : public ArtikelSuchePrompts
{
public:
    explicit GuiArtikelSuchePrompts(QWidget* parent);
    QCoro::Task<std::optional<qint64>> waehleAnzahl() override;
    QCoro::Task<std::optional<FarbWahl>> waehleFarbe(std::optional<QString> aktuelleFarbe) override;

private:
    QWidget* _parent;
};

} // namespace korbly
