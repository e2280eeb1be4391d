#include "model/ajustement.h"

#include <cminpack.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/texte_nombre.h"
#include "model/exponentielles.h"

double fonction_charge(double x, double a, double b) { return a * (1 - std::exp(-b * x)); }
double fonction_decharge(double x, double a, double b) { return a * std::exp(-b * x); }

std::vector<double> fonction_charge(std::span<const double> x, double a, double b) {
    std::vector<double> y(x.size());
    std::transform(x.begin(), x.end(), y.begin(), [=](double t) { return fonction_charge(t, a, b); });
    return y;
}

std::vector<double> fonction_decharge(std::span<const double> x, double a, double b) {
    std::vector<double> y(x.size());
    std::transform(x.begin(), x.end(), y.begin(), [=](double t) { return fonction_decharge(t, a, b); });
    return y;
}

bool est_une_charge(std::span<const double> tensions) {
    return !tensions.empty() && tensions.front() < tensions.back();
}

bool est_une_charge(const EtatApplication& etat) {
    if (!etat.plage_active()) return est_une_charge(etat.tensions_actives());
    // The law of a range is that of its own points: the first and last voltages within it.
    const OptionsModelisation o = options_modelisation(etat);
    const auto& temps = etat.temps_actifs();
    const auto& tensions = etat.tensions_actives();
    double premiere = NAN, derniere = NAN;
    for (size_t i = 0; i < temps.size() && i < tensions.size(); ++i)
        if (temps[i] >= o.debut && temps[i] <= o.fin) {
            if (std::isnan(premiere)) premiere = tensions[i];
            derniere = tensions[i];
        }
    return premiere < derniere;
}

namespace {

// A trial point whose exponent passes exposant_maxi gets huge finite residuals, so that the solver
// rejects the step and shrinks its trust region instead of meeting inf or NaN.
constexpr double residu_geant = 1e150;

struct Probleme {
    Loi loi;
    std::span<const double> x, y;
    // e^(-b x_i) at the parameters of the last residual evaluation: the Jacobian is asked for at
    // the point just evaluated most of the time, and the exponentials are most of the cost.
    std::span<double> exp_bx;
    double x_min = 0, x_max = 0;
    double b_cache = NAN;
    bool deborde = false;
    int evaluations = 0;

    // Whether e^(-b x) overflows somewhere: -b x is largest at one end of the time range.
    bool debordement(double b) const { return std::max(-b * x_min, -b * x_max) > exposant_maxi; }

