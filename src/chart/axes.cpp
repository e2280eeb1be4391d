/*
 * Computes the ranges of the voltage and time axes from the recorded curves and the user's
 * settings. The scans for extremes feed the automatic range, whose right end feeds the time refit,
 * while the largest voltage feeds the voltage refit. echelle_refaite applies both refits to the
 * state record, and calculer_axes combines its result with the user maximum into what a redraw
 * shows. Nothing here modifies the record: results are returned by value.
 */
#include "chart/axes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/validation_options.h"

namespace {

constexpr double borne_entiere = 1e15;  // far above any voltage or duration, well inside long long
constexpr double marge_relative = 0.05;

// Serves both the initializer_list and the vector overloads. NaN and infinities are skipped, so
// one garbled sample cannot stretch an axis.
template <typename Series>
std::optional<double> extreme(const Series& series, bool plus_grand) {
    std::optional<double> r;
    for (std::span<const double> s : series)
        for (double v : s) {
            if (!std::isfinite(v)) continue;
            if (!r || (plus_grand ? v > *r : v < *r)) r = v;
        }
    return r;
}

template <typename Series>
PlageAxe plage(const Series& series) {
    auto bas = extreme(series, false);
    auto haut = extreme(series, true);
    // The exact maximum of 1 doubles as the mark for "nothing drawn", which fin_temps_refit and
    // fin_temps_detache test for.
    if (!bas || !haut) return {0, 1};
    double a = *bas, b = *haut;
    // The threshold is relative, so a span of mere rounding noise counts as flat. A constant 5
    // opens to 4.75..5.25, then the margin below makes it 4.725..5.275.
    if (b - a <= std::max(std::abs(a), std::abs(b)) * 1e-15) {
        if (a == 0 && b == 0) {
            a = -marge_relative;
            b = marge_relative;
        } else {
            a -= marge_relative * std::abs(a);
            b += marge_relative * std::abs(b);
        }
    }
    const double delta = (b - a) * marge_relative;
    return {a - delta, b + delta};
}

}  // namespace

long long partie_entiere(double v) {
    if (std::isnan(v)) return 0;
    // Bounds are tested before the cast, because converting a double outside the range of long
    // long is undefined; infinities end here too.
    if (v >= borne_entiere) return static_cast<long long>(borne_entiere);
    if (v <= -borne_entiere) return -static_cast<long long>(borne_entiere);
    return static_cast<long long>(std::trunc(v));
}

long long regle_axe_tension(long long tension_maxi_axe, double u) {
    // With a top of 2, u = 1.5 gives trunc(1.7) + 1 = 2, no change, and u = 1.9 gives 3. A NaN
    // fails the comparison and keeps the top.
    if (u + 0.5 >= static_cast<double>(tension_maxi_axe)) return partie_entiere(u + 0.2) + 1;
    return tension_maxi_axe;
}

// 1.7 V gives a top of 2, but 1.8 V gives 3: at least about a quarter of a volt stays free above
// the curve.
long long sommet_tension_refit(double tension_max) { return partie_entiere(tension_max + 0.25) + 1; }

long long fin_temps_refit(double fin_automatique, long long duree_totale) {
    if (fin_automatique == 1 || std::isnan(fin_automatique)) return duree_totale;
    // An end already even still moves up: 30 gives 32, as does 31.5.
    return (partie_entiere(fin_automatique / 2) + 1) * 2;
}

double fin_temps_detache(long long duree_totale, const std::vector<std::span<const double>>& temps_dessines,
                         std::optional<double> fin_principale) {
    // Without a set duration the end starts at 1, which keeps the axis wider than zero.
    double fin = duree_totale > 0 ? static_cast<double>(duree_totale) : 1.0;
    const PlageAxe automatique = plage_automatique(temps_dessines);
    if (automatique.max != 1 && std::isfinite(automatique.max))
        fin = std::max(fin, static_cast<double>(fin_temps_refit(automatique.max, duree_totale)));
    if (fin_principale && std::isfinite(*fin_principale)) fin = std::max(fin, *fin_principale);
    return fin;
}

