// Speed of the exports on long recordings: the number text form, the clipboard and CSV texts,
// and the whole workbook written to a temporary file.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <cmath>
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

}  // namespace

BENCHMARK_MAIN();
