// From a curve to the model the charts and the Modelling dialog show: the points of the range,
// the law's origin (fixed at t = 0, or estimated), E, tau, t0 and their uncertainties, the model
// curve and the texts. Pure functions; any thread on its own data.

#include <algorithm>
#include <cmath>

#include "core/texte_nombre.h"
#include "model/ajustement.h"

OptionsModelisation options_modelisation(const EtatApplication& etat) {
    OptionsModelisation o;
    o.origine_fixe = etat.modele_origine_fixe;
    if (etat.plage_active()) {
        o.debut = std::min(etat.plage_debut, etat.plage_fin);
        o.fin = std::max(etat.plage_debut, etat.plage_fin);
    }
    return o;
}

namespace {

// What was fitted, in the form every law shares: u = E (1 - e^(-b (t - t0))) or E e^(-b (t - t0)).
struct Loi_ajustee {
    double E = 0, b = 0, t0 = 0;
    double u_E = NAN, u_b = NAN, u_t0 = NAN;
    double rss = NAN;
    int points = 0;
};

// The law through t = 0, fitted to every point given; with `decalage` the origin moves there.
std::optional<Loi_ajustee> loi_a_l_origine(Loi loi, std::span<const double> t, std::span<const double> u,
                                           double decalage = 0, bool echelon_seul = false) {
    std::vector<double> decale;
    std::span<const double> x = t;
    if (decalage != 0) {
        decale.assign(t.begin(), t.end());
        for (double& v : decale) v -= decalage;
        x = decale;
    }
    const ResultatAjustement r = ajuster(loi, x, u);
    if (!r.reussi || (echelon_seul && !r.echelon)) return std::nullopt;
    Loi_ajustee l;
    l.E = r.a;
    l.b = r.b;
    l.t0 = decalage;
    l.u_E = r.u_a;
    l.u_b = r.u_b;
    l.rss = r.rss;
    l.points = static_cast<int>(t.size());
    return l;
}

// The charge with its origin estimated: where the law starts from 0 V.
std::optional<Loi_ajustee> charge_libre(std::span<const double> t, std::span<const double> u) {
    const ResultatChargeLibre r = ajuster_charge_libre(t, u);
    // c / a <= 0: the law never stands at 0 V, so it has no origin to give.
    if (!r.reussi || !(r.c / r.a > 0)) return std::nullopt;
    const double ln = std::log(r.c / r.a);
    Loi_ajustee l;
    l.E = r.a;
    l.b = r.b;
    l.t0 = r.x_ref + ln / r.b;
    // t0 = x_ref + ln(c / a) / b: its gradient over (a, c, b) carries the covariance through.
    const double g[3] = {-1 / (r.a * r.b), 1 / (r.c * r.b), -ln / (r.b * r.b)};
    double v = 0;
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) v += g[k] * r.cov[k][j] * g[j];
    l.u_E = std::sqrt(r.cov[0][0]);
    l.u_b = std::sqrt(r.cov[2][2]);
    l.u_t0 = std::sqrt(std::max(0.0, v));
    l.rss = r.rss;
    l.points = static_cast<int>(t.size());
    if (!std::isfinite(l.t0) || !std::isfinite(l.u_t0)) return std::nullopt;
    return l;
}

// The discharge after its origin. A time shift changes only its amplitude, so its data alone
// cannot place the origin: the law is fitted from its first point, then its origin is put where
// it reaches the voltage the capacitor held before (`depart`, the point read before the fitted
// ones), which becomes E. Without such a point the origin is the first fitted time, not estimated.
std::optional<Loi_ajustee> decharge_libre(std::span<const double> t, std::span<const double> u,
                                          std::optional<double> depart) {
    // Kept between fits, like the fit's own work areas: redraws fit again and again.
    thread_local std::vector<double> x;
    x.assign(t.begin(), t.end());
    for (double& v : x) v -= t.front();
    const ResultatAjustement r = ajuster(Loi::Decharge, x, u);
    // A step is judged on the whole curve instead.
    if (!r.reussi || r.echelon) return std::nullopt;
    Loi_ajustee l;
    l.E = r.a;
    l.b = r.b;
    l.t0 = t.front();
    l.u_E = r.u_a;
    l.u_b = r.u_b;
    l.rss = r.rss;
    l.points = static_cast<int>(t.size());
    // The voltage held before lies beyond the first fitted one, on the side the law comes from.
    if (!depart || !(*depart / r.a >= 1)) return l;
    const double ln = std::log(r.a / *depart);
    // The voltage held before is one reading: its uncertainty is the scatter of the residuals.
    const double s2 = r.rss / static_cast<double>(t.size() - 2);
    const double ga = 1 / (r.a * r.b), gb = -ln / (r.b * r.b), gd = -1 / (*depart * r.b);
    const double v = ga * ga * r.u_a * r.u_a + gb * gb * r.u_b * r.u_b + 2 * ga * gb * r.cov_ab + gd * gd * s2;
    l.t0 = t.front() + ln / r.b;
    l.E = *depart;
    l.u_E = std::sqrt(s2);
    l.u_t0 = std::sqrt(std::max(0.0, v));
    if (!std::isfinite(l.t0) || !std::isfinite(l.u_t0)) return std::nullopt;
    return l;
}

}  // namespace

