// The undo history of the curve slots: every change of a slot's points comes back with annuler and
// goes again with retablir, in the order of the changes whichever slot they touched, with the origin
// that tells the title and the quit question where the points come from.
#include <gtest/gtest.h>

#include "acquisition/historique.h"

namespace {

void remplir(EtatApplication& e, int numero, std::vector<double> u, OrigineCourbe o) {
    std::vector<double> t(u.size());
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = double(i);
    remettre_courbe(e, {numero, t, u, o});
}

std::vector<double> tensions(const EtatApplication& e, int numero) {
    return numero == 1 ? e.mesure_tension1 : e.mesure_tension2;
}

}  // namespace

TEST(HistoriqueCourbes, ChangesOfBothSlotsAreUndoneAndRedoneInTheirOrder) {
    EtatApplication e;
    HistoriqueCourbes h;
    const OrigineCourbe fichier{QStringLiteral("eleve.csv"), false}, enregistree{QString(), true};
    remplir(e, 1, {1, 2}, fichier);
    remplir(e, 2, {5}, enregistree);

    h.memoriser(e, 1);  // erase curve 1
    remettre_courbe(e, {1, {}, {}, {}});
    h.memoriser(e, 2);  // a file replaces curve 2
    remplir(e, 2, {7, 8, 9}, {QStringLiteral("autre.xlsx"), false});
    ASSERT_EQ(h.pas_annulables(), 2u);

    EXPECT_EQ(h.annuler(e), 2);
    EXPECT_EQ(tensions(e, 2), std::vector<double>{5});
    EXPECT_EQ(e.origine2, enregistree);
    EXPECT_EQ(h.annuler(e), 1);
    EXPECT_EQ(tensions(e, 1), (std::vector<double>{1, 2}));
    EXPECT_EQ(e.origine1, fichier);
    EXPECT_EQ(e.mesure_temps1.size(), 2u);
    EXPECT_EQ(h.annuler(e), 0) << "nothing more to undo";

    EXPECT_EQ(h.retablir(e), 1);
    EXPECT_TRUE(e.mesure_tension1.empty());
    EXPECT_EQ(h.retablir(e), 2);
    EXPECT_EQ(tensions(e, 2), (std::vector<double>{7, 8, 9}));
    EXPECT_EQ(e.origine2.fichier, "autre.xlsx");
    EXPECT_EQ(h.retablir(e), 0) << "nothing more to redo";

    // A new change after an undo forgets what could be redone.
    h.annuler(e);
    h.memoriser(e, 1);
    EXPECT_EQ(h.pas_retablissables(), 0u);
}

TEST(HistoriqueCourbes, ARecordingBecomesAStepOnlyWhenItChangedTheCurve) {
    EtatApplication e;
    HistoriqueCourbes h;
    remplir(e, 1, {1, 2}, {QStringLiteral("eleve.csv"), false});

    // Stopped before its trigger: the curve is as it was, nothing to undo.
    h.debut_enregistrement(e, 1);
    h.conclure_enregistrement(e);
    EXPECT_EQ(h.pas_annulables(), 0u);

    // Recorded over: Ctrl+Z brings the file's points back, Ctrl+Y the recording.
    h.debut_enregistrement(e, 1);
    remplir(e, 1, {0.1, 1.2, 1.8}, {QString(), true});
    h.conclure_enregistrement(e);
    h.conclure_enregistrement(e);  // a second stop adds nothing
    ASSERT_EQ(h.pas_annulables(), 1u);
    EXPECT_EQ(h.annuler(e), 1);
    EXPECT_EQ(tensions(e, 1), (std::vector<double>{1, 2}));
    EXPECT_FALSE(e.courbes_non_sauvees());
    EXPECT_EQ(h.retablir(e), 1);
    EXPECT_EQ(tensions(e, 1), (std::vector<double>{0.1, 1.2, 1.8}));
    EXPECT_TRUE(e.courbes_non_sauvees());
}

