// The reading tools of the detached chart: the measuring cursors (snapping, read-out, mouse and
// keys), the model fitted between them, zoom and pan with the way back to the first view, and
// printing on one landscape page.

#include <QLabel>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "chart/detache/elements_detache.h"
#include "chart/curseurs.h"
#include "chart/info_graphique.h"
#include "chart/navigation.h"
#include "chart/detache/souris.h"
#include "core/texte_nombre.h"
#include "model/ajustement.h"
#include "model/banc_modelisation.h"

namespace {

struct OutilsDetache : BancModelisation {
    std::vector<QPointer<FenetreDetachee>> ouvertes;

    void TearDown() override {
        for (auto& f : ouvertes)
            if (f) delete f.data();
    }

    // Curve 1 a charge, curve 2 a discharge, one point a second; the time axis runs to 6 s.
    void deux_courbes() {
        ctx.etat.mesure_temps2 = {0, 1, 2, 3, 4};
        ctx.etat.mesure_tension2 = {5, 3, 1.8, 1.1, 0.7};
        ctx.etat.affichage_tension2 = true;
        courbe(1, {{0, 1, 2, 3, 4}, {0, 1.5, 3.16, 4.0, 4.5}});
    }
    FenetreDetachee* detacher() {
        FenetreDetachee* f = detacher_graphique(ctx);
        ouvertes.emplace_back(f);
        f->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        return f;
    }
    static QPointF pixel(FenetreDetachee* f, double t, double u) {
        return {graphique(f)->xAxis->coordToPixel(t), graphique(f)->yAxis->coordToPixel(u)};
    }
    static QPoint entier(QPointF p) { return p.toPoint(); }
};

TEST_F(OutilsDetache, CursorsAtOneThirdAndTwoThirdsWithTheirDifferences) {
    deux_courbes();
    FenetreDetachee* f = detacher();
    ASSERT_EQ(graphique(f)->xAxis->range(), QCPRange(0, 6));
    EXPECT_FALSE(curseurs(f)->lecture()->visible());
    QTest::keyClick(f, Qt::Key_C);
    EXPECT_TRUE(action(f, "action_curseurs")->isChecked());
    EXPECT_TRUE(curseurs(f)->visibles());
    EXPECT_TRUE(curseurs(f)->lecture()->visible());
    EXPECT_EQ(curseurs(f)->lecture()->text(),
              "A : t = 2.00 s, U = 3.16 V\nB : t = 4.00 s, U = 4.50 V\nΔt = 2.00 s   ΔU = 1.34 V");
    QTest::keyClick(f, Qt::Key_C);
    EXPECT_FALSE(curseurs(f)->lecture()->visible());
}

// Cursors move at every drag and key, so they are repainted alone on a layer of their own; that
// layer, and its plot-sized paint buffer, is made the first time they show, and must be drawn then.
TEST_F(OutilsDetache, TheCursorsOwnLayerIsMadeWhenTheyFirstShowAndDrawnAtOnce) {
    deux_courbes();
    FenetreDetachee* f = detacher();
    QCustomPlot* plot = graphique(f);
    for (int i = 0; i < plot->layerCount(); ++i)
        EXPECT_EQ(plot->layer(i)->mode(), QCPLayer::lmLogical) << plot->layer(i)->name().toStdString();
    EXPECT_EQ(curseurs(f)->calque(), nullptr);
    // Pixels of cursor A's purple (0x7030A0) on screen.
    auto violets = [plot] {
        const QImage image = plot->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == qRgb(0x70, 0x30, 0xA0);
        return n;
    };
    EXPECT_EQ(violets(), 0);

    QTest::keyClick(f, Qt::Key_C);
    ASSERT_NE(curseurs(f)->calque(), nullptr);
    EXPECT_EQ(curseurs(f)->calque()->mode(), QCPLayer::lmBuffered);
    EXPECT_GT(violets(), 100);  // line A over the plotting area's height
    QTest::keyClick(f, Qt::Key_C);
    EXPECT_EQ(violets(), 0);
    QTest::keyClick(f, Qt::Key_C);
    EXPECT_GT(violets(), 100);
}

struct CasAccroche {
    const char* nom;
    bool affiche1, affiche2, focus1;
    int initiale;  // the curve of A once shown: the active one when drawn
    double t, u;   // the pointer, in data units
    int courbe;    // the curve snapped to under the pointer
    double t_attendu, u_attendu;
};

TEST_F(OutilsDetache, SnapsToTheNearestPointOfTheActiveCurveOrTheOther) {
    const CasAccroche cas[] = {
        {"courbe active", true, true, true, 1, 1.2, 1.4, 1, 1, 1.5},
        {"autre courbe plus proche", true, true, true, 1, 1.4, 3.0, 2, 1, 3.0},
        {"autre courbe, point suivant", true, true, true, 1, 2.6, 2.0, 2, 3, 1.1},
        {"autre courbe masquée", true, false, true, 1, 1.4, 3.0, 1, 1, 1.5},
        {"courbe active masquée", false, true, true, 2, 1.2, 1.4, 2, 1, 3.0},
        {"courbe 2 active", true, true, false, 2, 3.8, 4.2, 1, 4, 4.5},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        deux_courbes();
        ctx.etat.affichage_tension1 = c.affiche1;
        ctx.etat.affichage_tension2 = c.affiche2;
        ctx.etat.focus_courbe1 = c.focus1;
        ctx.etat.focus_courbe2 = !c.focus1;
        FenetreDetachee* f = detacher();
        action(f, "action_curseurs")->setChecked(true);
        EXPECT_EQ(curseurs(f)->position(0).courbe, c.initiale);
        EXPECT_EQ(curseurs(f)->position(0).t, 2);
        curseurs(f)->placer(1, pixel(f, c.t, c.u));
        const auto& p = curseurs(f)->position(1);
        EXPECT_EQ(p.courbe, c.courbe);
        EXPECT_EQ(p.t, c.t_attendu);
        ASSERT_TRUE(p.u.has_value());
        EXPECT_EQ(*p.u, c.u_attendu);
        EXPECT_EQ(curseurs(f)->selectionne(), 1);
    }
}

TEST_F(OutilsDetache, CursorsOnASinglePointCurveAndOnNoCurve) {
    courbe(1, {{5}, {2.5}});
    FenetreDetachee* f = detacher();
    action(f, "action_curseurs")->setChecked(true);
    const QString un_point = "A : t = 5.00 s, U = 2.50 V\nB : t = 5.00 s, U = 2.50 V\nΔt = 0.00 s   ΔU = 0.00 V";
    EXPECT_EQ(curseurs(f)->lecture()->text(), un_point);
    QTest::keyClick(f, Qt::Key_Right);
    QTest::keyClick(f, Qt::Key_Left);
    EXPECT_EQ(curseurs(f)->lecture()->text(), un_point);

    // Nothing drawn: the cursors read times only.
    ctx.etat.affichage_tension1 = false;
    actualiser_graphique(ctx);
    FenetreDetachee* vide = detacher();
    action(vide, "action_curseurs")->setChecked(true);
    const QCPRange x = graphique(vide)->xAxis->range();
    EXPECT_EQ(curseurs(vide)->lecture()->text(), "A : t = " + texte_decimales(x.size() / 3, 2) +
                                                     " s\nB : t = " + texte_decimales(x.size() * 2 / 3, 2) +
                                                     " s\nΔt = " + texte_decimales(x.size() / 3, 2) + " s");
    EXPECT_FALSE(curseurs(vide)->position(0).u.has_value());
}

TEST_F(OutilsDetache, ArrowsMoveTheChosenCursorByOnePoint) {
    deux_courbes();
    FenetreDetachee* f = detacher();
    QTest::keyClick(f, Qt::Key_Right);  // cursors off: nothing to move
    QTest::keyClick(f, Qt::Key_C);
    QTest::keyClick(f, Qt::Key_Right);
    EXPECT_EQ(curseurs(f)->position(0).t, 3);
    QTest::keyClick(f, Qt::Key_B);
    QTest::keyClick(f, Qt::Key_Left);
    QTest::keyClick(f, Qt::Key_Left);
    EXPECT_EQ(curseurs(f)->position(1).t, 2);
    EXPECT_EQ(curseurs(f)->lecture()->text(),
              "A : t = 3.00 s, U = 4.00 V\nB : t = 2.00 s, U = 3.16 V\nΔt = -1.00 s   ΔU = -0.84 V");
    for (int i = 0; i < 5; ++i) QTest::keyClick(f, Qt::Key_Right);
    EXPECT_EQ(curseurs(f)->position(1).t, 4);  // stops at the last point
    QTest::keyClick(f, Qt::Key_A);
    QTest::keyClick(f, Qt::Key_Left);
    EXPECT_EQ(curseurs(f)->position(0).t, 2);
}

TEST_F(OutilsDetache, DraggingACursorMovesItDraggingElsewhereMovesTheView) {
    deux_courbes();
    FenetreDetachee* f = detacher();
    action(f, "action_curseurs")->setChecked(true);
    QCustomPlot* plot = graphique(f);
    const QCPRange x0 = plot->xAxis->range(), y0 = plot->yAxis->range();

    // Grabbed a few pixels beside the line of A (at 2 s), dropped near curve 2's point at 3 s.
    QTest::mousePress(plot, Qt::LeftButton, {}, entier(pixel(f, 2, 2.5)) + QPoint(4, 0));
    QTest::mouseMove(plot, entier(pixel(f, 2.5, 2.0)));
    QTest::mouseMove(plot, entier(pixel(f, 3.1, 1.2)));
    QTest::mouseRelease(plot, Qt::LeftButton, {}, entier(pixel(f, 3.1, 1.2)));
    EXPECT_EQ(curseurs(f)->position(0).t, 3);
    EXPECT_EQ(curseurs(f)->position(0).courbe, 2);
    EXPECT_EQ(plot->xAxis->range(), x0);
    EXPECT_EQ(plot->yAxis->range(), y0);

    // Away from both cursors: the data under the press follows the pointer.
    const QPoint depart = entier(pixel(f, 5, 1)), arrivee = depart + QPoint(-120, 60);
    const double t = plot->xAxis->pixelToCoord(depart.x()), u = plot->yAxis->pixelToCoord(depart.y());
    const QCP::AntialiasedElements lisse = plot->notAntialiasedElements();
    QTest::mousePress(plot, Qt::LeftButton, {}, depart);
    QTest::mouseMove(plot, depart + QPoint(-30, 10));
    QTest::mouseMove(plot, arrivee);
    // Drawn without antialiasing while the view moves, in full quality again once released.
    EXPECT_EQ(plot->notAntialiasedElements(), QCP::aeAll);
    QTest::mouseRelease(plot, Qt::LeftButton, {}, arrivee);
    EXPECT_EQ(plot->notAntialiasedElements(), lisse);
    EXPECT_NEAR(plot->xAxis->pixelToCoord(arrivee.x()), t, 1e-9);
    EXPECT_NEAR(plot->yAxis->pixelToCoord(arrivee.y()), u, 1e-9);
    EXPECT_DOUBLE_EQ(plot->xAxis->range().size(), x0.size());
    EXPECT_GT(plot->yAxis->range().lower, 0);
    EXPECT_EQ(plot->xAxis2->range(), plot->xAxis->range());
    EXPECT_EQ(curseurs(f)->position(0).t, 3);  // cursors stay on their points

    action(f, "action_vue_ensemble")->trigger();
    EXPECT_EQ(plot->xAxis->range(), x0);
    EXPECT_EQ(plot->yAxis->range(), y0);
    EXPECT_EQ(plot->yAxis2->range(), y0);
}

TEST_F(OutilsDetache, WheelAndShortcutsZoomAndTheOverviewComesBackExactly) {
    deux_courbes();
    FenetreDetachee* f = detacher();
    QCustomPlot* plot = graphique(f);
    const QCPRange x0 = plot->xAxis->range(), y0 = plot->yAxis->range();

    // One notch forward zooms in around the pointer: the data under it stays under it.
    const QPointF sous = pixel(f, 1.3, 3.7);
    const double t = plot->xAxis->pixelToCoord(sous.x()), u = plot->yAxis->pixelToCoord(sous.y());
    QWheelEvent roue(sous, plot->mapToGlobal(sous), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(plot, &roue);
    EXPECT_NEAR(plot->xAxis->range().size(), x0.size() * Navigation::facteur_cran, 1e-12);
    EXPECT_NEAR(plot->yAxis->range().size(), y0.size() * Navigation::facteur_cran, 1e-12);
    EXPECT_NEAR(plot->xAxis->pixelToCoord(sous.x()), t, 1e-9);
    EXPECT_NEAR(plot->yAxis->pixelToCoord(sous.y()), u, 1e-9);
    QTest::keyClick(f, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(plot->xAxis->range(), x0);
    EXPECT_EQ(plot->yAxis->range(), y0);

    struct Touche {
        Qt::Key cle;
        Qt::KeyboardModifiers mod;
        double rapport;
    };
    const Touche touches[] = {
        {Qt::Key_Plus, Qt::ControlModifier, 0.8},
        {Qt::Key_Equal, Qt::ControlModifier, 0.8},
        {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, 0.8},
        {Qt::Key_Plus, Qt::KeypadModifier, 0.8},
        {Qt::Key_Minus, Qt::ControlModifier, 1 / 0.8},
        {Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, 1 / 0.8},
    };
    for (const auto& k : touches) {
        SCOPED_TRACE(QKeySequence(k.cle | k.mod).toString().toStdString());
        QTest::keyClick(f, k.cle, k.mod);
        EXPECT_NEAR(plot->xAxis->range().size(), x0.size() * k.rapport, 1e-12);
        EXPECT_NEAR(plot->yAxis->range().center(), y0.center(), 1e-12);  // around the middle
        QTest::keyClick(f, Qt::Key_0, Qt::ControlModifier);
        EXPECT_EQ(plot->xAxis->range(), x0);
    }

    // Zooming in without end never reaches a range the axes refuse: both axes stop together.
    for (int i = 0; i < 2000; ++i) action(f, "action_zoom_avant")->trigger();
    EXPECT_GT(plot->xAxis->range().size(), 0);
    EXPECT_GT(plot->yAxis->range().size(), 0);
    action(f, "action_vue_ensemble")->trigger();
    EXPECT_EQ(plot->xAxis->range(), x0);
    EXPECT_EQ(plot->yAxis->range(), y0);
}

// The hover read-out names a point of the view it was shown in: it goes as soon as the view moves,
// by the wheel, a drag or the way back to the first view.
TEST_F(OutilsDetache, TheHoverReadOutShowsOverAPointAndGoesWhenTheViewMoves) {
    deux_courbes();
    FenetreDetachee* f = detacher();
    QCustomPlot* plot = graphique(f);
    const auto montrer = [&] {
        const QPointF sur_point = pixel(f, 2, 3.16);
        QMouseEvent survol(QEvent::MouseMove, sur_point, plot->mapToGlobal(sur_point), Qt::NoButton, Qt::NoButton,
                           Qt::NoModifier);
        QApplication::sendEvent(plot, &survol);
        QCPItemText* e = info(f)->etiquette(false);
        return e && e->visible() && e->text() == texte_info_graphique(2, 3.16);
    };
    const auto cachee = [&] { return !info(f)->etiquette(false)->visible(); };

    ASSERT_TRUE(montrer());
    molette(plot, Navigation::facteur_cran, QRectF(plot->axisRect()->rect()).center());
    EXPECT_TRUE(cachee());
    ASSERT_TRUE(montrer());
    glisser(plot, {200, 200}, {260, 230});
    EXPECT_TRUE(cachee());
    ASSERT_TRUE(montrer());
    action(f, "action_vue_ensemble")->trigger();
    EXPECT_TRUE(cachee());
}

TEST_F(OutilsDetache, AZoomBurstIsDrawnRoughUntilTheViewRests) {
    deux_courbes();
    FenetreDetachee* f = detacher();
    QCustomPlot* plot = graphique(f);
    const QCP::AntialiasedElements avec = plot->antialiasedElements(), sans = plot->notAntialiasedElements();
    const auto lisse = [&] { return plot->antialiasedElements() == avec && plot->notAntialiasedElements() == sans; };
    const QImage premiere = plot->toPixmap().toImage();
    const QPointF centre = QRectF(plot->axisRect()->rect()).center();

    // Wheel notches and zoom keys draw without antialiasing, until the view has rested.
    molette(plot, Navigation::facteur_cran, centre);
    molette(plot, Navigation::facteur_cran, centre);
    EXPECT_EQ(plot->notAntialiasedElements(), QCP::aeAll);
    EXPECT_TRUE(QTest::qWaitFor(lisse, 5000));
    QTest::keyClick(f, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(plot->notAntialiasedElements(), QCP::aeAll);

    // The first view comes back at once in full quality, to the pixel.
    QTest::keyClick(f, Qt::Key_0, Qt::ControlModifier);
    EXPECT_TRUE(lisse());
    EXPECT_EQ(plot->toPixmap().toImage(), premiere);

    // A drag started within a burst ends it: the plot's own settings come back on release.
    molette(plot, Navigation::facteur_cran, centre);
    glisser(plot, centre, centre + QPointF(-60, 30));
    EXPECT_TRUE(lisse());
}

TEST_F(OutilsDetache, ModelTextsFollowTheViewWhileWhatTheyNameShows) {
    courbe(1, charge());
    dial()->modelisation();
    dial()->fonction_asymptote();
    FenetreDetachee* f = detacher();
    QCustomPlot* plot = graphique(f);
    auto* boite = element<QCPItemText>(plot, "texte_E");
    ASSERT_NE(boite, nullptr);
    ASSERT_TRUE(boite->visible());
    auto* tau = element<QCPItemText>(plot, "label_tau");
    ASSERT_NE(tau, nullptr);
    auto dans_la_vue = [plot](QCPItemText* t) {
        return QRectF(plot->axisRect()->rect())
            .contains(QRectF(t->topLeft->pixelPosition(), t->bottomRight->pixelPosition()));
    };

    // Around the start of the curve: the values, drawn at 85 % of the time axis, come into the view.
    for (int i = 0; i < 4; ++i) molette(plot, 0.8, pixel(f, 0, 0));
    plot->replot(QCustomPlot::rpImmediateRefresh);
    EXPECT_TRUE(boite->visible() && dans_la_vue(boite));
    EXPECT_TRUE(tau->visible() && dans_la_vue(tau));
    // Moved up so that 0 V is out of view: "τ" stands at the foot of what shows of its line.
    glisser(plot, pixel(f, 1, 1), pixel(f, 1, 0));
    plot->replot(QCustomPlot::rpImmediateRefresh);
    EXPECT_TRUE(tau->visible() && dans_la_vue(tau));
    // Moved so that tau is out of view: its mark goes.
    glisser(plot, pixel(f, ctx.etat.t0 + ctx.etat.tau + 1, 1), pixel(f, plot->xAxis->range().lower, 1));
    plot->replot(QCustomPlot::rpImmediateRefresh);
    EXPECT_FALSE(tau->visible());
    EXPECT_TRUE(boite->visible() && dans_la_vue(boite));

    action(f, "action_vue_ensemble")->trigger();
    plot->replot(QCustomPlot::rpImmediateRefresh);
    EXPECT_TRUE(boite->visible());
    EXPECT_TRUE(tau->visible());
}

TEST_F(OutilsDetache, ModellingBetweenTheCursorsRedrawsThisChartAndTheMainOne) {
    courbe(1, charge_puis_decharge());
    FenetreDetachee* f = detacher();
    QCustomPlot* plot = graphique(f);
    EXPECT_EQ(elements_modele(plot), 0);
    EXPECT_FALSE(action(f, "action_modeliser_plage")->isEnabled());
    QTest::keyClick(f, Qt::Key_C);
    ASSERT_TRUE(action(f, "action_modeliser_plage")->isEnabled());
    curseurs(f)->placer_au_temps(0, 15);
    curseurs(f)->placer_au_temps(1, 30);
    // In a view zoomed near the origin, which the new model leaves as it is.
    for (int i = 0; i < 3; ++i) molette(plot, 0.6, pixel(f, 0, 0));
    const QCPRange x = plot->xAxis->range(), y = plot->yAxis->range();

    QTest::keyClick(f, Qt::Key_M);
    ASSERT_TRUE(QTest::qWaitFor([&] { return elements_modele(plot, "modele") == 1; }, 5000));
    EXPECT_TRUE(dialogues.messages.empty());
    EXPECT_EQ(ctx.etat.plage_debut, 15);
    EXPECT_EQ(ctx.etat.plage_fin, 30);
    EXPECT_NEAR(ctx.etat.tau, 2, 0.2);
    for (QCustomPlot* p : {plot, ctx.legraphique}) {
        auto* debut = element<QCPItemLine>(p, "plage_debut");
        auto* fin = element<QCPItemLine>(p, "plage_fin");
        ASSERT_TRUE(debut && fin) << p->objectName().toStdString();
        EXPECT_EQ(debut->start->coords().x(), 15);
        EXPECT_EQ(fin->start->coords().x(), 30);
    }
    auto* tau = element<QCPItemText>(plot, "texte_tau");
    ASSERT_NE(tau, nullptr);
    EXPECT_EQ(tau->text(), QStringLiteral("τ = ") + QString::number(ctx.etat.tau, 'f', 2) + " s");
    EXPECT_EQ(plot->xAxis->range(), x);
    EXPECT_EQ(plot->yAxis->range(), y);
    // The values show in this view too, and with the overview, which keeps the range.
    EXPECT_TRUE(tau->visible());
    action(f, "action_vue_ensemble")->trigger();
    EXPECT_TRUE(tau->visible());
    EXPECT_TRUE(ctx.etat.plage_active());
    EXPECT_EQ(elements_modele(plot, "plage_debut"), 1);

    // A second range replaces the first: one model, one pair of marks.
    curseurs(f)->placer_au_temps(0, 2);
    curseurs(f)->placer_au_temps(1, 14);
    action(f, "action_modeliser_plage")->trigger();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            auto* debut = element<QCPItemLine>(plot, "plage_debut");
            return debut && debut->start->coords().x() == 2;
        },
        5000));
    EXPECT_NEAR(ctx.etat.tau, 3, 0.3);
    EXPECT_EQ(elements_modele(plot, "modele"), 1);
    EXPECT_EQ(elements_modele(plot, "plage_fin"), 1);
    EXPECT_EQ(elements_modele(plot, "texte_tau"), 1);
    EXPECT_EQ(plot->graphCount(), 2);  // the curve and the model

    // The whole curve, which the law does not describe (a charge then a discharge): refused, and
    // the range stays with its marks (AWholeCurveThatCannotBeFittedKeepsTheRangesModel...).
    action(f, "action_modeliser_tout")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogues.messages.size() == 1; }, 5000));
    EXPECT_TRUE(ctx.etat.plage_active());
    EXPECT_EQ(elements_modele(ctx.legraphique, "plage_debut"), 1);

    QTest::keyClick(f, Qt::Key_C);
    EXPECT_FALSE(action(f, "action_modeliser_plage")->isEnabled());
}