    void exponentielles(double b) {
        if (b == b_cache) return;
        deborde = debordement(b);
        ::exponentielles(x, b, deborde, exp_bx);
        b_cache = b;
    }
};

int residus(void* p, int m, int, const double* param, double* fvec, double* fjac, int ldfjac, int iflag) {
    auto& pb = *static_cast<Probleme*>(p);
    const double a = param[0], b = param[1];
    if (!std::isfinite(a) || !std::isfinite(b)) return -1;
    const double* e = pb.exp_bx.data();
    const double* x = pb.x.data();
    const double* y = pb.y.data();
    if (iflag == 1) {
        ++pb.evaluations;
        if (pb.debordement(b)) {
            std::fill(fvec, fvec + m, residu_geant);
            return 0;
        }
        pb.exponentielles(b);
        if (pb.loi == Loi::Charge)
            for (int i = 0; i < m; ++i) fvec[i] = a * (1 - e[i]) - y[i];
        else
            for (int i = 0; i < m; ++i) fvec[i] = a * e[i] - y[i];
        for (int i = 0; i < m; ++i)
            if (!std::isfinite(fvec[i])) fvec[i] = residu_geant;
        return 0;
    }
    pb.exponentielles(b);
    // Columns: d/da, d/db. Charge: (1 - e, a x e); discharge: (e, -a x e).
    double* da = fjac;
    double* db = fjac + ldfjac;
    if (pb.loi == Loi::Charge) {
        for (int i = 0; i < m; ++i) {
            da[i] = 1 - e[i];
            db[i] = a * x[i] * e[i];
        }
    } else {
        for (int i = 0; i < m; ++i) {
            da[i] = e[i];
            db[i] = -a * x[i] * e[i];
        }
    }
    for (int i = 0; i < m; ++i)
        if (!std::isfinite(db[i])) db[i] = std::copysign(residu_geant, db[i]);
    return 0;
}

// Time at which the voltage first reaches `cible` going from `depart` towards it, linearly
// interpolated between samples; NaN when it never does.
double temps_franchissement(std::span<const double> x, std::span<const double> y, double depart, double cible) {
    const bool montant = cible > depart;
    for (size_t i = 1; i < y.size(); ++i) {
        const bool atteint = montant ? y[i] >= cible : y[i] <= cible;
        if (!atteint) continue;
        const double dy = y[i] - y[i - 1];
        const double f = dy != 0 ? std::clamp((cible - y[i - 1]) / dy, 0.0, 1.0) : 1.0;
        return x[i - 1] + f * (x[i] - x[i - 1]);
    }
    return NAN;
}

double moyenne(std::span<const double> v) {
    double s = 0;
    for (double e : v) s += e;
    return s / static_cast<double>(v.size());
}

// Start values read off the curve: E from the plateau (charge) or the first voltage (discharge),
// tau from where the curve has covered 63 % of its span.
std::array<double, 2> depart_lecture(Loi loi, std::span<const double> x, std::span<const double> y) {
    const size_t n = y.size();
    const size_t k = std::max<size_t>(1, n / 20);
    const double fin = moyenne(y.subspan(n - k));
    const double debut = y.front();
    const double duree = x.back() - x.front();
    double E0 = loi == Loi::Charge ? fin : debut;
    if (E0 == 0) E0 = loi == Loi::Charge ? *std::max_element(y.begin(), y.end()) : fin;
    if (E0 == 0) E0 = 1;
    double tau0 = temps_franchissement(x, y, debut, debut + 0.632 * (fin - debut)) - x.front();
    if (!(tau0 > 0)) tau0 = duree > 0 ? duree / 3 : 1;
    return {E0, 1 / tau0};
}

// Start values from a coarse scan of the rate: for each rate the best amplitude is a linear
// least-squares solution, so only the rate needs searching. Runs on at most 256 points.
std::array<double, 2> depart_balayage(Loi loi, std::span<const double> x, std::span<const double> y) {
    const size_t n = x.size();
    const size_t pas = std::max<size_t>(1, n / 256);
    double duree = 0;
    for (double t : x) duree = std::max(duree, std::abs(t));
    if (duree == 0) duree = 1;
    double meilleur_sse = std::numeric_limits<double>::infinity();
    std::array<double, 2> meilleur{moyenne(y), 1 / duree};
    // Rates from 1000 / duree down to 1 / (100 duree), then growing exponentials (b < 0) as far
    // as e^50 over the curve.
    constexpr int nombre = 61, nombre_negatifs = 25;
    for (int j = 0; j < nombre + nombre_negatifs; ++j) {
        const double b = j < nombre ? 1 / (duree * 1e-3 * std::pow(1e5, j / double(nombre - 1)))
                                    : -50 / duree * std::pow(1e-4, (j - nombre) / double(nombre_negatifs - 1));
        double sgy = 0, sgg = 0, syy = 0;
        for (size_t i = 0; i < n; i += pas) {
            const double e = std::exp(-b * x[i]);
            const double g = loi == Loi::Charge ? 1 - e : e;
            sgy += g * y[i];
            sgg += g * g;
            syy += y[i] * y[i];
        }
        if (!(sgg > 0)) continue;
        const double sse = syy - sgy * sgy / sgg;
        if (sse < meilleur_sse) {
            meilleur_sse = sse;
            meilleur = {sgy / sgg, b};
        }
    }
    return meilleur;
}

ResultatAjustement lancer(Probleme& pb, std::array<double, 2> depart) {
    const size_t m = pb.x.size();
    constexpr int n = 2;
    // One work area per thread, kept between fits: redraws fit again and again, and fresh
    // buffers of this size cost more in page faults than the fit itself.
    thread_local std::vector<double> travail;
    if (travail.size() < 4 * m) travail.resize(4 * m);
    double* fvec = travail.data();
    double* fjac = fvec + m;
    double* wa4 = fjac + 2 * m;
    std::array<double, n> param = depart, diag{}, qtf{}, wa1{}, wa2{}, wa3{};
    std::array<int, n> ipvt{};
    int nfev = 0, njev = 0;
    // The parameters to about eight digits. The sum of squares alone is no stopping rule: on a
    // flat valley (few noisy points) it stops falling well before the rate has settled.
    const double tol = std::sqrt(std::numeric_limits<double>::epsilon());
    constexpr double ftol = 1e-14;
    pb.b_cache = NAN;
    const int mi = static_cast<int>(m);
    const int info = lmder(residus, &pb, mi, n, param.data(), fvec, fjac, mi, ftol, tol, 0.0, 400, diag.data(), 1,
                           100.0, 0, &nfev, &njev, ipvt.data(), qtf.data(), wa1.data(), wa2.data(), wa3.data(), wa4);
    ResultatAjustement r;
    r.info = info;
    r.a = param[0];
    r.b = param[1];
    r.reussi = info >= 1 && info <= 4 && std::isfinite(r.a) && std::isfinite(r.b) && r.b != 0 &&
               std::isfinite(1 / r.b) && !pb.debordement(r.b);
    return r;
}

}  // namespace

