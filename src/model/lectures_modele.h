#pragma once
// The classroom readings of τ from the record's shown model: the tangent at a point of the active
// curve, the logarithm method over its fitted points (model/methode_logarithme.h), the τ each
// construction gives (tangent at the origin, the 0.63 E or 0.37 E reading) and their lines of
// text, for the detached chart, the Modelling dialog, the printout and the workbook; and the
// logarithm view drawn into a plot of its own. UI thread (reads the record).

#include <QString>
#include <QStringList>
#include <optional>

#include "core/etat.h"
#include "core/modele.h"
#include "model/methode_logarithme.h"

class QCustomPlot;

// The record's model of the active curve as the methods read it; none when no model is shown.
std::optional<ModeleLu> modele_lu(const EtatApplication& etat);

// The tangent through (t, u), or through the model's point at t when u is NaN.
LectureTangente tangente_modele(const EtatApplication& etat, double t, double u);

// The logarithm method over the active curve's fitted points; none when no model is shown.
std::optional<MethodeLogarithme> logarithme_modele(const EtatApplication& etat);

// τ by each method, for one model; NaN where the method was not used.
struct TauMethodes {
    double ajustement = NAN, u_ajustement = NAN;
    double tangente_origine = NAN;  // where the tangent at t0 meets the asymptote, less t0
    double lecture_k = NAN;         // where the model reaches 0.63 E (0.37 E), less t0
    double logarithme = NAN, u_logarithme = NAN;
    bool charge = true;
};
// The methods the record's constructions use, and the logarithm when `avec_logarithme`.
TauMethodes tau_methodes(const EtatApplication& etat, bool avec_logarithme);
// The methods used, side by side (core/resultats.h); empty when only the fit is.
QString ligne_tau_methodes(const TauMethodes& m);

// "Méthode du logarithme : ln(E − u) en fonction de t, 152 points (E − u ≥ 24 mV)", the slope, τ and the
// comparison with the model's τ.
QStringList lignes_logarithme(const MethodeLogarithme& r, bool charge, double tau_modele);

// Draws ln(E − u) (a charge) or ln(u) (a discharge) against t into `graphique`: the kept points,
// those the rule leaves out (lighter), the fitted line; sets its axes and their labels. Returns the
// result's lines (empty, nothing drawn, when there is no model or too few points).
QStringList trace_logarithme(QCustomPlot* graphique, const EtatApplication& etat);
