#include "model/ajustement.h"

#include <cminpack.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/texte_nombre.h"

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

bool est_une_charge(const EtatApplication& etat) { return est_une_charge(etat.tensions_actives()); }

namespace {

// Beyond this exponent e^z overflows a double; such a trial point gets huge finite residuals so
// that the solver rejects the step and shrinks its trust region instead of meeting inf or NaN.
constexpr double exposant_maxi = 700;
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
        const size_t n = x.size();
        if (deborde) {
            for (size_t i = 0; i < n; ++i) exp_bx[i] = std::exp(std::min(-b * x[i], exposant_maxi));
        } else if (n > 0) {
            // Samples usually come at a steady interval: e^(-b x) then steps by one factor, and
            // a product per point replaces an exponential (the error stays near n ulps).
            exp_bx[0] = std::exp(-b * x[0]);
            double pas_precedent = NAN, facteur = 0;
            for (size_t i = 1; i < n; ++i) {
                const double pas = x[i] - x[i - 1];
                // Backward or huge steps could underflow or overflow the factor: direct value.
                if (!(pas >= 0) || std::abs(b * pas) > 300) {
                    exp_bx[i] = std::exp(-b * x[i]);
                    pas_precedent = NAN;
                    continue;
                }
                if (pas != pas_precedent) {
                    facteur = std::exp(-b * pas);
                    pas_precedent = pas;
                }
                exp_bx[i] = exp_bx[i - 1] * facteur;
            }
        }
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
    const double tol = std::sqrt(std::numeric_limits<double>::epsilon());
    pb.b_cache = NAN;
    const int mi = static_cast<int>(m);
    const int info = lmder(residus, &pb, mi, n, param.data(), fvec, fjac, mi, tol, tol, 0.0, 400, diag.data(), 1, 100.0,
                           0, &nfev, &njev, ipvt.data(), qtf.data(), wa1.data(), wa2.data(), wa3.data(), wa4);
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

// "Clearly better than the curve's own spread": the residual sum of squares under this fraction
// of the sum of squared deviations from the mean. Noise alone, a flat line or a curve the law
// does not describe stay above it; recorded transients sit orders of magnitude below.
constexpr double part_residuelle_maxi = 0.1;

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
        // A singular JᵀJ: the data do not fix both parameters (a charge seen only at time 0).
        if (!(det > 0) || !std::isfinite(r.u_a) || !std::isfinite(r.u_b)) r.reussi = false;
    }
    if (r.reussi && !(r.rss < rss_maxi)) r.reussi = false;
    return r;
}

OptionsModelisation options_modelisation(const EtatApplication& etat) {
    OptionsModelisation o;
    o.origine_fixe = etat.modele_origine_fixe;
    if (etat.plage_active()) {
        o.debut = std::min(etat.plage_debut, etat.plage_fin);
        o.fin = std::max(etat.plage_debut, etat.plage_fin);
    }
    return o;
}

