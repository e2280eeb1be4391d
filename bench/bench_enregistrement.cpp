// A recording as the program runs it, the main chart really drawn: every stored sample goes through
// the acquisition routine (traiter_mesure: the sample kept, the active curve updated) and the
// redraw of the main chart (curve handed to the QCustomPlot, replot painting the shown widget on the
// offscreen platform). The main window is the real one at the 1920 × 1080 tier; the subsystems the
// recording does not reach (model, export, options, files) are left without routines.
//
//  - BM_enregistrement_avec_redessins/N: a whole recording in automatic duration: the reference
//    sample, the sample that fires the trigger, then N samples one second apart following a charge
//    5 (1 - e^(-t/τ)) V with τ = N/5 s (the voltage axis grows a few times, the time axis every
//    10 s), then the stop. Wall time of the whole recording, and per stored sample
//    (ms_par_echantillon). One fresh window per iteration, built outside the timing.
//  - BM_redessin_par_echantillon/N: one more stored sample when the active curve already holds N
//    points. The curve is built through the same routines outside the timing; after each timed
//    sample the active curve and its graph are trimmed back to N points, outside the timing, so
//    every iteration stores and appends the (N+1)th point (the time keeps advancing by delta_t).
//
// After each sample the event loop runs once, as it does between two instrument samples, so the
// readout, the clock and the red dot are painted as well. The chart's paint events are counted
// (peintures_graphique): a redraw that did not paint would fail the run. Iterations are fixed
// because the setup of a 20,000-point curve is itself a whole recording; for repeated figures, run
// the program several times. Run from the repository root so that images/ resolves.

#include <qcustomplot.h>

#include <QCoreApplication>
#include <QEvent>
#include <chrono>
#include <cmath>
#include <memory>

#include "acquisition/acquisition.h"
#include "chart/graphique_principal.h"
#include "commun/faux_dialogues.h"
#include "core/contexte.h"
#include "core/geometrie.h"
#include "qt_bench_main.h"
#include "ui/fenetre_principale.h"

namespace {

// Counts the paint events the chart widget receives.
class CompteurPeintures : public QObject {
public:
    int n = 0;
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() == QEvent::Paint) ++n;
        return false;
    }
};

struct Banc {
    Contexte ctx;
    FauxDialogues dialogues;
    Ressources res = Ressources::charger(1.0);
    CompteurPeintures peintures;
    std::unique_ptr<FenetrePrincipale> root;  // destroyed first: it owns the chart
};

// The program's start-up, reduced to what a recording reaches. The only place to adapt when the
// set-up routines change.
std::unique_ptr<Banc> monter_banc() {
    auto b = std::make_unique<Banc>();
    Contexte& ctx = b->ctx;
    const Palier p = palier_pour_hauteur(1080);
    ctx.dialogues = &b->dialogues;
    b->root = std::make_unique<FenetrePrincipale>(ctx, b->res, p.h_frame_centre, p.pad_y, p.margey);
    ctx.root = b->root.get();
    b->root->resize(1024, p.h);
    installer_graphique(ctx, 9.3, p.dim_grap_Y);
    installer_acquisition(ctx);
    ctx.etat.valeur_duree_saisie = 0;  // automatic duration: the recording never stops by itself
    b->root->show();
    QCoreApplication::processEvents();  // the first show's paint stays out of the figures
    ctx.legraphique->installEventFilter(&b->peintures);
    return b;
}

double charge(double t, double tau) { return 5.0 * (1 - std::exp(-t / tau)); }

// One instrument sample, then the return to the event loop.
void echantillon(Banc& b, double t, double u) {
    traiter_mesure(b.ctx, t, u);
    QCoreApplication::processEvents();
}

// Starts a recording: the reference voltage at 0 s, then a sample 0.05 V above it at 0.5 s, which
// fires the trigger and becomes the time origin (not stored: no delta_t has passed since it).
void demarrer(Banc& b) {
    debut_enregistrement(b.ctx);
    echantillon(b, 0, 0);
    echantillon(b, 0.5, 0.05);
}

// Stored sample i (i ≥ 1) of a charge with time constant tau: i seconds after the trigger.
void echantillon_charge(Banc& b, int i, double tau) { echantillon(b, 0.5 + i, charge(i, tau)); }

// Whether the active curve (curve 1) and its chart trace both hold `points` points.
bool courbe_complete(const Banc& b, size_t points) {
    return b.ctx.etat.mesure_temps1.size() == points &&
           b.ctx.legraphique->graph(0)->dataCount() == static_cast<int>(points);
}

void BM_enregistrement_avec_redessins(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const double tau = n / 5.0;
    double ms_total = 0;
    int peintures = 0;
    std::unique_ptr<Banc> b;
    for (auto _ : state) {
        state.PauseTiming();
        b.reset();
        b = monter_banc();
        state.ResumeTiming();
        const auto debut = std::chrono::steady_clock::now();

        demarrer(*b);
        for (int i = 1; i <= n; ++i) echantillon_charge(*b, i, tau);
        stop_enregistrement(b->ctx);
        QCoreApplication::processEvents();

        ms_total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut).count();
        peintures += b->peintures.n;
        // The reference sample and the n samples after the trigger.
        if (!courbe_complete(*b, static_cast<size_t>(n) + 1)) {
            state.SkipWithError("the active curve or its trace does not hold n + 1 points");
            break;
        }
        if (b->peintures.n < n) {
            state.SkipWithError("the chart was painted less than once per stored sample");
            break;
        }
    }
    b.reset();  // the timing has stopped with the loop
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["ms_par_echantillon"] = ms_total / iterations / n;
    state.counters["peintures_graphique"] = peintures / iterations;
}
BENCHMARK(BM_enregistrement_avec_redessins)
    ->Arg(7200)
    ->Arg(20000)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_redessin_par_echantillon(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const double tau = n / 5.0;
    std::unique_ptr<Banc> b = monter_banc();
    EtatApplication& e = b->ctx.etat;
    demarrer(*b);
    for (int i = 1; i < n; ++i) echantillon_charge(*b, i, tau);
    if (!courbe_complete(*b, static_cast<size_t>(n))) {
        state.SkipWithError("the prepared curve or its trace does not hold n points");
        return;
    }
    const int peintures_avant = b->peintures.n;
    double t = 0.5 + (n - 1);
    bool complet = true;
    for (auto _ : state) {
        t += e.delta_t;
        echantillon(*b, t, charge(t - 0.5, tau));

        state.PauseTiming();
        complet = complet && courbe_complete(*b, static_cast<size_t>(n) + 1);
        // Back to n points, in the curve and in its graph, for the next timed sample.
        e.mesure_temps1.resize(static_cast<size_t>(n));
        e.mesure_tension1.resize(static_cast<size_t>(n));
        QCPGraph* graphe = b->ctx.legraphique->graph(0);
        graphe->data()->removeAfter(e.mesure_temps1.back());
        state.ResumeTiming();
    }
    const int peintures = b->peintures.n - peintures_avant;
    stop_enregistrement(b->ctx);  // the timing has stopped with the loop
    b.reset();
    if (!complet)
        state.SkipWithError("a timed sample did not reach the active curve and its trace");
    else if (peintures < state.iterations())
        state.SkipWithError("the chart was painted less than once per stored sample");
    state.counters["peintures_graphique"] = static_cast<double>(peintures) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_redessin_par_echantillon)
    ->Arg(100)
    ->Arg(20000)
    ->Iterations(300)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

TAUVOLT_BENCH_MAIN_QT()
