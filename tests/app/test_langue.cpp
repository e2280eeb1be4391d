// The language and font set-up of the program's start: French standard dialogs (file dialog
// dates, sizes and type names included) while every number the program writes keeps its decimal
// point, and Roboto for the windows the program does not style itself.
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QFileDialog>
#include <QFileSystemModel>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <cstdio>

#include "app/application.h"
#include "app/langue.h"
#include "chart/graphique_principal.h"
#include "chart/info_graphique.h"
#include "core/texte_nombre.h"
#include "model/ajustement.h"
#include "ui/validation_options.h"

namespace {

struct Langue : testing::Test {
    static inline double taille_menu = 0, taille_message = 0;

    // The program's start-up order: the QApplication, then the translations and fonts.
    static void SetUpTestSuite() {
        taille_menu = QApplication::font("QMenu").pointSizeF();
        taille_message = QApplication::font("QMessageBox").pointSizeF();
        charger_traductions();
    }
};

TEST_F(Langue, DialogsSpeakFrenchAndNumbersKeepAPoint) {
    EXPECT_EQ(QLocale().language(), QLocale::French);
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"), "Dossier");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Save As"), "Enregistrer sous");  // Qt's own, still reached

    // The numbers the program writes, whatever the default locale.
    EXPECT_EQ(texte_info_graphique(8.46, 3.2), "Temps : 8.5 s\nTension : 3.20 V");
    EXPECT_EQ(texte_deux_decimales(2.1), "2.10");
    EXPECT_EQ(texte_nombre(2.5), "2.5");
    char tampon[16];
    std::snprintf(tampon, sizeof tampon, "%.1f", 2.5);  // the workbook writer formats through the C library
    EXPECT_STREQ(tampon, "2.5");
    // The Options fields read a point and refuse a comma.
    EtatApplication etat;
    const ResultatOptions accepte = valider_options({QString(), "1.5", QString(), "2.5"}, etat);
    EXPECT_EQ(accepte.refuse, ChampOption::aucun);
    EXPECT_EQ(etat.tension_maxi_saisie, "2.5");
    EXPECT_EQ(valider_options({QString(), QString(), QString(), "2,5"}, etat).refuse, ChampOption::tension_maxi);
    // The main chart's tick labels.
    Contexte ctx;
    installer_graphique(ctx, 9.3, 5.4);
    std::unique_ptr<QCustomPlot> graphique(ctx.legraphique);
    EXPECT_TRUE(graphique->yAxis->tickVectorLabels().contains("0.5"))
        << graphique->yAxis->tickVectorLabels().join(' ').toStdString();
}

TEST_F(Langue, FileDialogShowsDatesSizesAndTypesInFrench) {
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    ASSERT_TRUE(QDir(dossier.path()).mkdir("courbes"));
    QFile fichier(dossier.filePath("mesures.csv"));
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write(QByteArray(2500, 'x'));
    fichier.close();

    QFileDialog dialogue(nullptr, "Enregistrer sous", dossier.path());
    dialogue.setOption(QFileDialog::DontUseNativeDialog);
    dialogue.setAcceptMode(QFileDialog::AcceptSave);
    dialogue.setViewMode(QFileDialog::Detail);
    dialogue.show();  // the set-up reaches the dialog as it shows, as with QFileDialog::getSaveFileName
    auto* vue = dialogue.findChild<QTreeView*>("treeView");
    ASSERT_NE(vue, nullptr);
    auto* delegue = qobject_cast<DelegueFichiersFrancais*>(vue->itemDelegate());
    ASSERT_NE(delegue, nullptr);
    QAbstractItemModel* modele = vue->model();
    EXPECT_TRUE(QTest::qWaitFor([&] { return modele->rowCount(vue->rootIndex()) == 2; }, 5000));
    ASSERT_EQ(modele->rowCount(vue->rootIndex()), 2);

    const QLocale francais(QLocale::French, QLocale::France);
    for (int ligne = 0; ligne < 2; ++ligne) {
        const QModelIndex nom = modele->index(ligne, 0, vue->rootIndex());
        const QFileInfo info(dossier.filePath(nom.data().toString()));
        SCOPED_TRACE(info.fileName().toStdString());
        const QString date = delegue->texte(nom.siblingAtColumn(3));
        EXPECT_EQ(date, francais.toString(info.lastModified(), QLocale::ShortFormat));
        EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$").match(date).hasMatch())
            << date.toStdString();
        if (info.isDir()) {
            EXPECT_EQ(nom.siblingAtColumn(2).data().toString(), "Dossier");
            EXPECT_EQ(delegue->texte(nom.siblingAtColumn(1)), "");
        } else {
            EXPECT_EQ(delegue->texte(nom.siblingAtColumn(1)), "2,44 Kio");
        }
    }
    EXPECT_EQ(modele->headerData(3, Qt::Horizontal).toString(), "Dernière modification");
}

TEST_F(Langue, MenusAndMessageBoxesUseRobotoAtItsSize) {
    QMenu menu;
    QMessageBox boite(QMessageBox::Warning, "Problème de connexion", "Impossible de lire la tension.");
    EXPECT_EQ(QFontInfo(menu.font()).family(), "Roboto");
    EXPECT_EQ(QFontInfo(boite.font()).family(), "Roboto");
    EXPECT_EQ(menu.font().pointSizeF(), taille_menu);
    EXPECT_EQ(boite.font().pointSizeF(), taille_message);
    // A widget with a font of its own keeps it.
    QLabel label;
    QFont calibri(QStringLiteral("Calibri"), 20, QFont::Bold);
    label.setFont(calibri);
    EXPECT_EQ(label.font().family(), "Calibri");
}

}  // namespace
