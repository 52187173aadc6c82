/*
 * Reads the private HOME, creates uniquely named folders beneath it, and pumps the event loop
 * until a condition holds or time runs out.
 */
#include "support/test_env.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QUuid>

namespace korbly::test {

QString testHome()
{
    return qEnvironmentVariable("HOME");
}

QString freshDir(const QString& name)
{
    const QString path = testHome() + "/tmp/" + name + "-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(path);
    return path;
}

bool warteBis(const std::function<bool()>& bedingung, int ms)
{
    QDeadlineTimer frist(ms);
    while (!bedingung()) {
        if (frist.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Flushes deleteLater requests, which processEvents alone leaves pending.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

} // namespace korbly::test