std::optional<Modelisation> modeliser(std::span<const double> temps_courbe, std::span<const double> tensions_courbe,
                                      const OptionsModelisation& options) {
    if (temps_courbe.empty() || temps_courbe.size() != tensions_courbe.size()) return std::nullopt;
    // The points of the range, in their order; `premier` is the index of the first of them.
    std::vector<double> temps_plage, tensions_plage;
    std::span<const double> temps = temps_courbe, tensions = tensions_courbe;
    size_t premier = 0;
    if (options.debut > -INFINITY || options.fin < INFINITY) {
        premier = temps_courbe.size();
        for (size_t i = 0; i < temps_courbe.size(); ++i)
            if (temps_courbe[i] >= options.debut && temps_courbe[i] <= options.fin) {
                if (temps_plage.empty()) premier = i;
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
    const Loi loi = m.charge ? Loi::Charge : Loi::Decharge;
    std::optional<Loi_ajustee> l;
    if (options.origine_fixe) {
        l = loi_a_l_origine(loi, temps, tensions);
    } else {
        // A recorded curve begins with the voltage read before the trigger, stamped t = 0: its
        // time was never measured, so it is left out of the fit, and it tells the discharge what
        // voltage it started from. Inside a range, the point just before the range tells that.
        std::span<const double> t_ajuste = temps, u_ajuste = tensions;
        std::optional<double> depart;
        if (premier == 0 && temps_courbe.front() == 0 && temps.size() > 1) {
            depart = tensions.front();
            t_ajuste = temps.subspan(1);
            u_ajuste = tensions.subspan(1);
        } else if (premier > 0) {
            depart = tensions_courbe[premier - 1];
        }
        l = m.charge ? charge_libre(t_ajuste, u_ajuste) : decharge_libre(t_ajuste, u_ajuste, depart);
        // A curve that reached its level before its first sample has no rate to fit, only a bound:
        // the step is judged on every point, with the origin at the first of them.
        if (!l) l = loi_a_l_origine(loi, temps, tensions, temps.front(), true);
    }
    if (!l) return std::nullopt;

    m.E = l->E;
    m.b = l->b;
    m.tau = 1 / l->b;
    m.t0 = l->t0;
    m.temps_maxi_modelisation = temps.back();
    m.debut = temps.front();
    m.fin = temps.back();
    // The model runs from the law's origin to the last fitted time.
    constexpr int points = 100;
    const double depart_courbe = m.t0, etendue = m.temps_maxi_modelisation - m.t0;
    m.x_modelisation.resize(points);
    for (int i = 0; i < points; ++i) m.x_modelisation[i] = depart_courbe + etendue * i / (points - 1);
    m.x_modelisation.back() = m.temps_maxi_modelisation;
    m.x_modelisation.front() = depart_courbe;
    std::vector<double> depuis_origine(m.x_modelisation);
    for (double& v : depuis_origine) v -= m.t0;
    m.y_modelisation =
        m.charge ? fonction_charge(depuis_origine, m.E, m.b) : fonction_decharge(depuis_origine, m.E, m.b);
    for (double v : m.y_modelisation)
        if (!std::isfinite(v)) return std::nullopt;
    // tau = 1 / b, so to first order u(tau) = u(b) / b²: the covariance of (E, tau) is that of
    // (a, b) carried through the Jacobian of that change, exactly as a fit in (E, tau) gives it.
    m.u_E = l->u_E;
    m.u_tau = l->u_b / (l->b * l->b);
    m.u_t0 = l->u_t0;
    m.residu = std::sqrt(l->rss / static_cast<double>(l->points));
    m.points = l->points;
    m.texte_E = QStringLiteral("E = ") + texte_deux_decimales(m.E) + QStringLiteral(" V");
    m.texte_tau = QStringLiteral("τ = ") + texte_deux_decimales(m.tau) + QStringLiteral(" s");
    m.texte_u_E = texte_u_E(m.u_E);
    m.texte_u_tau = texte_u_tau(m.tau, m.u_tau);
    m.texte_residu = texte_residu(m.residu);
    if (m.t0_estime()) {
        m.texte_t0 = texte_t0(m.t0, m.u_t0);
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

QString texte_t0(double t0, double u_t0) {
    return QStringLiteral("t₀ = ") + (std::isfinite(u_t0) && u_t0 > 0 ? texte_selon_place(t0, u_t0) : texte_instant(t0)) +
           QStringLiteral(" s");
}

QString texte_u_t0(double u_t0) { return QStringLiteral("u(t₀) = ") + texte_incertitude(u_t0) + QStringLiteral(" s"); }

void eteindre_modelisation(EtatApplication& etat) { etat.affichage_modelisation = false; }

void oublier_plage(EtatApplication& etat) {
    etat.plage_debut = NAN;
    etat.plage_fin = NAN;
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
