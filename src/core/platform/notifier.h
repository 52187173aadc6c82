#pragma once

#include <QString>

namespace korbly {

// Transient messages at the bottom of the window.
class Notifier
{
public:
    virtual ~Notifier() = default;
    static constexpr int standardDauerMs = 4000;
    virtual void zeigeNachricht(const QString& text, int dauerMs = standardDauerMs) = 0;
};

} // namespace korbly
