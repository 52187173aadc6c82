// The main page's real widgets, offscreen: the four list operations that must stay fluid (toggle
// done, change a count, quick-add a chip, recolour an article) with 2,000 articles against 20, and
// the time from start to the first painted list with a 10,000-article store against an empty one.

#include "bench_support.h"

#include "core/settings/einstellungen.h"
#include "core/state/korbly_page_state.h"
#include "core/store/preference_store.h"
#include "gui/hauptseite/kategorie_section.h"
#include "gui/korbly_app.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoro/QCoroTask>
#include <QTemporaryDir>

using namespace korbly;

namespace {

// Opens the window on a store and waits until its list has been loaded and painted.
std::unique_ptr<KorblyApp> starteFenster(AppEinstellungen& einstellungen, PreferenceStore& store)
{
    auto app = std::make_unique<KorblyApp>(einstellungen, store);
    app->resize(480, 820);
    app->show();
    while (app->page().state()._laedt)
        QCoreApplication::processEvents();
    app->repaint();
    return app;
}

struct Umgebung
{
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> store;
    AppEinstellungen einstellungen;

    explicit Umgebung(int anzahl)
    {
        store = PreferenceStore::open(dir.path() + "/prefs.sqlite");
        store->setString("supermaerkte", R"([{"id":"s1","name":"Aldi","farbe":"#E31837"},{"id":"s2","name":"Lidl","farbe":"#00529B"}])");
        store->setStringUtf8("korbly_s1", KorblyPageState::alsJsonArray(bench::beispielListe(anzahl)));
        store->setBool("updateCheckAktiviert", false);
        QCoro::waitFor(einstellungen.initialisieren(store.get()));
    }

    std::unique_ptr<KorblyApp> starte() { return starteFenster(einstellungen, *store); }
};

// Runs pending events and paints the window, as the next frame would.
void zeichne(KorblyApp& app)
{
    QCoreApplication::processEvents();
    app.repaint();
}

// The first open article of the first shown block (the one the user sees at the top).
std::pair<KategorieSection*, QString> ersterSichtbarerArtikel(KorblyApp& app)
{
    KorblyPageState& s = app.page().state();
    const Kategorie k = s.gezeigteKategorien().first();
    for (const RavivavIvez& a : s.artikelVonKategorie(k.name))
        if (!a.istErledigt)
            return {app.page().section(k.id), a.id};
    return {app.page().section(k.id), QString()};
}

void BM_erledigtUmschalten(benchmark::State& st)
{
    Umgebung u(static_cast<int>(st.range(0)));
    auto app = u.starte();
    auto [section, id] = ersterSichtbarerArtikel(*app);
    for (auto _ : st) {
        Q_EMIT section->erledigtUmschalten(id);
        zeichne(*app);
    }
}

void BM_anzahlAendern(benchmark::State& st)
{
    Umgebung u(static_cast<int>(st.range(0)));
    auto app = u.starte();
    auto [section, id] = ersterSichtbarerArtikel(*app);
    qint64 richtung = 1;
    for (auto _ : st) {
        Q_EMIT section->anzahlAendern(id, richtung);
        richtung = -richtung;
        zeichne(*app);
    }
}

void BM_chipHinzufuegen(benchmark::State& st)
{
    Umgebung u(static_cast<int>(st.range(0)));
    auto app = u.starte();
    KorblyPageState& s = app->page().state();
    auto* chip = app->page().findChild<QAbstractButton*>(QStringLiteral("produkt_Bananen"));
    if (!chip) {
        st.SkipWithError("no chip produkt_Bananen");
        return;
    }
    for (auto _ : st) {
        chip->click();
        zeichne(*app);
        st.PauseTiming();
        // Take the article off again (not measured).
        const QString id = s._artikel.last().id;
        s._artikelLoeschen(id);
        zeichne(*app);
        st.ResumeTiming();
    }
}

void BM_farbeAendern(benchmark::State& st)
{
    Umgebung u(static_cast<int>(st.range(0)));
    auto app = u.starte();
    KorblyPageState& s = app->page().state();
    auto [section, id] = ersterSichtbarerArtikel(*app);
    const qsizetype index = s.artikelIndex(id);
    bool gelb = true;
    for (auto _ : st) {
        // What the colour dialog's answer does, without the dialog.
        s._artikel[index].farbe = gelb ? QStringLiteral("#FFD700") : QStringLiteral("#4169E1");
        gelb = !gelb;
        Q_EMIT s.artikelGeaendert(id);
        s._speichernArtikel();
        zeichne(*app);
    }
}

void BM_startBisErsteListe(benchmark::State& st)
{
    Umgebung u(static_cast<int>(st.range(0)));
    // One start before timing: the first window of the process loads fonts, styles and plugins once,
    // and that must not land on whichever size happens to run first.
    u.starte().reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (auto _ : st) {
        auto app = u.starte();
        benchmark::DoNotOptimize(app.get());
        st.PauseTiming();
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        st.ResumeTiming();
    }
}

// The same start on a store with nothing in it (the first start of the program: it seeds the
// supermarkets and writes them). Each round gets a new, empty store file, opened before the clock runs.
void BM_startLeererSpeicher(benchmark::State& st)
{
    QTemporaryDir dir;
    int runde = 0;
    const auto leererSpeicher = [&] {
        auto store = PreferenceStore::open(dir.path() + QStringLiteral("/leer_%1.sqlite").arg(runde++));
        return store;
    };
    {
        auto store = leererSpeicher();
        AppEinstellungen einstellungen;
        QCoro::waitFor(einstellungen.initialisieren(store.get()));
        einstellungen.updateCheckAktiviert = false;
        starteFenster(einstellungen, *store).reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    for (auto _ : st) {
        st.PauseTiming();
        auto store = leererSpeicher();
        AppEinstellungen einstellungen;
        QCoro::waitFor(einstellungen.initialisieren(store.get()));
        einstellungen.updateCheckAktiviert = false;
        st.ResumeTiming();
        auto app = starteFenster(einstellungen, *store);
        benchmark::DoNotOptimize(app.get());
        st.PauseTiming();
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        st.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_erledigtUmschalten)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_anzahlAendern)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_chipHinzufuegen)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_farbeAendern)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_startBisErsteListe)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_startLeererSpeicher)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    KorblyApp::richteDarstellungEin();
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios measured in this run:\n");
    for (const char* op : {"BM_erledigtUmschalten", "BM_anzahlAendern", "BM_chipHinzufuegen", "BM_farbeAendern"})
        reporter.verhaeltnis((std::string(op + 3) + ", 2000 vs 20 articles").c_str(), std::string(op) + "/2000", 1,
                             std::string(op) + "/20", 1, "<= 2");
    reporter.verhaeltnis("start to first painted list, 10000 articles vs an empty list", "BM_startBisErsteListe/10000/iterations:5", 1,
                         "BM_startBisErsteListe/0/iterations:5", 1, "<= 3");
    reporter.verhaeltnis("start to first painted list, 10000 articles vs an empty store (first start)",
                         "BM_startBisErsteListe/10000/iterations:5", 1, "BM_startLeererSpeicher/iterations:5", 1, "<= 3");
    benchmark::Shutdown();
    return 0;
}
