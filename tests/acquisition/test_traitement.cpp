// Sample processing over the state record: readout and clock texts, the trigger, the interval
// rule, the set and automatic durations, the voltage-axis raise and instrument times that go back.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "acquisition/etat_acquisition.h"
#include "acquisition/traitement.h"

namespace {

struct FauxEffets : EffetsMesure {
    EtatApplication* etat = nullptr;
    QString mesure, horloge = QStringLiteral("avant");
    std::optional<bool> point;
    int redessins = 0, redessins_entiers = 0, arrets = 0;
    void afficher_mesure(const QString& t) override { mesure = t; }
    void afficher_horloge(const QString& t) override { horloge = t; }
    void point_rouge(bool v) override { point = v; }
    void affiche_graphique_apres_echantillon() override { ++redessins; }
    void affiche_graphique() override {
        ++redessins;
        ++redessins_entiers;
    }
    void stop_enregistrement() override {
        ++arrets;
        terminer_enregistrement(*etat);
    }
};

// A record that has just started a recording, and the samples fed to it.
struct Banc {
    EtatApplication e;
    FauxEffets fx;
    Banc() {
        fx.etat = &e;
        preparer_enregistrement(e);
    }
    void mesure(double t, double u) { traiter_mesure(e, t, u, fx); }
    void mesures(const std::vector<std::pair<double, double>>& echantillons) {
        for (auto [t, u] : echantillons) mesure(t, u);
    }
};

}  // namespace

TEST(TexteMesure, TwoDecimalsFromTheExactDouble) {
    const std::pair<double, const char*> cas[] = {
        {2.48, "U = 2.48 V"},  {0.0, "U = 0.00 V"},     {-0.001, "U = -0.00 V"},
        {-0.0, "U = -0.00 V"}, {2.675, "U = 2.67 V"},   {1.005, "U = 1.00 V"},
        {4.999, "U = 5.00 V"}, {-3.456, "U = -3.46 V"}, {12.5, "U = 12.50 V"},
    };
    for (auto [u, texte] : cas) EXPECT_EQ(texte_mesure(u), QString::fromUtf8(texte)) << u;
}

TEST(TexteHorloge, FloorArithmeticAndPadding) {
    const std::pair<double, const char*> cas[] = {
        {0, "00:00:00"},      {65.5, "00:01:05"},    {59.999, "00:00:59"}, {3661, "01:01:01"},
        {359999, "99:59:59"}, {360000, "100:00:00"}, {-0.5, "-1:59:59"},   {-61, "-1:58:59"},
    };
    for (auto [d, texte] : cas) EXPECT_EQ(texte_horloge(d), QString::fromLatin1(texte)) << d;
}

TEST(TraiterMesure, ReadoutOnEverySampleButNothingElseWithoutARecording) {
    EtatApplication e;
    FauxEffets fx;
    fx.etat = &e;
    traiter_mesure(e, 5, 1.234, fx);
    EXPECT_EQ(fx.mesure, "U = 1.23 V");
    EXPECT_EQ(fx.horloge, "avant");
    EXPECT_FALSE(fx.point.has_value());
    EXPECT_EQ(fx.redessins + fx.arrets, 0);
    EXPECT_TRUE(e.mesure_temps1.empty());
    EXPECT_EQ(e.mesure_date, 5);
}

TEST(TraiterMesure, FirstSampleIsTheReferenceAndTheTriggerWaitsForItsChange) {
    Banc b;
    b.e.mesure_temps1 = {0, 1};
    b.e.mesure_tension1 = {3, 3};
    b.mesure(100, 1.0);
    EXPECT_EQ(b.e.tension_reference, 1.0);
    EXPECT_EQ(b.e.mesure_date_init, 100);
    // Below the threshold: 2.03 - 2.00 is just under 0.03 in double precision, and no tolerance.
    b.mesures({{101, 1.02}, {102, 0.98}, {103, 1.029}});
    EXPECT_FALSE(b.e.detection_var_tension);
    EXPECT_EQ(b.e.mesure_date_init, 100);
    EXPECT_EQ(b.fx.mesure, "U = 1.03 V");
    EXPECT_EQ(b.fx.horloge, "avant");
    EXPECT_EQ(b.fx.redessins, 0);
    EXPECT_EQ(b.e.mesure_tension1, (std::vector<double>{3, 3}));  // the curve keeps its old data

    Banc c;
    c.mesures({{0, 2.00}, {1, 2.03}});
    EXPECT_FALSE(c.e.detection_var_tension);
}

