// The model drawn into a bare QCustomPlot: the QCustomPlot items that come out of the plan
// (pixels from points at each view's resolution, dashes, clipping, layers, alignments), the
// rendering of the arrows and value boxes, and that nothing drawn moves an axis.

#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <cmath>
#include <memory>

#include "model/trace_modelisation.h"

namespace {

struct TraceModelisation : testing::Test {
    EtatApplication etat;
    QCustomPlot plot;

    void SetUp() override {
        plot.resize(930, 540);
        plot.xAxis->setRange(0, 30);
        plot.yAxis->setRange(0, 6);
        // A charge fitted with E = 5 V and tau = 4 s over 30 s.
        etat.mesure_temps1 = {0, 1, 30};
        etat.mesure_tension1 = {0, 1, 4.99};
        etat.E = 5;
        etat.tau = 4;
        etat.temps_maxi_modelisation = 30;
        for (int i = 0; i < 100; ++i) {
            const double x = 30.0 * i / 99;
            etat.x_modelisation.push_back(x);
            etat.y_modelisation.push_back(5 * (1 - std::exp(-x / 4)));
        }
    }

    void options(int a, int c, int r) {
        etat.var_asymptote = a;
        etat.var_cal_tau = c;
        etat.var_regime = r;
    }

    template <typename T = QCPAbstractItem>
    QList<T*> items(const QString& nom) {
        QList<T*> v;
        for (int i = 0; i < plot.itemCount(); ++i)
            if (plot.item(i)->objectName() == nom)
                if (auto* t = qobject_cast<T*>(plot.item(i))) v.push_back(t);
        return v;
    }
    template <typename T = QCPAbstractItem>
    T* item(const QString& nom) {
        const auto v = items<T>(nom);
        EXPECT_FALSE(v.isEmpty()) << nom.toStdString();
        return v.isEmpty() ? nullptr : v.front();
    }
    QCPGraph* modele() {
        for (int i = 0; i < plot.graphCount(); ++i)
            if (plot.graph(i)->objectName() == "modele") return plot.graph(i);
        return nullptr;
    }
};

TEST_F(TraceModelisation, WidthsAndSizesInPointsFollowTheView) {
    options(1, 1, 1);
    for (Vue vue : {Vue::Principale, Vue::Detachee}) {
        plot.clearItems();
        plot.clearGraphs();
        const double dpi = vue == Vue::Principale ? 100 : 144;
        trace_modelisation(&plot, etat, vue, 6, 30);

        QCPGraph* g = modele();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->data()->size(), 100);
        EXPECT_EQ(g->pen().color(), QColor(Qt::black));
        EXPECT_DOUBLE_EQ(g->pen().widthF(), (vue == Vue::Principale ? 1 : 2) * dpi / 72);
        EXPECT_EQ(g->lineStyle(), QCPGraph::lsLine);

        auto* asymptote = item<QCPItemLine>("asymptote");
        ASSERT_NE(asymptote, nullptr);
        EXPECT_DOUBLE_EQ(asymptote->pen().widthF(), 2 * dpi / 72);
        EXPECT_EQ(asymptote->pen().style(), Qt::SolidLine);
        EXPECT_EQ(asymptote->pen().color(), QColor(0x00, 0xB0, 0xF0));
        EXPECT_EQ(asymptote->start->coords(), QPointF(0, 5));
        EXPECT_EQ(asymptote->end->coords(), QPointF(30, 5));

        auto* pointilles = item<QCPItemLine>("horizontale_kE");
        ASSERT_NE(pointilles, nullptr);
        EXPECT_DOUBLE_EQ(pointilles->pen().widthF(), 0.8 * dpi / 72);
        EXPECT_EQ(pointilles->pen().style(), Qt::DashLine);
        EXPECT_TRUE(pointilles->clipToAxisRect());

        auto* E = item<QCPItemText>("label_E");
        ASSERT_NE(E, nullptr);
        EXPECT_EQ(E->font().pixelSize(), std::lround(16 * dpi / 72));
        EXPECT_TRUE(E->font().bold());
        EXPECT_EQ(E->positionAlignment(), Qt::AlignRight | Qt::AlignVCenter);
        EXPECT_EQ(E->position->coords(), QPointF(0, 5));
        EXPECT_FALSE(E->clipToAxisRect());  // it stands left of the voltage axis, drawn over it
        EXPECT_GT(E->layer()->index(), plot.layer("axes")->index());
        auto* valeur = item<QCPItemText>("valeur_kE");
        ASSERT_NE(valeur, nullptr);
        EXPECT_EQ(valeur->font().pixelSize(), std::lround(10 * dpi / 72));
        EXPECT_EQ(valeur->text(), vue == Vue::Principale ? "3.15" : "3.15");

        auto* bande = item<QCPItemRect>("bande_transitoire");
        ASSERT_NE(bande, nullptr);
        EXPECT_EQ(bande->topLeft->typeY(), QCPItemPosition::ptAxisRectRatio);  // the whole height
        EXPECT_EQ(bande->topLeft->coords(), QPointF(0, 0));
        EXPECT_EQ(bande->bottomRight->coords(), QPointF(20, 1));
        EXPECT_NEAR(bande->brush().color().alphaF(), vue == Vue::Principale ? 0.05 : 0.07, 0.005);
        EXPECT_EQ(bande->pen().style(), Qt::NoPen);
        // Under the curves, above the grid.
        EXPECT_LT(bande->layer()->index(), plot.layer("main")->index());
        EXPECT_GT(bande->layer()->index(), plot.layer("grid")->index());

        auto* fleche = item<FlecheDonnees>("fleche_5tau");
        ASSERT_NE(fleche, nullptr);
        EXPECT_DOUBLE_EQ(fleche->pen().widthF(), 2 * dpi / 72);
        EXPECT_EQ(fleche->end->coords(), QPointF(20, 0.5));

        // Every element is named after its role.
        for (int i = 0; i < plot.itemCount(); ++i) EXPECT_FALSE(plot.item(i)->objectName().isEmpty());
    }
}

