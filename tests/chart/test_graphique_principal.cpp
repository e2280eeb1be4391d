// The main chart on a real main window (offscreen): its first look, what a redraw rebuilds, the
// model step, the hover read-out and the click connection.
#include <QTest>
#include <cmath>
#include <functional>
#include <vector>

#include "acquisition/banc_fenetre.h"
#include "chart/axes.h"
#include "chart/info_graphique.h"
#include "commun/enfant.h"
#include "model/trace_modelisation.h"

using BancGraphiquePrincipal = BancFenetre;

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

// The graph holds exactly the series, point for point, in order.
testing::AssertionResult meme_trace(const QCPGraph* g, const std::vector<double>& temps,
                                    const std::vector<double>& tensions) {
    if (g->dataCount() != static_cast<int>(temps.size()))
        return testing::AssertionFailure() << g->dataCount() << " points drawn for " << temps.size();
    auto p = g->data()->constBegin();
    for (size_t i = 0; i < temps.size(); ++i, ++p)
        if (p->key != temps[i] || p->value != tensions[i])
            return testing::AssertionFailure() << "point " << i << " drawn (" << p->key << ", " << p->value << ") for ("
                                               << temps[i] << ", " << tensions[i] << ")";
    return testing::AssertionSuccess();
}

// The axis shows 0 to `fin`, with 0 a few pixels inside the plotting area: the marks of points
// recorded at t = 0 or at 0 V show whole.
testing::AssertionResult de_zero_a(const QCPAxis* axe, double fin) {
    if (axe->range().upper != fin) return testing::AssertionFailure() << "ends at " << axe->range().upper;
    const QRect zone = axe->axisRect()->rect();
    const double retrait = axe->orientation() == Qt::Horizontal ? axe->coordToPixel(0) - zone.left()
                                                                 : zone.bottom() - axe->coordToPixel(0);
    if (retrait < 5 || retrait > 10) return testing::AssertionFailure() << "0 stands " << retrait << " px inside";
    return testing::AssertionSuccess();
}

double tension_charge(int i) { return 4.9 * (1 - std::exp(-i / 80.0)) + 0.02 * (i % 5); }

}  // namespace

TEST_F(BancGraphiquePrincipal, FirstChartIsEmptyWithTitleLabelsGridAndDefaultAxes) {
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
    EXPECT_TRUE(de_zero_a(g->yAxis, 2));
    EXPECT_TRUE(de_zero_a(g->xAxis, 30));
    EXPECT_EQ(g->graph(0)->dataCount() + g->graph(1)->dataCount(), 0);
    EXPECT_TRUE(clic_graphique_connecte(ctx));
}

TEST_F(BancGraphiquePrincipal, RedrawRebuildsCurvesStylesAndKeepsTheLayout) {
    QCustomPlot* g = ctx.legraphique;
    const QRect zone = g->axisRect()->rect();
    charge_decharge(ctx.etat, 20);
    ctx.etat.titre_graphique.clear();
    ctx.etat.unite_saisie = QStringLiteral("ms");
    affiche_graphique(ctx);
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
    EXPECT_TRUE(de_zero_a(g->yAxis, 6));   // 4.9 V refitted
    EXPECT_TRUE(de_zero_a(g->xAxis, 10));  // automatic end 9.975

    ctx.etat.graphique_croix = 0;
    ctx.etat.affichage_tension1 = false;
    affiche_graphique(ctx);
    EXPECT_FALSE(courbe(1)->visible());
    EXPECT_EQ(courbe(2)->lineStyle(), QCPGraph::lsLine);
    EXPECT_EQ(courbe(2)->scatterStyle().shape(), QCPScatterStyle::ssNone);
    EXPECT_EQ(g->plottableCount(), 2);
}

TEST_F(BancGraphiquePrincipal, ModelStepGetsTheTopBeforeTheRefitAndTheTimeEnd) {
    QCustomPlot* g = ctx.legraphique;
    charge_decharge(ctx.etat, 20);
    ctx.etat.tension_maxi_saisie = QStringLiteral("7.5");
    ctx.etat.affichage_modelisation = true;
    // What the model drew last time goes at the next redraw, the read-out label stays.
    modele.ajouter_au_graphique = true;
    const auto& traces = modele.traces;
    affiche_graphique(ctx);
    ASSERT_NE(ctx.graphique->info()->etiquette(), nullptr);  // made as by a first hover
    affiche_graphique(ctx);
    ASSERT_EQ(traces.size(), 2u);
    EXPECT_EQ(traces[1].graphique, g);
    EXPECT_EQ(traces[1].vue, Vue::Principale);
    EXPECT_EQ(traces[1].ymax_axe, 7.5);
    EXPECT_EQ(traces[1].xmax_axe, 10);
    EXPECT_EQ(g->plottableCount(), 3);
    EXPECT_EQ(g->itemCount(), 2);  // one model line and the read-out label

    modele.resultat_calcul = false;  // a failed fit draws nothing of the model
    affiche_graphique(ctx);
    EXPECT_EQ(traces.size(), 2u);
    EXPECT_EQ(g->plottableCount(), 2);
}

