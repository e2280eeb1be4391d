#include "conclusion/conclusion.h"

#include <QDateTime>

#include "conclusion/fenetre_comparaison.h"
#include "conclusion/fenetre_serie.h"
#include "core/contexte.h"
#include "ui/fenetre_principale.h"

namespace {

void ajouter_a_la_serie(Contexte& ctx, FenetreSerie* serie) {
    const EtatApplication& e = ctx.etat;
    if (e.enregistrement || !e.affichage_modelisation) return;
    // The model drawn on the charts, as they show it.
    for (const ResultatsModele& r : appeler(ctx.r.resultats_modelisation)) {
        if (!r.affiche) continue;
        MesureSerie m;
        m.tau = r.tau;
        m.u_tau = r.u_tau;
        m.E = r.E;
        m.charge = r.charge;
        const Comparaison c = comparer(e.saisie_rc, r.tau, r.u_tau);
        m.R = c.R;
        m.C = c.C;
        m.date = QDateTime::currentDateTime();
        serie->ajouter(m);
        return;
    }
}

}  // namespace

void installer_conclusion(Contexte& ctx, const QString& fichier_serie) {
    auto* comparaison = new FenetreComparaison(ctx, ctx.root);
    auto* serie = new FenetreSerie(ctx, ctx.root, fichier_serie);
    ctx.r.comparer_rc = [comparaison] { comparaison->ouvrir(); };
    ctx.r.ajouter_a_la_serie = [&ctx, serie] { ajouter_a_la_serie(ctx, serie); };
    ctx.r.serie_de_mesures = [serie] { serie->ouvrir(); };
    ctx.r.actualiser_conclusion = [comparaison, serie] {
        if (comparaison->isVisible()) comparaison->actualiser();
        if (serie->isVisible()) serie->actualiser();
    };
}
