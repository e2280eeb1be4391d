// The comparison of a measured tau with R·C: reading the typed values, the type-B uncertainty of
// R·C, the relative and normalised gaps and the verdict, against values computed by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "core/resultats.h"

namespace {

struct CasLecture {
    const char* texte;
    double attendu;  // NaN: refused
    const char* raison = "";  // a piece of the refusal's text
};

void verifier(const CasLecture& c, const ValeurLue& v) {
    if (std::isnan(c.attendu)) {
        EXPECT_FALSE(v.ok()) << c.texte;
        EXPECT_FALSE(v.vide) << c.texte;
        EXPECT_TRUE(v.erreur.contains(QString::fromUtf8(c.raison))) << c.texte << " -> " << v.erreur.toStdString();
    } else {
        ASSERT_TRUE(v.ok()) << c.texte << " -> " << v.erreur.toStdString();
        EXPECT_NEAR(v.valeur, c.attendu, std::fabs(c.attendu) * 1e-12) << c.texte;
    }
}

}  // namespace

TEST(LireResistance, ReadsOhmsWithPrefixesCommasAndTheEngineeringForm) {
    const CasLecture cas[] = {
        {"47k", 47e3},
        {"4,7 kΩ", 4.7e3},
        {"4.7 kohm", 4.7e3},
        {"4k7", 4.7e3},
        {"47 KΩ", 47e3},
        {"1 MΩ", 1e6},
        {"2,2M", 2.2e6},
        {"470", 470},
        {"470 Ω", 470},  // the ohm sign U+2126
        {" 1e3 ", 1e3},
        {"-47k", NAN, "strictement positive"},
        {"0", NAN, "strictement positive"},
        {"0 kΩ", NAN, "strictement positive"},
        {"47 kg", NAN, "unité inconnue « kg »"},
        {"47 mΩ", NAN, "unité inconnue"},
        {"47 µF", NAN, "unité inconnue"},
        {"abc", NAN, "n'est pas une valeur"},
        {"4k7k", NAN, "unité inconnue « kk »"},
        // Beyond a double's range, either way: no value, not a value rounded to zero or infinity.
        {"1e999", NAN, "n'est pas une valeur"},
        {"1e-999 kΩ", NAN, "n'est pas une valeur"},
        {"2e-320", 2e-320},  // a denormal is still a number: the test of the sign refuses it not
        {"1e307 M", NAN, "hors d'échelle"},
        {"inf", NAN, "n'est pas une valeur"},
    };
    for (const CasLecture& c : cas) verifier(c, lire_resistance(QString::fromUtf8(c.texte)));
    EXPECT_TRUE(lire_resistance(QStringLiteral("  ")).vide);
}

TEST(LireCapacite, ReadsFaradsWithPrefixesAndMicrofaradsByDefault) {
    const CasLecture cas[] = {
        {"100 µF", 100e-6},  // micro sign
        {"100 μF", 100e-6},  // Greek mu
        {"100uF", 100e-6},
        {"0,1 mF", 100e-6},
        {"220 nF", 220e-9},
        {"4n7", 4.7e-9},
        {"47 pF", 47e-12},
        {"100", 100e-6},
        {"2,2", 2.2e-6},
        {"1 F", 1},
        {"100 µH", NAN, "unité inconnue « µH »"},
        {"1 kF", NAN, "unité inconnue"},
        {"-1", NAN, "strictement positive"},
        {"0,0", NAN, "strictement positive"},
        {"µF", NAN, "n'est pas une valeur"},
    };
    for (const CasLecture& c : cas) verifier(c, lire_capacite(QString::fromUtf8(c.texte)));
}

TEST(LireTolerance, ReadsAPercentageFromZeroToBelowHundred) {
    const CasLecture cas[] = {
        {"5", 0.05},   {"5 %", 0.05}, {"2,5%", 0.025},          {"0", 0},
        {"-5", NAN, "entre 0 et 100"}, {"100", NAN, "entre 0 et 100"}, {"cinq", NAN, "un nombre en %"},
        {"", NAN, "manquante"},
        {"inf", NAN, "un nombre en %"},  {"1e999", NAN, "un nombre en %"}, {"1e-999", NAN, "un nombre en %"},
        {"+2.5e0 %", 0.025},
    };
    for (const CasLecture& c : cas) verifier(c, lire_tolerance(QString::fromUtf8(c.texte)));
}

