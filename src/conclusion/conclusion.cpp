#include "conclusion/conclusion.h"

#include <QDateTime>

#include "conclusion/fenetre_comparaison.h"
#include "conclusion/fenetre_serie.h"
#include "core/contexte.h"
#include "ui/fenetre_principale.h"

Conclusion::Conclusion(Contexte& ctx, const QString& fichier_serie)
    : QObject(ctx.root), ctx_(ctx), fichier_serie_(fichier_serie) {
    // The typed R and C are in the record from the start: the series compares with them even
    // before the comparison window is first opened.
    ctx.etat.saisie_rc = saisie_rc_enregistree();
}

FenetreComparaison* Conclusion::comparaison() {
    // Built at the first request, not at start-up: most runs never open it, and the first frame
    // does not wait for it.
    if (!comparaison_) {
        comparaison_ = new FenetreComparaison(ctx_, ctx_.root);
        connect(comparaison_, &FenetreComparaison::actualiser_conclusion, this, &Conclusion::actualiser_conclusion);
    }
    return comparaison_;
}

FenetreSerie* Conclusion::serie() {
    // Built, and its file read, at the first request (see comparaison()).
    if (!serie_) serie_ = new FenetreSerie(ctx_, ctx_.root, fichier_serie_);
    return serie_;
}

void Conclusion::comparer_rc() { comparaison()->ouvrir(); }

void Conclusion::serie_de_mesures() { serie()->ouvrir(); }

void Conclusion::actualiser_conclusion() {
    // A window never built is not shown: nothing to follow.
    if (comparaison_ && comparaison_->isVisible()) comparaison_->actualiser();
    if (serie_ && serie_->isVisible()) serie_->actualiser();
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
        serie()->ajouter(m);
        return;
    }
}

Conclusion* installer_conclusion(Contexte& ctx, const QString& fichier_serie) {
    return new Conclusion(ctx, fichier_serie);
}