TEST_F(TraceModelisation, TheAxesDoNotMove) {
    options(1, 1, 1);
    etat.tau = 10;  // 5 tau = 50 s, beyond the axis end at 30 s
    etat.E = 9;     // the asymptote above the top of 6 V
    plot.replot();
    const QCPRange x = plot.xAxis->range(), y = plot.yAxis->range();
    const QRect zone = plot.axisRect()->rect();
    for (Vue vue : {Vue::Principale, Vue::Detachee}) trace_modelisation(&plot, etat, vue, 6, 30);
    plot.replot();
    EXPECT_EQ(plot.xAxis->range(), x);
    EXPECT_EQ(plot.yAxis->range(), y);
    EXPECT_EQ(plot.axisRect()->rect(), zone);
    // The steady band lies wholly beyond the end, where the plotting area clips it.
    auto* stationnaire = item<QCPItemRect>("bande_stationnaire");
    ASSERT_NE(stationnaire, nullptr);
    EXPECT_TRUE(stationnaire->clipToAxisRect());
    EXPECT_EQ(item<QCPItemText>("label_stationnaire")->position->coords(), QPointF(40, 1.8));
}

TEST_F(TraceModelisation, ArrowHasItsFilledHead) {
    options(0, 0, 1);
    plot.xAxis->setRange(0, 30);
    plot.yAxis->setRange(0, 1);  // 0.1 V across is a tall head: easy to hit
    trace_modelisation(&plot, etat, Vue::Principale, 6, 30);
    plot.replot();
    const QImage image = plot.toPixmap(930, 540).toImage();
    auto rouge = [&](double t, double u) {
        const QColor c =
            image.pixelColor(std::lround(plot.xAxis->coordToPixel(t)), std::lround(plot.yAxis->coordToPixel(u)));
        return c.red() > 180 && c.green() < 120 && c.blue() < 120;
    };
    // Heads at 5 tau = 20 s and at 0 s: 0.3 s long, 0.1 V wide; the shaft in between.
    EXPECT_TRUE(rouge(19.8, 0.5 + 0.015));
    EXPECT_TRUE(rouge(19.8, 0.5 - 0.015));
    EXPECT_TRUE(rouge(10, 0.5));
    EXPECT_FALSE(rouge(10, 0.5 + 0.015));  // the shaft is thinner than the head
    EXPECT_FALSE(rouge(19.8, 0.5 + 0.08));
    EXPECT_FALSE(rouge(20.3, 0.5));  // nothing past the point
    EXPECT_TRUE(rouge(0.2, 0.5 + 0.015));
}

