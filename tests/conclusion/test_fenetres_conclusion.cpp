// The comparison and series windows opened from the Modelling dialog, on a real main window
// (offscreen): typing R and C, the verdict following the model, the values kept between runs;
// adding models to the series, its statistics and histogram, deleting lines, clearing, the file
// read back by the next run and a file that is not a series set aside.
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <functional>
#include <memory>

#include "commun/enfant.h"
#include "conclusion/conclusion.h"
#include "conclusion/fenetre_comparaison.h"
#include "conclusion/fenetre_serie.h"
#include "core/dossiers.h"
#include "core/texte_nombre.h"
#include "export/export.h"
#include "model/banc_modelisation.h"

struct BancConclusion : BancModelisation {
    QTemporaryDir donnees;
    QString fichier;

    void completer(SousSystemes& s) override {
        ASSERT_TRUE(donnees.isValid());
        fichier = donnees.filePath(QStringLiteral("Tauvolt/serie_mesures.json"));
        s.conclusion = installer_conclusion(ctx, fichier);
    }

    FenetreComparaison* comparaison() const { return root->findChild<FenetreComparaison*>(); }
    FenetreSerie* serie() const { return root->findChild<FenetreSerie*>(); }

    // Curve 1 holds a charge with this tau, modelled through the Modelling dialog.
    void modeliser(double tau) {
        courbe(1, charge(4.9, tau));
        dial()->modelisation();
        ASSERT_TRUE(ctx.etat.affichage_modelisation);
    }
    // Replaces the field's text as typing does (textEdited), µ and Ω included.
    static void taper(QLineEdit* champ, const QString& texte) {
        champ->selectAll();
        champ->insert(texte);
    }
};

TEST_F(BancConclusion, TheComparisonFollowsTheTypedValuesAndTheModel) {
    modeliser(4.7);
    QTest::mouseClick(enfant<QPushButton>(*dial(), "btn_comparer_rc"), Qt::LeftButton);
    FenetreComparaison* f = comparaison();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    // The defaults: 5 % and 20 %, nothing typed yet.
    EXPECT_EQ(enfant<QLineEdit>(*f, "saisie_tolerance_R")->text(), QStringLiteral("5"));
    EXPECT_EQ(enfant<QLineEdit>(*f, "saisie_tolerance_C")->text(), QStringLiteral("20"));
    EXPECT_FALSE(enfant<QLabel>(*f, "label_verdict")->isVisible());

    taper(enfant<QLineEdit>(*f, "saisie_R"), QStringLiteral("47k"));
    EXPECT_TRUE(enfant<QLabel>(*f, "label_resultat_comparaison")->text().contains(QStringLiteral("C = τ / R = ")));
    taper(enfant<QLineEdit>(*f, "saisie_C"), QStringLiteral("100 µF"));
    const QString texte = enfant<QLabel>(*f, "label_resultat_comparaison")->text();
    EXPECT_TRUE(texte.contains(QStringLiteral("τ théorique = R·C = 4.70 s   u(τ théorique) = 0.56 s (type B)"))) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("τ mesuré = ") + texte_selon_incertitude(ctx.etat.tau, ctx.etat.u_tau, QStringLiteral("s"))))
        << texte.toStdString();
    EXPECT_EQ(enfant<QLabel>(*f, "label_verdict")->text(), QStringLiteral("τ et R·C sont compatibles"));
    EXPECT_TRUE(enfant<QLabel>(*f, "label_verdict")->isVisible());

    // A much smaller C: the model's tau is far from R·C. The window follows a refit too.
    taper(enfant<QLineEdit>(*f, "saisie_C"), QStringLiteral("10"));
    EXPECT_EQ(enfant<QLabel>(*f, "label_verdict")->text(), QStringLiteral("τ et R·C sont non compatibles"));
    taper(enfant<QLineEdit>(*f, "saisie_C"), QStringLiteral("100"));
    courbe(1, charge(4.9, 9.4));
    EXPECT_EQ(enfant<QLabel>(*f, "label_verdict")->text(), QStringLiteral("τ et R·C sont non compatibles"));

    // Nonsense is refused in plain words, in red, with no verdict.
    taper(enfant<QLineEdit>(*f, "saisie_R"), QStringLiteral("47 kg"));
    EXPECT_TRUE(enfant<QLabel>(*f, "label_resultat_comparaison")->text().startsWith(QStringLiteral("R : unité inconnue « kg »")));
    EXPECT_FALSE(enfant<QLabel>(*f, "label_verdict")->isVisible());
    EXPECT_TRUE(dialogues.messages.empty());

    // What was typed outlives the run.
    taper(enfant<QLineEdit>(*f, "saisie_R"), QStringLiteral("4,7 kΩ"));
    taper(enfant<QLineEdit>(*f, "saisie_tolerance_R"), QStringLiteral("1"));
    const SaisieRC lue = saisie_rc_enregistree();
    EXPECT_EQ(lue.R, QStringLiteral("4,7 kΩ"));
    EXPECT_EQ(lue.C, QStringLiteral("100"));
    EXPECT_EQ(lue.tolerance_R, QStringLiteral("1"));
    EXPECT_EQ(lue.tolerance_C, QStringLiteral("20"));
}

