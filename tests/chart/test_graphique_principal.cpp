// The main chart on a real main window (offscreen): its first look, what a redraw rebuilds, the
// model step, the hover read-out and the click connection.
#include <QTest>
#include <cmath>

#include "acquisition/banc_fenetre.h"
#include "chart/info_graphique.h"
#include "commun/enfant.h"

using GraphiquePrincipal = BancFenetre;

namespace {

void charge_decharge(EtatApplication& e, int n) {
    e.mesure_temps1.clear();
    e.mesure_tension1.clear();
    e.mesure_temps2.clear();
    e.mesure_tension2.clear();
    for (int i = 0; i < n; ++i) {
        const double t = i * 0.5;
        e.mesure_temps1.push_back(t);
        e.mesure_tension1.push_back(4.9 * (1 - std::exp(-t / 4)));
        e.mesure_temps2.push_back(t);
        e.mesure_tension2.push_back(4.9 * std::exp(-t / 4));
    }
    e.affichage_tension2 = true;
}

}  // namespace

TEST_F(GraphiquePrincipal, FirstChartIsEmptyWithTitleLabelsGridAndDefaultAxes) {
    QCustomPlot* g = ctx.legraphique;
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->parentWidget(), enfant<QFrame>(*root, "canvas_medias"));
    EXPECT_EQ(g->geometry(), QRect(2, 8, 930, 540));
    auto* titre = qobject_cast<QCPTextElement*>(g->plotLayout()->element(0, 0));
    ASSERT_NE(titre, nullptr);
    EXPECT_EQ(titre->text(), "Tension en fonction du temps");
    EXPECT_EQ(titre->textColor(), QColor(0x05, 0x97, 0xF2));
    EXPECT_TRUE(titre->font().bold());
    EXPECT_EQ(g->xAxis->label(), "Temps (s)");
    EXPECT_EQ(g->yAxis->label(), "Tension (V)");
    EXPECT_TRUE(g->xAxis->grid()->visible());
    EXPECT_TRUE(g->yAxis->grid()->visible());
    EXPECT_EQ(g->yAxis->range(), QCPRange(0, 2));
    EXPECT_EQ(g->xAxis->range(), QCPRange(0, 30));
    EXPECT_EQ(g->graph(0)->dataCount() + g->graph(1)->dataCount(), 0);
    EXPECT_TRUE(clic_graphique_connecte(ctx));
}

TEST_F(GraphiquePrincipal, RedrawRebuildsCurvesStylesAndKeepsTheLayout) {
    QCustomPlot* g = ctx.legraphique;
    const QRect zone = g->axisRect()->rect();
    charge_decharge(ctx.etat, 20);
    ctx.etat.titre_graphique.clear();
    ctx.etat.unite_saisie = QStringLiteral("ms");
    ctx.r.affiche_graphique();
    EXPECT_EQ(g->xAxis->label(), "Temps (ms)");
    EXPECT_FALSE(g->plotLayout()->element(0, 0)->visible());
    EXPECT_EQ(g->axisRect()->rect(), zone);  // no title, same plotting area
    EXPECT_EQ(courbe(1)->dataCount(), 20);
    EXPECT_EQ(courbe(2)->dataCount(), 20);
    EXPECT_EQ(courbe(1)->pen().color(), QColor(0xFF, 0, 0));
    EXPECT_EQ(courbe(2)->pen().color(), QColor(0x04, 0x97, 0xF2));
    EXPECT_EQ(courbe(1)->scatterStyle().shape(), QCPScatterStyle::ssPlus);
    EXPECT_NEAR(courbe(1)->scatterStyle().size(), std::sqrt(50.0) * 100 / 72, 1e-9);
    EXPECT_EQ(courbe(1)->lineStyle(), QCPGraph::lsNone);
    EXPECT_EQ(g->yAxis->range(), QCPRange(0, 6));   // 4.9 V refitted
    EXPECT_EQ(g->xAxis->range(), QCPRange(0, 10));  // automatic end 9.975

    ctx.etat.graphique_croix = 0;
    ctx.etat.affichage_tension1 = false;
    ctx.r.affiche_graphique();
    EXPECT_FALSE(courbe(1)->visible());
    EXPECT_EQ(courbe(2)->lineStyle(), QCPGraph::lsLine);
    EXPECT_EQ(courbe(2)->scatterStyle().shape(), QCPScatterStyle::ssNone);
    EXPECT_EQ(g->plottableCount(), 2);
}