namespace {

// The residual sum of squares and JᵀJ at (a, b), J the Jacobian over (a, b).
struct Bilan {
    double rss = 0, saa = 0, sab = 0, sbb = 0;
};

Bilan bilan(Probleme& pb, double a, double b) {
    pb.exponentielles(b);
    const double* e = pb.exp_bx.data();
    const double* x = pb.x.data();
    const double* y = pb.y.data();
    const size_t n = pb.x.size();
    Bilan s;
    // One loop per law, without a per-point branch: g = dmodel/da, h = dmodel/db.
    auto cumuler = [&](auto derivee_a, double signe) {
        for (size_t i = 0; i < n; ++i) {
            const double g = derivee_a(e[i]);
            const double h = signe * a * x[i] * e[i];
            const double r = a * g - y[i];
            s.rss += r * r;
            s.saa += g * g;
            s.sab += g * h;
            s.sbb += h * h;
        }
    };
    if (pb.loi == Loi::Charge)
        cumuler([](double v) { return 1 - v; }, 1);
    else
        cumuler([](double v) { return v; }, -1);
    return s;
}

// The limit of the law as b grows without bound: a (charge) or 0 (discharge) after time 0, 0 or
// a at time 0. It is the best model of a curve that jumped to its level before its first sample
// after the origin; its level a is then a linear least-squares solution.
struct Echelon {
    bool valide = false;
    double a = 0, rss = 0, sgg = 0;
    double pas = 0;  // the first sampling interval: the smallest positive time
};

Echelon echelon(Loi loi, std::span<const double> x, std::span<const double> y) {
    Echelon s;
    bool origine = false;
    double pas = std::numeric_limits<double>::infinity();
    for (double t : x) {
        if (t < 0) return s;  // e^(-b t) grows without bound there
        if (t == 0) origine = true;
        if (t > 0) pas = std::min(pas, t);
    }
    if (!origine || !std::isfinite(pas)) return s;
    const bool charge = loi == Loi::Charge;
    double sgy = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double g = (x[i] > 0) == charge ? 1 : 0;
        sgy += g * y[i];
        s.sgg += g;
    }
    s.a = sgy / s.sgg;
    for (size_t i = 0; i < x.size(); ++i) {
        const double g = (x[i] > 0) == charge ? 1 : 0;
        const double r = s.a * g - y[i];
        s.rss += r * r;
    }
    s.pas = pas;
    s.valide = std::isfinite(s.a) && std::isfinite(s.rss);
    return s;
}

// From 5 time constants on, the law is within e^-5 (0.7 %) of its end: a rate that puts them
// inside the first interval says only that the transient was over before the first sample.
constexpr double constantes_dans_le_pas = 5;

// A fit that leaves more than this fraction of the curve's spread around its mean unexplained is
// doubtful: another start and the step are tried before it is judged. Recorded transients sit
// orders of magnitude below.
constexpr double part_residuelle_maxi = 0.1;

}  // namespace

namespace {

// The continued fraction of the regularised incomplete beta function (modified Lentz).
double fraction_beta(double x, double a, double b) {
    constexpr double minuscule = 1e-300, precision = 1e-15;
    const double qab = a + b, qap = a + 1, qam = a - 1;
    double c = 1, d = 1 - qab * x / qap;
    if (std::abs(d) < minuscule) d = minuscule;
    d = 1 / d;
    double h = d;
    for (int m = 1; m <= 500; ++m) {
        const double m2 = 2.0 * m;
        double aa = m * (b - m) * x / ((qam + m2) * (a + m2));
        d = 1 + aa * d;
        if (std::abs(d) < minuscule) d = minuscule;
        c = 1 + aa / c;
        if (std::abs(c) < minuscule) c = minuscule;
        d = 1 / d;
        h *= d * c;
        aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
        d = 1 + aa * d;
        if (std::abs(d) < minuscule) d = minuscule;
        c = 1 + aa / c;
        if (std::abs(c) < minuscule) c = minuscule;
        d = 1 / d;
        const double delta = d * c;
        h *= delta;
        if (std::abs(delta - 1) < precision) break;
    }
    return h;
}

// I_x(a, b), the regularised incomplete beta function.
double beta_incomplete(double x, double a, double b) {
    if (!(x > 0)) return 0;
    if (!(x < 1)) return 1;
    const double facteur =
        std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x));
    if (x < (a + 1) / (a + b + 2)) return facteur * fraction_beta(x, a, b) / a;
    return 1 - facteur * fraction_beta(1 - x, b, a) / b;
}

