/*
 * Provides dialogs drawn inside a window, plus the widgets used to build them. An OverlayDialog
 * with a parent becomes a child widget over the parent's outermost page. It paints a scrim and
 * places a card, centred or at the bottom edge, inside it. Showing it appends it to a shared list
 * of open dialogs, and hiding removes it and returns focus. DialogSperre, installed once on the
 * application, uses that list to hold back input aimed below the topmost dialog of a window.
 * oeffneUndWarte suspends a coroutine until a dialog finishes or is destroyed.
 */
#include "gui/dialoge/dialog_basis.h"

#include "gui/material_icons.h"

#include <QAction>
#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace korbly {

namespace {

constexpr int fensterRand = 24; // the card keeps this distance from the window's edges

// Rules select on the rolle property, so the helpers below style a widget by setting one property;
// the constructor appends zusatzStil after this text, so its rules of equal specificity come later
// and win.
const char* const dialogStil = R"(
QFrame#karte { background: #FFFFFF; border-radius: 16px; }
QFrame#karte[lage="unten"] { border-bottom-left-radius: 0px; border-bottom-right-radius: 0px; }
QLabel { color: #212121; background: transparent; }
QLabel[rolle="titel"] { font-size: 19px; font-weight: 600; }
QLabel[rolle="text"] { color: #424242; font-size: 14px; }
QLabel[rolle="untertitel"] { color: #757575; font-size: 12px; }
QPushButton[rolle="text"] {
    color: #1976D2; background: transparent; border: none; border-radius: 18px;
    padding: 8px 16px; font-weight: 600; min-height: 20px;
}
QPushButton[rolle="text"]:hover { background: rgba(25, 118, 210, 0.08); }
QPushButton[rolle="text"]:focus { background: rgba(25, 118, 210, 0.16); }
QPushButton[rolle="text"]:pressed { background: rgba(25, 118, 210, 0.24); }
QPushButton[rolle="gefuellt"] {
    color: #FFFFFF; border: none; border-radius: 18px; padding: 8px 20px; font-weight: 600; min-height: 20px;
}
QPushButton[rolle="zeile"] {
    text-align: left; background: transparent; border: none; border-radius: 10px; padding: 0px;
}
QPushButton[rolle="zeile"]:hover { background: #F1F5FB; }
QPushButton[rolle="zeile"]:focus { background: #E3EEFB; }
QPushButton[rolle="zeile"]:pressed { background: #D6E6FA; }
QFrame[rolle="linie"] { background: #E0E0E0; border: none; }
QCheckBox::indicator { width: 20px; height: 20px; }
QScrollArea { background: transparent; border: none; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px 0px 2px 2px; }
QScrollBar::handle:vertical { background: #C2C2C2; border-radius: 4px; min-height: 32px; }
QScrollBar::handle:vertical:hover { background: #9E9E9E; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }
QWidget#scrollInhalt { background: transparent; }
)";

} // namespace

// Only the exact form "#RRGGBB" is read; "#abc", "red" or an empty text give ersatz.
QColor farbeAusText(const QString& text, const QColor& ersatz)
{
    static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    if (!hex.match(text).hasMatch())
        return ersatz;
    return QColor::fromString(text);
}

// Paints in device pixels, then sets the ratio: diameter 16 at ratio 1.5 paints 24×24 pixels but
// lays out as 16×16.
QPixmap kreisPixmap(const QColor& farbe, int durchmesser, qreal pixelRatio)
{
    const int px = qRound(durchmesser * pixelRatio);
    QPixmap pixmap(px, px);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(farbe);
    // The half-pixel inset keeps the antialiased rim inside the pixmap.
    p.drawEllipse(QRectF(0.5, 0.5, px - 1.0, px - 1.0));
    p.end();
    pixmap.setDevicePixelRatio(pixelRatio);
    return pixmap;
}

// ---- OverlayDialog ----

namespace {

// The widget a dialog opened from `parent` lies over: the outermost widget inside the parent's
// window (the main window's page), or the window itself when the parent is one.
QWidget* gastgeberVon(QWidget* parent)
{
    if (!parent)
        return nullptr;
    QWidget* w = parent;
    // Climbs until the next parent is a window, so it stops at the window's direct child: button →
    // page → main window yields the page.
    while (!w->isWindow() && w->parentWidget() && !w->parentWidget()->isWindow())
        w = w->parentWidget();
    return w;
}

// The dialogs open over windows, oldest first.
QList<QPointer<OverlayDialog>>& offeneDialoge()
{
    // Holds QPointers, so a destroyed dialog turns into null instead of a dangling entry; the
    // destructor and hideEvent prune the nulls.
    static QList<QPointer<OverlayDialog>> liste;
    return liste;
}

// The widget an event is meant for: a widget itself, a shortcut's or an action's widget.
QWidget* zielWidget(QObject* objekt)
{
    if (objekt->isWidgetType())
        return static_cast<QWidget*>(objekt);
    // A shortcut counts as aimed at the widget it is parented to.
    if (auto* kurz = qobject_cast<QShortcut*>(objekt))
        return qobject_cast<QWidget*>(kurz->parent());
    if (auto* aktion = qobject_cast<QAction*>(objekt)) {
        // An action counts as aimed at the first widget it is attached to; one attached to none is
        // let through.
        for (QObject* o : aktion->associatedObjects())
            if (o->isWidgetType())
                return static_cast<QWidget*>(o);
    }
    return nullptr;
}

// Keeps input from the widgets under an open dialog, as a modal window would: keys, shortcuts,
// clicks and the wheel reach only the topmost dialog of their window (and windows of their own, such
// as its drop-down lists and menus); focus that wanders below returns to the dialog.
class DialogSperre final : public QObject
{
public:
    static void sicherstellen()
    {
        // Created on the first call and parented to qApp; later calls find it already set.
        static DialogSperre* sperre = nullptr;
        if (!sperre) {
            sperre = new DialogSperre(qApp);
            qApp->installEventFilter(sperre);
        }
    }

protected:
    bool eventFilter(QObject* objekt, QEvent* event) override
    {
        // Only input and focus events are judged; painting, resizing and the rest always pass.
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::FocusIn:
            break;
        default:
            return false;
        }
        if (offeneDialoge().isEmpty())
            return false;
        QWidget* ziel = zielWidget(objekt);
        if (!ziel)
            return false;
        OverlayDialog* oben = nullptr;
        // Newest first, the first visible embedded dialog in the target's window wins. A drop-down
        // list or menu is a window of its own, so no dialog matches it and its input passes.
        for (auto it = offeneDialoge().crbegin(); it != offeneDialoge().crend() && !oben; ++it)
            if (*it && (*it)->isVisible() && !(*it)->isWindow() && (*it)->window() == ziel->window())
                oben = *it;
        // Input to the dialog itself or to any widget inside it passes.
        if (!oben || ziel == oben || oben->isAncestorOf(ziel))
            return false;
        // Focus arriving below is not blocked. Instead the dialog pulls focus back on the next
        // event-loop turn, after this change has finished. The QPointer skips this if the dialog
        // was deleted or hidden meanwhile.
        if (event->type() == QEvent::FocusIn) {
            QPointer<OverlayDialog> d(oben);
            QTimer::singleShot(0, oben, [d] {
                if (d && d->isVisible())
                    d->fokusHinein();
            });
            return false;
        }
        return true; // under the dialog: not for the widget
    }

private:
    using QObject::QObject;
};

} // namespace

OverlayDialog::OverlayDialog(QWidget* parent, Lage lage, bool aussenKlickSchliesst, QColor scrim,
                             const QString& zusatzStil)
    : QDialog(gastgeberVon(parent), Qt::Dialog | Qt::FramelessWindowHint)
    , _lage(lage)
    , _aussenKlickSchliesst(aussenKlickSchliesst)
    , _scrim(scrim)
{
    if (parentWidget()) {
        // Drawn inside the window, over its content: no window of its own, so it looks and sits the
        // same on X11 with or without a compositor and on Wayland.
        setWindowFlags(Qt::Widget);
        DialogSperre::sicherstellen();
    } else {
        // Without a parent it stays a frameless top-level window; the translucent background lets
        // the scrim's alpha show through.
        setAttribute(Qt::WA_TranslucentBackground);
    }
    hide();
    setStyleSheet(QString::fromLatin1(dialogStil) + zusatzStil);
    setSizeGripEnabled(false);

    // Lage::voll has no card: content goes straight on the dialog, and karteSetzen and kartenHoehe
    // return early.
    if (_lage != Lage::voll) {
        _karte = new QFrame(this);
        _karte->setObjectName(QStringLiteral("karte"));
        _karte->setProperty("lage", _lage == Lage::unten ? "unten" : "mitte");
        _karteLayout = new QVBoxLayout(_karte);
        _karteLayout->setContentsMargins(24, 20, 24, 16);
        _karteLayout->setSpacing(12);
        // The card's LayoutRequest is caught in eventFilter so content changes resize the card at
        // once.
        _karte->installEventFilter(this);
    }

    if (parentWidget()) {
        _fenster = parentWidget();
        // Watching the page's Move and Resize keeps the overlay covering it as the window changes.
        _fenster->installEventFilter(this);
    }
}

OverlayDialog::~OverlayDialog()
{
    offeneDialoge().removeAll(this);
    offeneDialoge().removeAll(nullptr);
}

void OverlayDialog::fokusHinein()
{
    // Focus already inside the dialog stays where it is.
    if (isAncestorOf(QApplication::focusWidget()))
        return;
    // The default button, else the first widget that takes the keyboard.
    for (QPushButton* k : findChildren<QPushButton*>())
        if (k->isDefault() && k->isVisible() && k->isEnabled()) {
            k->setFocus(Qt::TabFocusReason);
            return;
        }
    // Walks the focus chain until it comes back to the dialog, taking the first visible, enabled
    // descendant that accepts Tab; with none, the dialog itself takes focus.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if (isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    setFocus(Qt::OtherFocusReason);
}

void OverlayDialog::setKartenBreite(int breite)
{
    _kartenBreite = breite;
    anpassen();
}

int OverlayDialog::kartenBreite() const
{
    // A centred card keeps fensterRand on both sides; a bottom card spans edge to edge. For a
    // window 700 wide and a wanted width of 720, centred gives min(720, 652) = 652 and bottom
    // gives 700. The result never drops below 0.
    const int verfuegbar = fensterRechteck().width() - (_lage == Lage::unten ? 0 : 2 * fensterRand);
    return std::max(0, std::min(_kartenBreite, verfuegbar));
}

void OverlayDialog::setKartenMaxHoehe(int hoehe)
{
    _kartenMaxHoehe = hoehe;
    anpassen();
}

// In global coordinates: the watched page, else the parent, else the primary screen's available
// area, and 800×600 when there is no screen.
QRect OverlayDialog::fensterRechteck() const
{
    if (_fenster)
        return QRect(_fenster->mapToGlobal(QPoint(0, 0)), _fenster->size());
    if (parentWidget())
        return QRect(parentWidget()->mapToGlobal(QPoint(0, 0)), parentWidget()->size());
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

int OverlayDialog::kartenHoehe(int breite) const
{
    if (!_karteLayout)
        return 0;
    // Height-for-width is preferred so word-wrapped labels are measured at the card's real width.
    return _karteLayout->hasHeightForWidth() ? _karteLayout->totalHeightForWidth(breite)
                                             : _karteLayout->totalSizeHint().height();
}

void OverlayDialog::anpassen()
{
    // Over the whole of the widget it lies on (a child's geometry is in its parent's coordinates).
    const QRect fenster = isWindow() ? fensterRechteck() : parentWidget()->rect();
    if (geometry() != fenster)
        setGeometry(fenster);
    // Runs even when the geometry is unchanged, because the card's wanted width or height may have
    // changed.
    karteSetzen();
}

void OverlayDialog::karteSetzen()
{
    if (!_karte)
        return;
    // Sizes count only once the style sheet has set the fonts.
    _karte->ensurePolished();
    const int breite = kartenBreite();
    // A bottom card keeps fensterRand only at the top, a centred one at both ends. A positive
    // _kartenMaxHoehe lowers the limit further. At height 600, centred, max 500: min(552, 500) =
    // 500, so content 620 tall is cut to 500 and content 300 tall stays 300.
    int maxHoehe = height() - (_lage == Lage::unten ? fensterRand : 2 * fensterRand);
    if (_kartenMaxHoehe > 0)
        maxHoehe = std::min(maxHoehe, _kartenMaxHoehe);
    const int hoehe = std::max(0, std::min(kartenHoehe(breite), maxHoehe));
    const int x = (width() - breite) / 2;
    // A bottom card sits flush with the lower edge; a centred one is split evenly, e.g. (600 −
    // 300) / 2 = 150.
    const int y = _lage == Lage::unten ? height() - hoehe : (height() - hoehe) / 2;
    _karte->setGeometry(x, y, breite, hoehe);
}

void OverlayDialog::obenHalten(QWidget* fenster)
{
    // Raises in list order, oldest first, so the newest dialog of that window ends on top; a null
    // fenster raises nothing.
    for (const QPointer<OverlayDialog>& d : std::as_const(offeneDialoge()))
        if (d && d->isVisible() && !d->isWindow() && fenster && d->window() == fenster->window())
            d->raise();
}

void OverlayDialog::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The scrim covers the whole overlay and the page shows through its alpha; the card, a child,
    // paints over it.
    p.fillRect(rect(), _scrim);
}

void OverlayDialog::mousePressEvent(QMouseEvent* event)
{
    // The card is a child, so its geometry and the click position are both in the overlay's
    // coordinates.
    const bool aufKarte = _karte && _karte->geometry().contains(event->position().toPoint());
    // Only a left click outside the card closes the dialog, and only when asked for at
    // construction; any other click goes to QDialog.
    if (!aufKarte && _aussenKlickSchliesst && event->button() == Qt::LeftButton) {
        reject();
        return;
    }
    QDialog::mousePressEvent(event);
}

void OverlayDialog::showEvent(QShowEvent* event)
{
    // Placed before QDialog's own show handling, so the overlay and card have their size when
    // first shown.
    anpassen();
    QDialog::showEvent(event);
    if (!isWindow()) {
        raise();
        // Removed first, so a dialog shown again appears once, at the end as the newest.
        offeneDialoge().removeAll(this);
        offeneDialoge().append(this);
        // Recorded before fokusHinein moves focus into the dialog, so hideEvent can hand it back.
        _vorherFokus = QApplication::focusWidget();
        fokusHinein();
    }
}

void OverlayDialog::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // Only embedded dialogs take part in the list and focus handling.
    if (isWindow())
        return;
    offeneDialoge().removeAll(this);
    offeneDialoge().removeAll(nullptr);
    // The focus goes back where it was before the dialog opened (or to a dialog still open below).
    QPointer<QWidget> vorher = _vorherFokus;
    // Takes the newest remaining dialog in this window. If the old focus widget lies inside it,
    // focus returns there; otherwise that dialog picks its own focus. Only when none is left does
    // focus return to the remembered widget, and only if it is still visible.
    for (auto it = offeneDialoge().crbegin(); it != offeneDialoge().crend(); ++it)
        if (*it && (*it)->isVisible() && (*it)->window() == window()) {
            if (!vorher || !(*it)->isAncestorOf(vorher))
                (*it)->fokusHinein();
            else
                vorher->setFocus(Qt::OtherFocusReason);
            return;
        }
    if (vorher && vorher->isVisible())
        vorher->setFocus(Qt::OtherFocusReason);
}

void OverlayDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    karteSetzen();
}

bool OverlayDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Follows the page only while shown; showEvent places a hidden dialog when it appears.
    if (watched == _fenster && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        if (isVisible())
            anpassen();
    } else if (watched == _karte && event->type() == QEvent::LayoutRequest && isVisible()) {
        // The content changed (rows shown or hidden, texts of another length): the card takes its new
        // height at once, before anything is painted.
        _karteLayout->activate();
        karteSetzen();
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Waiting for a dialog ----

QCoro::Task<int> oeffneUndWarte(QDialog* dialog)
{
    // The dialog may be destroyed during the wait; the QPointer tells whether it is still there to
    // delete.
    QPointer<QDialog> d(dialog);
    DialogWaechter waechter;
    QObject::connect(dialog, &QDialog::finished, &waechter, &DialogWaechter::fertig);
    // A destroyed dialog counts as rejected, so the coroutine resumes in either case instead of
    // waiting forever.
    QObject::connect(dialog, &QObject::destroyed, &waechter,
                     [&waechter] { Q_EMIT waechter.fertig(QDialog::Rejected); });
    // The awaitable is made before open(), so no finish signal can pass unobserved.
    auto ende = qCoro(&waechter, &DialogWaechter::fertig);
    dialog->open();
    const int code = co_await std::move(ende);
    if (d)
        d->deleteLater();
    co_return code;
}

// ---- Building blocks ----

OverlayDialog* titelDialog(QWidget* parent, const QString& objectName, const QString& titel, int breite)
{
    // Centred and not closed by outside clicks; callers add content and buttons below the title
    // through karteLayout.
    auto* d = new OverlayDialog(parent, OverlayDialog::Lage::mitte, false);
    d->setObjectName(objectName);
    d->setWindowTitle(titel);
    d->setAccessibleName(titel);
    d->setKartenBreite(breite);
    d->karteLayout()->addWidget(titelLabel(titel, d->karte()));
    return d;
}

static QLabel* label(const QString& text, const char* rolle, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    // Plain text, so names taken from data are never read as markup.
    l->setTextFormat(Qt::PlainText);
    l->setProperty("rolle", rolle);
    l->setWordWrap(true);
    return l;
}

QLabel* titelLabel(const QString& text, QWidget* parent)
{
    QLabel* l = label(text, "titel", parent);
    l->setObjectName(QStringLiteral("titel"));
    return l;
}

QLabel* textLabel(const QString& text, QWidget* parent)
{
    return label(text, "text", parent);
}

QLabel* untertitelLabel(const QString& text, QWidget* parent)
{
    return label(text, "untertitel", parent);
}

QLabel* iconLabel(const QString& iconName, const QColor& farbe, int px, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setPixmap(MaterialIcons::icon(iconName, farbe, px).pixmap(px, px));
    l->setFixedSize(px, px);
    return l;
}

QHBoxLayout* titelZeile(const QString& iconName, const QColor& iconFarbe, QLabel* titel)
{
    auto* zeile = new QHBoxLayout;
    zeile->setSpacing(12);
    // With an empty icon name the row holds only the title.
    if (!iconName.isEmpty())
        zeile->addWidget(iconLabel(iconName, iconFarbe, 26, titel->parentWidget()), 0, Qt::AlignVCenter);
    zeile->addWidget(titel, 1);
    return zeile;
}

QPushButton* textKnopf(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* k = new QPushButton(text, parent);
    k->setObjectName(objectName);
    k->setAccessibleName(text);
    k->setProperty("rolle", "text");
    k->setCursor(Qt::PointingHandCursor);
    return k;
}

QPushButton* gefuellterKnopf(const QString& text, const QString& objectName, const QColor& farbe, QWidget* parent)
{
    auto* k = new QPushButton(text, parent);
    k->setObjectName(objectName);
    k->setAccessibleName(text);
    k->setProperty("rolle", "gefuellt");
    k->setCursor(Qt::PointingHandCursor);
    // Hover uses darker(115), pressed and the focus border darker(150), all derived from the one
    // given colour.
    const QString f = farbe.name();
    const QString dunkel = farbe.darker(115).name();
    const QString rahmen = farbe.darker(150).name();
    // The border is there in every state (in the fill's colour) so that the focus ring does not take
    // room from the text.
    k->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 2px solid %1; }"
                                    "QPushButton:hover { background: %2; border-color: %2; }"
                                    "QPushButton:pressed { background: %3; border-color: %3; }"
                                    "QPushButton:focus { background: %2; border: 2px solid %3; }")
                         .arg(f, dunkel, rahmen));
    return k;
}

QHBoxLayout* knopfZeile(std::initializer_list<QPushButton*> knoepfe)
{
    auto* zeile = new QHBoxLayout;
    zeile->setSpacing(8);
    // The leading stretch pushes the buttons to the right, in the order given.
    zeile->addStretch(1);
    for (QPushButton* k : knoepfe)
        zeile->addWidget(k);
    return zeile;
}

QFrame* trennLinie(QWidget* parent)
{
    auto* linie = new QFrame(parent);
    linie->setProperty("rolle", "linie");
    linie->setFixedHeight(1);
    return linie;
}

// ---- ScrollBereich ----

ScrollBereich::ScrollBereich(QWidget* inhalt, QWidget* parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content follows the viewport's width and horizontal scrolling is off, so the content is
    // fitted to the width rather than scrolled sideways.
    setWidgetResizable(true);
    setWidget(inhalt);
    viewport()->setAutoFillBackground(false);
    inhalt->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

int ScrollBereich::heightForWidth(int breite) const
{
    const QWidget* inhalt = widget();
    if (!inhalt)
        return 0;
    // The content is asked for its height at the width inside the frame, then the frame is added
    // back; with NoFrame the frame width is 0.
    const int innen = std::max(0, breite - 2 * frameWidth());
    const int h = inhalt->hasHeightForWidth() ? inhalt->heightForWidth(innen) : inhalt->sizeHint().height();
    return h + 2 * frameWidth();
}

QSize ScrollBereich::sizeHint() const
{
    const QWidget* inhalt = widget();
    if (!inhalt)
        return {0, 0};
    const int breite = inhalt->sizeHint().width() + 2 * frameWidth();
    // Uses the current width once laid out; before that (width 0), the content's own preferred
    // width.
    return {breite, heightForWidth(width() > 0 ? width() : breite)};
}

void ScrollBereich::resizeEvent(QResizeEvent* event)
{
    // A scroll bar only when the content does not fit.
    const bool passt = heightForWidth(event->size().width()) <= event->size().height();
    // The policy is set before QScrollArea handles the resize, so a bar takes no width when
    // everything fits.
    setVerticalScrollBarPolicy(passt ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    QScrollArea::resizeEvent(event);
}

QSize ScrollBereich::minimumSizeHint() const
{
    // The minimum height is the content's height capped at 96. A long list may shrink to a 96 px
    // scrolling strip; a 50 px one never goes below 50.
    return {0, std::min(sizeHint().height(), 96)};
}

// ---- ZeilenKnopf ----

ZeilenKnopf::ZeilenKnopf(QWidget* parent)
    : QPushButton(parent)
    , _zeile(new QHBoxLayout(this))
{
    setProperty("rolle", "zeile");
    setCursor(Qt::PointingHandCursor);
    _zeile->setContentsMargins(12, 8, 12, 8);
    _zeile->setSpacing(12);
}

void ZeilenKnopf::hinzufuegen(QWidget* widget, int stretch)
{
    // Children ignore the mouse, so every click in the row lands on the button itself.
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    _zeile->addWidget(widget, stretch);
}

QSize ZeilenKnopf::sizeHint() const
{
    const QSize s = _zeile->sizeHint();
    return {s.width(), std::max(s.height(), 44)};
}

QSize ZeilenKnopf::minimumSizeHint() const
{
    const QSize s = _zeile->minimumSize();
    return {s.width(), std::max(s.height(), 44)};
}

// ---- Schalter ----

Schalter::Schalter(QWidget* parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

QSize Schalter::sizeHint() const
{
    return {52, 32};
}

void Schalter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A 44×24 track at (4,4) inside the 52×32 hint leaves room for the focus ring drawn 2 px
    // outside it.
    const QRectF spur(4, 4, 44, 24);
    const bool an = isChecked();
    if (hasFocus()) {
        p.setPen(QPen(DialogFarben::primaer.lighter(150), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(spur.adjusted(-2, -2, 2, 2), 14, 14);
    }
    p.setPen(an ? Qt::NoPen : QPen(DialogFarben::mittelGrau, 2));
    p.setBrush(an ? DialogFarben::primaer : DialogFarben::hellGrau);
    p.drawRoundedRect(spur.adjusted(1, 1, -1, -1), 11, 11);
    // On, an 18 px white knob sits 3 px from the right end; off, a 14 px grey knob sits 5 px from
    // the left. So off x = 4 + 5 = 9 and on x = 48 − 3 − 18 = 27.
    const qreal d = an ? 18 : 14;
    const qreal x = an ? spur.right() - 3 - d : spur.left() + 5;
    p.setPen(Qt::NoPen);
    p.setBrush(an ? QColor(Qt::white) : DialogFarben::textGrau);
    p.drawEllipse(QRectF(x, spur.center().y() - d / 2, d, d));
}

// ---- SchalterZeile ----

SchalterZeile::SchalterZeile(QAbstractButton* steuerung, QWidget* parent)
    : QWidget(parent)
    , _steuerung(steuerung)
    , _titel(new QLabel(this))
    , _untertitel(new QLabel(this))
{
    _titel->setTextFormat(Qt::PlainText);
    _titel->setWordWrap(true);
    _titel->setProperty("rolle", "text");
    _untertitel->setTextFormat(Qt::PlainText);
    _untertitel->setWordWrap(true);
    _untertitel->setProperty("rolle", "untertitel");
    setCursor(Qt::PointingHandCursor);

    auto* texte = new QVBoxLayout;
    texte->setSpacing(2);
    texte->addWidget(_titel);
    texte->addWidget(_untertitel);
    auto* zeile = new QHBoxLayout(this);
    zeile->setContentsMargins(4, 4, 4, 4);
    zeile->setSpacing(12);
    zeile->addLayout(texte, 1);
    // Reparented to the row, so it is deleted with it.
    _steuerung->setParent(this);
    zeile->addWidget(_steuerung, 0, Qt::AlignVCenter);
}

void SchalterZeile::setTexte(const QString& titel, const QString& untertitel)
{
    _titel->setText(titel);
    _untertitel->setText(untertitel);
    // An empty subtitle hides its label, so a one-line row has no gap under the title.
    _untertitel->setVisible(!untertitel.isEmpty());
    // The texts go to the control as accessible name and description, since the control shows no
    // text of its own.
    _steuerung->setAccessibleName(titel);
    _steuerung->setAccessibleDescription(untertitel);
}

void SchalterZeile::mousePressEvent(QMouseEvent* event)
{
    // Accepting the left press makes the matching release come to this widget; other buttons are
    // declined.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void SchalterZeile::mouseReleaseEvent(QMouseEvent* event)
{
    // A click counts only when released over the row with the control enabled; click() toggles it
    // and emits its signals as a direct click would.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _steuerung->isEnabled())
        _steuerung->click();
    QWidget::mouseReleaseEvent(event);
}

} // namespace korbly
