#include "acquisition/acquisition.h"

#include "acquisition/courbes.h"
#include "acquisition/traitement.h"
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
    void affiche_graphique() override { affiche_graphique_apres_echantillon(ctx_); }
    // Within the subsystem, a direct call.
    void stop_enregistrement() override { ::stop_enregistrement(ctx_); }

private:
    Contexte& ctx_;
};

}  // namespace

void installer_acquisition(Contexte& ctx) {
    ctx.r.traiter_mesure = [&ctx](double t, double u) {
        EffetsFenetre effets(ctx);
        traiter_mesure(ctx.etat, t, u, effets);
    };
    ctx.r.debut_enregistrement = [&ctx] { debut_enregistrement(ctx); };
    ctx.r.stop_enregistrement = [&ctx] { stop_enregistrement(ctx); };
    ctx.r.activer_courbe1 = [&ctx] { activer_courbe(ctx, 1); };
    ctx.r.activer_courbe2 = [&ctx] { activer_courbe(ctx, 2); };
    ctx.r.masquer_oeil1 = [&ctx] { masquer_oeil(ctx, 1); };
    ctx.r.masquer_oeil2 = [&ctx] { masquer_oeil(ctx, 2); };
    ctx.r.afficher_oeil1 = [&ctx] { afficher_oeil(ctx, 1); };
    ctx.r.afficher_oeil2 = [&ctx] { afficher_oeil(ctx, 2); };
    ctx.r.effacer_courbe1 = [&ctx] { effacer_courbe(ctx, 1); };
    ctx.r.effacer_courbe2 = [&ctx] { effacer_courbe(ctx, 2); };
    ctx.r.memoriser_courbe = [&ctx](int numero) {
        if (ctx.courbes) ctx.courbes->historique.memoriser(ctx.etat, numero);
    };
    ctx.r.annuler_courbe = [&ctx] { annuler_courbe(ctx); };
    ctx.r.retablir_courbe = [&ctx] { retablir_courbe(ctx); };
    // Installing twice keeps one slot object, so one action per click.
    if (ctx.root && !ctx.courbes) ctx.courbes = new EmplacementsCourbes(ctx);
}
