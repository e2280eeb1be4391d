#pragma once
// A real main window (1920 × 1080 tier) with the main chart and the acquisition, the model
// replaced by FauxModele and the other subsystems' requests by counters. For the offscreen widget tests of acquisition/ and chart/.

#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "acquisition/acquisition.h"
#include "acquisition/courbes.h"
#include "chart/graphique_principal.h"
#include "commun/enfant.h"
#include "commun/faux_dialogues.h"
#include "core/contexte.h"
#include "core/geometrie.h"
#include "ui/fenetre_principale.h"

// The model as the chart asks it: counts the fits, records the drawings.
struct FauxModele : Modele {
    int calculs = 0;
    bool resultat_calcul = true;
    struct Trace {
        QCustomPlot* graphique;
        Vue vue;
        double ymax_axe, xmax_axe;
    };
    std::vector<Trace> traces;
    bool ajouter_au_graphique = false;  // each drawing adds a graph and a line, as the model's does
    bool calcul_modelisation() override {
        ++calculs;
        return resultat_calcul;
    }
    void trace_modelisation(QCustomPlot* g, Vue v, double y, double x) override {
        traces.push_back({g, v, y, x});
        if (ajouter_au_graphique) {
            g->addGraph();
            new QCPItemStraightLine(g);
        }
    }
    void modeliser_plage(double, double) override {}
    void modeliser_toute_la_courbe() override {}
    std::vector<ResultatsModele> resultats_modelisation() const override { return {}; }
};

struct BancFenetre : testing::Test {
    Contexte ctx;
    FauxDialogues dialogues;
    Ressources res = Ressources::charger(1.0);
    std::unique_ptr<FenetrePrincipale> root;
    FauxModele modele;

    int redessins = 0, detachements = 0, dialogues_caches = 0, modelisations = 0;

    void SetUp() override {
        ctx.dialogues = &dialogues;
        root = std::make_unique<FenetrePrincipale>(ctx, res, 550, 20, 50);
        ctx.root = root.get();
        root->resize(1024, 900);
        installer_graphique(ctx, 9.3, 5.4);
        installer_acquisition(ctx);
        ctx.modele = &modele;
        // The window's requests that the acquisition takes, as start-up connects them; the
        // others are counted.
        Contexte* c = &ctx;
        FenetrePrincipale* f = root.get();
        QObject::connect(f, &FenetrePrincipale::debut_enregistrement, f, [c] { debut_enregistrement(*c); });
        QObject::connect(f, &FenetrePrincipale::stop_enregistrement, f, [c] { stop_enregistrement(*c); });
        QObject::connect(f, &FenetrePrincipale::activer_courbe, f, [c](int n) { activer_courbe(*c, n); });
        QObject::connect(f, &FenetrePrincipale::effacer_courbe, f, [c](int n) { effacer_courbe(*c, n); });
        QObject::connect(f, &FenetrePrincipale::annuler_courbe, f, [c] { annuler_courbe(*c); });
        QObject::connect(f, &FenetrePrincipale::retablir_courbe, f, [c] { retablir_courbe(*c); });
        QObject::connect(f, &FenetrePrincipale::modelisation, f, [this] { ++modelisations; });
        QObject::connect(f, &FenetrePrincipale::detacher_graphique, f, [this] { ++detachements; });
        QObject::connect(ctx.graphique, &GraphiquePrincipal::detacher_graphique, f, [this] { ++detachements; });
        QObject::connect(ctx.courbes, &EmplacementsCourbes::cacher_dial_modelisation, f, [this] { ++dialogues_caches; });
        QObject::connect(ctx.courbes, &EmplacementsCourbes::modelisation, f, [this] { ++modelisations; });
        // The model's fields, written as the model does on the acquisition's requests.
        QObject::connect(ctx.courbes, &EmplacementsCourbes::eteindre_modelisation, f,
                         [c] { c->etat.affichage_modelisation = false; });
        QObject::connect(ctx.courbes, &EmplacementsCourbes::oublier_plage, f, [c] {
            c->etat.plage_debut = NAN;
            c->etat.plage_fin = NAN;
        });
        // Every redraw of the main chart ends with a replot.
        QObject::connect(ctx.legraphique, &QCustomPlot::afterReplot, f, [this] { ++redessins; });
        // The instrument is ready: Acquisition and Options are offered.
        root->activer_commandes();
        root->show();
        redessins = 0;
    }

    void mesures(const std::vector<std::pair<double, double>>& echantillons) {
        for (auto [t, u] : echantillons) traiter_mesure(ctx, t, u);
    }

    // Records `tensions` into the active curve at 0, 1, 2... s: the reference voltage, a sample that
    // fires the trigger, then one sample a second.
    void enregistrer(const std::vector<double>& tensions, double origine = 0) {
        debut_enregistrement(ctx);
        traiter_mesure(ctx, origine, tensions.front());
        traiter_mesure(ctx, origine + 0.5, tensions.front() + 0.5);  // fires the trigger
        for (size_t i = 1; i < tensions.size(); ++i) traiter_mesure(ctx, origine + 0.5 + double(i), tensions[i]);
        stop_enregistrement(ctx);
    }

    QCPGraph* courbe(int n) const { return ctx.legraphique->graph(n - 1); }
    static QColor texte(const QWidget* w) { return w->palette().color(QPalette::WindowText); }
    static QColor fond(const QWidget* w) { return w->palette().color(QPalette::Window); }
};
