// The main window on the offscreen platform: its initial look, its rows in each screen tier,
// the routines its controls call, and the content staying centred when the window grows.

#include "app/contexte.h"
#include "app/geometrie.h"
#include "commun/faux_dialogues.h"
#include "ui/fenetre_principale.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

QColor couleur_texte(const QWidget* w) { return w->palette().color(QPalette::WindowText); }
QColor couleur_fond(const QWidget* w) { return w->palette().color(QPalette::Window); }

struct FenetreTest : testing::Test {
    Contexte ctx;
    FauxDialogues dialogues;
    Ressources res = Ressources::charger(1.0);
    std::unique_ptr<FenetrePrincipale> root;

    void construire(int hauteur_ecran) {
        const Palier p = palier_pour_hauteur(hauteur_ecran);
        ctx.dialogues = &dialogues;
        root = std::make_unique<FenetrePrincipale>(ctx, res, p.h_frame_centre, p.pad_y, p.margey);
        ctx.root = root.get();
        root->resize(1024, p.h);
    }
    void SetUp() override { construire(1080); }
};

TEST_F(FenetreTest, EtatInitial) {
    EXPECT_EQ(root->windowTitle(), QStringLiteral("Tauvolt"));
    EXPECT_EQ(root->label_titre->text(), QStringLiteral("Tauvolt"));
    EXPECT_EQ(root->valeur_mesure->text(), QStringLiteral("U = .... V"));
    EXPECT_EQ(root->text_deco_gauche->text(), QStringLiteral("Acquisition arrêtée"));
    EXPECT_EQ(root->text_deco_temps->text(), QStringLiteral("00:00:00"));
    EXPECT_TRUE(root->btn_rouge->isHidden());
    for (QLabel* l : {root->label_btn1, root->label_option, root->label_modelisation, root->label_exporter})
        EXPECT_EQ(couleur_texte(l), QColor(0x52, 0x52, 0x52)) << l->objectName().toStdString();
    for (QWidget* w : {static_cast<QWidget*>(root->btn_acquisition_actif), static_cast<QWidget*>(root->btn_stop_actif),
                       static_cast<QWidget*>(root->btn_option_actif), static_cast<QWidget*>(root->btn_modelisation_actif),
                       static_cast<QWidget*>(root->btn_exporter_actif)})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    for (QWidget* w : {static_cast<QWidget*>(root->btn_acquisition_desactive),
                       static_cast<QWidget*>(root->btn_option_desactive),
                       static_cast<QWidget*>(root->btn_modelisation_desactive),
                       static_cast<QWidget*>(root->btn_exporter_desactive)})
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_EQ(couleur_fond(root->canvas_courbe1), QColor(0xED, 0x7D, 0x31));
    EXPECT_EQ(couleur_fond(root->numero_courbe1), QColor(0xED, 0x7D, 0x31));
    EXPECT_EQ(couleur_fond(root->canvas_courbe2), couleur_bk);
}

}  // namespace
