// The two-column text reader: what it accepts (each separator, both decimal marks, headers, line
// ends) and the faults it refuses with a message naming the file and the line.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "export/texte_export.h"
#include "fichiers/lecture_mesures.h"

namespace {

// One input the reader must accept, with the two columns it must give. The name becomes the suffix
// of the generated test's name, so it has to be unique in the list and made of letters, digits and
// underscores.
struct CasAccepte {
    const char* nom;
    // A plain literal converts only up to its first NUL byte, so content holding NULs, such as the
    // UTF-16 case, has to be built with an explicit length.
    QByteArray contenu;
    // Times are expected in seconds whatever unit the header declares: 1500 under "t (ms)" must
    // come back as 1.5.
    std::vector<double> temps, tensions;
};

class TexteAccepte : public ::testing::TestWithParam<CasAccepte> {};

TEST_P(TexteAccepte, ReadsTheTwoColumns) {
    const CasAccepte& cas = GetParam();
    const ResultatLecture r = lire_texte_mesures(cas.contenu, QStringLiteral("m.csv"));
    // Fatal, like the size check below: the expectations that follow index the first curve, which
    // a failed reading would not have.
    ASSERT_TRUE(r.ok()) << r.erreur.toStdString();
    ASSERT_EQ(r.courbes.size(), 1u);
    EXPECT_EQ(r.courbes[0].numero, 0);
    // The doubles are compared exactly, without tolerance. Equality takes -0.0 and 0.0 as the same
    // value, so the underflow case checks that 1e-400 becomes zero but not which sign that zero
    // has.
    EXPECT_EQ(r.courbes[0].temps, cas.temps);
    EXPECT_EQ(r.courbes[0].tensions, cas.tensions);
}

// The comma is the delicate character. In "0.5,1.25" it separates, in "0,5;2" it is the decimal
// mark, and in "0,5" under the header "t,u" it separates again, giving 0 and 5. With blanks
// between the columns, "0,5   1,2" gives 0.5 and 1.2. In the UTF-16 bytes, an octal escape takes
// at most three digits, so "\0001" is a NUL followed by the character 1; the twelve bytes after
// the mark spell "0", a tab, "1,5" and a line feed. Bare integers in steps of 1 are read as
// seconds.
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
        CasAccepte{"utf16", QByteArray("\xFF\xFE", 2) + QByteArray("0\0\t\0001\0,\0005\0\n\0", 12), {0.0}, {1.5}},
        CasAccepte{"sous_depassement", "0;1e-400\n1;-1e-400\n", {0.0, 1.0}, {0.0, -0.0}},
        CasAccepte{"millisecondes", "t (ms);U (V)\n0;1\n1500;2\n", {0.0, 1.5}, {1.0, 2.0}},
        CasAccepte{"millisecondes_barre", "temps/ms	u\n250	1\n", {0.25}, {1.0}},
        CasAccepte{"secondes_declarees", "t (s);u\n0;5\n500;4\n1000;3\n", {0.0, 500.0, 1000.0}, {5.0, 4.0, 3.0}},
        CasAccepte{"entiers_courts", "0;5\n1;4\n2;3\n", {0.0, 1.0, 2.0}, {5.0, 4.0, 3.0}}),
    [](const auto& info) { return std::string(info.param.nom); });

// One input the reader must refuse, with the fragment of the message that tells this fault from
// the others. The name obeys the same naming rule as for the accepted cases.
struct CasRefuse {
    const char* nom;
    QByteArray contenu;
    const char* extrait;  // part of the message after the file and line
};

class TexteRefuse : public ::testing::TestWithParam<CasRefuse> {};

