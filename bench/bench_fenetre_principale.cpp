// Start-up cost of the main window: reading every image and making the fonts, then building
// the whole widget tree. Run from the repository root so that images/ resolves.

#include "core/contexte.h"
#include "core/geometrie.h"
#include "qt_bench_main.h"
#include "ui/fenetre_principale.h"

namespace {

void BM_ChargerRessources(benchmark::State& state) {
    for (auto _ : state) {
        Ressources r = Ressources::charger(1.0);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ChargerRessources)->Unit(benchmark::kMillisecond);

void BM_ConstruireFenetre(benchmark::State& state) {
    const Ressources res = Ressources::charger(1.0);
    const Palier p = palier_pour_hauteur(1080);
    Contexte ctx;
    for (auto _ : state) {
        FenetrePrincipale root(ctx, res, p.h_frame_centre, p.pad_y, p.margey);
        benchmark::DoNotOptimize(root.findChild<QWidget*>(QStringLiteral("fenetre")));
    }
}
BENCHMARK(BM_ConstruireFenetre)->Unit(benchmark::kMillisecond);

// Building and drawing it once, as the first show does.
void BM_ConstruireEtDessiner(benchmark::State& state) {
    const Ressources res = Ressources::charger(1.0);
    const Palier p = palier_pour_hauteur(1080);
    Contexte ctx;
    for (auto _ : state) {
        FenetrePrincipale root(ctx, res, p.h_frame_centre, p.pad_y, p.margey);
        QImage rendu = root.grab().toImage();
        benchmark::DoNotOptimize(rendu);
    }
}
BENCHMARK(BM_ConstruireEtDessiner)->Unit(benchmark::kMillisecond);

}  // namespace

TAUVOLT_BENCH_MAIN_QT()
