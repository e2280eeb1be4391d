// The comparison of a measured tau with R·C: reading the typed values, the type-B uncertainty of
// R·C, the relative and normalised gaps and the verdict, against values computed by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "core/resultats.h"
#include "core/texte_nombre.h"

// A failed comparison of texts shows them as text.
void PrintTo(const QString& texte, std::ostream* os) { *os << '"' << texte.toStdString() << '"'; }

namespace {

// One text to read with what it must give. `raison` matters for refusals only.
struct CasLecture {
    const char* texte;
    double attendu;  // NaN: refused
    const char* raison = "";  // a piece of the refusal's text
};

// Checks one reading against its case. A refusal must carry its reason and must not pass for an
// empty field, which is a separate state. A failed ASSERT only leaves this function, so the
// caller's loop goes on to the next case.
void verifier(const CasLecture& c, const ValeurLue& v) {
    if (std::isnan(c.attendu)) {
        EXPECT_FALSE(v.ok()) << c.texte;
        EXPECT_FALSE(v.vide) << c.texte;
        EXPECT_TRUE(v.erreur.contains(QString::fromUtf8(c.raison))) << c.texte << " -> " << v.erreur.toStdString();
    } else {
        ASSERT_TRUE(v.ok()) << c.texte << " -> " << v.erreur.toStdString();
        // The tolerance is relative, so picofarads are checked as strictly as megaohms. For an
        // expected 0 it is 0 too, and the value must be exact.
        EXPECT_NEAR(v.valeur, c.attendu, std::fabs(c.attendu) * 1e-12) << c.texte;
    }
}

}  // namespace

// The prefix may stand where the decimal mark would, as in 4k7, and its case matters when it
// changes the meaning: K is taken as k, but "mΩ" is refused while "MΩ" is a million ohms. The
// range applies to the value after the prefix, so "100000 k" is exactly the upper bound and
// passes. A number too large or too small for a double is reported as out of range, not as
// unreadable.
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
        {"47 k Ω", 47e3},   // no-break spaces
        {"4,7 kΩ", 4.7e3},  // a thin space
        {"4 700", 4.7e3},   // a narrow no-break space between thousands
        {" 47k ", 47e3},
        {"47 kg", NAN, "unité inconnue « kg »"},
        {"47 mΩ", NAN, "unité inconnue"},
        {"47 µF", NAN, "unité inconnue"},
        {"abc", NAN, "n'est pas une valeur"},
        {"4k7k", NAN, "unité inconnue « kk »"},
        {"inf", NAN, "n'est pas une valeur"},
        {"nan", NAN, "n'est pas une valeur"},
        // The range of a real resistor, bounds included, whatever the spelling.
        {"1", 1},
        {"1 Ω", 1},
        {"100M", 100e6},
        {"100000 k", 100e6},
        {"1e8", 100e6},
        {"0,999", NAN, "« 0,999 » est hors de la plage acceptée, de 1 Ω à 100 MΩ."},
        {"100,001 MΩ", NAN, "hors de la plage acceptée, de 1 Ω à 100 MΩ"},
        {"-47k", NAN, "hors de la plage"},
        {"0", NAN, "hors de la plage"},
        {"0 kΩ", NAN, "hors de la plage"},
        {"1e308", NAN, "« 1e308 » est hors de la plage"},
        {"2e-320", NAN, "« 2e-320 » est hors de la plage"},  // a subnormal double
        {"1e307 M", NAN, "hors de la plage"},
        // Beyond a double's range, either way: out of range, not a value rounded to zero or infinity.
        {"1e999", NAN, "hors de la plage"},
        {"1e-999 kΩ", NAN, "hors de la plage"},
        {"99999999999999999999999999999k9", NAN, "hors de la plage"},
    };
    for (const CasLecture& c : cas) verifier(c, lire_resistance(QString::fromUtf8(c.texte)));
    // Blank text is no mistake: the component is simply not given, and comparer can then deduce it
    // from tau.
    EXPECT_TRUE(lire_resistance(QStringLiteral("  ")).vide);
}