std::optional<double> maximum_series(std::initializer_list<std::span<const double>> series) {
    return extreme(series, true);
}

std::optional<double> minimum_series(std::initializer_list<std::span<const double>> series) {
    return extreme(series, false);
}

PlageAxe plage_automatique(std::initializer_list<std::span<const double>> series) { return plage(series); }

PlageAxe plage_automatique(const std::vector<std::span<const double>>& series) { return plage(series); }

PlageAxe plage_tension_affichee(double sommet, std::optional<double> tension_min) {
    if (sommet > 0) return {0, sommet};
    // A minimum of -3.4 V gives floor(-3.4) - 1 = -5, hence the range [-5, 0].
    const double bas = tension_min && *tension_min < 0 ? std::floor(*tension_min) - 1 : -1;
    return {bas, 0};
}

std::optional<double> tension_maxi_utilisateur(const QString& saisie) {
    // Read as the Options dialog read it when it took the text.
    const std::optional<double> v = lire_nombre(saisie);
    if (!v || *v <= 0) return std::nullopt;
    return v;
}

EchelleRefaite echelle_refaite(const EtatApplication& e) {
    EchelleRefaite r;
    r.duree_totale = e.duree_totale;
    const bool donnees = !e.mesure_tension1.empty() || !e.mesure_tension2.empty();
    // Leaving tension_maxi_axe empty tells calculer_axes that no refit took place.
    if (e.enregistrement || !donnees) return r;
    // Hidden curves count for the voltage top, only drawn ones for the time end.
    if (auto tension_max = maximum_series({e.mesure_tension1, e.mesure_tension2}))
        r.tension_maxi_axe = sommet_tension_refit(*tension_max);
    std::vector<std::span<const double>> dessinees;
    if (e.affichage_tension1) dessinees.emplace_back(e.mesure_temps1);
    if (e.affichage_tension2) dessinees.emplace_back(e.mesure_temps2);
    // Times from 0 to 10 give an automatic end of 10.5, refitted to 12. With both curves hidden
    // the list is empty and the duration stays.
    r.duree_totale = fin_temps_refit(plage_automatique(dessinees).max, e.duree_totale);
    return r;
}

AxesGraphique calculer_axes(const EtatApplication& e) {
    AxesGraphique a;
    const auto maxi_utilisateur = tension_maxi_utilisateur(e.tension_maxi_saisie);
    a.ymax_axe = maxi_utilisateur ? *maxi_utilisateur : static_cast<double>(e.tension_maxi_axe);
    double sommet = a.ymax_axe;

    const EchelleRefaite echelle = echelle_refaite(e);
    std::optional<double> tension_min;
    // A refitted top replaces the user maximum as well, while ymax_axe keeps the value from
    // before. The minimum matters only when that top is 0 or less.
    if (echelle.tension_maxi_axe) {
        sommet = static_cast<double>(*echelle.tension_maxi_axe);
        tension_min = minimum_series({e.mesure_tension1, e.mesure_tension2});
    }
    a.tension = plage_tension_affichee(sommet, tension_min);
    a.xmax_axe = static_cast<double>(echelle.duree_totale);
    return a;
}

GraduationsTension graduations_tension(double place, double largeur, double marge, double marge_mini, double taille,
                                       double taille_mini) {
    if (largeur + marge <= place) return {marge, taille};
    // The gap absorbs the excess first: with place 50, width 44 and gaps of 10 down to 4, the gap
    // becomes 6 and the size is unchanged.
    if (largeur + marge_mini <= place) return {place - largeur, taille};
    // A label's width follows its font size.
    const double reste = place - marge_mini;
    // With place 50, smallest gap 4, width 60 and size 12, this gives floor(12 * 46 / 60) = 9.
    // Rounding down keeps the labels within the room, unless the minimum size takes over.
    const double reduite = reste > 0 && largeur > 0 ? std::floor(taille * reste / largeur) : taille_mini;
    // std::clamp requires taille_mini to be no larger than taille.
    return {marge_mini, std::clamp(reduite, taille_mini, taille)};
}
