#include "core/platform/credential_store.h"
#include "core/platform/dbus_wake_lock.h"
#include "core/state/update_check.h"
#include "core/settings/einstellungen.h"
#include "core/store/preference_store.h"
#include "core/translate/ml_translator.h"

#include "gui/korbly_app.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QMessageBox>
#include <QDateTime>
#include <QFile>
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

    QString fehler;
    const auto store = PreferenceStore::open(PreferenceStore::defaultPath(), &fehler);
    if (!store) {
        QMessageBox::critical(nullptr, QStringLiteral("korbly"),
                              QStringLiteral("Der Datenspeicher kann nicht geöffnet werden:\n%1\n\n%2")
                                  .arg(PreferenceStore::defaultPath(), fehler));
        return 1;
    }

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

    // 4. The application window with the main page.
    KorblyApp::richteDarstellungEin();
    DBusWakeLock wakeLock;
    KorblyPageOptionen optionen;
    optionen.wakeLock = &wakeLock;
    optionen.netz = &netz;
    optionen.updateServer = UpdateCheck::standardServer();
    KorblyApp fenster(einstellungen, *store, optionen);
    nachDemErstenZeichnen(fenster, [&translator] {
        translator.ladeKeys(); // not awaited: the keys arrive in the background
        meldeStartFuerTests();
    });
    fenster.show();
    return app.exec();
}
