#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace korbly {

class Browser;
class MainPagePrompts;

// The two keys the update check reads from the version document; other keys are ignored.
struct VersionsDokument
{
    std::optional<QString> version;         // "version"
    std::optional<QString> downloadWindows; // "download_windows"
};

// Reads a version document: a JSON object whose "version" and "download_windows" are texts when
// present (null counts as absent). None when the text is not JSON, not an object, or one of the two
// keys holds another type.
std::optional<VersionsDokument> leseVersionsDokument(const QByteArray& body);

// What one update check needs. The pointers are not owned; the network access manager must outlive
// the check, the prompts and the browser must live as long as `seiteGezeigt` answers true.
struct UpdateCheck
{
    static constexpr std::chrono::milliseconds standardZeitlimit{10000};
    static constexpr qint64 maxAntwortBytes = 1024 * 1024;
    static inline const QString versionPfad = QStringLiteral("/einkaufsliste/version.json");

    // The maker's update server as configured at build time; empty when none is configured.
    static QUrl standardServer() { return QUrl(QStringLiteral(KORBLY_UPDATE_SERVER)); }

    QNetworkAccessManager* netz = nullptr;
    // Base address of the update server; the version document lies at versionPfad below its path.
    // Empty: no request is sent at all.
    QUrl server = standardServer();
    // From sending the request to the last byte of the reply.
    std::chrono::milliseconds zeitlimit = standardZeitlimit;
    MainPagePrompts* prompts = nullptr;
    Browser* browser = nullptr;
    // Whether the main page is still shown; asked after every wait. Unset counts as not shown.
    std::function<bool()> seiteGezeigt;
};

// Asks the update server for the newest version. When it names a version newer than AppVersion and
// the page is still shown, asks the user (MainPagePrompts::bestaetigeUpdate, offering the download
// only when the document names one); when the user chooses to update, opens the download address in
// the browser, but only an address istOeffenbareAdresse allows. Any failure — no server configured,
// no network, the time-out, a status other than 200, a reply over maxAntwortBytes, a body that is not
// JSON, a value of the wrong type — ends the check silently.
QCoro::Task<> _checkForUpdates(UpdateCheck check);

} // namespace korbly
