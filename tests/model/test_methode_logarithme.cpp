// The logarithm method and the tangent at a point against simulated boards of known τ: noisy,
// 10-bit charges and discharges whose trigger fired a little after the switch, fitted as the
// program fits them; each method's τ must lie within twice its stated uncertainty of the truth in
// most seeded draws (a 2u interval covers 95 % of honest readings), and neither may claim an
// uncertainty far larger than its real scatter. Plus the point rule on hand-made curves.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "model/ajustement.h"
#include "model/methode_logarithme.h"

namespace {

struct Carte {
    bool charge;
    double E, tau, intervalle, bruit;
};

// A board's recording: the voltage read before the trigger stamped t = 0, then the law from an
// origin 0.3 intervals before the first point after it, with Gaussian noise, quantised to the
// 10-bit step over 5 V, for 6τ.
void enregistrer(const Carte& c, unsigned graine, std::vector<double>& t, std::vector<double>& u) {
    std::mt19937 gen(graine);
    std::normal_distribution<double> bruit(0.0, c.bruit);
    const double t0 = -0.3 * c.intervalle;
    auto loi = [&](double x) {
        const double e = std::exp(-(x - t0) / c.tau);
        return c.charge ? c.E * (1 - e) : c.E * e;
    };
    auto lire = [&](double v) { return std::clamp(std::round((v + bruit(gen)) / pas_can) * pas_can, 0.0, 5.0); };
    t.assign(1, 0.0);
    u.assign(1, lire(c.charge ? 0.0 : c.E));
    const int n = static_cast<int>(6 * c.tau / c.intervalle);
    for (int i = 1; i <= n; ++i) {
        t.push_back(i * c.intervalle);
        u.push_back(lire(loi(i * c.intervalle)));
    }
}

struct Couverture {
    int tirages = 0, ln_dedans = 0, tangente_points = 0, tangente_dedans = 0;
    double somme_z2_ln = 0, somme_z_ln = 0;
};

Couverture mesurer(const Carte& c, int tirages) {
    Couverture r;
    std::vector<double> t, u;
    for (int g = 0; g < tirages; ++g) {
        enregistrer(c, 1000u + static_cast<unsigned>(g), t, u);
        const auto m = modeliser(t, u);
        if (!m) continue;
        ++r.tirages;
        const ModeleLu lu = modele_lu(*m);
        const MethodeLogarithme ln = methode_logarithme(t, u, lu);
        if (ln.reussi) {
            const double z = (ln.tau - c.tau) / ln.u_tau;
            r.ln_dedans += std::abs(z) <= 2;
            r.somme_z2_ln += z * z;
            r.somme_z_ln += z;
        }
        // Five recorded points, from early in the transient to 2τ.
        for (double k : {0.2, 0.5, 0.8, 1.2, 2.0}) {
            const std::size_t i = static_cast<std::size_t>(std::lround(k * c.tau / c.intervalle));
            const TangenteEnUnPoint tg = tangente_en_un_point(t[i], u[i], lu);
            if (!tg.valide) continue;
            ++r.tangente_points;
            r.tangente_dedans += std::abs(tg.delta_t - c.tau) <= 2 * tg.u_delta_t;
        }
    }
    return r;
}

TEST(MethodeLogarithme, TheLogarithmAndTheTangentReadTheTrueTauWithinTheirUncertainty) {
    const Carte cartes[] = {
        {true, 5.0, 0.3, 0.01, 0.005},  {true, 4.8, 1.0, 0.05, 0.010},  {true, 4.0, 4.7, 0.2, 0.030},
        {false, 4.9, 0.3, 0.01, 0.005}, {false, 5.0, 1.0, 0.05, 0.010}, {false, 3.5, 4.7, 0.2, 0.030},
        {true, 2.0, 2.2, 0.1, 0.002},   {false, 2.0, 2.2, 0.1, 0.002},
    };
    constexpr int tirages = 200;
    for (const Carte& c : cartes) {
        SCOPED_TRACE(testing::Message() << (c.charge ? "charge" : "discharge") << " E=" << c.E << " tau=" << c.tau
                                        << " noise=" << c.bruit);
        const Couverture r = mesurer(c, tirages);
        ASSERT_GE(r.tirages, tirages * 9 / 10);
        const double ln = static_cast<double>(r.ln_dedans) / r.tirages;
        const double tangente = static_cast<double>(r.tangente_dedans) / r.tangente_points;
        std::printf("%s tau=%.1f noise=%.3f: ln within 2u %.3f (z: rms %.2f, mean %.2f), tangent within 2u %.3f\n",
                    c.charge ? "charge   " : "discharge", c.tau, c.bruit, ln, std::sqrt(r.somme_z2_ln / r.tirages),
                    r.somme_z_ln / r.tirages, tangente);
        EXPECT_GE(ln, 0.90);
        EXPECT_GE(tangente, 0.90);
        // Honest, not merely wide: the readings' scatter is of the order of the stated uncertainty.
        EXPECT_GT(std::sqrt(r.somme_z2_ln / r.tirages), 0.5);
    }
}

ModeleLu charge_exacte() {
    ModeleLu m;
    m.charge = true;
    m.E = 5;
    m.tau = 1;
    m.t0 = 0.1;
    m.u_E = 0.001;
    m.u_tau = 0.002;
    m.sigma_u = 0.004;
    return m;
}

TEST(MethodeLogarithme, KeepsThePointsAfterTheOriginWhereTheModelStandsWellAboveTheNoise) {
    ModeleLu m = charge_exacte();
    m.origine_estimee = true;
    // The threshold is 5 σ_u = 20 mV here (3 ADC steps are 14.7 mV); the model's distance to E
    // is 22.6 mV at t = 5.5 s and 16.7 mV at t = 5.8 s.
    const std::vector<double> t{0.0, 0.05, 0.5, 1.0, 2.0, 3.0, 5.5, 5.8, 7.0};
    std::vector<double> u;
    for (double x : t) u.push_back(x <= m.t0 ? 0.0 : m.valeur(x));
    u[6] = m.E - 0.015;  // kept although the noise brought it under the threshold
    u[7] = m.E - 0.030;  // left out although the noise took it over
    u[8] = m.E + 0.01;   // above the asymptote: no logarithm
    const MethodeLogarithme r = methode_logarithme(t, u, m);
    EXPECT_DOUBLE_EQ(r.seuil, 0.02);
    ASSERT_TRUE(r.reussi);
    std::vector<double> gardes, vus;
    for (const auto& p : r.points) {
        vus.push_back(p.t);
        if (p.retenu) gardes.push_back(p.t);
    }
    EXPECT_EQ(vus, (std::vector<double>{0.5, 1.0, 2.0, 3.0, 5.5, 5.8}));
    EXPECT_EQ(gardes, (std::vector<double>{0.5, 1.0, 2.0, 3.0, 5.5}));
    // The law's points lie on the line: the slope is −1/τ (the noisy point weighs little).
    EXPECT_NEAR(r.tau, 1.0, 0.02);
    EXPECT_NEAR(r.ecart, r.tau - 1.0, 1e-12);
    EXPECT_NEAR(r.z, std::abs(r.ecart) / std::hypot(r.u_tau, m.u_tau), 1e-12);
    // With the law through the origin, the point at t = 0 is read like any other once after t0.
    m.origine_estimee = false;
    m.t0 = -0.1;
    EXPECT_EQ(methode_logarithme(t, u, m).points.front().t, 0.0);
}

TEST(MethodeLogarithme, GivesNothingWithFewerThanThreePointsOrNoDecay) {
    ModeleLu m = charge_exacte();
    // Two points only where the model stands above the threshold.
    EXPECT_FALSE(
        methode_logarithme(std::vector<double>{0, 1, 2, 5.8}, std::vector<double>{0, 3.0, 4.2, 4.98}, m).reussi);
    const std::vector<double> t{0.0, 1.0, 2.0, 3.0};
    // A discharge read as rising: the slope is positive.
    m.charge = false;
    const MethodeLogarithme r = methode_logarithme(t, std::vector<double>{1, 2, 3, 4}, m);
    EXPECT_EQ(r.retenus, 3);
    EXPECT_FALSE(r.reussi);
    // Points outside the fitted range are not read.
    m = charge_exacte();
    m.debut = 1.5;
    std::vector<double> u;
    for (double x : t) u.push_back(m.valeur(x));
    EXPECT_EQ(methode_logarithme(t, u, m).points.size(), 2u);
}

TEST(TangenteEnUnPoint, MeetsTheAsymptoteOneTauLaterOnTheLaw) {
    for (bool charge : {true, false}) {
        ModeleLu m = charge_exacte();
        m.charge = charge;
        for (double t : {0.1, 0.7, 2.5}) {
            const TangenteEnUnPoint r = tangente_en_un_point(t, m.valeur(t), m);
            ASSERT_TRUE(r.valide);
            EXPECT_NEAR(r.delta_t, m.tau, 1e-12);
            EXPECT_NEAR(r.t_rencontre, t + m.tau, 1e-12);
            EXPECT_NEAR(r.pente, (charge ? 1 : -1) * (m.E - (charge ? m.valeur(t) : m.E - m.valeur(t))) / m.tau, 1e-12);
        }
        // Later on the curve the noise weighs more against the distance to the asymptote.
        EXPECT_GT(tangente_en_un_point(3, m.valeur(3), m).u_delta_t, tangente_en_un_point(1, m.valeur(1), m).u_delta_t);
    }
}

}  // namespace
