// The version comparison, and the update check against a loopback HTTP server standing in for the
// update server: when the user is asked, what is opened in the browser, and every silent failure.
#include "core/platform/browser.h"
#include "core/state/main_page_prompts.h"
#include "core/state/update_check.h"
#include "core/version.h"
#include "support/loopback_http_server.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkProxy>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace korbly;
using namespace korbly::test;
using namespace std::chrono_literals;

namespace {

// ---- AppVersion ----

struct VersionsFall
{
    // The version text the server sends; neuer is whether isNewer must call it newer than the
    // running version, 1.0.3.
    const char* remote;
    bool neuer;
};

// gtest uses this overload to name each parameterized case by its remote text instead of printing
// raw bytes.
void PrintTo(const VersionsFall& f, std::ostream* os)
{
    *os << '"' << f.remote << '"';
}

class AppVersionIsNewer : public ::testing::TestWithParam<VersionsFall>
{
};

TEST_P(AppVersionIsNewer, ComparesTheFirstThreePartsAsNumbers)
{
    const VersionsFall f = GetParam();
    EXPECT_EQ(AppVersion::isNewer(QString::fromUtf8(f.remote)), f.neuer) << "remote " << f.remote;
}

INSTANTIATE_TEST_SUITE_P(
    AppVersion, AppVersionIsNewer,
    ::testing::Values(
        // Newer in each position.
        VersionsFall{"1.0.4", true}, VersionsFall{"1.1.0", true}, VersionsFall{"2.0.0", true},
        // Numbers, not texts: 10 is more than 3, 0.10 less than 1.0; leading zeros do not count.
        VersionsFall{"1.0.10", true}, VersionsFall{"0.10.0", false}, VersionsFall{"01.0.04", true},
        VersionsFall{"1.0.0003", false},
        // Larger than any machine integer, still compared exactly.
        VersionsFall{"1.0.99999999999999999999999", true}, VersionsFall{"0.0.99999999999999999999999", false},
        // Equal or older.
        VersionsFall{"1.0.3", false}, VersionsFall{"1.0.2", false}, VersionsFall{"0.9.9", false},
        VersionsFall{"1.0.2.9", false},
        // Parts after the third are ignored, but must still be numbers.
        VersionsFall{"1.0.3.1", false}, VersionsFall{"1.0.4.1", true}, VersionsFall{"1.0.4.x", false},
        // Too few parts, or parts that are not decimal integers.
        VersionsFall{"1.0", false}, VersionsFall{"2", false}, VersionsFall{"", false}, VersionsFall{"1.0.x", false},
        VersionsFall{"1..4", false}, VersionsFall{"1.0.4.", false}, VersionsFall{" 1.0.4", false},
        VersionsFall{"1.0.4 ", false}, VersionsFall{"+1.0.4", false}, VersionsFall{"1.0.-4", false},
        VersionsFall{"2.0.0-beta", false}, VersionsFall{"v2.0.0", false},
        VersionsFall{"1.0.\xd9\xa4", false} /* Arabic-Indic digit four */));

TEST(AppVersion, OwnVersionIsNotNewerThanItself)
{
    // Pins the running version, since every expected result in the version table and in the update
    // dialogs below depends on it being 1.0.3.
    EXPECT_EQ(AppVersion::version, QStringLiteral("1.0.3"));
    EXPECT_FALSE(AppVersion::isNewer(AppVersion::version));
}

// ---- The update check ----

// Answers the update dialog with a set value and records how it was asked; the other dialogs are
// not part of the update check and record a call as a fault.
class UpdatePrompts final : public MainPagePrompts
{
public:
    // One call of the update dialog: the offered version and whether a download address came with
    // it.
    struct Frage
    {
        QString version;
        bool mitDownload;
    };

    // The answer every bestaetigeUpdate call gives: true means the user chose to update, false
    // means "Später".
    bool antwort = false;
    QList<Frage> fragen;
    // Incremented by each of the six other dialogs, so a nonzero count means the update check
    // opened a dialog outside the update flow.
    int andereDialoge = 0;
    // Runs inside bestaetigeUpdate after the call is recorded and before it answers, so a test can
    // change state while the dialog is open.
    std::function<void()> beimFragen;

