/*
 * ChipLeiste is a frameless scroll area with both scroll bars hidden that moves sideways by wheel,
 * by drag gesture and by keyboard focus. Two Rand children lie over the viewport's left and right
 * edges. randAktualisieren places them and shows each one only while the horizontal scroll bar can
 * still move toward that edge. It runs on every value or range change of that scroll bar and on
 * every resize, so the fades follow scrolling and content changes. setRandFarbe sets the colour
 * both fades start from.
 */
#include "gui/widgets/chip_leiste.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QScroller>
#include <QWheelEvent>

namespace korbly {

namespace {
// Width in pixels of each fade. Focus scrolling keeps a chip randBreite + 8 = 32 pixels in from
// the edge, so the fade does not cover it.
constexpr int randBreite = 24;
} // namespace

// A fade over one edge of the viewport; it lets every mouse event through.
class ChipLeiste::Rand : public QWidget
{
public:
    // links picks which edge of the gradient is opaque.
    Rand(bool links, QWidget* parent)
        : QWidget(parent)
        , _links(links)
    {
        // The fade sits on top of the chips, so clicks, drags and wheel events must reach the
        // viewport beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // No background is filled, so the gradient's transparent end lets the chips show through.
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }
    QColor farbe = Qt::white;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient verlauf(0, 0, width(), 0);
        // The same colour with alpha 0, so the gradient fades only the opacity and never the hue.
        QColor klar = farbe;
        klar.setAlpha(0);
        // For the left fade, x = 0 is opaque and the right end is clear; the right fade is the
        // mirror image.
        verlauf.setColorAt(_links ? 0.0 : 1.0, farbe);
        verlauf.setColorAt(_links ? 1.0 : 0.0, klar);
        p.fillRect(rect(), verlauf);
    }

private:
    bool _links;
};

ChipLeiste::ChipLeiste(QWidget* parent)
    : QScrollArea(parent)
    , _links(new Rand(true, this))
    , _rechts(new Rand(false, this))
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus); // the chips take the focus, not the row

    // Dragging scrolls (a short press stays a click on the chip).
    QScroller::grabGesture(viewport(), QScroller::LeftMouseButtonGesture);
    // Overshoot is off in both directions, so a drag stops at the ends instead of bouncing past
    // them.
    QScrollerProperties eigenschaften = QScroller::scroller(viewport())->scrollerProperties();
    eigenschaften.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                                  QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    eigenschaften.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                                  QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    QScroller::scroller(viewport())->setScrollerProperties(eigenschaften);

    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &ChipLeiste::randAktualisieren);
    // rangeChanged covers content that grows or shrinks, so a fade can appear or vanish without
    // any scrolling.
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, &ChipLeiste::randAktualisieren);

    // A chip that gets the keyboard focus is scrolled into view.
    QPointer<ChipLeiste> self(this);
    connect(qApp, &QApplication::focusChanged, this, [self](QWidget*, QWidget* jetzt) {
        // focusChanged fires for the whole application; only focus landing inside the row's
        // content widget scrolls it.
        if (self && jetzt && self->widget() && self->widget()->isAncestorOf(jetzt))
            self->ensureWidgetVisible(jetzt, randBreite + 8, 0);
    });
    // Places the fades once, so they are right before the first scroll or resize.
    randAktualisieren();
}

void ChipLeiste::setRandFarbe(const QColor& farbe)
{
    _links->farbe = farbe;
    _rechts->farbe = farbe;
    _links->update();
    _rechts->update();
}

bool ChipLeiste::mehrLinks() const
{
    // With no overflow, minimum, maximum and value are all equal, so both mehrLinks and mehrRechts
    // are false.
    return horizontalScrollBar()->value() > horizontalScrollBar()->minimum();
}

bool ChipLeiste::mehrRechts() const
{
    return horizontalScrollBar()->value() < horizontalScrollBar()->maximum();
}

void ChipLeiste::wheelEvent(QWheelEvent* event)
{
    // A wheel turned up or down moves the row sideways; a sideways wheel or touchpad too.
    const QPoint pixel = event->pixelDelta();
    const QPoint winkel = event->angleDelta();
    int schritt = 0;
    // Touchpads give pixel deltas, which are used as they are. Mouse wheels give angle deltas,
    // which are halved: one notch of (0, -120) becomes a step of -60. The larger axis wins either
    // way.
    if (!pixel.isNull())
        schritt = std::abs(pixel.x()) > std::abs(pixel.y()) ? pixel.x() : pixel.y();
    else
        schritt = (std::abs(winkel.x()) > std::abs(winkel.y()) ? winkel.x() : winkel.y()) / 2;
    QScrollBar* leiste = horizontalScrollBar();
    const int vorher = leiste->value();
    // The step is subtracted, so turning the wheel up (a positive step) moves toward the start.
    // The scroll bar clamps the value to its range.
    leiste->setValue(vorher - schritt);
    // At an end the wheel belongs to the page around the row.
    event->setAccepted(leiste->value() != vorher);
}

void ChipLeiste::resizeEvent(QResizeEvent* event)
{
    // The base class runs first, so the viewport geometry is current before the fades are placed.
    QScrollArea::resizeEvent(event);
    randAktualisieren();
}

void ChipLeiste::randAktualisieren()
{
    // The viewport geometry is in the scroll area's coordinates, the same ones the Rand children
    // use.
    const QRect v = viewport()->geometry();
    _links->setGeometry(v.left(), v.top(), randBreite, v.height());
    // QRect::right() is left + width - 1. For a viewport spanning 0..299, the fade starts at 276
    // and ends flush at 299.
    _rechts->setGeometry(v.right() - randBreite + 1, v.top(), randBreite, v.height());
    _links->setVisible(mehrLinks());
    _rechts->setVisible(mehrRechts());
    // Keeps both fades stacked above the viewport, their sibling.
    _links->raise();
    _rechts->raise();
}

} // namespace korbly
