#pragma once
// A real main window (1920 × 1080 tier) with the main chart and the acquisition routines, the
// other subsystems replaced by counters. For the offscreen widget tests of acquisition/ and chart/.

#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <memory>
#include <utility>
#include <vector>

#include "acquisition/acquisition.h"
#include "chart/graphique_principal.h"
#include "commun/enfant.h"
#include "commun/faux_dialogues.h"
#include "core/contexte.h"
#include "core/geometrie.h"
#include "ui/fenetre_principale.h"

struct BancFenetre : testing::Test {
    Contexte ctx;
    FauxDialogues dialogues;
    Ressources res = Ressources::charger(1.0);
    std::unique_ptr<FenetrePrincipale> root;

    int redessins = 0, detachements = 0, dialogues_caches = 0, modelisations = 0, calculs = 0;
    bool resultat_calcul = true;
    struct Trace {
        QCustomPlot* graphique;
        Vue vue;
        double ymax_axe, xmax_axe;
    };
    std::vector<Trace> traces;

    void SetUp() override {
        ctx.dialogues = &dialogues;
        root = std::make_unique<FenetrePrincipale>(ctx, res, 550, 20, 50);
        ctx.root = root.get();
        root->resize(1024, 900);
        installer_graphique(ctx, 9.3, 5.4);
        installer_acquisition(ctx);
        // Count the redraws without losing them.
        auto redessiner = ctx.r.affiche_graphique;
        ctx.r.affiche_graphique = [this, redessiner] {
            ++redessins;
            redessiner();
        };
        ctx.r.detacher_graphique = [this] { ++detachements; };
        ctx.r.cacher_dial_modelisation = [this] { ++dialogues_caches; };
        ctx.r.modelisation = [this] { ++modelisations; };
        ctx.r.calcul_modelisation = [this] {
            ++calculs;
            return resultat_calcul;
        };
        ctx.r.trace_modelisation = [this](QCustomPlot* g, Vue v, double y, double x) {
            traces.push_back({g, v, y, x});
        };
        // The instrument is ready: Acquisition and Options are offered.
        root->activer_commandes();
        root->show();
    }

    void mesures(const std::vector<std::pair<double, double>>& echantillons) {
        for (auto [t, u] : echantillons) ctx.r.traiter_mesure(t, u);
    }

    // Records `tensions` into the active curve at 0, 1, 2... s: the reference voltage, a sample that
    // fires the trigger, then one sample a second.
    void enregistrer(const std::vector<double>& tensions, double origine = 0) {
        ctx.r.debut_enregistrement();
        ctx.r.traiter_mesure(origine, tensions.front());
        ctx.r.traiter_mesure(origine + 0.5, tensions.front() + 0.5);  // fires the trigger
        for (size_t i = 1; i < tensions.size(); ++i) ctx.r.traiter_mesure(origine + 0.5 + double(i), tensions[i]);
        ctx.r.stop_enregistrement();
    }

    QCPGraph* courbe(int n) const { return ctx.legraphique->graph(n - 1); }
    static QColor texte(const QWidget* w) { return w->palette().color(QPalette::WindowText); }
    static QColor fond(const QWidget* w) { return w->palette().color(QPalette::Window); }
};
