// centrefenetre on the offscreen platform's screen: the window keeps its size and lands with equal
// margins left and right, above and below (the odd pixel going to the right and the bottom), even
// when it is larger than the screen; it ends up opaque.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "core/geometrie.h"

namespace {

TEST(Centrefenetre, LeavesEqualMarginsWithoutChangingTheSize) {
    const QRect ecran = QGuiApplication::primaryScreen()->geometry();
    for (const QSize taille : {QSize(700, 410), QSize(301, 201), QSize(ecran.width() + 101, 50)}) {
        SCOPED_TRACE(testing::Message() << taille.width() << "x" << taille.height());
        QWidget fenetre;
        fenetre.resize(taille);
        fenetre.move(3, 7);
        centrefenetre(&fenetre);
        const int gauche = fenetre.x() - ecran.x(), droite = ecran.x() + ecran.width() - fenetre.x() - taille.width();
        const int haut = fenetre.y() - ecran.y(), bas = ecran.y() + ecran.height() - fenetre.y() - taille.height();
        EXPECT_TRUE(droite == gauche || droite == gauche + 1) << gauche << " / " << droite;
        EXPECT_TRUE(bas == haut || bas == haut + 1) << haut << " / " << bas;
        EXPECT_EQ(fenetre.size(), taille);
        EXPECT_DOUBLE_EQ(fenetre.windowOpacity(), 1.0);
    }
    centrefenetre(nullptr);  // nothing to centre: no crash
}

}  // namespace
