// Writes the preference store in an endless loop until it is killed. Used by the crash-safety test:
// every value it writes is self-checking ("<round>|<payload>|<length of payload>"), so a reader can
// tell a whole written value from a torn one.
#include "core/store/preference_store.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    auto store = korbly::PreferenceStore::open(QString::fromLocal8Bit(argv[1]));
    if (!store)
        return 3;
    for (long round = 0;; ++round) {
        for (int k = 0; k < 8; ++k) {
            // Sizes from a few bytes to ~200 KiB so writes span many pages.
            const int length = static_cast<int>((round * 7919 + k * 104729) % 200000) + 1;
            const QString payload(length, QChar(static_cast<char16_t>(u'a' + (round + k) % 26)));
            const QString value = QString::number(round) + "|" + payload + "|" + QString::number(length);
            if (!store->setString(QStringLiteral("key%1").arg(k), value))
                return 4;
            store->setBool(QStringLiteral("flag%1").arg(k), round % 2 == 0);
        }
        if (round == 0) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}
