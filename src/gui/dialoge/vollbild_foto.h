#pragma once

#include "gui/dialoge/dialog_basis.h"

#include <QImage>
#include <QPixmap>
#include <QPointF>

class QToolButton;

namespace korbly {

// The full-screen photo: covers the parent's window with a dark translucent background and shows the
// image centred, fitted into the window (never enlarged to fit). The mouse wheel, a pinch (touch
// screen or touchpad) and the keys + and - zoom, dragging or the arrow keys move the zoomed image, a
// double click or 0 goes back to the fitted view. A white close button at the top right, and Escape,
// close it.
//
// Object names: the dialog "vollbild_foto", its close button "schliessen".
class VollbildFoto final : public OverlayDialog
{
    Q_OBJECT

public:
    static constexpr qreal minZoom = 1.0;
    static constexpr qreal maxZoom = 8.0;

    VollbildFoto(QWidget* parent, QImage bild);

    // The zoom relative to the fitted view, and the image centre's shift from the window centre.
    qreal zoom() const { return _zoom; }
    QPointF verschiebung() const { return _verschiebung; }
    // Zooms by a factor, keeping the image point under `punkt` (widget coordinates) in place.
    void zoomen(qreal faktor, QPointF punkt);
    // Moves the image by `delta`, as far as it still covers what it can.
    void verschieben(QPointF delta);
    void zuruecksetzen();

    // Where the image is drawn now.
    QRectF bildRechteck() const;
    QToolButton* schliessenKnopf() const { return _schliessen; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    qreal passendeSkalierung() const;
    void begrenzen();

    QPixmap _bild;
    QToolButton* _schliessen;
    qreal _zoom = 1.0;
    QPointF _verschiebung;
    std::optional<QPointF> _ziehenVon;
};

// Opens the full-screen photo over the parent's window and returns at once; the view deletes itself
// when it closes. Nothing is shown (and null answered) for a null image.
VollbildFoto* zeigeVollbildFoto(QWidget* parent, const QImage& bild);

} // namespace korbly