// Risk levels of the two tests: one fit in a hundred of pure noise passes the F-test; one faithful
// but noisy fit in a hundred shows too few runs by chance.
constexpr double risque_f = 0.01;
constexpr double z_runs = 2.3263478740408408;  // one-sided 99 % quantile of the normal law

// Below this share of the spread explained, a law must also leave unstructured residuals.
constexpr double part_residuelle_suspecte = 0.1;

}  // namespace

double probabilite_f_depasse(double f, double d1, double d2) {
    if (std::isnan(f)) return NAN;
    if (f <= 0) return 1;
    if (std::isinf(f)) return 0;
    return beta_incomplete(d2 / (d2 + d1 * f), d2 / 2, d1 / 2);
}

bool loi_significative(std::span<const double> y, std::span<const double> residus, double rss, int parametres) {
    const size_t n = y.size();
    if (n != residus.size() || n <= static_cast<size_t>(parametres) || parametres < 2) return false;
    if (!std::isfinite(rss) || rss < 0) return false;
    double moyenne_y = 0;
    for (double v : y) moyenne_y += v;
    moyenne_y /= static_cast<double>(n);
    double sst = 0;
    for (double v : y) sst += (v - moyenne_y) * (v - moyenne_y);
    // Nothing varies: there is nothing for a law to explain.
    if (!(sst > 0)) return false;
    const double d1 = parametres - 1, d2 = static_cast<double>(n) - parametres;
    const double explique = std::max(0.0, sst - rss);
    const double f = rss > 0 ? (explique / d1) / (rss / d2) : INFINITY;
    if (!(probabilite_f_depasse(f, d1, d2) < risque_f)) return false;
    if (rss < part_residuelle_suspecte * sst) return true;

    // Runs of one sign among the residuals, zeros left out.
    double positifs = 0, negatifs = 0, series = 0;
    int signe_precedent = 0;
    for (double r : residus) {
        const int signe = r > 0 ? 1 : r < 0 ? -1 : 0;
        if (signe == 0) continue;
        (signe > 0 ? positifs : negatifs) += 1;
        if (signe != signe_precedent) series += 1;
        signe_precedent = signe;
    }
    const double total = positifs + negatifs;
    if (positifs == 0 || negatifs == 0) return false;
    const double attendu = 1 + 2 * positifs * negatifs / total;
    const double variance = 2 * positifs * negatifs * (2 * positifs * negatifs - total) / (total * total * (total - 1));
    if (!(variance > 0)) return true;
    return (series - attendu) / std::sqrt(variance) > -z_runs;
}

namespace {

// The residuals of a law through the origin at (a, b), in time order.
std::span<const double> residus_loi(Probleme& pb, double a, double b) {
    thread_local std::vector<double> r;
    r.resize(pb.x.size());
    pb.exponentielles(b);
    for (size_t i = 0; i < r.size(); ++i)
        r[i] = (pb.loi == Loi::Charge ? a * (1 - pb.exp_bx[i]) : a * pb.exp_bx[i]) - pb.y[i];
    return r;
}

}  // namespace

