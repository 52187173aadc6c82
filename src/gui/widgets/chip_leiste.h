#pragma once

#include <QScrollArea>

class QWidget;

namespace korbly {

// A row of chips wider than the window: it scrolls sideways with the wheel (either direction of
// the wheel), by dragging with the mouse or a finger, and by moving the keyboard focus through its
// chips, which are brought into view. There is no classic scroll bar; soft fades at the edges show
// that more chips lie beyond them.
class ChipLeiste : public QScrollArea
{
    Q_OBJECT

public:
    explicit ChipLeiste(QWidget* parent = nullptr);

    // The colour the fades run into (the background around the row).
    void setRandFarbe(const QColor& farbe);
    // Whether chips lie beyond the left and the right edge.
    bool mehrLinks() const;
    bool mehrRechts() const;

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void randAktualisieren();

    class Rand;
    Rand* _links;
    Rand* _rechts;
};

} // namespace korbly
