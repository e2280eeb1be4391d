// The fit with its origin estimated, against boards of known tau whose samples go through the
// real sample processing (the trigger, the interval, the point read before the trigger); against
// certified reference problems; on ranges of a curve; and what it refuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "acquisition/etat_acquisition.h"
#include "acquisition/traitement.h"
#include "model/ajustement.h"

namespace {

struct SansEffets : EffetsMesure {
    void afficher_mesure(const QString&) override {}
    void afficher_horloge(const QString&) override {}
    void point_rouge(bool) override {}
    void affiche_graphique_apres_echantillon() override {}
    void affiche_graphique() override {}
    void stop_enregistrement() override {}
};

// A bench as the board sees it: a 5 V source switched at `bascule` across R·C = tau, the
// capacitor at `u_avant` until then, read every `periode` by a 10-bit converter referenced to
// 5 V (so clipped there) with Gaussian noise, and sent with three decimals.
struct Planche {
    double tau = 1, periode = 0.1, bascule = 0, u_avant = 0, cible = 5, bruit = 0.003;

    double tension(double t) const {
        return t < bascule ? u_avant : cible + (u_avant - cible) * std::exp(-(t - bascule) / tau);
    }
    template <typename G>
    double mesure(double t, G& gen) const {
        std::normal_distribution<double> n(0.0, bruit);
        const double pas = 5.0 / 1023;
        const double code = std::clamp(std::round((tension(t) + n(gen)) / pas), 0.0, 1023.0);
        return std::round(code * pas * 1000) / 1000;
    }
};

struct Tirage {
    double tau, u_tau;
};

// One recording: armed at `arme`, samples from the board until `fin`, processed as the program
// does, then modelled with the default options.
template <typename G>
std::optional<Modelisation> enregistrer(const Planche& p, double delta_t, double arme, double fin, G& gen) {
    EtatApplication e;
    e.delta_t = delta_t;
    SansEffets effets;
    preparer_enregistrement(e);
    const double phase = std::uniform_real_distribution<double>(0, p.periode)(gen);
    for (double k = std::ceil((arme - phase) / p.periode);; ++k) {
        const double t = std::round((phase + k * p.periode) * 1000) / 1000;
        if (t > fin) break;
        traiter_mesure(e, t, p.mesure(t, gen), effets);
    }
    terminer_enregistrement(e);
    return modeliser(e.mesure_temps1, e.mesure_tension1);
}

TEST(Modeliser, BoardsOfKnownTauGiveTheirTau) {
    std::mt19937_64 gen(20261214);
    std::uniform_real_distribution<double> uniforme(0, 1);
    std::vector<double> ecarts_reduits;
    int tirages = 0, justes = 0;
    for (double tau : {1.0, 2.2, 4.7, 10.0})
        for (double periode : {0.01, 0.1, 0.25})
            for (double delta_t : {0.5, 1.0})
                for (bool charge : {true, false})
                    for (bool en_cours : {false, true})
                        for (int graine = 0; graine < 5; ++graine) {
                            SCOPED_TRACE(testing::Message() << "tau=" << tau << " periode=" << periode << " delta_t="
                                                            << delta_t << (charge ? " charge" : " decharge")
                                                            << (en_cours ? " en cours" : " avant") << " n°" << graine);
                            Planche p;
                            p.tau = tau;
                            p.periode = periode;
                            p.u_avant = charge ? 0 : 5;
                            p.cible = charge ? 5 : 0;
                            const double arme = 100 + uniforme(gen);
                            // Armed 0.3 to 1.5 s before the switch, or with the switch already
                            // 0.2 to 1.5 tau behind.
                            p.bascule =
                                en_cours ? arme - (0.2 + 1.3 * uniforme(gen)) * tau : arme + 0.3 + 1.2 * uniforme(gen);
                            const auto m = enregistrer(p, delta_t, arme, p.bascule + 7 * tau, gen);
                            ++tirages;
                            ASSERT_TRUE(m.has_value());
                            EXPECT_EQ(m->charge, charge);
                            ASSERT_TRUE(std::isfinite(m->u_tau));
                            const double ecart = m->tau - tau;
                            ecarts_reduits.push_back(ecart / m->u_tau);
                            if (std::abs(ecart) <= std::max(2 * m->u_tau, 0.005 * tau)) ++justes;
                        }
    EXPECT_GE(justes, 0.95 * tirages) << justes << " / " << tirages;
    // The reported uncertainty is the spread of tau over the draws.
    double somme = 0, somme_carres = 0;
    for (double z : ecarts_reduits) {
        somme += z;
        somme_carres += z * z;
    }
    const double n = static_cast<double>(ecarts_reduits.size());
    const double moyenne = somme / n;
    const double dispersion = std::sqrt((somme_carres - n * moyenne * moyenne) / (n - 1));
    EXPECT_NEAR(dispersion, 1, 0.25);
    EXPECT_NEAR(moyenne, 0, 0.2);
}

}  // namespace

