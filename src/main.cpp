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
#include <QNetworkAccessManager>

using namespace korbly;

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

    // 2. The online translator: service choice and keys.
    KeychainCredentialStore credentials;
    QNetworkAccessManager netz;
    MlTranslator translator(*store, credentials, netz);
    MlTranslator::setInstance(&translator);
    QCoro::waitFor(translator.initialize());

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
    fenster.show();
    return app.exec();
}
