/*
 * Points HOME and the XDG folders at a temporary folder, defaults to the offscreen Qt platform,
 * then sets up GoogleTest and a QApplication before running every test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>

int main(int argc, char** argv)
{
    // Give the whole binary a private home before Qt reads any path.
    static QTemporaryDir home(QDir::tempPath() + "/korbly-test-XXXXXX");
    const QByteArray h = home.path().toUtf8();
    setenv("HOME", h.constData(), 1);
    setenv("XDG_DATA_HOME", (h + "/.local/share").constData(), 1);
    setenv("XDG_CONFIG_HOME", (h + "/.config").constData(), 1);
    setenv("XDG_CACHE_HOME", (h + "/.cache").constData(), 1);
    // Overwrite flag 0 keeps an existing XDG_RUNTIME_DIR; only when it is unset does the temporary
    // home serve.
    setenv("XDG_RUNTIME_DIR", h.constData(), 0);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QDir().mkpath(home.path() + "/Documents");
    QDir().mkpath(home.path() + "/.config");

    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName("korbly");
    return RUN_ALL_TESTS();
}
