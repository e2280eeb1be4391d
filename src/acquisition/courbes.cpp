// The two curve slots: choosing the active curve, hiding and showing each curve with its eye
// button, and erasing a curve. UI thread only.
#include "acquisition/courbes.h"

#include "acquisition/acquisition.h"
#include "acquisition/etat_acquisition.h"
#include "ui/fenetre_principale.h"

namespace {

void retirer_modelisation(Contexte& ctx) {
    if (ctx.root) ctx.root->offrir_modelisation(false);
    appeler(ctx.r.cacher_dial_modelisation);
}

void montrer_oeil(Contexte& ctx, int numero, bool barre) {
    affichage_courbe(ctx.etat, numero) = !barre;
    if (ctx.courbes) ctx.courbes->oeil_barre[numero - 1] = barre;
    if (ctx.root) ctx.root->montrer_oeil(numero, barre);
    appeler(ctx.r.affiche_graphique);
}

}  // namespace

EmplacementsCourbes::EmplacementsCourbes(Contexte& ctx) : QObject(ctx.root), ctx_(ctx) {
    // The button runs masquer or afficher according to the eye it shows, not to the curve's flag:
    // at start curve 2 is not drawn while its button still offers to hide it.
    if (ctx.root)
        connect(ctx.root, &FenetrePrincipale::oeil_clique, this, [this](int numero) {
            if (oeil_barre[numero - 1])
                afficher_oeil(ctx_, numero);
            else
                masquer_oeil(ctx_, numero);
        });
}

void activer_courbe(Contexte& ctx, int numero) {
    if (ctx.etat.enregistrement) return;
    const bool donnees = choisir_courbe(ctx.etat, numero);
    if (ctx.root) ctx.root->montrer_courbe_active(numero);
    if (donnees) {
        if (ctx.root) ctx.root->offrir_modelisation(true);
    } else {
        retirer_modelisation(ctx);
    }
    afficher_oeil(ctx, numero);
    if (ctx.etat.affichage_modelisation) appeler(ctx.r.modelisation);
    appeler(ctx.r.affiche_graphique);
}

void masquer_oeil(Contexte& ctx, int numero) { montrer_oeil(ctx, numero, true); }

void afficher_oeil(Contexte& ctx, int numero) { montrer_oeil(ctx, numero, false); }

void effacer_courbe(Contexte& ctx, int numero) {
    if (ctx.etat.enregistrement) return;
    if (vider_courbe(ctx.etat, numero)) retirer_modelisation(ctx);
    appeler(ctx.r.affiche_graphique);
}