TEST_F(OutilsDetache, AFailedRangeFitTakesTheModelOffAndTheWholeCurveBringsItBack) {
    courbe(1, charge());
    dial()->modelisation();
    FenetreDetachee* f = detacher();
    ASSERT_EQ(elements_modele(graphique(f), "modele"), 1);
    action(f, "action_curseurs")->setChecked(true);
    curseurs(f)->placer_au_temps(0, 5);
    curseurs(f)->placer_au_temps(1, 5);  // one point
    action(f, "action_modeliser_plage")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return elements_modele(graphique(f)) == 0; }, 5000));
    ASSERT_EQ(dialogues.messages.size(), 1u);
    EXPECT_EQ(dialogues.messages[0].genre, "avertissement");
    EXPECT_FALSE(ctx.etat.affichage_modelisation);
    EXPECT_FALSE(ctx.etat.plage_active());
    EXPECT_EQ(elements_modele(ctx.legraphique), 0);

    action(f, "action_modeliser_tout")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return elements_modele(graphique(f), "modele") == 1; }, 5000));
    EXPECT_TRUE(ctx.etat.affichage_modelisation);
    EXPECT_EQ(elements_modele(ctx.legraphique, "modele"), 1);
    EXPECT_EQ(dialogues.messages.size(), 1u);

    // Closed while the warning is up: the window goes, and nothing touches it afterwards.
    QPointer<FenetreDetachee> fenetre = f;
    action(f, "action_modeliser_plage")->trigger();
    QTimer::singleShot(0, f, [f] { f->close(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return fenetre.isNull(); }, 5000));
    EXPECT_EQ(dialogues.messages.size(), 2u);
}

