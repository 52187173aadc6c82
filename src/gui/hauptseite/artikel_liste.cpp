/*
 * Shows article rows as a list that never scrolls itself; its height is fixed to the sum of the
 * row heights, so an enclosing scroll area does the scrolling. Mouse and key input are mapped to a
 * ZeilenBereich through the delegate's geometry and reported as signals rather than applied to the
 * model here. A press stores a Druck, which mouseMoveEvent turns into a swipe, a reorder drag or
 * nothing, and mouseReleaseEvent resolves. zustand passes hover, focus and that Druck to the
 * delegate at paint time, and paintEvent draws the floating drag image and drop line over the
 * rows.
 */
#include "gui/hauptseite/artikel_liste.h"
#include "gui/hauptseite/artikel_zugang.h"
#include "gui/hauptseite/zeilen_masse.h"

#include "core/models/farbe.h"
#include "core/text/ui_uebersetzer.h"
#include "gui/material_icons.h"

#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QHash>
#include <QHelpEvent>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace korbly {

using namespace zeilen;

// ---- list ----

ArtikelListe::ArtikelListe(ZeilenArt art, QWidget* parent)
    : QListView(parent)
    , _art(art)
    , _modell(new ArtikelModell(art, this))
    , _delegate(new ArtikelDelegate(art, this))
{
    artikelZugangEinrichten();
    setModel(_modell);
    setItemDelegate(_delegate);
    // No built-in selection or editing; the mouse and key handlers below interpret input instead.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    // Scroll bars are off because the view is always as tall as its content; see hoeheAnpassen.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows differ in height (details, preview, opened control line), so uniform item sizes must
    // stay off.
    setUniformItemSizes(false);
    setResizeMode(QListView::Adjust);
    // Auto-scroll is off, so dragging near the edge does not scroll this view.
    setAutoScroll(false);
    setTabKeyNavigation(false);
    setFocusPolicy(Qt::StrongFocus);
    // A fixed vertical policy together with setFixedHeight in hoeheAnpassen makes the layout give
    // exactly the content height.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Mouse tracking delivers moves with no button held, which drives the hover state.
    viewport()->setMouseTracking(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    setPalette(pal);
    viewport()->setAutoFillBackground(false); // the block's card shows through

    // Inserted, removed or reset rows change the total height; changed rows are handled in
    // dataChanged.
    const auto anpassen = [this] { hoeheAnpassen(); };
    connect(_modell, &QAbstractItemModel::rowsInserted, this, anpassen);
    connect(_modell, &QAbstractItemModel::rowsRemoved, this, anpassen);
    connect(_modell, &QAbstractItemModel::modelReset, this, anpassen);
    hoeheAnpassen();
}

int ArtikelListe::wischSchwelle(int breite)
{
    // 30% of the width, kept between 48 and 160 pixels; a width of 400 gives 120, 100 gives 30
    // raised to 48, and 800 gives 240 cut to 160.
    return std::clamp(breite * 3 / 10, 48, 160);
}

QString ArtikelListe::bereichTooltip(ZeilenBereich bereich)
{
    // Only these parts have tooltips; the empty string for any other part makes viewportEvent hide
    // the tooltip.
    switch (bereich) {
    case ZeilenBereich::bearbeiten:
        return QStringLiteral("Bearbeiten");
    case ZeilenBereich::loeschen:
        return QStringLiteral("Löschen");
    case ZeilenBereich::farbeKnopf:
    case ZeilenBereich::farbe:
        return QStringLiteral("Farbe ändern");
    case ZeilenBereich::anzahl:
        return QStringLiteral("Anzahl wählen");
    default:
        return {};
    }
}

void ArtikelListe::ausloesen(const QModelIndex& index, ZeilenBereich bereich)
{
    // Presses on nothing or on the drag handle never emit, since the handle only starts drags;
    // indices of other models are dropped.
    if (!index.isValid() || index.model() != _modell || bereich == ZeilenBereich::keiner
        || bereich == ZeilenBereich::griff)
        return;
    // A copy: the receiver may remove the row the index points into.
    const QModelIndex zeile = index;
    Q_EMIT bereichAusgeloest(zeile, bereich);
}

int ArtikelListe::inhaltsHoehe() const
{
    int h = 0;
    // Adds up zeilenHoehe for the model's rows directly, so the result does not depend on the view
    // having laid out yet.
    for (const ArtikelZeile& z : _modell->zeilen())
        h += _delegate->zeilenHoehe(z);
    return h;
}

QSize ArtikelListe::sizeHint() const
{
    return {QListView::sizeHint().width(), inhaltsHoehe()};
}

QSize ArtikelListe::minimumSizeHint() const
{
    // The minimum equals the content height, so a layout cannot squeeze the rows.
    return {0, inhaltsHoehe()};
}

void ArtikelListe::hoeheAnpassen()
{
    const int h = inhaltsHoehe();
    // setFixedHeight is called only when the total actually changes.
    if (h == _hoehe)
        return;
    _hoehe = h;
    setFixedHeight(h);
}

ArtikelDelegate::Zustand ArtikelListe::zustand(const QModelIndex& index) const
{
    ArtikelDelegate::Zustand z;
    if (_hoverIndex.isValid() && _hoverIndex == index)
        z.hover = _hoverBereich;
    // The focus ring shows only after keyboard focus (Tab, Backtab or a key press), while the view
    // has focus, and only on the current row.
    z.fokus = _tastaturFokus && hasFocus() && index == currentIndex();
    // Only the pressed row gets the swipe offset or the faded look, depending on the gesture mode.
    if (_druck && _druck->index == index) {
        if (_druck->modus == Modus::wischen)
            z.wischVersatz = _druck->versatz;
        else if (_druck->modus == Modus::ziehen)
            z.gezogen = true;
    }
    return z;
}

ZeilenBereich ArtikelListe::bereichBei(const QPoint& punkt, QModelIndex* index) const
{
    const QModelIndex i = indexAt(punkt);
    if (index)
        *index = i;
    if (!i.isValid())
        return ZeilenBereich::keiner;
    // Geometry is computed for the row under the point at its current visual position.
    const ArtikelDelegate::Geometrie g = _delegate->geometrie(visualRect(i), _modell->zeile(i.row()));
    // The first zone in this order that contains the point wins; parts the row lacks have empty
    // rectangles and never match.
    for (ZeilenBereich b : {ZeilenBereich::foto, ZeilenBereich::griff, ZeilenBereich::erledigtBox, ZeilenBereich::farbe,
             ZeilenBereich::auswahl, ZeilenBereich::bearbeiten, ZeilenBereich::farbeKnopf, ZeilenBereich::loeschen,
             ZeilenBereich::minus, ZeilenBereich::anzahl, ZeilenBereich::plus}) {
        if (_delegate->bereichRechteck(g, b).contains(punkt))
            return b;
    }
    // A point in the control line but on no button counts as keiner, so it neither triggers the
    // row nor shows a hand cursor; any other point in the item, margins included, is zeile.
    if (!g.leiste.isEmpty() && g.leiste.contains(punkt))
        return ZeilenBereich::keiner;
    return ZeilenBereich::zeile;
}

QRect ArtikelListe::bereichRechteck(const QModelIndex& index, ZeilenBereich bereich) const
{
    if (!index.isValid() || index.model() != _modell)
        return {};
    return _delegate->bereichRechteck(_delegate->geometrie(visualRect(index), _modell->zeile(index.row())), bereich);
}

QRect ArtikelListe::gemaltesRechteck(const QModelIndex& index, ZeilenBereich bereich) const
{
    if (!index.isValid() || index.model() != _modell)
        return {};
    return _delegate->gemaltesRechteck(_delegate->geometrie(visualRect(index), _modell->zeile(index.row())), bereich);
}

void ArtikelListe::zeileAktualisieren(const QModelIndex& index)
{
    if (index.isValid())
        viewport()->update(visualRect(index));
}

void ArtikelListe::hoverSetzen(const QModelIndex& index, ZeilenBereich bereich)
{
    // Comparing through QPersistentModelIndex matches the type of _hoverIndex.
    if (QPersistentModelIndex(index) == _hoverIndex && bereich == _hoverBereich)
        return;
    const QModelIndex alt = _hoverIndex;
    _hoverIndex = index;
    _hoverBereich = bereich;
    // Both the old and the new row are repainted, so the old highlight disappears.
    zeileAktualisieren(alt);
    zeileAktualisieren(index);
    Qt::CursorShape form = Qt::ArrowCursor;
    // The handle shows an open hand, and every other part, including the whole row, a pointing
    // hand.
    if (bereich == ZeilenBereich::griff)
        form = Qt::OpenHandCursor;
    else if (bereich != ZeilenBereich::keiner)
        form = Qt::PointingHandCursor;
    viewport()->setCursor(form);
}

// Returns the gap a drop at y lands in: the first row whose centre lies below y, or rowCount past
// the last row. With centres at 20, 60 and 100, y 70 gives gap 2 and y 150 gives gap 3.
int ArtikelListe::lueckeBei(int y) const
{
    const int n = _modell->rowCount();
    for (int r = 0; r < n; ++r)
        if (y < visualRect(_modell->index(r)).center().y())
            return r;
    return n;
}

void ArtikelListe::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    QModelIndex index;
    const ZeilenBereich bereich = bereichBei(event->position().toPoint(), &index);
    // A press outside every row drops any pending gesture.
    if (!index.isValid()) {
        _druck.reset();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // A mouse press hides the focus ring until the next key press.
    _tastaturFokus = false;
    setCurrentIndex(index);
    Druck d;
    d.index = index;
    d.bereich = bereich;
    // start stays fixed for the gesture, while jetzt follows the pointer.
    d.start = d.jetzt = event->position().toPoint();
    _druck = d;
    event->accept();
}

void ArtikelListe::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click is treated as another press, so its release can trigger the part a second
    // time.
    mousePressEvent(event);
}

