// Axis rules: the raise while recording, the refit between recordings and automatic scaling.
#include "chart/axes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

TEST(RegleAxeTension, RaisesOnlyWhenTheVoltageNearsTheTop) {
    struct Cas { long long top; double u; long long attendu; };
    const Cas cas[] = {
        {2, 1.6, 2},    // 2.1 ≥ 2, trunc(1.8) + 1 = 2
        {2, 1.85, 3},   // trunc(2.05) + 1
        {2, 1.49, 2},   // 1.99 < 2: unchanged
        {2, 1.5, 2},    // exactly at the margin
        {3, 4.98, 6},
        {10, 0.0, 10},  // never lowers
        {2, std::nan(""), 2},
        {2, 1e300, 1'000'000'000'000'001},  // saturated, no overflow
    };
    for (const Cas& c : cas) EXPECT_EQ(regle_axe_tension(c.top, c.u), c.attendu) << c.top << " " << c.u;
}

TEST(RefitAxes, VoltageTopAndTimeEnd) {
    struct Top { double max; long long attendu; };
    for (const Top& c : {Top{4.98, 6}, Top{2.74, 3}, Top{2.75, 4}, Top{3.0, 4}, Top{0.1, 1}, Top{-1.3, 0}, Top{-2.5, -1}})
        EXPECT_EQ(sommet_tension_refit(c.max), c.attendu) << c.max;

    struct Fin { double fin; long long duree, attendu; };
    for (const Fin& c : {Fin{31.5, 30, 32}, Fin{32, 30, 34}, Fin{0.4, 30, 2}, Fin{1.0, 30, 30}, Fin{0.9999, 30, 2}})
        EXPECT_EQ(fin_temps_refit(c.fin, c.duree), c.attendu) << c.fin;
}

TEST(PlageAutomatique, MarginsOfFivePercentAndTheEmptyCase) {
    const std::vector<double> vide, a{0, 10, 20}, b{5, 30}, seul{4}, zero{0};
    const std::vector<double> trous{std::nan(""), 2, std::numeric_limits<double>::infinity(), 6};

    PlageAxe p = plage_automatique({vide});
    EXPECT_EQ(p.min, 0);
    EXPECT_EQ(p.max, 1);  // exactly: the time refit keeps duree_totale on it
    EXPECT_EQ(plage_automatique({}).max, 1);

    p = plage_automatique({a, b});
    EXPECT_DOUBLE_EQ(p.min, -1.5);
    EXPECT_DOUBLE_EQ(p.max, 31.5);

    p = plage_automatique({seul});  // a single value is opened before the margin
    EXPECT_LT(p.min, 4);
    EXPECT_GT(p.max, 4);
    p = plage_automatique({zero});
    EXPECT_LT(p.min, 0);
    EXPECT_GT(p.max, 0);
    EXPECT_LT(p.max, 1);

    p = plage_automatique({trous});  // values that are not finite are not drawn
    EXPECT_DOUBLE_EQ(p.min, 1.8);
    EXPECT_DOUBLE_EQ(p.max, 6.2);
}

TEST(PlageAutomatique, ExtremesSkipEmptyAndNonFiniteSeries) {
    const std::vector<double> vide, a{1, 9, std::nan("")}, b{-3, 4};
    EXPECT_FALSE(maximum_series({vide}).has_value());
    EXPECT_EQ(*maximum_series({a, b}), 9);
    EXPECT_EQ(*minimum_series({vide, a, b}), -3);
}

TEST(PlageTensionAffichee, ZeroToTopOrDownToTheLowestVoltage) {
    PlageAxe p = plage_tension_affichee(4, 3.5);
    EXPECT_EQ(p.min, 0);
    EXPECT_EQ(p.max, 4);
    p = plage_tension_affichee(0, -2.2);  // all voltages at or below -1.25 V
    EXPECT_EQ(p.min, -4);
    EXPECT_EQ(p.max, 0);
    EXPECT_LT(plage_tension_affichee(-3, std::nullopt).min, 0);
}
