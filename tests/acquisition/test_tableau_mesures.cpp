// The "Tableau" window over a real main window and acquisition: its rows and columns, the model's
// value and residual, the copied text, and a recording followed row by row.
#include <QAbstractItemModel>
#include <QApplication>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTest>
#include <cmath>

#include "acquisition/tableau_mesures.h"
#include "banc_fenetre.h"

namespace {

struct BancTableau : BancFenetre {
    int insertions = 0, remises = 0;
    FenetreTableau* ouvrir() {
        FenetreTableau* t = ouvrir_tableau(ctx);
        QObject::connect(t->modele(), &QAbstractItemModel::rowsInserted, t, [this] { ++insertions; });
        QObject::connect(t->modele(), &QAbstractItemModel::modelReset, t, [this] { ++remises; });
        return t;
    }
    static QString cellule(FenetreTableau* t, int r, int c) {
        return t->modele()->data(t->modele()->index(r, c), Qt::DisplayRole).toString();
    }
};

TEST_F(BancTableau, ListsTheActiveCurveAndAddsTheModelColumnsWhenAModelIsShown) {
    ctx.etat.mesure_temps1 = {0.0, 0.1 + 0.2, 1.5};
    ctx.etat.mesure_tension1 = {0.0, 1.5e-05, 4.0};
    ctx.etat.mesure_temps2 = {0.0};
    ctx.etat.mesure_tension2 = {9.0};
    FenetreTableau* t = ouvrir();
    ASSERT_TRUE(t->isVisible());
    EXPECT_EQ(t->windowTitle(), QStringLiteral("Tableau"));
    ASSERT_EQ(t->modele()->rowCount(), 3);
    ASSERT_EQ(t->modele()->columnCount(), 3);
    const char* attendu[3][3] = {{"1", "0.0", "0.0"}, {"2", "0.30000000000000004", "1.5e-05"}, {"3", "1.5", "4.0"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(cellule(t, r, c), QString::fromLatin1(attendu[r][c])) << r << c;
    EXPECT_EQ(t->modele()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("t (s)"));

    // A charge model E (1 - e^(-(t - t0)/τ)) shown: its value and u minus it, nothing before t0.
    ctx.etat.affichage_modelisation = true;
    ctx.etat.E = 5;
    ctx.etat.tau = 1;
    ctx.etat.t0 = 0.1;
    actualiser_graphique(ctx);
    ASSERT_EQ(t->modele()->columnCount(), 5);
    EXPECT_EQ(cellule(t, 0, 3), QString());
    EXPECT_EQ(cellule(t, 0, 4), QString());
    EXPECT_EQ(cellule(t, 2, 3), QStringLiteral("3.7670"));  // 5 (1 - e^-1.4) = 3.767016
    EXPECT_EQ(cellule(t, 2, 4), QStringLiteral("0.2330"));
    EXPECT_EQ(t->modele()->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("résidu (V)"));

    // Ctrl+C: the selection, tabs and decimal commas; everything when nothing is selected.
    QApplication::setActiveWindow(t);
    ASSERT_TRUE(QTest::qWaitForWindowActive(t));
    QTest::keyClick(t->vue(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(dialogues.texte_presse_papiers,
              QStringLiteral("n°\tt (s)\tu (V)\tmodèle (V)\trésidu (V)\n1\t0,0\t0,0\t\t\n"
                             "2\t0,30000000000000004\t1,5e-05\t0,9063\t-0,9063\n3\t1,5\t4,0\t3,7670\t0,2330\n"));
    t->vue()->selectionModel()->select(t->modele()->index(2, 1), QItemSelectionModel::Select);
    t->vue()->selectionModel()->select(t->modele()->index(2, 2), QItemSelectionModel::Select);
    QTest::keyClick(t->vue(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(dialogues.texte_presse_papiers, QStringLiteral("t (s)\tu (V)\n1,5\t4,0\n"));

    // A discharge modelled between the cursors of a curve that charges then discharges: the law of
    // the range, and nothing outside it.
    ctx.etat.mesure_temps1 = {0.0, 1.0, 2.0, 3.0, 4.0};
    ctx.etat.mesure_tension1 = {0.1, 4.9, 4.0, 2.0, 0.2};
    ctx.etat.plage_debut = 2.0;
    ctx.etat.plage_fin = 4.0;
    ctx.etat.t0 = 2.0;
    actualiser_graphique(ctx);
    ASSERT_EQ(t->modele()->rowCount(), 5);
    EXPECT_EQ(cellule(t, 1, 3), QString());
    EXPECT_EQ(cellule(t, 2, 3), QStringLiteral("5.0000"));  // 5 e^0
    EXPECT_EQ(cellule(t, 3, 3), QStringLiteral("1.8394"));  // 5 e^-1
    ctx.etat.mesure_tension1[3] = 5 * std::exp(-1.0) - 2e-5;  // a residual that rounds to zero
    EXPECT_EQ(cellule(t, 3, 4), QStringLiteral("0.0000"));
    ctx.etat.plage_debut = ctx.etat.plage_fin = NAN;

    // The other curve made active: its points.
    ctx.etat.affichage_modelisation = false;
    activer_courbe(ctx, 2);
    EXPECT_EQ(t->modele()->rowCount(), 1);
    EXPECT_EQ(cellule(t, 0, 2), QStringLiteral("9.0"));
}

// During a recording each stored point is one inserted row, never a rebuild of the rows; the
// recording's first stored point, which replaces the curve, and the stop read them again.
TEST_F(BancTableau, FollowsARecordingRowByRow) {
    ctx.etat.mesure_temps1 = {0.0, 1.0};
    ctx.etat.mesure_tension1 = {3.0, 3.0};
    FenetreTableau* t = ouvrir();
    ASSERT_EQ(t->modele()->rowCount(), 2);
    debut_enregistrement(ctx);
    traiter_mesure(ctx, 10, 0.0);
    traiter_mesure(ctx, 10.5, 0.5);  // fires the trigger
    const int remises_avant = remises;
    for (int i = 1; i <= 20; ++i) traiter_mesure(ctx, 10.5 + i, 0.5 + 0.1 * i);
    EXPECT_EQ(remises - remises_avant, 1);  // the first stored point replaced the curve
    EXPECT_EQ(insertions, 19);
    EXPECT_EQ(t->modele()->rowCount(), 21);
    EXPECT_EQ(cellule(t, 20, 1), QStringLiteral("20.0"));
    EXPECT_EQ(cellule(t, 20, 0), QStringLiteral("21"));
    stop_enregistrement(ctx);
    EXPECT_EQ(t->modele()->rowCount(), 21);
}

}  // namespace