void ArtikelListe::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // With no press in progress or the left button up, a move only updates the hover state.
    if (!_druck || !(event->buttons() & Qt::LeftButton)) {
        QModelIndex index;
        const ZeilenBereich b = bereichBei(pos, &index);
        hoverSetzen(index, b);
        return;
    }
    Druck& d = *_druck;
    // If the pressed row's index is no longer valid, the gesture is dropped and the view
    // repainted.
    if (!d.index.isValid()) {
        _druck.reset();
        viewport()->update();
        return;
    }
    d.jetzt = pos;
    const QPoint delta = pos - d.start;
    const int schwelle = QApplication::startDragDistance();
    switch (d.modus) {
    case Modus::klick:
        // A drag starts only in open lists, from the handle or the box, on a mostly vertical move
        // of at least the drag distance, and only when there are two or more rows.
        if (_art == ZeilenArt::offen && (d.bereich == ZeilenBereich::griff || d.bereich == ZeilenBereich::erledigtBox)
            && std::abs(delta.y()) >= schwelle && std::abs(delta.y()) > std::abs(delta.x())
            && _modell->rowCount() > 1) {
            d.modus = Modus::ziehen;
            const QRect r = visualRect(d.index);
            // greifY keeps where in the row it was grabbed, so the floating image does not jump to
            // the pointer.
            d.greifY = d.start.y() - r.top();
            // The image is rendered at the device pixel ratio so it stays sharp on high-density
            // screens.
            const qreal dpr = devicePixelRatioF();
            d.bild = QPixmap(r.size() * dpr);
            d.bild.setDevicePixelRatio(dpr);
            d.bild.fill(Qt::transparent);
            QPainter p(&d.bild);
            p.setRenderHint(QPainter::Antialiasing);
            // A white outlined tile goes under the row because maleZeile fills the tile only when
            // the row is opened, coloured or hovered, and the empty state passed here has no
            // hover.
            const QRectF kachel
                = QRectF(r.translated(-r.topLeft())).adjusted(kachelRandX, kachelRandY, -kachelRandX, -kachelRandY);
            p.setPen(QPen(QColor(0, 0, 0, 40), 1));
            p.setBrush(Qt::white);
            p.drawRoundedRect(kachel.adjusted(0.5, 0.5, -0.5, -0.5), kachelRadius, kachelRadius);
            _delegate->maleZeile(&p, r.translated(-r.topLeft()), _modell->zeile(d.index.row()), {});
            p.end();
            d.luecke = lueckeBei(pos.y());
            viewport()->setCursor(Qt::ClosedHandCursor);
            viewport()->update();
        } else if (delta.x() <= -schwelle && std::abs(delta.x()) > std::abs(delta.y())) {
            d.modus = Modus::wischen;
            d.versatz = std::min(0, delta.x());
            zeileAktualisieren(d.index);
        } else if (delta.manhattanLength() > 3 * schwelle) {
            d.modus = Modus::nichts;
        }
        break;
    case Modus::wischen:
        // Moving back right past the start is clamped to zero rather than showing a rightward
        // offset.
        d.versatz = std::min(0, delta.x());
        zeileAktualisieren(d.index);
        break;
    case Modus::ziehen:
        d.luecke = lueckeBei(pos.y());
        viewport()->update();
        break;
    case Modus::nichts:
        break;
    }
    event->accept();
}

