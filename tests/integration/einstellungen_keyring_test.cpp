// The settings screen's API keys against a real Secret Service (the private D-Bus session of
// scripts/test.sh): typed into the masked fields of the real page, saved, and found in the keyring,
// never in the preference store.
#include "core/platform/credential_store.h"
#include "core/settings/einstellungen.h"
#include "core/store/preference_store.h"
#include "core/translate/ml_translator.h"
#include "gui/hauptseite/nachrichten_leiste.h"
#include "gui/korbly_app.h"
#include "gui/seiten/einstellungen/einstellungen_page.h"
#include "support/test_env.h"

#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUuid>

#include <gtest/gtest.h>

using namespace korbly;
using korbly::test::warteBis;

namespace {

TEST(EinstellungenKeyring, SavedKeysLandInTheSecretServiceAndNeverInThePreferenceStore)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no D-Bus session bus; scripts/test.sh runs the tests inside one";
    // A service name unique to this run keeps its keyring entries apart from those of other runs
    // and from the program's own entries.
    const QString dienst = QStringLiteral("korbly-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    KeychainCredentialStore keyring(dienst);
    // Without an answering Secret Service the store would fall back to keeping keys for the
    // session only, so the test stops here instead of checking the wrong path.
    ASSERT_TRUE(QCoro::waitFor(keyring.probe())) << "no Secret Service answers on the session bus";
    // A Libre key stored beforehand shows that the page opens with the stored key (332) and that
    // emptying the field removes the entry (349).
    ASSERT_TRUE(QCoro::waitFor(keyring.write(MlTranslator::libreKeyName, QStringLiteral("alter-libre-key"))));

    const QString pfad = test::freshDir("einstellungen_keyring") + "/prefs.sqlite";
    auto store = PreferenceStore::open(pfad);
    ASSERT_TRUE(store);
    QNetworkAccessManager netz;
    // The translator gets the same keyring object as the test; setInstance makes it the global
    // one, and it is cleared again (356) before the translator goes out of scope.
    MlTranslator translator(*store, keyring, netz);
    MlTranslator::setInstance(&translator);
    AppEinstellungen einstellungen;
    QCoro::waitFor(einstellungen.initialisieren(store.get()));
    einstellungen.updateCheckAktiviert = false;
    auto app = std::make_unique<KorblyApp>(einstellungen, *store);
    app->resize(480, 860);
    app->show();
    // Settings are opened only once the main page has finished loading.
    ASSERT_TRUE(warteBis([&] { return !app->page().state()._laedt; }));

    app->page().state()._einstellungenOeffnen();
    auto* seite = qobject_cast<EinstellungenPage*>(app->page().seitenStapel().oberste());
    ASSERT_TRUE(seite);
    // Keys are read from the keyring asynchronously, so the fields are inspected only after
    // keysGeladen, allowing up to 15 s.
    ASSERT_TRUE(warteBis([&] { return seite->state().keysGeladen(); }, 15000));
    auto* deepl = seite->findChild<QLineEdit*>("deepl_key");
    auto* libre = seite->findChild<QLineEdit*>("libre_key");
    EXPECT_EQ(libre->text(), "alter-libre-key") << "the field opens with the stored key";

    // A unique secret lets the byte search in the store's files (361) find only this run's key.
    const QString geheim = QStringLiteral("deepl-") + QUuid::createUuid().toString(QUuid::WithoutBraces) + ":fx";
    deepl->setFocus();
    QTest::keyClicks(deepl, QStringLiteral("  ") + geheim + QStringLiteral(" "));
    libre->setFocus();
    libre->selectAll();
    // Select-all plus Backspace leaves the field empty, which saving turns into removing the Libre
    // entry.
    QTest::keyClick(libre, Qt::Key_Backspace);
    QTest::mouseClick(seite->findChild<QPushButton*>("api_keys_speichern"), Qt::LeftButton);
    auto* leiste = app->page().findChild<NachrichtenLeiste*>();
    // Saving finishes asynchronously; the message bar's text marks the end, and it is printed if
    // the wait times out.
    ASSERT_TRUE(warteBis([&] { return leiste->text() == "API-Keys gespeichert"; }, 15000)) << leiste->text().toStdString();
    EXPECT_FALSE(seite->state().hatUngespeicherteAenderungen());

    // Another store object (as after a restart) reads the key from the service; the emptied field
    // removed the other entry.
    KeychainCredentialStore neu(dienst);
    EXPECT_EQ(QCoro::waitFor(neu.read(MlTranslator::deeplKeyName)), geheim);
    EXPECT_EQ(QCoro::waitFor(neu.read(MlTranslator::libreKeyName)), std::nullopt);
    // The running translator already has the new key, not only a store opened later.
    EXPECT_EQ(translator.deeplApiKey(), geheim);

    // Leaving asks nothing: everything typed is saved.
    QTest::mouseClick(seite->findChild<QToolButton*>("zurueck_button"), Qt::LeftButton);
    ASSERT_TRUE(warteBis([&] { return app->page().seitenStapel().oberste() == nullptr; }));
    // The app goes first, then the global translator, then the preference store, so its files are
    // closed before they are searched.
    app.reset();
    MlTranslator::setInstance(nullptr);
    store.reset();
    // Both the database file and its "-wal" file are searched; a file that does not exist is
    // skipped, not failed.
    for (const QString& datei : {pfad, pfad + "-wal"}) {
        QFile f(datei);
        if (f.open(QIODevice::ReadOnly)) {
            EXPECT_FALSE(f.readAll().contains(geheim.toUtf8())) << datei.toStdString();
        }
    }
    // Removes the test's DeepL entry so the keyring keeps nothing from this run.
    QCoro::waitFor(neu.remove(MlTranslator::deeplKeyName));
}

} // namespace