TEST(TraiterMesure, ADriftFiresTheTriggerUpOrDownAndTheFiringSampleIsSkipped) {
    for (double signe : {+1.0, -1.0}) {
        Banc b;
        b.e.tension_maxi_axe = 2;
        // Each step is under the threshold; their sum from the reference is not.
        b.mesures({{10, 1.8}, {11, 1.8 + signe * 0.01}, {12, 1.8 + signe * 0.02}, {13, 1.8 + signe * 0.03}});
        ASSERT_TRUE(b.e.detection_var_tension) << signe;
        EXPECT_EQ(b.e.mesure_date_init, 13);
        EXPECT_EQ(b.e.mesure_date_precedent, 13);
        EXPECT_EQ(b.e.tension_reference, 1.8);  // the firing voltage is not recorded
        EXPECT_TRUE(b.e.mesure_temps1.empty());
        EXPECT_EQ(b.fx.horloge, "00:00:00");
        EXPECT_EQ(b.fx.point, false);
        EXPECT_EQ(b.fx.redessins, 0);
        EXPECT_EQ(b.e.tension_maxi_axe, signe > 0 ? 3 : 2);  // the firing voltage counts for the top

        b.mesure(14, 1.7);
        EXPECT_EQ(b.e.mesure_temps1, (std::vector<double>{0, 1}));
        EXPECT_EQ(b.e.mesure_tension1, (std::vector<double>{1.8, 1.7}));
        EXPECT_EQ(b.fx.point, true);
        EXPECT_EQ(b.fx.horloge, "00:00:01");
        EXPECT_EQ(b.fx.redessins, 1);
    }
}

TEST(TraiterMesure, RecordedSamplesAreSpacedFromThePreviousRecordedOne) {
    Banc b;
    b.mesures({{50, 0}, {50.3, 0.5}});  // fires at 50.3
    for (int i = 1; i <= 13; ++i) b.mesure(50.3 + 0.3 * i, 1);
    ASSERT_EQ(b.e.mesure_temps1.size(), 4u);
    EXPECT_NEAR(b.e.mesure_temps1[1], 1.2, 1e-9);
    EXPECT_NEAR(b.e.mesure_temps1[2], 2.4, 1e-9);
    EXPECT_NEAR(b.e.mesure_temps1[3], 3.6, 1e-9);
    EXPECT_EQ(b.fx.redessins, 3);
    EXPECT_EQ(b.fx.point, false);  // the last sample, at 3.9, was skipped
    EXPECT_EQ(b.fx.horloge, "00:00:03");

    // 2.3 - 1.3 is slightly less than 1 in double precision.
    Banc c;
    c.mesures({{0, 0}, {0.3, 1}, {1.3, 1}, {2.3, 1}});
    EXPECT_EQ(c.e.mesure_temps1.size(), 2u);
    EXPECT_EQ(c.e.mesure_date_precedent, 1.3);
    c.mesure(2.31, 1);
    EXPECT_EQ(c.e.mesure_temps1.size(), 3u);
}

// Every reading of the board kept: delta_t no longer spaces the points, only the order of the
// instrument's times does.
TEST(EchantillonAGarder, EveryReadingKeepsAnySampleLaterThanTheLastStored) {
    const struct {
        bool toutes;
        double delta_t, t;  // the last stored sample is at 10
        bool garde;
    } cas[] = {
        {false, 1, 11, true},     {false, 1, 10.99, false}, {false, 0.5, 10.5, true},
        {true, 1, 10.01, true},   {true, 5, 10.000001, true}, {true, 1, 10, false},  // the firing sample
        {true, 1, 9.99, false},  // the instrument's clock went back
    };
    for (const auto& c : cas) {
        EtatApplication e;
        e.toutes_les_mesures = c.toutes;
        e.delta_t = c.delta_t;
        e.mesure_date_precedent = 10;
        EXPECT_EQ(echantillon_a_garder(e, c.t), c.garde) << c.toutes << " " << c.delta_t << " " << c.t;
    }
}

