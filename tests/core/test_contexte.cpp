// The routines hub: which routines are missing, and what calling an empty one does.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/contexte.h"

namespace {

// Copies the C strings into std::string so that later comparisons look at the text and not at the
// pointers.
std::vector<std::string> noms(const Routines& r) {
    std::vector<std::string> v;
    for (const char* n : routines_manquantes(r)) v.emplace_back(n);
    return v;
}

}  // namespace

TEST(RoutinesManquantes, NamesEveryEmptyRoutineAndNoneThatIsSet) {
    Routines r;
    const auto toutes = noms(r);
    // Fatal on purpose: front() and back() on an empty vector would be undefined behaviour.
    ASSERT_EQ(toutes.size(), 36u);
    EXPECT_EQ(toutes.front(), "traiter_mesure");
    EXPECT_EQ(toutes.back(), "echec_lecture");

    r.traiter_mesure = [](double, double) {};
    r.charger_fichier = [](const QString&, int) { return true; };
    r.echec_lecture = [] {};
    const auto reste = noms(r);
    // Three of the 36 routines are now set, so 36 - 3 = 33 names remain.
    EXPECT_EQ(reste.size(), 33u);
    for (const char* pose : {"traiter_mesure", "charger_fichier", "echec_lecture"})
        EXPECT_EQ(std::count(reste.begin(), reste.end(), pose), 0) << pose;
}

TEST(Appeler, AnEmptyRoutineDoesNothingAndReturnsTheDefault) {
    Routines r;
    EXPECT_FALSE(appeler(r.calcul_modelisation));
    EXPECT_FALSE(appeler(r.charger_fichier, QStringLiteral("a.csv"), 1));
    appeler(r.traiter_mesure, 1.0, 2.0);  // no crash, nothing to see
    int appels = 0;
    // The counter and the returned value together show that a set routine runs exactly once and
    // that appeler passes its result back.
    r.calcul_modelisation = [&] { return ++appels > 0; };
    EXPECT_TRUE(appeler(r.calcul_modelisation));
    EXPECT_EQ(appels, 1);
}
