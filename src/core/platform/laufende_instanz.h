#pragma once

#include <QStringList>

namespace korbly {

// A second start of the program on a store that a running one holds: the running one's window is
// brought to the front instead of opening the store a second time.
class LaufendeInstanz
{
public:
    virtual ~LaufendeInstanz() = default;
    // Asks the running program to show its window and hands it the files given on the command line
    // (absolute paths). False when it cannot be reached; the second start then tells the person that
    // the list is open elsewhere.
    virtual bool hervorholen(const QStringList& dateien) = 0;
};

// Where no running program can be reached (no desktop bus): the second start always tells the person.
class OhneLaufendeInstanz final : public LaufendeInstanz
{
public:
    bool hervorholen(const QStringList&) override { return false; }
};

} // namespace korbly