// "Modéliser toute la courbe" after a range, on a curve the law cannot describe whole (a charge
// then a discharge): the range's model stays, with its marks on both charts and its values in the
// open Modelling dialog, and the warning stands over this window, not over the main window.
TEST_F(OutilsDetache, AWholeCurveThatCannotBeFittedKeepsTheRangesModelAndWarnsOverThisWindow) {
    courbe(1, charge_puis_decharge());
    ASSERT_FALSE(modeliser(ctx.etat.mesure_temps1, ctx.etat.mesure_tension1, OptionsModelisation{}));
    FenetreDetachee* f = detacher();
    QCustomPlot* plot = graphique(f);
    action(f, "action_curseurs")->setChecked(true);
    curseurs(f)->placer_au_temps(0, 15);
    curseurs(f)->placer_au_temps(1, 30);
    action(f, "action_modeliser_plage")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return elements_modele(plot, "modele") == 1; }, 5000));
    ASSERT_TRUE(dialogues.messages.empty());
    dial()->modelisation();  // the dialog open beside the chart, with the range's values
    ASSERT_TRUE(dial()->isVisible());
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    const double tau = ctx.etat.tau, E = ctx.etat.E;
    const QString texte_tau = enfant<QLabel>(*dial(), "message_dial_tau")->text();

    action(f, "action_modeliser_tout")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogues.messages.empty(); }, 5000));
    ASSERT_EQ(dialogues.messages.size(), 1u);
    EXPECT_EQ(dialogues.messages[0].genre, "avertissement");
    EXPECT_EQ(dialogues.messages[0].parent, f);
    EXPECT_TRUE(ctx.etat.affichage_modelisation);
    EXPECT_EQ(ctx.etat.plage_debut, 15);
    EXPECT_EQ(ctx.etat.plage_fin, 30);
    EXPECT_EQ(ctx.etat.tau, tau);
    EXPECT_EQ(ctx.etat.E, E);
    EXPECT_TRUE(dial()->isVisible());
    EXPECT_EQ(enfant<QLabel>(*dial(), "message_dial_tau")->text(), texte_tau);
    for (QCustomPlot* p : {plot, ctx.legraphique}) {
        SCOPED_TRACE(p == plot ? "detached chart" : "main chart");
        EXPECT_EQ(elements_modele(p, "modele"), 1);
        EXPECT_EQ(elements_modele(p, "plage_debut"), 1);
        EXPECT_EQ(elements_modele(p, "plage_fin"), 1);
    }

    // A range that cannot be fitted warns over this window too.
    curseurs(f)->placer_au_temps(1, 15);
    action(f, "action_modeliser_plage")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogues.messages.size() == 2; }, 5000));
    EXPECT_EQ(dialogues.messages[1].parent, f);
}

