#include "app/cablage.h"

#include <QKeySequence>
#include <QObject>
#include <QShortcut>

#include "acquisition/acquisition.h"
#include "acquisition/courbes.h"
#include "acquisition/tableau_mesures.h"
#include "app/application.h"
#include "app/fenetre_programmation.h"
#include "chart/graphique_detache.h"
#include "chart/graphique_principal.h"
#include "conclusion/conclusion.h"
#include "export/export.h"
#include "fichiers/ouverture.h"
#include "instrument/liaison_instrument.h"
#include "model/ajustement.h"
#include "model/modelisation.h"
#include "ui/dial_option.h"
#include "ui/fenetre_principale.h"

Cablage::Cablage(Contexte& ctx, const SousSystemes& s) {
    Contexte* c = &ctx;

    // The instrument: each sample read goes to the acquisition, which stores it and hands it to
    // the main chart; a recording's start throws the switch. A board that goes stops the recording
    // in progress, which keeps its points; the window says so and greys its commands until the
    // board is back and ready. The notices stand over the main window.
    if (LiaisonInstrument* instrument = s.instrument) {
        QObject::connect(instrument, &LiaisonInstrument::traiter_mesure, instrument,
                [c](double t, double u) { traiter_mesure(*c, t, u); });
        QObject::connect(instrument, &LiaisonInstrument::echec_lecture, instrument, [c] {
            if (c->etat.enregistrement) stop_enregistrement(*c);
        });
        if (Application* app = s.application)
            QObject::connect(instrument, &LiaisonInstrument::quitter, instrument, [app] { app->quitter(); });
        if (s.courbes)
            QObject::connect(s.courbes, &EmplacementsCourbes::enregistrement_arme, instrument,
                    &LiaisonInstrument::armer_enregistrement);
        if (FenetrePrincipale* f = ctx.root) {
            instrument->attacher_fenetre(f, &f->res);
            QObject::connect(instrument, &LiaisonInstrument::commandes_disponibles, f, [f](bool disponibles) {
                if (disponibles)
                    f->activer_commandes();
                else
                    f->desactiver_commandes();
            });
            QObject::connect(instrument, &LiaisonInstrument::voltmetre_debranche, f, &FenetrePrincipale::montrer_debranche);
            QObject::connect(instrument, &LiaisonInstrument::carte_absente, f, &FenetrePrincipale::montrer_carte_absente);
            QObject::connect(instrument, &LiaisonInstrument::texte_etat, f, &FenetrePrincipale::afficher_texte_deco);
            QObject::connect(f, &FenetrePrincipale::demonstration_demandee, instrument,
                    &LiaisonInstrument::passer_en_demonstration);
            // "Programmer la carte": the link lets the port go, the programming window writes the
            // voltmeter's program, then the search takes that port up again first, whatever the
            // outcome (a board programmed sends its start-up lines and "Ok" at once).
            auto* programmation = new FenetreProgrammation(f, f->res.font_Roboto_14_Normal);
            QObject::connect(instrument, &LiaisonInstrument::programmer_carte, programmation,
                    [instrument, programmation](const QString& port) {
                        if (!programmation->en_cours()) instrument->liberer_port();
                        programmation->programmer(port);
                    });
            QObject::connect(programmation, &FenetreProgrammation::terminee, instrument,
                    [instrument](const QString& port, bool) { instrument->reprendre_recherche(port); });
        }
    }

    // A click on the main chart opens the detached chart.
    if (GraphiquePrincipal* g = ctx.graphique)
        QObject::connect(g, &GraphiquePrincipal::detacher_graphique, g, [c] { detacher_graphique(*c); });

    // The main window's buttons, menus, shortcuts and file drops.
    if (FenetrePrincipale* f = ctx.root) {
        QObject::connect(f, &FenetrePrincipale::debut_enregistrement, f, [c] { debut_enregistrement(*c); });
        QObject::connect(f, &FenetrePrincipale::stop_enregistrement, f, [c] { stop_enregistrement(*c); });
        QObject::connect(f, &FenetrePrincipale::activer_courbe, f, [c](int numero) { activer_courbe(*c, numero); });
        QObject::connect(f, &FenetrePrincipale::effacer_courbe, f, [c](int numero) { effacer_courbe(*c, numero); });
        QObject::connect(f, &FenetrePrincipale::annuler_courbe, f, [c] { annuler_courbe(*c); });
        QObject::connect(f, &FenetrePrincipale::retablir_courbe, f, [c] { retablir_courbe(*c); });
        QObject::connect(f, &FenetrePrincipale::detacher_graphique, f, [c] { detacher_graphique(*c); });
        QObject::connect(f, &FenetrePrincipale::menu_context_exporter, f,
                [c](QPoint position_ecran) { menu_context_exporter(*c, position_ecran); });
        QObject::connect(f, &FenetrePrincipale::ouvrir_fichier, f, [c](int numero) { ouvrir_fichier(*c, numero); });
        QObject::connect(f, &FenetrePrincipale::charger_fichier, f,
                [c](const QString& chemin, int numero) { charger_fichier(*c, chemin, numero); });
        if (s.options) QObject::connect(f, &FenetrePrincipale::option, s.options, &ReglagesOptions::option);
        if (s.modelisation)
            QObject::connect(f, &FenetrePrincipale::modelisation, s.modelisation, &ModelisationDifferee::modelisation);
        if (Application* app = s.application)
            QObject::connect(f, &FenetrePrincipale::fermer_fenetre, f, [app] { app->fermer_fenetre(); });
    }

    // The Options dialog: a set duration moves the time axis's end, kept by the acquisition;
    // applied settings redraw the chart. Every redraw another subsystem asks for goes through the
    // acquisition, which keeps the scale the chart then shows (actualiser_graphique).
    if (s.options) {
        QObject::connect(s.options, &ReglagesOptions::fixer_duree_totale, s.options,
                [c](long long duree) { fixer_duree_totale(*c, duree); });
        QObject::connect(s.options, &ReglagesOptions::affiche_graphique, s.options,
                [c] { actualiser_graphique(*c); });
    }

    // The curve slots ask the model to turn off or forget its range, and its dialog to go or to
    // follow the active curve.
    if (s.courbes) {
        QObject::connect(s.courbes, &EmplacementsCourbes::eteindre_modelisation, s.courbes,
                [c] { eteindre_modelisation(c->etat); });
        QObject::connect(s.courbes, &EmplacementsCourbes::oublier_plage, s.courbes, [c] { oublier_plage(c->etat); });
    }
    if (s.courbes && s.modelisation) {
        QObject::connect(s.courbes, &EmplacementsCourbes::cacher_dial_modelisation, s.modelisation,
                &ModelisationDifferee::cacher);
        QObject::connect(s.courbes, &EmplacementsCourbes::modelisation, s.modelisation,
                &ModelisationDifferee::modelisation);
    }

    // The model: the charts, exports, printout and series ask it; its dialog hides the other
    // curve, redraws, and opens the conclusion's windows.
    if (ModelisationDifferee* m = s.modelisation) {
        ctx.modele = m;
        QObject::connect(m, &ModelisationDifferee::masquer_oeil, m, [c](int numero) { masquer_oeil(*c, numero); });
        QObject::connect(m, &ModelisationDifferee::affiche_graphique, m, [c] { actualiser_graphique(*c); });
        if (Conclusion* fin = s.conclusion) {
            QObject::connect(m, &ModelisationDifferee::actualiser_conclusion, fin, &Conclusion::actualiser_conclusion);
            QObject::connect(m, &ModelisationDifferee::comparer_rc, fin, &Conclusion::comparer_rc);
            QObject::connect(m, &ModelisationDifferee::ajouter_a_la_serie, fin, &Conclusion::ajouter_a_la_serie);
            QObject::connect(m, &ModelisationDifferee::serie_de_mesures, fin, &Conclusion::serie_de_mesures);
        }
    }

    // A file loaded into a curve: the acquisition takes its points (keeping the old ones for
    // Ctrl+Z), then it is shown, made active if need be, drawn.
    if (OuvertureFichiers* o = s.ouverture) {
        QObject::connect(o, &OuvertureFichiers::remplacer_courbe, o,
                [c](int numero, std::vector<double>& temps, std::vector<double>& tensions, const QString& fichier) {
                    remplacer_courbe(*c, numero, temps, tensions, fichier);
                });
        QObject::connect(o, &OuvertureFichiers::afficher_oeil, o, [c](int numero) { afficher_oeil(*c, numero); });
        QObject::connect(o, &OuvertureFichiers::activer_courbe, o, [c](int numero) { activer_courbe(*c, numero); });
        QObject::connect(o, &OuvertureFichiers::affiche_graphique, o, [c] { actualiser_graphique(*c); });
    }

    // A curve written to a file: the acquisition no longer counts it as unsaved.
    if (ExportationCourbes* x = s.exportation)
        QObject::connect(x, &ExportationCourbes::marquer_sauvee, x, [c](int numero) { marquer_sauvee(*c, numero); });

    // "Tableau": the points of the active curve, from the Exporter menu and with Ctrl+T.
    if (ExportationCourbes* x = s.exportation)
        QObject::connect(x, &ExportationCourbes::ouvrir_tableau, x, [c] { ouvrir_tableau(*c); });
    if (FenetrePrincipale* f = ctx.root) {
        auto* raccourci = new QShortcut(QKeySequence(QStringLiteral("Ctrl+T")), f);
        QObject::connect(raccourci, &QShortcut::activated, f, [c] { ouvrir_tableau(*c); });
    }
}