TEST(HistoriqueCourbes, NothingIsUndoneDuringARecordingAndTheOldestStepsGo) {
    EtatApplication e;
    HistoriqueCourbes h;
    for (int i = 0; i < int(HistoriqueCourbes::profondeur) + 5; ++i) {
        h.memoriser(e, 1);
        remplir(e, 1, {double(i)}, {});
    }
    EXPECT_EQ(h.pas_annulables(), HistoriqueCourbes::profondeur);
    e.enregistrement = true;
    EXPECT_EQ(h.annuler(e), 0);
    EXPECT_EQ(h.retablir(e), 0);
    e.enregistrement = false;
    while (h.annuler(e) != 0) {
    }
    // The oldest step kept is the curve after the fifth change.
    EXPECT_EQ(tensions(e, 1), std::vector<double>{4});
}

namespace {

// A curve of `n` points whose times and voltages start at `u0`, as a file read into fresh arrays
// gives it.
ContenuCourbe grande_courbe(std::size_t n, double u0) {
    ContenuCourbe c;
    c.temps.resize(n);
    c.tensions.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        c.temps[i] = u0 + 0.01 * double(i);
        c.tensions[i] = u0 + 1e-6 * double(i);
    }
    c.origine = {QStringLiteral("m%1.csv").arg(u0), false};
    return c;
}

}  // namespace

// A file opened again and again: every step holds the same points, kept once.
TEST(HistoriqueCourbes, TheSameFileOpenedAgainIsKeptOnce) {
    EtatApplication e;
    HistoriqueCourbes h;
    const std::size_t n = 100'000;
    const std::size_t une_copie = 2 * n * sizeof(double);
    for (int k = 0; k < 20; ++k) {
        h.memoriser(e, 1);
        remettre_courbe(e, grande_courbe(n, 1.0));
    }
    EXPECT_EQ(h.pas_annulables(), 20u);
    EXPECT_EQ(h.octets(), une_copie) << "twenty loads of one file keep one copy back";

    EXPECT_EQ(h.annuler(e), 1);
    EXPECT_EQ(e.mesure_tension1, grande_courbe(n, 1.0).tensions);
    EXPECT_EQ(h.octets(), une_copie);
    while (h.annuler(e) != 0) {
    }
    EXPECT_TRUE(e.mesure_temps1.empty()) << "the first step is the empty curve before the first load";
    EXPECT_EQ(h.pas_retablissables(), 20u);
}

// Large curves of different files: the history stays within its bytes by forgetting the oldest
// steps, and undo still goes back through those kept, in order; the arrays go to and fro between
// the curve and the steps, never copied; a single curve larger than the whole budget can still be
// undone.
TEST(HistoriqueCourbes, LargeCurvesKeepTheHistoryWithinItsBytes) {
    EtatApplication e;
    HistoriqueCourbes h;
    // Four of these fill the budget exactly.
    const std::size_t n = HistoriqueCourbes::octets_maxi / (4 * 2 * sizeof(double));
    remettre_courbe(e, grande_courbe(n, 0.0));
    for (int k = 1; k <= 8; ++k) {
        h.memoriser(e, 1);
        remettre_courbe(e, grande_courbe(n, double(k)));
        EXPECT_LE(h.octets(), HistoriqueCourbes::octets_maxi) << "after load " << k;
    }
    ASSERT_EQ(h.pas_annulables(), 4u);
    const double* tableau_du_dernier = e.mesure_tension1.data();
    for (int k = 7; k >= 4; --k) {
        EXPECT_EQ(h.annuler(e), 1);
        EXPECT_EQ(e.mesure_tension1.front(), double(k));
        EXPECT_EQ(e.origine1, grande_courbe(1, double(k)).origine);
    }
    EXPECT_EQ(h.annuler(e), 0);
    while (h.retablir(e) != 0) {
    }
    EXPECT_EQ(e.mesure_tension1.front(), 8.0);
    EXPECT_EQ(e.mesure_tension1.data(), tableau_du_dernier);

    // Erasing a curve larger than the budget: that one step stays, and brings it back whole.
    remettre_courbe(e, grande_courbe(5 * n, 9.0));
    h.memoriser(e, 1);
    EXPECT_EQ(h.pas_annulables(), 1u);
    EXPECT_EQ(h.annuler(e), 1);
    EXPECT_EQ(e.mesure_tension1.size(), 5 * n);
    EXPECT_EQ(e.mesure_tension1.back(), grande_courbe(5 * n, 9.0).tensions.back());
}