TEST_F(TraceModelisation, ValueBoxesFormOneBlock) {
    options(0, 0, 0);
    trace_modelisation(&plot, etat, Vue::Detachee, 6, 30);
    EXPECT_EQ(plot.itemCount(), 2);  // of the model, only its curve and the two boxes
    EXPECT_EQ(plot.graphCount(), 1);
    plot.replot();
    auto* E = item<QCPItemText>("texte_E");
    auto* tau = item<QCPItemText>("texte_tau");
    ASSERT_TRUE(E && tau);
    EXPECT_EQ(E->text(), "E = 5.00 V\n\n");
    EXPECT_EQ(tau->text(), QStringLiteral("τ = 4.00 s"));
    EXPECT_EQ(E->brush().color(), QColor(0xE7, 0xE9, 0xEC));
    EXPECT_EQ(E->position->coords(), QPointF(0.85 * 30, 3));
    EXPECT_EQ(tau->position->coords(), QPointF(0.85 * 30, 3));
    // Both stand on the same point; the E box is three lines tall, so its E line stands two
    // lines above the tau line.
    const double hauteur_E = E->bottomLeft->pixelPosition().y() - E->topLeft->pixelPosition().y();
    const double hauteur_tau = tau->bottomLeft->pixelPosition().y() - tau->topLeft->pixelPosition().y();
    EXPECT_DOUBLE_EQ(E->bottomLeft->pixelPosition().y(), tau->bottomLeft->pixelPosition().y());
    EXPECT_EQ(E->bottomLeft->pixelPosition().x(), tau->bottomLeft->pixelPosition().x());
    const double ligne = QFontMetricsF(tau->font()).lineSpacing();
    EXPECT_NEAR(hauteur_E - hauteur_tau, 2 * ligne, 3);
}

TEST_F(TraceModelisation, QualityUnderTheBoxesStaysInsideTheFrame) {
    options(0, 0, 0);
    etat.u_E = 0.05;
    etat.u_tau = 0.17;
    etat.residu = 0.153;
    for (int largeur : {3000, 700}) {
        SCOPED_TRACE(largeur);
        plot.clearItems();
        plot.clearGraphs();
        plot.resize(largeur, 540);
        trace_modelisation(&plot, etat, Vue::Detachee, 6, 30);
        plot.replot();
        auto* qualite = item<QCPItemText>("texte_qualite");
        auto* tau = item<QCPItemText>("texte_tau");
        ASSERT_TRUE(qualite && tau);
        EXPECT_EQ(qualite->text(), QStringLiteral("u(E) = 0.050 V\nu(τ) = 0.17 s\nécart quadratique moyen : 153 mV"));
        EXPECT_EQ(qualite->position->coords(), tau->position->coords());
        // Where the grey block is painted under the tau line: inside the plotting area across, and
        // on the boxes' left edge when there is room.
        const QImage image = plot.toPixmap(largeur, 540).toImage();
        const int haut = static_cast<int>(std::ceil(tau->bottomLeft->pixelPosition().y())) + 2;
        int gauche = largeur, droite = -1;
        for (int y = haut; y < haut + 30; ++y)
            for (int x = 0; x < largeur; ++x)
                if (image.pixelColor(x, y) == QColor(0xE7, 0xE9, 0xEC)) {
                    gauche = std::min(gauche, x);
                    droite = std::max(droite, x);
                }
        ASSERT_GE(droite, 0) << "no block under the tau line";
        EXPECT_LE(droite, plot.axisRect()->rect().right() + 1);
        if (largeur == 3000) {
            EXPECT_NEAR(gauche, tau->bottomLeft->pixelPosition().x(), 2);  // edge pixels are blended
        } else {
            EXPECT_LT(gauche, tau->bottomLeft->pixelPosition().x() - 10);
        }
    }
}