namespace {

// NIST StRD nonlinear regression problems of the charge law y = b1 (1 - e^(-b2 x)): BoxBOD (higher
// difficulty, six points, the law leaves 12 % of the spread unexplained) and Misra1a.
const std::vector<double> boxbod_x{1, 2, 3, 5, 7, 10};
const std::vector<double> boxbod_y{109, 149, 149, 191, 213, 224};
const std::vector<double> misra1a_x{77.6,  114.9, 141.1, 190.8, 239.9, 289.0, 332.8,
                                    378.4, 434.8, 477.3, 536.8, 593.1, 689.1, 760.0};
const std::vector<double> misra1a_y{10.07, 14.73, 17.94, 23.93, 29.61, 35.18, 40.02,
                                    44.82, 50.76, 55.05, 61.01, 66.40, 75.47, 81.78};

OptionsModelisation origine(bool fixe) {
    OptionsModelisation o;
    o.origine_fixe = fixe;
    return o;
}

TEST(Modeliser, CertifiedProblemsOfTheLawAreNeverRefused) {
    // Through the origin, the certified values, to the digits the solver reaches.
    const ResultatAjustement r = ajuster(Loi::Charge, boxbod_x, boxbod_y);
    ASSERT_TRUE(r.reussi);
    EXPECT_NEAR(r.a, 2.1380940889E+02, 1e-6 * 2.1380940889E+02);
    EXPECT_NEAR(r.b, 5.4723748542E-01, 1e-6 * 5.4723748542E-01);
    EXPECT_NEAR(r.u_a, 1.2354515176E+01, 1e-4 * 1.2354515176E+01);
    EXPECT_NEAR(r.u_b, 1.0455993237E-01, 1e-4 * 1.0455993237E-01);
    EXPECT_NEAR(r.rss, 1.1680088766E+03, 1e-6 * 1.1680088766E+03);
    for (bool fixe : {true, false}) {
        SCOPED_TRACE(fixe ? "origine fixe" : "origine estimee");
        EXPECT_TRUE(modeliser(boxbod_x, boxbod_y, origine(fixe)).has_value());
        const auto m = modeliser(misra1a_x, misra1a_y, origine(fixe));
        ASSERT_TRUE(m.has_value());
        // An estimated origin costs the law a degree of freedom, not its tau.
        EXPECT_NEAR(m->tau, 1 / 5.5015643181E-04, 3 * m->u_tau);
        EXPECT_EQ(m->t0_estime(), !fixe);
    }
}

// A recording as the program makes it: the voltage read before the trigger at t = 0, then a
// sample every `pas` from the first one after the trigger, of a bench whose voltage is `u(t)`.
template <typename F>
std::pair<std::vector<double>, std::vector<double>> courbe(double avant, double pas, double fin, F u,
                                                           unsigned graine = 3) {
    std::mt19937 gen(graine);
    std::normal_distribution<double> bruit(0.0, 0.003);
    std::vector<double> t{0}, v{avant};
    for (double x = pas; x <= fin + 1e-9; x += pas) {
        t.push_back(x);
        v.push_back(std::clamp(std::round((u(x) + bruit(gen)) * 1023 / 5) * 5 / 1023, 0.0, 5.0));
    }
    return {t, v};
}

TEST(Modeliser, ARangeModelsEachPartOfACurve) {
    // Charged from 0 V by a switch 0.04 s before the trigger, discharged by another at 30.3 s.
    constexpr double tau = 2.2, bascule = 30.3;
    auto u = [](double x) {
        const double fin_charge = 5 * (1 - std::exp(-(bascule + 0.04) / tau));
        return x < bascule ? 5 * (1 - std::exp(-(x + 0.04) / tau)) : fin_charge * std::exp(-(x - bascule) / tau);
    };
    const auto [t, v] = courbe(0, 0.5, 60, u);
    // The whole curve has no law of its own.
    EXPECT_FALSE(modeliser(t, v).has_value());

    struct Cas {
        double debut, fin;
        bool charge;
        double t0;
    };
    for (const Cas& c : {Cas{0, 30, true, -0.04}, Cas{30.1, 60, false, bascule}, Cas{-5, 29.9, true, -0.04}}) {
        SCOPED_TRACE(testing::Message() << c.debut << " .. " << c.fin);
        OptionsModelisation o;
        o.debut = c.debut;
        o.fin = c.fin;
        const auto m = modeliser(t, v, o);
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->charge, c.charge);
        EXPECT_NEAR(m->tau, tau, std::max(3 * m->u_tau, 0.005 * tau));
        ASSERT_TRUE(m->t0_estime());
        EXPECT_NEAR(m->t0, c.t0, std::max(3 * m->u_t0, 0.01));
        EXPECT_NEAR(m->E, 5, 0.02);
        EXPECT_GE(m->debut, c.debut);
        EXPECT_LE(m->fin, c.fin);
        // The model curve runs from the law's origin to the last fitted time.
        EXPECT_DOUBLE_EQ(m->x_modelisation.front(), m->t0);
        EXPECT_DOUBLE_EQ(m->x_modelisation.back(), m->fin);
        EXPECT_NEAR(m->y_modelisation.front(), c.charge ? 0 : m->E, 1e-9);
        // The record's range gives the same options, and the charts draw the range's own law.
        EtatApplication e;
        e.mesure_temps1 = t;
        e.mesure_tension1 = v;
        e.plage_debut = c.fin;
        e.plage_fin = c.debut;
        const OptionsModelisation depuis_etat = options_modelisation(e);
        EXPECT_EQ(depuis_etat.debut, c.debut);
        EXPECT_EQ(depuis_etat.fin, c.fin);
        EXPECT_EQ(est_une_charge(e), c.charge);
    }
    // A range that holds no point, or too few, models nothing.
    OptionsModelisation vide;
    vide.debut = 70;
    vide.fin = 80;
    EXPECT_FALSE(modeliser(t, v, vide).has_value());
}

