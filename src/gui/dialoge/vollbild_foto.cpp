/*
 * Shows one image over the whole parent window and lets the user zoom and pan it. The state is
 * just `_zoom`, relative to the fitted size, and `_verschiebung`, the image centre's offset from
 * the window centre. `bildRechteck` derives the drawn rectangle from these two values and the
 * fitted scale. Wheel, pinch, native touchpad gestures, keys, dragging and double clicks all go
 * through `zoomen`, `verschieben` or `zuruecksetzen`. Each of these changes the state, clamps the
 * offset in `begrenzen` and repaints.
 */
#include "gui/dialoge/vollbild_foto.h"

#include "core/text/hilfe_texte.h"
#include "core/text/ui_uebersetzer.h"
#include "gui/material_icons.h"

#include <QGestureEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPinchGesture>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace korbly {

namespace {
constexpr int bildRand = 24;      // free space around the fitted image
constexpr qreal radSchritt = 1.2; // zoom per wheel notch or key press
// Pixels the image moves per arrow key press.
constexpr qreal tastenSchritt = 48;
} // namespace

// The dark backdrop is black with alpha 224 of 255. The pinch gesture is grabbed so `event`
// receives Gesture events, and strong focus lets the keys reach `keyPressEvent`.
VollbildFoto::VollbildFoto(QWidget* parent, QImage bild)
    : OverlayDialog(parent, Lage::voll, false, QColor(0, 0, 0, 224))
    , _bild(QPixmap::fromImage(std::move(bild)))
    , _schliessen(new QToolButton(this))
{
    setObjectName(QStringLiteral("vollbild_foto"));
    setWindowTitle(QStringLiteral("Foto"));
    setAccessibleName(QStringLiteral("Foto"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::OpenHandCursor);
    grabGesture(Qt::PinchGesture);

    const QString schliessenText = _getCloseText(UiUebersetzer::currentLanguage());
    _schliessen->setObjectName(QStringLiteral("schliessen"));
    _schliessen->setAccessibleName(schliessenText);
    _schliessen->setToolTip(schliessenText);
    _schliessen->setIcon(MaterialIcons::icon(QStringLiteral("close"), Qt::white, 28));
    _schliessen->setIconSize(QSize(28, 28));
    _schliessen->setFixedSize(48, 48);
    _schliessen->setCursor(Qt::PointingHandCursor);
    _schliessen->setStyleSheet(QStringLiteral(
        "QToolButton { background: rgba(255, 255, 255, 0.14); border: none; border-radius: 24px; }"
        "QToolButton:hover { background: rgba(255, 255, 255, 0.26); }"
        "QToolButton:focus { background: rgba(255, 255, 255, 0.26); border: 2px solid #FFFFFF; }"
        "QToolButton:pressed { background: rgba(255, 255, 255, 0.36); }"));
    connect(_schliessen, &QToolButton::clicked, this, &QDialog::reject);
}

// The fitted scale never exceeds 1. For example, a 1000×800 window leaves a 952×752 area, and a
// 2000×1000 image gives min(1, 0.476, 0.752) = 0.476, while a 400×300 image stays at 1.
qreal VollbildFoto::passendeSkalierung() const
{
    if (_bild.isNull())
        return 1.0;
    const QSizeF bild = _bild.deviceIndependentSize();
    // At least 1, so a window narrower than twice the margin cannot yield a zero or negative
    // scale.
    const qreal breite = std::max(1, width() - 2 * bildRand);
    const qreal hoehe = std::max(1, height() - 2 * bildRand);
    return std::min({1.0, breite / bild.width(), hoehe / bild.height()});
}

QRectF VollbildFoto::bildRechteck() const
{
    if (_bild.isNull())
        return {};
    const QSizeF groesse = _bild.deviceIndependentSize() * (passendeSkalierung() * _zoom);
    const QPointF mitte = QRectF(rect()).center() + _verschiebung;
    return {mitte.x() - groesse.width() / 2, mitte.y() - groesse.height() / 2, groesse.width(), groesse.height()};
}

// The limit lets the image edge come no closer than `bildRand` to the window edge. For example, a
// 1904 px wide image in a 1000 px window gives dx = 452 + 24 = 476, while a 952 px wide one gives
// dx = 0.
void VollbildFoto::begrenzen()
{
    // The image may move only as far as it is larger than the window.
    const QSizeF groesse = _bild.deviceIndependentSize() * (passendeSkalierung() * _zoom);
    const qreal dx = std::max(0.0, (groesse.width() - width()) / 2 + bildRand);
    const qreal dy = std::max(0.0, (groesse.height() - height()) / 2 + bildRand);
    _verschiebung.setX(std::clamp(_verschiebung.x(), -dx, dx));
    _verschiebung.setY(std::clamp(_verschiebung.y(), -dy, dy));
}

void VollbildFoto::zoomen(qreal faktor, QPointF punkt)
{
    // Rejects zero, negative and NaN factors, since `!(faktor > 0)` is also true for NaN.
    if (_bild.isNull() || !(faktor > 0))
        return;
    // `k` is the factor actually applied after clamping; at `maxZoom` a further zoom-in gives k =
    // 1 and nothing moves.
    const qreal neu = std::clamp(_zoom * faktor, minZoom, maxZoom);
    const qreal k = neu / _zoom;
    // Keep the image point under `punkt` where it is: the centre moves towards or away from it.
    const QPointF mitte = QRectF(rect()).center() + _verschiebung;
    // Example: window centre (500,400), no offset, punkt (700,400), k = 1.2 gives a new centre 700
    // − 200·1.2 = 460, so the offset becomes −40 before clamping.
    const QPointF neueMitte = punkt - (punkt - mitte) * k;
    _zoom = neu;
    _verschiebung = neueMitte - QRectF(rect()).center();
    begrenzen();
    update();
}

void VollbildFoto::verschieben(QPointF delta)
{
    _verschiebung += delta;
    begrenzen();
    update();
}

void VollbildFoto::zuruecksetzen()
{
    _zoom = 1.0;
    _verschiebung = {};
    update();
}

bool VollbildFoto::event(QEvent* event)
{
    if (event->type() == QEvent::Gesture) {
        auto* g = static_cast<QGestureEvent*>(event);
        if (auto* pinch = static_cast<QPinchGesture*>(g->gesture(Qt::PinchGesture))) {
            if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged)
                zoomen(pinch->scaleFactor(), mapFromGlobal(pinch->centerPoint()));
            if (pinch->changeFlags() & QPinchGesture::CenterPointChanged)
                verschieben(pinch->centerPoint() - pinch->lastCenterPoint());
            g->accept(pinch);
            return true;
        }
    } else if (event->type() == QEvent::NativeGesture) {
        auto* n = static_cast<QNativeGestureEvent*>(event);
        if (n->gestureType() == Qt::ZoomNativeGesture) { // touchpad pinch: value is the change of scale
            zoomen(1.0 + n->value(), n->position());
            return true;
        }
        if (n->gestureType() == Qt::SmartZoomNativeGesture) {
            zuruecksetzen();
            return true;
        }
    }
    return OverlayDialog::event(event);
}

