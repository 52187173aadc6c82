#pragma once

namespace korbly {

// Keeps the screen switched on while active.
class WakeLock
{
public:
    virtual ~WakeLock() = default;
    virtual void aktivieren() = 0;
    virtual void deaktivieren() = 0;
    virtual bool istAktiv() const = 0;
};

// For platforms (and tests) without a screen saver to inhibit: remembers the state only.
class OhneWakeLock final : public WakeLock
{
public:
    void aktivieren() override { _aktiv = true; }
    void deaktivieren() override { _aktiv = false; }
    bool istAktiv() const override { return _aktiv; }

private:
    bool _aktiv = false;
};

} // namespace korbly
