/*
 * Drives the exports from the menu entry to the clipboard or the file. A menu entry defers its
 * export to the event loop; a file export then asks for a path, remembers its folder, builds the
 * content from the state record and writes it. A failed write shows a message and marks nothing; a
 * successful one emits marquer_sauvee through the shared ExportationCourbes object. The series are
 * read after the dialog has closed, so the file holds the curves as they stand then.
 */
#include "export/export.h"

#include <QMenu>

#include "core/contexte.h"
#include "core/differer.h"
#include "core/dossiers.h"
#include "core/ecriture_fichier.h"
#include "export/classeur.h"
#include "export/texte_export.h"
#include "ui/fenetre_principale.h"

namespace {

const QString titre_dialogue = QStringLiteral("Sélectionner un fichier");

QWidget* parent_de(Contexte& ctx) { return ctx.root; }

// Does nothing until installer_export has created the object, so an export can run without it.
void marquer_sauvee(Contexte& ctx, int numero) {
    if (ctx.exportation) emit ctx.exportation->marquer_sauvee(numero);
}

// The result holds references to the state's own vectors, not copies: use it before the series
// change. The order must follow DeuxCourbes: t1, u1, t2, u2.
DeuxCourbes deux_courbes(const Contexte& ctx) {
    const EtatApplication& e = ctx.etat;
    return {e.mesure_temps1, e.mesure_tension1, e.mesure_temps2, e.mesure_tension2};
}

// The save dialog of a CSV file, as every CSV export opens it; an empty path when cancelled.
QString choisir_fichier_csv(Contexte& ctx) {
    const QString chemin = ctx.dialogues->fichier_enregistrement(
        parent_de(ctx), titre_dialogue, chemin_propose(QStringLiteral(".csv")),
        {QStringLiteral("Format CSV (*.csv)"), QStringLiteral("Tous les fichiers (*.*)")}, QStringLiteral(".csv"));
    // A cancelled dialog leaves the remembered folder as it was; a chosen path updates it even if
    // the write then fails.
    if (!chemin.isEmpty()) retenir_dossier(chemin);
    return chemin;
}

}  // namespace

QMenu* ExportationCourbes::nouveau_menu(QWidget* parent) {
    // The QPointer turns null when the window destroys the menu, so this test never meets a
    // dangling pointer.
    if (menu_) menu_->deleteLater();
    menu_ = new QMenu(parent);
    menu_->setObjectName(QStringLiteral("menu_context_exporter"));
    return menu_;
}

ExportationCourbes* installer_export(Contexte& ctx) {
    // Created once and then reused, so connections made to its signals hold from one menu to the
    // next.
    if (!ctx.exportation) ctx.exportation = new ExportationCourbes(ctx.root);
    return ctx.exportation;
}

QMenu* menu_context_exporter(Contexte& ctx, QPoint position_ecran) {
    QWidget* parent = parent_de(ctx);
    QMenu* menu = installer_export(ctx)->nouveau_menu(parent);
    menu->setTearOffEnabled(false);
    // Each entry runs once the menu has finished handling the click or key that chose it: the
    // file dialogs' nested event loops must not run under the menu's own event handler.
    const auto entree = [&ctx, menu, parent](const QString& texte, auto (*exporter)(Contexte&)) {
        // The deduced return type lets exporter_excel, which returns bool, share this helper with
        // the void exports; its result is dropped here. The context is captured by reference and
        // must outlive the menu's actions.
        menu->addAction(texte, [&ctx, parent, exporter] { differer(parent, [&ctx, exporter] { exporter(ctx); }); });
    };
    entree(QStringLiteral("Vers le presse-papiers"), exporter_presse_papiers);
    entree(QStringLiteral("Vers Excel"), exporter_excel);
    entree(QStringLiteral("Enregistrer au format CSV"), exporter_csv);
    menu->addSeparator();
    entree(QStringLiteral("Copier les deux courbes"), exporter_presse_papiers_deux_courbes);
    entree(QStringLiteral("Enregistrer les deux courbes (CSV)"), exporter_csv_deux_courbes);
    menu->addSeparator();
    ExportationCourbes* exportation = ctx.exportation;
    menu->addAction(QStringLiteral("Tableau"), [parent, exportation] {
        differer(parent, [exportation] { emit exportation->ouvrir_tableau(); });
    });
    // Returns at once with the menu still open, unlike exec().
    menu->popup(position_ecran);
    return menu;
}

void exporter_presse_papiers(Contexte& ctx) {
    ctx.dialogues->presse_papiers(texte_presse_papiers(ctx.etat.temps_actifs(), ctx.etat.tensions_actives()));
}

void exporter_csv(Contexte& ctx) {
    const QString chemin = choisir_fichier_csv(ctx);
    if (chemin.isEmpty()) return;
    // The result tests true on success. The curve marked is the active one: 1 when focus_courbe1
    // is set, otherwise 2.
    if (const ResultatEcriture r = ecrire_fichier(chemin, contenu_csv(ctx.etat.temps_actifs(), ctx.etat.tensions_actives())); !r)
        ctx.dialogues->erreur(parent_de(ctx), QString(), message_echec_enregistrement(chemin, r));
    else
        marquer_sauvee(ctx, ctx.etat.focus_courbe1 ? 1 : 2);
}

void exporter_presse_papiers_deux_courbes(Contexte& ctx) {
    ctx.dialogues->presse_papiers(texte_presse_papiers_deux_courbes(deux_courbes(ctx)));
}

void exporter_csv_deux_courbes(Contexte& ctx) {
    const QString chemin = choisir_fichier_csv(ctx);
    if (chemin.isEmpty()) return;
    if (const ResultatEcriture r = ecrire_fichier(chemin, contenu_csv_deux_courbes(deux_courbes(ctx))); !r) {
        ctx.dialogues->erreur(parent_de(ctx), QString(), message_echec_enregistrement(chemin, r));
        return;
    }
    // With 200 points in curve 1 and none in curve 2, only curve 1 is marked.
    if (!ctx.etat.mesure_temps1.empty()) marquer_sauvee(ctx, 1);
    if (!ctx.etat.mesure_temps2.empty()) marquer_sauvee(ctx, 2);
}

bool exporter_excel(Contexte& ctx) {
    const QString chemin = ctx.dialogues->fichier_enregistrement(
        parent_de(ctx), titre_dialogue, chemin_propose(QStringLiteral(".xlsx")),
        {QStringLiteral("Excel (*.xlsx)"), QStringLiteral("Tous les fichiers (*.*)")}, QStringLiteral(".xlsx"));
    if (chemin.isEmpty()) return false;
    retenir_dossier(chemin);
    DonneesClasseur donnees;
    // Borrowed pointers: the series must stay in place until ecrire_classeur returns.
    donnees.courbe1 = {&ctx.etat.mesure_temps1, &ctx.etat.mesure_tension1};
    donnees.courbe2 = {&ctx.etat.mesure_temps2, &ctx.etat.mesure_tension2};
    donnees.titre = ctx.etat.titre_graphique;
    // Without a model object the results stay empty, which leaves out the "Modélisation" sheet.
    if (ctx.modele) donnees.resultats = ctx.modele->resultats_modelisation();
    donnees.saisie_rc = ctx.etat.saisie_rc;
    if (const ResultatEcriture r = ecrire_classeur(chemin, donnees); !r) {
        ctx.dialogues->erreur(parent_de(ctx), QString(), message_echec_enregistrement(chemin, r));
        return false;
    }
    marquer_sauvee(ctx, 1);
    marquer_sauvee(ctx, 2);
    return true;
}
