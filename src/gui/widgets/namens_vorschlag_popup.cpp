/*
 * Shows a list of name suggestions in the field's window while the user edits a line edit, and
 * keeps the keyboard focus in the field. The popup object filters the field's events: an edit
 * fills the model from candidates that are built once and cached, arrow, page and Enter keys move
 * the highlight or take a row, and focus loss or hiding closes the list. The model serves each
 * suggestion's name, category and spoken text by role, and the delegate paints rows from those
 * roles. While the list is open, the field's ancestors and window are watched too, so their moves
 * and resizes place the list again.
 */
#include "gui/widgets/namens_vorschlag_popup.h"

#include "core/text/ui_uebersetzer.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace korbly {

namespace {

QString kategorieAnzeige(const NamensVorschlag& v)
{
    // Without a category this is an empty string, and every caller treats empty as "leave the
    // category out".
    return v.kategorie ? UiUebersetzer::translateProduct(*v.kategorie) : QString();
}

// The keys the open list takes before the field and the window's shortcuts.
bool istListenTaste(const QKeyEvent* e)
{
    // Any modifier other than the keypad flag leaves the key to the field, so Shift+Down still
    // selects text. Numpad arrows and Enter still count.
    if (e->modifiers() & ~(Qt::KeypadModifier))
        return false;
    switch (e->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

} // namespace

// ---- Model ----

void VorschlagsModell::setVorschlaege(QList<NamensVorschlag> vorschlaege)
{
    // A full reset invalidates the view's current index, so a refill never keeps a highlight on a
    // row that changed.
    beginResetModel();
    _vorschlaege = std::move(vorschlaege);
    endResetModel();
}

int VorschlagsModell::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(_vorschlaege.size());
}

QVariant VorschlagsModell::data(const QModelIndex& index, int role) const
{
    // The row check guards against an index that outlived a reset.
    if (!index.isValid() || index.row() >= _vorschlaege.size())
        return {};
    const NamensVorschlag& v = _vorschlaege[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return v.anzeigename;
    case Qt::AccessibleTextRole: {
        const QString kategorie = kategorieAnzeige(v);
        // For example, a name "Milch" with category "Molkerei" reads as "Milch, Molkerei".
        return kategorie.isEmpty() ? v.anzeigename : v.anzeigename + QStringLiteral(", ") + kategorie;
    }
    case Qt::ToolTipRole:
    case Qt::UserRole:
        return kategorieAnzeige(v);
    default:
        return {};
    }
}

// ---- Delegate ----

QSize VorschlagsDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The fixed row height is also what platzieren and the page keys compute with.
    return {option.rect.width(), zeilenHoehe};
}

void VorschlagsDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect r = option.rect;
    p->save();
    // Selected takes precedence over hover when both states are set.
    if (option.state & QStyle::State_Selected)
        p->fillRect(r, QColor(0x19, 0x76, 0xD2, 40));
    else if (option.state & QStyle::State_MouseOver)
        p->fillRect(r, QColor(0, 0, 0, 12));
    const QString kategorie = index.data(Qt::UserRole).toString();
    QFont klein = option.font;
    klein.setPointSizeF(option.font.pointSizeF() * 0.9);
    const QFontMetrics kleinMetrik(klein);
    // The category takes at most a third of the row; the name the rest.
    // (A little more than the text's advance: eliding rounds and would cut a text that just fits.)
    const int kategorieBreite = kategorie.isEmpty()
                                    ? 0
                                    : std::min(kleinMetrik.horizontalAdvance(kategorie) + 4, r.width() / 3);
    // Example: for a row from x 0 to 299 and a category advance of 80, the width is 84 (below
    // 300/3). The category spans 203 to 286 and the name spans 12 to 190, which leaves 12 pixels
    // between them. With no category, the name runs to 286.
    const QRect kategorieRechteck(r.right() - 12 - kategorieBreite, r.top(), kategorieBreite, r.height());
    const QRect nameRechteck(r.left() + 12, r.top(), kategorieRechteck.left() - 12 - (r.left() + 12), r.height());
    p->setFont(option.font);
    p->setPen(QColor(0x21, 0x21, 0x21));
    p->drawText(nameRechteck, Qt::AlignLeft | Qt::AlignVCenter,
                option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                              nameRechteck.width()));
    if (!kategorie.isEmpty()) {
        p->setFont(klein);
        p->setPen(QColor(0x75, 0x75, 0x75));
        p->drawText(kategorieRechteck, Qt::AlignRight | Qt::AlignVCenter,
                    kleinMetrik.elidedText(kategorie, Qt::ElideRight, kategorieRechteck.width()));
    }
    // Restoring the painter keeps the font and pen changes made above from leaking into the next
    // row.
    p->restore();
}

// ---- Popup ----

