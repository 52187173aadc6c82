// The list CSV file: export and import (reading and checking) of 100, 1,000 and 10,000 articles, the
// time per article at 10,000 against 100, a list of 100 articles with photos, and the import of the
// 10,000-article file against Python's csv module reading the same file in the same run.

#include "bench_support.h"

#include "core/exchange/liste_csv.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <chrono>

using namespace korbly;

namespace {

// Export input plus the photo bytes, looked up by path during export.
struct Daten
{
    ListenExportDaten daten;
    QHash<QString, QByteArray> fotos;
};

// One supermarket with n articles on its stored list; with photos, 100 of them have a 50 KB photo file.
Daten daten(int n, bool mitFotos)
{
    Daten d;
    Supermarkt s;
    s.id = QStringLiteral("a");
    s.name = QStringLiteral("Aldi");
    s.farbe = QStringLiteral("#E31837");
    d.daten.supermaerkte = {s};
    d.daten.aktuelleSupermarktId = s.id;
    QList<RavivavIvez> liste = bench::beispielListe(n);
    if (mitFotos) {
        // Fixed seed, so every run gets the same photo bytes.
        QRandomGenerator zufall(7);
        for (int i = 0; i < 100 && i < n; ++i) {
            QByteArray foto(50 * 1024, Qt::Uninitialized);
            // Fills the 51,200 bytes as 12,800 32-bit words.
            zufall.fillRange(reinterpret_cast<quint32*>(foto.data()), foto.size() / 4);
            const QString pfad = QStringLiteral("/fotos/%1.jpg").arg(i);
            d.fotos.insert(pfad, foto);
            // Spreads photos with step n / 100: at n = 100 each article 0 to 99 gets one, at n =
            // 1,000 articles 0, 10, 20 and so on.
            liste[i * (n / 100)].fotoPath = pfad;
        }
    }
    // Captured by value and ignoring the supermarket id, so each call returns a copy of the same n
    // articles.
    d.daten.gespeicherteListe = [liste](const QString&) { return liste; };
    return d;
}

ListenExport exportiere(const Daten& d, bool bilder)
{
    // Works on a copy so d keeps no photo reader; the lambda refers to d, which outlives the
    // single baueListenExport call.
    ListenExportDaten daten = d.daten;
    daten.leseFoto = [&](const QString& pfad) { return d.fotos.value(pfad); };
    ListenExportOptionen o;
    o.bilder = bilder;
    return baueListenExport(daten, o);
}

void exportLauf(benchmark::State& s, bool fotos)
{
    const int n = static_cast<int>(s.range(0));
    const Daten d = daten(n, fotos);
    for (auto _ : s) {
        // Copying the export data is part of each timed iteration.
        const ListenExport e = exportiere(d, fotos);
        benchmark::DoNotOptimize(e.text.size());
    }
    // Items counted are articles.
    s.SetItemsProcessed(s.iterations() * n);
}

void importLauf(benchmark::State& s, bool fotos)
{
    const int n = static_cast<int>(s.range(0));
    // Built once before timing from the exporter's own output, so the import reads what the export
    // writes.
    const QByteArray text = exportiere(daten(n, fotos), fotos).text;
    for (auto _ : s) {
        const ListenDatei datei = leseListenDatei(text);
        // An errored run is left out by RatioReporter, so its ratio prints as not measured.
        if (datei.artikel.size() != n)
            s.SkipWithError("not every article read");
        benchmark::DoNotOptimize(datei.artikel.size());
    }
    s.SetItemsProcessed(s.iterations() * n);
    s.SetBytesProcessed(s.iterations() * text.size());
}

// The CSV rows alone (no sections, no articles).
void BM_zeilen(benchmark::State& s)
{
    const int n = static_cast<int>(s.range(0));
    const QByteArray text = exportiere(daten(n, false), false).text;
    for (auto _ : s) {
        // Only the split into CSV rows, to set against the full leseListenDatei.
        const csv::LeseErgebnis r = csv::lese(text);
        benchmark::DoNotOptimize(r.zeilen.size());
    }
    s.SetItemsProcessed(s.iterations() * n);
}

void BM_export(benchmark::State& s) { exportLauf(s, false); }
void BM_import(benchmark::State& s) { importLauf(s, false); }
void BM_exportMitFotos(benchmark::State& s) { exportLauf(s, true); }
void BM_importMitFotos(benchmark::State& s) { importLauf(s, true); }

// Names like BM_export/10000 are the keys main passes to verhaeltnis; one time unit for all keeps
// the ratios comparable.
BENCHMARK(BM_export)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_import)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_zeilen)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_exportMitFotos)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_importMitFotos)->Arg(100)->Unit(benchmark::kMillisecond);