// Page count and size of a PDF, read by poppler's pdfinfo.
struct InfoPdf {
    int pages = 0;
    double largeur = 0, hauteur = 0;
};
InfoPdf lire_pdf(const QString& fichier) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {fichier});
    EXPECT_TRUE(p.waitForFinished(20000));
    const QString sortie = QString::fromUtf8(p.readAllStandardOutput());
    InfoPdf info;
    const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(sortie);
    const auto taille = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(sortie);
    if (pages.hasMatch()) info.pages = pages.captured(1).toInt();
    if (taille.hasMatch()) {
        info.largeur = taille.captured(1).toDouble();
        info.hauteur = taille.captured(2).toDouble();
    }
    return info;
}

TEST_F(OutilsDetache, PrintsOneLandscapePageToPdf) {
    courbe(1, charge());
    dial()->modelisation();
    dial()->fonction_regimes();
    FenetreDetachee* f = detacher();
    action(f, "action_curseurs")->setChecked(true);
    action(f, "action_zoom_avant")->trigger();
    QTemporaryDir dossier;
    const QString fichier = dossier.filePath("graphique.pdf");
    QPrinter imprimante(QPrinter::HighResolution);
    imprimante.setOutputFormat(QPrinter::PdfFormat);
    imprimante.setOutputFileName(fichier);
    imprimante.setPageOrientation(QPageLayout::Portrait);  // the chart goes landscape whatever
    ASSERT_TRUE(f->imprimer_sur(imprimante));
    const InfoPdf info = lire_pdf(fichier);
    EXPECT_EQ(info.pages, 1);
    EXPECT_GT(info.largeur, info.hauteur);
}

