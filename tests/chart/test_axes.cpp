// Axis rules: the raise while recording, the refit between recordings and automatic scaling.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "chart/axes.h"

TEST(RegleAxeTension, RaisesOnlyWhenTheVoltageNearsTheTop) {
    struct Cas {
        long long top;
        double u;
        long long attendu;
    };
    const Cas cas[] = {
        {2, 1.6, 2},                                              // 2.1 ≥ 2, trunc(1.8) + 1 = 2
        {2, 1.85, 3},                                             // trunc(2.05) + 1
        {2, 1.49, 2},                                             // 1.99 < 2: unchanged
        {2, 1.5, 2},                                              // exactly at the margin
        {3, 4.98, 6},         {10, 0.0, 10},                      // never lowers
        {2, std::nan(""), 2}, {2, 1e300, 1'000'000'000'000'001},  // saturated, no overflow
    };
    for (const Cas& c : cas) EXPECT_EQ(regle_axe_tension(c.top, c.u), c.attendu) << c.top << " " << c.u;
}

TEST(RefitAxes, RefitGivesTheVoltageTopAndTheTimeEnd) {
    struct Top {
        double max;
        long long attendu;
    };
    for (const Top& c :
         {Top{4.98, 6}, Top{2.74, 3}, Top{2.75, 4}, Top{3.0, 4}, Top{0.1, 1}, Top{-1.3, 0}, Top{-2.5, -1}})
        EXPECT_EQ(sommet_tension_refit(c.max), c.attendu) << c.max;

    struct Fin {
        double fin;
        long long duree, attendu;
    };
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

TEST(CalculerAxes, RefitOutsideARecordingOnly) {
    EtatApplication e;  // top 2, time end 30
    AxesGraphique a = calculer_axes(e);
    EXPECT_EQ(a.tension.max, 2);
    EXPECT_EQ(a.xmax_axe, 30);
    EXPECT_FALSE(echelle_refaite(e).tension_maxi_axe);

    // A hidden curve counts for the voltage top but not for the time end.
    e.mesure_temps1 = {0, 100};
    e.mesure_tension1 = {9, 9};
    e.affichage_tension1 = false;
    e.mesure_temps2 = {0, 10, 20, 30};
    e.mesure_tension2 = {0, 2, 3, 4};
    e.affichage_tension2 = true;
    const EtatApplication avant = e;
    a = calculer_axes(e);
    EXPECT_EQ(a.tension.max, 10);
    EXPECT_EQ(a.ymax_axe, 2);  // the top as the redraw began
    EXPECT_EQ(a.xmax_axe, 32);  // automatic end 31.5
    EchelleRefaite echelle = echelle_refaite(e);
    EXPECT_EQ(echelle.tension_maxi_axe, 10);
    EXPECT_EQ(echelle.duree_totale, 32);
    // The redraw reads the record and leaves it as it was.
    EXPECT_EQ(e.tension_maxi_axe, avant.tension_maxi_axe);
    EXPECT_EQ(e.duree_totale, avant.duree_totale);

    // Both hidden: the top is refitted, the time end kept.
    e.affichage_tension2 = false;
    e.duree_totale = 44;
    echelle = echelle_refaite(e);
    EXPECT_EQ(echelle.duree_totale, 44);
    EXPECT_EQ(echelle.tension_maxi_axe, 10);

    // Nothing refits while recording or once both curves are erased.
    e.affichage_tension2 = true;
    e.enregistrement = true;
    e.tension_maxi_axe = 3;
    a = calculer_axes(e);
    EXPECT_EQ(a.tension.max, 3);
    EXPECT_EQ(a.xmax_axe, 44);
    EXPECT_FALSE(echelle_refaite(e).tension_maxi_axe);
    EXPECT_EQ(echelle_refaite(e).duree_totale, 44);
    e.enregistrement = false;
    e.mesure_temps1.clear();
    e.mesure_tension1.clear();
    e.mesure_temps2.clear();
    e.mesure_tension2.clear();
    a = calculer_axes(e);
    EXPECT_EQ(a.tension.max, 3);
    EXPECT_EQ(a.xmax_axe, 44);
    EXPECT_FALSE(echelle_refaite(e).tension_maxi_axe);
}

TEST(CalculerAxes, UserMaximumHoldsUntilTheRefitAfterARecording) {
    EtatApplication e;
    e.tension_maxi_saisie = QStringLiteral("10");
    e.mesure_temps1 = {0, 5};
    e.mesure_tension1 = {0, 4.98};
    e.enregistrement = true;
    AxesGraphique a = calculer_axes(e);
    EXPECT_EQ(a.tension.max, 10);
    EXPECT_EQ(a.ymax_axe, 10);
    e.enregistrement = false;
    a = calculer_axes(e);
    EXPECT_EQ(a.tension.max, 6);
    EXPECT_EQ(a.ymax_axe, 10);  // the model's labels still take the user maximum
    EXPECT_EQ(a.xmax_axe, 6);   // automatic end 5.25

    e.mesure_temps1.clear();
    e.mesure_tension1.clear();
    EXPECT_EQ(calculer_axes(e).tension.max, 10);  // no data: the user maximum shows

    // All voltages negative: the shown range is still a valid one, with 0 on top.
    e.tension_maxi_saisie.clear();
    e.mesure_temps1 = {0, 1};
    e.mesure_tension1 = {-3.5, -2};
    a = calculer_axes(e);
    EXPECT_EQ(echelle_refaite(e).tension_maxi_axe, -0);
    EXPECT_EQ(a.tension.max, 0);
    EXPECT_LT(a.tension.min, -3.5);
}

TEST(CalculerAxes, UserMaximumTextIsAPositiveNumberOrNothing) {
    EXPECT_EQ(tension_maxi_utilisateur(QStringLiteral("7.5")), 7.5);
    EXPECT_FALSE(tension_maxi_utilisateur(QString()).has_value());
    EXPECT_FALSE(tension_maxi_utilisateur(QStringLiteral("abc")).has_value());
    EXPECT_FALSE(tension_maxi_utilisateur(QStringLiteral("0")).has_value());
}

TEST(GraduationsTension, WideLabelsTakeTheGapThenASmallerSize) {
    struct Cas {
        double place, largeur;
        GraduationsTension attendu;
    };
    // Room of 50 px, a nominal gap of 21 px (3 at least), a nominal size of 14 px (8 at least).
    const Cas cas[] = {
        {50, 20, {21, 14}},  // "1.5": as laid out
        {50, 29, {21, 14}},  // just fits
        {50, 35, {15, 14}},  // "1000": the gap narrows
        {50, 47, {3, 14}},   // the gap at its least
        {50, 60, {3, 10}},   // "7.5e+07": smaller, in proportion to the room left
        {50, 1000, {3, 8}},  // never under the least size
        {-5, 20, {3, 8}},    // no room at all
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.largeur);
        const GraduationsTension g = graduations_tension(c.place, c.largeur, 21, 3, 14, 8);
        EXPECT_DOUBLE_EQ(g.marge_titre, c.attendu.marge_titre);
        EXPECT_DOUBLE_EQ(g.taille_police, c.attendu.taille_police);
    }
}

TEST(FinTempsDetache, ASetDurationNeverCutsWhatIsDrawn) {
    const std::vector<double> courte{0, 5, 10}, longue{0, 40, 84}, modele{0, 42, 84};
    using Series = std::vector<std::span<const double>>;
    struct Cas {
        const char* quoi;
        long long duree;
        Series temps;
        std::optional<double> fin_principale;
        double attendu;
    };
    const Cas cas[] = {
        {"set duration longer than the curve: kept", 60, {courte}, std::nullopt, 60},
        {"an 84 s curve under a 20 s duration: the main chart's refit end", 20, {longue}, std::nullopt, 90},
        {"the model of a hidden curve counts too", 20, {courte, modele}, std::nullopt, 90},
        {"the main chart's end that places the steady band", 20, {courte}, 95.0, 95},
        {"nothing drawn: the duration", 20, {}, std::nullopt, 20},
        {"no duration and nothing drawn: an axis all the same", 0, {}, std::nullopt, 1},
    };
    for (const Cas& c : cas) EXPECT_EQ(fin_temps_detache(c.duree, c.temps, c.fin_principale), c.attendu) << c.quoi;
}
