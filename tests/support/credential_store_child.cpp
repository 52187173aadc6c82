// Runs the desktop credential store and the translator's key handling in a process of its own, on
// whatever D-Bus session the parent gives it (or none), and reports one "name=value" per line.
// The secret itself is never printed.
//
// Usage: korbly_credential_store_child <prefs file> <service name> <time limit ms> <secret>
#include "core/platform/credential_store.h"
#include "core/store/preference_store.h"
#include "core/translate/ml_translator.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QNetworkAccessManager>

#include <cstdio>
#include <cstdlib>

namespace {

void melde(const char* name, const QString& wert)
{
    std::printf("%s=%s\n", name, wert.toUtf8().constData());
    std::fflush(stdout);
}

void melde(const char* name, bool wert)
{
    melde(name, QString::number(wert ? 1 : 0));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 5)
        return 2;
    const QString prefsPfad = QString::fromLocal8Bit(argv[1]);
    const QString dienst = QString::fromLocal8Bit(argv[2]);
    const std::chrono::milliseconds zeitlimit{std::atoi(argv[3])};
    const QString secret = QString::fromLocal8Bit(argv[4]);

    auto prefs = korbly::PreferenceStore::open(prefsPfad);
    if (!prefs)
        return 3;
    korbly::KeychainCredentialStore store(dienst, zeitlimit);
    QNetworkAccessManager netz;
    korbly::MlTranslator translator(*prefs, store, netz);

    QElapsedTimer uhr;
    uhr.start();
    melde("probe", QCoro::waitFor(store.probe()));
    melde("gespeichert", QCoro::waitFor(translator.speichereApiKeys(secret, secret + QStringLiteral("-libre"))));
    melde("deepl_geladen", translator.deeplApiKey() == secret);
    melde("libre_geladen", translator.libreApiKey() == secret + QStringLiteral("-libre"));
    melde("gelesen", QCoro::waitFor(store.read(QStringLiteral("deepl_api_key"))) == secret);
    melde("persistent", store.persistent());
    melde("nur_sitzung", store.nurSitzung());
    melde("bleiben_erhalten", translator.apiKeysBleibenErhalten());
    melde("dauer_ms", QString::number(uhr.elapsed()));
    return 0;
}
