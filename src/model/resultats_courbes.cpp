/*
 * Runs the fit afresh for each curve from its samples in the record, then copies the outcome into
 * a flat row. Whether the curve is active with its model shown decides both the fit options and
 * whether the tau readings are added. Skipped curves leave no gap: if curve 1 is empty, curve 2 is
 * at index 0, so readers must identify a row by `courbe`.
 */
#include "model/resultats_courbes.h"

#include "model/ajustement.h"
#include "model/lectures_modele.h"

std::vector<ResultatsModele> resultats_modelisation(const EtatApplication& etat, bool logarithme) {
    std::vector<ResultatsModele> resultats;
    for (int numero : {1, 2}) {
        const auto& t = numero == 1 ? etat.mesure_temps1 : etat.mesure_temps2;
        const auto& u = numero == 1 ? etat.mesure_tension1 : etat.mesure_tension2;
        if (t.empty() || u.empty()) continue;
        const bool active = (numero == 1) == etat.focus_courbe1;
        const bool affiche = active && etat.affichage_modelisation;
        OptionsModelisation options;
        if (affiche) {
            options = options_modelisation(etat);
        } else {
            options.origine_fixe = etat.modele_origine_fixe;
        }
        const std::optional<Modelisation> m = modeliser(t, u, options);
        if (!m) continue;
        ResultatsModele r;
        r.courbe = numero;
        r.affiche = affiche;
        r.charge = m->charge;
        r.E = m->E;
        r.tau = m->tau;
        // NAN marks a t0 that the fit did not estimate. Test it with isnan, since NAN compares
        // unequal even to itself.
        r.t0 = m->t0_estime() ? m->t0 : NAN;
        r.u_E = m->u_E;
        r.u_tau = m->u_tau;
        r.u_t0 = m->u_t0;
        r.residu = m->residu;
        r.points = m->points;
        r.debut = m->debut;
        r.fin = m->fin;
        r.plage = affiche && etat.plage_active();
        if (affiche) {
            // tau_methodes receives the record and no curve number, so it is asked only for the
            // displayed curve.
            const TauMethodes t = tau_methodes(etat, logarithme);
            r.tau_tangente = t.tangente_origine;
            r.tau_lecture_k = t.lecture_k;
            r.tau_logarithme = t.logarithme;
            r.u_tau_logarithme = t.u_logarithme;
        }
        resultats.push_back(r);
    }
    return resultats;
}
