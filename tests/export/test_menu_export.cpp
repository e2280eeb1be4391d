// The export menu: built at each press of the Exporter button, its entries in order (the active
// curve's three exports first, as they always were), posted at the pointer, each entry running its
// export once the menu has handled the event.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <algorithm>
#include <memory>
#include <vector>

#include "commun/enfant.h"
#include "commun/faux_dialogues.h"
#include "core/contexte.h"
#include "export/export.h"
#include "ui/fenetre_principale.h"

namespace {

struct MenuContextExporter : testing::Test {
    Contexte ctx;
    FauxDialogues dialogues;
    Ressources res = Ressources::charger(1.0);
    std::unique_ptr<FenetrePrincipale> root;

    void SetUp() override {
        ctx.dialogues = &dialogues;
        root = std::make_unique<FenetrePrincipale>(ctx, res, 550, 20, 50);
        ctx.root = root.get();
        // The Exporter button's request, connected as start-up connects it.
        Contexte* c = &ctx;
        QObject::connect(root.get(), &FenetrePrincipale::menu_context_exporter, root.get(),
                         [c](QPoint p) { menu_context_exporter(*c, p); });
        ctx.etat.mesure_temps1 = {0.0, 1.5};
        ctx.etat.mesure_tension1 = {0.12, 4.98};
        root->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
    }
    static QMenu* menu_ouvert() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
    // The entries a user can choose, separators left out.
    static QList<QAction*> entrees(QMenu* menu) {
        QList<QAction*> l;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) l << a;
        return l;
    }
};

TEST_F(MenuContextExporter, PressOnTheExporterButtonPostsTheEntriesInOrder) {
    enfant<QLabel>(*root, "btn_exporter_desactive")->hide();
    enfant<BoutonPression>(*root, "btn_exporter_actif")->show();
    QTest::mousePress(enfant<BoutonPression>(*root, "btn_exporter_actif"), Qt::LeftButton, {}, QPoint(10, 10));
    QMenu* menu = menu_ouvert();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->isTearOffEnabled());
    QStringList textes;
    for (QAction* a : entrees(menu)) textes << a->text();
    EXPECT_EQ(textes, (QStringList{QStringLiteral("Vers le presse-papiers"), QStringLiteral("Vers Excel"),
                                   QStringLiteral("Enregistrer au format CSV"), QStringLiteral("Copier les deux courbes"),
                                   QStringLiteral("Enregistrer les deux courbes (CSV)"), QStringLiteral("Tableau")}));
    QTest::mouseRelease(enfant<BoutonPression>(*root, "btn_exporter_actif"), Qt::LeftButton, {}, QPoint(10, 10));
    menu->close();
}

// Each entry, chosen with the mouse and with the keyboard, runs its export once the menu has
// finished with the event; the file dialog's nested event loop never runs under the menu's handler,
// and the menu itself lives until the next one is built.
TEST_F(MenuContextExporter, EachEntryRunsItsExportOutsideTheMenusHandler) {
    const struct {
        int entree;
        const char* filtre;  // the first file type asked for; nullptr: no file dialog
        const char* copie;   // the clipboard's text when no file dialog
    } cas[] = {{0, nullptr, "temps\tTension\n0,0\t0,12\n1,5\t4,98\n"},
               {1, "Excel (*.xlsx)", nullptr},
               {2, "Format CSV (*.csv)", nullptr},
               {3, nullptr, "t1\tu1\tt2\tu2\n0,0\t0,12\t\t\n1,5\t4,98\t\t\n"},
               {4, "Format CSV (*.csv)", nullptr}};
    std::vector<QPointer<QMenu>> anciens;
    for (bool clavier : {false, true}) {
        for (const auto& c : cas) {
            dialogues.demandes_fichier.clear();
            dialogues.texte_presse_papiers.clear();
            menu_context_exporter(ctx, QPoint(300, 200));
            QPointer<QMenu> menu = menu_ouvert();
            ASSERT_FALSE(menu.isNull()) << c.entree;
            EXPECT_EQ(menu->pos(), QPoint(300, 200));
            if (clavier) {
                for (int i = 0; i <= c.entree; ++i) QTest::keyClick(menu, Qt::Key_Down);
                QTest::keyClick(menu, Qt::Key_Return);
            } else {
                QAction* action = entrees(menu).at(c.entree);
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            }
            // Nothing has run yet: the menu's handler has returned first.
            EXPECT_TRUE(dialogues.demandes_fichier.empty());
            EXPECT_TRUE(dialogues.texte_presse_papiers.isEmpty());
            ASSERT_TRUE(QTest::qWaitFor([&] {
                return !dialogues.demandes_fichier.empty() || !dialogues.texte_presse_papiers.isEmpty();
            })) << c.entree
                << (clavier ? " clavier" : " souris");
            if (c.filtre) {
                ASSERT_EQ(dialogues.demandes_fichier.size(), 1u) << c.entree;
                EXPECT_EQ(dialogues.demandes_fichier[0].filtres.value(0), QString::fromLatin1(c.filtre));
                EXPECT_TRUE(dialogues.texte_presse_papiers.isEmpty());
            } else {
                EXPECT_TRUE(dialogues.demandes_fichier.empty());
                EXPECT_EQ(dialogues.texte_presse_papiers, QString::fromLatin1(c.copie));
            }
            EXPECT_FALSE(menu.isNull());
            EXPECT_FALSE(menu && menu->isVisible());
            anciens.push_back(menu);
        }
    }
    // Building the next menu disposes of the earlier ones, from the event loop.
    menu_context_exporter(ctx, QPoint(300, 200));
    QPointer<QMenu> dernier = menu_ouvert();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return std::all_of(anciens.begin(), anciens.end(), [](const QPointer<QMenu>& m) { return m.isNull(); });
    }));
    ASSERT_FALSE(dernier.isNull());
    dernier->close();
    EXPECT_TRUE(dialogues.messages.empty());
}

}  // namespace
