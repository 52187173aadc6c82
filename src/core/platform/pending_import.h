#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace korbly {

// The source of a list file handed to the program from outside (to be imported at once).
class PendingImportSource
{
public:
    virtual ~PendingImportSource() = default;
    // The path of a pending file, or the empty text when there is none.
    virtual QCoro::Task<QString> getPendingCsvPath() = 0;
};

// This program receives no files from outside: the source never yields a path.
class KeineAusstehendenImporte final : public PendingImportSource
{
public:
    QCoro::Task<QString> getPendingCsvPath() override { co_return QString(); }
};

} // namespace korbly
