// The exponential fit on recordings shaped like the instrument's, its failure paths and the
// texts it produces.

#include <gtest/gtest.h>

#include <QLocale>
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

TEST(Ajustement, FindsEAndTauOnRealisticRecordings) {
    for (bool charge : {true, false})
        for (double E : {1.0, 5.0, 9.0, 12.0})
            for (double tau : {0.5, 2.0, 5.0, 20.0, 60.0, 200.0, 600.0})
                for (double intervalle : {0.5, 1.0, 2.0, 5.0}) {
                    if (tau < 2 * intervalle) continue;
                    SCOPED_TRACE(testing::Message() << (charge ? "charge" : "decharge") << " E=" << E << " tau=" << tau
                                                    << " intervalle=" << intervalle);
                    const auto c = enregistrement_synthetique(charge, E, tau, intervalle);
                    const auto m = modeliser(c.t, c.u, origine_fixe);
                    ASSERT_TRUE(m.has_value());
                    EXPECT_EQ(m->charge, charge);
                    EXPECT_NEAR(m->E, E, 0.02 * E);
                    EXPECT_NEAR(m->tau, tau, 0.05 * tau);
                }
}

TEST(Ajustement, IrregularSampleTimesKeepTheAccuracy) {
    // Real samples are at least the interval apart, a little more at times: the same accuracy.
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> retard(0.0, 0.08);
    for (bool charge : {true, false})
        for (double tau : {2.0, 60.0, 600.0}) {
            SCOPED_TRACE(testing::Message() << charge << " tau=" << tau);
            const auto modele = enregistrement_synthetique(charge, 5, tau, 0.5);
            std::vector<double> t{0}, u{modele.u.front()};
            for (size_t i = 1; i < modele.t.size(); ++i) {
                t.push_back(t.back() + 0.5 + retard(gen));
                u.push_back(charge ? 5 * (1 - std::exp(-t.back() / tau)) : 5 * std::exp(-t.back() / tau));
            }
            const auto m = modeliser(t, u, origine_fixe);
            ASSERT_TRUE(m.has_value());
            EXPECT_NEAR(m->E, 5, 0.01);
            EXPECT_NEAR(m->tau, tau, 0.01 * tau);
        }
}

TEST(Ajustement, CoarseSamplingGivesFiniteValues) {
    // tau between one and two sampling intervals: few points on the slope, but still a model.
    for (bool charge : {true, false})
        for (double intervalle : {1.0, 2.0, 5.0})
            for (double facteur : {1.0, 1.5, 1.9}) {
                SCOPED_TRACE(testing::Message() << charge << " " << intervalle << " " << facteur);
                const auto c = enregistrement_synthetique(charge, 5, facteur * intervalle, intervalle);
                const auto m = modeliser(c.t, c.u, origine_fixe);
                ASSERT_TRUE(m.has_value());
                EXPECT_TRUE(std::isfinite(m->E) && std::isfinite(m->tau));
                EXPECT_GT(m->tau, 0);
            }
}

