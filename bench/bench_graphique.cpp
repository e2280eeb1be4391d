// The main chart's redraw (affiche_graphique) rendering offscreen, two curves of n points each,
// crosses and joined lines, between recordings (with the refit). Median per redraw over repetitions.
#include <qcustomplot.h>

#include <cmath>

#include "core/contexte.h"
#include "chart/graphique_principal.h"
#include "qt_bench_main.h"

namespace {

void remplir(EtatApplication& e, int n) {
    e.mesure_temps1.clear();
    e.mesure_tension1.clear();
    e.mesure_temps2.clear();
    e.mesure_tension2.clear();
    for (int i = 0; i < n; ++i) {
        const double t = i * 0.5;
        e.mesure_temps1.push_back(t);
        e.mesure_tension1.push_back(4.9 * (1 - std::exp(-t / (n / 10.0))));
        e.mesure_temps2.push_back(t);
        e.mesure_tension2.push_back(4.9 * std::exp(-t / (n / 10.0)));
    }
    e.affichage_tension2 = true;
}

void BM_affiche_graphique(benchmark::State& state) {
    Contexte ctx;
    installer_graphique(ctx, 9.3, 5.4);
    ctx.legraphique->show();
    ctx.etat.graphique_croix = static_cast<int>(state.range(1));
    remplir(ctx.etat, static_cast<int>(state.range(0)));
    for (auto _ : state) affiche_graphique(ctx);
    delete ctx.legraphique;
}
BENCHMARK(BM_affiche_graphique)
    ->ArgsProduct({{100, 1000, 7200, 20000}, {1, 0}})
    ->ArgNames({"points", "croix"})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

TAUVOLT_BENCH_MAIN_QT()
