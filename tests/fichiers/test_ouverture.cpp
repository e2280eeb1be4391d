// Opening files into the curves from the real main window: the digits' menu, the replace question,
// refusals that change nothing, no load during a recording, the round trips through the exports,
// a dropped file, and the keyboard shortcuts with the cases where they must stay silent.
#include <QAction>
#include <QDialog>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <cmath>

#include "acquisition/banc_fenetre.h"
#include "chart/axes.h"
#include "commun/enfant.h"
#include "export/export.h"
#include "fichiers/ouverture.h"
#include "fichiers/ouverture_branchee.h"

namespace {

struct Ouverture : BancFenetre {
    QTemporaryDir dossier;
    int menus_export = 0;
    QMetaObject::Connection ouvrir_;  // the window's ouvrir_fichier to the real file dialog

    void SetUp() override {
        BancFenetre::SetUp();
        // A loaded file reaches the curve slots and the chart as start-up connects it.
        Contexte* c = &ctx;
        FenetrePrincipale* f = root.get();
        installer_ouverture_branchee(ctx);
        QObject::connect(f, &FenetrePrincipale::charger_fichier, f,
                         [c](const QString& chemin, int n) { charger_fichier(*c, chemin, n); });
        ouvrir_ = QObject::connect(f, &FenetrePrincipale::ouvrir_fichier, f, [c](int n) { ouvrir_fichier(*c, n); });
        QObject::connect(f, &FenetrePrincipale::menu_context_exporter, f, [this](QPoint) { ++menus_export; });
    }
    QString fichier(const QString& nom, const QByteArray& contenu) {
        QFile f(dossier.filePath(nom));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenu);
        return f.fileName();
    }
    QByteArray lire(const QString& chemin) {
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // The entry of a digit's menu, as the user picks it.
    QAction* entree(int numero, int rang) {
        QMenu* menu = numero == 1 ? enfant<QMenu>(*root, "menu_effacer1") : enfant<QMenu>(*root, "menu_effacer2");
        menu->popup(QPoint(10, 10));
        menu->hide();
        return menu->actions().value(rang);
    }
    QByteArray exporter_csv_actif(const QString& nom) {
        dialogues.fichier_choisi = dossier.filePath(nom);
        exporter_csv(ctx);
        return lire(dialogues.fichier_choisi);
    }
};

TEST_F(Ouverture, TheDigitMenuOpensAFileIntoItsCurve) {
    QMenu* menu = enfant<QMenu>(*root, "menu_effacer2");
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), "Effacer la courbe 2");
    EXPECT_EQ(menu->actions()[1]->text(), QString::fromUtf8("Ouvrir un fichier dans la courbe 2…"));

    dialogues.fichier_a_ouvrir = fichier("m.csv", "temps;Tension\r\ns;V\r\n0.0;0.5\r\n20.0;3.5\r\n47.0;4.9\r\n");
    const long long duree_avant = ctx.etat.duree_totale;
    // The entry's work runs from the event loop once the menu's handler is over.
    entree(2, 1)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogues.demandes_ouverture.size() == 1u; }, 10000));
    EXPECT_EQ(dialogues.demandes_ouverture[0].titre, QString::fromUtf8("Sélectionner un fichier"));
    EXPECT_EQ(dialogues.demandes_ouverture[0].filtres,
              (QStringList{"Mesures (*.csv *.xlsx *.ods *.txt)", "Tous les fichiers (*.*)"}));
    EXPECT_EQ(ctx.etat.mesure_temps2, (std::vector<double>{0.0, 20.0, 47.0}));
    EXPECT_EQ(ctx.etat.mesure_tension2, (std::vector<double>{0.5, 3.5, 4.9}));
    EXPECT_TRUE(ctx.etat.mesure_temps1.empty());
    // Shown and offered as after a recording; the redraw refitted the time axis to the data.
    EXPECT_TRUE(ctx.etat.affichage_tension2);
    EXPECT_EQ(courbe(2)->dataCount(), 3);
    EXPECT_TRUE(enfant<QPushButton>(*root, "btn_modelisation_actif")->isVisible());
    EXPECT_TRUE(enfant<BoutonPression>(*root, "btn_exporter_actif")->isVisible());
    EXPECT_FALSE(enfant<QLabel>(*root, "btn_exporter_desactive")->isVisible());
    EXPECT_EQ(ctx.etat.duree_totale,
              fin_temps_refit(plage_automatique({std::span<const double>(ctx.etat.mesure_temps2)}).max, duree_avant));
    EXPECT_EQ(ctx.etat.duree_totale, 50);
    EXPECT_TRUE(ctx.etat.focus_courbe1);  // loading does not change the active curve
    EXPECT_TRUE(dialogues.messages.empty());

    // Cancelling the dialog changes nothing.
    dialogues.fichier_a_ouvrir.clear();
    entree(2, 1)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogues.demandes_ouverture.size() == 2u; }, 10000));
    EXPECT_EQ(ctx.etat.mesure_temps2.size(), 3u);
}