TEST_F(BancConclusion, TheSeriesCollectsModelsWithTheirStatisticsAndIsReadBackByTheNextRun) {
    ctx.etat.saisie_rc.R = QStringLiteral("47k");
    ctx.etat.saisie_rc.C = QStringLiteral("100");
    modeliser(4.6);
    const double tau1 = ctx.etat.tau;
    QTest::mouseClick(enfant<QPushButton>(*dial(), "btn_ajouter_serie"), Qt::LeftButton);
    FenetreSerie* f = serie();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    EXPECT_EQ(enfant<QTableView>(*f, "tableau_serie")->model()->rowCount(), 1);
    EXPECT_TRUE(enfant<QLabel>(*f, "label_statistiques")->text().startsWith(QStringLiteral("N = 1\n")));
    // A second click on the same model adds nothing.
    QTest::mouseClick(enfant<QPushButton>(*dial(), "btn_ajouter_serie"), Qt::LeftButton);
    EXPECT_EQ(f->serie().size(), 1u);

    modeliser(4.8);
    const double tau2 = ctx.etat.tau;
    QTest::mouseClick(enfant<QPushButton>(*dial(), "btn_ajouter_serie"), Qt::LeftButton);
    ASSERT_EQ(f->serie().size(), 2u);
    EXPECT_EQ(f->serie()[1].tau, tau2);
    EXPECT_EQ(f->serie()[1].R, 47e3);
    EXPECT_DOUBLE_EQ(f->serie()[1].C, 100e-6);
    const double moyenne = (tau1 + tau2) / 2;
    const double s = std::fabs(tau1 - tau2) / std::sqrt(2.0);
    const QString stats = enfant<QLabel>(*f, "label_statistiques")->text();
    // The mean is written to the decimal of its uncertainty's second digit.
    ASSERT_TRUE(stats.startsWith(QStringLiteral("N = 2\nτ moyen = "))) << stats.toStdString();
    const QString texte_moyenne = stats.section(QChar('\n'), 1, 1).section(QStringLiteral(" = "), 1).chopped(2);
    const int decimales = texte_moyenne.size() - texte_moyenne.indexOf(QChar('.')) - 1;
    EXPECT_EQ(texte_moyenne, texte_decimales(moyenne, decimales));
    EXPECT_EQ(decimales, 1 - static_cast<int>(std::floor(std::log10(s / std::sqrt(2.0)))));
    EXPECT_TRUE(stats.contains(QStringLiteral("u(τ moyen) = s/√N = ") +
                               texte_incertitude_grandeur(s / std::sqrt(2.0), moyenne, QStringLiteral("s"), false)));
    EXPECT_TRUE(enfant<QLabel>(*f, "label_comparaison_serie")->text().contains(QStringLiteral("τ moyen = ")));
    // With its longest texts it can still narrow to stand beside the Modelling dialog on a small screen.
    EXPECT_LE(f->minimumSizeHint().width(), FenetreSerie::taille_minimale_serie.width());
    EXPECT_LE(f->minimumSizeHint().height(), FenetreSerie::taille_minimale_serie.height());
    // The histogram counts both.
    double total = 0;
    const auto barres = enfant<QCPBars>(*f, "barres")->data();
    for (auto it = barres->constBegin(); it != barres->constEnd(); ++it) total += it->value;
    EXPECT_EQ(total, 2);

    // The next run reads the same series from the file.
    Contexte autre;
    autre.root = root.get();
    autre.dialogues = &dialogues;
    FenetreSerie relue(autre, nullptr, fichier);
    ASSERT_EQ(relue.serie().size(), 2u);
    EXPECT_EQ(relue.serie()[0].tau, tau1);
    EXPECT_EQ(relue.serie()[1].tau, tau2);
}