void ArtikelListe::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !_druck) {
        event->ignore();
        return;
    }
    // The Druck is copied and cleared before any signal is emitted, so receivers that change the
    // model see the gesture state already reset.
    const Druck d = *_druck;
    _druck.reset();
    viewport()->update();
    event->accept();
    if (!d.index.isValid())
        return;
    const QModelIndex index = d.index;
    switch (d.modus) {
    case Modus::klick: {
        QModelIndex jetzt;
        const ZeilenBereich b = bereichBei(event->position().toPoint(), &jetzt);
        // A click triggers only when released on the same row and the same part it started on.
        if (jetzt == index && b == d.bereich)
            ausloesen(index, b);
        break;
    }
    case Modus::wischen:
        // The swipe counts only past wischSchwelle; a 400 pixel row needs 120 pixels.
        if (-d.versatz >= wischSchwelle(visualRect(index).width()))
            Q_EMIT weggewischt(index);
        break;
    case Modus::ziehen: {
        viewport()->setCursor(Qt::ArrowCursor);
        const int alt = index.row();
        const int neu = d.luecke;
        // Gaps alt and alt+1 are the row's own place, so dropping there emits nothing; verschoben
        // gets the gap index before removal, so moving row 1 to gap 3 means below old row 2.
        if (neu >= 0 && neu != alt && neu != alt + 1)
            Q_EMIT verschoben(alt, neu);
        break;
    }
    case Modus::nichts:
        break;
    }
}

