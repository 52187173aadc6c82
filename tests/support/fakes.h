#pragma once

#include "core/platform/notifier.h"
#include "core/platform/pending_import.h"

#include <QStringList>

namespace korbly::test {

// Records every transient message.
class RecordingNotifier final : public Notifier
{
public:
    void zeigeNachricht(const QString& text, int dauerMs) override
    {
        nachrichten << text;
        dauern << dauerMs;
    }
    void zeigeNachrichtMitAktion(const QString& text, const QString& aktionText, std::function<void()> aktion,
                                 int dauerMs) override
    {
        zeigeNachricht(text, dauerMs);
        aktionen << aktionText;
        letzteAktion = std::move(aktion);
    }
    QStringList nachrichten;
    QList<int> dauern;
    // The button texts of messages with a button, and the last such button's action.
    QStringList aktionen;
    std::function<void()> letzteAktion;
};

// A pending-import source that hands over a fixed path once.
class FesteImportQuelle final : public PendingImportSource
{
public:
    explicit FesteImportQuelle(QString path) : _path(std::move(path)) {}
    QCoro::Task<QString> getPendingCsvPath() override { co_return _path; }

private:
    QString _path;
};

} // namespace korbly::test
