#pragma once
// The model as the other subsystems ask it, where an answer is wanted back and a signal does not
// fit: the charts fit and draw it while they redraw, the detached chart fits a range, the exports,
// the printout and the series read its results. The model subsystem implements it; start-up plugs
// it into the Contexte (ctx.modele). UI thread only.

#include <vector>

#include "core/resultats.h"

class QCustomPlot;

// Which chart trace_modelisation draws into.
enum class Vue { Principale, Detachee };

class Modele {
public:
    virtual ~Modele() = default;
    // Fits the active curve into the record; false (after the warning) on failure.
    virtual bool calcul_modelisation() = 0;
    // Draws the fitted model and its constructions into `graphique`, scaled to its axes.
    virtual void trace_modelisation(QCustomPlot* graphique, Vue vue, double ymax_axe, double xmax_axe) = 0;
    // Model on for the active curve fitted between two times; or over the whole curve again.
    virtual void modeliser_plage(double debut, double fin) = 0;
    virtual void modeliser_toute_la_courbe() = 0;
    // The fit of each curve holding data (model/resultats_courbes.h).
    virtual std::vector<ResultatsModele> resultats_modelisation() const = 0;
};