NamensVorschlagPopup::NamensVorschlagPopup(QLineEdit* feld, Quelle quelle)
    : QObject(feld)
    , _feld(feld)
    , _quelle(std::move(quelle))
{
    _modell = new VorschlagsModell(this);
    // The list first sits inside the field. zeigeFuerText moves it to the field's window so that
    // it can extend beyond the field.
    _liste = new QListView(feld);
    _liste->hide();
    _liste->setObjectName(QStringLiteral("namens_vorschlaege"));
    _liste->setAccessibleName(UiUebersetzer::translate(QStringLiteral("namens_vorschlaege")));
    _liste->setModel(_modell);
    _liste->setItemDelegate(new VorschlagsDelegate(_liste));
    // A click on the list gives the focus to the field (which has it): the list never takes it.
    _liste->setFocusPolicy(Qt::ClickFocus);
    // Together with ClickFocus, a click on the list focuses the field instead. The field therefore
    // sends no FocusOut, which would close the list before the click is handled.
    _liste->setFocusProxy(feld);
    _liste->setSelectionMode(QAbstractItemView::SingleSelection);
    _liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _liste->setUniformItemSizes(true);
    // Mouse tracking is needed for `entered`, so hovering highlights a row without a button
    // pressed.
    _liste->setMouseTracking(true);
    _liste->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _liste->setStyleSheet(QStringLiteral("QListView#namens_vorschlaege { background: white;"
                                         " border: 1px solid #B0B4BA; border-radius: 6px; }"));
    connect(_liste, &QListView::clicked, this, [this](const QModelIndex& i) { waehle(i.row()); });
    // Hovering moves the same highlight as the keys, so Enter takes the hovered row.
    connect(_liste, &QListView::entered, this, [this](const QModelIndex& i) { markiere(i.row()); });

    // The filter sees the field's key events before the field handles them.
    feld->installEventFilter(this);
    // textEdited fires only for user edits, never for setText.
    connect(feld, &QLineEdit::textEdited, this, [this] { zeigeFuerText(); });
    // Text set by the program leaves the list's suggestions behind: close it.
    connect(feld, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text != _fuerText)
            schliessen();
    });
}

NamensVorschlagPopup::~NamensVorschlagPopup()
{
    beobachteVorfahren(false);
    // The list is deleted here because after reparenting it belongs to the window. If the window
    // already deleted it, data() is null and the delete does nothing.
    delete _liste.data();
}

void NamensVorschlagPopup::veraltet()
{
    // The cache is dropped so the source is asked again. An open list is refilled at once.
    _kandidaten.reset();
    if (istOffen())
        zeigeFuerText();
}

bool NamensVorschlagPopup::istOffen() const
{
    return _liste && _liste->isVisible();
}

int NamensVorschlagPopup::markiert() const
{
    return _liste && _liste->currentIndex().isValid() ? _liste->currentIndex().row() : -1;
}

void NamensVorschlagPopup::zeigeFuerText()
{
    if (!_feld || !_liste)
        return;
    // The text is kept so that the textChanged handler can tell this text from one set by the
    // program.
    _fuerText = _feld->text();
    if (!_kandidaten)
        _kandidaten = _quelle ? _quelle() : NamensVorschlaege();
    _modell->setVorschlaege(_kandidaten->vorschlaege(_fuerText));
    // With no match, or without focus (for example when called from code), the list closes instead
    // of opening.
    if (_modell->rowCount() == 0 || !_feld->hasFocus()) {
        schliessen();
        return;
    }
    // The list opens with nothing highlighted, so Enter stays the field's until the user moves.
    markiere(-1);
    if (_liste->parentWidget() != _feld->window())
        _liste->setParent(_feld->window());
    platzieren();
    if (!_liste->isVisible()) {
        beobachteVorfahren(true);
        _liste->show();
    }
    // Raising keeps the list above sibling widgets of the window that could cover it.
    _liste->raise();
}

void NamensVorschlagPopup::schliessen()
{
    beobachteVorfahren(false);
    // _liste may already be gone together with the window.
    if (_liste)
        _liste->hide();
}

void NamensVorschlagPopup::platzieren()
{
    QWidget* fenster = _liste->parentWidget();
    if (!_feld || !fenster)
        return;
    const int rahmen = 2 * _liste->frameWidth();
    const int zeilen = std::max(1, _modell->rowCount());
    // Example: 5 rows of 36 with a frame width of 1 give 182; minimal is 3*36+2 = 110.
    const int gewuenscht = zeilen * VorschlagsDelegate::zeilenHoehe + rahmen;
    const QPoint unten = _feld->mapTo(fenster, QPoint(0, _feld->height()));
    const QPoint oben = _feld->mapTo(fenster, QPoint(0, 0));
    const int platzUnten = fenster->height() - unten.y() - 4;
    const int platzOben = oben.y() - 4;
    const int minimal = VorschlagsDelegate::zeilenHoehe * std::min(zeilen, 3) + rahmen;
    // Below the field, unless only the space above holds a few rows.
    const bool nachOben = platzUnten < std::min(gewuenscht, minimal) && platzOben > platzUnten;
    // The list is at least one row high, even when the chosen side has less room.
    const int hoehe = std::max(VorschlagsDelegate::zeilenHoehe + rahmen,
                               std::min(gewuenscht, nachOben ? platzOben : platzUnten));
    const int y = nachOben ? oben.y() - 2 - hoehe : unten.y() + 2;
    _liste->setGeometry(unten.x(), y, _feld->width(), hoehe);
}

