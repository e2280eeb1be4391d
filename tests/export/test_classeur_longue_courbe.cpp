// The workbook export of a long curve, read back by an independent reader (openpyxl and the
// package's chart XML, tests/export/lire_classeur.py): the sheet holds every point, and the
// chart keeps its own copy of the points only while libxlsxwriter can count them (16 bits);
// past that, a copy with a wrapped count and repeated point numbers is left out.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <vector>

#include "export/classeur.h"

namespace {

// Reads a workbook through a child Python process that prints JSON on its standard output. A
// reader that fails records a test failure and gives an empty object, so the caller's own size
// checks then stop the test.
QJsonObject lire_classeur(const QString& fichier) {
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                             : QStringLiteral("python3");
    QProcess p;
    p.start(python, {QStringLiteral(TAUVOLT_SOURCE_DIR "/tests/export/lire_classeur.py"), fichier});
    // waitForFinished is also false when the process could not start or ran past the two minutes.
    // The exit code means something only after a normal exit, hence the order of the tests.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "reader failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

TEST(EcrireClasseur, TheChartCopiesItsPointsOnlyWhileTheirCountHoldsIn16Bits) {
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    // 65535 is the largest count 16 bits can hold; 65536 would wrap to 0. The two sizes stand on
    // either side of that limit.
    for (const int n : {65535, 65536}) {
        const auto taille = static_cast<std::size_t>(n);
        std::vector<double> temps(taille), tensions(taille);
        for (int i = 0; i < n; ++i) {
            temps[std::size_t(i)] = 0.5 * i;
            tensions[std::size_t(i)] = (i % 500) / 100.0;
        }
        DonneesClasseur d;
        // The workbook data takes the addresses of the vectors, so both must stay alive and
        // unchanged until ecrire_classeur returns.
        d.courbe1 = {&temps, &tensions};
        d.titre = QStringLiteral("Charge");
        const QString chemin = dossier.filePath(QStringLiteral("long_%1.xlsx").arg(n));
        ASSERT_TRUE(ecrire_classeur(chemin, d)) << n;

        const QJsonObject f = lire_classeur(chemin)["Courbe_1"].toObject();
        const QJsonArray donnees = f["donnees"].toArray();
        ASSERT_EQ(donnees.size(), n);
        for (const int i : {0, 1, n / 2, n - 1}) {
            EXPECT_EQ(donnees[i][0].toDouble(), temps[std::size_t(i)]) << n << " row " << i;
            EXPECT_EQ(donnees[i][1].toDouble(), tensions[std::size_t(i)]) << n << " row " << i;
        }
        const QJsonObject g = f["graphiques"][0].toObject();
        // The points start at row 7, so the last of n points is at row n + 6: 65541 for 65535
        // points.
        const QString fin = QString::number(n + 6);
        EXPECT_EQ(g["series"][0]["x"].toString(), QStringLiteral("Courbe_1!$B$7:$B$") + fin);
        EXPECT_EQ(g["series"][0]["y"].toString(), QStringLiteral("Courbe_1!$C$7:$C$") + fin);
        const QJsonArray copies = g["copies"].toArray();
        // Two entries are expected at both sizes: a copy that was left out reads as null, not as a
        // shorter array.
        ASSERT_EQ(copies.size(), 2) << n;
        for (const QJsonValue& copie : copies) {
            if (n > 65535) {
                EXPECT_TRUE(copie.isNull()) << n;
                continue;
            }
            ASSERT_TRUE(copie.isObject()) << n;
            EXPECT_EQ(copie["compte"].toInt(), n);
            const QJsonArray numeros = copie["numeros"].toArray();
            ASSERT_EQ(numeros.size(), n);
            bool dans_l_ordre = true;
            // Stops at the first number out of order, which gives one failure instead of
            // thousands.
            for (int i = 0; i < n && dans_l_ordre; ++i) dans_l_ordre = numeros[i].toInt() == i;
            EXPECT_TRUE(dans_l_ordre) << n;
        }
    }
}

}  // namespace
