// Recording control: the window's recording look and its idle look, around the record changes
// of etat_acquisition. UI thread only.
#include "acquisition/acquisition.h"
#include "acquisition/courbes.h"
#include "acquisition/etat_acquisition.h"
#include "chart/graphique_principal.h"
#include "ui/fenetre_principale.h"

void debut_enregistrement(Contexte& ctx) {
    // Recording over a curve asks nothing: what it held comes back with Ctrl+Z.
    if (ctx.courbes) ctx.courbes->historique.debut_enregistrement(ctx.etat, ctx.etat.focus_courbe1 ? 1 : 2);
    const bool modele = preparer_enregistrement(ctx.etat);
    if (ctx.courbes) {
        emit ctx.courbes->oublier_plage();
        if (modele) {
            emit ctx.courbes->eteindre_modelisation();
            emit ctx.courbes->cacher_dial_modelisation();
        }
    }
    // The virtual instrument throws its switch once the recording runs, as a pupil would.
    if (ctx.courbes) emit ctx.courbes->enregistrement_arme();
    if (ctx.root) {
        ctx.root->montrer_enregistrement(true);
        ctx.root->offrir_modelisation(false);
    }
    deconnecter_clic_graphique(ctx);
}

void stop_enregistrement(Contexte& ctx) {
    const bool donnees = terminer_enregistrement(ctx.etat);
    if (ctx.courbes) ctx.courbes->historique.conclure_enregistrement(ctx.etat);
    montrer_origine(ctx);
    if (ctx.root) ctx.root->montrer_enregistrement(false);
    if (donnees) {
        if (ctx.root) {
            ctx.root->offrir_modelisation(true);
            ctx.root->offrir_export(true);
        }
        actualiser_graphique(ctx);
    }
    connecter_clic_graphique(ctx);
}
