#pragma once
// The model as the other subsystems ask it, where an answer is wanted back and a signal does not
// fit: the charts fit and draw it while they redraw, the detached chart fits a range, the exports,
// the printout and the series read its results. The model subsystem implements it; start-up plugs
// it into the Contexte (ctx.modele). UI thread only.

#include <QStringList>
#include <cmath>
#include <vector>

#include "core/resultats.h"

class QCustomPlot;

// The tangent to the shown model at a point of its curve: its slope, and where it meets the
// asymptote (E for a charge, 0 V for a discharge) — the classroom reading of τ at any point.
struct LectureTangente {
    bool valide = false;  // a model is shown and its slope there is not zero
    double t = 0, u = 0;  // the point the tangent goes through
    double pente = 0;     // the model's slope there (V/s)
    double asymptote = 0;          // V
    double t_rencontre = 0;        // where the tangent meets the asymptote (s)
    double delta_t = 0;            // t_rencontre − t: τ read at that point (s)
    double u_delta_t = NAN;        // its standard uncertainty (s)
    double tau = NAN, u_tau = NAN;  // the model's, for comparison
};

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

    // The tangent to the shown model through (t, u), a point of the active curve; with u NaN,
    // through the model's own point at t. Not valid when no model is shown.
    virtual LectureTangente tangente(double /*t*/, double /*u*/) const { return {}; }
    // Draws the logarithm method of the shown model into `graphique` (its own axes, set here) and
    // returns the lines of text of its result; nothing drawn and no line without a model.
    virtual QStringList trace_logarithme(QCustomPlot* /*graphique*/) { return {}; }
    // A chart shows (true) or stops showing (false) the logarithm method, which the Modelling
    // dialog and the workbook then give beside the fit: counted, as several charts may show it.
    virtual void montrer_logarithme(bool /*montree*/) {}
};