TEST_F(TraceModelisation, DischargeDrawsTheTauReading) {
    etat.mesure_tension1 = {4.9, 2, 0.1};
    options(1, 1, 0);
    trace_modelisation(&plot, etat, Vue::Detachee, 6, 30);
    auto* base = item<QCPItemLine>("asymptote");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->start->coords(), QPointF(0, 0));
    EXPECT_DOUBLE_EQ(base->pen().widthF(), 3 * 144 / 72.0);
    const auto verticales = items<QCPItemLine>("verticale_tau");
    ASSERT_EQ(verticales.size(), 1);  // only the reading of tau draws one for a discharge
    EXPECT_DOUBLE_EQ(verticales.front()->end->coords().y(), 0.37 * 5);
    EXPECT_EQ(item<QCPItemText>("valeur_kE")->text(), "1.85");
}

// The discharge's asymptote lies on 0 V, that is on the time axis: drawn over the axis line and
// not cut in half by the plotting area's edge, it shows blue along the axis in both views.
TEST_F(TraceModelisation, DischargeAsymptoteIsVisibleOnTheTimeAxis) {
    etat.mesure_tension1 = {4.9, 2, 0.1};
    options(1, 0, 0);
    for (Vue vue : {Vue::Principale, Vue::Detachee}) {
        plot.clearItems();
        plot.clearGraphs();
        plot.xAxis->setBasePen(QPen(Qt::black, 0.8 * pixels_par_pouce(vue) / 72));
        trace_modelisation(&plot, etat, vue, 6, 30);
        plot.replot();
        auto* base = item<QCPItemLine>("asymptote");
        ASSERT_NE(base, nullptr);
        EXPECT_TRUE(base->visible());
        EXPECT_GT(base->layer()->index(), plot.layer("axes")->index());
        EXPECT_TRUE(base->clipToAxisRect());  // still cut at the voltage axis and the time end

        const QImage image = plot.toPixmap(930, 540).toImage();
        const QRect zone = plot.axisRect()->rect();
        auto bleu = [&](int x, int y) {
            const QColor c = image.pixelColor(x, y);
            return c.blue() > 200 && c.red() < 80 && c.green() > 130 && c.green() < 210;
        };
        const int y_axe = std::lround(plot.yAxis->coordToPixel(0));
        const int demi = std::max(1, static_cast<int>(base->pen().widthF() / 2) - 1);  // inside the edges
        for (double t : {0.5, 10.0, 29.5}) {
            const int x = std::lround(plot.xAxis->coordToPixel(t));
            SCOPED_TRACE(testing::Message() << "t = " << t << ", vue " << static_cast<int>(vue));
            EXPECT_TRUE(bleu(x, y_axe));         // over the axis line
            EXPECT_TRUE(bleu(x, y_axe + demi));  // the half below the plotting area's edge
            EXPECT_TRUE(bleu(x, y_axe - demi));
        }
        // Across, the plotting area still clips it: nothing left of the voltage axis.
        EXPECT_FALSE(bleu(zone.left() - 3, y_axe));
    }
}

TEST_F(TraceModelisation, RangeEndsCrossTheWholeAreaUnderTheCurves) {
    etat.plage_debut = 6;
    etat.plage_fin = 24;
    trace_modelisation(&plot, etat, Vue::Detachee, 6, 30);
    plot.replot();
    for (const char* nom : {"plage_debut", "plage_fin"}) {
        SCOPED_TRACE(nom);
        auto* ligne = item<QCPItemLine>(nom);
        ASSERT_NE(ligne, nullptr);
        EXPECT_EQ(ligne->start->typeY(), QCPItemPosition::ptAxisRectRatio);
        EXPECT_EQ(ligne->start->coords().y(), 0);
        EXPECT_EQ(ligne->end->coords().y(), 1);
        EXPECT_EQ(ligne->start->coords().x(), ligne->end->coords().x());
        EXPECT_LT(ligne->layer()->index(), plot.layer("main")->index());
        EXPECT_TRUE(ligne->clipToAxisRect());
    }
    EXPECT_EQ(item<QCPItemLine>("plage_debut")->start->coords().x(), 6);
    EXPECT_EQ(item<QCPItemLine>("plage_fin")->start->coords().x(), 24);
    // Drawn from the top of the plotting area to its bottom.
    const QRect zone = plot.axisRect()->rect();
    auto* fin = item<QCPItemLine>("plage_fin");
    EXPECT_NEAR(fin->start->pixelPosition().y(), zone.top(), 1);
    EXPECT_NEAR(fin->end->pixelPosition().y(), zone.bottom(), 1);
}

}  // namespace
