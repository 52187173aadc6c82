// Load and save of the main page's data at list sizes of 100, 1,000 and 10,000 articles, with the
// save compared to the plain baseline of serialising the same list and writing the bytes to a file.

#include "bench_support.h"

#include "core/platform/notifier.h"
#include "core/settings/einstellungen.h"
#include "core/state/korbly_page_state.h"
#include "core/store/preference_store.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QFile>
#include <QTemporaryDir>

using namespace korbly;

namespace {

// Drops every message, so saves and loads show nothing.
class StillerNotifier final : public Notifier
{
public:
    void zeigeNachricht(const QString&, int) override {}
};

// One on-disk store in a temporary directory, filled once per benchmark run.
struct Umgebung
{
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> store;
    AppEinstellungen einstellungen;
    StillerNotifier notifier;

    explicit Umgebung(int anzahl)
    {
        store = PreferenceStore::open(dir.path() + "/prefs.sqlite");
        QCoro::waitFor(einstellungen.initialisieren(store.get()));
        einstellungen.updateCheckAktiviert = false;
        // A realistic store: defaults seeded by a first load, then a list of `anzahl` articles.
        auto state = neuerState();
        QCoro::waitFor(state->_ladenDaten());
        state->_artikel = bench::beispielListe(anzahl);
        // Saving articles, categories and notes leaves a store the later loads read in full.
        QCoro::waitFor(state->_speichernArtikel());
        QCoro::waitFor(state->_speichernKategorien());
        QCoro::waitFor(state->_speichernNotizen());
    }

    // Every state gets raw pointers to this object's store, settings and notifier, so it must not
    // outlive the Umgebung.
    std::unique_ptr<KorblyPageState> neuerState()
    {
        KorblyPageDienste d;
        d.store = store.get();
        d.einstellungen = &einstellungen;
        d.notifier = &notifier;
        return std::make_unique<KorblyPageState>(std::move(d));
    }
};

void BM_ladenDaten(benchmark::State& s)
{
    const int n = static_cast<int>(s.range(0));
    Umgebung u(n);
    for (auto _ : s) {
        // A new state each round, so each load starts empty; constructing it is timed too.
        auto state = u.neuerState();
        QCoro::waitFor(state->_ladenDaten());
        // An errored run is left out of the ratios.
        if (state->_artikel.size() != n)
            s.SkipWithError("list not loaded");
        benchmark::DoNotOptimize(state->_artikel.data());
    }
    // Rate over n articles per iteration, inverted: the value is time per article in seconds,
    // shown with a unit prefix.
    s.counters["ns_per_article"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_speichernArtikel(benchmark::State& s)
{
    const int n = static_cast<int>(s.range(0));
    Umgebung u(n);
    auto state = u.neuerState();
    // Loaded once; every round saves the same state again.
    QCoro::waitFor(state->_ladenDaten());
    for (auto _ : s) {
        state->_artikel[0].anzahl += 1; // a real change, as after a tap
        // Each save is awaited to completion before the next round.
        QCoro::waitFor(state->_speichernArtikel());
    }
    s.counters["ns_per_article"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Baseline: the same list serialised to JSON and its bytes written to a plain file.
void BM_jsonInDatei(benchmark::State& s)
{
    const int n = static_cast<int>(s.range(0));
    QTemporaryDir dir;
    // Built once; each round changes one count and writes the whole list.
    auto liste = bench::beispielListe(n);
    const QString path = dir.path() + "/liste.json";
    for (auto _ : s) {
        liste[0].anzahl += 1;
        const QByteArray bytes = KorblyPageState::alsJsonArray(liste);
        // Truncate replaces the file each round; f closes at the end of the round, inside the
        // timing.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            s.SkipWithError("write failed");
    }
}

} // namespace

// Same sizes and unit for all three, so the names and times in main line up.
BENCHMARK(BM_ladenDaten)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_speichernArtikel)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_jsonInDatei)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nRatios measured in this run:\n");
    // Example: 30 ms / 10,000 = 3 µs against 0.2 ms / 100 = 2 µs gives 1.500, at the limit.
    reporter.verhaeltnis("_ladenDaten per article, 10000 vs 100", "BM_ladenDaten/10000", 10000,
                         "BM_ladenDaten/100", 100, "<= 1.5");
    reporter.verhaeltnis("_speichernArtikel per article, 10000 vs 100", "BM_speichernArtikel/10000", 10000,
                         "BM_speichernArtikel/100", 100, "<= 1.5");
    // Whole-save ratio per size; 0.5 ms against 0.3 ms prints 1.667, within 2.
    for (const char* n : {"100", "1000", "10000"})
        reporter.verhaeltnis((std::string("_speichernArtikel vs JSON + plain file, n=") + n).c_str(),
                             std::string("BM_speichernArtikel/") + n, 1, std::string("BM_jsonInDatei/") + n, 1,
                             "<= 2");
    benchmark::Shutdown();
    return 0;
}