// Best of `laeufe` runs of `lesen` on the file, in seconds.
template<typename F>
double eigeneZeit(int laeufe, F lesen)
{
    double beste = 1e9;
    for (int i = 0; i < laeufe; ++i) {
        const auto anfang = std::chrono::steady_clock::now();
        lesen();
        const std::chrono::duration<double> dauer = std::chrono::steady_clock::now() - anfang;
        beste = std::min(beste, dauer.count());
    }
    return beste;
}

void vergleicheMitPython()
{
    // The directory and the file in it go away when this function returns.
    QTemporaryDir dir;
    const QString pfad = dir.path() + QStringLiteral("/liste.csv");
    const QByteArray text = exportiere(daten(10000, false), false).text;
    QFile f(pfad);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) {
        std::printf("Python comparison: cannot write %s\n", qPrintable(pfad));
        return;
    }
    f.close();
    const int laeufe = 10;
    QProcess p;
    // Given the mode zeit, the file path and the run count; its stdout is read as a JSON object
    // with sekunden and zeilen.
    p.start(QStringLiteral("python3"), {QStringLiteral(KORBLY_TESTS_DIR "/integration/liste_csv_pruefen.py"),
                                        QStringLiteral("zeit"), pfad, QString::number(laeufe)});
    // A timeout after 120 seconds or a non-zero exit prints stderr and skips the comparison.
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        std::printf("Python comparison: python3 failed: %s\n", p.readAllStandardError().constData());
        return;
    }
    const QJsonObject r = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    // A missing key reads as 0, which the guards below print as a ratio of 0.
    const double python = r.value(QStringLiteral("sekunden")).toDouble();
    // The own readers take the in-memory text, with the same run count as the script.
    const double eigen = eigeneZeit(laeufe, [&] { benchmark::DoNotOptimize(leseListenDatei(text).artikel.size()); });
    const double zeilen = eigeneZeit(laeufe, [&] { benchmark::DoNotOptimize(csv::lese(text).zeilen.size()); });
    std::printf("10,000 articles (%.2f MB): leseListenDatei %.2f ms, csv::lese (rows only) %.2f ms, "
                "Python csv.reader %.2f ms (%d rows), best of %d\n",
                text.size() / 1e6, eigen * 1e3, zeilen * 1e3, python * 1e3, r.value(QStringLiteral("zeilen")).toInt(), laeufe);
    // Example: 40 ms own against 80 ms Python prints 0.500, meeting the target.
    std::printf("%-58s %8.3f   (target < 1)\n", "import (rows and articles) / Python csv, 10000 articles",
                python > 0 ? eigen / python : 0.0);
    std::printf("%-58s %8.3f   (target < 1)\n", "rows only / Python csv, 10000 articles", python > 0 ? zeilen / python : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    // The reporter prints results as usual and records each time for the ratios.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Per article: BM_export/10000 at 50 ms gives 0.005 ms, BM_export/100 at 0.4 ms gives 0.004
    // ms, so 1.250.
    reporter.verhaeltnis("export per article, 10000 vs 100", "BM_export/10000", 10000, "BM_export/100", 100, "<= 1.5");
    reporter.verhaeltnis("import per article, 10000 vs 100", "BM_import/10000", 10000, "BM_import/100", 100, "<= 1.5");
    reporter.verhaeltnis("export per article, 1000 vs 100", "BM_export/1000", 1000, "BM_export/100", 100, "<= 1.5");
    reporter.verhaeltnis("import per article, 1000 vs 100", "BM_import/1000", 1000, "BM_import/100", 100, "<= 1.5");
    // These rows show the photo size in place of a target.
    reporter.verhaeltnis("export per article, 100 with photos vs without", "BM_exportMitFotos/100", 100,
                         "BM_export/100", 100, "(photos: 50 KB each)");
    reporter.verhaeltnis("import per article, 100 with photos vs without", "BM_importMitFotos/100", 100,
                         "BM_import/100", 100, "(photos: 50 KB each)");
    vergleicheMitPython();
    return 0;
}