TEST(Modeliser, TheOriginIsWhereTheRecordedTransientBegan) {
    // Armed before the switch: the point read before the trigger is the bench at rest; the law's
    // origin is the switch. The law through the origin, fitted to the same points, is biased.
    constexpr double tau = 2.209, bascule = -0.07;
    for (bool charge : {true, false}) {
        SCOPED_TRACE(charge ? "charge" : "decharge");
        auto u = [&](double x) {
            const double e = std::exp(-(x - bascule) / tau);
            return charge ? 5 * (1 - e) : 4.8 * e;
        };
        const auto [t, v] = courbe(charge ? 0 : 4.8, 0.5, 20, u, 11);
        const auto m = modeliser(t, v);
        ASSERT_TRUE(m.has_value());
        EXPECT_NEAR(m->tau, tau, std::max(2 * m->u_tau, 0.005 * tau));
        ASSERT_TRUE(m->t0_estime());
        EXPECT_NEAR(m->t0, bascule, std::max(3 * m->u_t0, 0.01));
        EXPECT_NEAR(m->E, charge ? 5 : 4.8, 0.01);
        EXPECT_EQ(m->points, static_cast<int>(t.size()) - 1);
        const auto a_l_origine = modeliser(t, v, origine(true));
        ASSERT_TRUE(a_l_origine.has_value());
        EXPECT_FALSE(a_l_origine->t0_estime());
        EXPECT_GT(std::abs(a_l_origine->tau - tau), 3 * a_l_origine->u_tau);
    }
}

TEST(Modeliser, CurvesWithoutTheLawAreRefusedWhateverTheOrigin) {
    std::mt19937 gen(5);
    std::normal_distribution<double> bruit(0.0, 0.01);
    std::vector<double> t, bruit_seul, plate, saut, plate_bruitee;
    for (int i = 0; i < 60; ++i) {
        t.push_back(0.5 * i);
        bruit_seul.push_back(bruit(gen));
        plate.push_back(2.5);
        plate_bruitee.push_back(2.5 + bruit(gen));
        saut.push_back(i < 30 ? 0 : 5);
    }
    const std::pair<const char*, const std::vector<double>*> cas[] = {
        {"bruit seul", &bruit_seul}, {"plate", &plate}, {"plate bruitee", &plate_bruitee}, {"saut au milieu", &saut}};
    for (bool fixe : {true, false})
        for (const auto& [nom, u] : cas) {
            SCOPED_TRACE(testing::Message() << nom << (fixe ? ", origine fixe" : ", origine estimee"));
            EXPECT_FALSE(modeliser(t, *u, origine(fixe)).has_value());
        }
}

TEST(LoiSignificative, FTestAndRunsOfTheResiduals) {
    EXPECT_NEAR(probabilite_f_depasse(21.19769, 1, 4), 0.01, 1e-5);
    EXPECT_NEAR(probabilite_f_depasse(30.81652, 2, 3), 0.01, 1e-5);
    EXPECT_NEAR(probabilite_f_depasse(1, 10, 10), 0.5, 1e-12);
    EXPECT_EQ(probabilite_f_depasse(0, 2, 5), 1);

    const std::vector<double> y{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // Alternating residuals: no structure. The same residuals in two runs: structure.
    std::vector<double> alternes, en_deux;
    for (size_t i = 0; i < y.size(); ++i) {
        alternes.push_back(i % 2 ? 1.4 : -1.4);
        en_deux.push_back(i < y.size() / 2 ? 1.4 : -1.4);
    }
    double rss = 0;
    for (double r : alternes) rss += r * r;  // 16 % of the spread, F far above the 99 % level
    EXPECT_TRUE(loi_significative(y, alternes, rss, 2));
    EXPECT_FALSE(loi_significative(y, en_deux, rss, 2));
    // Under a tenth of the spread, runs do not matter; above it all, no law is significant.
    EXPECT_TRUE(loi_significative(y, en_deux, rss / 4, 2));
    EXPECT_FALSE(loi_significative(y, alternes, 130, 2));
    EXPECT_FALSE(loi_significative(std::vector<double>(12, 1.0), alternes, 0, 2));
}

}  // namespace
