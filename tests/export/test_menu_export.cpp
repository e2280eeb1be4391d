// The export menu: built at each press of the Exporter button, three entries in order, posted
// at the pointer, each entry running its export, the menu gone once closed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <memory>

#include "app/contexte.h"
#include "commun/faux_dialogues.h"
#include "export/export.h"
#include "ui/fenetre_principale.h"

namespace {

struct MenuExport : testing::Test {
    Contexte ctx;
    FauxDialogues dialogues;
    Ressources res = Ressources::charger(1.0);
    std::unique_ptr<FenetrePrincipale> root;

    void SetUp() override {
        ctx.dialogues = &dialogues;
        root = std::make_unique<FenetrePrincipale>(ctx, res, 550, 20, 50);
        ctx.root = root.get();
        installer_export(ctx);
        ctx.etat.mesure_temps1 = {0.0, 1.5};
        ctx.etat.mesure_tension1 = {0.12, 4.98};
        root->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
    }
    static QMenu* menu_ouvert() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
};

TEST_F(MenuExport, PressOnTheExporterButtonPostsTheThreeEntries) {
    root->btn_exporter_desactive->hide();
    root->btn_exporter_actif->show();
    QTest::mousePress(root->btn_exporter_actif, Qt::LeftButton, {}, QPoint(10, 10));
    QMenu* menu = menu_ouvert();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->isTearOffEnabled());
    QStringList entrees;
    for (QAction* a : menu->actions()) entrees << a->text();
    EXPECT_EQ(entrees, (QStringList{QStringLiteral("Vers le presse-papiers"), QStringLiteral("Vers Excel"),
                                    QStringLiteral("Enregistrer au format CSV")}));
    QTest::mouseRelease(root->btn_exporter_actif, Qt::LeftButton, {}, QPoint(10, 10));
    menu->close();
}

TEST_F(MenuExport, EachEntryRunsItsExportAndTheMenuGoesAway) {
    const struct {
        int entree;
        const char* filtre;  // the first file type asked for; nullptr: no file dialog
    } cas[] = {{0, nullptr}, {1, "Excel (*.xlsx)"}, {2, "Format CSV (*.csv)"}};
    for (const auto& c : cas) {
        dialogues.demandes_fichier.clear();
        dialogues.texte_presse_papiers.clear();
        appeler(ctx.r.menu_context_exporter, QPoint(300, 200));
        QPointer<QMenu> menu = menu_ouvert();
        ASSERT_FALSE(menu.isNull()) << c.entree;
        EXPECT_EQ(menu->pos(), QPoint(300, 200));
        QAction* action = menu->actions().at(c.entree);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        if (c.filtre) {
            ASSERT_EQ(dialogues.demandes_fichier.size(), 1u) << c.entree;
            EXPECT_EQ(dialogues.demandes_fichier[0].filtres.value(0), QString::fromLatin1(c.filtre));
            EXPECT_TRUE(dialogues.texte_presse_papiers.isEmpty());
        } else {
            EXPECT_TRUE(dialogues.demandes_fichier.empty());
            EXPECT_EQ(dialogues.texte_presse_papiers, QStringLiteral("temps\tTension\n0,0\t0,12\n1,5\t4,98\n"));
        }
        QTRY_VERIFY_WITH_TIMEOUT(menu.isNull(), 5000);
    }
    EXPECT_TRUE(dialogues.messages.empty());
}

}  // namespace
