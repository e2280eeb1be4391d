// Recording control: the window's recording look and its idle look, around the record changes
// of etat_acquisition. UI thread only.
#include "acquisition/acquisition.h"
#include "acquisition/etat_acquisition.h"
#include "chart/graphique_principal.h"
#include "ui/fenetre_principale.h"

namespace {

void placer(QWidget* w, int x, int y) {
    w->move(x, y);
    w->show();
    w->raise();
}

}  // namespace

void debut_enregistrement(Contexte& ctx) {
    if (preparer_enregistrement(ctx.etat)) appeler(ctx.r.cacher_dial_modelisation);
    FenetrePrincipale* f = ctx.root;
    if (!f) return;
    f->text_deco_gauche->setText(QStringLiteral("Acquisition en cours..."));
    f->text_deco_gauche->adjustSize();
    placer(f->btn_stop_actif, 44, 0);
    f->btn_acquisition_actif->hide();
    f->label_btn1->setText(QStringLiteral("    Stop"));
    f->btn_modelisation_actif->hide();
    FenetrePrincipale::colorer_label(f->label_modelisation, false);
    deconnecter_clic_graphique(ctx);
    f->numero_courbe1->setEnabled(false);
    f->numero_courbe2->setEnabled(false);
}

void stop_enregistrement(Contexte& ctx) {
    const bool donnees = terminer_enregistrement(ctx.etat);
    FenetrePrincipale* f = ctx.root;
    if (f) {
        f->text_deco_gauche->setText(QStringLiteral("Acquisition arrêtée"));
        f->text_deco_gauche->adjustSize();
        f->btn_stop_actif->hide();
        placer(f->btn_acquisition_actif, 44, 0);
        f->label_btn1->setText(QStringLiteral("Acquisition"));
        f->btn_rouge->hide();
    }
    if (donnees) {
        if (f) {
            placer(f->btn_modelisation_actif, 45, 0);
            FenetrePrincipale::colorer_label(f->label_modelisation, true);
            placer(f->btn_exporter_actif, 179, 0);
            f->btn_exporter_desactive->hide();
            FenetrePrincipale::colorer_label(f->label_exporter, true);
        }
        appeler(ctx.r.affiche_graphique);
    }
    connecter_clic_graphique(ctx);
    if (f) {
        f->numero_courbe1->setEnabled(true);
        f->numero_courbe2->setEnabled(true);
    }
}
