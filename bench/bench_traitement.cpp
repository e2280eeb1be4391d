// Sample processing: a whole 7,200-point recording through traiter_mesure (each recorded sample
// stored into the active curve; the redraw is left out), and
// the cost of a sample skipped by the interval rule.
#include <benchmark/benchmark.h>

#include "acquisition/etat_acquisition.h"
#include "acquisition/traitement.h"

namespace {

struct EffetsMuets : EffetsMesure {
    int n = 0;
    void afficher_mesure(const QString& t) override { n += int(t.size()); }
    void afficher_horloge(const QString& t) override { n += int(t.size()); }
    void point_rouge(bool) override {}
    void affiche_graphique_apres_echantillon() override {}
    void affiche_graphique() override {}
    void stop_enregistrement() override {}
};

void BM_enregistrement_complet(benchmark::State& state) {
    const int points = static_cast<int>(state.range(0));
    for (auto _ : state) {
        EtatApplication e;
        EffetsMuets fx;
        preparer_enregistrement(e);
        traiter_mesure(e, 0, 0, fx);
        traiter_mesure(e, 0.5, 0.1, fx);
        for (int i = 1; i < points; ++i) traiter_mesure(e, 0.5 + i, 5.0 * i / points, fx);
        benchmark::DoNotOptimize(e.mesure_tension1.data());
    }
    state.SetItemsProcessed(state.iterations() * points);
}
BENCHMARK(BM_enregistrement_complet)->Arg(7200)->Unit(benchmark::kMillisecond);

void BM_echantillon_saute(benchmark::State& state) {
    EtatApplication e;
    EffetsMuets fx;
    preparer_enregistrement(e);
    traiter_mesure(e, 0, 0, fx);
    traiter_mesure(e, 0.5, 0.1, fx);
    double t = 0.5;
    for (auto _ : state) {
        t += 1e-9;  // never a full delta_t after the last record
        traiter_mesure(e, t, 1.0, fx);
    }
    benchmark::DoNotOptimize(fx.n);
}
BENCHMARK(BM_echantillon_saute);

}  // namespace

BENCHMARK_MAIN();
