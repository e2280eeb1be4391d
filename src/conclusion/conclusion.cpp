#include "conclusion/conclusion.h"

#include <QDateTime>

#include "conclusion/fenetre_comparaison.h"
#include "conclusion/fenetre_serie.h"
#include "core/contexte.h"
#include "ui/fenetre_principale.h"

Conclusion::Conclusion(Contexte& ctx, const QString& fichier_serie)
    : QObject(ctx.root),
      ctx_(ctx),
      comparaison_(new FenetreComparaison(ctx, ctx.root)),
      serie_(new FenetreSerie(ctx, ctx.root, fichier_serie)) {
    connect(comparaison_, &FenetreComparaison::actualiser_conclusion, this, &Conclusion::actualiser_conclusion);
}

void Conclusion::comparer_rc() { comparaison_->ouvrir(); }

void Conclusion::serie_de_mesures() { serie_->ouvrir(); }

void Conclusion::actualiser_conclusion() {
    if (comparaison_->isVisible()) comparaison_->actualiser();
    if (serie_->isVisible()) serie_->actualiser();
}

void Conclusion::ajouter_a_la_serie() {
    const EtatApplication& e = ctx_.etat;
    if (e.enregistrement || !e.affichage_modelisation || !ctx_.modele) return;
    // The model drawn on the charts, as they show it.
    for (const ResultatsModele& r : ctx_.modele->resultats_modelisation()) {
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
        serie_->ajouter(m);
        return;
    }
}

Conclusion* installer_conclusion(Contexte& ctx, const QString& fichier_serie) {
    return new Conclusion(ctx, fichier_serie);
}
