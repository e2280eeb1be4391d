// Recording every reading of the board ("Toutes les mesures de la carte"): 100 samples a second,
// each through the acquisition routine and the main chart's real redraw, as the program runs them
// (the main window at the 1920 × 1080 tier on the offscreen platform, the event loop run after each
// sample as between two instrument samples), with the Tableau window open and following, or not.
//
//  - BM_cent_points_par_seconde/S/T: S seconds of board time (100 S samples of a charge with
//    τ = S/5 s), the Tableau window open when T is 1. Counters: cpu_pour_cent, the process's CPU
//    time over the S seconds the board takes to send them (the share of one core the recording
//    needs); pire_ms, the longest time one sample kept the UI thread (an upper bound of how long the
//    window can wait before it answers); ms_par_echantillon, the mean.
//  - BM_ouvrir_tableau/N: the Tableau window opened on an N-point curve, up to its first paint.
//
// One fresh window per iteration, built outside the timing. Run from the repository root so that
// images/ resolves.

#include <qcustomplot.h>

#include <QCoreApplication>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>

#include "acquisition/acquisition.h"
#include "acquisition/courbes.h"
#include "acquisition/tableau_mesures.h"
#include "chart/graphique_principal.h"
#include "commun/faux_dialogues.h"
#include "core/contexte.h"
#include "core/geometrie.h"
#include "qt_bench_main.h"
#include "ui/fenetre_principale.h"

namespace {

struct Banc {
    Contexte ctx;
    FauxDialogues dialogues;
    Ressources res = Ressources::charger(1.0);
    std::unique_ptr<FenetrePrincipale> root;  // destroyed first: it owns the chart and the table
};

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
    ctx.etat.valeur_duree_saisie = 0;  // automatic duration
    ctx.etat.toutes_les_mesures = true;
    b->root->show();
    QCoreApplication::processEvents();
    return b;
}

double charge(double t, double tau) { return 5.0 * (1 - std::exp(-t / tau)); }

double cpu_secondes() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_cent_points_par_seconde(benchmark::State& state) {
    const int secondes = static_cast<int>(state.range(0));
    const bool tableau = state.range(1) != 0;
    const int n = 100 * secondes;
    const double tau = secondes / 5.0;
    double cpu = 0, pire = 0, total = 0;
    std::unique_ptr<Banc> b;
    for (auto _ : state) {
        state.PauseTiming();
        b.reset();
        b = monter_banc();
        if (tableau) ouvrir_tableau(b->ctx);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        const double cpu_debut = cpu_secondes();
        debut_enregistrement(b->ctx);
        traiter_mesure(b->ctx, 0, 0);
        traiter_mesure(b->ctx, 0.01, 0.05);  // fires the trigger: the time origin
        QCoreApplication::processEvents();
        for (int i = 1; i <= n; ++i) {
            const auto debut = std::chrono::steady_clock::now();
            traiter_mesure(b->ctx, 0.01 + i * 0.01, charge(i * 0.01, tau));
            QCoreApplication::processEvents();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut).count();
            pire = std::max(pire, ms);
            total += ms;
        }
        stop_enregistrement(b->ctx);
        QCoreApplication::processEvents();
        cpu += cpu_secondes() - cpu_debut;
        if (b->ctx.etat.mesure_temps1.size() < static_cast<size_t>(n)) {
            state.SkipWithError("the 10 ms samples were not all recorded");
            break;
        }
    }
    b.reset();
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["cpu_pour_cent"] = 100 * cpu / iterations / secondes;
    state.counters["pire_ms"] = pire;
    state.counters["ms_par_echantillon"] = total / iterations / n;
}
BENCHMARK(BM_cent_points_par_seconde)
    ->Args({60, 0})
    ->Args({60, 1})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_ouvrir_tableau(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::unique_ptr<Banc> b;
    for (auto _ : state) {
        state.PauseTiming();
        b.reset();
        b = monter_banc();
        EtatApplication& e = b->ctx.etat;
        for (int i = 0; i < n; ++i) {
            e.mesure_temps1.push_back(i * 0.01);
            e.mesure_tension1.push_back(charge(i * 0.01, n / 500.0));
        }
        state.ResumeTiming();
        FenetreTableau* f = ouvrir_tableau(b->ctx);
        f->vue()->viewport()->repaint();  // the first paint, as the window shows
        QCoreApplication::processEvents();
        if (f->modele()->rowCount() != n) {
            state.SkipWithError("the table does not list every point");
            break;
        }
    }
    b.reset();
}
BENCHMARK(BM_ouvrir_tableau)->Arg(20000)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

TAUVOLT_BENCH_MAIN_QT()