TEST_F(Ouverture, ACurveHoldingPointsIsReplacedOnlyAfterConsent) {
    enregistrer({1.0, 2.0, 3.0});
    const auto temps = ctx.etat.mesure_temps1;
    const QString chemin = fichier("m.txt", "0 5\n1 4\n");

    dialogues.reponse_question = false;
    EXPECT_FALSE(charger_fichier(ctx, chemin, 1));
    ASSERT_EQ(dialogues.messages.size(), 1u);
    EXPECT_EQ(dialogues.messages[0].genre, "question");
    EXPECT_EQ(dialogues.messages[0].texte, "Remplacer la courbe 1 ?");
    EXPECT_EQ(ctx.etat.mesure_temps1, temps);

    dialogues.reponse_question = true;
    EXPECT_TRUE(charger_fichier(ctx, chemin, 1));
    EXPECT_EQ(ctx.etat.mesure_tension1, (std::vector<double>{5.0, 4.0}));
}

TEST_F(Ouverture, LoadingTheActiveCurveForgetsItsFittedRange) {
    enregistrer({1.0, 2.0, 3.0});
    const QString chemin = fichier("m.txt", "0 5\n1 4\n2 3\n");
    ctx.etat.plage_debut = 0.5;
    ctx.etat.plage_fin = 2;
    EXPECT_TRUE(charger_fichier(ctx, chemin, 2));  // the other curve: the range stays
    EXPECT_TRUE(ctx.etat.plage_active());
    dialogues.reponse_question = false;  // a refused replacement changes nothing
    EXPECT_FALSE(charger_fichier(ctx, chemin, 1));
    EXPECT_TRUE(ctx.etat.plage_active());
    dialogues.reponse_question = true;
    EXPECT_TRUE(charger_fichier(ctx, chemin, 1));
    EXPECT_FALSE(ctx.etat.plage_active());
    EXPECT_TRUE(std::isnan(ctx.etat.plage_debut) && std::isnan(ctx.etat.plage_fin));
}

// Every refused file leaves both curves, the buttons and the chart as they were, asks nothing and
// says why, naming the file.
TEST_F(Ouverture, ARefusedFileChangesNothing) {
    enregistrer({1.0, 2.0, 3.0});
    const auto t1 = ctx.etat.mesure_temps1, u1 = ctx.etat.mesure_tension1;
    const std::vector<std::pair<QString, QByteArray>> refus{
        {"vide.csv", ""},
        {"une_colonne.csv", "1.5\n2.5\n"},
        {"texte.csv", "0;1\n1;abc\n"},
        {"decroissant.csv", "0;1\n2;1\n1;1\n"},
        {"nan.csv", "0;1\n1;nan\n"},
        {"tronque.xlsx", QByteArray("PK\x03\x04\x14\x00\x00\x00\x08\x00", 10)},
        {"pas_classeur.xlsx", "PK\x05\x06" + QByteArray(18, '\0')},
    };
    for (const auto& [nom, contenu] : refus) {
        dialogues.messages.clear();
        QCoreApplication::processEvents();  // a refresh the recording left queued is no redraw of the load
        const int redessins_avant = redessins;
        EXPECT_FALSE(charger_fichier(ctx, fichier(nom, contenu), 1)) << nom.toStdString();
        ASSERT_EQ(dialogues.messages.size(), 1u) << nom.toStdString();
        EXPECT_EQ(dialogues.messages[0].genre, "erreur");
        EXPECT_EQ(dialogues.messages[0].titre, "Ouverture impossible");
        EXPECT_TRUE(dialogues.messages[0].texte.contains(nom)) << dialogues.messages[0].texte.toStdString();
        EXPECT_EQ(ctx.etat.mesure_temps1, t1);
        EXPECT_EQ(ctx.etat.mesure_tension1, u1);
        EXPECT_TRUE(ctx.etat.mesure_temps2.empty());
        EXPECT_EQ(redessins, redessins_avant);
    }
}

