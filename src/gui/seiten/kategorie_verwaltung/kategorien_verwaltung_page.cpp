/*
 * Shows the categories as a reorderable list of cards and passes every user action on to
 * `KategorienVerwaltungState`. `KategorienModell` holds no data of its own: it reads the state's
 * `_kategorien` and is fully reset by `neuLaden` whenever the state emits `neuZeichnen`.
 * `KategorieKarteDelegate` paints each card and hit-tests its edit and delete buttons with the
 * same rectangle functions, so clicks, tooltips and screen reader actions all meet the drawn
 * icons. The page wires the title bar buttons, context menu, keys, drag and drop and the floating
 * add button to state methods. The state changes the list and signals back, and the page then
 * redraws and restores the selection.
 */
#include "gui/seiten/kategorie_verwaltung/kategorien_verwaltung_page.h"

#include "core/platform/notifier.h"
#include "core/text/hilfe_texte.h"
#include "core/text/ui_texte.h"
#include "gui/dialoge/dialog_basis.h"
#include "gui/dialoge/hilfe_dialog.h"
#include "gui/material_icons.h"
#include "gui/widgets/karten_zugang.h"

#include <QGraphicsDropShadowEffect>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace korbly {

namespace {

const QColor seitenBlau(0x19, 0x76, 0xD2);
// Fixed height of every card row, used by `sizeHint`.
constexpr int kartenHoehe = 68;
// Side of each square button hit area on a card.
constexpr int knopfBreite = 40;

} // namespace

// ---- KategorienModell ----

KategorienModell::KategorienModell(KategorienVerwaltungState& state, QObject* parent)
    : QAbstractListModel(parent)
    , _state(state)
{
}

// Resets the model without touching any data, so the view asks again for rows and data after the
// state has changed. The reset clears the current index, which `neuZeichnen` restores.
void KategorienModell::neuLaden()
{
    beginResetModel();
    endResetModel();
}

int KategorienModell::rowCount(const QModelIndex& parent) const
{
    // A flat list: valid parents have no children.
    return parent.isValid() ? 0 : static_cast<int>(_state._kategorien.size());
}

// A row past the end of the state's list gives an empty value. A category with 3 products shows "3
// Produkte" on the second line and is read out as "<name>, 3 Produkte".
QVariant KategorienModell::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= _state._kategorien.size())
        return {};
    const Kategorie& k = _state._kategorien[index.row()];
    const QString produkte = QString::number(k.produkte.size()) + QStringLiteral(" Produkte");
    switch (role) {
    case Qt::DisplayRole:
        return KategorienVerwaltungState::anzeigeName(k);
    case ProduktZeileRolle:
        return produkte;
    case Qt::AccessibleTextRole:
        return KategorienVerwaltungState::anzeigeName(k) + QStringLiteral(", ") + produkte;
    default:
        return {};
    }
}

// Only the root (invalid index) accepts drops, so cards can be placed between rows but never
// become children of a row.
Qt::ItemFlags KategorienModell::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

Qt::DropActions KategorienModell::supportedDropActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions KategorienModell::supportedDragActions() const
{
    return Qt::MoveAction;
}

QStringList KategorienModell::mimeTypes() const
{
    return {mimeTyp};
}

// Encodes only the first dragged row, as decimal text; the list allows a single selection.
QMimeData* KategorienModell::mimeData(const QModelIndexList& indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    auto* daten = new QMimeData;
    daten->setData(mimeTyp, QByteArray::number(indexes.first().row()));
    return daten;
}

bool KategorienModell::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&) const
{
    return data && data->hasFormat(mimeTyp);
}

// Decodes the dragged row and moves it through the state. Examples: dropping row 3 between rows 0
// and 1 gives `row` 1, so `verschieben(3, 1)`; dropping below the last of 5 rows gives `row` -1
// with no parent, so `neu` is 5.
bool KategorienModell::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int, const QModelIndex& parent)
{
    if (!data || !data->hasFormat(mimeTyp) || action == Qt::IgnoreAction)
        return false;
    bool ok = false;
    const int alt = data->data(mimeTyp).toInt(&ok);
    // Data that does not parse as a number is refused and nothing moves.
    if (!ok)
        return false;
    // Dropped onto a row: before it; between rows: there; below the last row: at the end.
    int neu = row;
    if (neu < 0)
        neu = parent.isValid() ? parent.row() : rowCount();
    _state.verschieben(alt, neu);
    // The state has moved it: the view must not remove the dragged row.
    return false;
}