// A recording of the board's 10 ms lines with every reading kept: the reference point, then each
// sample after the firing one, at its own elapsed time, one redraw each; the trigger, the set
// duration and the axis rule work as with an interval.
TEST(TraiterMesure, EveryReadingRecordsTheTenMillisecondLines) {
    Banc b;
    b.e.toutes_les_mesures = true;
    b.e.delta_t = 1;
    b.e.valeur_duree_saisie = 1;
    b.mesure(5.0, 0.0);  // reference
    b.mesure(5.01, 0.01);  // below the trigger
    int i = 2;
    for (; b.e.enregistrement && i < 400; ++i) b.mesure(5.0 + 0.01 * i, 0.02 * i);
    // Fired at 5.02 (0.04 V); the duration of 1 s reached by the sample at 6.02, ended by the next.
    EXPECT_EQ(b.fx.arrets, 1);
    EXPECT_EQ(i, 104);
    ASSERT_EQ(b.e.mesure_temps1.size(), 101u);
    EXPECT_EQ(b.e.mesure_temps1[0], 0.0);
    EXPECT_EQ(b.e.mesure_tension1[0], 0.0);
    for (std::size_t k = 1; k < b.e.mesure_temps1.size(); ++k) {
        EXPECT_NEAR(b.e.mesure_temps1[k], 0.01 * static_cast<double>(k), 1e-9) << k;
        EXPECT_NEAR(b.e.mesure_tension1[k], 0.04 + 0.02 * static_cast<double>(k), 1e-9) << k;
    }
    EXPECT_EQ(b.fx.redessins, 100);
    EXPECT_EQ(b.e.tension_maxi_axe, 3);  // 2.04 V raised the top
}

TEST(TraiterMesure, ASetDurationEndsOnTheSampleAfterItWasReached) {
    Banc b;
    b.e.valeur_duree_saisie = 3;
    b.mesures({{0, 0}, {1, 1}, {2, 2}, {3, 2.5}, {4, 3}});  // fires at 1: dates 1, 2, 3
    EXPECT_EQ(b.e.duree_totale, 3);
    EXPECT_TRUE(b.e.enregistrement);
    EXPECT_EQ(b.fx.horloge, "00:00:03");
    b.mesure(5, 4.2);
    EXPECT_EQ(b.fx.arrets, 1);
    EXPECT_FALSE(b.e.enregistrement);
    EXPECT_FALSE(b.e.stop_enregistrement_flag);
    EXPECT_EQ(b.fx.mesure, "U = 4.20 V");  // the readout only
    EXPECT_EQ(b.fx.horloge, "00:00:03");
    EXPECT_EQ(b.e.mesure_tension1.back(), 3);
    // Afterwards every sample sets the time end back to the set duration, and never stops again.
    b.e.duree_totale = 8;
    b.mesure(6, 1);
    EXPECT_EQ(b.e.duree_totale, 3);
    EXPECT_EQ(b.fx.arrets, 1);
}

TEST(TraiterMesure, AutomaticTimeEndGrowsByTenOnceTheElapsedTimeReachesIt) {
    Banc b;
    b.e.duree_totale = 4;
    b.mesures({{0, 0}, {1, 1}});                  // fires at 1
    for (int t = 2; t <= 5; ++t) b.mesure(t, 1);  // dates 1 to 4
    EXPECT_EQ(b.e.duree_totale, 4);
    b.mesure(6, 1);
    EXPECT_EQ(b.e.duree_totale, 14);
    EXPECT_TRUE(b.e.enregistrement);
    EXPECT_EQ(b.fx.arrets, 0);
}

TEST(TraiterMesure, RecordedVoltagesRaiseTheAxisTop) {
    Banc b;
    b.e.tension_maxi_axe = 2;
    b.mesures({{0, 0}, {1, 0.5}, {2, 1.6}});
    EXPECT_EQ(b.e.tension_maxi_axe, 2);
    b.mesure(3, 1.85);
    EXPECT_EQ(b.e.tension_maxi_axe, 3);
    b.mesure(4, 0.1);
    EXPECT_EQ(b.e.tension_maxi_axe, 3);
}

TEST(TraiterMesure, InstrumentTimeGoingBackRecordsNothingUntilItPassesTheLastRecorded) {
    Banc b;
    b.mesures({{100, 0}, {101, 1}, {102, 1}, {103, 1}});  // fires at 101, records 102 and 103
    ASSERT_EQ(b.e.mesure_temps1.size(), 3u);
    b.mesure(0.5, 1);  // the instrument restarted
    EXPECT_EQ(b.e.date, 0.5 - 101);
    EXPECT_EQ(b.fx.horloge, texte_horloge(0.5 - 101));
    EXPECT_EQ(b.fx.point, false);
    b.mesure(103.5, 1);
    EXPECT_EQ(b.e.mesure_temps1.size(), 3u);
    b.mesure(104, 1);
    EXPECT_EQ(b.e.mesure_temps1.size(), 4u);
    EXPECT_EQ(b.e.mesure_temps1.back(), 3);
}

