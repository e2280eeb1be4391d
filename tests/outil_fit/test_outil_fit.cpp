// tauvolt-fit as a user runs it on files: what it prints, on which stream, and its exit status.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>

#include "export/texte_export.h"
#include "model/enregistrement_synthetique.h"

namespace {

// TAUVOLT_BINARY_DIR has to be a string literal macro, because it is joined to the program name at
// compile time.
const QString outil = QStringLiteral(TAUVOLT_BINARY_DIR "/tauvolt-fit");

// A code of -1 stands for a run that did not exit normally, so a crash matches neither 0 nor the
// refusal codes 1 and 2.
struct Sortie {
    int code = -1;
    QString sortie, erreurs;
};

// Blocks until the tool ends, for at most 30 s. The check is an EXPECT because gtest's ASSERT
// macros cannot be used in a function that returns a value; after a timeout the caller still gets
// a result. The two streams are read separately, so tests can tell which one a message went to.
Sortie executer(const QStringList& arguments) {
    QProcess p;
    p.start(outil, arguments);
    EXPECT_TRUE(p.waitForFinished(30000)) << qPrintable(p.errorString());
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The curve as text: one "time<sep>voltage" line per point, with a comma decimal mark if asked.
QByteArray deux_colonnes(const CourbeSynthetique& c, const char* separateur, bool virgule) {
    QByteArray texte;
    for (size_t i = 0; i < c.t.size(); ++i) {
        // 17 significant digits are enough for a double to be read back exactly.
        QByteArray ligne = QByteArray::number(c.t[i], 'g', 17) + separateur + QByteArray::number(c.u[i], 'g', 17);
        // The replacement covers the whole line, separator included, so a separator must contain
        // no dot. With a tab, 0.5 and 2.5 become "0,5", tab, "2,5".
        if (virgule) ligne.replace('.', ',');
        texte += ligne + '\n';
    }
    return texte;
}

struct OutilFit : testing::Test {
    QTemporaryDir dossier;
    // Writing a name twice in one test replaces the first file, so each case that needs its own
    // content needs its own name. The file is closed on return, which flushes it before the tool
    // opens it.
    QString fichier(const char* nom, const QByteArray& contenu) {
        const QString chemin = dossier.filePath(QString::fromLatin1(nom));
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenu);
        return chemin;
    }
};

TEST_F(OutilFit, ReadableFilesGiveTheModelAsJson) {
    // The second and third arguments are the E and tau that the table expects the fit to find
    // again.
    const auto charge = enregistrement_synthetique(true, 4.9, 4.7, 0.5, 30);
    const auto decharge = enregistrement_synthetique(false, 4.9, 3.2, 1, 30);
    CourbeSynthetique negative = charge;  // falls from 0 V: a discharge by the direction rule
    for (double& u : negative.u) u = -u;
    struct Cas {
        const char* nom;
        QString chemin;
        QStringList options;
        const char* loi;
        double E, tau;
        size_t points;
    };
    // All the files are written while this table is built, before the first run. The case with
    // bounds takes no point off its count: its predicate, with both ends included, already leaves
    // out everything before 2.5 s.
    const std::vector<Cas> cas = {
        // The first point, read before the trigger at t = 0, is left out when the origin is estimated.
        {"export CSV de Tauvolt",
         fichier("courbe.csv", contenu_csv(charge.t, charge.u)),
         {},
         "charge",
         4.9,
         4.7,
         charge.t.size() - 1},
        {"loi passant par l'origine",
         fichier("origine.csv", contenu_csv(charge.t, charge.u)),
         {"--origine-fixe"},
         "charge",
         4.9,
         4.7,
         charge.t.size()},
        {"entre deux temps, virgule decimale",
         fichier("entre.csv", contenu_csv(charge.t, charge.u)),
         {"--entre", "2,5", "20"},
         "charge",
         4.9,
         4.7,
         static_cast<size_t>(
             std::count_if(charge.t.begin(), charge.t.end(), [](double t) { return t >= 2.5 && t <= 20; }))},
        {"tabulations et virgules",
         fichier("decharge.txt", deux_colonnes(decharge, "\t", true)),
         {},
         "decharge",
         4.9,
         3.2,
         decharge.t.size() - 1},
        {"lignes d'en-tete",
         fichier("entete.txt", "# essai du 14/12\nTemps (s) ; Tension (V)\n\n" + deux_colonnes(charge, " ; ", false)),
         {},
         "charge",
         4.9,
         4.7,
         charge.t.size() - 1},
        {"loi imposee",
         fichier("negative.csv", deux_colonnes(negative, ";", false)),
         {"--loi", "charge"},
         "charge",
         -4.9,
         4.7,
         negative.t.size() - 1},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const Sortie s = executer(QStringList{c.chemin, "--json"} + c.options);
        ASSERT_EQ(s.code, 0) << qPrintable(s.erreurs);
        EXPECT_TRUE(s.erreurs.isEmpty());
        const QJsonObject o = QJsonDocument::fromJson(s.sortie.toUtf8()).object();
        // Text that is not valid JSON parses to an empty object and stops here. The fixed origin
        // also gives nine keys, since t0 and u_t0 stay present as nulls.
        ASSERT_EQ(o.size(), 9) << qPrintable(s.sortie);
        EXPECT_EQ(o["loi"].toString(), c.loi);
        EXPECT_NEAR(o["E"].toDouble(), c.E, 0.05);
        // The tolerance is relative for tau, 0.235 for 4.7, but absolute for E, which also suits
        // the negative E of the imposed law.
        EXPECT_NEAR(o["tau"].toDouble(), c.tau, 0.05 * c.tau);
        EXPECT_GT(o["u_E"].toDouble(), 0);
        EXPECT_LT(o["u_E"].toDouble(), 0.02);
        EXPECT_GT(o["u_tau"].toDouble(), 0);
        // The residual is bounded below as well, so a fit reporting a perfect match fails too.
        EXPECT_GT(o["residu"].toDouble(), 0.002);
        EXPECT_LT(o["residu"].toDouble(), 0.02);
        EXPECT_EQ(o["points"].toInt(), static_cast<int>(c.points));
        // The origin and its uncertainty: null with the law through the origin, near 0 here else.
        if (c.options.contains("--origine-fixe")) {
            // A missing key would be undefined, not null, and would fail here.
            EXPECT_TRUE(o["t0"].isNull() && o["u_t0"].isNull()) << qPrintable(s.sortie);
        } else {
            // The margin is three times the tool's own uncertainty, but never under 0.02: a u_t0
            // of 0.001 allows 0.02, and 0.01 allows 0.03.
            EXPECT_NEAR(o["t0"].toDouble(), 0, std::max(3 * o["u_t0"].toDouble(), 0.02)) << qPrintable(s.sortie);
            EXPECT_GT(o["u_t0"].toDouble(), 0);
        }
    }
}

TEST_F(OutilFit, PrintsFrenchTextWithTheApplicationsValues) {
    const auto c = enregistrement_synthetique(false, 4.9, 3.2, 0.5, 30);
    const QString chemin = fichier("courbe.csv", contenu_csv(c.t, c.u));
    const Sortie s = executer({chemin});
    ASSERT_EQ(s.code, 0) << qPrintable(s.erreurs);
    // Skipping empty parts drops the piece after the final line break.
    const QStringList lignes = s.sortie.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lignes.size(), 9) << qPrintable(s.sortie);
    EXPECT_EQ(lignes[0], QStringLiteral("Loi : décharge"));
    // As a prefix this accepts 4.90 to 4.99 but not 4.89.
    EXPECT_TRUE(lignes[1].startsWith(QStringLiteral("E = 4.9"))) << qPrintable(lignes[1]);
    EXPECT_TRUE(lignes[2].startsWith(QStringLiteral("τ = 3.")) && lignes[2].endsWith(QStringLiteral(" s")));
    EXPECT_TRUE(lignes[3].startsWith(QStringLiteral("u(E) = ")) && lignes[3].endsWith(QStringLiteral(" V")));
    EXPECT_TRUE(lignes[4].startsWith(QStringLiteral("u(τ) = ")) && lignes[4].endsWith(QStringLiteral(" s")));
    EXPECT_TRUE(lignes[5].startsWith(QStringLiteral("t₀ = ")) && lignes[5].endsWith(QStringLiteral(" s")));
    EXPECT_TRUE(lignes[6].startsWith(QStringLiteral("u(t₀) = ")) && lignes[6].endsWith(QStringLiteral(" s")));
    EXPECT_TRUE(lignes[7].startsWith(QStringLiteral("écart quadratique moyen : ")) &&
                lignes[7].endsWith(QStringLiteral(" mV")));
    // One point fewer than the file holds, as the origin is estimated here.
    EXPECT_EQ(lignes[8], QStringLiteral("Points : %1").arg(c.t.size() - 1));
}

