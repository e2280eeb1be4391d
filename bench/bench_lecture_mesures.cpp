// Reading measurement files back: the CSV export of a curve and the workbook the export writes,
// read from files as the program reads them, and the text reader alone on bytes already in memory.
// Run from the repository's folder (the workbook's logo).
//
// bench_lecture_mesures --fichiers=DIR writes the files it measures into DIR (m_N.csv, m_N.xlsx)
// and stops: bench/comparer_lecteurs.py times numpy and openpyxl on the very same files.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <cstring>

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

constexpr long tailles[] = {60, 7200, 86400};

// The two files of `n` points in `dossier`: the CSV export and the workbook export.
bool ecrire(const QString& dossier, long n) {
    std::vector<double> t, u;
    courbe(std::size_t(n), t, u);
    QFile csv(QDir(dossier).filePath(QStringLiteral("m_%1.csv").arg(n)));
    if (!csv.open(QIODevice::WriteOnly) || csv.write(contenu_csv(t, u)) < 0) return false;
    DonneesClasseur donnees;
    donnees.courbe1 = {&t, &u};
    return ecrire_classeur(QDir(dossier).filePath(QStringLiteral("m_%1.xlsx").arg(n)), donnees);
}

// Where main() wrote the files; empty when they could not be written.
QString dossier_fichiers;
const QString& dossier() { return dossier_fichiers; }

void lire(benchmark::State& state, const QString& extension) {
    if (dossier().isEmpty()) {
        state.SkipWithError("files not written (run from the repository's folder)");
        return;
    }
    const QString chemin = QDir(dossier()).filePath(QStringLiteral("m_%1.").arg(state.range(0)) + extension);
    for (auto _ : state) {
        ResultatLecture r = lire_fichier_mesures(chemin);
        if (!r.ok() || r.courbes.front().temps.size() != std::size_t(state.range(0))) {
            state.SkipWithError("file not read back whole");
            return;
        }
        benchmark::DoNotOptimize(r.courbes.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FichierCsv(benchmark::State& state) { lire(state, QStringLiteral("csv")); }
BENCHMARK(BM_FichierCsv)->Arg(60)->Arg(7200)->Arg(86400)->Unit(benchmark::kMillisecond);

void BM_FichierClasseur(benchmark::State& state) { lire(state, QStringLiteral("xlsx")); }
BENCHMARK(BM_FichierClasseur)->Arg(60)->Arg(7200)->Arg(86400)->Unit(benchmark::kMillisecond);

// The text reader alone, without the file.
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
BENCHMARK(BM_TexteCsv)->Arg(60)->Arg(7200)->Arg(86400)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--fichiers=", 11) == 0) {
            const QString cible = QString::fromLocal8Bit(argv[i] + 11);
            for (long n : tailles)
                if (!ecrire(cible, n)) {
                    std::fprintf(stderr, "files not written in %s (run from the repository's folder)\n", argv[i] + 11);
                    return 1;
                }
            return 0;
        }
    QTemporaryDir dossier;
    bool ecrits = dossier.isValid();
    for (long n : tailles) ecrits = ecrits && ecrire(dossier.path(), n);
    if (ecrits) dossier_fichiers = dossier.path();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