TEST(Comparer, CombinesTheTypeBUncertaintiesAndGivesZAndTheVerdict) {
    struct Cas {
        const char *R, *tR, *C, *tC;
        double tau, u_tau;
        double tau_th, u_tau_th, ecart, z;
        bool compatibles;
    };
    // By hand: u(τth)/τth = √((tR/√3)² + (tC/√3)²), z = |τ − τth| / √(u(τ)² + u(τth)²).
    const Cas cas[] = {
        // 47 kΩ ± 5 %, 100 µF ± 20 %: τth = 4.7 s, u = 4.7 × √(0.0425 / 3) = 0.559412 s.
        {"47k", "5", "100 µF", "20", 4.2, 0.05, 4.7, 0.559412, 10.6383, 0.890247, true},
        // 10 kΩ ± 1 %, 1 µF ± 5 %: τth = 10 ms, u = 0.01 × √(0.0026 / 3) = 0.000294392 s.
        {"10k", "1", "1000 nF", "5", 0.0125, 0.0002, 0.01, 0.000294392, 25.0, 7.02439, false},
        // Exact components: z = 0.25 / 0.125 = 2 is still compatible, a little more is not.
        {"1M", "0", "1", "0", 1.25, 0.125, 1.0, 0.0, 25.0, 2.0, true},
        {"1M", "0", "1", "0", 1.25, 0.12, 1.0, 0.0, 25.0, 2.083333, false},
    };
    for (const Cas& c : cas) {
        SaisieRC s;
        s.R = QString::fromUtf8(c.R);
        s.tolerance_R = QString::fromUtf8(c.tR);
        s.C = QString::fromUtf8(c.C);
        s.tolerance_C = QString::fromUtf8(c.tC);
        const Comparaison r = comparer(s, c.tau, c.u_tau);
        ASSERT_EQ(r.genre, Comparaison::Genre::TauTheorique) << c.R;
        EXPECT_NEAR(r.tau_th, c.tau_th, c.tau_th * 1e-9) << c.R;
        EXPECT_NEAR(r.u_tau_th, c.u_tau_th, 1e-6 * c.tau_th) << c.R;
        EXPECT_NEAR(r.ecart_relatif, c.ecart, 1e-3) << c.R;
        EXPECT_NEAR(r.z, c.z, 1e-5) << c.R;
        EXPECT_EQ(r.compatibles(), c.compatibles) << c.R;
        EXPECT_EQ(verdict(r), c.compatibles ? QStringLiteral("compatibles") : QStringLiteral("non compatibles"));
    }
}

TEST(Comparer, WithROnlyGivesCAndItsUncertainty) {
    SaisieRC s;
    s.R = QStringLiteral("47k");  // ± 5 % by default
    const Comparaison r = comparer(s, 4.7, 0.047);
    ASSERT_EQ(r.genre, Comparaison::Genre::Capacite);
    EXPECT_NEAR(r.deduite, 100e-6, 1e-15);
    // u(C)/C = √(0.01² + (0.05/√3)²) = 0.0305505.
    EXPECT_NEAR(r.u_deduite, 3.05505e-6, 1e-10);
    EXPECT_TRUE(std::isnan(r.z));
    const QStringList l = lignes_comparaison(r);
    EXPECT_TRUE(l.contains(QStringLiteral("C = τ / R = 100 µF   u(C) = 3.1 µF"))) << l.join('|').toStdString();
}

TEST(Comparer, WithCOnlyGivesR) {
    SaisieRC s;
    s.C = QStringLiteral("100");
    const Comparaison r = comparer(s, 4.7, 0.047);
    ASSERT_EQ(r.genre, Comparaison::Genre::Resistance);
    EXPECT_NEAR(r.deduite, 47e3, 1e-6);
}

TEST(Comparer, RefusesNonsenseAndSaysNothingWithoutComponents) {
    SaisieRC s;
    EXPECT_EQ(comparer(s, 4.7, 0.05).genre, Comparaison::Genre::Rien);
    EXPECT_TRUE(lignes_comparaison(comparer(s, 4.7, 0.05)).isEmpty());

    s.R = QStringLiteral("47 kg");
    s.C = QStringLiteral("-3");
    const Comparaison r = comparer(s, 4.7, 0.05);
    ASSERT_EQ(r.genre, Comparaison::Genre::Refus);
    EXPECT_TRUE(r.erreur.contains(QStringLiteral("R : unité inconnue")));
    EXPECT_TRUE(r.erreur.contains(QStringLiteral("C doit être strictement positive")));
    EXPECT_TRUE(verdict(r).isEmpty());

    s.R = QStringLiteral("47k");
    s.C = QStringLiteral("100");
    s.tolerance_C = QStringLiteral("150");
    EXPECT_TRUE(comparer(s, 4.7, 0.05).erreur.startsWith(QStringLiteral("C : la tolérance")));
}