// Answers a refusal only once the progress box, had its timer been left running, would have come:
// a timer started after it with twice its delay runs after it. Says whether a box came meanwhile.
struct RefusTardif : FauxDialogues {
    QWidget* fenetre = nullptr;
    std::chrono::milliseconds attente{0};
    bool progression_vue = false;
    void erreur(QWidget* parent, const QString& titre, const QString& texte) override {
        messages.push_back({"erreur", titre, texte});
        QEventLoop boucle;
        QTimer::singleShot(attente, &boucle, &QEventLoop::quit);
        boucle.exec();
        auto* boite = fenetre->findChild<QProgressDialog*>(QStringLiteral("progression_lecture"));
        progression_vue = progression_vue || (boite && boite->isVisible());
        (void)parent;
    }
};

// Times in milliseconds with no unit are refused at once, well before the progress box is due: the
// refusal stays alone on the screen for as long as it is up, from Ctrl+O and the command line alike.
TEST_F(Ouverture, NoProgressBoxComesOverARefusal) {
    const QString chemin = fichier("ms.csv", "0;1.0\n500;2.5\n1000;3.4\n1500;4.0\n");
    const std::chrono::milliseconds delai(100);
    regler_delai_progression(delai);
    struct Remettre {
        ~Remettre() { regler_delai_progression(std::chrono::milliseconds(500)); }
    } remettre;
    RefusTardif refus;
    refus.fenetre = root.get();
    refus.attente = 2 * delai;
    ctx.dialogues = &refus;
    EXPECT_FALSE(charger_fichier(ctx, chemin, 1));
    charger_fichiers_demarrage(ctx, {chemin});
    ctx.dialogues = &dialogues;
    ASSERT_EQ(refus.messages.size(), 2u);
    EXPECT_EQ(refus.messages[0].titre, "Ouverture impossible");
    EXPECT_TRUE(refus.messages[0].texte.contains("ms.csv")) << refus.messages[0].texte.toStdString();
    EXPECT_FALSE(refus.progression_vue);
    EXPECT_EQ(root->findChild<QProgressDialog*>(QStringLiteral("progression_lecture")), nullptr);
    EXPECT_TRUE(ctx.etat.mesure_temps1.empty());
}

TEST_F(Ouverture, NothingLoadsDuringARecording) {
    const QString chemin = fichier("m.csv", "0;1\n1;2\n");
    dialogues.fichier_a_ouvrir = chemin;
    debut_enregistrement(ctx);
    EXPECT_FALSE(entree(1, 1)->isEnabled());
    ouvrir_fichier(ctx, 1);
    EXPECT_TRUE(dialogues.demandes_ouverture.empty());
    EXPECT_FALSE(charger_fichier(ctx, chemin, 1));
    EXPECT_TRUE(ctx.etat.mesure_temps1.empty());
    stop_enregistrement(ctx);
    EXPECT_TRUE(entree(1, 1)->isEnabled());
}

// Record, export, load back, export again: the CSV bytes are the same; the workbook gives both
// curves back with their values.
TEST_F(Ouverture, RoundTripsThroughTheExportsGiveTheSameCurves) {
    enregistrer({0.12, 1.37, 2.301, 3.0000000000000004, 4.98});
    const QByteArray csv = exporter_csv_actif("a.csv");
    activer_courbe(ctx, 2);
    enregistrer({5.0, 3.1, 1.9, 1.2}, 1000.3);
    const auto t1 = ctx.etat.mesure_temps1, u1 = ctx.etat.mesure_tension1;
    const auto t2 = ctx.etat.mesure_temps2, u2 = ctx.etat.mesure_tension2;
    dialogues.fichier_choisi = dossier.filePath("a.xlsx");
    exporter_excel(ctx);

    activer_courbe(ctx, 1);
    effacer_courbe(ctx, 1);
    ASSERT_TRUE(charger_fichier(ctx, dossier.filePath("a.csv"), 1));
    EXPECT_EQ(exporter_csv_actif("b.csv"), csv);

    effacer_courbe(ctx, 1);
    effacer_courbe(ctx, 2);
    charger_fichiers_demarrage(ctx, {dossier.filePath("a.xlsx")});
    EXPECT_TRUE(dialogues.messages.empty());
    // The workbook holds what libxlsxwriter writes: 16 significant digits, so a time whose rounding
    // tail needs 17 comes back as its 16-digit value.
    const auto seize_chiffres = [](std::vector<double> v) {
        for (double& x : v) x = QString::number(x, 'g', 16).toDouble();
        return v;
    };
    EXPECT_EQ(ctx.etat.mesure_temps1, seize_chiffres(t1));
    EXPECT_EQ(ctx.etat.mesure_tension1, seize_chiffres(u1));
    EXPECT_EQ(ctx.etat.mesure_temps2, seize_chiffres(t2));
    EXPECT_EQ(ctx.etat.mesure_tension2, seize_chiffres(u2));
    EXPECT_TRUE(ctx.etat.affichage_tension1 && ctx.etat.affichage_tension2);
}

