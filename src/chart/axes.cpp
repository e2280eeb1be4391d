#include "chart/axes.h"

#include <cmath>
#include <limits>

namespace {

constexpr double borne_entiere = 1e15;  // far above any voltage or duration, well inside long long
constexpr double marge_relative = 0.05;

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
    if (!bas || !haut) return {0, 1};
    double a = *bas, b = *haut;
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
    if (v >= borne_entiere) return static_cast<long long>(borne_entiere);
    if (v <= -borne_entiere) return -static_cast<long long>(borne_entiere);
    return static_cast<long long>(std::trunc(v));
}

long long regle_axe_tension(long long tension_maxi_axe, double u) {
    if (u + 0.5 >= static_cast<double>(tension_maxi_axe)) return partie_entiere(u + 0.2) + 1;
    return tension_maxi_axe;
}

long long sommet_tension_refit(double tension_max) { return partie_entiere(tension_max + 0.25) + 1; }

long long fin_temps_refit(double fin_automatique, long long duree_totale) {
    if (fin_automatique == 1 || std::isnan(fin_automatique)) return duree_totale;
    return (partie_entiere(fin_automatique / 2) + 1) * 2;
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
    const double bas = tension_min && *tension_min < 0 ? std::floor(*tension_min) - 1 : -1;
    return {bas, 0};
}
