#pragma once
// The exponential fit of a recorded curve: the two laws, the charge test, the least-squares
// fit (MINPACK Levenberg-Marquardt through cminpack) and the results the charts and the
// Modelling dialog show. Pure functions, no widgets; any thread may call them on its own data.

#include <QString>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "core/etat.h"

// a (1 - e^(-b x)) and a e^(-b x), for one time or element by element.
double fonction_charge(double x, double a, double b);
double fonction_decharge(double x, double a, double b);
std::vector<double> fonction_charge(std::span<const double> x, double a, double b);
std::vector<double> fonction_decharge(std::span<const double> x, double a, double b);

// True when the first voltage is strictly less than the last: the curve is a charge.
// Equal voltages make a discharge. An empty curve is not a charge.
bool est_une_charge(std::span<const double> tensions);
// The same test on the active curve of the record, on the points of its range when it has one:
// the law that the record's model was fitted with.
bool est_une_charge(const EtatApplication& etat);

enum class Loi { Charge, Decharge };

// Outcome of one least-squares fit of a law to (x, y).
struct ResultatAjustement {
    bool reussi = false;   // a model worth showing: see ajuster()
    double a = 0;          // fitted amplitude (V)
    double b = 0;          // fitted rate (1/s)
    double u_a = NAN;      // standard uncertainty of a, from s² (JᵀJ)⁻¹ with s² = rss / (n − 2)
    double u_b = NAN;      // standard uncertainty of b; NaN when b is only a bound (echelon)
    double cov_ab = NAN;   // covariance of a and b
    double rss = NAN;      // residual sum of squares (V²)
    bool echelon = false;  // the curve settled within its first sampling interval: b = 5 / that interval
    int info = 0;          // MINPACK's code of the last run (1 to 4: converged)
    int evaluations = 0;   // residual evaluations over every run
};

// Unweighted, unbounded fit of the law through the origin to every point. Start values come from
// the data, so no start is asked of the caller. A curve that jumps to its level within its first
// sampling interval (a step) has no finite best rate: it gets the step's level as a and a rate
// that puts 5 time constants within that interval, flagged by `echelon`. reussi is false for
// fewer than three points (no residual left to judge the law by), non-finite data, a solver that
// does not converge, a non-finite result, b == 0, and whenever loi_significative() says no.
ResultatAjustement ajuster(Loi loi, std::span<const double> x, std::span<const double> y);

// The charge with a free origin, u = a - c e^(-b (x - x_ref)) with x_ref the first time: three
// parameters, their uncertainties and covariances, judged like ajuster(). No step handling.
struct ResultatChargeLibre {
    bool reussi = false;
    double x_ref = 0;            // times are counted from here in the fit (conditioning)
    double a = 0, c = 0, b = 0;  // the parameters
    double cov[3][3] = {};       // their covariance s² (JᵀJ)⁻¹, order (a, c, b)
    double rss = NAN;            // residual sum of squares (V²)
};
ResultatChargeLibre ajuster_charge_libre(std::span<const double> x, std::span<const double> y);

// Whether a fit with `parametres` parameters and residual sum of squares `rss` is a model worth
// showing for the data y whose residuals, in time order, are `residus`:
// - the law explains the data significantly better than their mean (F-test at the 99 % level);
// - a law that leaves more than a tenth of the spread unexplained is refused only when its
//   residuals are also systematic (too few runs of one sign, Wald-Wolfowitz at 99 %): noisy but
//   faithful data are kept, a curve of another shape is not.
bool loi_significative(std::span<const double> y, std::span<const double> residus, double rss, int parametres);

// The probability that an F(d1, d2) variable exceeds f.
double probabilite_f_depasse(double f, double d1, double d2);

// How a curve is to be modelled.
struct OptionsModelisation {
    // The law through the origin, E(1 - e^(-t/tau)) or E e^(-t/tau) with t = 0 at the trigger,
    // fitted to every point. When false (the default) the origin t0 of the law is estimated and
    // the first point, stamped t = 0 with the voltage read before the trigger, is left out of the
    // fit: its time was never measured.
    bool origine_fixe = false;
    double debut = -INFINITY;  // only the points with debut <= t <= fin are fitted
    double fin = INFINITY;
    std::optional<Loi> loi;  // the law to fit; by default the one the fitted points' direction gives
};

// The options the record asks for: its origin setting and its range between the cursors.
OptionsModelisation options_modelisation(const EtatApplication& etat);

// The results that a successful fit writes into the record and the dialog.
struct Modelisation {
    bool charge = true;                  // which law was fitted
    bool origine_fixe = false;           // the law through t = 0, as asked
    double E = 0;                        // the law's amplitude (V): a charge's end, a discharge's start
    double b = 0;                        // fitted rate (1/s); the model curve is drawn with it
    double tau = 0;                      // 1 / b (s)
    double t0 = 0;                       // the law's origin (s): 0 with the fixed origin
    double temps_maxi_modelisation = 0;  // last fitted time (s)
    std::vector<double> x_modelisation;  // 100 times from t0 to temps_maxi_modelisation
    std::vector<double> y_modelisation;  // the law at those times, with E and b
    double u_E = NAN;                    // standard uncertainty of E (V)
    double u_tau = NAN;                  // standard uncertainty of tau (s); NaN: tau is an upper bound
    double u_t0 = NAN;                   // standard uncertainty of t0 (s); NaN: t0 was not estimated
    double residu = NAN;                 // root-mean-square residual (V)
    int points = 0;                      // number of points fitted
    double debut = 0, fin = 0;           // first and last fitted times (s)
    QString texte_E;                     // "E = 5.10 V"
    QString texte_tau;                   // "τ = 4.70 s"
    QString texte_u_E;                   // "u(E) = 0.01 V"
    QString texte_u_tau;                 // "u(τ) = 0.03 s", or "τ ≤ 0.20 s" for a step
    QString texte_t0;                    // "t₀ = -0.052 s"; empty when t0 was not estimated
    QString texte_u_t0;                  // "u(t₀) = 0.011 s"; empty when t0 was not estimated
    QString texte_residu;                // "écart quadratique moyen : 4.0 mV"

    bool t0_estime() const { return !std::isnan(u_t0); }
};

// Fits the curve (times, voltages) as the options say; nothing on failure (see ajuster() and
// ajuster_origine_libre() for what fails).
std::optional<Modelisation> modeliser(std::span<const double> temps, std::span<const double> tensions,
                                      const OptionsModelisation& options = {});

// Writes the results into the record's model fields.
void appliquer_modelisation(EtatApplication& etat, const Modelisation& m);

// What a change of the curves asks of the model (start-up connects the acquisition's requests):
// the model is no longer shown; the fitted range is forgotten, so the next fit takes the whole curve.
void eteindre_modelisation(EtatApplication& etat);
void oublier_plage(EtatApplication& etat);

// The quality of a fit in French: "u(E) = 0.01 V"; "u(τ) = 0.03 s", or "τ ≤ 0.20 s" when u_tau is
// NaN (a step, whose tau is only bounded); "écart quadratique moyen : 4.0 mV"; and the three
// joined by `separateur`.
QString texte_u_E(double u_E);
QString texte_u_tau(double tau, double u_tau);
QString texte_residu(double residu);
QString texte_incertitudes(double u_E, double tau, double u_tau, double residu, const QString& separateur);
// "t₀ = -0.05 s" and "u(t₀) = 0.01 s".
QString texte_t0(double t0, double u_t0);  // to the place of u(t0)'s second digit
QString texte_u_t0(double u_t0);
