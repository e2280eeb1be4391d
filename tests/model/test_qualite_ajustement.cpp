// How good a fit is: the uncertainties of E and tau against a certified reference problem and
// against the spread of many noisy draws, the residual, the texts that show them, and what
// degenerate curves give (a model only when it means something).

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/texte_nombre.h"
#include "model/ajustement.h"
#include "model/enregistrement_synthetique.h"

namespace {

// The law through the origin: the behaviour these cases were written for.
const OptionsModelisation origine_fixe = [] {
    OptionsModelisation o;
    o.origine_fixe = true;
    return o;
}();

OptionsModelisation avec_loi(Loi loi) {
    OptionsModelisation o = origine_fixe;
    o.loi = loi;
    return o;
}

// NIST StRD nonlinear regression problem Misra1a (lower difficulty): y = b1 (1 - e^(-b2 x)),
// which is the charge law with a = b1 and b = b2.
const std::vector<double> misra1a_x{77.6,  114.9, 141.1, 190.8, 239.9, 289.0, 332.8,
                                    378.4, 434.8, 477.3, 536.8, 593.1, 689.1, 760.0};
const std::vector<double> misra1a_y{10.07, 14.73, 17.94, 23.93, 29.61, 35.18, 40.02,
                                    44.82, 50.76, 55.05, 61.01, 66.40, 75.47, 81.78};
constexpr double b1 = 2.3894212918E+02, sd_b1 = 2.7070075241E+00;
constexpr double b2 = 5.5015643181E-04, sd_b2 = 7.2668688436E-06;
constexpr double rss_certifiee = 1.2455138894E-01;

TEST(QualiteAjustement, MatchesTheCertifiedMisra1aValues) {
    const ResultatAjustement r = ajuster(Loi::Charge, misra1a_x, misra1a_y);
    ASSERT_TRUE(r.reussi);
    EXPECT_FALSE(r.echelon);
    EXPECT_NEAR(r.a, b1, 1e-7 * b1);
    EXPECT_NEAR(r.b, b2, 1e-7 * b2);
    EXPECT_NEAR(r.rss, rss_certifiee, 1e-7 * rss_certifiee);
    EXPECT_NEAR(r.u_a, sd_b1, 1e-5 * sd_b1);
    EXPECT_NEAR(r.u_b, sd_b2, 1e-5 * sd_b2);

    // In the (E, tau) form the application shows: tau = 1 / b2 and, to first order,
    // u(tau) = u(b2) / b2², checked to three significant digits.
    const auto m = modeliser(misra1a_x, misra1a_y, origine_fixe);
    ASSERT_TRUE(m.has_value());
    EXPECT_TRUE(m->charge);
    EXPECT_NEAR(m->E, b1, 5e-4 * b1);
    EXPECT_NEAR(m->u_E, sd_b1, 5e-4 * sd_b1);
    EXPECT_NEAR(m->tau, 1 / b2, 5e-4 / b2);
    const double sd_tau = sd_b2 / (b2 * b2);
    EXPECT_NEAR(m->u_tau, sd_tau, 5e-4 * sd_tau);
    EXPECT_NEAR(m->residu, std::sqrt(rss_certifiee / 14), 1e-6);
    EXPECT_EQ(m->points, 14);
}

TEST(QualiteAjustement, UncertaintyEqualsTheSpreadOfTheDraws) {
    // Many draws of the same curve with fresh Gaussian noise: the standard deviation of the fitted
    // E and tau over the draws is what the reported uncertainties claim, within 20 %.
    struct Cas {
        bool charge;
        double tau, intervalle, duree, bruit;
    };
    for (const Cas& c : {Cas{true, 2.0, 0.1, 12, 0.05}, Cas{false, 20.0, 1.0, 60, 0.02}}) {
        SCOPED_TRACE(c.charge ? "charge" : "decharge");
        std::mt19937 gen(13);
        std::normal_distribution<double> bruit(0.0, c.bruit);
        constexpr int tirages = 400;
        double somme_E = 0, somme_E2 = 0, somme_tau = 0, somme_tau2 = 0, u_E = 0, u_tau = 0;
        for (int k = 0; k < tirages; ++k) {
            std::vector<double> t, u;
            for (double x = 0; x <= c.duree + 1e-9; x += c.intervalle) {
                t.push_back(x);
                u.push_back((c.charge ? 5 * (1 - std::exp(-x / c.tau)) : 5 * std::exp(-x / c.tau)) + bruit(gen));
            }
            const auto m = modeliser(t, u, avec_loi(c.charge ? Loi::Charge : Loi::Decharge));
            ASSERT_TRUE(m.has_value());
            somme_E += m->E;
            somme_E2 += m->E * m->E;
            somme_tau += m->tau;
            somme_tau2 += m->tau * m->tau;
            u_E += m->u_E / tirages;
            u_tau += m->u_tau / tirages;
        }
        const double sd_E = std::sqrt((somme_E2 - somme_E * somme_E / tirages) / (tirages - 1));
        const double sd_tau = std::sqrt((somme_tau2 - somme_tau * somme_tau / tirages) / (tirages - 1));
        EXPECT_NEAR(sd_E / u_E, 1, 0.2);
        EXPECT_NEAR(sd_tau / u_tau, 1, 0.2);
    }
}

TEST(QualiteAjustement, DegenerateCurvesGiveAModelOnlyWhenItMeansSomething) {
    std::mt19937 gen(5);
    std::normal_distribution<double> bruit(0.0, 0.01);
    auto bruitee = [&](std::vector<double> u) {
        for (double& v : u) v += bruit(gen);
        return u;
    };
    auto instants = [](int n, double pas) {
        std::vector<double> t;
        for (int i = 0; i < n; ++i) t.push_back(i * pas);
        return t;
    };
    auto palier = [](int n, double debut, double suite) {
        std::vector<double> u(n, suite);
        u[0] = debut;
        return u;
    };
    const auto rapide_charge = enregistrement_synthetique(true, 5, 0.05, 1, 30);
    const auto rapide_decharge = enregistrement_synthetique(false, 5, 0.05, 1, 30);
    const auto lente_charge = enregistrement_synthetique(true, 5, 3e6, 1e5, 2e7);
    const auto lente_decharge = enregistrement_synthetique(false, 5, 3e6, 1e5, 2e7);

    enum class Attendu { Echec, Modele, Echelon };
    struct Cas {
        const char* nom;
        std::vector<double> t, u;
        Attendu attendu;
        bool charge = true;
        double E = 0, tau = 0;  // expected values for a model; for a step tau is the interval
    };
    const std::vector<Cas> cas = {
        {"un point", {0}, {2.5}, Attendu::Echec},
        {"deux points", {0, 1}, {5, 2}, Attendu::Echec},
        {"trois points",
         {0, 1, 2},
         {0, 5 * (1 - std::exp(-1.0)), 5 * (1 - std::exp(-2.0))},
         Attendu::Modele,
         true,
         5,
         1},
        {"plate", instants(30, 1), std::vector<double>(30, 2.5), Attendu::Echec},
        {"plate bruitee", instants(30, 1), bruitee(std::vector<double>(30, 2.5)), Attendu::Echec},
        {"bruit seul", instants(60, 0.5), bruitee(std::vector<double>(60, 0)), Attendu::Echec},
        {"bruit seul court", {0, 1, 2, 3, 4, 5, 6, 7}, {0.01, 0.0, 0.02, 0.0, 0.01, 0.0, 0.0, 0.02}, Attendu::Echec},
        {"echelon montant", instants(100, 1), palier(100, 0, 5), Attendu::Echelon, true, 5, 1},
        {"echelon descendant", instants(100, 1), palier(100, 5, 0), Attendu::Echelon, false, 5, 1},
        {"echelon montant bruite", instants(31, 0.5), bruitee(palier(31, 0, 5)), Attendu::Echelon, true, 5, 0.5},
        {"echelon descendant bruite", instants(31, 0.5), bruitee(palier(31, 5, 0)), Attendu::Echelon, false, 5, 0.5},
        {"tau tres court, charge", rapide_charge.t, rapide_charge.u, Attendu::Echelon, true, 5, 1},
        {"tau tres court, decharge", rapide_decharge.t, rapide_decharge.u, Attendu::Echelon, false, 5, 1},
        {"temps enormes, charge", lente_charge.t, lente_charge.u, Attendu::Modele, true, 5, 3e6},
        {"temps enormes, decharge", lente_decharge.t, lente_decharge.u, Attendu::Modele, false, 5, 3e6},
        // The voltage jumps in the middle of the recording: no exponential of this kind fits it.
        {"saut au milieu", instants(30, 1),
         [] {
             std::vector<double> u(30, 0);
             std::fill(u.begin() + 15, u.end(), 5);
             return u;
         }(),
         Attendu::Echec},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const auto m = modeliser(c.t, c.u, origine_fixe);
        if (c.attendu == Attendu::Echec) {
            EXPECT_FALSE(m.has_value()) << "E=" << m->E << " tau=" << m->tau;
            continue;
        }
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->charge, c.charge);
        EXPECT_NEAR(m->E, c.E, 0.02 * c.E);
        EXPECT_TRUE(std::isfinite(m->u_E) && m->u_E >= 0);
        EXPECT_TRUE(std::isfinite(m->residu));
        for (double y : m->y_modelisation) EXPECT_TRUE(std::isfinite(y));
        if (c.attendu == Attendu::Modele) {
            EXPECT_NEAR(m->tau, c.tau, 0.03 * c.tau);
            EXPECT_TRUE(std::isfinite(m->u_tau) && m->u_tau >= 0);
        } else {
            // The transient ended before the first sample: tau is only bounded, below the interval.
            EXPECT_GT(m->tau, 0);
            EXPECT_LT(m->tau, c.tau);
            EXPECT_TRUE(std::isnan(m->u_tau));
            EXPECT_EQ(m->texte_u_tau, QStringLiteral("τ ≤ ") + texte_deux_decimales(m->tau) + QStringLiteral(" s"));
        }
    }
}