    QCoro::Task<bool> bestaetigeUpdate(QString version, bool mitDownload) override
    {
        fragen.append({version, mitDownload});
        if (beimFragen)
            beimFragen();
        co_return antwort;
    }

    QCoro::Task<std::optional<QString>> waehleZielSupermarkt(QList<Supermarkt>, int) override
    {
        ++andereDialoge;
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<bool>> bestaetigeAlleLoeschen() override
    {
        ++andereDialoge;
        co_return std::nullopt;
    }
    QCoro::Task<bool> bestaetigeZuruecksetzen() override
    {
        ++andereDialoge;
        co_return false;
    }
    QCoro::Task<std::optional<DuplikatAntwort>> frageDuplikat(DuplikatFrage) override
    {
        ++andereDialoge;
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<FarbWahl>> waehleFarbe(std::optional<QString>) override
    {
        ++andereDialoge;
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<KategorieLoeschenAntwort>> kategorieLoeschen(KategorieLoeschenFrage) override
    {
        ++andereDialoge;
        co_return std::nullopt;
    }
};

class AufzeichnenderBrowser final : public Browser
{
public:
    // Records the address instead of launching anything, and reports success.
    bool oeffnen(const QUrl& adresse) override
    {
        geoeffnet << adresse;
        return true;
    }
    QList<QUrl> geoeffnet;
};

// Counts every request handed to the network, whatever its address.
class ZaehlendesNetz final : public QNetworkAccessManager
{
public:
    int anfragen = 0;

protected:
    // Counts before delegating, so a request is counted even when it fails or never reaches the
    // loopback server; this lets a test see that no request was created at all.
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* daten) override
    {
        ++anfragen;
        return QNetworkAccessManager::createRequest(op, request, daten);
    }
};

// Builds a reply with only status and body set; the other HttpAntwort fields keep their defaults.
HttpAntwort antwort(int status, QByteArray body)
{
    HttpAntwort a;
    a.status = status;
    a.body = std::move(body);
    return a;
}

// A document naming version 2.0.0, padded with a JSON member to exactly `groesse` bytes.
QByteArray dokumentMitGroesse(qint64 groesse)
{
    const QByteArray anfang = R"({"version":"2.0.0","pad":")";
    const QByteArray ende = "\"}";
    // The filler is the target size minus the fixed prefix and suffix, so the whole document is
    // exactly groesse bytes; groesse must be at least their combined length.
    return anfang + QByteArray(groesse - anfang.size() - ende.size(), 'x') + ende;
}

class UpdateCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A server that failed to start would make every case look like a silent failure, so the
        // test stops here.
        ASSERT_TRUE(server.laeuft());
        // Bypasses any system proxy so requests to the loopback address reach the test server
        // directly.
        netz.setProxy(QNetworkProxy::NoProxy);
    }

    // Builds a check wired to this fixture's server, network, prompts and browser; tests take a
    // copy and change single fields before running it.
    UpdateCheck check()
    {
        UpdateCheck c;
        c.netz = &netz;
        c.server = server.basisUrl();
        c.zeitlimit = zeitlimit;
        c.prompts = &prompts;
        c.browser = &browser;
        // Reads gezeigt at each call, so a test can flip it before or during a check.
        c.seiteGezeigt = [this] { return gezeigt; };
        return c;
    }

    // Blocks until the coroutine finishes while letting the event loop run, so the server and the
    // network can make progress in the single test thread.
    void pruefe() { QCoro::waitFor(_checkForUpdates(check())); }
    void pruefe(UpdateCheck c) { QCoro::waitFor(_checkForUpdates(std::move(c))); }

    LoopbackHttpServer server;
    ZaehlendesNetz netz;
    UpdatePrompts prompts;
    AufzeichnenderBrowser browser;
    // Read by check() when it builds the check, so a test must change it before calling pruefe().
    std::chrono::milliseconds zeitlimit = 5s;
    bool gezeigt = true;
};

