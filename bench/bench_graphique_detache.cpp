// The detached chart's reading tools on two curves of 7,200 points each, drawn as crosses and as
// joined lines, in a 1920 × 1080 window: one step of a cursor drag (snap, read-out, the cursor
// layer repainted and the window composed) and one zoom step (both axes scaled and the whole
// chart rendered). Each must stay well under a 60 Hz frame (16.7 ms).
#include <qcustomplot.h>

#include <QAction>
#include <QApplication>
#include <QWheelEvent>
#include <cmath>

#include "core/contexte.h"
#include "chart/curseurs.h"
#include "chart/graphique_detache.h"
#include "chart/graphique_principal.h"
#include "commun/faux_dialogues.h"
#include "qt_bench_main.h"

namespace {

struct Banc {
    Contexte ctx;
    FauxDialogues dialogues;
    FenetreDetachee* fenetre = nullptr;

    explicit Banc(int croix) {
        ctx.dialogues = &dialogues;
        installer_graphique(ctx, 9.3, 5.4);
        auto& e = ctx.etat;
        for (int i = 0; i < 7200; ++i) {
            const double t = i * 0.5;
            e.mesure_temps1.push_back(t);
            e.mesure_tension1.push_back(4.9 * (1 - std::exp(-t / 720.0)));
            e.mesure_temps2.push_back(t);
            e.mesure_tension2.push_back(4.9 * std::exp(-t / 720.0));
        }
        e.affichage_tension2 = true;
        e.graphique_croix = croix;
        affiche_graphique(ctx);
        fenetre = detacher_graphique(ctx);
        fenetre->setGeometry(0, 0, 1920, 1080);
        fenetre->findChild<QCustomPlot*>("ax_grand")->replot(QCustomPlot::rpImmediateRefresh);
    }
    ~Banc() {
        delete fenetre;
        delete ctx.legraphique;
    }
};

void BM_glisser_curseur(benchmark::State& state) {
    Banc banc(static_cast<int>(state.range(0)));
    QCustomPlot* plot = banc.fenetre->findChild<QCustomPlot*>("ax_grand");
    banc.fenetre->findChild<QAction*>("action_curseurs")->setChecked(true);
    const QRect zone = plot->axisRect()->rect();
    int pas = 0;
    for (auto _ : state) {
        // Sweeps across the plotting area, a few pixels a step, as a drag does.
        const double x = zone.left() + (pas++ * 7) % zone.width();
        banc.fenetre->findChild<Curseurs*>("curseurs")->placer(0, QPointF(x, zone.center().y()));
        plot->repaint();
    }
}
BENCHMARK(BM_glisser_curseur)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("croix")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_pas_de_zoom(benchmark::State& state) {
    Banc banc(static_cast<int>(state.range(0)));
    QCustomPlot* plot = banc.fenetre->findChild<QCustomPlot*>("ax_grand");
    const QPointF centre = QRectF(plot->axisRect()->rect()).center();
    int pas = 0;
    for (auto _ : state) {
        // One wheel notch in and out in turn, so every step renders the same amount of data on
        // average.
        QWheelEvent roue(centre, plot->mapToGlobal(centre), QPoint(), QPoint(0, pas++ % 2 ? -120 : 120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(plot, &roue);
        plot->replot(QCustomPlot::rpImmediateRefresh);
    }
}
BENCHMARK(BM_pas_de_zoom)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("croix")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

TAUVOLT_BENCH_MAIN_QT()
