// The charge with a free origin: u = a - c e^(-b s), s = x - x_ref, fitted by MINPACK's
// Levenberg-Marquardt over (a, c, b). The origin t0 of the law E(1 - e^(-(t - t0)/tau)) is then
// x_ref + ln(c / a) / b. Fitting (a, c, b) rather than (E, tau, t0) keeps two of the three
// parameters linear, which a scan of the rate alone can start from anywhere.

#include <cminpack.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "model/ajustement.h"
#include "model/exponentielles.h"

namespace {

// A trial point whose exponent passes exposant_maxi gets huge finite residuals, so that the solver
// rejects the step and shrinks its trust region instead of meeting inf or NaN.
constexpr double residu_geant = 1e150;

struct ProblemeLibre {
    std::span<const double> s, y;  // times from x_ref, voltages
    std::span<double> e;           // e^(-b s) at b_cache
    double s_min = 0, s_max = 0;
    double b_cache = NAN;

    bool debordement(double b) const { return std::max(-b * s_min, -b * s_max) > exposant_maxi; }

    void exponentielles(double b) {
        if (b == b_cache) return;
        b_cache = b;
        ::exponentielles(s, b, debordement(b), e);
    }
};

int residus_libres(void* p, int m, int, const double* param, double* fvec, double* fjac, int ldfjac, int iflag) {
    auto& pb = *static_cast<ProblemeLibre*>(p);
    const double a = param[0], c = param[1], b = param[2];
    if (!std::isfinite(a) || !std::isfinite(c) || !std::isfinite(b)) return -1;
    if (iflag == 1 && pb.debordement(b)) {
        std::fill(fvec, fvec + m, residu_geant);
        return 0;
    }
    pb.exponentielles(b);
    const double* e = pb.e.data();
    const double* s = pb.s.data();
    if (iflag == 1) {
        for (int i = 0; i < m; ++i) {
            fvec[i] = a - c * e[i] - pb.y[i];
            if (!std::isfinite(fvec[i])) fvec[i] = residu_geant;
        }
        return 0;
    }
    // Columns d/da, d/dc, d/db of a - c e^(-b s).
    for (int i = 0; i < m; ++i) {
        fjac[i] = 1;
        fjac[ldfjac + i] = -e[i];
        const double d = c * s[i] * e[i];
        fjac[2 * ldfjac + i] = std::isfinite(d) ? d : std::copysign(residu_geant, d);
    }
    return 0;
}

// For a given rate the best (a, c) is a linear least-squares solution: the rate is scanned from
// a thousand per duration down to a hundredth of one per duration, then over growing
// exponentials, on at most 256 points, and the best triple starts the solver.
std::array<double, 3> depart(std::span<const double> s, std::span<const double> y) {
    const size_t n = s.size();
    const size_t pas = std::max<size_t>(1, n / 256);
    double duree = 0;
    for (double t : s) duree = std::max(duree, std::abs(t));
    if (duree == 0) duree = 1;
    double meilleur_sse = std::numeric_limits<double>::infinity();
    double moyenne = 0;
    for (double v : y) moyenne += v;
    moyenne /= static_cast<double>(n);
    std::array<double, 3> meilleur{moyenne, 0, 1 / duree};
    constexpr int nombre = 61, nombre_negatifs = 25;
    for (int j = 0; j < nombre + nombre_negatifs; ++j) {
        const double b = j < nombre ? 1 / (duree * 1e-3 * std::pow(1e5, j / double(nombre - 1)))
                                    : -50 / duree * std::pow(1e-4, (j - nombre) / double(nombre_negatifs - 1));
        // Normal equations of y = a + k e with k = -c. On evenly spaced samples e^(-b s) steps by
        // one factor, so a product per point replaces most exponentials.
        double n1 = 0, se = 0, see = 0, sy = 0, sey = 0, syy = 0;
        double e = 0, pas_precedent = NAN, facteur = 0;
        for (size_t i = 0; i < n; i += pas) {
            const double ecart = i == 0 ? NAN : s[i] - s[i - pas];
            if (ecart >= 0 && std::abs(b * ecart) < 300 && e > 1e-300 && e < 1e300) {
                if (ecart != pas_precedent) {
                    facteur = std::exp(-b * ecart);
                    pas_precedent = ecart;
                }
                e *= facteur;
            } else {
                e = std::exp(std::min(-b * s[i], exposant_maxi));
            }
            n1 += 1;
            se += e;
            see += e * e;
            sy += y[i];
            sey += e * y[i];
            syy += y[i] * y[i];
        }
        const double det = n1 * see - se * se;
        if (!(det > 1e-12 * n1 * see)) continue;
        const double a = (see * sy - se * sey) / det;
        const double k = (n1 * sey - se * sy) / det;
        const double sse = syy - a * sy - k * sey;
        if (std::isfinite(sse) && sse < meilleur_sse) {
            meilleur_sse = sse;
            meilleur = {a, -k, b};
        }
    }
    return meilleur;
}

bool lancer(ProblemeLibre& pb, std::array<double, 3>& param) {
    const int m = static_cast<int>(pb.s.size());
    constexpr int n = 3;
    // One work area per thread, kept between fits: redraws fit again and again.
    thread_local std::vector<double> travail;
    if (travail.size() < static_cast<size_t>(5 * m)) travail.resize(static_cast<size_t>(5 * m));
    double* fvec = travail.data();
    double* fjac = fvec + m;
    double* wa4 = fjac + 3 * m;
    std::array<double, n> diag{}, qtf{}, wa1{}, wa2{}, wa3{};
    std::array<int, n> ipvt{};
    int nfev = 0, njev = 0;
    const double tol = std::sqrt(std::numeric_limits<double>::epsilon());
    pb.b_cache = NAN;
    const int info = lmder(residus_libres, &pb, m, n, param.data(), fvec, fjac, m, tol, tol, 0.0, 600, diag.data(), 1,
                           100.0, 0, &nfev, &njev, ipvt.data(), qtf.data(), wa1.data(), wa2.data(), wa3.data(), wa4);
    return info >= 1 && info <= 4 && std::isfinite(param[0]) && std::isfinite(param[1]) && std::isfinite(param[2]) &&
           param[2] != 0 && !pb.debordement(param[2]);
}

// Inverse of a symmetric positive definite 3 × 3 matrix by cofactors; false when it is singular.
bool inverser(const double m[3][3], double inv[3][3]) {
    const double c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    const double c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    const double c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    const double det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    // Relative to the product of the diagonal: below rounding level the matrix is singular.
    const double echelle = std::abs(m[0][0] * m[1][1] * m[2][2]);
    if (!(det > 1e-13 * echelle) || !std::isfinite(det)) return false;
    inv[0][0] = c00 / det;
    inv[0][1] = inv[1][0] = c01 / det;
    inv[0][2] = inv[2][0] = c02 / det;
    inv[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
    inv[1][2] = inv[2][1] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
    inv[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
    return inv[0][0] > 0 && inv[1][1] > 0 && inv[2][2] > 0;
}

// The sum of squares, JᵀJ and Jᵀr at (a, c, b), in one pass; the residuals too when asked.
struct Bilan {
    double rss = 0;
    double jtj[3][3] = {};
    double jtr[3] = {};

    bool fini() const { return std::isfinite(rss); }

    // The Gauss-Newton step from p: JᵀJ d = -Jᵀr.
    bool pas_de_gauss_newton(const std::array<double, 3>& p, std::array<double, 3>& suivant) const {
        double inv[3][3];
        if (!inverser(jtj, inv)) return false;
        for (int k = 0; k < 3; ++k) {
            double d = 0;
            for (int l = 0; l < 3; ++l) d -= inv[k][l] * jtr[l];
            suivant[k] = p[k] + d;
        }
        return std::isfinite(suivant[0]) && std::isfinite(suivant[1]) && std::isfinite(suivant[2]);
    }

    // Converged when the step moved every parameter by less than its ten-billionth part.
    static bool converge(const std::array<double, 3>& p, const std::array<double, 3>& q) {
        const double echelle_ac = std::abs(p[0]) + std::abs(p[1]);
        return std::abs(q[0] - p[0]) <= 1e-10 * echelle_ac && std::abs(q[1] - p[1]) <= 1e-10 * echelle_ac &&
               std::abs(q[2] - p[2]) <= 1e-10 * std::abs(p[2]);
    }
};

Bilan bilan(ProblemeLibre& pb, const std::array<double, 3>& p, std::span<double> residus = {}) {
    Bilan b;
    const double a = p[0], c = p[1], taux = p[2];
    if (pb.debordement(taux)) {
        b.rss = INFINITY;
        return b;
    }
    pb.exponentielles(taux);
    double s00 = 0, s01 = 0, s02 = 0, s11 = 0, s12 = 0, s22 = 0, r0 = 0, r1 = 0, r2 = 0, rss = 0;
    const size_t n = pb.s.size();
    for (size_t i = 0; i < n; ++i) {
        const double e = pb.e[i];
        const double j1 = -e, j2 = c * pb.s[i] * e;
        const double r = a - c * e - pb.y[i];
        if (!residus.empty()) residus[i] = r;
        rss += r * r;
        s00 += 1;
        s01 += j1;
        s02 += j2;
        s11 += j1 * j1;
        s12 += j1 * j2;
        s22 += j2 * j2;
        r0 += r;
        r1 += j1 * r;
        r2 += j2 * r;
    }
    b.rss = rss;
    b.jtj[0][0] = s00;
    b.jtj[0][1] = b.jtj[1][0] = s01;
    b.jtj[0][2] = b.jtj[2][0] = s02;
    b.jtj[1][1] = s11;
    b.jtj[1][2] = b.jtj[2][1] = s12;
    b.jtj[2][2] = s22;
    b.jtr[0] = r0;
    b.jtr[1] = r1;
    b.jtr[2] = r2;
    return b;
}

}  // namespace

ResultatChargeLibre ajuster_charge_libre(std::span<const double> x, std::span<const double> y) {
    ResultatChargeLibre r;
    // Three parameters need a fourth point to leave a residual to judge them by.
    if (x.size() != y.size() || x.size() < 4) return r;
    for (size_t i = 0; i < x.size(); ++i)
        if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return r;
    r.x_ref = x.front();
    const size_t n = x.size();
    // Work areas kept between fits, one set per thread: fresh buffers of this size cost more in
    // page faults than the fit itself. Times from x_ref, exponentials, residuals.
    thread_local std::vector<double> travail;
    if (travail.size() < 3 * n) travail.resize(3 * n);
    const std::span<double> s(travail.data(), n), exponentielles(travail.data() + n, n),
        residus(travail.data() + 2 * n, n);
    for (size_t i = 0; i < n; ++i) s[i] = x[i] - r.x_ref;

    auto probleme = [&](std::span<const double> ps, std::span<const double> py) {
        ProblemeLibre pb{ps, py, exponentielles.subspan(0, ps.size())};
        const auto [mini, maxi] = std::minmax_element(ps.begin(), ps.end());
        pb.s_min = *mini;
        pb.s_max = *maxi;
        return pb;
    };

    std::array<double, 3> param = depart(s, y);
    ProblemeLibre pb = probleme(s, y);
    // A long curve is first fitted on an even subsample, whose solution lies so near the final one
    // that Gauss-Newton steps on every point finish the work: each is one pass over the points,
    // where the solver's would cost a QR factorisation.
    constexpr size_t sous_echantillon = 400;
    bool fini = false;
    if (n > 4 * sous_echantillon) {
        const size_t pas = n / sous_echantillon;
        std::vector<double> ss, sy;
        for (size_t i = 0; i < n; i += pas) {
            ss.push_back(s[i]);
            sy.push_back(y[i]);
        }
        ProblemeLibre sous = probleme(ss, sy);
        std::array<double, 3> essai = param;
        if (lancer(sous, essai)) {
            Bilan b = bilan(pb, essai);
            for (int iteration = 0; iteration < 10 && b.fini(); ++iteration) {
                std::array<double, 3> suivant;
                if (!b.pas_de_gauss_newton(essai, suivant)) break;
                const Bilan b2 = bilan(pb, suivant);
                if (!(b2.rss <= b.rss)) break;
                const bool converge = b.converge(essai, suivant);
                essai = suivant;
                b = b2;
                if (converge) {
                    fini = true;
                    break;
                }
            }
            param = essai;
        }
    }
    if (!fini && !lancer(pb, param)) return r;
    r.a = param[0];
    r.c = param[1];
    r.b = param[2];

    // Residuals, their sum of squares and JᵀJ in one pass.
    const Bilan final = bilan(pb, param, residus);
    const double rss = final.rss;
    const auto& jtj = final.jtj;
    r.rss = rss;
    double inverse[3][3];
    // A singular JᵀJ: the data do not fix the three parameters.
    if (!inverser(jtj, inverse)) return r;
    const double s2 = rss / static_cast<double>(n - 3);
    for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l) r.cov[k][l] = s2 * inverse[k][l];
    // A rate known to less than its own size says nothing of tau.
    if (!(std::sqrt(r.cov[2][2]) <= std::abs(r.b))) return r;
    r.reussi = loi_significative(y, residus, rss, 3);
    return r;
}
