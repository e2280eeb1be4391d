/*
 * Computes τ from a curve and its fitted law in two ways: a weighted straight line through the
 * logarithm of the distance to the asymptote, and the tangent at one point. Both take a ModeleLu,
 * whose law supplies the noise weights and the slope while the measured voltages supply the values
 * read. Failure is reported through reussi or valide, and the fields computed before an early
 * return stay filled.
 */
#include "model/methode_logarithme.h"

#include <algorithm>
#include <cmath>

#include "model/ajustement.h"

namespace {
double ou_zero(double v) { return std::isfinite(v) ? v : 0.0; }
}  // namespace

ModeleLu modele_lu(const Modelisation& m) {
    ModeleLu l;
    l.charge = m.charge;
    l.E = m.E;
    l.tau = m.tau;
    l.t0 = m.t0;
    l.u_E = m.u_E;
    l.u_tau = m.u_tau;
    l.sigma_u = m.residu;
    l.debut = m.debut;
    l.fin = m.fin;
    l.origine_estimee = !m.origine_fixe;
    return l;
}

double ModeleLu::valeur(double t) const {
    const double e = std::exp(-(t - t0) / tau);
    return charge ? E * (1 - e) : E * e;
}

double ModeleLu::pente(double t) const {
    const double e = std::exp(-(t - t0) / tau);
    // Differentiating the law leaves the same exponential over τ, rising for a charge and falling
    // for a discharge: E = 5 V and τ = 2 s give ±2.5 V/s at t0.
    return (charge ? E : -E) * e / tau;
}

MethodeLogarithme methode_logarithme(std::span<const double> t, std::span<const double> u, const ModeleLu& m) {
    MethodeLogarithme r;
    const std::size_t n = std::min(t.size(), u.size());
    // Without a residual, the noise is taken as the rounding of one converter step, step / √12 or
    // about 1.4 mV. The threshold is then 3 steps, 14.7 mV, since 5 σ is only about 7 mV.
    const double sigma = m.sigma_u > 0 ? m.sigma_u : pas_can / std::sqrt(12.0);
    r.seuil = std::max(5 * sigma, 3 * pas_can);
    const double asymptote = m.asymptote();
    // Sums of the weighted straight-line fit.
    double S = 0, Sx = 0, Sy = 0, Sxx = 0, Sxy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!std::isfinite(t[i]) || !std::isfinite(u[i])) continue;
        if (t[i] < m.debut || t[i] > m.fin || !(t[i] > m.t0)) continue;
        if (i == 0 && t[i] == 0 && m.origine_estimee) continue;
        const double d = m.charge ? asymptote - u[i] : u[i] - asymptote;
        // A point on or past the asymptote has no logarithm, so it is not even listed among the
        // excluded ones.
        if (!(d > 0)) continue;
        // The rule and the weights go by the model's distance, not the measured one: choosing
        // or weighing points by their own noisy value would favour those the noise lifted.
        const double d_modele = std::abs(asymptote - m.valeur(t[i]));
        const double sigma_ln = sigma / d_modele;
        PointLogarithme p{t[i], std::log(d) + sigma_ln * sigma_ln / 2, sigma_ln, d_modele >= r.seuil};
        r.points.push_back(p);
        // Points under the threshold stay in the list to be drawn but add nothing to the sums.
        if (!p.retenu) continue;
        const double w = 1 / (p.sigma_ln * p.sigma_ln);
        S += w;
        Sx += w * p.t;
        Sy += w * p.ln;
        Sxx += w * p.t * p.t;
        Sxy += w * p.t * p.ln;
        ++r.retenus;
    }
    const double delta = S * Sxx - Sx * Sx;
    // Three points leave the n − 2 below at least 1, and delta is zero when the kept times
    // coincide, which fixes no slope.
    if (r.retenus < 3 || !(delta > 0)) return r;
    r.pente = (S * Sxy - Sx * Sy) / delta;
    r.ordonnee = (Sxx * Sy - Sx * Sxy) / delta;
    double chi2 = 0, dpente_dE = 0;
    for (const PointLogarithme& p : r.points) {
        if (!p.retenu) continue;
        const double w = 1 / (p.sigma_ln * p.sigma_ln);
        const double e = p.ln - (r.ordonnee + r.pente * p.t);
        chi2 += w * e * e;
        // The slope is Σ c_i ln d_i; a change of E moves each ln d_i by 1/d_i (a charge only).
        const double c = w * (S * p.t - Sx) / delta;
        if (m.charge) dpente_dE += c * std::exp(-p.ln);
    }
    // The factor never drops below 1, so a lucky small scatter cannot shrink the uncertainty: 12
    // points with χ² = 40 give √(40 / 10) = 2, with χ² = 5 they give 1.
    const double birge = std::max(1.0, std::sqrt(chi2 / (r.retenus - 2)));
    const double u_stat = std::sqrt(S / delta) * birge;
    r.u_pente = std::hypot(u_stat, dpente_dE * ou_zero(m.u_E));
    if (!(r.pente < 0)) return r;  // no decay: no τ to read
    r.tau = -1 / r.pente;
    // First-order propagation through −1/slope: a slope of −0.5 ± 0.01 s⁻¹ gives τ = 2 s and u(τ)
    // = 0.01 / 0.25 = 0.04 s.
    r.u_tau = r.u_pente / (r.pente * r.pente);
    r.ecart = r.tau - m.tau;
    r.z = std::abs(r.ecart) / std::hypot(r.u_tau, ou_zero(m.u_tau));
    r.reussi = std::isfinite(r.tau) && std::isfinite(r.u_tau);
    return r;
}

TangenteEnUnPoint tangente_en_un_point(double t, double u, const ModeleLu& m) {
    TangenteEnUnPoint r;
    r.t = t;
    r.u = u;
    r.pente = m.pente(t);
    // Far from t0 the exponential can underflow to a zero slope, which never meets the asymptote;
    // the test also stops NaN.
    if (!(std::abs(r.pente) > 0) || !std::isfinite(r.pente)) return r;
    // The slope is the model's but u is the measured voltage: with E = 5 V, a slope of 1 V/s and u
    // = 3.1 V, Δt is 1.9 s.
    r.delta_t = (m.asymptote() - u) / r.pente;
    r.t_rencontre = t + r.delta_t;
    const double d = std::abs(m.asymptote() - m.valeur(t));
    const double sigma = m.sigma_u > 0 ? m.sigma_u : 0.0;
    r.u_delta_t = std::hypot(d > 0 ? m.tau * sigma / d : INFINITY, ou_zero(m.u_tau));
    r.valide = std::isfinite(r.delta_t);
    return r;
}
