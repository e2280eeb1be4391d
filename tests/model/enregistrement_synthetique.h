#pragma once
// Recordings shaped like the instrument's: a sample every `intervalle` seconds from time 0, the
// law plus 10 mV of Gaussian noise from a fixed seed, quantised to 10-bit steps over a range of
// max(5 V, E) and clipped to that range. The first point is the voltage before the trigger.

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

struct CourbeSynthetique {
    std::vector<double> t, u;
};

inline double duree_synthetique(double tau) { return std::min(3600.0, std::max(30.0, 6 * tau)); }

inline CourbeSynthetique enregistrement_synthetique(bool charge, double E, double tau, double intervalle,
                                                    double duree = -1, unsigned graine = 2024) {
    if (duree < 0) duree = duree_synthetique(tau);
    const double plage = std::max(5.0, E);
    const double pas = plage / 1023;
    std::mt19937 gen(graine);
    std::normal_distribution<double> bruit(0.0, 0.01);
    CourbeSynthetique c;
    const long n = static_cast<long>(std::floor(duree / intervalle + 1e-9)) + 1;
    for (long i = 0; i < n; ++i) {
        const double t = i * intervalle;
        const double loi = charge ? E * (1 - std::exp(-t / tau)) : E * std::exp(-t / tau);
        const double v = std::clamp(std::round((loi + bruit(gen)) / pas) * pas, 0.0, plage);
        c.t.push_back(t);
        c.u.push_back(v);
    }
    return c;
}
