/*
 * Prepares the process once for every fuzz target and reports a disagreement. einrichten creates
 * the temporary home, points HOME and the XDG folders into it, sets the time zone and creates the
 * one QCoreApplication. privaterOrdner calls einrichten first, so g_home is set before it is read.
 * abweichung prints the input and aborts.
 */
#include "fuzz_hilfen.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace korbly::fuzz {

namespace {

// Null until einrichten runs; after that it lives until the process exits.
QTemporaryDir* g_home = nullptr;

} // namespace

void einrichten()
{
    // A function-local static is initialised only once, so the setup runs on the first call only.
    static const bool fertig = [] {
        setenv("TZ", "Europe/Berlin", 1);
        // tzset makes the C library read the TZ value that was just set.
        tzset();
        // Never the real home of whoever runs the fuzzer.
        g_home = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/korbly-fuzz-XXXXXX"));
        const QByteArray h = g_home->path().toUtf8();
        // These variables are set before the application object exists, so code that runs
        // afterwards uses the temporary home.
        setenv("HOME", h.constData(), 1);
        setenv("XDG_DATA_HOME", (h + "/.local/share").constData(), 1);
        setenv("XDG_CONFIG_HOME", (h + "/.config").constData(), 1);
        setenv("XDG_CACHE_HOME", (h + "/.cache").constData(), 1);
        // These are static because the application object keeps argc and argv for its whole
        // lifetime.
        static int argc = 1;
        static char name[] = "korbly-fuzz";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv); // lives for the whole process
        // The temporary home goes when the process ends normally.
        std::atexit([] { delete g_home; });
        return true;
    }();
    (void)fertig;
}

QString privaterOrdner()
{
    einrichten();
    return g_home->path();
}

void abweichung(const char* was, const QByteArray& text, const QString& einzelheiten)
{
    // At most 2000 bytes of the input are printed, and %s stops at the first zero byte.
    std::fprintf(stderr, "\n=== korbly fuzz: %s\n--- input (%lld bytes):\n%s\n", was, static_cast<long long>(text.size()),
                 text.left(2000).constData());
    if (!einzelheiten.isEmpty())
        std::fprintf(stderr, "--- details:\n%s\n", einzelheiten.left(4000).toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

} // namespace korbly::fuzz
