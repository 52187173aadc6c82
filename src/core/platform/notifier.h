#pragma once

#include <QString>

#include <functional>

namespace korbly {

// Transient messages at the bottom of the window.
class Notifier
{
public:
    virtual ~Notifier() = default;
    static constexpr int standardDauerMs = 4000;
    virtual void zeigeNachricht(const QString& text, int dauerMs = standardDauerMs) = 0;
    // A message with one button (such as "Rückgängig") that runs `aktion` when pressed while the
    // message is shown. A notifier without buttons shows the text alone.
    virtual void zeigeNachrichtMitAktion(const QString& text, const QString& aktionText, std::function<void()> aktion,
                                         int dauerMs = standardDauerMs)
    {
        (void)aktionText;
        (void)aktion;
        zeigeNachricht(text, dauerMs);
    }
};

} // namespace korbly