TEST(Ajustement, DegenerateCurvesDoNotCrash) {
    struct Cas {
        const char* nom;
        std::vector<double> t, u;
    };
    const std::vector<Cas> cas = {
        {"vide", {}, {}},
        {"un point", {0}, {2.5}},
        {"deux points", {0, 1}, {0.1, 3.0}},
        {"deux points egaux", {0, 1}, {2.0, 2.0}},
        {"plate", {0, 1, 2, 3, 4, 5, 6, 7}, {2.5, 2.5, 2.5, 2.5, 2.5, 2.5, 2.5, 2.5}},
        {"plate a zero", {0, 1, 2, 3, 4, 5}, {0, 0, 0, 0, 0, 0}},
        {"temps tous nuls", {0, 0, 0, 0}, {0, 1, 2, 3}},
        {"temps dans le desordre", {0, 3000, 1, 2, -650, 650}, {0, 5, 1, 2, 0, 5}},
        {"pas irreguliers", {0, 0.5, 1.1, 1.5, 2.7, 3.0, 9.0, 30.0}, {0, 1, 1.8, 2.3, 3.3, 3.6, 4.8, 5.0}},
        {"bruit seul", {0, 1, 2, 3, 4, 5, 6, 7}, {0.01, 0.0, 0.02, 0.0, 0.01, 0.0, 0.0, 0.02}},
        {"tension non finie", {0, 1, 2}, {0, NAN, 3}},
        {"longueurs differentes", {0, 1, 2}, {0, 1}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const auto m = modeliser(c.t, c.u, origine_fixe);
        if (!m) continue;  // the failure path is a valid answer
        EXPECT_TRUE(std::isfinite(m->E));
        EXPECT_TRUE(std::isfinite(m->tau));
        for (double y : m->y_modelisation) EXPECT_TRUE(std::isfinite(y));
    }
    EXPECT_FALSE(modeliser(std::vector<double>{0}, std::vector<double>{2.5}, origine_fixe).has_value());
    EXPECT_FALSE(ajuster(Loi::Charge, std::vector<double>{}, std::vector<double>{}).reussi);
}

TEST(Ajustement, CurveEndsDecideChargeOrDischarge) {
    struct Cas {
        std::vector<double> u;
        bool charge;
    };
    for (const auto& c : std::vector<Cas>{{{0, 3, 4.9}, true},
                                          {{4.9, 2, 0.1}, false},
                                          {{2, 4, 2}, false},  // equal ends: discharge
                                          {{3}, false},
                                          {{}, false}}) {
        EXPECT_EQ(est_une_charge(c.u), c.charge);
    }
    // A bump whose ends are equal is fitted with the discharge law.
    const std::vector<double> t{0, 1, 2, 3, 4}, u{1.0, 1.5, 1.8, 1.4, 1.0};
    const auto m = modeliser(t, u, origine_fixe);
    if (m) {
        EXPECT_FALSE(m->charge);
    }

    EtatApplication etat;
    etat.mesure_tension1 = {5, 1};
    etat.mesure_tension2 = {0, 4};
    EXPECT_FALSE(est_une_charge(etat));
    etat.focus_courbe1 = false;
    etat.focus_courbe2 = true;
    EXPECT_TRUE(est_une_charge(etat));
}

TEST(Ajustement, ModelCurveHasAHundredPointsUpToTheLastTime) {
    for (bool charge : {true, false}) {
        auto c = enregistrement_synthetique(charge, 5, 4.7, 0.5, 37.3);
        c.t.back() = 37.3;  // a last time that i/99 does not hit by itself
        const auto m = modeliser(c.t, c.u, origine_fixe);
        ASSERT_TRUE(m.has_value());
        ASSERT_EQ(m->x_modelisation.size(), 100u);
        ASSERT_EQ(m->y_modelisation.size(), 100u);
        EXPECT_EQ(m->x_modelisation.front(), 0.0);
        EXPECT_EQ(m->x_modelisation.back(), 37.3);
        EXPECT_DOUBLE_EQ(m->x_modelisation[33], 37.3 * 33 / 99);
        EXPECT_EQ(m->temps_maxi_modelisation, 37.3);
        // The charge model starts at 0 V and the discharge model at E, whatever the first voltage.
        EXPECT_EQ(m->y_modelisation.front(), charge ? 0.0 : m->E);
        // Ordinates come from b itself, not from 1 / tau.
        const double x = m->x_modelisation[50];
        EXPECT_EQ(m->y_modelisation[50], charge ? fonction_charge(x, m->E, m->b) : fonction_decharge(x, m->E, m->b));
    }
}

TEST(Ajustement, NegativeTauKeepsItsSign) {
    // A curve that grows faster and faster: the charge law fits it with a < 0 and b < 0.
    std::vector<double> t, u;
    for (int i = 0; i <= 20; ++i) {
        t.push_back(i * 0.5);
        u.push_back(0.5 * (std::exp(0.1 * i * 0.5) - 1));
    }
    const auto m = modeliser(t, u, origine_fixe);
    ASSERT_TRUE(m.has_value());
    EXPECT_NEAR(m->tau, -10, 1e-3);
    EXPECT_NEAR(m->E, -0.5, 1e-4);
    EXPECT_EQ(m->texte_tau, QStringLiteral("τ = -10.00 s"));
    EXPECT_EQ(m->texte_E, QStringLiteral("E = -0.50 V"));
}

TEST(Ajustement, TextsHaveAPointWhateverTheLocale) {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const auto c = enregistrement_synthetique(true, 5.1, 4.7, 0.5);
    const auto m = modeliser(c.t, c.u, origine_fixe);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->texte_E, QStringLiteral("E = ") + QString::number(m->E, 'f', 2) + QStringLiteral(" V"));
    EXPECT_TRUE(m->texte_E.startsWith(QStringLiteral("E = 5.1")));
    EXPECT_TRUE(m->texte_tau.startsWith(QStringLiteral("τ = 4.")));
    EXPECT_TRUE(m->texte_tau.endsWith(QStringLiteral(" s")));
    EXPECT_EQ(texte_deux_decimales(5.1), QStringLiteral("5.10"));
    EXPECT_EQ(texte_deux_decimales(0.63 * 10 / 3), QStringLiteral("2.10"));
    EXPECT_EQ(texte_deux_decimales(-3.456), QStringLiteral("-3.46"));
    // The origin ends at the place of its uncertainty's second digit; one that rounds to zero there
    // is the instant 0, without a minus sign; without an uncertainty, two decimals.
    EXPECT_EQ(texte_t0(-0.0004, 0.011), QStringLiteral("t₀ = 0.000 s"));
    EXPECT_EQ(texte_t0(-0.0526, 0.011), QStringLiteral("t₀ = -0.053 s"));
    EXPECT_EQ(texte_t0(8.9712, 0.12), QStringLiteral("t₀ = 8.97 s"));
    EXPECT_EQ(texte_t0(-0.004, NAN), QStringLiteral("t₀ = 0.00 s"));
    EXPECT_EQ(texte_t0(-0.006, NAN), QStringLiteral("t₀ = -0.01 s"));
    QLocale::setDefault(QLocale::c());
}

TEST(Ajustement, ThreeDecimalTextIsTheShortest) {
    struct Cas {
        double v;
        const char* texte;
    };
    for (const auto& c : std::vector<Cas>{
             {0.63 * 10 / 3, "2.1"},
             {3.0, "3.0"},
             {0.63 * 2.5, "1.575"},
             {0.37 * 4.9, "1.813"},
             {2.0625, "2.062"},  // an exact tie goes to the even neighbour
             {2.0635, "2.063"},  // 2.0635 is stored a little below the tie
             {1234.56789, "1234.568"},
             {0.0004, "0.0"},
             {-1.5, "-1.5"},
             {-0.0001, "-0.0"},
             {100.0, "100.0"},
         }) {
        EXPECT_EQ(texte_trois_decimales_court(c.v), QString::fromUtf8(c.texte)) << c.v;
    }
}

}  // namespace