// The chart draws the refitted scale and leaves the record alone; the acquisition then keeps in
// the record what the chart shows, the model's step having had the top from before the refit.
TEST_F(BancGraphiquePrincipal, TheChartOnlyReadsTheRecordAndTheAcquisitionKeepsTheScaleShown) {
    QCustomPlot* g = ctx.legraphique;
    charge_decharge(ctx.etat, 20);  // 4.9 V at most, times to 9.5 s
    ctx.etat.affichage_modelisation = true;
    const EtatApplication avant = ctx.etat;
    ASSERT_EQ(avant.tension_maxi_axe, 2);
    ASSERT_EQ(avant.duree_totale, 30);

    affiche_graphique(ctx);
    EXPECT_EQ(g->yAxis->range().upper, 6);  // trunc(4.9 + 0.25) + 1
    EXPECT_EQ(g->xAxis->range().upper, 10);
    EXPECT_EQ(ctx.etat.tension_maxi_axe, avant.tension_maxi_axe);
    EXPECT_EQ(ctx.etat.duree_totale, avant.duree_totale);

    modele.traces.clear();
    actualiser_graphique(ctx);
    ASSERT_EQ(modele.traces.size(), 1u);
    EXPECT_EQ(modele.traces[0].ymax_axe, 2);
    EXPECT_EQ(ctx.etat.tension_maxi_axe, 6);
    EXPECT_EQ(ctx.etat.duree_totale, 10);
    EXPECT_EQ(g->xAxis->range().upper, 10);

    // During a recording the scale only rises with the samples: the refit keeps it.
    ctx.etat.enregistrement = true;
    ctx.etat.tension_maxi_axe = 3;
    actualiser_graphique(ctx);
    EXPECT_EQ(ctx.etat.tension_maxi_axe, 3);
    EXPECT_EQ(ctx.etat.duree_totale, 10);
}

TEST_F(BancGraphiquePrincipal, HoverShowsTheReadOutOfADrawnPoint) {
    charge_decharge(ctx.etat, 20);
    affiche_graphique(ctx);
    const double t = 3.0, u = ctx.etat.mesure_tension1[6];
    EXPECT_TRUE(ctx.graphique->info()->survoler(courbe(1)->coordsToPixels(t, u)));
    EXPECT_EQ(ctx.graphique->info()->etiquette()->text(), texte_info_graphique(t, u));
    affiche_graphique(ctx);
    EXPECT_FALSE(ctx.graphique->info()->etiquette()->visible());
}

TEST_F(BancGraphiquePrincipal, ClickConnectionExistsOnceAndOnlyBetweenRecordings) {
    connecter_clic_graphique(ctx);  // a second connection is not made
    QTest::mouseClick(ctx.legraphique, Qt::LeftButton, {}, QPoint(300, 200));
    EXPECT_EQ(detachements, 1);
    deconnecter_clic_graphique(ctx);
    QTest::mouseClick(ctx.legraphique, Qt::MiddleButton, {}, QPoint(300, 200));
    EXPECT_EQ(detachements, 1);
}

// Renders a charge in curve 1 and a discharge in curve 2, with a read-out showing, for a look.
TEST_F(BancGraphiquePrincipal, RendersTwoCurves) {
    charge_decharge(ctx.etat, 61);
    affiche_graphique(ctx);
    ctx.graphique->info()->survoler(courbe(1)->coordsToPixels(8, ctx.etat.mesure_tension1[16]));
    const QPixmap image = ctx.legraphique->grab();
    EXPECT_EQ(image.size(), QSize(930, 540));
    EXPECT_TRUE(image.save(QStringLiteral(TAUVOLT_BINARY_DIR "/chart-two-curves.png")));
}

