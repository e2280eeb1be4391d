#include "acquisition/acquisition.h"

#include "acquisition/traitement.h"
#include "ui/fenetre_principale.h"

namespace {

// The window side of a processed sample.
class EffetsFenetre : public EffetsMesure {
public:
    explicit EffetsFenetre(Contexte& ctx) : ctx_(ctx) {}
    void afficher_mesure(const QString& texte) override {
        if (ctx_.root) ctx_.root->valeur_mesure->setText(texte);
    }
    void afficher_horloge(const QString& texte) override {
        if (!ctx_.root) return;
        ctx_.root->text_deco_temps->setText(texte);
        ctx_.root->text_deco_temps->adjustSize();  // hours past 99 take more room
    }
    void point_rouge(bool visible) override {
        if (ctx_.root) ctx_.root->btn_rouge->setVisible(visible);
    }
    void affiche_graphique() override { appeler(ctx_.r.affiche_graphique); }
    void stop_enregistrement() override { appeler(ctx_.r.stop_enregistrement); }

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
    if (ctx.root) {
        connecter_oeil(ctx, 1);
        connecter_oeil(ctx, 2);
        connecter_menu_effacer(ctx, 1);
        connecter_menu_effacer(ctx, 2);
    }
}