TEST(Comparer, ATauKnownOnlyAsABoundGivesTheGapButNoVerdict) {
    SaisieRC s;
    s.R = QStringLiteral("47k");
    s.C = QStringLiteral("100");
    const Comparaison r = comparer(s, 4.0, NAN);
    EXPECT_NEAR(r.ecart_relatif, 14.8936, 1e-3);
    EXPECT_TRUE(std::isnan(r.z));
    EXPECT_TRUE(verdict(r).isEmpty());
    // Without a model, R·C alone.
    const Comparaison sans = comparer(s, NAN, NAN);
    EXPECT_NEAR(sans.tau_th, 4.7, 1e-12);
    EXPECT_TRUE(lignes_comparaison(sans).contains(QStringLiteral("τ mesuré : aucune modélisation")));
}

TEST(LignesComparaison, WriteTheValuesWithDecimalPointsAndPrefixes) {
    SaisieRC s;
    s.R = QStringLiteral("47k");
    s.C = QStringLiteral("100 µF");
    const QStringList l = lignes_comparaison(comparer(s, 4.2, 0.05));
    EXPECT_EQ(l, (QStringList{QStringLiteral("R = 47.0 kΩ ± 5 %   C = 100 µF ± 20 %"),
                              QStringLiteral("τ théorique = R·C = 4.70 s   u(τ théorique) = 0.56 s (type B)"),
                              QStringLiteral("τ mesuré = 4.20 s   u(τ) = 0.050 s"),
                              QStringLiteral("Écart relatif : 10.6 %"),
                              QStringLiteral("Écart normalisé : z = 0.89 → compatibles")}));
}

TEST(TexteGrandeur, ChoosesThePrefixAfterRounding) {
    EXPECT_EQ(texte_grandeur(47e3, QStringLiteral("Ω")), QStringLiteral("47.0 kΩ"));
    EXPECT_EQ(texte_grandeur(999.96, QStringLiteral("Ω")), QStringLiteral("1.00 kΩ"));
    EXPECT_EQ(texte_grandeur(2.2e-7, QStringLiteral("F")), QStringLiteral("220 nF"));
    EXPECT_EQ(texte_grandeur(0.0470, QStringLiteral("s"), 3, false), QStringLiteral("0.0470 s"));
    EXPECT_EQ(texte_incertitude_grandeur(3.05505e-6, 1e-4, QStringLiteral("F")), QStringLiteral("3.1 µF"));
    EXPECT_EQ(texte_grandeur(NAN, QStringLiteral("s")), QStringLiteral("—"));
}

TEST(LignesResultats, DescribeTheLawTheValuesAndTheRange) {
    ResultatsModele r;
    r.courbe = 2;
    r.charge = false;
    r.E = 4.9;
    r.tau = 3.2;
    r.u_E = 0.012;
    r.u_tau = 0.031;
    r.t0 = -0.05;
    r.u_t0 = 0.01;
    r.residu = 0.004;
    r.points = 60;
    r.debut = 0.5;
    r.fin = 30;
    r.plage = true;
    EXPECT_EQ(lignes_resultats(r),
              (QStringList{QStringLiteral("Courbe 2 : Décharge, u(t) = E e^(−(t − t₀)/τ)"),
                           QStringLiteral("E = 4.90 V   u(E) = 0.01 V"), QStringLiteral("τ = 3.20 s   u(τ) = 0.03 s"),
                           QStringLiteral("t₀ = -0.05 s   u(t₀) = 0.01 s"),
                           QStringLiteral("Écart quadratique moyen : 4.0 mV   60 points, de 0.50 s à 30.00 s (entre les curseurs)")}));
    r.u_tau = NAN;
    r.u_t0 = NAN;
    const QStringList l = lignes_resultats(r);
    EXPECT_EQ(l[0], QStringLiteral("Courbe 2 : Décharge, u(t) = E e^(−t/τ)"));
    EXPECT_EQ(l[2], QStringLiteral("τ ≤ 3.20 s"));
    EXPECT_EQ(l.size(), 4);
}