// However large or small the user maximum, the voltage axis title stays whole inside the chart
// (QCustomPlot sets it beyond the tick labels, so wide labels would push it off the chart's edge):
// the chart's first pixel columns are blank, and the plotting area keeps its place.
TEST_F(BancGraphiquePrincipal, VoltageTitleStaysReadableWhateverTheUserMaximum) {
    QCustomPlot* g = ctx.legraphique;
    const QRect zone = g->axisRect()->rect();
    ctx.etat.enregistrement = true;  // the user maximum shows only during a recording
    for (const char* maxi : {"2.5", "1000", "123456789", "0.000001", "1e308"}) {
        SCOPED_TRACE(maxi);
        ctx.etat.tension_maxi_saisie = QString::fromLatin1(maxi);
        affiche_graphique(ctx);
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

// Each stored sample hands the graph only its new point, yet the graph equals the curve all along.
TEST_F(BancGraphiquePrincipal, ARecordingKeepsTheGraphEqualToTheCurvePointForPoint) {
    const EtatApplication& e = ctx.etat;
    debut_enregistrement(ctx);
    traiter_mesure(ctx, 0, 0);
    traiter_mesure(ctx, 0.5, 0.05);  // fires
    for (int i = 1; i <= 400; ++i) {
        traiter_mesure(ctx, 0.5 + i, tension_charge(i));
        if (i % 50 == 0) {
            ASSERT_TRUE(meme_trace(courbe(1), e.mesure_temps1, e.mesure_tension1)) << i << " samples";
        }
    }
    EXPECT_EQ(redessins, 400);
    EXPECT_EQ(courbe(2)->dataCount(), 0);

    // What the graph already held is not handed again: a mark on its first point stays.
    courbe(1)->data()->begin()->value = 42;
    traiter_mesure(ctx, 401.5, tension_charge(401));
    EXPECT_EQ(courbe(1)->dataCount(), 402);
    EXPECT_EQ(courbe(1)->data()->constBegin()->value, 42);
    // Any other redraw hands the whole curve again.
    stop_enregistrement(ctx);
    EXPECT_TRUE(meme_trace(courbe(1), e.mesure_temps1, e.mesure_tension1));
}

// After any change that is not a recording's append, the graphs equal the curves again, including
// the changes that leave a graph's count and last point in place.
TEST_F(BancGraphiquePrincipal, ChangesOtherThanAnAppendRedrawTheWholeCurves) {
    EtatApplication& e = ctx.etat;
    const auto verifier = [&] {
        EXPECT_TRUE(e.affichage_tension1 ? meme_trace(courbe(1), e.mesure_temps1, e.mesure_tension1)
                                         : meme_trace(courbe(1), {}, {}));
        EXPECT_TRUE(e.affichage_tension2 ? meme_trace(courbe(2), e.mesure_temps2, e.mesure_tension2)
                                         : meme_trace(courbe(2), {}, {}));
    };
    const auto echantillons = [&](int premier, int dernier) {
        for (int i = premier; i <= dernier; ++i) traiter_mesure(ctx, 0.5 + i, tension_charge(i));
    };
    const auto demarrer = [&] {
        debut_enregistrement(ctx);
        traiter_mesure(ctx, 0, 0);
        traiter_mesure(ctx, 0.5, 0.05);
    };
    const struct {
        const char* cas;
        std::function<void()> changer;
    } cas[] = {
        {"a recording",
         [&] {
             demarrer();
             echantillons(1, 30);
             stop_enregistrement(ctx);
         }},
        {"a longer series whose earlier point changed, same point at the old end",
         [&] {
             e.mesure_temps1.push_back(e.mesure_temps1.back() + 1);
             e.mesure_tension1.push_back(1.25);
             e.mesure_tension1[3] = 4.5;
             affiche_graphique(ctx);
         }},
        {"the curve erased", [&] { effacer_courbe(ctx, 1); }},
        {"a recording after the erase",
         [&] {
             demarrer();
             echantillons(1, 20);
             stop_enregistrement(ctx);
         }},
        {"a new recording over the curve at the same times",
         [&] {
             demarrer();
             for (int i = 1; i <= 10; ++i) traiter_mesure(ctx, 0.5 + i, i == 10 ? tension_charge(10) : 0.3);
         }},
        {"and recording on",
         [&] {
             echantillons(11, 25);
             stop_enregistrement(ctx);
         }},
        {"curve 2 chosen and recorded",
         [&] {
             activer_courbe(ctx, 2);
             demarrer();
             echantillons(1, 15);
         }},
        {"curve 2's eye closed during its recording",
         [&] {
             masquer_oeil(ctx, 2);
             echantillons(16, 20);
         }},
        {"and opened again",
         [&] {
             afficher_oeil(ctx, 2);
             echantillons(21, 26);
             stop_enregistrement(ctx);
         }},
        {"curve 1 chosen again", [&] { activer_courbe(ctx, 1); }},
        {"curve 1's eye closed", [&] { masquer_oeil(ctx, 1); }},
        {"curve 1's eye opened", [&] { afficher_oeil(ctx, 1); }},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        c.changer();
        verifier();
    }
    EXPECT_EQ(e.mesure_temps1.size(), 26u);
    EXPECT_EQ(e.mesure_temps2.size(), 27u);
}

// A chart fed point by point during a recording paints exactly what a whole redraw of the same
// curves paints, with crosses and with a joined line.
TEST_F(BancGraphiquePrincipal, ARecordingPaintsTheSamePixelsAsAWholeRedraw) {
    for (const int croix : {1, 0}) {
        SCOPED_TRACE(croix ? "crosses" : "line");
        ctx.etat.graphique_croix = croix;
        debut_enregistrement(ctx);
        traiter_mesure(ctx, 0, 0);
        traiter_mesure(ctx, 0.5, 0.05);
        for (int i = 1; i <= 150; ++i) traiter_mesure(ctx, 0.5 + i, tension_charge(i));
        const QImage point_par_point = ctx.legraphique->grab().toImage();
        affiche_graphique(ctx);
        const QImage entier = ctx.legraphique->grab().toImage();
        stop_enregistrement(ctx);
        EXPECT_EQ(point_par_point.size(), QSize(930, 540));
        EXPECT_TRUE(point_par_point == entier);
        EXPECT_EQ(courbe(1)->dataCount(), 151);
    }
}

namespace {

// The main chart alone, at the size of a screen tier, with the model of a charge or a discharge
// and its three constructions drawn by the model's own drawing.
struct GraphiqueModelise {
    struct ModeleDessine : Modele {
        const EtatApplication* etat = nullptr;
        bool calcul_modelisation() override { return true; }
        void trace_modelisation(QCustomPlot* g, Vue v, double ymax_axe, double xmax_axe) override {
            ::trace_modelisation(g, *etat, v, ymax_axe, xmax_axe);
        }
        void modeliser_plage(double, double) override {}
        void modeliser_toute_la_courbe() override {}
        std::vector<ResultatsModele> resultats_modelisation() const override { return {}; }
    };
    Contexte ctx;
    ModeleDessine modele;

    // A recording every 0.5 s to `duree` and the law fitted to it, drawn at the chart's height
    // (inches) of a screen tier.
    void dessiner(bool charge, double E, double tau, double duree, double hauteur) {
        EtatApplication& e = ctx.etat;
        for (double t = 0; t <= duree + 1e-9; t += 0.5) {
            e.mesure_temps1.push_back(t);
            e.mesure_tension1.push_back(charge ? E * (1 - std::exp(-t / tau)) : E * std::exp(-t / tau));
        }
        for (int i = 0; i < 100; ++i) {
            const double t = duree * i / 99;
            e.x_modelisation.push_back(t);
            e.y_modelisation.push_back(charge ? E * (1 - std::exp(-t / tau)) : E * std::exp(-t / tau));
        }
        e.E = E;
        e.tau = tau;
        e.temps_maxi_modelisation = duree;
        e.var_asymptote = e.var_cal_tau = e.var_regime = 1;
        e.affichage_modelisation = true;
        modele.etat = &e;
        ctx.modele = &modele;
        installer_graphique(ctx, 9.3, hauteur);
        // As the acquisition does after each redraw: the record keeps the scale shown, from which
        // the next redraw places the regimes' names.
        const EchelleRefaite echelle = echelle_refaite(e);
        if (echelle.tension_maxi_axe) e.tension_maxi_axe = *echelle.tension_maxi_axe;
        e.duree_totale = echelle.duree_totale;
        affiche_graphique(ctx);
    }
    ~GraphiqueModelise() { delete ctx.legraphique; }
};

// Where the axes' tick labels stand, as QCustomPlot draws them beside the plotting area.
std::vector<QRectF> graduations(QCustomPlot* plot) {
    std::vector<QRectF> r;
    const QRect zone = plot->axisRect()->rect();
    for (QCPAxis* axe : {plot->xAxis, plot->yAxis}) {
        const QFontMetricsF mesure(axe->tickLabelFont());
        const QVector<double> ticks = axe->tickVector();
        const QVector<QString> textes = axe->tickVectorLabels();
        for (int i = 0; i < ticks.size(); ++i) {
            if (!axe->range().contains(ticks[i])) continue;
            const QSizeF s = mesure.boundingRect(textes[i]).size();
            const double ecart = axe->tickLengthOut() + axe->tickLabelPadding();
            const double p = axe->coordToPixel(ticks[i]);
            r.push_back(axe == plot->xAxis ? QRectF(p - s.width() / 2, zone.bottom() + ecart, s.width(), s.height())
                                            : QRectF(zone.left() - ecart - s.width(), p - s.height() / 2, s.width(),
                                                     s.height()));
        }
    }
    return r;
}

TEST(AfficheGraphique, ConstructionLabelsStayClearOfTheAxesTheirTickLabelsAndOneAnother) {
    struct Cas {
        bool charge;
        double E, tau, duree;
        const char* quoi;
    };
    const Cas cas[] = {
        {true, 4.9, 4.7, 30, "a charge"},
        {false, 4.9, 3.2, 30, "a discharge"},
        {true, 5, 15, 40, "a charge stopped early: the asymptote on the top of the axis"},
        {true, 5.0004, 15, 40, "the asymptote a hair above the top"},
        {true, 4.9, 1, 30, "a quick charge: tau by the voltage axis"},
    };
    for (const Cas& c : cas)
        for (double hauteur : {5.4, 4.4}) {
            SCOPED_TRACE(testing::Message() << c.quoi << ", chart " << hauteur << " inches high");
            GraphiqueModelise banc;
            banc.dessiner(c.charge, c.E, c.tau, c.duree, hauteur);
            QCustomPlot* plot = banc.ctx.legraphique;
            ASSERT_EQ(plot->height(), std::lround(hauteur * 100));
            plot->replot(QCustomPlot::rpImmediateRefresh);
            const QRectF zone = plot->axisRect()->rect();
            const std::vector<QRectF> ticks = graduations(plot);
            ASSERT_GT(ticks.size(), 8u);
            std::vector<std::pair<QString, QRectF>> textes;
            for (int i = 0; i < plot->itemCount(); ++i) {
                auto* t = qobject_cast<QCPItemText*>(plot->item(i));
                if (!t || !t->visible() || t->objectName().isEmpty()) continue;
                const QRectF r(t->topLeft->pixelPosition(), t->bottomRight->pixelPosition());
                textes.emplace_back(t->objectName(), r);
            }
            auto texte = [&](const char* nom) {
                return std::find_if(textes.begin(), textes.end(), [&](const auto& t) { return t.first == nom; });
            };
            for (const char* nom : {"label_E", "label_tau", "valeur_kE"}) {
                const auto it = texte(nom);
                ASSERT_NE(it, textes.end()) << nom << " not shown";
                const QRectF& r = it->second;
                // Clear of the axis lines, which run along the plotting area's edges.
                EXPECT_TRUE(zone.adjusted(1, 1, -1, -1).contains(r)) << nom << " on or beyond an axis";
                for (const QRectF& g : ticks) EXPECT_FALSE(r.intersects(g)) << nom << " on a tick label";
                for (const auto& [autre, a] : textes) {
                    if (autre == QLatin1String(nom)) continue;
                    EXPECT_FALSE(r.intersects(a)) << nom << " over " << autre.toStdString();
                }
            }
            // "E" just off its line: the asymptote of a charge at E, the starting height of a discharge.
            const auto E = texte("label_E");
            const double y_E = plot->yAxis->coordToPixel(c.E);
            EXPECT_LT(std::min(std::abs(E->second.top() - y_E), std::abs(E->second.bottom() - y_E)), 6);
            // The first recorded point shows whole: its cross lies inside the plotting area.
            const QPointF premier = plot->graph(0)->coordsToPixels(0, banc.ctx.etat.mesure_tension1.front());
            const double demi = plot->graph(0)->scatterStyle().size() / 2;
            const QRectF marque(premier - QPointF(demi, demi), QSizeF(2 * demi, 2 * demi));
            EXPECT_TRUE(zone.adjusted(1, 1, -1, -1).contains(marque)) << "first point cut by the axes";
        }
}

}  // namespace
