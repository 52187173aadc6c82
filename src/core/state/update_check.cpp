/*
 * Fetches the version document from the update server and, when it names a newer version, asks the
 * user whether to update and may open the download address in the browser. leseVersionsDokument
 * turns the reply body into the two optional fields. _checkForUpdates then sends the request,
 * compares the version with AppVersion, asks the question and opens the address, in that order,
 * and stops at the first step that fails.
 */
#include "core/state/update_check.h"

#include "core/models/json.h"
#include "core/platform/browser.h"
#include "core/platform/http_antwort.h"
#include "core/state/main_page_prompts.h"
#include "core/version.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <utility>

namespace korbly {

std::optional<VersionsDokument> leseVersionsDokument(const QByteArray& body)
{
    const auto json = parseJson(body);
    if (!json || !json->is_object())
        return std::nullopt;
    VersionsDokument dokument;
    if (!jsonlesen::text(*json, "version", dokument.version, nullptr)
        || !jsonlesen::text(*json, "download_windows", dokument.downloadWindows, nullptr))
        return std::nullopt;
    return dokument;
}

QCoro::Task<> _checkForUpdates(UpdateCheck check)
{
    // Captures the coroutine's own copy of check; an unset callback counts as the page being gone.
    const auto seiteGezeigt = [&check] { return check.seiteGezeigt && check.seiteGezeigt(); };

    // Only an absolute, valid server address leads to a request.
    if (!check.netz || check.server.isEmpty() || !check.server.isValid() || check.server.isRelative())
        co_return;

    QNetworkRequest request(adresseMitPfad(check.server, UpdateCheck::versionPfad));
    request.setRawHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json"));
    const auto body = co_await antwortMitStatus200(check.netz->get(request), check.zeitlimit, UpdateCheck::maxAntwortBytes);
    // Without a body there is nothing to read, and the check ends.
    if (!body)
        co_return;
    const auto dokument = leseVersionsDokument(*body);
    // A document without a version is treated like one without a newer version.
    if (!dokument || !dokument->version || !AppVersion::isNewer(*dokument->version))
        co_return;
    // The page may have closed during the request; then nobody is asked.
    if (!seiteGezeigt() || !check.prompts)
        co_return;

    const bool aktualisieren = co_await check.prompts->bestaetigeUpdate(*dokument->version,
                                                                         dokument->downloadWindows.has_value());
    // "Jetzt aktualisieren" is offered only with a download address.
    if (!aktualisieren || !dokument->downloadWindows || !seiteGezeigt() || !check.browser)
        co_return;
    // Spaces around the address in the document are dropped before it is checked.
    const QUrl download(dokument->downloadWindows->trimmed());
    if (istOeffenbareAdresse(download))
        check.browser->oeffnen(download);
}

} // namespace korbly
