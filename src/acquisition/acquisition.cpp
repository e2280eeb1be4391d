#include "acquisition/acquisition.h"

#include <utility>

#include "acquisition/courbes.h"
#include "acquisition/tableau_mesures.h"
#include "acquisition/traitement.h"
#include "chart/axes.h"
#include "chart/graphique_principal.h"
#include "ui/fenetre_principale.h"

namespace {

// The window side of a processed sample.
class EffetsFenetre : public EffetsMesure {
public:
    explicit EffetsFenetre(Contexte& ctx) : ctx_(ctx) {}
    void afficher_mesure(const QString& texte) override {
        if (ctx_.root) ctx_.root->afficher_mesure(texte);
    }
    void afficher_horloge(const QString& texte) override {
        if (ctx_.root) ctx_.root->afficher_horloge(texte);
    }
    void point_rouge(bool visible) override {
        if (ctx_.root) ctx_.root->montrer_point_rouge(visible);
    }
    // Asked only once a sample is stored: the curves have just gained points at their end.
    void affiche_graphique_apres_echantillon() override {
        ::affiche_graphique_apres_echantillon(ctx_);
        actualiser_tableau(ctx_, true);
    }
    // The recording's first stored sample replaced the active curve.
    void affiche_graphique() override { actualiser_graphique(ctx_); }
    // Within the subsystem, a direct call.
    void stop_enregistrement() override { ::stop_enregistrement(ctx_); }

private:
    Contexte& ctx_;
};

}  // namespace

EmplacementsCourbes* installer_acquisition(Contexte& ctx) {
    // Installing twice keeps one slot object, so one action per click.
    if (ctx.root && !ctx.courbes) ctx.courbes = new EmplacementsCourbes(ctx);
    return ctx.courbes;
}

void traiter_mesure(Contexte& ctx, double t, double u) {
    EffetsFenetre effets(ctx);
    traiter_mesure(ctx.etat, t, u, effets);
}

void actualiser_graphique(Contexte& ctx) {
    affiche_graphique(ctx);
    actualiser_tableau(ctx, false);
    // Read from the record as the chart drew it: the model's drawing takes the top from before
    // the refit, so the record changes only once the chart is drawn.
    const EchelleRefaite echelle = echelle_refaite(ctx.etat);
    if (echelle.tension_maxi_axe) ctx.etat.tension_maxi_axe = *echelle.tension_maxi_axe;
    ctx.etat.duree_totale = echelle.duree_totale;
}

void fixer_duree_totale(Contexte& ctx, long long duree) { ctx.etat.duree_totale = duree; }

void remplacer_courbe(Contexte& ctx, int numero, std::vector<double>& temps, std::vector<double>& tensions,
                      const QString& fichier) {
    EtatApplication& e = ctx.etat;
    if (ctx.courbes) ctx.courbes->historique.memoriser(e, numero);
    (numero == 1 ? e.mesure_temps1 : e.mesure_temps2) = std::move(temps);
    (numero == 1 ? e.mesure_tension1 : e.mesure_tension2) = std::move(tensions);
    e.origine(numero) = {fichier, false};
    // A range chosen on the curve it replaces means nothing on the new one.
    if ((numero == 1) == e.focus_courbe1 && ctx.courbes) emit ctx.courbes->oublier_plage();
}

void marquer_sauvee(Contexte& ctx, int numero) { ctx.etat.origine(numero).non_sauvee = false; }