TEST(QualiteAjustement, NegativeTauStaysAModel) {
    // A voltage that grows faster and faster is fitted with b < 0, as before, with its uncertainties.
    std::vector<double> t, u;
    for (int i = 0; i <= 20; ++i) {
        t.push_back(i * 0.5);
        u.push_back(0.5 * (std::exp(0.05 * i) - 1) + (i % 2 ? 0.002 : -0.002));
    }
    const auto m = modeliser(t, u, origine_fixe);
    ASSERT_TRUE(m.has_value());
    EXPECT_NEAR(m->tau, -10, 0.2);
    EXPECT_TRUE(std::isfinite(m->u_tau) && m->u_tau > 0);
}

TEST(QualiteAjustement, UncertaintyTextsRoundEachFigure) {
    EXPECT_EQ(texte_incertitudes(0.012, 2, 0.034, 0.0043, QStringLiteral("   ")),
              QStringLiteral("u(E) = 0.012 V   u(τ) = 0.034 s   écart quadratique moyen : 4.3 mV"));
    EXPECT_EQ(texte_incertitudes(0.0043, 0.2, NAN, 0.0126, QStringLiteral("\n")),
              QStringLiteral("u(E) = 0.0043 V\nτ ≤ 0.20 s\nécart quadratique moyen : 13 mV"));
    struct Cas {
        double u;
        const char* texte;
    };
    // Two significant digits always, in fixed notation; the rounded value decides the place.
    for (const Cas& c : {Cas{1.234, "1.2"}, Cas{0.01, "0.010"}, Cas{0.00987, "0.0099"}, Cas{0, "0"},
                         Cas{24.0094, "24"}, Cas{1.2e-5, "0.000012"}, Cas{0.0996, "0.10"}, Cas{0.125, "0.12"},
                         Cas{0.135, "0.14"}, Cas{3456, "3500"}})
        EXPECT_EQ(texte_incertitude(c.u), QString::fromLatin1(c.texte)) << c.u;
    struct Place {
        double u;
        int decimales;
    };
    for (const Place& c : {Place{0.034, 3}, Place{0.0996, 2}, Place{1.2, 1}, Place{24, 0}, Place{3456, 0},
                           Place{NAN, 2}, Place{0, 2}})
        EXPECT_EQ(decimales_selon_incertitude(c.u), c.decimales) << c.u;
}

}  // namespace
