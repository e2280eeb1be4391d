// The real message boxes: one over which a window kept above all others (an instrument notice)
// comes later is kept above too, so the notice never covers it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "core/dialogues.h"

TEST(Dialogues, ABoxStaysAboveANoticeThatComesWhileItIsUp) {
    QWidget fenetre;
    fenetre.show();
    Dialogues dialogues;
    bool dessus = false;
    QFrame* notice = nullptr;
    QTimer::singleShot(0, &fenetre, [&] {
        auto* boite = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(boite, nullptr);
        EXPECT_FALSE(boite->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        notice = new QFrame(&fenetre, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        notice->show();
        dessus = QTest::qWaitFor([&] { return boite->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint); });
        EXPECT_TRUE(boite->isVisible());
        boite->accept();
    });
    dialogues.erreur(&fenetre, QStringLiteral("Ouverture impossible"), QStringLiteral("Fichier refusé."));
    EXPECT_TRUE(dessus);
    ASSERT_NE(notice, nullptr);
}