TEST_F(OutilsDetache, ThePrintButtonOpensTheDialogWithoutBlocking) {
    courbe(1, charge());
    FenetreDetachee* f = detacher();
    auto dialogue = [f] { return f->findChild<QPrintDialog*>(); };
    QTest::keyClick(f, Qt::Key_P, Qt::ControlModifier);
    // Opened from the event loop, after the action's handler, and without a loop of its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogue() && dialogue()->isVisible(); }, 5000));
    EXPECT_EQ(dialogue()->windowModality(), Qt::WindowModal);
    ASSERT_NE(f->imprimante(), nullptr);
    EXPECT_EQ(f->imprimante()->pageLayout().orientation(), QPageLayout::Landscape);

    QTemporaryDir dossier;
    const QString fichier = dossier.filePath("dialogue.pdf");
    f->imprimante()->setOutputFormat(QPrinter::PdfFormat);
    f->imprimante()->setOutputFileName(fichier);
    dialogue()->done(QDialog::Accepted);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(fichier).size() > 0; }, 10000));
    EXPECT_EQ(lire_pdf(fichier).pages, 1);
    EXPECT_TRUE(dialogues.messages.empty());

    // Closing the window while the dialog is up takes the dialog with it.
    action(f, "action_imprimer")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogue() && dialogue()->isVisible(); }, 5000));
    f->imprimer();  // a second request while it is up opens no second dialog
    EXPECT_EQ(f->findChildren<QPrintDialog*>().size(), 1);
    QPointer<QPrintDialog> ouvert = dialogue();
    QPointer<FenetreDetachee> fenetre = f;
    f->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fenetre.isNull() && ouvert.isNull(); }, 5000));
}