void ArtikelListe::focusInEvent(QFocusEvent* event)
{
    // The focus ring shows only when focus came from Tab or Backtab.
    _tastaturFokus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    // Gaining focus with no current row makes the first row current, so keys have a target.
    if (!currentIndex().isValid() && _modell->rowCount() > 0)
        setCurrentIndex(_modell->index(0));
    QListView::focusInEvent(event);
}

void ArtikelListe::keyPressEvent(QKeyEvent* event)
{
    // Any key press turns the focus ring on and repaints the current row to show it.
    if (!_tastaturFokus) {
        _tastaturFokus = true;
        zeileAktualisieren(currentIndex());
    }
    const QModelIndex index = currentIndex();
    if (index.isValid()) {
        std::optional<ZeilenBereich> bereich;
        const bool offen = _art == ZeilenArt::offen;
        switch (event->key()) {
        case Qt::Key_Space:
            bereich = ZeilenBereich::erledigtBox;
            break;
        case Qt::Key_Delete:
            bereich = ZeilenBereich::loeschen;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            bereich = ZeilenBereich::zeile;
            break;
        case Qt::Key_Plus:
            if (offen)
                bereich = ZeilenBereich::plus;
            break;
        case Qt::Key_Minus:
            if (offen)
                bereich = ZeilenBereich::minus;
            break;
        case Qt::Key_E:
            // E maps to edit only without Ctrl, Alt or Meta, so shortcuts that use E pass through.
            if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
                bereich = ZeilenBereich::bearbeiten;
            break;
        default:
            break;
        }
        if (bereich) {
            event->accept();
            ausloesen(index, *bereich);
            return;
        }
    }
    // Keys not mapped above, including Plus and Minus in non-open lists, go to QListView for arrow
    // navigation. When the current row changes, the enclosing scroll area is moved, since this
    // view never scrolls.
    const QModelIndex vorher = currentIndex();
    QListView::keyPressEvent(event);
    if (currentIndex() != vorher)
        sichtbarMachen(currentIndex());
}

