// The workbook's sheet "Modélisation": each model's results and their comparison with R·C, read
// back by openpyxl (tests/export/lire_classeur.py); and the curve sheets, their charts and
// drawings byte for byte the same as without it (unzip -p).
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>

#include "core/resultats.h"
#include "export/classeur.h"

namespace {

// Runs a program to its end and returns its raw output. A failed start, a timeout of one minute, a
// crash or a non-zero exit code records a test failure and returns no bytes, so the helpers below
// need no error path of their own.
QByteArray executer(const QString& programme, const QStringList& arguments) {
    QProcess p;
    p.start(programme, arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << programme.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return p.readAllStandardOutput();
}

QJsonObject lire_classeur(const QString& fichier) {
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                             : QStringLiteral("python3");
    // Empty output parses to a null document, whose object is empty; after a failed reader the
    // lookups in the tests find no value instead of crashing.
    return QJsonDocument::fromJson(
               executer(python, {QStringLiteral(TAUVOLT_SOURCE_DIR "/tests/export/lire_classeur.py"), fichier}))
        .object();
}

QStringList membres(const QString& fichier) {
    QStringList l;
    // unzip -Z1 prints one member name per line. The final newline makes split give an empty last
    // piece, which must not be taken for a member.
    for (const QByteArray& ligne : executer(QStringLiteral("unzip"), {QStringLiteral("-Z1"), fichier}).split('\n'))
        if (!ligne.isEmpty()) l << QString::fromUtf8(ligne);
    return l;
}

QByteArray membre(const QString& fichier, const QString& nom) {
    // With -p unzip writes the member's bytes alone, without file names, so two results can be
    // compared directly.
    return executer(QStringLiteral("unzip"), {QStringLiteral("-p"), fichier, nom});
}

// The vectors are members of the fixture because DonneesClasseur receives their addresses: they
// have to outlive the object that donnees() returns.
struct EcrireClasseur : ::testing::Test {
    QTemporaryDir dossier;
    std::vector<double> t1{0, 1, 2, 3}, u1{0.1, 2.2, 3.5, 4.1}, t2{0, 0.5, 1}, u2{4.9, 3.0, 1.8};

    DonneesClasseur donnees() const {
        DonneesClasseur d;
        d.courbe1 = {&t1, &u1};
        d.courbe2 = {&t2, &u2};
        d.titre = QStringLiteral("Tension en fonction du temps");
        return d;
    }
    // Two models that differ wherever the sheet has a case to choose. The first has a time origin
    // t0, finite uncertainties and a range between cursors; the second leaves t0, u_t0 and plage
    // at their defaults and has no uncertainty on tau.
    static std::vector<ResultatsModele> deux_modeles() {
        ResultatsModele a;
        a.courbe = 1;
        a.affiche = true;
        a.charge = true;
        a.E = 4.9;
        a.tau = 4.2;
        a.u_E = 0.01;
        a.u_tau = 0.05;
        a.t0 = -0.05;
        a.u_t0 = 0.01;
        a.residu = 0.004;
        a.points = 60;
        a.debut = 0.5;
        a.fin = 30;
        a.plage = true;
        ResultatsModele b;
        b.courbe = 2;
        b.charge = false;
        b.E = 4.8;
        b.tau = 5.9;
        b.u_E = 0.02;
        b.u_tau = NAN;  // a step: tau is only a bound
        b.residu = 0.006;
        b.points = 20;
        b.debut = 0;
        b.fin = 10;
        return {a, b};
    }
};

}  // namespace

TEST_F(EcrireClasseur, CurveSheetsChartsAndDrawingsStayByteForByteBesideTheModelSheet) {
    const QString avant = dossier.filePath(QStringLiteral("avant.xlsx"));
    const QString apres = dossier.filePath(QStringLiteral("apres.xlsx"));
    ASSERT_TRUE(ecrire_classeur(avant, donnees()));
    DonneesClasseur d = donnees();
    // The results and the typed R and C are the sole difference between the two workbooks, so a
    // change in a curve sheet can only come from them.
    d.resultats = deux_modeles();
    d.saisie_rc.R = QStringLiteral("47k");
    d.saisie_rc.C = QStringLiteral("100");
    ASSERT_TRUE(ecrire_classeur(apres, d));

    const QStringList parties_avant = membres(avant);
    const QStringList parties_apres = membres(apres);
    // A second chart shows that both curves were written; without it the comparison below could
    // pass on a poorer workbook.
    ASSERT_TRUE(parties_avant.contains(QStringLiteral("xl/charts/chart2.xml")));
    EXPECT_TRUE(parties_apres.contains(QStringLiteral("xl/worksheets/sheet3.xml")));
    int comparees = 0;
    for (const QString& p : parties_avant) {
        // Other parts, such as the workbook's list of sheets, have to change when a sheet is
        // added; they are left out of the comparison.
        if (!p.startsWith(QStringLiteral("xl/worksheets/")) && !p.startsWith(QStringLiteral("xl/charts/")) &&
            !p.startsWith(QStringLiteral("xl/drawings/")) && !p.startsWith(QStringLiteral("xl/media/")))
            continue;
        ++comparees;
        // A member absent from the second workbook makes unzip fail, and executer records that as
        // well.
        EXPECT_EQ(membre(avant, p), membre(apres, p)) << p.toStdString();
    }
    // Keeps the loop from passing because the prefixes matched too few members.
    EXPECT_GE(comparees, 8);
    // The curves' strings keep their places in the shared table: the sheets above point to them.
    const QByteArray sst_avant = membre(avant, QStringLiteral("xl/sharedStrings.xml"));
    const QByteArray sst_apres = membre(apres, QStringLiteral("xl/sharedStrings.xml"));
    // Takes the entries from the first <si> up to the last </si>, that closing tag excluded. The
    // slice is then looked for as a whole in the other table, and must start at its first entry:
    // cells refer to strings by position, so a string added before them would shift the text of
    // the curve sheets.
    const QByteArray entrees_avant = sst_avant.mid(sst_avant.indexOf("<si>"), sst_avant.lastIndexOf("</si>") - sst_avant.indexOf("<si>"));
    EXPECT_TRUE(sst_apres.contains(entrees_avant));
    EXPECT_EQ(sst_apres.indexOf("<si>"), sst_apres.indexOf(entrees_avant));
}

TEST_F(EcrireClasseur, TheModelSheetHoldsEachModelAndItsComparison) {
    const QString fichier = dossier.filePath(QStringLiteral("modeles.xlsx"));
    DonneesClasseur d = donnees();
    d.resultats = deux_modeles();
    d.saisie_rc.R = QStringLiteral("47k");
    d.saisie_rc.C = QStringLiteral("100 µF");
    ASSERT_TRUE(ecrire_classeur(fichier, d));
    const QJsonObject c = lire_classeur(fichier);
    EXPECT_EQ(c["feuilles"].toArray(), (QJsonArray{"Courbe_1", "Courbe_2", "Modélisation"}));
    const QJsonObject m = c["Modélisation"].toObject();
    EXPECT_EQ(m["titre"].toObject()["valeur"].toString(), QStringLiteral("Modélisation"));
    // Rows are looked up by their label. Their array holds curve 1, curve 2 and the unit, and a
    // null QJsonValue stands for an empty cell.
    const QJsonObject l = m["lignes"].toObject();
    EXPECT_EQ(l["Grandeur"].toArray(), (QJsonArray{"Courbe 1", "Courbe 2", "Unité"}));
    EXPECT_EQ(l["Loi"].toArray(), (QJsonArray{"charge", "décharge", QJsonValue()}));
    // The first model has a t0 and its law is written with t − t₀; the second has none and its law
    // uses t alone.
    EXPECT_EQ(l["Expression"].toArray()[0].toString(), QStringLiteral("E(1 − e^(−(t − t₀)/τ))"));
    EXPECT_EQ(l["Expression"].toArray()[1].toString(), QStringLiteral("E e^(−t/τ)"));
    EXPECT_EQ(l["E"].toArray(), (QJsonArray{4.9, 4.8, "V"}));
    EXPECT_EQ(l["τ"].toArray(), (QJsonArray{4.2, 5.9, "s"}));
    EXPECT_EQ(l["u(τ)"].toArray(), (QJsonArray{0.05, QJsonValue(), "s"}));  // a bound: no uncertainty
    EXPECT_EQ(l["t₀"].toArray(), (QJsonArray{-0.05, QJsonValue(), "s"}));
    EXPECT_EQ(l["Écart quadratique moyen"].toArray(), (QJsonArray{0.004, 0.006, "V"}));
    EXPECT_EQ(l["Nombre de points"].toArray(), (QJsonArray{60, 20, QJsonValue()}));
    EXPECT_EQ(l["Début de l'ajustement"].toArray(), (QJsonArray{0.5, 0, "s"}));
    EXPECT_EQ(l["Plage"].toArray(), (QJsonArray{"entre les curseurs", "toute la courbe", QJsonValue()}));
    // 47 kΩ ± 5 %, 100 µF ± 20 %: R·C = 4.7 s, u = 0.559412 s; curve 1: z = 0.890247.
    EXPECT_EQ(l["R"].toArray()[0].toDouble(), 47000);
    // 100 µF is stored in farads, 1e-4, and is read here from curve 2's column. The product of the
    // decimal conversion may be off in its last bits, hence the tolerance.
    EXPECT_NEAR(l["C"].toArray()[1].toDouble(), 1e-4, 1e-15);
    EXPECT_EQ(l["Tolérance de C"].toArray()[0].toDouble(), 20);
    EXPECT_NEAR(l["τ théorique = R·C"].toArray()[0].toDouble(), 4.7, 1e-12);
    // Each tolerance is divided by √3: √(5² + 20²) / √3 = 11.902 %, and 11.902 % of 4.7 s is
    // 0.5594 s.
    EXPECT_NEAR(l["u(τ théorique), type B"].toArray()[0].toDouble(), 0.559412, 1e-6);
    // In percent of the theoretical value: (4.7 − 4.2) / 4.7 = 10.6383 %.
    EXPECT_NEAR(l["Écart relatif"].toArray()[0].toDouble(), 10.6383, 1e-4);
    // The gap over the combined uncertainties: 0.5 / √(0.559412² + 0.05²) = 0.5 / 0.561642 =
    // 0.890247.
    EXPECT_NEAR(l["Écart normalisé z"].toArray()[0].toDouble(), 0.890247, 1e-6);
    // Curve 2 has no conclusion: its u(τ) is NaN, so there is no z to judge by.
    EXPECT_EQ(l["Conclusion"].toArray(), (QJsonArray{"compatibles", QJsonValue(), QJsonValue()}));
}

TEST_F(EcrireClasseur, TheMethodsUsedGiveTheirTauBesideTheFitAndOnlyThose) {
    const QString fichier = dossier.filePath(QStringLiteral("methodes.xlsx"));
    DonneesClasseur d = donnees();
    d.resultats = deux_modeles();
    // Only the first model gets values from other methods; in the rows they create, curve 2's cell
    // stays empty.
    d.resultats[0].tau_tangente = 4.2;
    d.resultats[0].tau_logarithme = 4.25;
    d.resultats[0].u_tau_logarithme = 0.07;
    ASSERT_TRUE(ecrire_classeur(fichier, d));
    const QJsonObject l = lire_classeur(fichier)["Modélisation"].toObject()["lignes"].toObject();
    EXPECT_EQ(l["τ, tangente à l'origine"].toArray(), (QJsonArray{4.2, QJsonValue(), "s"}));
    EXPECT_EQ(l["τ, méthode du logarithme"].toArray(), (QJsonArray{4.25, QJsonValue(), "s"}));
    EXPECT_EQ(l["u(τ), méthode du logarithme"].toArray(), (QJsonArray{0.07, QJsonValue(), "s"}));
    // Neither model has a value for this method, so its whole row is missing, not merely blank.
    EXPECT_FALSE(l.contains(QStringLiteral("τ, lecture à 0,63 E ou 0,37 E")));
    // No method beside the fit: no row for any.
    const QString seul = dossier.filePath(QStringLiteral("seul.xlsx"));
    d.resultats = deux_modeles();
    ASSERT_TRUE(ecrire_classeur(seul, d));
    const QJsonObject m = lire_classeur(seul)["Modélisation"].toObject()["lignes"].toObject();
    // The comma matters: method rows start with "τ,", while the fit's own "τ" and "τ théorique" do
    // not match.
    for (const QString& k : m.keys()) EXPECT_FALSE(k.startsWith(QStringLiteral("τ,"))) << k.toStdString();
}

TEST_F(EcrireClasseur, WithoutAModelThereIsNoModelSheetAndARefusedValueIsWrittenAsSuch) {
    const QString sans = dossier.filePath(QStringLiteral("sans.xlsx"));
    ASSERT_TRUE(ecrire_classeur(sans, donnees()));
    EXPECT_EQ(lire_classeur(sans)["feuilles"].toArray(), (QJsonArray{"Courbe_1", "Courbe_2"}));

    const QString refus = dossier.filePath(QStringLiteral("refus.xlsx"));
    DonneesClasseur d = donnees();
    d.resultats = {deux_modeles()[0]};
    // A number followed by a unit that is not one of resistance. The export must still succeed and
    // put the refusal in the sheet, in place of the comparison.
    d.saisie_rc.R = QStringLiteral("47 kg");
    ASSERT_TRUE(ecrire_classeur(refus, d));
    const QJsonObject l = lire_classeur(refus)["Modélisation"].toObject()["lignes"].toObject();
    EXPECT_TRUE(l["Comparaison avec les composants"].toArray()[0].toString().startsWith(QStringLiteral("R : unité inconnue")));
    EXPECT_EQ(l["τ théorique = R·C"].toArray()[0], QJsonValue());
}
