// Start-up time of the whole program on the offscreen platform.
// - BM_DemarrageComplet: the full start-up sequence in-process (screen tier, images and fonts,
//   main window, chart, the subsystems and their connections, first discovery pass on the virtual
//   instrument; the dialogs wait for their first request), then showing the main window and
//   rendering its first frame; the shutdown is outside the timing.
// - BM_BonjourQt: the same for a Qt Widgets hello world (one label), the yardstick.
// - BM_LancementProcessus: starting the executable itself (loading Qt and the libraries) up to
//   its exit with --help, the part of a start that comes before the sequence above.
// Run from the repository root so that images/ resolves.

#include "app/application.h"
#include "commun/faux_dialogues.h"
#include "qt_bench_main.h"
#include "ui/fenetre_principale.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QProcess>

namespace {

void BM_DemarrageComplet(benchmark::State& state) {
    FauxDialogues dialogues;
    OptionsLigneCommande options;
    options.simuler = true;
    for (auto _ : state) {
        auto app = std::make_unique<Application>(options, &dialogues, QSize(1920, 1080));
        auto* root = app->contexte().root;
        root->show();
        QImage premiere_image = root->grab().toImage();  // the first frame
        benchmark::DoNotOptimize(premiere_image);
        state.PauseTiming();
        app->quitter();
        app.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DemarrageComplet)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BonjourQt(benchmark::State& state) {
    for (auto _ : state) {
        auto bonjour = std::make_unique<QLabel>(QStringLiteral("Bonjour"));
        bonjour->resize(320, 120);
        bonjour->show();
        QImage premiere_image = bonjour->grab().toImage();
        benchmark::DoNotOptimize(premiere_image);
        state.PauseTiming();
        bonjour.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BonjourQt)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_LancementProcessus(benchmark::State& state) {
    const QString programme = QCoreApplication::applicationDirPath() + QStringLiteral("/../tauvolt");
    if (!QFileInfo::exists(programme)) {
        state.SkipWithError("tauvolt is not built next to the benchmarks");
        return;
    }
    for (auto _ : state) {
        QProcess p;
        p.start(programme, {QStringLiteral("--help")});
        p.waitForFinished(10000);
        benchmark::DoNotOptimize(p.exitCode());
    }
}
BENCHMARK(BM_LancementProcessus)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

TAUVOLT_BENCH_MAIN_QT()
