#pragma once
// The hub through which the subsystems reach one another. Start-up creates one Contexte, each
// subsystem fills in the routines it owns, and every other subsystem calls them from here (within
// a subsystem, calls are direct). Start-up then checks that every routine is set
// (routines_manquantes) and stops with an error naming the missing ones; only a test that builds
// one subsystem alone leaves some empty, and there an empty routine is a no-op.
// Everything here belongs to the UI thread.

#include <QPoint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/dialogues.h"
#include "core/etat.h"
#include "core/resultats.h"

class EmplacementsCourbes;  // acquisition/courbes.h: the two curve slots
class FenetrePrincipale;    // ui/fenetre_principale.h: the main window and its intents
class GraphiquePrincipal;   // chart/graphique_principal.h: the main chart's own objects
class QCustomPlot;
class QWidget;

// Which chart trace_modelisation draws into.
enum class Vue { Principale, Detachee };

struct Routines {
    // acquisition/
    std::function<void(double t, double u)> traiter_mesure;
    std::function<void()> debut_enregistrement, stop_enregistrement;
    std::function<void()> activer_courbe1, activer_courbe2;
    std::function<void()> masquer_oeil1, masquer_oeil2, afficher_oeil1, afficher_oeil2;
    std::function<void()> effacer_courbe1, effacer_courbe2;
    std::function<void(int numero)> memoriser_courbe;       // curve `numero` is about to change: kept for undo
    std::function<void()> annuler_courbe, retablir_courbe;  // Ctrl+Z; Ctrl+Shift+Z or Ctrl+Y
    // chart/
    std::function<void()> affiche_graphique;
    std::function<void()> detacher_graphique;
    // model/
    std::function<bool()> calcul_modelisation;
    std::function<void(QCustomPlot* graphique, Vue vue, double ymax_axe, double xmax_axe)> trace_modelisation;
    std::function<void()> modelisation;
    std::function<void()> cacher_dial_modelisation;
    std::function<void(double debut, double fin)> modeliser_plage;  // model fitted between two times
    std::function<void()> modeliser_toute_la_courbe;                // model fitted to the whole curve again
    std::function<std::vector<ResultatsModele>()> resultats_modelisation;  // the fit of each curve holding data
    // conclusion/
    std::function<void()> comparer_rc;         // the window comparing tau with R·C
    std::function<void()> ajouter_a_la_serie;  // the drawn model joins the series of measurements
    std::function<void()> serie_de_mesures;    // the series window
    std::function<void()> actualiser_conclusion;  // a new fit or new R, C: the open windows follow
    // ui/
    std::function<void()> option;
    // export/
    std::function<void(QPoint position_ecran)> menu_context_exporter;
    std::function<void()> exporter_excel;
    // fichiers/
    std::function<void(int numero)> ouvrir_fichier;                          // file dialog, then load
    std::function<bool(const QString& chemin, int numero)> charger_fichier;  // load one file into a curve
    // instrument/
    std::function<void()> enregistrement_arme;  // a recording starts: the virtual bench's switch is to be thrown, or the board told to throw it
    // app/
    std::function<void()> fermer_fenetre;  // the quit question, then the shutdown
    std::function<void()> quitter;         // the shutdown without the question
    std::function<void()> echec_lecture;   // the reader lost the port: warn, offer to save, close
};

// The names of the routines left empty, in the order above; none once start-up is complete.
std::vector<const char*> routines_manquantes(const Routines& r);

template <typename F, typename... A>
inline auto appeler(const std::function<F>& f, A&&... a) {
    using R = typename std::function<F>::result_type;
    if (!f) {
        if constexpr (std::is_void_v<R>)
            return;
        else
            return R{};
    }
    return f(std::forward<A>(a)...);
}

struct Contexte {
    EtatApplication etat;
    FenetrePrincipale* root = nullptr;        // the main window (ui/)
    QWidget* dial_option = nullptr;           // the Options dialog (ui/)
    QWidget* dial_modelisation = nullptr;     // the Modelling dialog (model/)
    QCustomPlot* legraphique = nullptr;       // the main chart widget (chart/)
    EmplacementsCourbes* courbes = nullptr;   // the two curve slots (acquisition/), children of root
    GraphiquePrincipal* graphique = nullptr;  // the chart's own objects, a child of legraphique (chart/)
    Dialogues* dialogues = nullptr;           // message boxes, file dialog, clipboard (never null once built)
    Routines r;
};
