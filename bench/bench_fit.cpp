// Speed of the exponential fit, uncertainties and residual included, on recordings of 60, 600
// and 7,200 points; and of tauvolt-fit on a 7,200-point file, in-process (read and fit) and as a
// whole program run.

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "export/texte_export.h"
#include "fichiers/lecture_mesures.h"
#include "model/ajustement.h"
#include "model/enregistrement_synthetique.h"
#include "qt_bench_main.h"

namespace {

// The law through the origin: the behaviour these cases were written for.
const OptionsModelisation origine_fixe = [] {
    OptionsModelisation o;
    o.origine_fixe = true;
    return o;
}();

// tau a sixth of the duration, as a full recording of the curve would give.
CourbeSynthetique recording(bool charge, long points) {
    const double intervalle = 0.5, duree = static_cast<double>(points - 1) * intervalle;
    return enregistrement_synthetique(charge, 5, duree / 6, intervalle, duree);
}

void ajustement(benchmark::State& state, bool charge, const OptionsModelisation& options) {
    const auto c = recording(charge, state.range(0));
    for (auto _ : state) {
        auto m = modeliser(c.t, c.u, options);
        benchmark::DoNotOptimize(m);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The default: the origin estimated (three parameters for a charge).
void BM_ajustement_charge(benchmark::State& s) { ajustement(s, true, {}); }
void BM_ajustement_decharge(benchmark::State& s) { ajustement(s, false, {}); }
// The law through the origin.
void BM_ajustement_charge_origine_fixe(benchmark::State& s) { ajustement(s, true, origine_fixe); }
void BM_ajustement_decharge_origine_fixe(benchmark::State& s) { ajustement(s, false, origine_fixe); }

BENCHMARK(BM_ajustement_charge)->Arg(60)->Arg(600)->Arg(7200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ajustement_decharge)->Arg(60)->Arg(600)->Arg(7200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ajustement_charge_origine_fixe)->Arg(60)->Arg(600)->Arg(7200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ajustement_decharge_origine_fixe)->Arg(60)->Arg(600)->Arg(7200)->Unit(benchmark::kMicrosecond);

// A 7,200-point CSV export in a temporary folder, shared by the two benchmarks below.
QString fichier_7200() {
    static QTemporaryDir dossier;
    static const QString chemin = [] {
        const auto c = recording(true, 7200);
        const QString p = dossier.filePath(QStringLiteral("courbe.csv"));
        QFile f(p);
        if (f.open(QIODevice::WriteOnly)) f.write(contenu_csv(c.t, c.u));
        return p;
    }();
    return chemin;
}

void BM_tauvolt_fit_lecture_et_ajustement_7200(benchmark::State& state) {
    const QString chemin = fichier_7200();
    for (auto _ : state) {
        const ResultatLecture r = lire_fichier_mesures(chemin);
        if (!r.ok() || r.courbes.empty()) {
            state.SkipWithError("file not read");
            break;
        }
        auto m = modeliser(r.courbes.front().temps, r.courbes.front().tensions);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_tauvolt_fit_lecture_et_ajustement_7200)->Unit(benchmark::kMillisecond);

void BM_tauvolt_fit_programme_7200(benchmark::State& state) {
    const QString chemin = fichier_7200();
#ifdef TAUVOLT_BINARY_DIR
    const QString outil = QStringLiteral(TAUVOLT_BINARY_DIR "/tauvolt-fit");
#else
    const QString outil;  // built without the program: the run reports an error
#endif
    for (auto _ : state) {
        QProcess p;
        p.start(outil, {chemin, QStringLiteral("--json")});
        if (!p.waitForFinished(30000) || p.exitCode() != 0) {
            state.SkipWithError("tauvolt-fit did not run");
            break;
        }
        benchmark::DoNotOptimize(p.readAllStandardOutput());
    }
}
BENCHMARK(BM_tauvolt_fit_programme_7200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

TAUVOLT_BENCH_MAIN_QT();