// Without a unit the number is in microfarads: "100" is 1e-4 F and "10000000" is 10 F, the upper
// bound. Here m is a valid prefix and k is not, the reverse of resistances.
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
        {"100 µF", 100e-6},
        {"220 nF", 220e-9},
        {"100 µH", NAN, "unité inconnue « µH »"},
        {"1 kF", NAN, "unité inconnue"},
        {"µF", NAN, "n'est pas une valeur"},
        // The range of a real capacitor, bounds included.
        {"1 pF", 1e-12},
        {"0,001 nF", 1e-12},
        {"10 F", 10},
        {"10000000", 10},  // µF
        {"0,99 pF", NAN, "« 0,99 pF » est hors de la plage acceptée, de 1 pF à 10 F."},
        {"10,01 F", NAN, "de 1 pF à 10 F"},
        {"-1", NAN, "hors de la plage"},
        {"0,0", NAN, "hors de la plage"},
        {"1e-320 F", NAN, "hors de la plage"},
    };
    for (const CasLecture& c : cas) verifier(c, lire_capacite(QString::fromUtf8(c.texte)));
}

// The double nearest to the decimal value typed, so that the exports write it as it was typed.
TEST(LireCapacite, GivesTheNearestDoubleOfWhatWasTyped) {
    // `exact` is the double a compiler gives for the decimal value, and `ecrit` is the text an
    // export would then hold.
    const struct {
        const char* texte;
        double exact;
        const char* ecrit;
    } cas[] = {
        {"100", 1e-4, "0.0001"},     {"100 µF", 1e-4, "0.0001"}, {"0,1 mF", 1e-4, "0.0001"},
        {"220 nF", 2.2e-7, "2.2e-07"}, {"47 pF", 4.7e-11, "4.7e-11"}, {"4,7 µF", 4.7e-6, "4.7e-06"},
    };
    for (const auto& c : cas) {
        const ValeurLue v = lire_capacite(QString::fromUtf8(c.texte));
        // Equality is strict on purpose. Multiplying by a power of ten that has no exact double
        // can land one step away from the nearest one, and the exported text would then show a
        // long tail of digits.
        EXPECT_EQ(v.valeur, c.exact) << c.texte;
        EXPECT_EQ(texte_nombre(v.valeur), c.ecrit) << c.texte;
    }
    EXPECT_EQ(lire_resistance(QStringLiteral("4k7")).valeur, 4700.0);
}

// The result is a fraction: "2,5%" gives 0.025. Zero is accepted and means an exact component, but
// a typed value too small for a double, such as 1e-999, is refused and does not become that zero.
// Unlike an empty resistance, an empty tolerance is an error.
TEST(LireTolerance, ReadsZeroOrAPercentageFromAHundredthToAHundred) {
    // The end shared by the range refusals. It is searched inside the message, which begins by
    // quoting the typed text.
    const char* plage = "est hors de la plage acceptée : 0, ou de 0,01 % à 100 %.";
    const CasLecture cas[] = {
        {"5", 0.05},
        {"5 %", 0.05},
        {"2,5%", 0.025},
        {"5 %", 0.05},
        {"2,5 %", 0.025},
        {"+2.5e0 %", 0.025},
        {"0", 0},
        {"0,01", 1e-4},
        {"100", 1},
        {"100 %", 1},
        {"0,009", NAN, plage},
        {"100,5", NAN, plage},
        {"-5", NAN, plage},
        {"1e-320", NAN, "la tolérance « 1e-320 » est hors de la plage"},
        {"1e999", NAN, plage},
        {"1e-999", NAN, plage},
        {"cinq", NAN, "un nombre en %"},
        {"inf", NAN, "un nombre en %"},
        {"nan", NAN, "un nombre en %"},
        {"", NAN, "manquante"},
    };
    for (const CasLecture& c : cas) verifier(c, lire_tolerance(QString::fromUtf8(c.texte)));
}