TEST_F(OutilsDetache, EscapeClosesTheWindow) {
    courbe(1, charge());
    QPointer<FenetreDetachee> f = detacher();
    QTest::keyClick(f, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.isNull(); }, 5000));
}

TEST_F(OutilsDetache, TooltipsGiveTheShortcuts) {
    courbe(1, charge());
    FenetreDetachee* f = detacher();
    const std::pair<QAction*, const char*> cas[] = {
        {action(f, "action_imprimer"), "Ctrl+P"},        {action(f, "action_vue_ensemble"), "Ctrl+0"},
        {action(f, "action_vue_ensemble"), "Ctrl+plus"}, {action(f, "action_vue_ensemble"), "Ctrl+moins"},
        {action(f, "action_curseurs"), "(C)"},           {action(f, "action_curseurs"), "←"},
        {action(f, "action_modeliser_plage"), "(M)"},    {action(f, "action_modeliser_tout"), "(Maj+M)"}};
    for (const auto& [action, texte] : cas) EXPECT_TRUE(action->toolTip().contains(QString::fromUtf8(texte))) << texte;
    EXPECT_EQ(action(f, "action_curseurs")->text(), "Curseurs");
    EXPECT_EQ(action(f, "action_vue_ensemble")->text(), "Vue d'ensemble");
    EXPECT_EQ(action(f, "action_imprimer")->text(), "Imprimer");
    EXPECT_EQ(action(f, "action_modeliser_plage")->text(), "Modéliser entre A et B");
    EXPECT_EQ(action(f, "action_modeliser_tout")->text(), "Modéliser toute la courbe");
}

}  // namespace
