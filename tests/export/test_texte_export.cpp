// The number text form and the two text exports built from a curve's series.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "export/texte_export.h"
#include "core/texte_nombre.h"

namespace {

// Positional form is used for zero and for magnitudes from 0.0001 up to but not including 1e16,
// with ".0" added to whole values. Outside that range the exponent has a sign and at least two
// digits, and a mantissa of one digit takes no point.
TEST(TexteNombre, WritesPositionalOrExponentFormsWithAPoint) {
    const struct {
        double x;
        const char* texte;
    } cas[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {2.0, "2.0"},
        {0.12, "0.12"},
        {4.98, "4.98"},
        {1.5, "1.5"},
        {-3.25, "-3.25"},
        {0.0001, "0.0001"},  // the smallest magnitude kept in positional form
        {0.00012, "0.00012"},
        {1e-05, "1e-05"},
        {1.5e-05, "1.5e-05"},
        {-2.5e-07, "-2.5e-07"},
        {1e-100, "1e-100"},
        {5e-324, "5e-324"},
        {1e16 - 2, "9999999999999998.0"},  // the largest magnitudes kept in positional form
        {123456789012345.6, "123456789012345.6"},
        {1e16, "1e+16"},
        {1.5e+16, "1.5e+16"},
        {-1.5e+16, "-1.5e+16"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {0.1 + 0.2, "0.30000000000000004"},  // differences of instrument times keep their tails
        {1.1 - 1.0, "0.10000000000000009"},
        {100.0, "100.0"},
        {std::numeric_limits<double>::infinity(), "inf"},
    };
    for (const auto& c : cas) EXPECT_EQ(texte_nombre(c.x), c.texte) << c.texte;
}

TEST(TexteNombre, ReadsBackToTheSameDouble) {
    // The fixed seed repeats the same values on each run, so a failure can be reproduced.
    std::mt19937_64 alea(42);
    // The default range covers all 64-bit patterns, so the doubles spread over the whole exponent
    // range, both signs included, and not just around ordinary values.
    std::uniform_int_distribution<std::uint64_t> bits;
    for (int i = 0; i < 20000; ++i) {
        double x;
        const std::uint64_t b = bits(alea);
        std::memcpy(&x, &b, sizeof x);
        // Infinities and NaNs, about one pattern in 2048, are skipped: NaN never equals itself,
        // and "inf" has no point or exponent.
        if (!std::isfinite(x)) continue;
        const std::string s = texte_nombre(x);
        double relu = 0;
        const auto [fin, erreur] = std::from_chars(s.data(), s.data() + s.size(), relu);
        ASSERT_EQ(erreur, std::errc()) << s;
        // The whole text must be consumed; a stray character after a valid number would otherwise
        // pass.
        ASSERT_EQ(fin, s.data() + s.size()) << s;
        ASSERT_EQ(relu, x) << s;
        ASSERT_NE(s.find_first_of(".e"), std::string::npos) << s;  // never a bare integer
    }
}

TEST(TextePressePapiers, DecimalCommasTabsAndLineFeeds) {
    EXPECT_EQ(texte_presse_papiers({0.0, 1.5}, {0.12, 4.98}), "temps\tTension\n0,0\t0,12\n1,5\t4,98\n");
    EXPECT_EQ(texte_presse_papiers({1e-05, 2.0}, {1.5e-05, -0.5}), "temps\tTension\n1e-05\t1,5e-05\n2,0\t-0,5\n");
    // An empty curve still gives the header line.
    EXPECT_EQ(texte_presse_papiers({}, {}), "temps\tTension\n");
}

TEST(ContenuCsv, RecordsEndWithCrLfAndKeepDecimalPoints) {
    EXPECT_EQ(contenu_csv({0.0, 1.5}, {0.12, 4.98}), QByteArray("temps;Tension\r\ns;V\r\n0.0;0.12\r\n1.5;4.98\r\n"));
    EXPECT_EQ(contenu_csv({}, {}), QByteArray("temps;Tension\r\ns;V\r\n"));
    // The sum isn't exactly 0.3, and its 17 digits are written without rounding.
    EXPECT_EQ(contenu_csv({0.1 + 0.2}, {1.5e-05}),
              QByteArray("temps;Tension\r\ns;V\r\n0.30000000000000004;1.5e-05\r\n"));
}

// Three times and one voltage give one record: the times 1.0 and 2.0 have no partner and are
// dropped.
TEST(ContenuCsv, SeriesOfUnequalLengthStopAtTheShorter) {
    EXPECT_EQ(contenu_csv({0.0, 1.0, 2.0}, {3.0}), QByteArray("temps;Tension\r\ns;V\r\n0.0;3.0\r\n"));
}

// Both curves side by side: the longer one sets the number of rows, the shorter one's cells are
// left empty below its end, on either side.
TEST(DeuxCourbes, TheShorterCurveEndsInEmptyCells) {
    const std::vector<double> t1{0.0, 0.01, 0.02}, u1{0.5, 1.5e-05, 2.0}, t2{0.0}, u2{4.98}, vide{};
    const struct {
        const char* nom;
        DeuxCourbes courbes;
        const char* presse_papiers;
        const char* csv;
    } cas[] = {
        {"curve 2 shorter", {t1, u1, t2, u2}, "t1\tu1\tt2\tu2\n0,0\t0,5\t0,0\t4,98\n0,01\t1,5e-05\t\t\n0,02\t2,0\t\t\n",
         "t1;u1;t2;u2\r\ns;V;s;V\r\n0.0;0.5;0.0;4.98\r\n0.01;1.5e-05;;\r\n0.02;2.0;;\r\n"},
        {"curve 1 empty", {vide, vide, t2, u2}, "t1\tu1\tt2\tu2\n\t\t0,0\t4,98\n", "t1;u1;t2;u2\r\ns;V;s;V\r\n;;0.0;4.98\r\n"},
        {"both empty", {vide, vide, vide, vide}, "t1\tu1\tt2\tu2\n", "t1;u1;t2;u2\r\ns;V;s;V\r\n"},
        // a curve whose series differ in length counts only its complete points
        {"unequal series", {t1, u2, vide, vide}, "t1\tu1\tt2\tu2\n0,0\t4,98\t\t\n", "t1;u1;t2;u2\r\ns;V;s;V\r\n0.0;4.98;;\r\n"},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(texte_presse_papiers_deux_courbes(c.courbes), QString::fromLatin1(c.presse_papiers)) << c.nom;
        EXPECT_EQ(contenu_csv_deux_courbes(c.courbes), QByteArray(c.csv)) << c.nom;
    }
}

}  // namespace