// The last three cases have the same 25 % gap and different verdicts: z decides, not the relative
// gap. In the first, z = 0.5 / √(0.05² + 0.559412²) = 0.5 / 0.561642 = 0.890.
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
        // The fields read below have a meaning for this kind of result only, so another kind ends
        // the test here.
        ASSERT_EQ(r.genre, Comparaison::Genre::TauTheorique) << c.R;
        // Relative to the value, since the cases go from 10 ms to 4.7 s.
        EXPECT_NEAR(r.tau_th, c.tau_th, c.tau_th * 1e-9) << c.R;
        EXPECT_NEAR(r.u_tau_th, c.u_tau_th, 1e-6 * c.tau_th) << c.R;
        EXPECT_NEAR(r.ecart_relatif, c.ecart, 1e-3) << c.R;
        EXPECT_NEAR(r.z, c.z, 1e-5) << c.R;
        EXPECT_EQ(r.compatibles(), c.compatibles) << c.R;
        // The text must agree with compatibles(), so that the screen cannot contradict the
        // computation.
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
    // No theoretical tau exists here, hence no normalised gap; NaN says so where 0 would read as
    // perfect agreement.
    EXPECT_TRUE(std::isnan(r.z));
    const QStringList l = lignes_comparaison(r);
    // The line rounds the uncertainty to two significant digits: 3.055 µF becomes 3.1 µF.
    EXPECT_TRUE(l.contains(QStringLiteral("C = τ / R = 100 µF   u(C) = 3.1 µF"))) << l.join('|').toStdString();
}

// The mirror case: "100" without a unit is 100 µF, so R = 4.7 / 1e-4 = 47 kΩ.
TEST(Comparer, WithCOnlyGivesR) {
    SaisieRC s;
    s.C = QStringLiteral("100");
    const Comparaison r = comparer(s, 4.7, 0.047);
    ASSERT_EQ(r.genre, Comparaison::Genre::Resistance);
    EXPECT_NEAR(r.deduite, 47e3, 1e-6);
}

// Empty fields are not a refusal: the result is `Rien` and gives no line at all. With bad fields,
// both mistakes are reported together, each starting with the component it concerns, and there is
// no verdict.
TEST(Comparer, RefusesNonsenseAndSaysNothingWithoutComponents) {
    SaisieRC s;
    EXPECT_EQ(comparer(s, 4.7, 0.05).genre, Comparaison::Genre::Rien);
    EXPECT_TRUE(lignes_comparaison(comparer(s, 4.7, 0.05)).isEmpty());

    s.R = QStringLiteral("47 kg");
    // A number that can be read, in microfarads, so it is the range that refuses it and not the
    // syntax.
    s.C = QStringLiteral("-3");
    const Comparaison r = comparer(s, 4.7, 0.05);
    ASSERT_EQ(r.genre, Comparaison::Genre::Refus);
    EXPECT_TRUE(r.erreur.contains(QStringLiteral("R : unité inconnue")));
    EXPECT_TRUE(r.erreur.contains(QStringLiteral("C : « -3 » est hors de la plage acceptée, de 1 pF à 10 F.")));
    EXPECT_TRUE(verdict(r).isEmpty());

    s.R = QStringLiteral("47k");
    s.C = QStringLiteral("100");
    // Both values are now good and this tolerance alone is over 100 %, which is enough to refuse
    // the comparison.
    s.tolerance_C = QStringLiteral("150");
    EXPECT_TRUE(comparer(s, 4.7, 0.05).erreur.startsWith(QStringLiteral("C : la tolérance")));
}

