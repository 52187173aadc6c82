#include "core/platform/anwendung.h"
#include "core/platform/credential_store.h"
#include "core/platform/dbus_laufende_instanz.h"
#include "core/platform/dbus_wake_lock.h"
#include "core/platform/sprache/offline_spracherkennung.h"
#include "core/state/dauer_schreiber.h"
#include "core/state/update_check.h"
#include "core/settings/einstellungen.h"
#include "core/store/preference_store.h"
#include "core/state/sprach_quellen.h"
#include "core/store/speicher_start.h"
#include "core/text/qt_texte.h"
#include "core/translate/ml_translator.h"

#include "aufnahme/mikrofon_quelle.h"
#include "gui/korbly_app.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QMessageBox>
#include <QDateTime>
#include <QFile>
#include <QIcon>
#include <QNetworkAccessManager>
#include <QTimer>

#include <functional>
#include <utility>

using namespace korbly;

namespace {

// Runs `danach` once, when the window has been painted for the first time.
class ErsterPaint final : public QObject
{
public:
    ErsterPaint(QWidget& fenster, std::function<void()> danach)
        : QObject(&fenster)
        , _danach(std::move(danach))
    {
        fenster.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && _danach) {
            // After this paint has been handled.
            QTimer::singleShot(0, this, [this] {
                if (const auto danach = std::exchange(_danach, {}))
                    danach();
                deleteLater();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> _danach;
};

void nachDemErstenZeichnen(QWidget& fenster, std::function<void()> danach)
{
    new ErsterPaint(fenster, std::move(danach));
}

// For the start-up tests: when KORBLY_STARTMELDUNG names a file, the moment the window was first
// painted is written there (milliseconds since the epoch). Nothing else reads or writes it.
void meldeStartFuerTests()
{
    const QString pfad = qEnvironmentVariable("KORBLY_STARTMELDUNG");
    if (pfad.isEmpty())
        return;
    QFile datei(pfad);
    if (datei.open(QIODevice::WriteOnly | QIODevice::Truncate))
        datei.write(QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + '\n');
}

} // namespace

int main(int argc, char** argv)
{
    // 1. The toolkit first, so the store and the file system can be used before the first page.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korbly"));
    QApplication::setApplicationDisplayName(QStringLiteral("korbly"));
    // The desktop matches the window to the installed .desktop file and icon by the program's id.
    QGuiApplication::setDesktopFileName(anwendungsId());
    QApplication::setWindowIcon(QIcon::fromTheme(anwendungsId()));
    // List files given on the command line (the desktop's "open with"), for the import.
    const QStringList dateien = dateienAusArgumenten(QCoreApplication::arguments().mid(1));

    // The store: locked against a second start, checked, a damaged file kept aside.
    const QString pfad = PreferenceStore::defaultPath();
    SpeicherStart start = oeffneSpeicherBeimStart(pfad);
    const QString hinweisSprache = [&] {
        if (start.store)
            return start.store->getString(QStringLiteral("sprache")).value_or(QStringLiteral("de"));
        // A look that changes nothing, for the person's language.
        const auto nurLesen = PreferenceStore::openNurLesen(pfad);
        return nurLesen ? nurLesen->getString(QStringLiteral("sprache")).value_or(QStringLiteral("de"))
                        : QStringLiteral("de");
    }();
    const QString hinweis = speicherStartHinweis(start, pfad, hinweisSprache);
    if (!hinweis.isEmpty())
        qWarning().noquote() << "korbly:" << hinweis << (start.schaden.isEmpty() ? QString() : "\n" + start.schaden);
    if (start.befund == SpeicherStart::Befund::anderswoGeoeffnet) {
        // The running program shows its window and takes the files over the session bus (one that
        // started a moment ago gets a few seconds to start listening); where it cannot be reached,
        // the person is told.
        DBusLaufendeInstanz laufende(anwendungsId(), QDBusConnection::sessionBus(),
                                     DBusLaufendeInstanz::standardZeitlimit, std::chrono::seconds(3));
        if (laufende.hervorholen(dateien))
            return 0;
        QMessageBox::information(nullptr, QStringLiteral("korbly"), hinweis);
        return 0;
    }
    if (!start.store) {
        QMessageBox::critical(nullptr, QStringLiteral("korbly"), hinweis);
        return 1;
    }
    const std::unique_ptr<PreferenceStore> store = std::move(start.store);

    // 2. The online translator: the service choice now; its keys only after the window is painted
    //    (a keyring that answers slowly or waits for its unlock prompt never holds up the window).
    KeychainCredentialStore credentials;
    QNetworkAccessManager netz;
    MlTranslator translator(*store, credentials, netz);
    MlTranslator::setInstance(&translator);
    translator.ladeDienstwahl();

    // 3. The settings, loaded before the first page is built.
    AppEinstellungen einstellungen;
    QCoro::waitFor(einstellungen.initialisieren(store.get()));
    // The toolkit's own dialogs and menus in the interface language, following its changes.
    QtEigeneTexte qtTexte(einstellungen);

    // 4. The offline speech recogniser of the voice text fields: the microphone, in the interface
    //    language, with the names of the main page's data (read when a dictation starts).
    KorblyApp* hauptfenster = nullptr;
    MikrofonQuelle mikrofon;
    OfflineSpracherkennung spracherkennung(
        einstellungen, mikrofon,
        [&hauptfenster](ErkennungsSprache sprache) {
            return hauptfenster ? grammatikQuellen(hauptfenster->page().state(), sprache) : GrammatikQuellen{};
        },
        sphinxBausteine());
    setzeGemeinsameSpracherkennung(&spracherkennung);

    // 5. The application window with the main page.
    KorblyApp::richteDarstellungEin();
    DBusWakeLock wakeLock;
    KorblyPageOptionen optionen;
    optionen.wakeLock = &wakeLock;
    optionen.netz = &netz;
    optionen.updateServer = UpdateCheck::standardServer();
    KorblyApp fenster(einstellungen, *store, optionen);
    hauptfenster = &fenster;
    // List files handed over (on this start's command line, or by a later start over the session bus)
    // are imported one after another, once the window shows and the data has loaded.
    QObject::connect(&fenster, &KorblyApp::dateienErhalten, &fenster, [&fenster](const QStringList& liste) {
        for (const QString& pfad : liste)
            fenster.page().importiereDatei(pfad);
    });
    nachDemErstenZeichnen(fenster, [&translator, &fenster, dateien] {
        translator.ladeKeys(); // not awaited: the keys arrive in the background
        meldeStartFuerTests();
        if (!dateien.isEmpty())
            Q_EMIT fenster.dateienErhalten(dateien);
    });
    // Later starts reach this window over the session bus (without a bus they say the list is open).
    AnwendungsDienst dienst(anwendungsId());
    QObject::connect(&dienst, &AnwendungsDienst::hervorholenGewuenscht, &fenster, &KorblyApp::hervorholen);
    dienst.anmelden();
    fenster.show();

    // What happened to the store at start, over the window (not blocking the start).
    if (!hinweis.isEmpty()) {
        QTimer::singleShot(0, &fenster, [&fenster, hinweis] {
            auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("korbly"), hinweis, QMessageBox::Ok, &fenster);
            box->setObjectName(QStringLiteral("speicher_hinweis"));
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->open();
        });
    }

    // The crash tests let the program write on its own.
    std::unique_ptr<DauerSchreiber> schreiber;
    if (const int takt = qEnvironmentVariableIntValue("KORBLY_TEST_SCHREIBTAKT_MS"); takt > 0)
        schreiber = std::make_unique<DauerSchreiber>(fenster.page().state(), takt);
    return app.exec();
}
