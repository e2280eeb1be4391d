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
