#pragma once

#include <QString>
#include <QUrl>

namespace korbly {

// Opens an address in the system's web browser.
class Browser
{
public:
    virtual ~Browser() = default;

    // Opens `adresse`; false when the system could not open it. Callers hand over only addresses
    // that istOeffenbareAdresse allows.
    virtual bool oeffnen(const QUrl& adresse) = 0;
};

// Whether an address may be opened in the browser: only valid, absolute http or https addresses
// with a host. Everything else (file:, javascript:, data:, relative paths, …) is never opened.
inline bool istOeffenbareAdresse(const QUrl& adresse)
{
    if (!adresse.isValid() || adresse.isRelative() || adresse.host().isEmpty())
        return false;
    const QString schema = adresse.scheme().toLower();
    return schema == u"http" || schema == u"https";
}

} // namespace korbly