TEST_F(BancConclusion, DeletingLinesAndClearingRewriteTheStatisticsAndTheFile) {
    std::vector<MesureSerie> depart;
    for (double t : {4.5, 4.6, 4.7, 4.8, 4.9}) {
        MesureSerie m;
        m.tau = t;
        m.u_tau = 0.03;
        m.E = 4.9;
        depart.push_back(m);
    }
    ASSERT_TRUE(ecrire_serie(fichier, depart));
    Contexte autre;
    autre.root = root.get();
    autre.dialogues = &dialogues;
    FenetreSerie f(autre, nullptr, fichier);
    f.ouvrir();
    ASSERT_EQ(enfant<QTableView>(f, "tableau_serie")->model()->rowCount(), 5);

    // The second and the fourth lines go: 4.5, 4.7, 4.9 stay, s = 0.2, u = 0.2 / √3.
    enfant<QTableView>(f, "tableau_serie")->selectRow(1);
    enfant<QTableView>(f, "tableau_serie")->selectionModel()->select(enfant<QTableView>(f, "tableau_serie")->model()->index(3, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::mouseClick(enfant<QPushButton>(f, "btn_supprimer_ligne"), Qt::LeftButton);
    ASSERT_EQ(f.serie().size(), 3u);
    EXPECT_EQ(f.serie()[1].tau, 4.7);
    EXPECT_EQ(enfant<QLabel>(f, "label_statistiques")->text(),
              QStringLiteral("N = 3\nτ moyen = 4.70 s\nécart-type s = 0.20 s\nu(τ moyen) = s/√N = 0.12 s (type A)"));
    QFile lu(fichier);
    ASSERT_TRUE(lu.open(QIODevice::ReadOnly));
    EXPECT_EQ(lire_contenu_serie(lu.readAll()).mesures.size(), 3u);
    lu.close();

    // Down to one line, then clearing asks first.
    enfant<QTableView>(f, "tableau_serie")->selectRow(0);
    QTest::mouseClick(enfant<QPushButton>(f, "btn_supprimer_ligne"), Qt::LeftButton);
    enfant<QTableView>(f, "tableau_serie")->selectRow(0);
    QTest::mouseClick(enfant<QPushButton>(f, "btn_supprimer_ligne"), Qt::LeftButton);
    EXPECT_EQ(enfant<QLabel>(f, "label_statistiques")->text(), QStringLiteral("N = 1\nτ moyen = 4.900 s\n(écart-type : deux mesures au moins)"));
    dialogues.reponse_question = false;
    QTest::mouseClick(enfant<QPushButton>(f, "btn_tout_effacer"), Qt::LeftButton);
    EXPECT_EQ(f.serie().size(), 1u);
    dialogues.reponse_question = true;
    QTest::mouseClick(enfant<QPushButton>(f, "btn_tout_effacer"), Qt::LeftButton);
    EXPECT_TRUE(f.serie().empty());
    EXPECT_EQ(enfant<QLabel>(f, "label_statistiques")->text(), QStringLiteral("N = 0"));
    EXPECT_FALSE(enfant<QPushButton>(f, "btn_tout_effacer")->isEnabled());
    ASSERT_TRUE(lu.open(QIODevice::ReadOnly));
    EXPECT_TRUE(lire_contenu_serie(lu.readAll()).mesures.empty());
}

TEST_F(BancConclusion, CopyAndCsvCarryTheSeries) {
    modeliser(4.6);
    QTest::mouseClick(enfant<QPushButton>(*dial(), "btn_ajouter_serie"), Qt::LeftButton);
    FenetreSerie* f = serie();
    QTest::mouseClick(enfant<QPushButton>(*f, "btn_copier_serie"), Qt::LeftButton);
    EXPECT_EQ(dialogues.texte_presse_papiers, texte_presse_papiers_serie(f->serie()));
    EXPECT_TRUE(dialogues.texte_presse_papiers.contains(QChar(',')));

    dialogues.fichier_choisi = donnees.filePath(QStringLiteral("serie.csv"));
    QTest::mouseClick(enfant<QPushButton>(*f, "btn_csv_serie"), Qt::LeftButton);
    QFile csv(dialogues.fichier_choisi);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(csv.readAll(), contenu_csv_serie(f->serie()));
    // A file that cannot be written: the usual message, nothing else lost.
    dialogues.fichier_choisi = donnees.filePath(QStringLiteral("absent/serie.csv"));
    QTest::mouseClick(enfant<QPushButton>(*f, "btn_csv_serie"), Qt::LeftButton);
    ASSERT_EQ(dialogues.messages.size(), 1u);
    EXPECT_EQ(dialogues.messages[0].genre, QStringLiteral("erreur"));
    EXPECT_EQ(f->serie().size(), 1u);
}

TEST_F(BancConclusion, AFileThatIsNotASeriesIsSetAsideAndTheWindowSaysWhere) {
    const QString autre_fichier = donnees.filePath(QStringLiteral("abime.json"));
    QFile f(autre_fichier);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{ pas une série");
    f.close();
    Contexte autre;
    autre.root = root.get();
    autre.dialogues = &dialogues;
    FenetreSerie fenetre(autre, nullptr, autre_fichier);
    EXPECT_TRUE(fenetre.serie().empty());
    const QStringList mis_de_cote = QDir(donnees.path()).entryList({QStringLiteral("abime.illisible-*.json")});
    ASSERT_EQ(mis_de_cote.size(), 1);
    QFile a_cote(donnees.filePath(mis_de_cote[0]));
    ASSERT_TRUE(a_cote.open(QIODevice::ReadOnly));
    EXPECT_EQ(a_cote.readAll(), QByteArray("{ pas une série"));
    fenetre.ouvrir();
    QLabel* avis = enfant<QLabel>(fenetre, "label_avis_serie");
    EXPECT_TRUE(avis->isVisible());
    EXPECT_TRUE(avis->text().contains(QDir::toNativeSeparators(donnees.filePath(mis_de_cote[0])))) << avis->text().toStdString();
}

// A file the user cannot read is never written over: the series of this run stays in the window.
TEST_F(BancConclusion, AnUnreadableFileMakesTheSeriesReadOnlyForTheRun) {
    const QString dossier_a_sa_place = donnees.filePath(QStringLiteral("serie.json"));
    ASSERT_TRUE(QDir().mkpath(dossier_a_sa_place));
    Contexte autre;
    autre.root = root.get();
    autre.dialogues = &dialogues;
    FenetreSerie fenetre(autre, nullptr, dossier_a_sa_place);
    MesureSerie m;
    m.tau = 4.7;
    m.u_tau = 0.03;
    m.E = 4.9;
    EXPECT_TRUE(fenetre.ajouter(m));
    EXPECT_EQ(fenetre.serie().size(), 1u);
    EXPECT_TRUE(dialogues.messages.empty());
    EXPECT_TRUE(QFileInfo(dossier_a_sa_place).isDir());
    EXPECT_TRUE(enfant<QLabel>(fenetre, "label_avis_serie")->text().contains(QStringLiteral("ne sera pas enregistrée")));
}

TEST_F(BancConclusion, TheWorkbookCarriesTheModelOfEachCurveAsTheChartsShowIt) {
    courbe(2, decharge(4.9, 3.2));
    modeliser(4.7);  // curve 1 active, its model drawn
    const std::vector<ResultatsModele> r = ctx.modele->resultats_modelisation();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_TRUE(r[0].affiche);
    EXPECT_EQ(r[0].tau, ctx.etat.tau);  // the very fit the dialog shows
    EXPECT_EQ(r[0].u_tau, ctx.etat.u_tau);
    EXPECT_FALSE(r[1].affiche);
    EXPECT_FALSE(r[1].charge);
    EXPECT_NEAR(r[1].tau, 3.2, 0.1);

    dialogues.fichier_choisi = donnees.filePath(QStringLiteral("classe.xlsx"));
    exporter_excel(ctx);
    ASSERT_TRUE(dialogues.messages.empty());
    QProcess lecteur;
    lecteur.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral(TAUVOLT_SOURCE_DIR "/tests/export/lire_classeur.py"), dialogues.fichier_choisi});
    ASSERT_TRUE(lecteur.waitForFinished(60000));
    const QJsonObject c = QJsonDocument::fromJson(lecteur.readAllStandardOutput()).object();
    const QJsonObject l = c[QStringLiteral("Modélisation")].toObject()[QStringLiteral("lignes")].toObject();
    // Numbers go through the file's decimal text: equal to 15 digits.
    const QJsonArray taus = l[QStringLiteral("τ")].toArray();
    ASSERT_EQ(taus.size(), 3);
    EXPECT_NEAR(taus[0].toDouble(), r[0].tau, 1e-12 * r[0].tau);
    EXPECT_NEAR(taus[1].toDouble(), r[1].tau, 1e-12 * r[1].tau);
    EXPECT_EQ(taus[2].toString(), QStringLiteral("s"));
    EXPECT_EQ(l[QStringLiteral("Loi")].toArray(), (QJsonArray{"charge", "décharge", QJsonValue()}));
}

TEST_F(BancConclusion, EachWindowIsBuiltAtItsFirstRequestWithTheTypedValuesReadAtStartUp) {
    EXPECT_EQ(comparaison(), nullptr);
    EXPECT_EQ(serie(), nullptr);
    // The typed R and C of an earlier run are in the record at start-up: the series compares
    // with them before the comparison window was ever opened.
    QSettings().setValue(QString::fromLatin1(cle_saisie_R), QStringLiteral("47k"));
    QSettings().setValue(QString::fromLatin1(cle_saisie_C), QStringLiteral("100"));
    ctx.etat.saisie_rc = SaisieRC{};
    Conclusion suivante(ctx, fichier);
    EXPECT_EQ(ctx.etat.saisie_rc.R, QStringLiteral("47k"));
    EXPECT_EQ(serie(), nullptr);

    modeliser(4.7);
    QTest::mouseClick(enfant<QPushButton>(*dial(), "btn_ajouter_serie"), Qt::LeftButton);
    FenetreSerie* f = serie();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->serie().size(), 1u);
    EXPECT_EQ(f->serie()[0].R, 47e3);
    EXPECT_EQ(comparaison(), nullptr);
    // A refit with only the series open: it follows, and no comparison window is made for it.
    courbe(1, charge(4.9, 4.2));
    EXPECT_EQ(comparaison(), nullptr);
    QTest::mouseClick(enfant<QPushButton>(*dial(), "btn_serie"), Qt::LeftButton);
    EXPECT_EQ(root->findChildren<FenetreSerie*>().size(), 1);
}

