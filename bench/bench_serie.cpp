// The series window at its limit of ten thousand measurements: reading the file and building,
// filling and drawing the window once, as its first opening does; and a series file of a million
// entries, which is read up to its limit and set aside. Run from the repository root (images/).

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "conclusion/fenetre_serie.h"
#include "core/contexte.h"
#include "core/geometrie.h"
#include "qt_bench_main.h"
#include "ui/fenetre_principale.h"

namespace {

std::vector<MesureSerie> serie_de(std::size_t n) {
    std::vector<MesureSerie> s(n);
    for (std::size_t i = 0; i < n; ++i) {
        s[i].tau = 4.6 + 0.2 * static_cast<double>(i % 101) / 100;
        s[i].u_tau = 0.03;
        s[i].E = 4.9;
        s[i].R = 47e3;
        s[i].C = 100e-6;
        s[i].date = QDateTime(QDate(2027, 1, 4), QTime(10, 15, 0));
    }
    return s;
}

void ouvrir_fenetre(benchmark::State& state, std::size_t n) {
    const Ressources res = Ressources::charger(1.0);
    const Palier p = palier_pour_hauteur(1080);
    Contexte ctx;
    FenetrePrincipale root(ctx, res, p.h_frame_centre, p.pad_y, p.margey);
    ctx.root = &root;
    QTemporaryDir dossier;
    const QString fichier = dossier.filePath(QStringLiteral("serie_mesures.json"));
    const QByteArray contenu = contenu_fichier_serie(serie_de(n));
    for (auto _ : state) {
        state.PauseTiming();
        // Each opening reads a whole file: a file set aside by the previous one is put back.
        for (const QString& nom : QDir(dossier.path()).entryList(QDir::Files)) QFile::remove(dossier.filePath(nom));
        QFile f(fichier);
        if (!f.open(QIODevice::WriteOnly) || f.write(contenu) != contenu.size()) state.SkipWithError("no file");
        f.close();
        state.ResumeTiming();
        FenetreSerie fenetre(ctx, nullptr, fichier);
        fenetre.ouvrir();
        QImage rendu = fenetre.grab().toImage();
        benchmark::DoNotOptimize(rendu);
    }
    state.counters["octets"] = static_cast<double>(contenu.size());
}

void BM_OuvrirSerie(benchmark::State& state) { ouvrir_fenetre(state, static_cast<std::size_t>(state.range(0))); }
BENCHMARK(BM_OuvrirSerie)->Arg(100)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

TAUVOLT_BENCH_MAIN_QT()
