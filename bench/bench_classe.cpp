// The Classe tab of the series window over a class folder: how long the window goes without
// answering while the folder is read. A probe posted to the UI thread's event loop, again as soon as
// it runs, measures the longest wait (latence_max_ms) during one whole reading (lecture_ms), which
// ends once its result is shown. Over a folder that answers slowly (30 benches of 20 measurements,
// the listing and each file taking LENTEUR_MS), and over the largest class a reading takes at full
// speed (100 benches of 1,000 measurements), where the time to show the result is what counts.
// Run from the repository root (images/).

#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <thread>

#include "conclusion/classe.h"
#include "conclusion/fenetre_serie.h"
#include "conclusion/onglet_classe.h"
#include "core/contexte.h"
#include "core/geometrie.h"
#include "qt_bench_main.h"
#include "ui/fenetre_principale.h"

namespace {

constexpr int LENTEUR_MS = 50;

// The disk, every answer of it late: a share over a loaded school network.
struct DossierLent : LecteurDossier {
    int lenteur_ms = 0;
    Liste lister(const QString& dossier, std::size_t maxi) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(lenteur_ms));
        return LecteurDossier::lister(dossier, maxi);
    }
    Lu lire(const QString& chemin, qint64 maxi) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(lenteur_ms));
        return LecteurDossier::lire(chemin, maxi);
    }
};

void lire_la_classe(benchmark::State& state, int postes, int mesures, int lenteur_ms) {
    QTemporaryDir reglages, donnees, partage;
    for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, reglages.path());
    for (int p = 0; p < postes; ++p) {
        std::vector<MesureSerie> s(static_cast<std::size_t>(mesures));
        for (int i = 0; i < mesures; ++i) {
            s[static_cast<std::size_t>(i)].tau = 4.5 + 0.01 * ((p * 7 + i) % 50);
            s[static_cast<std::size_t>(i)].u_tau = 0.02;
            s[static_cast<std::size_t>(i)].E = 5;
            s[static_cast<std::size_t>(i)].date = QDateTime(QDate(2027, 1, 4), QTime(10, 0, 0)).addSecs(i);
        }
        const QString nom = QStringLiteral("Groupe %1").arg(p + 1);
        if (!publier_poste(partage.path(), {nom, nom}, s, QDateTime::currentDateTime(), lecteur_disque())
                 .ecriture) {
            state.SkipWithError("no class folder");
            return;
        }
    }
    {
        QSettings r;
        r.setValue("classe/dossier", partage.path());
        r.setValue("classe/poste", "Professeur");
    }
    DossierLent lent;
    lent.lenteur_ms = lenteur_ms;
    OngletClasse::remplacer_lecteur(&lent);

    const Ressources res = Ressources::charger(1.0);
    const Palier pal = palier_pour_hauteur(1080);
    Contexte ctx;
    FenetrePrincipale root(ctx, res, pal.h_frame_centre, pal.pad_y, pal.margey);
    ctx.root = &root;
    FenetreSerie fenetre(ctx, nullptr, donnees.filePath(QStringLiteral("serie_mesures.json")));
    fenetre.ouvrir();
    OngletClasse* classe = fenetre.classe();
    // The reading the window starts by itself, before the measured ones.
    while (classe->lecture_en_cours()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

    double latence_max = 0, lecture = 0;
    for (auto _ : state) {
        QElapsedTimer total;
        total.start();
        classe->actualiser();
        qint64 pire = 0;
        bool fini = false;
        QElapsedTimer sonde;
        // One probe at a time: posted, timed when the event loop runs it, posted again.
        std::function<void()> poster = [&] {
            sonde.start();
            QTimer::singleShot(0, &fenetre, [&] {
                pire = std::max(pire, sonde.elapsed());
                if (!classe->lecture_en_cours()) fini = true;
                else poster();
            });
        };
        poster();
        while (!fini) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        latence_max = std::max(latence_max, static_cast<double>(pire));
        lecture += static_cast<double>(total.elapsed());
    }
    OngletClasse::remplacer_lecteur(nullptr);
    state.counters["latence_max_ms"] = latence_max;
    state.counters["lecture_ms"] = lecture / static_cast<double>(state.iterations());
    state.counters["mesures"] = static_cast<double>(classe->lignes().size());
}

void BM_ClasseDossierLent(benchmark::State& state) { lire_la_classe(state, 30, 20, LENTEUR_MS); }
BENCHMARK(BM_ClasseDossierLent)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ClasseLaPlusGrande(benchmark::State& state) { lire_la_classe(state, 100, 1000, 0); }
BENCHMARK(BM_ClasseLaPlusGrande)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

TAUVOLT_BENCH_MAIN_QT()