void ArtikelListe::sichtbarMachen(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // Walks up to the first QScrollArea whose content widget contains this list; without one
    // nothing happens.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        auto* bereich = qobject_cast<QScrollArea*>(w);
        if (bereich && bereich->widget() && bereich->widget()->isAncestorOf(this)) {
            const QRect r = visualRect(index);
            // ensureVisible works in the content widget's coordinates, so the row centre is mapped
            // there; the vertical margin of half the row height plus 8 shows the whole row.
            const QPoint mitte = viewport()->mapTo(bereich->widget(), r.center());
            bereich->ensureVisible(mitte.x(), mitte.y(), 0, r.height() / 2 + 8);
            return;
        }
    }
}

void ArtikelListe::wheelEvent(QWheelEvent* event)
{
    // No scrolling of its own: the page around it scrolls.
    event->ignore();
}

bool ArtikelListe::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        // Returning true without calling the base class keeps QListView's own tooltip handling
        // out.
        auto* he = static_cast<QHelpEvent*>(event);
        QModelIndex index;
        const ZeilenBereich b = bereichBei(he->pos(), &index);
        const QString text = bereichTooltip(b);
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            // Passing the part's rectangle makes Qt hide the tooltip once the pointer leaves that
            // part.
            QToolTip::showText(he->globalPos(), text, viewport(), bereichRechteck(index, b));
        }
        return true;
    }
    case QEvent::Leave:
        // Leaving the viewport clears the hover state, so no row stays highlighted.
        hoverSetzen({}, ZeilenBereich::keiner);
        break;
    default:
        break;
    }
    return QListView::viewportEvent(event);
}

void ArtikelListe::paintEvent(QPaintEvent* event)
{
    QListView::paintEvent(event);
    // Extra painting is needed only during a reorder drag of a row that still exists.
    if (!_druck || _druck->modus != Modus::ziehen || !_druck->index.isValid())
        return;
    const Druck& d = *_druck;
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    // Where the row would land.
    const int n = _modell->rowCount();
    int y = 0;
    // The drop line goes at the top of the row at the gap, or just below the last row for the end
    // gap.
    if (d.luecke < n)
        y = visualRect(_modell->index(d.luecke)).top();
    else if (n > 0)
        y = visualRect(_modell->index(n - 1)).bottom() + 1;
    // The row, following the pointer.
    const int oben = d.jetzt.y() - d.greifY;
    p.setPen(Qt::NoPen);
    p.setOpacity(0.14);
    p.setBrush(Qt::black);
    // A soft shadow 3 pixels lower than the tile, at 14% opacity, goes under the image.
    p.drawRoundedRect(QRectF(kachelRandX + 1, oben + kachelRandY + 3, viewport()->width() - 2 * kachelRandX - 2,
                          d.bild.deviceIndependentSize().height() - 2 * kachelRandY),
        kachelRadius, kachelRadius);
    p.setOpacity(0.92);
    p.drawPixmap(QPoint(0, oben), d.bild);
    p.setOpacity(1.0);
    // The line where it would land, above everything.
    const QColor farbe = _delegate->seitenFarbe();
    p.setPen(QPen(farbe, 3, Qt::SolidLine, Qt::RoundCap));
    // The drop line is drawn last so it sits above the image, with a dot at its left end.
    p.drawLine(QPointF(14, y), QPointF(viewport()->width() - 10, y));
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(farbe);
    p.drawEllipse(QPointF(10, y), 5, 5);
}

void ArtikelListe::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    QListView::dataChanged(topLeft, bottomRight, roles);
    // A row that got taller or shorter (opened, more detail lines) moves the rows below it.
    for (int r = topLeft.row(); r <= bottomRight.row(); ++r) {
        const QModelIndex i = _modell->index(r);
        // A relayout is scheduled only when a changed row's laid-out height differs from the
        // delegate's current value; one mismatch is enough.
        if (visualRect(i).height() != _delegate->zeilenHoehe(_modell->zeile(r))) {
            scheduleDelayedItemsLayout();
            break;
        }
    }
    // The total height is checked on every change, since a changed row can change it.
    hoeheAnpassen();
}

} // namespace korbly
