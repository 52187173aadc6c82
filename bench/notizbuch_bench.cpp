// Distributing a note into a list of 2,000 articles: the time per line of a 1,000-line note against
// a 10-line note (translation off), into the list on screen and into another supermarket's list.

#include "bench_support.h"

#include "core/platform/notifier.h"
#include "core/settings/einstellungen.h"
#include "core/state/korbly_page_state.h"
#include "core/state/notizbuch_page_state.h"
#include "core/store/preference_store.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QTemporaryDir>

using namespace korbly;

namespace {

// Swallows every message, so distributing runs without any output.
class StillerNotifier final : public Notifier
{
public:
    void zeigeNachricht(const QString&, int) override {}
};

// A fresh store and page per round, set up for distributing one note.
struct Umgebung
{
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> store;
    AppEinstellungen einstellungen;
    StillerNotifier notifier;
    std::unique_ptr<KorblyPageState> state;
    std::unique_ptr<NotizbuchPageState> seite;

    Umgebung(int zeilen, bool andererMarkt)
    {
        store = PreferenceStore::open(dir.path() + "/prefs.sqlite");
        // Settings are read from the new store first, then changed in memory: no update check,
        // translation mode offline.
        QCoro::waitFor(einstellungen.initialisieren(store.get()));
        einstellungen.updateCheckAktiviert = false;
        einstellungen.uebersetzungsModus = QStringLiteral("offline");
        store->setString("supermaerkte", R"([{"id":"a","name":"Aldi","farbe":"#E31837"},)"
                                         R"({"id":"b","name":"Lidl","farbe":"#00529B"}])");
        // Supermarket a is the one selected and shown.
        store->setString("ausgewaehlterSupermarkt", "a");
        const QByteArray liste = KorblyPageState::alsJsonArray(bench::beispielListe(2000));
        // With andererMarkt the 2,000 articles go to b's list, so the note is distributed into a
        // list that is not on screen.
        store->setStringUtf8(andererMarkt ? "korbly_b" : "korbly_a", liste);
        KorblyPageDienste d;
        d.store = store.get();
        d.einstellungen = &einstellungen;
        d.notifier = &notifier;
        state = std::make_unique<KorblyPageState>(std::move(d));
        // Loading finishes before the notebook page takes the state's context.
        QCoro::waitFor(state->_ladenDaten());
        seite = std::make_unique<NotizbuchPageState>(state->notizbuchKontext(), notifier);
        QStringList text;
        for (int i = 0; i < zeilen; ++i)
            text << QStringLiteral("%1 mal 500 g Neues Ding %2").arg(1 + i % 3).arg(i);
        // Adds the note as one text, enters distribute mode, selects the first note and sets the
        // target supermarket before any distributing.
        seite->_notizHinzufuegen(text.join(u'\n'));
        seite->_verteilenModusEin();
        seite->_auswahlUmschalten(seite->_notizen().first().id);
        seite->_setzeSupermarkt(andererMarkt ? QStringLiteral("b") : QStringLiteral("a"));
    }
};

void verteilen(benchmark::State& s, bool andererMarkt)
{
    const int zeilen = static_cast<int>(s.range(0));
    for (auto _ : s) {
        // Building the environment, with its 2,000-article load, stays out of the timing; a new
        // one each round starts every round from the same list.
        s.PauseTiming();
        Umgebung u(zeilen, andererMarkt);
        s.ResumeTiming();
        QCoro::waitFor(u.seite->_notizenVerteilen());
        benchmark::DoNotOptimize(u.state->_artikel.size());
    }
    // Items are note lines, so the rate is lines per second.
    s.SetItemsProcessed(s.iterations() * zeilen);
}

void BM_verteilenGezeigteListe(benchmark::State& s) { verteilen(s, false); }
void BM_verteilenAndereListe(benchmark::State& s) { verteilen(s, true); }

// Fixed iteration counts put /iterations:30 and /iterations:2 into the names main looks up.
BENCHMARK(BM_verteilenGezeigteListe)->Arg(10)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_verteilenGezeigteListe)->Arg(1000)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_verteilenAndereListe)->Arg(10)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_verteilenAndereListe)->Arg(1000)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Example: 1,000 lines in 400 ms give 0.4 ms per line, 10 lines in 3 ms give 0.3 ms, so 1.333.
    reporter.verhaeltnis("per line into another list, 1000 vs 10 lines", "BM_verteilenAndereListe/1000/iterations:2",
                         1000, "BM_verteilenAndereListe/10/iterations:30", 10, "<= 1.5");
    reporter.verhaeltnis("per line into the list on screen, 1000 vs 10 lines",
                         "BM_verteilenGezeigteListe/1000/iterations:2", 1000, "BM_verteilenGezeigteListe/10/iterations:30",
                         10, "<= 1.5");
    return 0;
}
