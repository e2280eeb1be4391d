#pragma once
// The logarithm method and the tangent at a point: two classroom readings of τ computed from a
// recorded curve and its fitted model, each with an honest standard uncertainty, so that they can
// be set beside the fit's τ. Pure functions, no widgets; any thread may call them on its own data.
//
// Logarithm method. Over the fitted points, the distance to the asymptote d = E − u (a charge) or
// u − u∞ (a discharge, u∞ = 0: the discharge law has no other asymptote) falls as e^(−(t − t0)/τ),
// so ln d is a straight line of slope −1/τ. The line is fitted by weighted least squares, each
// point weighed by the noise propagated into its logarithm: σ_ln = σ_u / d, with σ_u the fit's
// residual scatter (root-mean-square residual) and d the model's distance at that time (weights
// and the rule below taken from the points' own noisy values would favour those the noise lifted).
// ln d is lifted by σ_ln²/2, the first-order bias of the logarithm of a noisy value
// (E[ln(d + ε)] ≈ ln d − σ²/2d²), which would otherwise steepen the line where d is small.
//
// The points kept (the rule):
//   - the fitted points only (the model's range; not the first point stamped t = 0 when the
//     origin was estimated, as the fit leaves it out), strictly after the law's origin t0;
//   - the model's distance to the asymptote at the point's time ≥ max(5 σ_u, 3 q), q = 5 V / 1023 the board's 10-bit
//   step: the logarithm of a distance
//     within a few noise widths of zero is biased (E[ln(d + ε)] ≈ ln d − σ²/2d²) and ends at a
//     quantised floor; at 5 σ the bias is below a tenth of that point's own σ_ln;
//   - at least three such points, else no result.
// u(slope): the weighted fit's standard error from the σ_ln, scaled up by √(χ²/(n − 2)) when the
// points scatter more than σ_u says, combined with what the uncertainty of E moves the slope by
// (for a charge, ∂slope/∂E = Σ c_i / d_i with c_i the slope's weights). τ = −1/slope and
// u(τ) = u(slope) / slope².
//
// Tangent at a point. At a recorded point (t_i, u_i) the model's slope is u'(t_i) = (E − u(t_i))/τ
// for a charge and −u(t_i)/τ for a discharge. The tangent through the recorded point meets the
// asymptote (E for a charge, 0 V for a discharge) at t_i + Δt, Δt = (E − u_i)/u'(t_i) or
// −u_i/u'(t_i): Δt = τ on the exact law, and the noise of u_i reads through as
// u(Δt)² = (τ σ_u / d)² + u(τ)² with d the model's distance to the asymptote there.

#include <span>
#include <vector>

// What the two methods read from the model: the fitted law and its quality.
struct ModeleLu {
    bool charge = true;
    double E = 0;                        // the law's amplitude (V): the charge's asymptote, the discharge's start
    double tau = 0;                      // s
    double t0 = 0;                       // the law's origin (s)
    double u_E = 0;                      // standard uncertainty of E (V); NaN counts as 0
    double u_tau = 0;                    // of tau (s); NaN counts as 0
    double sigma_u = 0;                  // residual scatter of the fit (V)
    double debut = -1e300, fin = 1e300;  // the fitted range of times (s)
    // The origin was estimated: a curve's first point, stamped t = 0 with the voltage read before
    // the trigger, was left out of the fit (its time was never measured), and is left out here.
    bool origine_estimee = false;

    double valeur(double t) const;  // the law at t
    double pente(double t) const;   // its slope u'(t) (V/s)
    double asymptote() const { return charge ? E : 0.0; }
};

struct Modelisation;
// What a successful fit (model/ajustement.h) gives the methods.
ModeleLu modele_lu(const Modelisation& m);

// The board's 10-bit step over 5 V.
inline constexpr double pas_can = 5.0 / 1023;

struct PointLogarithme {
    double t = 0;
    double ln = 0;        // ln d, with its first-order bias taken off
    double sigma_ln = 0;  // σ_u / d
    bool retenu = false;  // kept by the rule above
};

struct MethodeLogarithme {
    bool reussi = false;
    double seuil = 0;                     // the smallest d kept (V)
    std::vector<PointLogarithme> points;  // every fitted point after t0 with d > 0, kept or not
    int retenus = 0;
    double pente = 0, u_pente = 0;  // 1/s
    double ordonnee = 0;            // ln d at t = 0
    double tau = 0, u_tau = 0;      // s
    double ecart = 0;               // tau − the model's tau (s)
    double z = 0;                   // |ecart| / √(u(tau)² + u(tau model)²)
};

MethodeLogarithme methode_logarithme(std::span<const double> t, std::span<const double> u, const ModeleLu& m);

struct TangenteEnUnPoint {
    double t = 0, u = 0;                // the point the tangent goes through
    double pente = 0;                   // V/s
    double t_rencontre = 0;             // where it meets the asymptote (s)
    double delta_t = 0, u_delta_t = 0;  // t_rencontre − t: the reading of τ, with its uncertainty
    bool valide = false;                // false where the slope is zero (the point sits on the asymptote)
};

TangenteEnUnPoint tangente_en_un_point(double t, double u, const ModeleLu& m);
