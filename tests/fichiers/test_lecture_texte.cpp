// The two-column text reader: what it accepts (each separator, both decimal marks, headers, line
// ends) and the faults it refuses with a message naming the file and the line.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "export/texte_export.h"
#include "fichiers/lecture_mesures.h"

namespace {

struct CasAccepte {
    const char* nom;
    QByteArray contenu;
    std::vector<double> temps, tensions;
};

class TexteAccepte : public ::testing::TestWithParam<CasAccepte> {};

TEST_P(TexteAccepte, ReadsTheTwoColumns) {
    const CasAccepte& cas = GetParam();
    const ResultatLecture r = lire_texte_mesures(cas.contenu, QStringLiteral("m.csv"));
    ASSERT_TRUE(r.ok()) << r.erreur.toStdString();
    ASSERT_EQ(r.courbes.size(), 1u);
    EXPECT_EQ(r.courbes[0].numero, 0);
    EXPECT_EQ(r.courbes[0].temps, cas.temps);
    EXPECT_EQ(r.courbes[0].tensions, cas.tensions);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, TexteAccepte,
    ::testing::Values(
        CasAccepte{"propre_csv", "temps;Tension\r\ns;V\r\n0.0;0.12\r\n1.5;4.98\r\n", {0.0, 1.5}, {0.12, 4.98}},
        CasAccepte{"presse_papiers", "temps\tTension\n0,0\t0,12\n1,5\t4,98\n", {0.0, 1.5}, {0.12, 4.98}},
        CasAccepte{"point_virgule_virgule", "t (s);U (V)\n0;1,25\n0,5;2\n", {0.0, 0.5}, {1.25, 2.0}},
        CasAccepte{"virgule_point", "time,voltage\n0.5,1.25\n1, 2.5e-3\n", {0.5, 1.0}, {1.25, 0.0025}},
        CasAccepte{"virgule_entiers", "t,u\n0,5\n1,6\n", {0.0, 1.0}, {5.0, 6.0}},
        CasAccepte{"blancs_virgule", "  0,5   1,2\n1  -3\n", {0.5, 1.0}, {1.2, -3.0}},
        CasAccepte{"blancs_point", "0.5 1.2\r1.5 \t 2.5\r", {0.5, 1.5}, {1.2, 2.5}},
        CasAccepte{"guillemets_signe", "\"t\";\"u\"\n\"0,5\";+1e-05\n", {0.5}, {1e-05}},
        CasAccepte{"bom_vides_separateur_final",
                   "\xEF\xBB\xBFMesure 3\n\ntemps;Tension;\n0;1;\n\n2;3\n\n",
                   {0.0, 2.0},
                   {1.0, 3.0}},
        CasAccepte{"temps_egaux", "0;1\n0;1.5\n", {0.0, 0.0}, {1.0, 1.5}},
        CasAccepte{"utf16", QByteArray("\xFF\xFE", 2) + QByteArray("0\0\t\0001\0,\0005\0\n\0", 12), {0.0}, {1.5}}),
    [](const auto& info) { return std::string(info.param.nom); });

struct CasRefuse {
    const char* nom;
    QByteArray contenu;
    const char* extrait;  // part of the message after the file and line
};

class TexteRefuse : public ::testing::TestWithParam<CasRefuse> {};

TEST_P(TexteRefuse, MessageNamesTheFileAndTheLine) {
    const ResultatLecture r = lire_texte_mesures(GetParam().contenu, QStringLiteral("essai.csv"));
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.courbes.empty());
    EXPECT_TRUE(r.erreur.startsWith(QStringLiteral("Fichier « essai.csv »"))) << r.erreur.toStdString();
    EXPECT_TRUE(r.erreur.contains(QString::fromUtf8(GetParam().extrait))) << r.erreur.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Refused, TexteRefuse,
    ::testing::Values(CasRefuse{"vide", "", "vide"}, CasRefuse{"blancs", " \r\n\t\n", "vide"},
                      CasRefuse{"entetes_seuls", "temps;Tension\r\ns;V\r\n", "aucune mesure"},
                      CasRefuse{"une_colonne", "tension\n1.5\n2.5\n", "ligne 2 : une seule colonne"},
                      CasRefuse{"une_colonne_virgule", "tension\n1,5\n2,5\n", "ligne 2 : une seule colonne"},
                      CasRefuse{"trois_colonnes", "0;1;2\n", "ligne 1 : 3 colonnes"},
                      CasRefuse{"texte", "t;u\n0;1\n1;abc\n", "ligne 3 : « abc » n'est pas un nombre"},
                      CasRefuse{"entete_au_milieu", "0;1\ntemps;Tension\n", "ligne 2 : « temps »"},
                      CasRefuse{"tension_manquante", "0;1\n1;\n", "ligne 2 : une seule colonne"},
                      CasRefuse{"temps_manquant", "0;1\n;2\n", "ligne 2 : le temps manque"},
                      CasRefuse{"decroissant", "0;1\n2;1\n1.5;1\n", "ligne 3 : le temps « 1.5 »"},
                      CasRefuse{"nan", "0;1\n1;nan\n", "ligne 2 : « nan » n'est pas une valeur finie"},
                      CasRefuse{"infini", "0;1\ninf;1\n", "ligne 2 : « inf »"},
                      CasRefuse{"hors_limites", "0;1\n1;1e999\n", "ligne 2 : « 1e999 »"},
                      CasRefuse{"binaire", QByteArray("\x89PNG\r\n\x1A\n\0\0\0", 11), "aucune mesure"}),
    [](const auto& info) { return std::string(info.param.nom); });

// What the CSV export writes reads back to the very same doubles, so a second export gives the
// same bytes: values with rounding tails, exponent forms and negative numbers included.
TEST(LireTexteMesures, ReadsTheCsvExportBackToTheSameDoubles) {
    const std::vector<double> temps{0.0, 1e-05, 0.1 + 0.2, 2.3 - 1.3, 7200.5, 1.5e16};
    const std::vector<double> tensions{
        4.98, -0.0, 1.0 / 3.0, std::numeric_limits<double>::denorm_min(), std::nextafter(5.0, 6.0), -2.5e-07};
    const QByteArray octets = contenu_csv(temps, tensions);
    const ResultatLecture r = lire_texte_mesures(octets, QStringLiteral("m.csv"));
    ASSERT_TRUE(r.ok()) << r.erreur.toStdString();
    EXPECT_EQ(contenu_csv(r.courbes[0].temps, r.courbes[0].tensions), octets);
    // The clipboard's text (decimal commas, tabs) reads back the same way.
    const ResultatLecture p = lire_texte_mesures(texte_presse_papiers(temps, tensions).toUtf8(), QStringLiteral("p"));
    ASSERT_TRUE(p.ok()) << p.erreur.toStdString();
    EXPECT_EQ(contenu_csv(p.courbes[0].temps, p.courbes[0].tensions), octets);
}

}  // namespace