void VollbildFoto::paintEvent(QPaintEvent* event)
{
    OverlayDialog::paintEvent(event); // the dark background
    if (_bild.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(bildRechteck(), _bild, QRectF(_bild.rect()));
}

// The fitted scale depends on the window size, so the offset is clamped again after every resize.
void VollbildFoto::resizeEvent(QResizeEvent* event)
{
    OverlayDialog::resizeEvent(event);
    _schliessen->move(width() - _schliessen->width() - 16, 16);
    _schliessen->raise();
    begrenzen();
}

void VollbildFoto::wheelEvent(QWheelEvent* event)
{
    // One standard wheel notch is 120 units, so one notch up zooms by 1.2, two by 1.44, and one
    // down by 1/1.2.
    const qreal schritte = event->angleDelta().y() / 120.0;
    if (schritte != 0)
        zoomen(std::pow(radSchritt, schritte), event->position());
    event->accept();
}

void VollbildFoto::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Dragging starts only with the left button; other buttons go to the base class.
        _ziehenVon = event->position();
        setCursor(Qt::ClosedHandCursor);
        event->accept();
        return;
    }
    OverlayDialog::mousePressEvent(event);
}

void VollbildFoto::mouseMoveEvent(QMouseEvent* event)
{
    if (_ziehenVon) {
        verschieben(event->position() - *_ziehenVon);
        // The anchor moves with each move event, so each shift is only the distance since the last
        // event.
        _ziehenVon = event->position();
        event->accept();
        return;
    }
    OverlayDialog::mouseMoveEvent(event);
}

void VollbildFoto::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && _ziehenVon) {
        _ziehenVon.reset();
        setCursor(Qt::OpenHandCursor);
        event->accept();
        return;
    }
    OverlayDialog::mouseReleaseEvent(event);
}

void VollbildFoto::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click toggles between views: any zoom above the fitted view resets, and otherwise
    // the image zooms to 2.5× around the clicked point.
    if (_zoom > minZoom)
        zuruecksetzen();
    else
        zoomen(2.5, event->position());
    event->accept();
}

void VollbildFoto::keyPressEvent(QKeyEvent* event)
{
    const QPointF mitte = QRectF(rect()).center();
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomen(radSchritt, mitte);
        break;
    case Qt::Key_Minus:
        zoomen(1 / radSchritt, mitte);
        break;
    case Qt::Key_0:
        zuruecksetzen();
        break;
    // The arrow keys move the image against the arrow's direction, so Left shows more of the
    // image's left side.
    case Qt::Key_Left:
        verschieben({tastenSchritt, 0});
        break;
    case Qt::Key_Right:
        verschieben({-tastenSchritt, 0});
        break;
    case Qt::Key_Up:
        verschieben({0, tastenSchritt});
        break;
    case Qt::Key_Down:
        verschieben({0, -tastenSchritt});
        break;
    default:
        OverlayDialog::keyPressEvent(event); // Escape closes
        return;
    }
    event->accept();
}

VollbildFoto* zeigeVollbildFoto(QWidget* parent, const QImage& bild)
{
    if (bild.isNull())
        return nullptr;
    auto* ansicht = new VollbildFoto(parent, bild);
    ansicht->setAttribute(Qt::WA_DeleteOnClose);
    // Opened without blocking; combined with `WA_DeleteOnClose`, the returned pointer dangles once
    // the view closes. Focus is set so the keys work at once.
    ansicht->open();
    ansicht->setFocus();
    return ansicht;
}

} // namespace korbly