TEST_F(GraphiquePrincipal, ModelStepGetsTheTopBeforeTheRefitAndTheTimeEnd) {
    QCustomPlot* g = ctx.legraphique;
    charge_decharge(ctx.etat, 20);
    ctx.etat.tension_maxi_saisie = QStringLiteral("7.5");
    ctx.etat.affichage_modelisation = true;
    // What the model drew last time goes at the next redraw, the read-out label stays.
    ctx.r.trace_modelisation = [this](QCustomPlot* graphique, Vue vue, double y, double x) {
        traces.push_back({graphique, vue, y, x});
        graphique->addGraph();
        new QCPItemStraightLine(graphique);
    };
    ctx.r.affiche_graphique();
    ctx.r.affiche_graphique();
    ASSERT_EQ(traces.size(), 2u);
    EXPECT_EQ(traces[1].graphique, g);
    EXPECT_EQ(traces[1].vue, Vue::Principale);
    EXPECT_EQ(traces[1].ymax_axe, 7.5);
    EXPECT_EQ(traces[1].xmax_axe, 10);
    EXPECT_EQ(g->plottableCount(), 3);
    EXPECT_EQ(g->itemCount(), 2);  // one model line and the read-out label

    resultat_calcul = false;  // a failed fit draws nothing of the model
    ctx.r.affiche_graphique();
    EXPECT_EQ(traces.size(), 2u);
    EXPECT_EQ(g->plottableCount(), 2);
}

TEST_F(GraphiquePrincipal, HoverShowsTheReadOutOfADrawnPoint) {
    charge_decharge(ctx.etat, 20);
    ctx.r.affiche_graphique();
    const double t = 3.0, u = ctx.etat.mesure_tension1[6];
    EXPECT_TRUE(survoler_info_graphique(ctx.legraphique, courbe(1)->coordsToPixels(t, u)));
    EXPECT_EQ(etiquette_info_graphique(ctx.legraphique)->text(), texte_info_graphique(t, u));
    ctx.r.affiche_graphique();
    EXPECT_FALSE(etiquette_info_graphique(ctx.legraphique)->visible());
}

TEST_F(GraphiquePrincipal, ClickConnectionExistsOnceAndOnlyBetweenRecordings) {
    connecter_clic_graphique(ctx);  // a second connection is not made
    QTest::mouseClick(ctx.legraphique, Qt::LeftButton, {}, QPoint(300, 200));
    EXPECT_EQ(detachements, 1);
    deconnecter_clic_graphique(ctx);
    QTest::mouseClick(ctx.legraphique, Qt::MiddleButton, {}, QPoint(300, 200));
    EXPECT_EQ(detachements, 1);
}

// Renders a charge in curve 1 and a discharge in curve 2, with a read-out showing, for a look.
TEST_F(GraphiquePrincipal, RendersTwoCurves) {
    charge_decharge(ctx.etat, 61);
    ctx.r.affiche_graphique();
    survoler_info_graphique(ctx.legraphique, courbe(1)->coordsToPixels(8, ctx.etat.mesure_tension1[16]));
    const QPixmap image = ctx.legraphique->grab();
    EXPECT_EQ(image.size(), QSize(930, 540));
    EXPECT_TRUE(image.save(QStringLiteral(TAUVOLT_BINARY_DIR "/chart-two-curves.png")));
}

// However large or small the user maximum, the voltage axis title stays whole inside the chart
// (QCustomPlot sets it beyond the tick labels, so wide labels would push it off the chart's edge):
// the chart's first pixel columns are blank, and the plotting area keeps its place.
TEST_F(GraphiquePrincipal, VoltageTitleStaysReadableWhateverTheUserMaximum) {
    QCustomPlot* g = ctx.legraphique;
    const QRect zone = g->axisRect()->rect();
    ctx.etat.enregistrement = true;  // the user maximum shows only during a recording
    for (const char* maxi : {"2.5", "1000", "123456789", "0.000001", "1e308"}) {
        SCOPED_TRACE(maxi);
        ctx.etat.tension_maxi_saisie = QString::fromLatin1(maxi);
        ctx.r.affiche_graphique();
        EXPECT_EQ(g->axisRect()->rect(), zone);
        EXPECT_GE(g->yAxis->range().upper, std::min(std::stod(maxi), QCPRange::maxRange / 2));
        const QImage image = g->toPixmap(930, 540).toImage();
        if (qEnvironmentVariableIsSet("TAUVOLT_IMAGES")) image.save(QStringLiteral("/tmp/axe-%1.png").arg(maxi));
        int premiere_sombre = -1;
        for (int x = 0; x < zone.left() && premiere_sombre < 0; ++x)
            for (int y = zone.top(); y <= zone.bottom(); ++y)
                if (qGray(image.pixel(x, y)) < 140) {
                    premiere_sombre = x;
                    break;
                }
        EXPECT_GE(premiere_sombre, 2) << "the title is cut at the chart's edge";
    }
}