void NamensVorschlagPopup::markiere(int zeile)
{
    if (!_liste)
        return;
    if (zeile < 0 || zeile >= _modell->rowCount()) {
        _liste->setCurrentIndex(QModelIndex());
        // markiert reads the current index, so both the current index and the selection are
        // cleared.
        _liste->clearSelection();
        return;
    }
    const QModelIndex i = _modell->index(zeile);
    _liste->setCurrentIndex(i);
    // Scrolling keeps a row reached by paging visible.
    _liste->scrollTo(i);
    // The keyboard stays in the field: screen readers hear of the highlighted row this way.
    if (QAccessible::isActive()) {
        QAccessibleEvent ereignis(_liste.data(), QAccessible::Selection);
        ereignis.setChild(zeile);
        QAccessible::updateAccessibility(&ereignis);
    }
}

void NamensVorschlagPopup::bewege(int schritt)
{
    const int n = _modell->rowCount();
    if (n == 0)
        return;
    const int jetzt = markiert();
    int ziel;
    if (jetzt < 0)
        ziel = schritt > 0 ? std::min(schritt, n) - 1 : n + std::max(schritt, -n);
    else if (std::abs(schritt) == 1)
        ziel = jetzt + schritt; // one step past either end: back to the typed text
    else
        ziel = std::clamp(jetzt + schritt, 0, n - 1);
    // Down from row 9 gives 10, which becomes -1. Up from row 0 gives -1 directly. Both return to
    // the typed text; paging instead clamps at the ends.
    markiere(ziel >= n ? -1 : ziel);
}

void NamensVorschlagPopup::waehle(int zeile)
{
    if (zeile < 0 || zeile >= _modell->rowCount())
        return;
    // v is a copy, so it stays valid if a slot refills the model during setText or the signal.
    const NamensVorschlag v = _modell->vorschlaege()[zeile];
    schliessen();
    if (_feld) {
        // _fuerText is set before setText, so the resulting textChanged matches and does not close
        // the list again.
        _fuerText = v.name;
        _feld->setText(v.name);
    }
    Q_EMIT gewaehlt(v);
}

void NamensVorschlagPopup::beobachteVorfahren(bool an)
{
    // Old filters are removed first, so repeated opens never install one twice. Ancestors that
    // were already deleted are skipped.
    for (const QPointer<QWidget>& w : std::as_const(_vorfahren))
        if (w)
            w->removeEventFilter(this);
    _vorfahren.clear();
    if (!an || !_feld)
        return;
    // The walk stops below the window, which is added separately unless the field is the window
    // itself.
    for (QWidget* w = _feld->parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        w->installEventFilter(this);
        _vorfahren.append(w);
    }
    if (QWidget* fenster = _feld->window(); fenster != _feld) {
        fenster->installEventFilter(this);
        _vorfahren.append(fenster);
    }
}

bool NamensVorschlagPopup::eventFilter(QObject* watched, QEvent* event)
{
    // Ancestor events matter only for geometry, and they are never consumed.
    if (watched != _feld) {
        // The field moved inside its window (scrolling, a resize): the list follows it.
        if (istOffen() && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
            platzieren();
        return false;
    }
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        auto* taste = static_cast<QKeyEvent*>(event);
        if (istOffen() && istListenTaste(taste)) {
            // Enter with nothing highlighted stays the field's (and its shortcuts') own.
            const bool enter = taste->key() == Qt::Key_Return || taste->key() == Qt::Key_Enter;
            // Accepting ShortcutOverride keeps window shortcuts from taking the key, which then
            // arrives as a KeyPress handled below.
            if (!enter || markiert() >= 0) {
                event->accept();
                return true;
            }
        }
        return false;
    }
    case QEvent::KeyPress: {
        auto* taste = static_cast<QKeyEvent*>(event);
        if (!istOffen() || !istListenTaste(taste))
            return false;
        // A page is the number of fully visible rows, at least one.
        const int seite = std::max(1, _liste->viewport()->height() / VorschlagsDelegate::zeilenHoehe);
        switch (taste->key()) {
        case Qt::Key_Down:
            bewege(1);
            return true;
        case Qt::Key_Up:
            bewege(-1);
            return true;
        case Qt::Key_PageDown:
            bewege(seite);
            return true;
        case Qt::Key_PageUp:
            bewege(-seite);
            return true;
        case Qt::Key_Escape:
            schliessen();
            return true;
        default: // Enter
            if (markiert() >= 0) {
                waehle(markiert());
                return true;
            }
            // Returning false lets Enter reach the field, which emits returnPressed as usual.
            schliessen();
            return false;
        }
        return false;
    }
    case QEvent::FocusOut:
    // Hiding the field also closes the list, since the list lives in the window and would
    // otherwise stay visible.
    case QEvent::Hide:
        schliessen();
        return false;
    case QEvent::Resize:
    case QEvent::Move:
        // A move or resize of the field itself places an open list again.
        if (istOffen())
            platzieren();
        return false;
    default:
        return false;
    }
}

} // namespace korbly
