// Reading measurement files back: a long two-column text (the CSV export of a curve) and a
// workbook written by the export. Run from the repository's folder (the workbook's logo).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <cmath>

#include "export/classeur.h"
#include "export/texte_export.h"
#include "fichiers/lecture_mesures.h"

namespace {

// A charge sampled every 0.5 s, as long as the argument says.
void courbe(std::size_t n, std::vector<double>& temps, std::vector<double>& tensions) {
    temps.resize(n);
    tensions.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        temps[i] = 0.5 * double(i);
        tensions[i] = std::round(500.0 * (1 - std::exp(-temps[i] / 4.7))) / 100.0;
    }
}

void BM_TexteCsv(benchmark::State& state) {
    std::vector<double> t, u;
    courbe(std::size_t(state.range(0)), t, u);
    const QByteArray octets = contenu_csv(t, u);
    for (auto _ : state) {
        ResultatLecture r = lire_texte_mesures(octets, QStringLiteral("m.csv"));
        benchmark::DoNotOptimize(r.courbes.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TexteCsv)->Arg(60)->Arg(7200)->Arg(172800)->Unit(benchmark::kMillisecond);

void BM_Classeur(benchmark::State& state) {
    std::vector<double> t, u;
    courbe(std::size_t(state.range(0)), t, u);
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("m.xlsx"));
    DonneesClasseur donnees;
    donnees.courbe1 = {&t, &u};
    if (!ecrire_classeur(chemin, donnees)) {
        state.SkipWithError("workbook not written (run from the repository's folder)");
        return;
    }
    for (auto _ : state) {
        ResultatLecture r = lire_fichier_mesures(chemin);
        benchmark::DoNotOptimize(r.courbes.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Classeur)->Arg(60)->Arg(7200)->Arg(172800)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
