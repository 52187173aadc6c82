/*
 * Lays out the quick-add chips of a category block and paints and drives each chip. FlussLayout
 * keeps its items in a list and places them left to right, starting a new row when the next item
 * would pass the right edge. heightForWidth and setGeometry share one pass, anordnen, which either
 * only measures or also sets each item's geometry. ProduktChip is a custom-painted button: press,
 * move and release track a start point to tell a click from a leftward swipe. A click on a chip
 * not yet on the list emits hinzufuegen, and a swipe past the threshold or the Delete key emits
 * entfernen; setAufListe and setSeitenFarbe rebuild the cached icon and repaint.
 */
#include "gui/hauptseite/kategorie_section_chips.h"

#include "gui/hauptseite/artikel_liste.h"
#include "gui/material_icons.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace korbly {

// ---- flow layout ----

FlussLayout::FlussLayout(QWidget* parent, int abstandH, int abstandV)
    : QLayout(parent)
    , _abstandH(abstandH)
    , _abstandV(abstandV)
{
}

// The layout owns its items, so each one taken out is deleted; takeAt answers null past the end,
// which ends the loop.
FlussLayout::~FlussLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlussLayout::addItem(QLayoutItem* item)
{
    _items.append(item);
}

int FlussLayout::count() const
{
    return static_cast<int>(_items.size());
}

QLayoutItem* FlussLayout::itemAt(int index) const
{
    // Out-of-range indices answer null, which is how QLayout callers find the end when they walk
    // the items.
    return index >= 0 && index < _items.size() ? _items.at(index) : nullptr;
}

QLayoutItem* FlussLayout::takeAt(int index)
{
    return index >= 0 && index < _items.size() ? _items.takeAt(index) : nullptr;
}

Qt::Orientations FlussLayout::expandingDirections() const
{
    // No expanding direction: the layout never asks for more room than its items' hints give it.
    return {};
}

bool FlussLayout::hasHeightForWidth() const
{
    // Wrapping makes the height depend on the width, so parents must ask heightForWidth.
    return true;
}

int FlussLayout::heightForWidth(int breite) const
{
    // A measuring pass over a zero-height rect at the given width; only the returned height is
    // used.
    return anordnen(QRect(0, 0, breite, 0), true);
}

void FlussLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    // The base call stores the rect first; the second pass then places the items for real.
    anordnen(rect, false);
}

QSize FlussLayout::sizeHint() const
{
    return minimumSize();
}

QSize FlussLayout::minimumSize() const
{
    // Any item may end up alone on a row, so the minimum is the largest single item's minimum, not
    // a sum; for example, chips of minimum 38 and 50 wide give 50 plus the margins.
    QSize groesse;
    for (const QLayoutItem* item : _items)
        if (!item->isEmpty())
            groesse = groesse.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return groesse + QSize(m.left() + m.right(), m.top() + m.bottom());
}

// Walks the visible items in order, keeping the current x, the row top y and the tallest item of
// the row. Example, width 200 without margins, items 120 and 100 wide, both 32 high, spacing 8:
// the first goes at x 0 and x becomes 128; 128 + 100 passes 200, so the second wraps to y 40, and
// 72 is answered.
int FlussLayout::anordnen(const QRect& rect, bool nurMessen) const
{
    const QMargins m = contentsMargins();
    const QRect innen = rect.marginsRemoved(m);
    int x = innen.x();
    int y = innen.y();
    int zeilenHoehe = 0;
    for (QLayoutItem* item : _items) {
        // Hidden items take no room and never start a row.
        if (item->isEmpty())
            continue;
        const QSize groesse = item->sizeHint();
        // The x > innen.x() test keeps an item wider than the row on a row of its own instead of
        // wrapping forever; right() is inclusive, hence the + 1.
        if (x > innen.x() && x + groesse.width() > innen.right() + 1) {
            x = innen.x();
            y += zeilenHoehe + _abstandV;
            zeilenHoehe = 0;
        }
        if (!nurMessen)
            item->setGeometry(QRect(QPoint(x, y), QSize(std::min(groesse.width(), innen.width()), groesse.height())));
        x += groesse.width() + _abstandH;
        zeilenHoehe = std::max(zeilenHoehe, groesse.height());
    }
    // Subtracting rect.y() turns the bottom coordinate into a height; the top margin is already
    // inside y through innen.
    return y + zeilenHoehe - rect.y() + m.bottom();
}

