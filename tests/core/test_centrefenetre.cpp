// centrefenetre on the offscreen platform's screen: the window keeps its size, lands centred
// (rounding down) and ends up opaque.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "core/geometrie.h"

namespace {

TEST(Centrefenetre, CentresOnTheScreenWithoutChangingTheSize) {
    const QRect ecran = QGuiApplication::primaryScreen()->geometry();
    for (const QSize taille : {QSize(700, 410), QSize(301, 201), QSize(ecran.width() + 101, 50)}) {
        QWidget fenetre;
        fenetre.resize(taille);
        fenetre.move(3, 7);
        centrefenetre(&fenetre);
        const auto [x, y] = position_centree(ecran.width(), ecran.height(), taille.width(), taille.height());
        EXPECT_EQ(fenetre.pos(), ecran.topLeft() + QPoint(x, y)) << taille.width() << "x" << taille.height();
        EXPECT_EQ(fenetre.size(), taille);
        EXPECT_DOUBLE_EQ(fenetre.windowOpacity(), 1.0);
    }
    centrefenetre(nullptr);  // nothing to centre: no crash
}

}  // namespace
