/*
 * Supplies the program id, set at build time through KORBLY_APP_ID, and reduces command-line
 * arguments to absolute local file paths.
 */
#include "core/platform/anwendung.h"

#include <QFileInfo>
#include <QUrl>

namespace korbly {

QString anwendungsId()
{
    return QStringLiteral(KORBLY_APP_ID);
}

QStringList dateienAusArgumenten(const QStringList& argumente)
{
    QStringList dateien;
    for (const QString& argument : argumente) {
        if (argument.isEmpty() || argument.startsWith(QLatin1Char('-')))
            continue;
        QString pfad = argument;
        if (argument.contains(QStringLiteral("://"))) {
            const QUrl url(argument);
            if (!url.isLocalFile())
                continue;
            pfad = url.toLocalFile();
        }
        dateien << QFileInfo(pfad).absoluteFilePath();
    }
    return dateien;
}

} // namespace korbly
