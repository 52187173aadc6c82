#pragma once

#include "core/platform/notifier.h"

#include <QLabel>
#include <QTimer>

#include <functional>

class QPushButton;

namespace korbly {

// The transient message bar at the bottom of a page: one message at a time, shown for its
// duration; a new message replaces the current one. A message may carry one button (such as
// "Rückgängig"), reachable by keyboard, that runs its action while the message is shown.
class NachrichtenLeiste final : public QLabel, public Notifier
{
public:
    explicit NachrichtenLeiste(QWidget* parent);
    void zeigeNachricht(const QString& text, int dauerMs = standardDauerMs) override;
    void zeigeNachrichtMitAktion(const QString& text, const QString& aktionText, std::function<void()> aktion,
                                 int dauerMs = standardDauerMs) override;
    // Keeps the bar at the bottom of its parent (call from the parent's resize).
    void anordnen();
    // The button of the current message; hidden when the message has none.
    QPushButton* aktionsKnopf() const { return _knopf; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void zeige(const QString& text, int dauerMs);
    void verbergen();

    QTimer _timer;
    QPushButton* _knopf = nullptr;
    std::function<void()> _aktion;
    bool _perTastatur = false; // the button got the focus by Tab
};

} // namespace korbly
