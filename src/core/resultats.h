#pragma once
// What a fit of one curve found, as the exports, the printout and the series of measurements
// carry it, and the comparison of a measured tau with the components' R and C: the reading of
// the values typed for R, C and their tolerances, the type-B uncertainty of R·C, the relative
// and normalised gaps and the verdict. Pure: no widgets; any thread.

#include <QString>
#include <QStringList>
#include <cmath>

// One curve's model.
struct ResultatsModele {
    int courbe = 1;         // 1 or 2
    bool affiche = false;   // the model drawn on the charts (the active curve, model shown)
    bool charge = true;     // the law fitted
    double E = NAN;         // V
    double tau = NAN;       // s
    double t0 = NAN;        // s; NaN when the origin was not estimated
    double u_E = NAN;       // V
    double u_tau = NAN;     // s; NaN when tau is only an upper bound (a step)
    double u_t0 = NAN;      // s
    double residu = NAN;    // root-mean-square residual (V)
    int points = 0;         // points fitted
    double debut = NAN;     // first and last fitted times (s)
    double fin = NAN;
    bool plage = false;     // fitted between two cursors rather than over the whole curve
    // τ by the classroom methods used on the shown model (s); NaN where a method was not used.
    double tau_tangente = NAN;      // where the tangent at the origin meets the asymptote
    double tau_lecture_k = NAN;     // where the model reaches 0.63 E (a charge) or 0.37 E
    double tau_logarithme = NAN;    // the slope of ln(E − u) or ln(u)
    double u_tau_logarithme = NAN;

    bool t0_estime() const { return !std::isnan(u_t0); }
};

// "Charge" or "Décharge", and the law as an expression: "E(1 − e^(−(t − t₀)/τ))"…
QString texte_loi(bool charge);
QString expression_loi(bool charge, bool origine_estimee);

// The values typed for the comparison, as typed (kept between runs by the comparison window).
struct SaisieRC {
    QString R;                                  // "47k", "4,7 kΩ", "4k7", "47000"; empty: not given
    QString C;                                  // "100 µF", "0,1 mF", "220n"; a bare number is in µF
    QString tolerance_R = QStringLiteral("5");  // percent
    QString tolerance_C = QStringLiteral("20");
};

// A value read from a field: absent (empty field), a value, or a refusal with its reason.
struct ValeurLue {
    bool vide = true;
    double valeur = NAN;  // in the base unit (Ω, F, or a fraction for a tolerance)
    QString erreur;       // non-empty: refused, and why (a sentence in French)
    bool ok() const { return !vide && erreur.isEmpty(); }
};

// The values a real component of the practical takes; outside, a value is refused as unreadable ones
// are, the message giving the range. The bounds are included.
inline constexpr double resistance_min = 1, resistance_max = 100e6;  // Ω
inline constexpr double capacite_min = 1e-12, capacite_max = 10;     // F
inline constexpr double tolerance_min = 1e-4, tolerance_max = 1;     // fractions (0.01 % and 100 %), or 0

// Blanks (ordinary, no-break, narrow no-break and thin spaces) are ignored anywhere in the text.
// Ω by default, with the prefixes k and M, the unit written Ω, ohm or ohms or left out, the prefix
// possibly in place of the decimal sign ("4k7"). Decimal point or comma.
ValeurLue lire_resistance(const QString& texte);
// F with the prefixes p, n, µ (also u), m; a number with no unit is in µF.
ValeurLue lire_capacite(const QString& texte);
// A percentage, 0 or from 0.01 to 100, "%" optional; the value is a fraction.
ValeurLue lire_tolerance(const QString& texte);

// The comparison of a measured tau (with its standard uncertainty) with R and C.
struct Comparaison {
    enum class Genre {
        Rien,        // neither R nor C given
        Refus,       // a field refused: see erreur
        TauTheorique,  // R and C: tau_th = R·C against the measure
        Capacite,    // R alone: C = tau / R
        Resistance,  // C alone: R = tau / C
    };
    Genre genre = Genre::Rien;
    QString erreur;
    double R = NAN, C = NAN;          // Ω, F
    double tol_R = NAN, tol_C = NAN;  // fractions
    double u_R = NAN, u_C = NAN;      // type B: R · tol_R / √3, C · tol_C / √3
    double tau = NAN, u_tau = NAN;    // the measure
    double tau_th = NAN, u_tau_th = NAN;
    double ecart_relatif = NAN;       // |tau − tau_th| / tau_th, in percent
    double z = NAN;                   // |tau − tau_th| / √(u(tau)² + u(tau_th)²); NaN without u(tau)
    double deduite = NAN, u_deduite = NAN;  // C = tau / R (F) or R = tau / C (Ω), with its uncertainty

    bool compatibles() const { return std::isfinite(z) && z <= 2; }
};

Comparaison comparer(const SaisieRC& saisie, double tau, double u_tau);

// The comparison in lines of text, decimal points: what the window, the printout and the workbook
// show. Empty for Genre::Rien.
QStringList lignes_comparaison(const Comparaison& c);
// "compatibles", "non compatibles", or an empty text when z cannot be computed.
QString verdict(const Comparaison& c);

// The results of a model in lines of text (law, E, tau, t0, uncertainties, residual, points, range).
QStringList lignes_resultats(const ResultatsModele& r);

// The τ of the methods used, side by side: "τ : ajustement 4.70 s · tangente 4.70 s · 63 % 4.67 s ·
// ln 4.72 s", each to the place of its uncertainty (the fit's for the constructions drawn from the
// model). A NaN method is left out; empty when no method beside the fit is given.
QString ligne_tau_methodes(bool charge, double tau, double u_tau, double tangente, double lecture_k,
                           double logarithme, double u_logarithme);
QString ligne_tau_methodes(const ResultatsModele& r);

// A value with `chiffres` significant digits and the SI prefix that suits it: "47.0 kΩ", "100 µF",
// "0.0470 s" is written "47.0 ms"… when `prefixe` is false, the value is written in the base unit.
QString texte_grandeur(double valeur, const QString& unite, int chiffres = 3, bool prefixe = true);
// An uncertainty `u` written in the same unit and prefix as `reference` would be, two significant digits.
QString texte_incertitude_grandeur(double u, double reference, const QString& unite, bool prefixe = true);
// A value written to the decimal of its uncertainty's second significant digit (at most six
// decimals), in the base unit: 4.710 s for u = 0.014 s, 4.70 s for u = 0.56 s, so that a value and its
// uncertainty end at the same place; three significant digits without an uncertainty.
QString texte_selon_incertitude(double valeur, double u, const QString& unite);
