/*
 * Turns the record's shown model into readings of τ: the model is copied into a ModeleLu, the
 * tangent and the logarithm line are computed from it, and the results leave as structures, lines
 * of text or a drawing. The functions that compute a reading from the record go through modele_lu
 * first, so without a usable model they return an empty or default result. The record is only read
 * and no result is kept between calls: a new call copies the model again and, where the logarithm
 * is wanted, fits its line again.
 */
#include "model/lectures_modele.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

#include "core/texte_nombre.h"
#include "model/ajustement.h"

namespace {

// The model's points: the active curve's within the fitted range (all of it without one).
std::pair<std::vector<double>, std::vector<double>> points_actifs(const EtatApplication& e) {
    return {e.temps_actifs(), e.tensions_actives()};
}

}  // namespace

std::optional<ModeleLu> modele_lu(const EtatApplication& e) {
    // τ divides in the law's exponent and in its slope, so a zero or non-finite τ counts as no
    // model at all.
    if (!e.affichage_modelisation || e.x_modelisation.empty() || !std::isfinite(e.tau) || e.tau == 0) return {};
    ModeleLu m;
    m.charge = est_une_charge(e);
    m.E = e.E;
    m.tau = e.tau;
    // A law without a finite origin is read as starting at t = 0; a NaN here would make the law
    // NaN at every time.
    m.t0 = std::isfinite(e.t0) ? e.t0 : 0.0;
    m.u_E = e.u_E;
    m.u_tau = e.u_tau;
    m.sigma_u = e.residu;
    // The two ends may be stored in either order. Without a range, debut and fin keep their ±1e300
    // defaults, which shut out no recorded time.
    if (e.plage_active()) {
        m.debut = std::min(e.plage_debut, e.plage_fin);
        m.fin = std::max(e.plage_debut, e.plage_fin);
    }
    m.origine_estimee = !e.modele_origine_fixe;
    return m;
}

LectureTangente tangente_modele(const EtatApplication& e, double t, double u) {
    LectureTangente l;
    const auto m = modele_lu(e);
    if (!m) return l;
    // NaN for u asks for the model's own point, where Δt comes out as τ itself: with E = 5 V, τ =
    // 2 s and t = t0 in a charge, u = 0, the slope is 2.5 V/s and Δt = 5 / 2.5 = 2 s.
    const TangenteEnUnPoint r = tangente_en_un_point(t, std::isnan(u) ? m->valeur(t) : u, *m);
    l.valide = r.valide;
    l.t = r.t;
    l.u = r.u;
    l.pente = r.pente;
    l.asymptote = m->asymptote();
    l.t_rencontre = r.t_rencontre;
    l.delta_t = r.delta_t;
    l.u_delta_t = r.u_delta_t;
    l.tau = m->tau;
    l.u_tau = m->u_tau;
    return l;
}

std::optional<MethodeLogarithme> logarithme_modele(const EtatApplication& e) {
    const auto m = modele_lu(e);
    if (!m) return {};
    const auto [t, u] = points_actifs(e);
    return methode_logarithme(t, u, *m);
}

// Fields start as NaN and are filled only for the constructions switched on, so a NaN means not
// used. The 0.37 reading differs slightly from τ because ln 0.37 is about −0.994: τ = 2 s reads as
// 1.989 s.
TauMethodes tau_methodes(const EtatApplication& e, bool avec_logarithme) {
    TauMethodes r;
    const auto m = modele_lu(e);
    if (!m) return r;
    r.charge = m->charge;
    r.ajustement = m->tau;
    r.u_ajustement = e.u_tau;
    // The tangent at the origin meets the asymptote one τ after t0, on the model itself.
    if (e.var_asymptote) r.tangente_origine = m->tau;
    // The model reaches 0.63 E (a charge) or 0.37 E (a discharge) at t0 − τ ln 0.37.
    if (e.var_cal_tau) r.lecture_k = -m->tau * std::log(0.37);
    if (avec_logarithme) {
        // A logarithm fit that did not succeed leaves both fields NaN, the same as a method not
        // asked for; its zero τ must not pass for a reading.
        if (const auto ln = logarithme_modele(e); ln && ln->reussi) {
            r.logarithme = ln->tau;
            r.u_logarithme = ln->u_tau;
        }
    }
    return r;
}

QString ligne_tau_methodes(const TauMethodes& m) {
    return ligne_tau_methodes(m.charge, m.ajustement, m.u_ajustement, m.tangente_origine, m.lecture_k, m.logarithme,
                              m.u_logarithme);
}

