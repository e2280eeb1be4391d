// The layout of the detached chart: a time axis that shows whole everything drawn, whatever the
// set duration, and the way back to it.

#include <QPointer>
#include <QTest>

#include "chart/navigation.h"
#include "model/banc_modelisation.h"

namespace {

struct DispositionDetache : BancModelisation {
    std::vector<QPointer<FenetreDetachee>> ouvertes;

    void TearDown() override {
        for (auto& f : ouvertes)
            if (f) delete f.data();
    }
    FenetreDetachee* detacher() {
        FenetreDetachee* f = detacher_graphique(ctx);
        ouvertes.emplace_back(f);
        return f;
    }
    // An 84 s charge recorded (or opened) while Options › Durée totale holds 20 s: the sample
    // processing sets duree_totale back to 20 on every instrument line.
    void charge_longue_et_duree_reglee() {
        ctx.etat.valeur_duree_saisie = 20;
        courbe(1, enregistrement_synthetique(true, 4.9, 12, 0.5, 84));
        ctx.r.modelisation();
        dial()->fonction_asymptote();
        dial()->fonction_cal_tau();
        dial()->fonction_regimes();
        ctx.etat.duree_totale = 20;
    }
};

TEST_F(DispositionDetache, ASetDurationCutsNeitherTheCurveNorTheModelAndTheOverviewShowsThemWhole) {
    charge_longue_et_duree_reglee();
    const double fin_principale = ctx.legraphique->xAxis->range().upper;
    ASSERT_GE(fin_principale, 84);
    FenetreDetachee* f = detacher();
    QCustomPlot* plot = f->graphique;
    EXPECT_EQ(plot->xAxis->range(), QCPRange(0, fin_principale));

    f->navigation->zoomer(0.5, {plot->xAxis->coordToPixel(10), plot->yAxis->coordToPixel(1)});
    f->navigation->deplacer({100, 100}, {400, 100});
    f->action_vue_ensemble->trigger();
    EXPECT_EQ(plot->xAxis->range(), QCPRange(0, fin_principale));

    // Without the model the drawn curve alone sets the end.
    dial()->supprimer_modelisation();
    ctx.etat.duree_totale = 20;
    EXPECT_GE(detacher()->graphique->xAxis->range().upper, 84);
}

}  // namespace
