// Speed of the exports on long recordings: the number text form, the clipboard and CSV texts,
// and the whole workbook written to a temporary file. Run from the repository's folder (the
// workbook's logo).
//
// bench_export --classeurs=DIR writes the one-curve workbooks it measures into DIR
// (classeur_<N>_<form>.xlsx) and stops: bench/comparer_export.py times Python's XlsxWriter writing
// the same workbooks, and compares their cells with openpyxl.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "export/classeur.h"
#include "export/texte_export.h"
#include "core/texte_nombre.h"

namespace {

// A charge recorded every 0.5 s: times with rounding tails, voltages with many digits.
struct Courbe {
    std::vector<double> temps, tensions;
    explicit Courbe(std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            temps.push_back(static_cast<double>(i) * 0.1 * 5);
            tensions.push_back(5 * (1 - std::exp(-static_cast<double>(i) / 40.0)));
        }
    }
};

void BM_texte_nombre(benchmark::State& state) {
    const Courbe c(1000);
    for (auto _ : state)
        for (double u : c.tensions) benchmark::DoNotOptimize(texte_nombre(u));
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_texte_nombre);

void BM_texte_presse_papiers(benchmark::State& state) {
    const Courbe c(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(texte_presse_papiers(c.temps, c.tensions));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_texte_presse_papiers)->Arg(1000)->Arg(100000);

void BM_contenu_csv(benchmark::State& state) {
    const Courbe c(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(contenu_csv(c.temps, c.tensions));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_contenu_csv)->Arg(1000)->Arg(100000);

void BM_ecrire_classeur(benchmark::State& state) {
    const Courbe c(static_cast<std::size_t>(state.range(0)));
    QTemporaryDir dossier;
    DonneesClasseur d;
    d.courbe1 = {&c.temps, &c.tensions};
    d.courbe2 = {&c.temps, &c.tensions};
    d.titre = QStringLiteral("Tension en fonction du temps");
    // images/logo.png relative to the working directory, as in the program: run from the repository root.
    const QString chemin = dossier.filePath(QStringLiteral("classeur.xlsx"));
    for (auto _ : state)
        if (!ecrire_classeur(chemin, d)) state.SkipWithError("workbook not written");
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_ecrire_classeur)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

// One curve of `n` points, in one of two forms: "releve", as a recording holds it (a sample every
// 0.5 s, voltages with the two decimals of the instrument's text), or "calcul", every value with
// all the digits a double has (5 (1 - exp(-t/4.7)) unrounded).
struct CourbeForme {
    std::vector<double> temps, tensions;
    CourbeForme(std::size_t n, bool calcul) : temps(n), tensions(n) {
        for (std::size_t i = 0; i < n; ++i) {
            temps[i] = 0.5 * double(i);
            const double u = 5 * (1 - std::exp(-temps[i] / 4.7));
            tensions[i] = calcul ? u : std::round(100 * u) / 100;
        }
    }
};

constexpr long tailles_classeur[] = {86400, 1'000'000};
constexpr const char* formes[] = {"releve", "calcul"};

bool ecrire_une_courbe(const QString& chemin, long n, bool calcul) {
    const CourbeForme c(std::size_t(n), calcul);
    DonneesClasseur d;
    d.courbe1 = {&c.temps, &c.tensions};
    d.titre = QStringLiteral("Tension en fonction du temps");
    return ecrire_classeur(chemin, d);
}

// The workbook of one curve, as the export writes it from the window.
void BM_ecrire_classeur_courbe(benchmark::State& state) {
    const bool calcul = state.range(1) != 0;
    const CourbeForme c(static_cast<std::size_t>(state.range(0)), calcul);
    QTemporaryDir dossier;
    DonneesClasseur d;
    d.courbe1 = {&c.temps, &c.tensions};
    d.titre = QStringLiteral("Tension en fonction du temps");
    const QString chemin = dossier.filePath(QStringLiteral("classeur.xlsx"));
    for (auto _ : state)
        if (!ecrire_classeur(chemin, d)) state.SkipWithError("workbook not written");
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetLabel(formes[calcul]);
}
BENCHMARK(BM_ecrire_classeur_courbe)
    ->ArgsProduct({{86400, 1'000'000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--classeurs=", 12) == 0) {
            const QDir cible(QString::fromLocal8Bit(argv[i] + 12));
            for (long n : tailles_classeur)
                for (int forme = 0; forme < 2; ++forme)
                    if (!ecrire_une_courbe(cible.filePath(QStringLiteral("classeur_%1_%2.xlsx").arg(n).arg(QLatin1String(formes[forme]))),
                                           n, forme == 1)) {
                        std::fprintf(stderr, "workbooks not written in %s (run from the repository's folder)\n",
                                     argv[i] + 12);
                        return 1;
                    }
            return 0;
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