// ---- chip ----

namespace {

// Chip geometry shared by sizeHint, minimumSizeHint and paintEvent, so the painted text area
// matches the size asked for.
constexpr int chipHoehe = 32;
constexpr int chipIcon = 18;
constexpr int chipLinks = 8;
constexpr int chipRechts = 12;
constexpr int chipLuecke = 6;

QFont chipFont()
{
    QFont f = QApplication::font();
    f.setPixelSize(13);
    f.setWeight(QFont::Medium);
    return f;
}

} // namespace

ProduktChip::ProduktChip(const QString& name, const QString& anzeige, QWidget* parent)
    : QAbstractButton(parent)
    , _name(name)
    , _anzeige(anzeige)
    , _seite(0x19, 0x76, 0xD2)
{
    // The object name uses the stored name, not the shown one, so it stays the same in every
    // language.
    setObjectName(QStringLiteral("produkt_") + name);
    setText(anzeige);
    setAccessibleName(anzeige);
    setFont(chipFont());
    // Tab reaches the chip, but a click does not take the focus away from elsewhere.
    setFocusPolicy(Qt::TabFocus);
    // Needed for hover repaints; paintEvent reads underMouse.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    iconSetzen();
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A chip already on the list ignores every activation, by mouse or by Space.
        if (!_aufListe) {
            const QString produkt = _name; // the receiver may rebuild the chips
            Q_EMIT hinzufuegen(produkt);
        }
    });
}

void ProduktChip::setAufListe(bool aufListe)
{
    // An unchanged state keeps the icon and skips the repaint.
    if (aufListe == _aufListe)
        return;
    _aufListe = aufListe;
    setCursor(aufListe ? Qt::ArrowCursor : Qt::PointingHandCursor);
    setAccessibleDescription(aufListe ? QStringLiteral("bereits in der Liste") : QString());
    iconSetzen();
    update();
}

void ProduktChip::setSeitenFarbe(const QColor& farbe)
{
    if (farbe == _seite)
        return;
    _seite = farbe;
    iconSetzen();
    update();
}

void ProduktChip::iconSetzen()
{
    // The icon is cached and rebuilt only when the list state or page colour changes, not on every
    // paint.
    _icon = _aufListe ? MaterialIcons::icon(QStringLiteral("check"), QColor(0x2E, 0x7D, 0x32), chipIcon)
                      : MaterialIcons::icon(QStringLiteral("add"), _seite, chipIcon);
}

QSize ProduktChip::sizeHint() const
{
    // Full width of the chip: for a 60-pixel text, 8 + 18 + 6 + 60 + 12 = 104 by 32.
    const int text = QFontMetrics(font()).horizontalAdvance(_anzeige);
    return {chipLinks + chipIcon + chipLuecke + text + chipRechts, chipHoehe};
}

QSize ProduktChip::minimumSizeHint() const
{
    // The minimum leaves out the text, so a narrow layout may shrink a chip to its icon;
    // paintEvent elides whatever text does not fit.
    return {chipLinks + chipIcon + chipRechts, chipHoehe};
}

void ProduktChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel border on whole pixels.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    constexpr qreal radius = 8;

    // While swiping, the whole chip becomes the red delete background, the delete icon sits 6
    // pixels right of where the chip's right edge has moved to, and the chip's own content is
    // drawn shifted left by the offset.
    if (_wischt) {
        p.setClipRect(rect());
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xD3, 0x2F, 0x2F));
        p.drawRoundedRect(r, radius, radius);
        MaterialIcons::icon(QStringLiteral("delete"), Qt::white, chipIcon)
            .paint(&p, QRect(width() + _versatz + 6, (height() - chipIcon) / 2, chipIcon, chipIcon));
        p.translate(_versatz, 0);
    }

    // No hover look while on the list or swiping; a pressed chip's colour wins over hover.
    const bool hover = underMouse() && !_aufListe && !_wischt;
    QColor hinten = _aufListe ? QColor(0xE8, 0xF5, 0xE9) : QColor(0xF1, 0xF3, 0xF4);
    if (hover)
        hinten = QColor(0xE6, 0xE9, 0xEC);
    if (isDown())
        hinten = QColor(0xDA, 0xDE, 0xE2);
    const QColor rand = _aufListe ? QColor(0xC8, 0xE6, 0xC9) : QColor(0xDA, 0xDC, 0xE0);
    p.setBrush(hinten);
    // With focus, a 2-pixel border in the page colour, drawn on a rect inset by a further half
    // pixel so the thicker pen stays inside.
    p.setPen(hasFocus() ? QPen(_seite, 2) : QPen(rand, 1));
    p.drawRoundedRect(hasFocus() ? r.adjusted(0.5, 0.5, -0.5, -0.5) : r, radius, radius);

    _icon.paint(&p, QRect(chipLinks, (height() - chipIcon) / 2, chipIcon, chipIcon));

    QFont f = font();
    f.setStrikeOut(_aufListe);
    p.setFont(f);
    p.setPen(_aufListe ? QColor(0x9E, 0x9E, 0x9E) : QColor(0x30, 0x33, 0x36));
    // The text area reaches 4 pixels into the right padding before eliding; for a chip 104 wide,
    // 104 - 8 - 18 - 6 - 12 + 4 = 64 pixels.
    const QRect textRect(
        chipLinks + chipIcon + chipLuecke, 0, width() - chipLinks - chipIcon - chipLuecke - chipRechts + 4, height());
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(f).elidedText(_anzeige, Qt::ElideRight, textRect.width()));
}

void ProduktChip::mousePressEvent(QMouseEvent* event)
{
    // Other buttons are ignored so the event goes on to the parent.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // A set _start marks a press of this chip; move and release do nothing without it.
    _start = event->position().toPoint();
    _wischt = false;
    _versatz = 0;
    // A chip on the list never shows the pressed look.
    setDown(!_aufListe);
    event->accept();
}

void ProduktChip::mouseMoveEvent(QMouseEvent* event)
{
    if (!_start || !(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    const QPoint delta = event->position().toPoint() - *_start;
    // A swipe starts only on a leftward move of at least the drag distance that is more horizontal
    // than vertical; once started it lasts until release.
    if (!_wischt && delta.x() <= -QApplication::startDragDistance() && std::abs(delta.x()) > std::abs(delta.y())) {
        _wischt = true;
        setDown(false);
    }
    if (_wischt) {
        // Capped at zero, so moving back past the start never shifts the chip to the right.
        _versatz = std::min(0, delta.x());
        update();
    } else {
        // Without a swipe the pressed look follows whether the pointer is inside, as on an
        // ordinary button.
        setDown(!_aufListe && rect().contains(event->position().toPoint()));
    }
    event->accept();
}

void ProduktChip::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !_start) {
        event->ignore();
        return;
    }
    _start.reset();
    event->accept();
    if (_wischt) {
        // Removal needs the chip moved left at least as far as the threshold
        // ArtikelListe::wischSchwelle gives for this width, the same function the article rows
        // use.
        const bool weg = -_versatz >= ArtikelListe::wischSchwelle(width());
        _wischt = false;
        _versatz = 0;
        update();
        if (weg) {
            const QString produkt = _name;
            Q_EMIT entfernen(produkt);
        }
        return;
    }
    // A click only when still pressed and released inside; click() goes through clicked, so the
    // on-list check in the constructor still applies.
    const bool getroffen = isDown() && rect().contains(event->position().toPoint());
    setDown(false);
    if (getroffen)
        click();
}

void ProduktChip::keyPressEvent(QKeyEvent* event)
{
    // Delete asks for removal whether or not the product is on the list; other keys, such as
    // Space, go to the button.
    if (event->key() == Qt::Key_Delete) {
        event->accept();
        const QString produkt = _name;
        Q_EMIT entfernen(produkt);
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace korbly
