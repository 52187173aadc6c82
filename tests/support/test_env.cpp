#include "support/test_env.h"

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

} // namespace korbly::test