std::optional<Modelisation> modeliser(std::span<const double> temps_courbe, std::span<const double> tensions_courbe,
                                      const OptionsModelisation& options) {
    if (temps_courbe.empty() || temps_courbe.size() != tensions_courbe.size()) return std::nullopt;
    // The points in the range, in their order.
    std::vector<double> temps_plage, tensions_plage;
    std::span<const double> temps = temps_courbe, tensions = tensions_courbe;
    if (options.debut > -INFINITY || options.fin < INFINITY) {
        for (size_t i = 0; i < temps_courbe.size(); ++i)
            if (temps_courbe[i] >= options.debut && temps_courbe[i] <= options.fin) {
                temps_plage.push_back(temps_courbe[i]);
                tensions_plage.push_back(tensions_courbe[i]);
            }
        temps = temps_plage;
        tensions = tensions_plage;
        if (temps.empty()) return std::nullopt;
    }
    Modelisation m;
    m.origine_fixe = options.origine_fixe;
    m.charge = options.loi ? *options.loi == Loi::Charge : est_une_charge(tensions);
    const ResultatAjustement r = ajuster(m.charge ? Loi::Charge : Loi::Decharge, temps, tensions);
    if (!r.reussi) return std::nullopt;
    m.E = r.a;
    m.b = r.b;
    m.tau = 1 / r.b;
    m.t0 = 0;
    m.temps_maxi_modelisation = temps.back();
    m.debut = temps.front();
    m.fin = temps.back();
    constexpr int points = 100;
    m.x_modelisation.resize(points);
    for (int i = 0; i < points; ++i) m.x_modelisation[i] = m.temps_maxi_modelisation * i / (points - 1);
    m.x_modelisation.back() = m.temps_maxi_modelisation;
    m.y_modelisation =
        m.charge ? fonction_charge(m.x_modelisation, m.E, m.b) : fonction_decharge(m.x_modelisation, m.E, m.b);
    for (double v : m.y_modelisation)
        if (!std::isfinite(v)) return std::nullopt;
    // tau = 1 / b, so to first order u(tau) = u(b) / b²: the covariance of (E, tau) is that of
    // (a, b) carried through the Jacobian of that change, exactly as a fit in (E, tau) gives it.
    m.u_E = r.u_a;
    m.u_tau = r.u_b / (r.b * r.b);
    m.residu = std::sqrt(r.rss / static_cast<double>(temps.size()));
    m.points = static_cast<int>(temps.size());
    m.texte_E = QStringLiteral("E = ") + texte_deux_decimales(m.E) + QStringLiteral(" V");
    m.texte_tau = QStringLiteral("τ = ") + texte_deux_decimales(m.tau) + QStringLiteral(" s");
    m.texte_u_E = texte_u_E(m.u_E);
    m.texte_u_tau = texte_u_tau(m.tau, m.u_tau);
    m.texte_residu = texte_residu(m.residu);
    if (m.t0_estime()) {
        m.texte_t0 = texte_t0(m.t0);
        m.texte_u_t0 = texte_u_t0(m.u_t0);
    }
    return m;
}

QString texte_u_E(double u_E) { return QStringLiteral("u(E) = ") + texte_incertitude(u_E) + QStringLiteral(" V"); }

QString texte_u_tau(double tau, double u_tau) {
    return std::isnan(u_tau) ? QStringLiteral("τ ≤ ") + texte_deux_decimales(tau) + QStringLiteral(" s")
                             : QStringLiteral("u(τ) = ") + texte_incertitude(u_tau) + QStringLiteral(" s");
}

QString texte_residu(double residu) {
    // In millivolts, with one decimal below 10 mV (quantisation steps are about 5 mV).
    const double mv = residu * 1000;
    return QStringLiteral("écart quadratique moyen : ") + QString::number(mv, 'f', std::abs(mv) < 10 ? 1 : 0) +
           QStringLiteral(" mV");
}

QString texte_incertitudes(double u_E, double tau, double u_tau, double residu, const QString& separateur) {
    return texte_u_E(u_E) + separateur + texte_u_tau(tau, u_tau) + separateur + texte_residu(residu);
}

QString texte_t0(double t0) { return QStringLiteral("t₀ = ") + texte_deux_decimales(t0) + QStringLiteral(" s"); }

QString texte_u_t0(double u_t0) {
    return QStringLiteral("u(t₀) = ") + texte_incertitude(u_t0) + QStringLiteral(" s");
}

void appliquer_modelisation(EtatApplication& etat, const Modelisation& m) {
    etat.t0 = m.t0;
    etat.u_t0 = m.u_t0;
    etat.E = m.E;
    etat.tau = m.tau;
    etat.temps_maxi_modelisation = m.temps_maxi_modelisation;
    etat.x_modelisation = m.x_modelisation;
    etat.y_modelisation = m.y_modelisation;
    etat.u_E = m.u_E;
    etat.u_tau = m.u_tau;
    etat.residu = m.residu;
}