TEST(TraiterMesure, ARecordingStoresIntoTheActiveCurveFromItsFirstStoredSample) {
    Banc b;
    b.e.focus_courbe1 = false;
    b.e.focus_courbe2 = true;
    b.e.mesure_temps1 = {0, 1};
    b.e.mesure_tension1 = {4, 4};
    b.mesures({{0, 0}, {1, 1}, {2, 2}});
    EXPECT_EQ(b.e.mesure_tension2, (std::vector<double>{0, 2}));
    EXPECT_EQ(b.e.mesure_tension1, (std::vector<double>{4, 4}));
    EXPECT_TRUE(b.e.origine2.non_sauvee);
    EXPECT_EQ(b.fx.redessins_entiers, 1);  // the first stored sample replaced the curve
    preparer_enregistrement(b.e);  // the next recording leaves the curve until its first record
    b.mesures({{10, 3}, {11, 4}});
    EXPECT_EQ(b.e.mesure_tension2, (std::vector<double>{0, 2}));
    b.mesures({{12, 5}, {13, 6}});
    EXPECT_EQ(b.e.mesure_temps2, (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(b.e.mesure_tension2, (std::vector<double>{3, 5, 6}));
    EXPECT_EQ(b.fx.redessins_entiers, 2);
    EXPECT_EQ(b.fx.redessins, 3);
}

TEST(TraiterMesure, ASampleThatIsNotANumberIsDropped) {
    Banc b;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    b.mesures({{nan, 1}, {0, inf}, {0, 1}, {1, nan}, {2, 2}, {3, 2}});
    EXPECT_EQ(b.e.mesure_tension1, (std::vector<double>{1, 2}));
    EXPECT_EQ(b.e.mesure_temps1, (std::vector<double>{0, 1}));
}

TEST(EtatAcquisition, CurveChoiceAndErasureTellWhetherTheModelGoesAndAreRefusedDuringARecording) {
    EtatApplication e;
    e.mesure_tension2 = {1};
    e.mesure_temps2 = {0};
    e.affichage_modelisation = true;
    EXPECT_TRUE(choisir_courbe(e, 2));  // data: the model follows it
    EXPECT_TRUE(e.focus_courbe2);
    EXPECT_FALSE(e.focus_courbe1);
    EXPECT_FALSE(vider_courbe(e, 1));    // the inactive one: the model stays
    EXPECT_FALSE(choisir_courbe(e, 1));  // empty: the model goes
    EXPECT_TRUE(e.focus_courbe1);
    EXPECT_TRUE(vider_courbe(e, 1));  // the active one: the model goes
    // The model's fields are the model's to write.
    EXPECT_TRUE(e.affichage_modelisation);

    e.enregistrement = true;
    EXPECT_FALSE(choisir_courbe(e, 2));
    EXPECT_TRUE(e.focus_courbe1);
    vider_courbe(e, 2);
    EXPECT_EQ(e.mesure_tension2.size(), 1u);
}

// A garbled time far ahead (925.3 for 125.3, 1e9) in the middle of a recording is ignored like a
// garbled line: the recording goes on with the genuine samples. A jump that the next sample
// confirms (the instrument really went quiet) costs one sample, then recording goes on.
TEST(TraiterMesure, ATimeFarAheadIsIgnoredUnlessTheNextSampleConfirmsIt) {
    struct Cas {
        const char* nom;
        std::vector<double> temps;     // instrument times, voltage rising with each sample
        std::vector<double> attendus;  // recorded times
    };
    const Cas cas[] = {
        {"glitch ahead", {120, 121, 122, 922, 123, 124}, {0, 1, 2, 3, 4}},
        {"1e9", {120, 121, 122, 1e9, 123, 124}, {0, 1, 2, 3, 4}},
        {"two glitches apart", {120, 121, 1e9, 122, 925, 123}, {0, 1, 2, 3}},
        {"confirmed pause", {120, 121, 122, 200, 201, 202}, {0, 1, 2, 81, 82}},
        {"ten seconds is no jump", {120, 121, 131, 132}, {0, 1, 11, 12}},
    };
    for (const auto& c : cas) {
        Banc b;
        b.e.delta_t = 1;
        b.mesure(119, 0.0);  // reference voltage
        double u = 0.1;
        for (double t : c.temps) b.mesure(t, u += 0.1);
        EXPECT_EQ(b.e.mesure_temps1, c.attendus) << c.nom;
    }
}