// Every save dialog of the program, opened as the user opens it: where it starts and the name it
// proposes. HOME is a folder of the test's own, with no Documents folder at first.
struct CheminPropose : BancConclusion {
    QTemporaryDir maison;
    QByteArray maison_avant = qgetenv("HOME");

    void SetUp() override {
        ASSERT_TRUE(maison.isValid());
        qputenv("HOME", QFile::encodeName(maison.path()));
        BancConclusion::SetUp();
    }
    void TearDown() override { qputenv("HOME", maison_avant); }

    struct Dialogue {
        const char* quoi;
        QString extension;
        // Opens the dialog, which answers `choisi` (empty: cancelled), and returns what it proposed.
        std::function<QString(const QString& choisi)> ouvrir;
    };

    // What the last file dialog was asked to start with.
    QString propose_par_la_boite(const QString& choisi, const std::function<void()>& ouvrir) {
        dialogues.fichier_choisi = choisi;
        const auto avant = dialogues.demandes_fichier.size();
        ouvrir();
        EXPECT_EQ(dialogues.demandes_fichier.size(), avant + 1);
        return dialogues.demandes_fichier.empty() ? QString() : dialogues.demandes_fichier.back().dossier;
    }

    // The print dialog's file name; printed to `choisi` as a PDF file, or cancelled.
    static QString propose_par_l_impression(FenetreDetachee* f, const QString& choisi) {
        f->imprimer();
        QPointer<QPrintDialog> d = f->findChild<QPrintDialog*>();
        EXPECT_TRUE(d);
        if (!d) return {};
        const QString propose = f->imprimante()->outputFileName();
        if (choisi.isEmpty()) {
            d->done(QDialog::Rejected);
        } else {
            f->imprimante()->setOutputFormat(QPrinter::PdfFormat);
            f->imprimante()->setOutputFileName(choisi);
            d->done(QDialog::Accepted);
            EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(choisi).size() > 0; }, 10000)) << choisi.toStdString();
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return d.isNull(); }, 5000));
        return propose;
    }
};

