// The two curve slots: choosing the active curve, hiding and showing each curve with its eye
// button, and erasing a curve. UI thread only.
#include "acquisition/courbes.h"

#include "acquisition/acquisition.h"
#include "acquisition/etat_acquisition.h"
#include "chart/graphique_principal.h"
#include "ui/fenetre_principale.h"

namespace {

void retirer_modelisation(Contexte& ctx) {
    if (ctx.root) ctx.root->offrir_modelisation(false);
    if (ctx.courbes) emit ctx.courbes->cacher_dial_modelisation();
}

void montrer_oeil(Contexte& ctx, int numero, bool barre) {
    montrer_origine(ctx);
    affichage_courbe(ctx.etat, numero) = !barre;
    if (ctx.courbes) ctx.courbes->oeil_barre[numero - 1] = barre;
    if (ctx.root) ctx.root->montrer_oeil(numero, barre);
    actualiser_graphique(ctx);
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
    const bool autre_courbe = ctx.etat.focus_courbe1 != (numero == 1);
    const bool donnees = choisir_courbe(ctx.etat, numero);
    if (ctx.courbes) {
        if (autre_courbe) emit ctx.courbes->oublier_plage();
        if (!donnees) emit ctx.courbes->eteindre_modelisation();
    }
    if (ctx.root) ctx.root->montrer_courbe_active(numero);
    if (donnees) {
        if (ctx.root) ctx.root->offrir_modelisation(true);
    } else {
        retirer_modelisation(ctx);
    }
    afficher_oeil(ctx, numero);
    if (ctx.etat.affichage_modelisation && ctx.courbes) emit ctx.courbes->modelisation();
    actualiser_graphique(ctx);
}

void masquer_oeil(Contexte& ctx, int numero) { montrer_oeil(ctx, numero, true); }

void afficher_oeil(Contexte& ctx, int numero) { montrer_oeil(ctx, numero, false); }

void effacer_courbe(Contexte& ctx, int numero) {
    if (ctx.etat.enregistrement) return;
    if (ctx.courbes && !(numero == 1 ? ctx.etat.mesure_temps1 : ctx.etat.mesure_temps2).empty())
        ctx.courbes->historique.memoriser(ctx.etat, numero);
    if (vider_courbe(ctx.etat, numero)) {
        if (ctx.courbes) {
            emit ctx.courbes->eteindre_modelisation();
            emit ctx.courbes->oublier_plage();
        }
        retirer_modelisation(ctx);
    }
    ctx.etat.origine(numero) = {};
    montrer_origine(ctx);
    actualiser_graphique(ctx);
}

namespace {

// A curve came back from the history: the fitted range of the active curve is forgotten, Modéliser
// follows the active curve's points, Exporter is offered while a curve holds points, and the curve
// is shown (which redraws).
void apres_retour(Contexte& ctx, int numero) {
    const EtatApplication& e = ctx.etat;
    const bool vide = (numero == 1 ? e.mesure_temps1 : e.mesure_temps2).empty();
    if ((numero == 1) == e.focus_courbe1) {
        if (ctx.courbes) emit ctx.courbes->oublier_plage();
        if (vide) {
            if (ctx.courbes) emit ctx.courbes->eteindre_modelisation();
            retirer_modelisation(ctx);
        } else if (ctx.root) {
            ctx.root->offrir_modelisation(true);
        }
    }
    if (ctx.root && (!e.mesure_temps1.empty() || !e.mesure_temps2.empty())) ctx.root->offrir_export(true);
    if (vide) {
        montrer_origine(ctx);
        actualiser_graphique(ctx);
    } else {
        afficher_oeil(ctx, numero);
    }
}

}  // namespace

void annuler_courbe(Contexte& ctx) {
    if (!ctx.courbes) return;
    if (const int numero = ctx.courbes->historique.annuler(ctx.etat)) apres_retour(ctx, numero);
}

void retablir_courbe(Contexte& ctx) {
    if (!ctx.courbes) return;
    if (const int numero = ctx.courbes->historique.retablir(ctx.etat)) apres_retour(ctx, numero);
}

void montrer_origine(Contexte& ctx) {
    if (ctx.root) ctx.root->montrer_fichier(ctx.etat.origine(ctx.etat.focus_courbe1 ? 1 : 2).fichier);
}