QStringList lignes_logarithme(const MethodeLogarithme& r, bool charge, double tau_modele) {
    QStringList l;
    const QString distance = charge ? QStringLiteral("E − u") : QStringLiteral("u");
    // The threshold is held in volts and shown in millivolts. Its floor of three converter steps,
    // 3 × 5 / 1023 V, shows as about 14.7 mV.
    l << QStringLiteral("Méthode du logarithme : ln(%1) en fonction de t, %2 points (%1 ≥ %3 mV)")
             .arg(distance)
             .arg(r.retenus)
             .arg(texte_decimales(r.seuil * 1000, 1));
    if (!r.reussi) {
        l << QStringLiteral("Pas assez de points au-dessus du bruit pour une droite.");
        return l;
    }
    l << QStringLiteral("pente = ") + texte_selon_place(r.pente, r.u_pente) + QStringLiteral(" s⁻¹   u(pente) = ") +
             texte_incertitude(r.u_pente) + QStringLiteral(" s⁻¹");
    l << QStringLiteral("τ = −1/pente = ") + texte_selon_place(r.tau, r.u_tau) + QStringLiteral(" s   u(τ) = ") +
             texte_incertitude(r.u_tau) + QStringLiteral(" s");
    // z is the gap over the combined standard uncertainty, and up to 2 the two values are called
    // compatible. A gap of 0.06 s with uncertainties of 0.03 s and 0.04 s gives z = 0.06 / 0.05 =
    // 1.2.
    l << QStringLiteral("Écart au τ du modèle (%1 s) : %2 s, écart normalisé z = %3 : %4")
             .arg(texte_deux_decimales(tau_modele), texte_selon_place(r.ecart, r.u_tau), texte_decimales(r.z, 1),
                  r.z <= 2 ? QStringLiteral("compatibles") : QStringLiteral("non compatibles"));
    return l;
}

QStringList trace_logarithme(QCustomPlot* plot, const EtatApplication& e) {
    const auto m = modele_lu(e);
    const auto r = logarithme_modele(e);
    // Points without a successful fit are still drawn, with their axes and lines of text; only the
    // straight line is left out.
    if (!m || !r || r->points.empty()) return {};
    QVector<double> t_gardes, y_gardes, t_exclus, y_exclus;
    for (const PointLogarithme& p : r->points) {
        (p.retenu ? t_gardes : t_exclus).push_back(p.t);
        (p.retenu ? y_gardes : y_exclus).push_back(p.ln);
    }
    // Sizes are given in points and converted at 144 dots per inch, so px is 2: a cross 8 points
    // wide takes 16 pixels.
    const double ppp = 144, px = ppp / 72;
    auto nuage = [&](const QVector<double>& t, const QVector<double>& y, const QColor& c, const QString& nom) {
        QCPGraph* g = plot->addGraph();
        g->setObjectName(nom);
        g->setLineStyle(QCPGraph::lsNone);
        g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssPlus, QPen(c, 1.5 * px), Qt::NoBrush, 8 * px));
        // The last argument tells QCustomPlot that the times are already sorted, so it skips its
        // own sort; the points must therefore stay in increasing time.
        g->setData(t, y, true);
        g->setSelectable(QCP::stNone);
        return g;
    };
    const QColor couleur = e.focus_courbe1 ? QColor(0xFF, 0x00, 0x00) : QColor(0x04, 0x97, 0xF2);
    // The excluded points are added first, so the kept ones are painted over them where crosses
    // overlap.
    nuage(t_exclus, y_exclus, QColor(0xB0, 0xB0, 0xB0), QStringLiteral("ln_exclus"));
    nuage(t_gardes, y_gardes, couleur, QStringLiteral("ln_retenus"));

    // Axes over every point drawn, with a margin.
    double tmin = INFINITY, tmax = -INFINITY, ymin = INFINITY, ymax = -INFINITY;
    for (const PointLogarithme& p : r->points) {
        tmin = std::min(tmin, p.t);
        tmax = std::max(tmax, p.t);
        ymin = std::min(ymin, p.ln);
        ymax = std::max(ymax, p.ln);
    }
    // The 1e-9 floor keeps an axis from having zero width when there is one point or all values
    // are equal. Times from 1 s to 11 s give a margin of 0.4 s and an axis from 0 to 11.4 s.
    const double mt = std::max(1e-9, (tmax - tmin) * 0.04), my = std::max(1e-9, (ymax - ymin) * 0.08);
    plot->xAxis->setRange(std::min(0.0, tmin - mt), tmax + mt);
    plot->yAxis->setRange(ymin - my, ymax + my);
    plot->xAxis->setLabel(QStringLiteral("Temps (") + e.unite_saisie + QStringLiteral(")"));
    plot->yAxis->setLabel(m->charge ? QStringLiteral("ln(E − u)") : QStringLiteral("ln(u)"));

    if (r->reussi) {
        // The plot takes ownership of the item on construction, so it is not deleted here.
        auto* droite = new QCPItemStraightLine(plot);
        droite->setObjectName(QStringLiteral("droite_logarithme"));
        droite->setSelectable(false);
        droite->setPen(QPen(Qt::black, 2 * px));
        // Two points one second apart fix the line, which the item extends across the axes:
        // ordinate 1.6 and slope −0.5 give (0, 1.6) and (1, 1.1).
        droite->point1->setCoords(0, r->ordonnee);
        droite->point2->setCoords(1, r->ordonnee + r->pente);
    }
    return lignes_logarithme(*r, m->charge, m->tau);
}