TEST_F(CheminPropose, EverySaveDialogStartsInTheLastFolderUsedElseDocumentsElseHomeWithADatedName) {
    modeliser(4.6);
    QTest::mouseClick(enfant<QPushButton>(*dial(), "btn_ajouter_serie"), Qt::LeftButton);
    FenetreSerie* fs = serie();
    ASSERT_NE(fs, nullptr);
    std::unique_ptr<FenetreDetachee> detache(detacher_graphique(ctx));
    FenetreDetachee* f = detache.get();

    const std::vector<Dialogue> boites = {
        {"Exporter › Enregistrer au format CSV", ".csv",
         [&](const QString& c) { return propose_par_la_boite(c, [&] { exporter_csv(ctx); }); }},
        {"Exporter › Vers Excel", ".xlsx",
         [&](const QString& c) { return propose_par_la_boite(c, [&] { exporter_excel(ctx); }); }},
        {"Enregistrer l'image", ".png",
         [&](const QString& c) { return propose_par_la_boite(c, [&] { f->enregistrer_image(); }); }},
        {"Série de mesures › Enregistrer en CSV", ".csv",
         [&](const QString& c) {
             return propose_par_la_boite(
                 c, [&] { QTest::mouseClick(enfant<QPushButton>(*fs, "btn_csv_serie"), Qt::LeftButton); });
         }},
        {"Imprimer › to a PDF file", ".pdf", [&](const QString& c) { return propose_par_l_impression(f, c); }},
    };
    // Every dialog proposes `dossier`/tauvolt-<the minute it opened>.<its extension>.
    const auto tous_proposent = [&](const QString& dossier, const char* cas) {
        for (const Dialogue& b : boites) {
            SCOPED_TRACE(std::string(cas) + ", " + b.quoi);
            const QDateTime avant = QDateTime::currentDateTime();
            const QString propose = b.ouvrir(QString());
            const QDateTime apres = QDateTime::currentDateTime();
            EXPECT_EQ(QFileInfo(propose).absolutePath().toStdString(), QDir::cleanPath(dossier).toStdString());
            const QString nom = QFileInfo(propose).fileName();
            EXPECT_TRUE(nom == nom_propose(avant, b.extension) || nom == nom_propose(apres, b.extension))
                << nom.toStdString();
        }
    };

    tous_proposent(maison.path(), "no folder remembered, no Documents: home");
    const QString documents = maison.filePath(QStringLiteral("Documents"));
    ASSERT_TRUE(QDir().mkpath(documents));
    tous_proposent(documents, "no folder remembered: Documents");
    // A file saved through any of them: each starts next in that file's folder.
    for (const Dialogue& b : boites) {
        const QString dossier = maison.filePath(QStringLiteral("classe/tp-") + QString::number(&b - boites.data()));
        ASSERT_TRUE(QDir().mkpath(dossier));
        b.ouvrir(dossier + QStringLiteral("/mesure") + b.extension);
        ASSERT_TRUE(QFileInfo::exists(dossier + QStringLiteral("/mesure") + b.extension)) << b.quoi;
        tous_proposent(dossier, (std::string("after a save through ") + b.quoi).c_str());
    }
    EXPECT_TRUE(dialogues.messages.empty());
}