// Accepts only a single top-level row and leaves the move to the state; the model is then reset by
// the state's redraw.
bool KategorienModell::moveRows(const QModelIndex& sourceParent, int sourceRow, int count, const QModelIndex& destinationParent,
                                int destinationChild)
{
    if (sourceParent.isValid() || destinationParent.isValid() || count != 1)
        return false;
    _state.verschieben(sourceRow, destinationChild);
    return true;
}

// ---- KategorieKarteDelegate ----

KategorieKarteDelegate::KategorieKarteDelegate(QString sprache, QObject* parent)
    : QStyledItemDelegate(parent)
    , _sprache(std::move(sprache))
{
}

// For a row (0, 0, 400×68) the card spans x 12..387 and y 4..63, with center y 33. Delete is then
// the 40×40 square at x 339, y 13; edit is shifted left by 44, to x 295.
QRect KategorieKarteDelegate::loeschenRechteck(const QRect& zeile)
{
    const QRect karte = zeile.adjusted(12, 4, -12, -4);
    return QRect(karte.right() - 8 - knopfBreite, karte.center().y() - knopfBreite / 2, knopfBreite, knopfBreite);
}

QRect KategorieKarteDelegate::bearbeitenRechteck(const QRect& zeile)
{
    return loeschenRechteck(zeile).translated(-knopfBreite - 4, 0);
}

QRect KategorieKarteDelegate::knopfRechteck(const QRect& zeile, Knopf knopf)
{
    return knopf == Knopf::bearbeiten ? bearbeitenRechteck(zeile) : loeschenRechteck(zeile);
}

// An inset of 9 on each side turns the 40-pixel hit square into the 22-pixel square the icons are
// painted at.
QRect KategorieKarteDelegate::gemaltesRechteck(const QRect& zeile, Knopf knopf)
{
    return knopfRechteck(zeile, knopf).adjusted(9, 9, -9, -9);
}

// Text used both for tooltips and for the buttons' accessible names.
QString KategorieKarteDelegate::knopfText(Knopf knopf) const
{
    return UiTexte::translate(knopf == Knopf::bearbeiten ? QStringLiteral("bearbeiten") : QStringLiteral("loeschen"),
                              _sprache);
}

// Shared entry point for mouse clicks and screen reader presses, so both emit the same
// `bearbeiten` or `loeschen` signal with the row.
void KategorieKarteDelegate::ausloesen(Knopf knopf, int row)
{
    if (knopf == Knopf::bearbeiten)
        Q_EMIT bearbeiten(row);
    else
        Q_EMIT loeschen(row);
}

QSize KategorieKarteDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The width follows the view and the height is fixed, which suits `setUniformItemSizes`.
    return QSize(option.rect.width(), kartenHoehe);
}

void KategorieKarteDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRectF karte = QRectF(option.rect.adjusted(12, 4, -12, -4)).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool gewaehlt = option.state & QStyle::State_Selected;
    const bool fokus = option.state & QStyle::State_HasFocus;
    // Selected cards get a blue 2-pixel border on a light blue fill; a card that only has focus
    // keeps the grey border but 2 pixels wide.
    p->setPen(QPen(gewaehlt ? seitenBlau : DialogFarben::hellGrau, gewaehlt || fokus ? 2 : 1));
    p->setBrush(gewaehlt ? QColor(0xF1, 0xF6, 0xFD) : QColor(Qt::white));
    p->drawRoundedRect(karte, 12, 12);

    const int mitte = option.rect.center().y();
    const QIcon griff = MaterialIcons::icon(QStringLiteral("drag_indicator"), DialogFarben::mittelGrau, 24);
    griff.paint(p, QRect(option.rect.left() + 22, mitte - 12, 24, 24));

    const int textLinks = option.rect.left() + 56;
    // The text runs from 56 pixels in, after the drag handle, to 8 pixels before the edit button.
    // The name is cut off with "…" to fit that width.
    const int textRechts = bearbeitenRechteck(option.rect).left() - 8;
    QFont fett = option.font;
    fett.setBold(true);
    fett.setPixelSize(15);
    p->setFont(fett);
    p->setPen(DialogFarben::text);
    const QString name = QFontMetrics(fett).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                       textRechts - textLinks);
    p->drawText(QRect(textLinks, mitte - 20, textRechts - textLinks, 20), Qt::AlignLeft | Qt::AlignVCenter, name);
    QFont klein = option.font;
    klein.setPixelSize(12);
    p->setFont(klein);
    p->setPen(DialogFarben::textGrau);
    p->drawText(QRect(textLinks, mitte + 2, textRechts - textLinks, 18), Qt::AlignLeft | Qt::AlignVCenter,
                index.data(KategorienModell::ProduktZeileRolle).toString());

    MaterialIcons::icon(QStringLiteral("edit"), seitenBlau, 22).paint(p, gemaltesRechteck(option.rect, Knopf::bearbeiten));
    MaterialIcons::icon(QStringLiteral("delete"), DialogFarben::rot, 22).paint(p, gemaltesRechteck(option.rect, Knopf::loeschen));
    // Restores the painter state saved at the start, so pen, font and antialiasing do not carry
    // over to other items.
    p->restore();
}