// Status 2 goes with unusable files or arguments, status 1 with readable points that give no
// model.
TEST_F(OutilFit, RefusedFilesAndImpossibleFitsFailWithAMessage) {
    std::vector<double> t, u;
    for (int i = 0; i < 40; ++i) {
        t.push_back(i);
        // The offsets repeat every five points as -2, 0, 2, -1, 1 hundredths, so u stays between
        // 2.48 and 2.52 with no trend, identically on every run.
        u.push_back(2.5 + 0.01 * ((i * 7) % 5 - 2));  // a flat line with a little noise
    }
    struct Cas {
        const char* nom;
        QStringList arguments;
        int code;
        const char* message;  // the start of standard error
    };
    // The times in the last case run from 0 to 39, so bounds of 100 and 200 select nothing.
    const std::vector<Cas> cas = {
        {"fichier absent", {dossier.filePath("absent.csv")}, 2, "tauvolt-fit : "},
        {"fichier vide", {fichier("vide.txt", "")}, 2, "tauvolt-fit : "},
        {"un seul point", {fichier("un.txt", "0 2.5\n")}, 2, "tauvolt-fit : "},
        {"pas un fichier de mesures", {fichier("texte.txt", "bonjour\nau revoir\n")}, 2, "tauvolt-fit : "},
        {"bruit seul",
         {fichier("plat.csv", contenu_csv(t, u))},
         1,
         "Modélisation impossible. Les valeurs expérimentales obtenues sont trop éloignées du modèle théorique."},
        {"sans fichier", {}, 2, "tauvolt-fit : aucun fichier"},
        {"loi inconnue", {fichier("l.txt", "0 0\n1 1\n2 1.5\n"), "--loi", "lineaire"}, 2, "tauvolt-fit : loi inconnue"},
        {"bornes illisibles",
         {fichier("b.txt", "0 0\n1 1\n2 1.5\n"), "--entre", "2", "fin"},
         2,
         "tauvolt-fit : bornes illisibles"},
        {"aucun point entre les bornes",
         {fichier("hors.csv", contenu_csv(t, u)), "--entre", "100", "200"},
         1,
         "Modélisation impossible. Les valeurs expérimentales obtenues sont trop éloignées du modèle théorique."},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const Sortie s = executer(c.arguments);
        EXPECT_EQ(s.code, c.code) << qPrintable(s.erreurs);
        EXPECT_TRUE(s.sortie.isEmpty()) << qPrintable(s.sortie);
        EXPECT_TRUE(s.erreurs.startsWith(QString::fromUtf8(c.message))) << qPrintable(s.erreurs);
        if (c.code == 2) {
            // Trimming keeps a line break from counting as a reason: the bare prefix trims to 13
            // characters, against 14 expected. Status 1 is exempt because its expected text is
            // already the full sentence.
            EXPECT_GT(s.erreurs.trimmed().size(), QString::fromUtf8(c.message).size());  // says why
        }
    }
}

}  // namespace
