// Speed of the exponential fit on recordings of 60, 600 and 7,200 points.

#include <benchmark/benchmark.h>

#include "model/ajustement.h"
#include "model/enregistrement_synthetique.h"

namespace {

void ajustement(benchmark::State& state, bool charge) {
    const auto points = static_cast<double>(state.range(0));
    // tau a sixth of the duration, as a full recording of the curve would give.
    const double intervalle = 0.5, duree = (points - 1) * intervalle;
    const auto c = enregistrement_synthetique(charge, 5, duree / 6, intervalle, duree);
    for (auto _ : state) {
        auto m = modeliser(c.t, c.u);
        benchmark::DoNotOptimize(m);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ajustement_charge(benchmark::State& s) { ajustement(s, true); }
void BM_ajustement_decharge(benchmark::State& s) { ajustement(s, false); }

BENCHMARK(BM_ajustement_charge)->Arg(60)->Arg(600)->Arg(7200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ajustement_decharge)->Arg(60)->Arg(600)->Arg(7200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
