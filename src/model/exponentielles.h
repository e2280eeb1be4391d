#pragma once
// e^(-b x) over a series of times, as the fits need it at every trial rate. Pure; any thread.

#include <algorithm>
#include <cmath>
#include <span>

// Beyond this exponent e^z overflows a double.
inline constexpr double exposant_maxi = 700;

// Writes e^(-b x[i]) into e[i] (both of the same size). When `deborde` is set, some exponent
// passes exposant_maxi: each value is then computed alone, capped at e^exposant_maxi. Otherwise
// samples usually come at a steady interval, e^(-b x) steps by one factor, and a product per point
// replaces an exponential (the error stays near n ulps).
inline void exponentielles(std::span<const double> x, double b, bool deborde, std::span<double> e) {
    const size_t n = x.size();
    if (n == 0) return;
    if (deborde) {
        for (size_t i = 0; i < n; ++i) e[i] = std::exp(std::min(-b * x[i], exposant_maxi));
        return;
    }
    e[0] = std::exp(-b * x[0]);
    double pas_precedent = NAN, facteur = 0;
    for (size_t i = 1; i < n; ++i) {
        const double pas = x[i] - x[i - 1];
        // Backward or huge steps could underflow or overflow the factor: direct value.
        if (!(pas >= 0) || std::abs(b * pas) > 300) {
            e[i] = std::exp(-b * x[i]);
            pas_precedent = NAN;
            continue;
        }
        if (pas != pas_precedent) {
            facteur = std::exp(-b * pas);
            pas_precedent = pas;
        }
        e[i] = e[i - 1] * facteur;
    }
}
