// The CSV and workbook exports through the real Dialogues and Qt's own save dialog, chosen from the
// real Exporter menu with the mouse: the dialog's nested event loop runs under the export, and the
// menu, the main window and the written files come out intact.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "core/contexte.h"
#include "commun/repondre_dialogue.h"
#include "export/export.h"
#include "ui/fenetre_principale.h"

namespace {

struct DialogueFichierReel : testing::Test {
    Contexte ctx;
    Dialogues dialogues;  // the real boxes and file dialog
    Ressources res = Ressources::charger(1.0);
    std::unique_ptr<FenetrePrincipale> root;
    QTemporaryDir dossier;

    void SetUp() override {
        ctx.dialogues = &dialogues;
        root = std::make_unique<FenetrePrincipale>(ctx, res, 550, 20, 50);
        ctx.root = root.get();
        ctx.etat.mesure_temps1 = {0.0, 1.5};
        ctx.etat.mesure_tension1 = {0.12, 4.98};
        root->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
    }
};

TEST_F(DialogueFichierReel, CsvAndWorkbookFromTheMenuFiveTimesEach) {
    const struct {
        int entree;
        const char* nom;
    } cas[] = {{2, "mesures.csv"}, {1, "mesures.xlsx"}};
    for (const auto& c : cas) {
        for (int i = 0; i < 5; ++i) {
            const QString chemin = dossier.filePath(QString::number(i) + QLatin1String(c.nom));
            menu_context_exporter(ctx, QPoint(300, 200));
            QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_FALSE(menu.isNull());
            repondre_dialogue_fichier(chemin);
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().at(c.entree)).center());
            ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(chemin) && !QApplication::activeModalWidget(); }))
                << chemin.toStdString();
            EXPECT_FALSE(menu.isNull());
            QFile f(chemin);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray contenu = f.readAll();
            if (c.entree == 2)
                EXPECT_EQ(contenu, QByteArray("temps;Tension\r\ns;V\r\n0.0;0.12\r\n1.5;4.98\r\n"));
            else
                EXPECT_TRUE(contenu.startsWith("PK"));
        }
    }
    EXPECT_TRUE(root->isVisible());
}

}  // namespace
