// The hover read-out: its text, and picking the nearest drawn point on a real QCustomPlot.
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QLocale>
#include <cmath>

#include "chart/info_graphique.h"
#include "core/texte_nombre.h"

// The French default locale would give a decimal comma to any formatting that follows it, so a
// point in the results proves the text ignores the locale.
TEST(TexteInfoGraphique, PointDecimalsWhateverTheLocale) {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // 8.46 rounds to one decimal as 8.5, while 3.2 is padded to two as 3.20.
    EXPECT_EQ(texte_info_graphique(8.46, 3.2), "Temps : 8.5 s\nTension : 3.20 V");
    EXPECT_EQ(texte_info_graphique(0, -0.001), "Temps : 0.0 s\nTension : -0.00 V");
    EXPECT_EQ(texte_decimales(2.675, 2), "2.67");  // 2.675 is stored just below: rounds down
    EXPECT_EQ(texte_decimales(-0.0, 2), "-0.00");
    // No group separator is put between the thousands either, which French formatting could add.
    EXPECT_EQ(texte_decimales(1234.5, 1), "1234.5");
    // The default locale is shared by the whole process, so it is set back for the tests that run
    // afterwards.
    QLocale::setDefault(QLocale::c());
}

namespace {

struct Graphique {
    QCustomPlot plot;
    QCPGraph* g1;
    QCPGraph* g2;
    InfoGraphique* info;
    Graphique() {
        plot.resize(600, 400);
        g1 = plot.addGraph();
        g2 = plot.addGraph();
        QVector<double> t, u1, u2;
        for (int i = 0; i <= 100; ++i) {
            t << i * 0.1;
            u1 << 5 * (1 - std::exp(-i * 0.1));
            u2 << 5 * std::exp(-i * 0.1);
        }
        g1->setData(t, u1, true);
        g2->setData(t, u2, true);
        plot.xAxis->setRange(0, 10);
        plot.yAxis->setRange(0, 6);
        plot.replot();
        info = new InfoGraphique(&plot);
    }
    QPointF pixel(QCPGraph* g, double t, double u) const { return g->coordsToPixels(t, u); }
};

}  // namespace

TEST(InfoGraphique, PicksTheNearestVisiblePointAndHidesAwayFromPoints) {
    Graphique f;
    QCPItemText* etiquette = f.info->etiquette();
    ASSERT_NE(etiquette, nullptr);
    EXPECT_FALSE(etiquette->visible());

    // Two pixels from curve 1's point at 2.0 s.
    const double u = 5 * (1 - std::exp(-2.0));
    EXPECT_TRUE(f.info->survoler(f.pixel(f.g1, 2.0, u) + QPointF(2, 1)));
    EXPECT_TRUE(etiquette->visible());
    EXPECT_EQ(etiquette->text(), texte_info_graphique(2.0, u));
    EXPECT_EQ(etiquette->brush().color().name(), "#ebe838");
    EXPECT_NEAR(etiquette->brush().color().alphaF(), 0.7, 0.01);
    EXPECT_EQ(QFontInfo(etiquette->font()).family(), "Roboto");  // not the plot widget's default font

    // Curve 2 at the same time, far from curve 1.
    EXPECT_TRUE(f.info->survoler(f.pixel(f.g2, 2.0, 5 * std::exp(-2.0))));
    EXPECT_EQ(etiquette->text(), texte_info_graphique(2.0, 5 * std::exp(-2.0)));

    // Empty space hides it.
    EXPECT_FALSE(f.info->survoler(f.pixel(f.g1, 5.0, 2.5)));
    EXPECT_FALSE(etiquette->visible());

    // A hidden curve cannot be picked.
    f.g1->setVisible(false);
    EXPECT_FALSE(f.info->survoler(f.pixel(f.g1, 2.0, u)));
}

TEST(InfoGraphique, SurvivesClearItemsAndHidesForTheNextReplot) {
    Graphique f;
    const QPointF sur_point = f.pixel(f.g1, 1.0, 5 * (1 - std::exp(-1.0)));
    ASSERT_TRUE(f.info->survoler(sur_point));
    f.info->cacher_avant_trace();
    EXPECT_FALSE(f.info->etiquette()->visible());

    f.plot.clearItems();
    EXPECT_TRUE(f.info->survoler(sur_point));
    EXPECT_TRUE(f.info->etiquette()->visible());
}

TEST(InfoGraphique, ItsOwnLayerComesWithTheFirstPickAndLaterHoversReplotOnlyIt) {
    Graphique f;
    f.plot.replot();
    int replots = 0;
    QObject::connect(&f.plot, &QCustomPlot::afterReplot, [&replots] { ++replots; });
    // A chart never hovered over a point keeps no layer, hence no paint buffer, for the read-out.
    EXPECT_FALSE(f.info->survoler(f.pixel(f.g1, 5.0, 2.5)));
    EXPECT_EQ(f.plot.layer("info_graphique"), nullptr);
    EXPECT_EQ(f.info->etiquette(false), nullptr);
    EXPECT_EQ(replots, 0);

    // The first pick draws the new layer's buffer with the whole chart; later ones repaint it alone.
    EXPECT_TRUE(f.info->survoler(f.pixel(f.g1, 0.5, 5 * (1 - std::exp(-0.5)))));
    ASSERT_NE(f.plot.layer("info_graphique"), nullptr);
    EXPECT_EQ(f.plot.layer("info_graphique")->mode(), QCPLayer::lmBuffered);
    EXPECT_EQ(replots, 1);
    for (double t : {1.0, 1.5, 2.0}) EXPECT_TRUE(f.info->survoler(f.pixel(f.g1, t, 5 * (1 - std::exp(-t)))));
    EXPECT_FALSE(f.info->survoler(f.pixel(f.g1, 5.0, 2.5)));
    EXPECT_EQ(replots, 1);
}

TEST(InfoGraphique, MouseMovesDriveTheLabel) {
    Graphique f;
    f.plot.show();
    const QPointF sur_point = f.pixel(f.g1, 3.0, 5 * (1 - std::exp(-3.0)));
    QMouseEvent move(QEvent::MouseMove, sur_point, f.plot.mapToGlobal(sur_point), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&f.plot, &move);
    EXPECT_TRUE(f.info->etiquette()->visible());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&f.plot, &leave);
    EXPECT_FALSE(f.info->etiquette()->visible());
}