TEST_P(TexteRefuse, MessageNamesTheFileAndTheLine) {
    const ResultatLecture r = lire_texte_mesures(GetParam().contenu, QStringLiteral("essai.csv"));
    EXPECT_FALSE(r.ok());
    // A fault discards the rows already read: "0;1" before "1;abc" must not survive as a one-point
    // curve.
    EXPECT_TRUE(r.courbes.empty());
    EXPECT_TRUE(r.erreur.startsWith(QStringLiteral("Fichier « essai.csv »"))) << r.erreur.toStdString();
    // Only a fragment is looked for, so the rest of the wording can change without touching the
    // cases, while the line number and the quoted text stay pinned.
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
                      CasRefuse{"binaire", QByteArray("\x89PNG\r\n\x1A\n\0\0\0", 11), "aucune mesure"},
                      CasRefuse{"deux_signes", "0;+-2\n", "ligne 1 : « +-2 » n'est pas un nombre"},
                      CasRefuse{"millisecondes_muettes", "0;5\n500;4\n1000;3\n1500;2\n",
                                "les temps (de 0 à 1500, par pas de 500 en moyenne) ressemblent à des millisecondes"},
                      CasRefuse{"ligne_sans_fin", QByteArray(300'000, ';'),
                                "ligne 1 : ligne de plus de 100000 caractères"},
                      CasRefuse{"champs_sans_fin", "0;1\n" + QByteArray(150'000, '1').replace("11", "1 "),
                                "ligne 2 : ligne de plus de 100000 caractères"}),
    [](const auto& info) { return std::string(info.param.nom); });

// What the CSV export writes reads back to the very same doubles, so a second export gives the
// same bytes: values with rounding tails, exponent forms and negative numbers included.
TEST(LireTexteMesures, ReadsTheCsvExportBackToTheSameDoubles) {
    // The times must not decrease, or the reader would refuse the file. The two computed ones are
    // not the round numbers they resemble: 0.1 + 0.2 is 0.30000000000000004 and 2.3 - 1.3 is
    // 0.9999999999999998, so an export or a reading that rounded them would show.
    const std::vector<double> temps{0.0, 1e-05, 0.1 + 0.2, 2.3 - 1.3, 7200.5, 1.5e16};
    // These include a negative zero, the smallest positive double and the double just above 5,
    // which differs from 5 only in its last bit.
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

// The usual line ("12.5;3.04") is read by a quicker road once the measurements have begun: it
// gives what strtod gives, to the bit, at the edges of its forms and past them, as the general
// road gives for the same values written otherwise.
TEST(LireTexteMesures, UsualLinesGiveWhatStrtodGives) {
    // The times stay in non-decreasing order as the reader requires. 9007199254740992 is 2^53; the
    // next integer has no double of its own and rounds to the even neighbour, 2^53 again, giving
    // two equal times, which are allowed. The last value has 20 digits and exceeds a signed 64-bit
    // integer.
    const std::vector<const char*> temps{"-0.0", "0", "0.1", "0.30000000000000004", "1.", "1.5",
                                         "9007199254740992", "9007199254740993", "1234567890123456789",
                                         "12345678901234567890"};
    // Paired with the times by index, so both lists must keep the same length. They mix exponents,
    // explicit signs, more digits than a double holds, and a point with no digit on one side.
    const std::vector<const char*> tensions{"4.98", "-0.034", "0.1", "1e-3", "+2", "-0", "123.456789012345678",
                                            "0.000000000000000000001", "5.", "-.5"};
    QByteArray rapide = "t;u\n", general = "t;u\n";
    // Both texts carry the same values; only the blanks around the separator and the CR LF differ,
    // which keeps the second text out of the usual form.
    for (std::size_t i = 0; i < temps.size(); ++i) {
        rapide += QByteArray(temps[i]) + ";" + tensions[i] + "\n";
        general += QByteArray(temps[i]) + " ; " + tensions[i] + "\r\n";
    }
    const ResultatLecture r = lire_texte_mesures(rapide, QStringLiteral("r.csv"));
    const ResultatLecture g = lire_texte_mesures(general, QStringLiteral("g.csv"));
    ASSERT_TRUE(r.ok()) << r.erreur.toStdString();
    ASSERT_TRUE(g.ok()) << g.erreur.toStdString();
    ASSERT_EQ(r.courbes[0].temps.size(), temps.size());
    // Comparing bit patterns separates -0.0 from 0.0, which == would not.
    const auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
    for (std::size_t i = 0; i < temps.size(); ++i) {
        // strtod follows the C locale's decimal mark, so it is a valid reference only while that
        // mark is a point.
        EXPECT_EQ(bits(r.courbes[0].temps[i]), bits(std::strtod(temps[i], nullptr))) << temps[i];
        EXPECT_EQ(bits(r.courbes[0].tensions[i]), bits(std::strtod(tensions[i], nullptr))) << tensions[i];
        EXPECT_EQ(bits(g.courbes[0].temps[i]), bits(r.courbes[0].temps[i])) << temps[i];
        EXPECT_EQ(bits(g.courbes[0].tensions[i]), bits(r.courbes[0].tensions[i])) << tensions[i];
    }
}

// The file is read in blocks: a CR LF cut between two blocks is one line end, and the lines
// after it keep their numbers.
TEST(LireFichierMesures, ALineEndCutBetweenBlocksIsOneLineEnd) {
    QTemporaryDir dossier;
    // The layout below assumes blocks of 262,144 bytes. With another block size in the reader the
    // test could still pass, but the cut would no longer fall inside a line end.
    const qsizetype bloc = 1 << 18;
    QByteArray octets;
    // (262144 - 3) / 5 gives 52428 whole lines, or 262,140 bytes. The next "0;1" fills offsets
    // 262140 to 262142 and its CR takes 262143, the last of the block; the LF opens the following
    // one.
    const qsizetype lignes = (bloc - 3) / 5;  // "0;1\r\n": the CR of the next one lands on the block's last byte
    for (qsizetype i = 0; i < lignes; ++i) octets += "0;1\r\n";
    // The faulty last line exists to make the reader report a line number.
    octets += "0;1\r\n2;3\nx;y\n";
    ASSERT_EQ(octets[bloc - 1], '\r');
    QFile f(dossier.filePath(QStringLiteral("blocs.csv")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(octets);
    f.close();
    const ResultatLecture r = lire_fichier_mesures(f.fileName());
    EXPECT_TRUE(r.erreur.endsWith(QStringLiteral("ligne %1 : « x » n'est pas un nombre.").arg(lignes + 3)))
        << r.erreur.toStdString();
}

// What is no regular file gets its own message, and is never opened (a FIFO would block).
TEST(LireFichierMesures, DirectoriesFifosAndDevicesAreNamedForWhatTheyAre) {
    QTemporaryDir dossier;
    const QString tube = dossier.filePath(QStringLiteral("tube"));
    // Nothing opens the other end, so a reader that opened this pipe would hang the test instead
    // of failing it.
    ASSERT_EQ(mkfifo(QFile::encodeName(tube).constData(), 0600), 0);
    // /dev/zero never reaches an end of file, so it too must be recognised before any reading.
    const std::vector<std::pair<QString, const char*>> cas{
        {dossier.path(), "c'est un dossier, pas un fichier de mesures."},
        {tube, "ce n'est pas un fichier ordinaire"},
        {QStringLiteral("/dev/zero"), "ce n'est pas un fichier ordinaire"},
        {dossier.filePath(QStringLiteral("absent.csv")), "lecture impossible (fichier absent ou accès refusé)."}};
    for (const auto& [chemin, extrait] : cas) {
        const ResultatLecture r = lire_fichier_mesures(chemin);
        EXPECT_TRUE(r.erreur.contains(QString::fromUtf8(extrait))) << r.erreur.toStdString();
    }
}

// A reading asked to stop says so and gives nothing.
TEST(LireFichierMesures, ACancelledReadingGivesNothing) {
    QTemporaryDir dossier;
    QFile f(dossier.filePath(QStringLiteral("m.csv")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The content is valid, so only the cancellation can explain an empty result.
    f.write("0;1\n1;2\n");
    f.close();
    // Set before the call, so the stop does not depend on timing or on a second thread.
    std::atomic<bool> annulation{true};
    const ResultatLecture r = lire_fichier_mesures(f.fileName(), SuiviLecture{&annulation, nullptr});
    // This flag tells a requested stop from a faulty file, since ok() is false for both.
    EXPECT_TRUE(r.annulee);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.courbes.empty());
}

}  // namespace
