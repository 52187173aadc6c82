#pragma once

#include "core/platform/notifier.h"

#include <QLabel>
#include <QTimer>

namespace korbly {

// The transient message bar at the bottom of a page: one message at a time, shown for its
// duration; a new message replaces the current one.
class NachrichtenLeiste final : public QLabel, public Notifier
{
public:
    explicit NachrichtenLeiste(QWidget* parent);
    void zeigeNachricht(const QString& text, int dauerMs = standardDauerMs) override;
    // Keeps the bar at the bottom of its parent (call from the parent's resize).
    void anordnen();

private:
    QTimer _timer;
};

} // namespace korbly