ResultatAjustement ajuster(Loi loi, std::span<const double> x, std::span<const double> y) {
    ResultatAjustement echec;
    // Two parameters through two points leave nothing to judge the law by and no uncertainty.
    if (x.size() != y.size() || x.size() < 3) return echec;
    for (size_t i = 0; i < x.size(); ++i)
        if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return echec;

    thread_local std::vector<double> exponentielles;
    if (exponentielles.size() < x.size()) exponentielles.resize(x.size());
    auto probleme = [&](std::span<const double> px, std::span<const double> py) {
        Probleme pb{loi, px, py, std::span<double>(exponentielles.data(), px.size())};
        const auto [mini, maxi] = std::minmax_element(px.begin(), px.end());
        pb.x_min = *mini;
        pb.x_max = *maxi;
        return pb;
    };

    std::array<double, 2> depart = depart_lecture(loi, x, y);
    int evaluations = 0;
    // A long curve is first fitted on an even subsample: its solution is so near the final one
    // that the fit on every point then converges in one or two steps.
    constexpr size_t sous_echantillon = 400;
    if (x.size() > 4 * sous_echantillon) {
        const size_t pas = x.size() / sous_echantillon;
        std::vector<double> sx, sy;
        for (size_t i = 0; i < x.size(); i += pas) {
            sx.push_back(x[i]);
            sy.push_back(y[i]);
        }
        if (sx.back() != x.back()) {
            sx.push_back(x.back());
            sy.push_back(y.back());
        }
        Probleme pb = probleme(sx, sy);
        const ResultatAjustement r = lancer(pb, depart);
        evaluations += pb.evaluations;
        if (r.reussi) depart = {r.a, r.b};
    }

    // The curve's own spread: the sum of squared deviations from its mean, in one pass (the
    // cancellation is far below the threshold's needs for voltages of a few volts).
    double somme = 0, somme_carres = 0;
    for (double v : y) {
        somme += v;
        somme_carres += v * v;
    }
    const double sst = std::max(0.0, somme_carres - somme * somme / static_cast<double>(y.size()));
    const double rss_maxi = part_residuelle_maxi * sst;

    Probleme pb = probleme(x, y);
    ResultatAjustement r = lancer(pb, depart);
    Bilan b_r = r.reussi ? bilan(pb, r.a, r.b) : Bilan{};
    // A start read off the curve can lead to a poor local minimum (a wrong-signed E on a step,
    // say): then the rate scan gives another start, and the better of the two solutions stays.
    if (!r.reussi || !(b_r.rss < rss_maxi)) {
        const ResultatAjustement r2 = lancer(pb, depart_balayage(loi, x, y));
        if (r2.reussi) {
            const Bilan b_r2 = bilan(pb, r2.a, r2.b);
            if (!r.reussi || b_r2.rss < b_r.rss) {
                r = r2;
                b_r = b_r2;
            }
        }
    }
    r.evaluations = evaluations + pb.evaluations;

    // The step is weighed only against a fit that failed, is poor, or is itself a step in all but
    // name; a good fit with a resolved tau does not pay for it.
    double premier_pas = std::numeric_limits<double>::infinity();
    for (double t : x)
        if (t > 0) premier_pas = std::min(premier_pas, t);
    const bool douteux = !r.reussi || !(b_r.rss < rss_maxi) || r.b * premier_pas >= constantes_dans_le_pas;
    const Echelon marche = douteux ? echelon(loi, x, y) : Echelon{};
    if (marche.valide && (!r.reussi || !(b_r.rss < marche.rss) || r.b * marche.pas >= constantes_dans_le_pas)) {
        r.reussi = true;
        r.echelon = true;
        r.a = marche.a;
        r.b = constantes_dans_le_pas / marche.pas;
        r.rss = marche.rss;
        // Only the level is estimated; the rate is a bound, with no uncertainty.
        r.u_a = std::sqrt(marche.rss / static_cast<double>(x.size() - 2) / marche.sgg);
        r.u_b = NAN;
    } else if (r.reussi) {
        r.rss = b_r.rss;
        const double det = b_r.saa * b_r.sbb - b_r.sab * b_r.sab;
        const double s2 = b_r.rss / static_cast<double>(x.size() - 2);
        r.u_a = std::sqrt(s2 * b_r.sbb / det);
        r.u_b = std::sqrt(s2 * b_r.saa / det);
        r.cov_ab = -s2 * b_r.sab / det;
        // A singular JᵀJ: the data do not fix both parameters (a charge seen only at time 0).
        if (!(det > 0) || !std::isfinite(r.u_a) || !std::isfinite(r.u_b)) r.reussi = false;
        // A rate known to less than its own size says nothing of tau.
        if (!(r.u_b <= std::abs(r.b))) r.reussi = false;
    }
    if (r.reussi) {
        std::span<const double> residus;
        thread_local std::vector<double> residus_echelon;
        if (r.echelon) {
            residus_echelon.resize(x.size());
            const bool charge = loi == Loi::Charge;
            for (size_t i = 0; i < x.size(); ++i) residus_echelon[i] = ((x[i] > 0) == charge ? r.a : 0) - y[i];
            residus = residus_echelon;
        } else {
            residus = residus_loi(pb, r.a, r.b);
        }
        if (!loi_significative(y, residus, r.rss, 2)) r.reussi = false;
    }
    return r;
}
