#pragma once

// Shared pieces of the benchmark programs: a reporter that prints ratios between benchmarks of the
// same run, and realistic article lists.

#include "core/models/korbly_item.h"

#include <benchmark/benchmark.h>

#include <QList>
#include <QString>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace korbly::bench {

// Keeps the time per iteration (ns) of every benchmark run, to print ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                zeiten[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    double zeit(const std::string& name) const
    {
        const auto it = zeiten.find(name);
        return it == zeiten.end() ? 0.0 : it->second;
    }

    // Prints "label: a / b = ratio (target)".
    void verhaeltnis(const char* label, const std::string& a, double teilerA, const std::string& b, double teilerB,
                     const char* ziel) const
    {
        const double za = zeit(a) / teilerA;
        const double zb = zeit(b) / teilerB;
        if (za <= 0 || zb <= 0) {
            std::printf("%-58s (not measured)\n", label);
            return;
        }
        std::printf("%-58s %8.3f   (target %s)\n", label, za / zb, ziel);
    }

    std::map<std::string, double> zeiten;
};

// A shopping list as people keep it: several categories, some prices, amounts, remarks, colours
// and translations.
inline QList<RavivavIvez> beispielListe(int anzahl)
{
    static const char* namen[] = {"Milch", "Brot", "Aepfel", "Butter", "Kaese", "Tomaten", "Nudeln", "Reis",
                                  "Kaffee", "Joghurt", "Bananen", "Eier", "Mehl", "Zucker", "Salz", "Wasser"};
    static const char* kategorien[] = {"Obst & Gemuese", "Milchprodukte", "Backwaren", "Getraenke", "Sonstiges"};
    QList<RavivavIvez> liste;
    liste.reserve(anzahl);
    for (int i = 0; i < anzahl; ++i) {
        RavivavIvez a;
        a.id = QStringLiteral("3f1c2a4e-9b7d-4c1e-8a2f-%1").arg(i, 12, 10, QLatin1Char('0'));
        a.name = QString::fromUtf8(namen[i % 16]) + QLatin1Char(' ') + QString::number(i);
        a.anzahl = 1 + i % 4;
        a.istErledigt = i % 3 == 0;
        a.kategorie = QString::fromUtf8(kategorien[i % 5]);
        if (i % 2 == 0) {
            a.menge = 500.0;
            a.einheit = Mengeneinheit::gramm;
        }
        if (i % 3 != 2)
            a.preis = 0.99 + (i % 50) * 0.1;
        if (i % 5 == 0)
            a.bemerkung = QStringLiteral("die günstige Marke, nicht die große Packung");
        if (i % 7 == 0)
            a.farbe = QStringLiteral("#FFC107");
        if (i % 4 == 0)
            a.nameTranslations = QMap<QString, QString>{{"en", "Item " + QString::number(i)},
                                                        {"pl", QString::fromUtf8("Artykuł ") + QString::number(i)}};
        liste.append(std::move(a));
    }
    return liste;
}

} // namespace korbly::bench