bool KategorieKarteDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                         const QModelIndex& index)
{
    // Only a left-button release inside a button's hit area triggers it, and the event is then
    // consumed. Anything else goes to the base class for selection and dragging.
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* maus = static_cast<QMouseEvent*>(event);
        if (maus->button() == Qt::LeftButton) {
            const QPoint pos = maus->position().toPoint();
            for (Knopf k : knoepfe)
                if (knopfRechteck(option.rect, k).contains(pos)) {
                    ausloesen(k, index.row());
                    return true;
                }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool KategorieKarteDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                       const QModelIndex& index)
{
    // Tooltips are shown only over the two buttons. Passing the button rectangle hides the tip
    // once the pointer leaves it; elsewhere the base class handles the event.
    if (event && event->type() == QEvent::ToolTip)
        for (Knopf k : knoepfe)
            if (knopfRechteck(option.rect, k).contains(event->pos())) {
                QToolTip::showText(event->globalPos(), knopfText(k), view, knopfRechteck(option.rect, k));
                return true;
            }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

// ---- KategorienVerwaltungPage ----

KategorienVerwaltungPage::KategorienVerwaltungPage(KategorienVerwaltungKontext kontext, Notifier& notifier,
                                                   GuiKategorienVerwaltungPrompts::Editor editor, QWidget* parent)
    : Seite(UiTexte::translate(QStringLiteral("kategorien_verwalten"), kontext.aktuelleSprache), seitenBlau, parent)
    , _notifier(notifier)
    , _prompts(this, kontext.aktuelleSprache, std::move(editor))
{
    setObjectName(QStringLiteral("kategorien_verwaltung_seite"));
    const QString sprache = kontext.aktuelleSprache;
    // The state receives the prompts built in the initializer list and is a child of this page.
    _state = new KategorienVerwaltungState(std::move(kontext), &_prompts, notifier, this);

    // The title bar's buttons.
    QToolButton* import = titelKnopf(QStringLiteral("csv_import_button"), QStringLiteral("download"), QStringLiteral("CSV importieren"));
    QToolButton* export_ = titelKnopf(QStringLiteral("csv_export_button"), QStringLiteral("upload"), QStringLiteral("CSV exportieren"));
    QToolButton* hilfe = titelKnopf(QStringLiteral("hilfe_button"), QStringLiteral("help_outline"), QStringLiteral("Hilfe"));
    QToolButton* zusammen = titelKnopf(QStringLiteral("zusammenfuehren_button"), QStringLiteral("merge"),
                                       UiTexte::translate(QStringLiteral("kategorien_zusammenfuehren"), sprache));
    // Import, export and merge are done entirely by the state; the page only forwards the clicks.
    connect(import, &QToolButton::clicked, this, [this] { _state->_importCategories(); });
    connect(export_, &QToolButton::clicked, this, [this] { _state->_exportCategories(); });
    connect(hilfe, &QToolButton::clicked, this, [this, sprache] {
        zeigeHilfe(this, hilfeTitel(HilfeSeite::kategorienVerwalten), hilfeEintraege(HilfeSeite::kategorienVerwalten), sprache);
    });
    connect(zusammen, &QToolButton::clicked, this, [this] { _state->_kategorienZusammenfuehren(); });
    for (QToolButton* k : {import, export_, hilfe, zusammen})
        aktionen()->addWidget(k);

    // The list of cards.
    _modell = new KategorienModell(*_state, this);
    _delegate = new KategorieKarteDelegate(sprache, this);
    _liste = new QListView(this);
    _liste->setObjectName(QStringLiteral("kategorien_liste"));
    _liste->setModel(_modell);
    // Screen readers find the cards' buttons where they are drawn; pressing one clicks it.
    kartenZugangEinrichten(_liste, [this](const QModelIndex& index) {
        QList<KartenTeil> teile;
        const QRect zeile = _liste->visualRect(index);
        for (KategorieKarteDelegate::Knopf k : KategorieKarteDelegate::knoepfe)
            teile.append({QAccessible::Button, _delegate->knopfText(k), KategorieKarteDelegate::gemaltesRechteck(zeile, k),
                          true, [this, k, row = index.row()] { _delegate->ausloesen(k, row); }});
        return teile;
    });
    _liste->setAccessibleName(UiTexte::translate(QStringLiteral("kategorien_verwalten"), sprache));
    _liste->setItemDelegate(_delegate);
    _liste->setUniformItemSizes(true);
    _liste->setSelectionMode(QAbstractItemView::SingleSelection);
    _liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Internal reordering by drag and drop goes through the model's MIME data and `dropMimeData`
    // as a move.
    _liste->setDragEnabled(true);
    _liste->setAcceptDrops(true);
    _liste->setDropIndicatorShown(true);
    _liste->setDragDropMode(QAbstractItemView::DragDrop);
    _liste->setDefaultDropAction(Qt::MoveAction);
    _liste->setFrameShape(QFrame::NoFrame);
    // The bottom padding of 80 pixels lets the last card scroll clear of the floating button,
    // which is 56 pixels high and sits 20 pixels from the edge.
    _liste->setStyleSheet(QStringLiteral("QListView { background: #FAFAFA; padding-top: 8px; padding-bottom: 80px; }"));
    _liste->setContextMenuPolicy(Qt::CustomContextMenu);
    // Filters the list's key presses for reordering, editing and deleting; see `eventFilter`.
    _liste->installEventFilter(this);
    connect(_liste, &QListView::customContextMenuRequested, this, &KategorienVerwaltungPage::zeigeKontextMenue);
    connect(_liste, &QListView::doubleClicked, this, [this](const QModelIndex& i) { _state->_kategorieBearbeiten(i.row()); });
    connect(_delegate, &KategorieKarteDelegate::bearbeiten, this, [this](int row) { _state->_kategorieBearbeiten(row); });
    connect(_delegate, &KategorieKarteDelegate::loeschen, this, [this](int row) { _state->_kategorieLoeschen(row); });
    inhalt()->addWidget(_liste, 1);

    // Shown instead of the list while there are no categories.
    _leer = new QLabel(QStringLiteral("Keine Kategorien vorhanden"), this);
    _leer->setObjectName(QStringLiteral("keine_kategorien"));
    _leer->setTextFormat(Qt::PlainText);
    _leer->setAlignment(Qt::AlignCenter);
    _leer->setStyleSheet(QStringLiteral("color: #757575; font-size: 16px;"));
    inhalt()->addWidget(_leer, 1);

    // The floating add button; Ctrl+N does the same.
    _hinzufuegen = new QToolButton(this);
    _hinzufuegen->setObjectName(QStringLiteral("kategorie_hinzufuegen_button"));
    _hinzufuegen->setAccessibleName(UiTexte::translate(QStringLiteral("neue_kategorie"), sprache));
    _hinzufuegen->setToolTip(_hinzufuegen->accessibleName());
    _hinzufuegen->setIcon(MaterialIcons::icon(QStringLiteral("add"), Qt::white, 28));
    _hinzufuegen->setIconSize(QSize(28, 28));
    _hinzufuegen->setFixedSize(56, 56);
    _hinzufuegen->setCursor(Qt::PointingHandCursor);
    _hinzufuegen->setStyleSheet(QStringLiteral("QToolButton { background: #1976D2; border-radius: 28px; border: none; }"
                                               " QToolButton:hover { background: #1565C0; }"
                                               " QToolButton:focus { border: 3px solid #90CAF9; }"));
    auto* schatten = new QGraphicsDropShadowEffect(_hinzufuegen);
    schatten->setBlurRadius(12);
    schatten->setOffset(0, 3);
    schatten->setColor(QColor(0, 0, 0, 90));
    _hinzufuegen->setGraphicsEffect(schatten);
    connect(_hinzufuegen, &QToolButton::clicked, this, [this] { _state->_kategorieHinzufuegen(); });
    // The platform's standard "New" key sequence, such as Ctrl+N, adds a category like the button
    // does.
    auto* neu = new QShortcut(QKeySequence::New, this);
    connect(neu, &QShortcut::activated, this, [this] { _state->_kategorieHinzufuegen(); });

    connect(_state, &KategorienVerwaltungState::neuZeichnen, this, &KategorienVerwaltungPage::neuZeichnen);
    // Initial draw: the first row is selected if there is one, otherwise none.
    neuZeichnen(_state->_kategorien.isEmpty() ? -1 : 0);
    setFocusProxy(_liste);
}

KategorienVerwaltungPage::~KategorienVerwaltungPage()
{
    // The state is told to dispose before Qt deletes it as a child of this page.
    _state->dispose();
}

// `auswahl` ≥ 0 selects that row, and -1 keeps the row that was current before the reset. A row
// out of range is ignored, so after deleting the last of 3 cards the old row 2 no longer exists
// and nothing is made current.
void KategorienVerwaltungPage::neuZeichnen(int auswahl)
{
    const int vorher = aktuelleZeile();
    _modell->neuLaden();
    const bool leer = _state->_kategorien.isEmpty();
    _liste->setVisible(!leer);
    _leer->setVisible(leer);
    const int zeile = auswahl >= 0 ? auswahl : vorher;
    if (zeile >= 0 && zeile < _modell->rowCount())
        _liste->setCurrentIndex(_modell->index(zeile));
    // Called after every redraw so the button stays in place and above the list when the list or
    // the empty label is shown again.
    setzeHinzufuegenKnopf();
}

int KategorienVerwaltungPage::aktuelleZeile() const
{
    const QModelIndex i = _liste->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// Opens only over a card and makes that card current first. The menu deletes itself on close, and
// `popup` does not block, so `eintrag` uses its by-reference captures only while the menu is being
// built. Up is disabled on the first row and down on the last.
void KategorienVerwaltungPage::zeigeKontextMenue(const QPoint& pos)
{
    const QModelIndex index = _liste->indexAt(pos);
    if (!index.isValid())
        return;
    _liste->setCurrentIndex(index);
    const int row = index.row();
    const QString& sprache = _state->aktuelleSprache();
    auto* menue = new QMenu(this);
    menue->setObjectName(QStringLiteral("kategorie_menue"));
    menue->setAttribute(Qt::WA_DeleteOnClose);
    const auto eintrag = [&](const char* key, const char* name, const char* icon, auto aktion) {
        QAction* a = menue->addAction(MaterialIcons::icon(QString::fromLatin1(icon), DialogFarben::textGrau, 20),
                                      UiTexte::translate(QString::fromLatin1(key), sprache));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, aktion);
        return a;
    };
    eintrag("bearbeiten", "menue_bearbeiten", "edit", [this, row] { _state->_kategorieBearbeiten(row); });
    eintrag("loeschen", "menue_loeschen", "delete", [this, row] { _state->_kategorieLoeschen(row); });
    menue->addSeparator();
    eintrag("nach_oben", "menue_nach_oben", "arrow_upward", [this, row] { _state->nachOben(row); })->setEnabled(row > 0);
    eintrag("nach_unten", "menue_nach_unten", "arrow_downward", [this, row] { _state->nachUnten(row); })
        ->setEnabled(row + 1 < _modell->rowCount());
    // `pos` is in viewport coordinates, so it is mapped from the viewport to global coordinates.
    menue->popup(_liste->viewport()->mapToGlobal(pos));
}

bool KategorienVerwaltungPage::eventFilter(QObject* watched, QEvent* event)
{
    // Keys act only while a row is current. Alt+Up and Alt+Down move it; Return, keypad Enter
    // (which carries `KeypadModifier`) and F2 edit; Delete deletes. Handled keys are consumed, and
    // all others go to `Seite`.
    if (watched == _liste && event->type() == QEvent::KeyPress) {
        const auto* taste = static_cast<QKeyEvent*>(event);
        const int row = aktuelleZeile();
        if (row >= 0) {
            if (taste->modifiers() == Qt::AltModifier && taste->key() == Qt::Key_Up) {
                _state->nachOben(row);
                return true;
            }
            if (taste->modifiers() == Qt::AltModifier && taste->key() == Qt::Key_Down) {
                _state->nachUnten(row);
                return true;
            }
            if (taste->modifiers() == Qt::NoModifier || taste->modifiers() == Qt::KeypadModifier) {
                if (taste->key() == Qt::Key_Return || taste->key() == Qt::Key_Enter || taste->key() == Qt::Key_F2) {
                    _state->_kategorieBearbeiten(row);
                    return true;
                }
                if (taste->key() == Qt::Key_Delete) {
                    _state->_kategorieLoeschen(row);
                    return true;
                }
            }
        }
    }
    return Seite::eventFilter(watched, event);
}

void KategorienVerwaltungPage::resizeEvent(QResizeEvent* event)
{
    // Moves the floating button after every resize so it stays at the corner.
    Seite::resizeEvent(event);
    setzeHinzufuegenKnopf();
}

void KategorienVerwaltungPage::setzeHinzufuegenKnopf()
{
    // Keeps 20 pixels to the right and bottom edges; `raise` keeps it above the list and the empty
    // label.
    _hinzufuegen->move(width() - _hinzufuegen->width() - 20, height() - _hinzufuegen->height() - 20);
    _hinzufuegen->raise();
}

} // namespace korbly