// With tau known only as a bound, its uncertainty is NaN. The relative gap does not need it: 0.7 /
// 4.7 = 14.8936 %. z does, so it stays NaN, and no verdict is given without z.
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
    // R·C depends on the components alone, so it is still computed when the measured tau itself is
    // NaN.
    EXPECT_NEAR(sans.tau_th, 4.7, 1e-12);
    EXPECT_TRUE(lignes_comparaison(sans).contains(QStringLiteral("τ mesuré : aucune modélisation")));
}

// A value ends where its uncertainty's second significant digit does: 4.710 ± 0.014, 4.70 ± 0.56.
TEST(TexteSelonIncertitude, EndsAtThePlaceOfTheUncertaintysSecondDigit) {
    // The decimals follow from the uncertainty: 0.014 has its second digit at the thousandths, so
    // three decimals; 56 has it at the units, so none; 1.2e-6 gives seven. With an uncertainty of
    // NaN or 0 there is no such place and 4.2 is written 4.20. A value of NaN gives a dash
    // whatever its uncertainty.
    const struct {
        double valeur, u;
        const char* texte;
    } cas[] = {
        {4.7103, 0.014, "4.710 s"}, {4.7, 0.56, "4.70 s"},  {4.7, 2.7, "4.7 s"},      {123.4, 56, "123 s"},
        {4.2, 0.0050, "4.2000 s"},  {4.2, NAN, "4.20 s"},   {4.2, 0, "4.20 s"},       {0.123456, 1.2e-6, "0.1234560 s"},
        {NAN, 0.01, "—"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(texte_selon_incertitude(c.valeur, c.u, QStringLiteral("s")), QString::fromUtf8(c.texte)) << c.valeur;
}

TEST(LignesComparaison, WriteTheValuesWithDecimalPointsAndPrefixes) {
    SaisieRC s;
    s.R = QStringLiteral("47k");
    s.C = QStringLiteral("100 µF");
    const QStringList l = lignes_comparaison(comparer(s, 4.2, 0.05));
    // The whole list is compared, which fixes the order and the number of the lines as well as
    // their text.
    EXPECT_EQ(l, (QStringList{QStringLiteral("R = 47.0 kΩ ± 5 %   C = 100 µF ± 20 %"),
                              QStringLiteral("τ théorique = R·C = 4.70 s   u(τ théorique) = 0.56 s (type B)"),
                              QStringLiteral("τ mesuré = 4.200 s   u(τ) = 0.050 s"),  // to the place of u's second digit
                              QStringLiteral("Écart relatif : 10.6 %"),
                              QStringLiteral("Écart normalisé : z = 0.89 → compatibles")}));
}

// Going from values at the edges of the ranges to the lines shown: 1 Ω and 10 F give 10 s with u =
// 1.19 s, written 1.2. Small times are written in seconds without a prefix, as in 0.000100 s. When
// R and C are both refused, each has its own line, R first.
TEST(LignesComparaison, TheRangesEdgesReadInAFewDigitsAndRefusalsNameTheRange) {
    struct Cas {
        const char *R, *tR, *C, *tC;
        QStringList attendu;  // the first lines, computed by hand
    };
    // u(τth) = τth · √((tR² + tC²) / 3): 5 % and 20 % give 0.1190238 τth; 0.01 % and 100 %, 0.5773503 τth.
    const Cas cas[] = {
        {"1",
         "5",
         "10 F",
         "20",
         {"R = 1.00 Ω ± 5 %   C = 10.0 F ± 20 %", "τ théorique = R·C = 10.0 s   u(τ théorique) = 1.2 s (type B)"}},
        {"100 MΩ",
         "5",
         "1 pF",
         "20",
         {"R = 100 MΩ ± 5 %   C = 1.00 pF ± 20 %",
          "τ théorique = R·C = 0.000100 s   u(τ théorique) = 0.000012 s (type B)"}},
        // No-break, thin and narrow no-break spaces where a space may be typed.
        {"47\u00a0k\u00a0Ω",
         "0,01",
         "100\u2009µF",
         "100\u202f%",
         {"R = 47.0 kΩ ± 0.01 %   C = 100 µF ± 100 %", "τ théorique = R·C = 4.7 s   u(τ théorique) = 2.7 s (type B)"}},
        {"47k",
         "0",
         "100",
         "0",
         {"R = 47.0 kΩ ± 0 %   C = 100 µF ± 0 %", "τ théorique = R·C = 4.70 s   u(τ théorique) = 0 s (type B)"}},
        // Refused: the whole text is the reason.
        {"1e308", "5", "100", "20", {"R : « 1e308 » est hors de la plage acceptée, de 1 Ω à 100 MΩ."}},
        {"2e-320", "5", "100", "20", {"R : « 2e-320 » est hors de la plage acceptée, de 1 Ω à 100 MΩ."}},
        {"47k",
         "1e-320",
         "100",
         "20",
         {"R : la tolérance « 1e-320 » est hors de la plage acceptée : 0, ou de 0,01 % à 100 %."}},
        {"47k", "5", "10,5 F", "20", {"C : « 10,5 F » est hors de la plage acceptée, de 1 pF à 10 F."}},
        {"nan",
         "5",
         "inf",
         "20",
         {"R : « nan » n'est pas une valeur (exemples : 47k, 4,7 kΩ, 4k7, 1 MΩ).",
          "C : « inf » n'est pas une valeur (exemples : 100 µF, 0,1 mF, 220 nF)."}},
        {"47k",
         "nan",
         "100",
         "inf",
         {"R : tolérance « nan » : un nombre en % est attendu.",
          "C : tolérance « inf » : un nombre en % est attendu."}},
        // A field's longest text is quoted cut short.
        {"1111111111111111111111111111111111111111111111111111111111111111",
         "5",
         "100",
         "20",
         {"R : « 11111111111111111111111… » est hors de la plage acceptée, de 1 Ω à 100 MΩ."}},
    };
    for (const Cas& c : cas) {
        // Mind the order: the entry takes both values and then both tolerances, whereas a line of
        // the table puts each tolerance after its value.
        SaisieRC s{QString::fromUtf8(c.R), QString::fromUtf8(c.C), QString::fromUtf8(c.tR), QString::fromUtf8(c.tC)};
        const Comparaison r = comparer(s, 4.2, 0.05);
        const QStringList l = lignes_comparaison(r);
        // An accepted case lists only its first lines, so the start of the result alone is
        // compared.
        EXPECT_EQ(l.mid(0, c.attendu.size()), c.attendu) << c.R << " " << c.tR << " " << c.C << " " << c.tC;
        // For a refusal the reasons must be the whole text: a further line would show results
        // computed from a value that was refused.
        if (r.genre == Comparaison::Genre::Refus) {
            EXPECT_EQ(l.size(), c.attendu.size()) << c.R;
        }
        // The verdict is missing exactly when the entry is refused. This holds here because tau
        // and its uncertainty are known and both components are given in every case.
        EXPECT_EQ(r.genre == Comparaison::Genre::Refus, verdict(r).isEmpty()) << c.R;
    }

    // R alone at the top of its range: C = τ / R = 4.7 / 1e8 F, u(C)/C = √(0.01² + (0.05/√3)²) = 0.0305505.
    SaisieRC seule;
    seule.R = QStringLiteral("100 MΩ");
    // 4.7 / 1e8 is 47 nF, and 0.0305505 × 47 = 1.44 nF is written 1.4.
    EXPECT_TRUE(lignes_comparaison(comparer(seule, 4.7, 0.047))
                    .contains(QStringLiteral("C = τ / R = 47.0 nF   u(C) = 1.4 nF")));
}

// Three significant digits by default, with a prefix that leaves the number between 1 and 1000
// where one exists.
TEST(TexteGrandeur, ChoosesThePrefixAfterRounding) {
    EXPECT_EQ(texte_grandeur(47e3, QStringLiteral("Ω")), QStringLiteral("47.0 kΩ"));
    // At three digits 999.96 rounds to 1000. A prefix chosen before rounding would give "1000 Ω";
    // chosen after, it gives 1.00 kΩ.
    EXPECT_EQ(texte_grandeur(999.96, QStringLiteral("Ω")), QStringLiteral("1.00 kΩ"));
    EXPECT_EQ(texte_grandeur(2.2e-7, QStringLiteral("F")), QStringLiteral("220 nF"));
    // The last argument turns the prefixes off: seconds stay seconds, where a prefix would give
    // 47.0 ms. The trailing zero is kept because it is the third significant digit.
    EXPECT_EQ(texte_grandeur(0.0470, QStringLiteral("s"), 3, false), QStringLiteral("0.0470 s"));
    EXPECT_EQ(texte_incertitude_grandeur(3.05505e-6, 1e-4, QStringLiteral("F")), QStringLiteral("3.1 µF"));
    EXPECT_EQ(texte_grandeur(NAN, QStringLiteral("s")), QStringLiteral("—"));
    // Beyond what a fixed form writes in a few digits: the exponent form, never hundreds of digits or nan.
    EXPECT_EQ(texte_grandeur(4.7e25, QStringLiteral("Ω")), QStringLiteral("4.70e+16 GΩ"));
    // Pico is the last prefix on this side: 1e-320 / 1e-12 leaves 1e-308, which only the exponent
    // form writes briefly. On the other side giga is the last one, so 4.7e25 becomes 4.7e16 GΩ.
    EXPECT_EQ(texte_grandeur(1e-320, QStringLiteral("F")), QStringLiteral("1.00e-308 pF"));
    EXPECT_EQ(texte_incertitude_grandeur(4.7e25, 4.7e25, QStringLiteral("Ω")), QStringLiteral("4.7e+16 GΩ"));
}

TEST(LignesResultats, DescribeTheLawTheValuesAndTheRange) {
    ResultatsModele r;
    r.courbe = 2;
    // Chooses the discharge law and its name in the first line.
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
    // Adds the mention of the cursors after the range of times.
    r.plage = true;
    EXPECT_EQ(lignes_resultats(r),
              (QStringList{QStringLiteral("Courbe 2 : Décharge, u(t) = E e^(−(t − t₀)/τ)"),
                           QStringLiteral("E = 4.900 V   u(E) = 0.012 V"), QStringLiteral("τ = 3.200 s   u(τ) = 0.031 s"),
                           QStringLiteral("t₀ = -0.050 s   u(t₀) = 0.010 s"),
                           QStringLiteral("Écart quadratique moyen : 4.0 mV   60 points, de 0.50 s à 30.00 s (entre les curseurs)")}));
    // An origin that rounds to zero at its uncertainty's place loses the minus sign.
    r.t0 = -0.0002;
    // At three decimals -0.0002 would be written -0.000, and a sign before a zero would suggest a
    // shift that the measurement does not show.
    EXPECT_EQ(lignes_resultats(r)[3], QStringLiteral("t₀ = 0.000 s   u(t₀) = 0.010 s"));
    // An unknown uncertainty changes the meaning of the line: tau is then an upper bound, written
    // with ≤ and no u(τ).
    r.u_tau = NAN;
    // Without its uncertainty the origin is left out altogether: its line goes and the law is
    // written with t alone, although `t0` still holds a value.
    r.u_t0 = NAN;
    const QStringList l = lignes_resultats(r);
    EXPECT_EQ(l[0], QStringLiteral("Courbe 2 : Décharge, u(t) = E e^(−t/τ)"));
    EXPECT_EQ(l[2], QStringLiteral("τ ≤ 3.20 s"));
    // The law, E, tau and the residual: the five lines above less that of the origin.
    EXPECT_EQ(l.size(), 4);
}
