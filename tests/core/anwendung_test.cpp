// The files among the program's arguments, as the running program receives them.
#include "core/platform/anwendung.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace korbly;

namespace {

TEST(DateienAusArgumenten, AbsolutePathsOfFilesAndLocalAddressesOnly)
{
    const QString hier = QDir::currentPath();
    const QStringList argumente{
        "liste.csv",                      // relative: from the current folder
        "../oben/liste.csv",              // relative upwards
        "/tmp/Einkauf März.csv",          // absolute, with a space and an umlaut
        "file:///tmp/Einkauf%20M%C3%A4rz.csv", // the same as an address
        "-style",                         // an option
        "--irgendwas=1",
        "https://example.org/liste.csv",  // not a local file
        "",
    };
    const QStringList erwartet{
        hier + "/liste.csv",
        QDir::cleanPath(hier + "/../oben/liste.csv"),
        "/tmp/Einkauf März.csv",
        "/tmp/Einkauf März.csv",
    };
    EXPECT_EQ(dateienAusArgumenten(argumente), erwartet);
    EXPECT_TRUE(dateienAusArgumenten({}).isEmpty());
}

} // namespace
