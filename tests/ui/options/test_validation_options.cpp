// Reading typed numbers and checking the Options fields in their fixed order.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "ui/validation_options.h"

namespace {

// A text that is not a complete number gives nullopt, and so does one too large for a double, such
// as 1e400. One too small, such as 1e-400, is accepted as zero. Spaces and tabs around the number
// are ignored, but a space inside it, as in "5 5", refuses it.
TEST(LireNombre, ReadsSignedDecimalsWithExponentsAndRefusesTheRest) {
    const struct {
        const char* texte;
        std::optional<double> valeur;
    } cas[] = {
        {"7", 7.0},
        {"+2.5", 2.5},
        {"-1", -1.0},
        {" 5", 5.0},
        {"\t0.75  ", 0.75},
        {".5", 0.5},
        {"5.", 5.0},
        {"1e3", 1000.0},
        {"2.5E-1", 0.25},
        {"-1.5e+2", -150.0},
        {"0", 0.0},
        {"1e-400", 0.0},  // too small for a double: the nearest value is zero
        {"-1e-400", 0.0},
        {"0.0000e999999999999", 0.0},
        {"2,5", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"e5", std::nullopt},
        {"5 5", std::nullopt},
        {"--5", std::nullopt},
        {"0x10", std::nullopt},
        {"1_000", std::nullopt},
        {"inf", std::nullopt},
        {"-Infinity", std::nullopt},
        {"nan", std::nullopt},
        {"1e400", std::nullopt},
        {"-1e400", std::nullopt},
        {"1e99999999999999999999", std::nullopt},
        {"١", std::nullopt},  // a digit of another script
    };
    for (const auto& c : cas) {
        // The table is read as UTF-8 so that the digit of another script reaches the parser as one
        // real character, not as stray bytes.
        const std::optional<double> lu = lire_nombre(QString::fromUtf8(c.texte));
        // ASSERT ends the test on a mismatch, so the values below are dereferenced only when both
        // are present.
        ASSERT_EQ(lu.has_value(), c.valeur.has_value()) << '"' << c.texte << '"';
        if (lu) {
            // Exact comparison is possible because the expected values are exact in binary. Since
            // -0.0 equals 0.0, "-1e-400" passes with either sign of zero.
            EXPECT_EQ(*lu, *c.valeur) << '"' << c.texte << '"';
        }
    }
}

// An exact half goes to the even neighbour: 1.5 and 2.5 both give 2, while 3.5 gives 4. Just off
// the half, the nearest integer wins, as 4.49 gives 4 and 4.51 gives 5. The 1e300 case rules out a
// detour through an integer type, which could not hold it.
TEST(ArrondiPair, HalvesGoToTheEvenNeighbour) {
    const double cas[][2] = {{0.75, 1}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {4.49, 4}, {4.51, 5}, {7, 7}, {1e300, 1e300}};
    for (const auto& c : cas) EXPECT_EQ(arrondi_pair(c[0]), c[1]) << c[0];
}

// Valid defaults for the other fields, so that a case names only what it changes.
OptionsInput saisie(const char* dt, const char* tension = "") {
    // toutes_les_mesures is not set here. The interval tests count on its default being false,
    // since the interval field would otherwise not be read.
    OptionsInput s;
    s.titre = QStringLiteral("Charge");
    s.dt = QString::fromUtf8(dt);
    s.tension_maxi = QString::fromUtf8(tension);
    s.duree = QStringLiteral("12");
    s.croix = false;
    return s;
}

// An accepted interval is rounded to a whole number, halves to even, but does not go below 0.5:
// 0.3 becomes 0.5, 0.75 becomes 1 and 2.5 becomes 2. An empty field means 1 and is rewritten "1",
// without the decimal that typed values get. 1e-400 reads as zero, so it gets the "greater than 0"
// message and not the one about characters.
TEST(ValiderOptions, ChecksAndRewritesTheInterval) {
    const struct {
        const char* dt;
        double delta_t;       // after the validation (the former value is 3)
        const char* texte;    // the rewritten field; nullptr when refused
        const char* message;  // nullptr when accepted
    } cas[] = {
        {"0.3", 0.5, "0.5", nullptr},
        {"0.5", 0.5, "0.5", nullptr},
        {"1e-300", 0.5, "0.5", nullptr},
        {"0.75", 1, "1.0", nullptr},
        {"2.5", 2, "2.0", nullptr},
        {"3.5", 4, "4.0", nullptr},
        {"7", 7, "7.0", nullptr},
        {" 12.2 ", 12, "12.0", nullptr},
        {"1e20", 1e20, "1e+20", nullptr},
        {"", 1, "1", nullptr},
        {"2,5", 3, nullptr, "Seuls les caractères 0123456789 .  sont autorisés."},
        {"abc", 3, nullptr, "Seuls les caractères 0123456789 .  sont autorisés."},
        {"inf", 3, nullptr, "Seuls les caractères 0123456789 .  sont autorisés."},
        {"nan", 3, nullptr, "Seuls les caractères 0123456789 .  sont autorisés."},
        {"1e400", 3, nullptr, "Seuls les caractères 0123456789 .  sont autorisés."},
        {"0", 3, nullptr, "La valeur doit être supérieure à 0 !"},
        {"-1", 3, nullptr, "La valeur doit être supérieure à 0 !"},
        {"1e-400", 3, nullptr, "La valeur doit être supérieure à 0 !"},
    };
    for (const auto& c : cas) {
        EtatApplication etat;
        // No accepted case ends at 3, so finding 3 afterwards shows that a refusal left the former
        // interval in place.
        etat.delta_t = 3;
        const ResultatOptions r = valider_options(saisie(c.dt), etat);
        EXPECT_EQ(etat.delta_t, c.delta_t) << c.dt;
        if (c.message) {
            EXPECT_EQ(r.refuse, ChampOption::dt) << c.dt;
            EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.dt;
            EXPECT_FALSE(r.dt_accepte);
            // A refusal carries no replacement text, which leaves the caller nothing to write over
            // what was typed.
            EXPECT_FALSE(r.texte_dt.has_value());
            // The title is taken after the interval and the voltage have passed, so a title still
            // at its default shows that the validation stopped at the interval.
            EXPECT_EQ(etat.titre_graphique, EtatApplication{}.titre_graphique) << "later steps ran for " << c.dt;
        } else {
            EXPECT_EQ(r.refuse, ChampOption::aucun) << c.dt;
            EXPECT_TRUE(r.dt_accepte);
            ASSERT_TRUE(r.texte_dt.has_value());
            EXPECT_EQ(*r.texte_dt, QString::fromUtf8(c.texte)) << c.dt;
        }
    }
}

// The voltage is checked as a number but stored as text, so " 5" keeps its space. An empty field
// is accepted and clears the former "9". A readable number that is zero or negative gets a
// different message from a text that is not a number.
TEST(ValiderOptions, ChecksTheMaximumVoltage) {
    const struct {
        const char* tension;
        const char* stockee;  // tension_maxi_saisie after (the former value is "9")
        const char* message;  // nullptr when accepted
    } cas[] = {
        {"", "", nullptr},
        {"5", "5", nullptr},
        {" 5", " 5", nullptr},  // kept exactly as typed
        {"4.5 ", "4.5 ", nullptr},
        {"-3", "9", "La tension maximale saisie doit être supérieure à 0 !"},
        {"0", "9", "La tension maximale saisie doit être supérieure à 0 !"},
        {"abc", "9", "Seuls les caractères 0123456789 . - sont autorisés."},
        {"4,5", "9", "Seuls les caractères 0123456789 . - sont autorisés."},
        {"inf", "9", "Seuls les caractères 0123456789 . - sont autorisés."},
        {"nan", "9", "Seuls les caractères 0123456789 . - sont autorisés."},
        {"1e400", "9", "Seuls les caractères 0123456789 . - sont autorisés."},
    };
    for (const auto& c : cas) {
        EtatApplication etat;
        etat.tension_maxi_saisie = QStringLiteral("9");
        // The interval "2" is valid, so a refusal here can come only from the voltage.
        const ResultatOptions r = valider_options(saisie("2", c.tension), etat);
        EXPECT_EQ(etat.tension_maxi_saisie, QString::fromUtf8(c.stockee)) << c.tension;
        EXPECT_EQ(r.tension_acceptee, c.message == nullptr) << c.tension;
        if (c.message) {
            EXPECT_EQ(r.refuse, ChampOption::tension_maxi) << c.tension;
            EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.tension;
        }
    }
}

// The steps run in the order interval, voltage, then the rest, and an earlier step is not undone
// when a later one fails. Here 2.5 is already stored as 2 when -3 is refused.
TEST(ValiderOptions, RefusedVoltageKeepsTheIntervalAndSkipsTheLaterSteps) {
    EtatApplication etat;
    const ResultatOptions r = valider_options(saisie("2.5", "-3"), etat);
    EXPECT_EQ(r.refuse, ChampOption::tension_maxi);
    EXPECT_TRUE(r.dt_accepte);
    // Comparing the optional itself with a string also fails when it is empty, so no separate
    // has_value check is needed.
    EXPECT_EQ(r.texte_dt, QStringLiteral("2.0"));
    EXPECT_EQ(etat.delta_t, 2.0);
    const EtatApplication defaut;
    EXPECT_EQ(etat.titre_graphique, defaut.titre_graphique);
    EXPECT_EQ(etat.valeur_duree_saisie, defaut.valeur_duree_saisie);
    // The input holds a duration of 12, so 0 here shows that the duration step was not reached.
    EXPECT_EQ(r.duree_fixee, 0);
    EXPECT_EQ(etat.graphique_croix, defaut.graphique_croix);
}

// The title is free text: an empty one is accepted and surrounding spaces are kept. The same state
// goes through both validations, so the second must replace both the title and the point style of
// the first.
TEST(ValiderOptions, TakesTheTitleAndPointStyle) {
    EtatApplication etat;
    OptionsInput s = saisie("1");
    s.titre = QString();
    s.croix = false;
    EXPECT_EQ(valider_options(s, etat).refuse, ChampOption::aucun);
    EXPECT_EQ(etat.titre_graphique, QString());
    EXPECT_EQ(etat.graphique_croix, 0);
    s.titre = QStringLiteral("  Décharge à 63 % ");
    s.croix = true;
    valider_options(s, etat);
    EXPECT_EQ(etat.titre_graphique, s.titre);
    EXPECT_EQ(etat.graphique_croix, 1);
}

// Every reading kept: the interval field is greyed, so whatever it holds is neither read nor
// rewritten and delta_t stays for when the box is unticked; the later steps run as usual and a
// refused voltage keeps the box from being applied with them.
TEST(ValiderOptions, EveryReadingLeavesTheIntervalFieldAlone) {
    const struct {
        const char* dt;
        const char* tension;
        // False in the last row only, where the voltage "abc" is refused. The first two rows hold
        // intervals that would be refused if they were read.
        bool applique;  // toutes_les_mesures set and the title taken
    } cas[] = {{"2,5", "", true}, {"-1", "5", true}, {"", "", true}, {"0.3", "abc", false}};
    for (const auto& c : cas) {
        EtatApplication etat;
        etat.delta_t = 3;
        OptionsInput s = saisie(c.dt, c.tension);
        s.titre = QStringLiteral("Charge");
        s.toutes_les_mesures = true;
        const ResultatOptions r = valider_options(s, etat);
        EXPECT_EQ(etat.delta_t, 3) << c.dt;
        EXPECT_FALSE(r.texte_dt.has_value()) << c.dt;
        EXPECT_FALSE(r.dt_accepte) << c.dt;  // a field refused before stays red until unticked and accepted
        EXPECT_EQ(r.refuse, c.applique ? ChampOption::aucun : ChampOption::tension_maxi) << c.dt;
        EXPECT_EQ(etat.toutes_les_mesures, c.applique) << c.dt;
        EXPECT_EQ(etat.titre_graphique == s.titre, c.applique) << c.dt;
    }
    // Unticked again: the interval is checked as before.
    EtatApplication etat;
    // The state starts with the box applied while the input has it unticked. A refused interval
    // must leave the flag set, and it is cleared once the validation succeeds.
    etat.toutes_les_mesures = true;
    EXPECT_EQ(valider_options(saisie("2,5"), etat).refuse, ChampOption::dt);
    EXPECT_TRUE(etat.toutes_les_mesures);
    EXPECT_EQ(valider_options(saisie("0.3"), etat).refuse, ChampOption::aucun);
    EXPECT_FALSE(etat.toutes_les_mesures);
    EXPECT_EQ(etat.delta_t, 0.5);
}

// Durations are capped at 999999999. The cap applies to the value and not to the number of digits,
// so a long run of zeros ending in 12 still gives 12. The field is rewritten only when the cap was
// applied: "007" is read as 7 and stays as typed.
TEST(ValiderOptions, ChecksTheDuration) {
    const struct {
        const char* duree;
        long long valeur_duree_saisie;  // after (former: 40)
        long long duree_fixee;          // where the time axis is to end; 0: where it was
        const char* texte;              // rewritten field, nullptr when left alone
    } cas[] = {
        {"007", 7, 7, nullptr},
        {"120", 120, 120, nullptr},
        {"0", 0, 0, nullptr},
        {"000", 0, 0, nullptr},
        {"", 0, 0, nullptr},
        {"999999999", 999999999, 999999999, nullptr},
        {"1000000000", 999999999, 999999999, "999999999"},
        {"99999999999999999999999999999999", 999999999, 999999999, "999999999"},
        {"0000000000000000000000000000000012", 12, 12, nullptr},
        {"12a", 0, 0, nullptr},  // cannot be typed; read as automatic if it ever gets through
    };
    for (const auto& c : cas) {
        EtatApplication etat;
        // No case ends at 40, so a duration step that failed to run would show up in the check of
        // valeur_duree_saisie.
        etat.valeur_duree_saisie = 40;
        OptionsInput s = saisie("1");
        s.duree = QString::fromUtf8(c.duree);
        const ResultatOptions r = valider_options(s, etat);
        EXPECT_EQ(etat.valeur_duree_saisie, c.valeur_duree_saisie) << c.duree;
        EXPECT_EQ(r.duree_fixee, c.duree_fixee) << c.duree;
        // The saturation flag and the rewritten text go together: 999999999 itself sets neither,
        // 1000000000 sets both.
        EXPECT_EQ(r.duree_saturee, c.texte != nullptr) << c.duree;
        if (c.texte) {
            EXPECT_EQ(r.texte_duree, QString::fromUtf8(c.texte)) << c.duree;
        } else {
            EXPECT_FALSE(r.texte_duree.has_value()) << c.duree;
        }
    }
}

}  // namespace