TEST_F(Ouverture, ADroppedFileGoesIntoTheActiveCurve) {
    activer_courbe(ctx, 2);
    QMimeData donnees;
    donnees.setUrls({QUrl::fromLocalFile(fichier("d.csv", "t\tu\n0\t1,5\n"))});
    QDragEnterEvent entree(QPoint(100, 100), Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(root.get(), &entree);
    EXPECT_TRUE(entree.isAccepted());
    QDropEvent depot(QPointF(100, 100), Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(root.get(), &depot);
    EXPECT_TRUE(depot.isAccepted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ctx.etat.mesure_temps2.empty(); }, 10000));
    EXPECT_EQ(ctx.etat.mesure_tension2, std::vector<double>{1.5});

    // No drop while recording.
    debut_enregistrement(ctx);
    QDragEnterEvent refusee(QPoint(100, 100), Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(root.get(), &refusee);
    EXPECT_FALSE(refusee.isAccepted());
    stop_enregistrement(ctx);
}

struct Raccourcis : Ouverture {
    int ouvertures = 0;
    void SetUp() override {
        Ouverture::SetUp();
        QObject::disconnect(ouvrir_);
        QObject::connect(root.get(), &FenetrePrincipale::ouvrir_fichier, root.get(), [this](int) { ++ouvertures; });
        root->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));
    }
    void touche(QKeyCombination c) { QTest::keyClick(root.get(), c.key(), c.keyboardModifiers()); }
};

TEST_F(Raccourcis, EachKeyDoesWhatItsControlWould) {
    touche(Qt::Key_Space);
    EXPECT_TRUE(ctx.etat.enregistrement);
    touche(Qt::Key_2);  // no curve change while recording
    EXPECT_TRUE(ctx.etat.focus_courbe1);
    touche(Qt::Key_F11);
    EXPECT_EQ(detachements, 0);
    touche(Qt::Key_Space);
    EXPECT_FALSE(ctx.etat.enregistrement);

    touche(Qt::CTRL | Qt::Key_M);  // Modéliser not offered yet: nothing
    touche(Qt::CTRL | Qt::Key_E);
    EXPECT_EQ(modelisations, 0);
    EXPECT_EQ(menus_export, 0);
    enregistrer({1.0, 2.0});
    touche(Qt::CTRL | Qt::Key_M);
    touche(Qt::CTRL | Qt::Key_E);
    touche(Qt::CTRL | Qt::Key_O);
    touche(Qt::Key_F11);
    touche(Qt::Key_2);
    EXPECT_EQ(modelisations, 1);
    EXPECT_EQ(menus_export, 1);
    EXPECT_EQ(ouvertures, 1);
    EXPECT_EQ(detachements, 1);
    EXPECT_TRUE(ctx.etat.focus_courbe2);
    touche(Qt::Key_1);
    EXPECT_TRUE(ctx.etat.focus_courbe1);
    EXPECT_TRUE(enfant<QPushButton>(*root, "btn_modelisation_actif")->toolTip().contains("Ctrl+M"));
    EXPECT_TRUE(enfant<QPushButton>(*root, "btn_acquisition_actif")->toolTip().contains("Espace"));
}

TEST_F(Raccourcis, NothingDuringADialogOrInATextField) {
    // A text field of the window being edited keeps its keys.
    auto* champ = new QLineEdit(root.get());
    champ->show();
    champ->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == champ; }, 10000));
    QTest::keyClick(champ, Qt::Key_Space);
    QTest::keyClick(champ, Qt::Key_2);
    QTest::keyClick(champ, Qt::Key_O, Qt::ControlModifier);
    EXPECT_FALSE(ctx.etat.enregistrement);
    EXPECT_TRUE(ctx.etat.focus_courbe1);
    EXPECT_EQ(ouvertures, 0);
    EXPECT_EQ(champ->text(), " 2");
    delete champ;

    // A modal dialog up: keys sent to the main window do nothing.
    QDialog dialogue(root.get());
    bool essaye = false;
    QTimer::singleShot(0, &dialogue, [&] {
        QTest::keyClick(root.get(), Qt::Key_Space);
        QTest::keyClick(root.get(), Qt::Key_O, Qt::ControlModifier);
        essaye = true;
        dialogue.reject();
    });
    dialogue.exec();
    EXPECT_TRUE(essaye);
    EXPECT_FALSE(ctx.etat.enregistrement);
    EXPECT_EQ(ouvertures, 0);
}

}  // namespace