struct DialogFall
{
    const char* name;
    const char* body;
    const char* version;
    bool mitDownload;
};

TEST_F(UpdateCheckTest, AsksAboutANewerVersionOfferingTheDownloadOnlyWhenNamed)
{
    // download_windows counts only when it is a text: mitDownload is false when it is null or
    // absent, or when a download key other than download_windows is sent.
    const DialogFall faelle[] = {
        {"with download", R"({"version":"1.0.4","download_windows":"https://example.org/korbly.exe"})", "1.0.4", true},
        {"without download", R"({"version":"1.1.0"})", "1.1.0", false},
        {"download null", R"({"version":"2.0.0","download_windows":null})", "2.0.0", false},
        {"other keys ignored", R"({"download_linux":7,"version":"1.0.4","notes":["x"]})", "1.0.4", false},
    };
    for (const DialogFall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Clears the per-case records so the size checks below count only this case; the browser
        // list is not cleared, so it must stay empty across all cases.
        server.anfragenLeeren();
        prompts.fragen.clear();
        server.antworteImmer(antwort(200, f.body));

        pruefe();

        ASSERT_EQ(server.anfragen().size(), 1);
        EXPECT_EQ(server.anfragen()[0].methode, "GET");
        // The document path is fixed and appended to the server address.
        EXPECT_EQ(server.anfragen()[0].pfad, "/einkaufsliste/version.json");
        ASSERT_EQ(prompts.fragen.size(), 1);
        EXPECT_EQ(prompts.fragen[0].version, QString::fromUtf8(f.version));
        EXPECT_EQ(prompts.fragen[0].mitDownload, f.mitDownload);
        // The user chose "Später".
        EXPECT_TRUE(browser.geoeffnet.isEmpty());
    }
    EXPECT_EQ(prompts.andereDialoge, 0);
}

TEST_F(UpdateCheckTest, TheDocumentLiesBelowThePathOfTheServerAddress)
{
    server.antworteImmer(antwort(200, R"({"version":"1.0.4"})"));
    // With and without a trailing slash the document lands under the base path, so joining neither
    // doubles nor drops the slash.
    for (const char* basisPfad : {"/updates", "/updates/"}) {
        SCOPED_TRACE(basisPfad);
        server.anfragenLeeren();
        UpdateCheck c = check();
        c.server.setPath(QString::fromUtf8(basisPfad));
        pruefe(c);
        ASSERT_EQ(server.anfragen().size(), 1);
        EXPECT_EQ(server.anfragen()[0].pfad, "/updates/einkaufsliste/version.json");
    }
    // prompts.fragen is not cleared in the loop, so two means one dialog per base path.
    EXPECT_EQ(prompts.fragen.size(), 2);
}

struct StillFall
{
    const char* name;
    int status;
    QByteArray body;
};

TEST_F(UpdateCheckTest, FailuresAndOldVersionsShowNothing)
{
    const StillFall faelle[] = {
        {"404 with a newer document", 404, R"({"version":"2.0.0","download_windows":"https://example.org"})"},
        {"500", 500, R"({"version":"2.0.0"})"},
        {"not JSON", 200, "<html>Wartung</html>"},
        {"empty body", 200, ""},
        {"cut-off JSON", 200, R"({"version":"2.0.0")"},
        {"deeply nested, unterminated", 200, QByteArray(200000, '[')},
        {"JSON but no object", 200, R"(["2.0.0"])"},
        {"version is a number", 200, R"({"version":2.0})"},
        {"version is an object", 200, R"({"version":{"major":2}})"},
        {"download is not a text", 200, R"({"version":"2.0.0","download_windows":["https://example.org"]})"},
        {"no version", 200, R"({"download_windows":"https://example.org"})"},
        {"version null", 200, R"({"version":null})"},
        {"same version", 200, R"({"version":"1.0.3","download_windows":"https://example.org"})"},
        {"older version", 200, R"({"version":"1.0.2","download_windows":"https://example.org"})"},
        {"malformed version", 200, R"({"version":"1.0","download_windows":"https://example.org"})"},
    };
    // The dialog would accept an update, so any case that wrongly reached the dialog would also
    // show up as an opened browser.
    prompts.antwort = true;
    for (const StillFall& f : faelle) {
        SCOPED_TRACE(f.name);
        server.anfragenLeeren();
        server.antworteImmer(antwort(f.status, f.body));
        pruefe();
        // Each case still sends exactly one request; the failure lies in handling the reply, not
        // in sending.
        EXPECT_EQ(server.anfragen().size(), 1);
    }
    EXPECT_TRUE(prompts.fragen.isEmpty());
    EXPECT_TRUE(browser.geoeffnet.isEmpty());
}

TEST_F(UpdateCheckTest, AServerThatDoesNotAnswerInTimeShowsNothing)
{
    // Shortened so the test waits a fraction of a second for the timeout.
    zeitlimit = 300ms;
    HttpAntwort still;
    // schweigen makes the server take the request without ever answering.
    still.schweigen = true;
    server.antworteImmer(still);

    QElapsedTimer uhr;
    uhr.start();
    pruefe();
    // At least about the set limit passed, with some timer slack, and less than the fixture's
    // default 5 s, so it was the set limit that ended the wait.
    EXPECT_GE(uhr.elapsed(), 280);
    EXPECT_LT(uhr.elapsed(), 5000);
    EXPECT_EQ(server.anfragen().size(), 1);
    EXPECT_TRUE(prompts.fragen.isEmpty());
}

TEST_F(UpdateCheckTest, RepliesOverOneMebibyteFail)
{
    constexpr qint64 grenze = 1024 * 1024;
    // Ties the test to the check's own constant, so a changed limit fails here first instead of in
    // the size cases below.
    ASSERT_EQ(UpdateCheck::maxAntwortBytes, grenze);

    // One byte over the bound, announced with its length.
    server.antworteImmer(antwort(200, dokumentMitGroesse(grenze + 1)));
    pruefe();
    EXPECT_TRUE(prompts.fragen.isEmpty());

    // Filler without a length, eight times the bound.
    HttpAntwort lang;
    // stromBytes streams this many bytes without stating a length first, so the limit has to be
    // applied while reading.
    lang.stromBytes = 8 * grenze;
    server.antworteImmer(lang);
    pruefe();
    EXPECT_TRUE(prompts.fragen.isEmpty());

    // Exactly at the bound is still read.
    server.antworteImmer(antwort(200, dokumentMitGroesse(grenze)));
    pruefe();
    // ASSERT before indexing fragen[0]; exactly 1048576 bytes is accepted, one more is not.
    ASSERT_EQ(prompts.fragen.size(), 1);
    EXPECT_EQ(prompts.fragen[0].version, QStringLiteral("2.0.0"));
}

TEST_F(UpdateCheckTest, WithoutAServerAddressNoRequestIsSent)
{
    server.antworteImmer(antwort(200, R"({"version":"2.0.0"})"));
    // A default-constructed URL and one built from an empty string; both must end the check before
    // the network is used.
    for (const QUrl& adresse : {QUrl(), QUrl(QString())}) {
        UpdateCheck c = check();
        c.server = adresse;
        pruefe(c);
    }
    // The counting network shows that no request was even created, not just that none reached the
    // server.
    EXPECT_EQ(netz.anfragen, 0);
    EXPECT_TRUE(server.anfragen().isEmpty());
    EXPECT_TRUE(prompts.fragen.isEmpty());

    // The defaults: the server configured at build time and ten seconds.
    const UpdateCheck standard;
    EXPECT_EQ(standard.zeitlimit, 10s);
    // The default address comes from the KORBLY_UPDATE_SERVER build setting.
    EXPECT_EQ(standard.server, QUrl(QStringLiteral(KORBLY_UPDATE_SERVER)));
}

struct BrowserFall
{
    const char* download;
    bool nutzerWill;
    const char* geoeffnet; // nullptr: nothing is opened
};

TEST_F(UpdateCheckTest, OpensOnlyWebAddressesAndOnlyWhenTheUserChoseToUpdate)
{
    const BrowserFall faelle[] = {
        {"https://example.org/korbly-1.0.4.exe", true, "https://example.org/korbly-1.0.4.exe"},
        {"http://example.org/download?os=windows", true, "http://example.org/download?os=windows"},
        {"HTTPS://Example.org/Setup.exe", true, "https://example.org/Setup.exe"},
        {"https://example.org/korbly-1.0.4.exe", false, nullptr},
        {"file:///etc/passwd", true, nullptr},
        {"javascript:alert(1)", true, nullptr},
        {"data:text/html,<script>alert(1)</script>", true, nullptr},
        {"ftp://example.org/korbly.exe", true, nullptr},
        {"/etc/passwd", true, nullptr},
        {"example.org/korbly.exe", true, nullptr},
        {"https:///korbly.exe", true, nullptr},
        {"", true, nullptr},
    };
    for (const BrowserFall& f : faelle) {
        SCOPED_TRACE(std::string(f.download) + (f.nutzerWill ? " (update)" : " (later)"));
        browser.geoeffnet.clear();
        prompts.fragen.clear();
        prompts.antwort = f.nutzerWill;
        // Escapes double quotes so a download text containing them still forms a valid JSON
        // string.
        const QByteArray download = QString::fromUtf8(f.download).toUtf8().replace('"', "\\\"");
        server.antworteImmer(antwort(200, R"({"version":"1.0.4","download_windows":")" + download + "\"}"));

        pruefe();

        ASSERT_EQ(prompts.fragen.size(), 1);
        // Even addresses that are never opened, including the empty one, still make the dialog
        // offer a download.
        EXPECT_TRUE(prompts.fragen[0].mitDownload);
        if (f.geoeffnet) {
            ASSERT_EQ(browser.geoeffnet.size(), 1);
            EXPECT_EQ(browser.geoeffnet[0], QUrl(QString::fromUtf8(f.geoeffnet)));
        } else {
            // value(0) returns an empty URL on an empty list, so the message can be built whether
            // or not the expectation holds.
            EXPECT_TRUE(browser.geoeffnet.isEmpty()) << browser.geoeffnet.value(0).toString().toStdString();
        }
    }
}

TEST_F(UpdateCheckTest, AClosedPageShowsNoDialog)
{
    server.antworteImmer(antwort(200, R"({"version":"2.0.0","download_windows":"https://example.org/a.exe"})"));
    prompts.antwort = true;

    // Closed before the check started.
    gezeigt = false;
    pruefe();
    EXPECT_TRUE(prompts.fragen.isEmpty());

    // Closed while the request was under way: the page is asked after the answer arrived.
    gezeigt = true;
    // The handler runs when the request arrives, so gezeigt turns false between sending and the
    // answer; the dialog staying closed shows that seiteGezeigt is read again after the reply.
    server.setHandler([this](const HttpAnfrage&) {
        gezeigt = false;
        return antwort(200, R"({"version":"2.0.0","download_windows":"https://example.org/a.exe"})");
    });
    pruefe();
    EXPECT_TRUE(prompts.fragen.isEmpty());

    // No check function at all counts as a page that is gone.
    server.antworteImmer(antwort(200, R"({"version":"2.0.0"})"));
    UpdateCheck ohne = check();
    // An unset seiteGezeigt is treated like a closed page, so no dialog is asked.
    ohne.seiteGezeigt = nullptr;
    pruefe(ohne);
    EXPECT_TRUE(prompts.fragen.isEmpty());

    // Closed while the dialog was open: the browser (which belongs to the page) is left alone.
    gezeigt = true;
    server.antworteImmer(antwort(200, R"({"version":"2.0.0","download_windows":"https://example.org/a.exe"})"));
    // Closes the page while the dialog is open: the dialog is still asked once, but the user's yes
    // opens no browser.
    prompts.beimFragen = [this] { gezeigt = false; };
    pruefe();
    EXPECT_EQ(prompts.fragen.size(), 1);
    EXPECT_TRUE(browser.geoeffnet.isEmpty());
}

} // namespace
