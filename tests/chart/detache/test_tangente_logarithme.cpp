// The detached chart's τ tools: the tangent at a point of the modelled curve (the toggle, the
// keys, the drag, its reading and where its texts go) and the logarithm view (the toggle, what it
// draws, and the printout that carries it), on a noisy charge and discharge of known τ.

#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "chart/detache/elements_detache.h"
#include "chart/detache/souris.h"
#include "chart/tangente.h"
#include "chart/vue_logarithme.h"
#include "model/banc_modelisation.h"

namespace {

// Drives detached chart windows through key presses and mouse drags, then compares what the tools
// report with the model fitted in ctx.etat. A test loads a curve, runs the modelling from the
// dialog and opens a window, in that order, because the tools depend on a model being there. The
// fixture records the windows it opens in QPointers, which become null when a window is destroyed,
// so TearDown deletes just those still alive.
struct TangenteLogarithme : BancModelisation {
    std::vector<QPointer<FenetreDetachee>> ouvertes;
    void TearDown() override {
        for (auto& f : ouvertes)
            if (f) delete f.data();
    }
    FenetreDetachee* detacher() {
        FenetreDetachee* f = detacher_graphique(ctx);
        ouvertes.emplace_back(f);
        f->activateWindow();
        // Key shortcuts reach a window once it is active, so the wait comes before any key is
        // sent. EXPECT is used because ASSERT cannot appear in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        return f;
    }
    static OutilTangente* outil(FenetreDetachee* f) { return enfant<OutilTangente>(*f, "tangente"); }
    // The texts drawn, after the placement of the last replot.
    static std::vector<std::pair<QString, QRectF>> textes(FenetreDetachee* f) {
        // Positions are settled during a replot, so rectangles read without one could describe the
        // tangent's previous place.
        graphique(f)->replot(QCustomPlot::rpImmediateRefresh);
        return rectangles_textes(graphique(f));
    }
};

TEST_F(TangenteLogarithme, TheTangentToolIsOfferedOnlyWithAModel) {
    courbe(1, charge());
    FenetreDetachee* sans = detacher();
    EXPECT_FALSE(action(sans, "action_tangente")->isEnabled());
    EXPECT_FALSE(action(sans, "action_logarithme")->isEnabled());
    // The shortcut is tried as well as the action's state: a disabled action must also leave the
    // key without effect.
    QTest::keyClick(sans, Qt::Key_T);
    EXPECT_FALSE(outil(sans)->visible());
    dial()->modelisation();
    FenetreDetachee* avec = detacher();
    EXPECT_TRUE(action(avec, "action_tangente")->isEnabled());
    EXPECT_TRUE(action(avec, "action_logarithme")->isEnabled());
}

TEST_F(TangenteLogarithme, TheKeysMoveTheTangentPointByPointAndItMeetsTheAsymptoteOneTauLater) {
    for (bool est_charge : {true, false}) {
        SCOPED_TRACE(est_charge ? "charge" : "discharge");
        courbe(1, est_charge ? charge(4.9, 4.7) : decharge(4.9, 3.2));
        dial()->modelisation();
        FenetreDetachee* f = detacher();
        QTest::keyClick(f, Qt::Key_T);
        ASSERT_TRUE(outil(f)->visible());
        const LectureTangente& l = outil(f)->lecture();
        ASSERT_TRUE(l.valide);
        // Placed one τ after the origin, on the recorded point nearest it.
        EXPECT_NEAR(l.t, ctx.etat.t0 + ctx.etat.tau, 0.25 + 1e-9);
        const int i = outil(f)->indice();
        // The tangent starts from the measured voltage, noise included, and not from the model's
        // value at that time.
        EXPECT_DOUBLE_EQ(l.u, ctx.etat.mesure_tension1[static_cast<std::size_t>(i)]);
        EXPECT_DOUBLE_EQ(l.asymptote, est_charge ? ctx.etat.E : 0.0);
        QTest::keyClick(f, Qt::Key_Right);
        QTest::keyClick(f, Qt::Key_Right);
        EXPECT_EQ(outil(f)->indice(), i + 2);
        EXPECT_DOUBLE_EQ(outil(f)->lecture().t, ctx.etat.mesure_temps1[static_cast<std::size_t>(i + 2)]);
        QTest::keyClick(f, Qt::Key_Left);
        EXPECT_EQ(outil(f)->indice(), i + 1);
        // The model's slope, and the meeting one τ later within the reading's own uncertainty.
        const LectureTangente& m = outil(f)->lecture();
        // For a charge u = E(1 − e), so the slope is E·e/τ; for a discharge u = E·e, and the sign
        // flips. With E = 5 V, τ = 5 s and t one τ after t0, e is about 0.368 and the slope about
        // ±0.368 V/s.
        const double e = std::exp(-(m.t - ctx.etat.t0) / ctx.etat.tau);
        EXPECT_NEAR(m.pente, (est_charge ? 1 : -1) * ctx.etat.E * e / ctx.etat.tau, 1e-9);
        // The slope is the model's but the point is measured, so noise shifts the meeting. With a
        // slope of 0.368 V/s, a remaining gap of 1.84 V gives 5 s, while a point 0.02 V too high
        // leaves 1.82 V and gives about 4.95 s.
        EXPECT_NEAR(m.t_rencontre - m.t, ctx.etat.tau, 2 * m.u_delta_t);
        EXPECT_DOUBLE_EQ(m.delta_t, m.t_rencontre - m.t);
        EXPECT_TRUE(outil(f)->boite()->text().contains(QStringLiteral("pente : ")));
        EXPECT_TRUE(outil(f)->boite()->text().startsWith(QStringLiteral("Tangente en t = ")));
        EXPECT_EQ(outil(f)->etiquette_delta()->text(), QStringLiteral("Δt = τ"));
        QTest::keyClick(f, Qt::Key_T);
        EXPECT_FALSE(outil(f)->visible());
        EXPECT_FALSE(outil(f)->boite()->visible());
        f->close();
    }
}

TEST_F(TangenteLogarithme, WithTheActiveCurveHiddenTheTangentRunsAlongTheModel) {
    courbe(1, charge(4.9, 4.7));
    dial()->modelisation();
    ctx.etat.affichage_tension1 = false;
    FenetreDetachee* f = detacher();
    QTest::keyClick(f, Qt::Key_T);
    // Copied by value, since it is compared with the reading taken after the key press.
    const LectureTangente avant = outil(f)->lecture();
    ASSERT_TRUE(avant.valide);
    // With the measured curve hidden there is no recorded point to follow, and −1 says so.
    EXPECT_EQ(outil(f)->indice(), -1);
    // On the model itself the tangent meets the asymptote exactly one τ later.
    EXPECT_NEAR(avant.delta_t, ctx.etat.tau, 1e-9);
    QTest::keyClick(f, Qt::Key_Right);
    EXPECT_GT(outil(f)->lecture().t, avant.t);
    EXPECT_NEAR(outil(f)->lecture().delta_t, ctx.etat.tau, 1e-9);
}

TEST_F(TangenteLogarithme, TheArrowsMoveWhatWasChosenLastTheTangentOrACursor) {
    courbe(1, charge());
    dial()->modelisation();
    FenetreDetachee* f = detacher();
    QTest::keyClick(f, Qt::Key_C);
    // T comes after C, so the arrows belong to the tangent until A hands them to a cursor.
    QTest::keyClick(f, Qt::Key_T);
    const int i = outil(f)->indice();
    const double a = curseurs(f)->position(0).t;
    QTest::keyClick(f, Qt::Key_Right);
    EXPECT_EQ(outil(f)->indice(), i + 1);
    // Exact equality is intended: the cursor must not have been touched at all.
    EXPECT_EQ(curseurs(f)->position(0).t, a);
    QTest::keyClick(f, Qt::Key_A);
    QTest::keyClick(f, Qt::Key_Right);
    EXPECT_EQ(outil(f)->indice(), i + 1);
    EXPECT_GT(curseurs(f)->position(0).t, a);
}

TEST_F(TangenteLogarithme, DraggingThePointMovesItAndNotTheView) {
    courbe(1, charge());
    dial()->modelisation();
    FenetreDetachee* f = detacher();
    QTest::keyClick(f, Qt::Key_T);
    QCustomPlot* plot = graphique(f);
    // The pixel conversions below need the axes as they are finally laid out, hence a replot
    // first.
    plot->replot(QCustomPlot::rpImmediateRefresh);
    const QCPRange vue = plot->xAxis->range();
    const LectureTangente avant = outil(f)->lecture();
    const QPointF de(plot->xAxis->coordToPixel(avant.t), plot->yAxis->coordToPixel(avant.u));
    const QPointF a(plot->xAxis->coordToPixel(12.0), de.y());
    glisser(plot, de, a);
    EXPECT_EQ(plot->xAxis->range(), vue);
    // The release pixel rarely falls on exactly 12 s, yet the reading does, because the tangent
    // settles on a recorded point.
    EXPECT_DOUBLE_EQ(outil(f)->lecture().t, 12.0);  // a point every 0.5 s
    // Away from the point, a drag pans the view as before.
    glisser(plot, QPointF(plot->xAxis->coordToPixel(20), plot->yAxis->coordToPixel(1)),
            QPointF(plot->xAxis->coordToPixel(18), plot->yAxis->coordToPixel(1)));
    EXPECT_NE(plot->xAxis->range(), vue);
    EXPECT_DOUBLE_EQ(outil(f)->lecture().t, 12.0);
}

TEST_F(TangenteLogarithme, TheTangentTextsStandClearOfEveryOtherText) {
    courbe(1, charge());
    dial()->modelisation();
    // These constructions and the cursors are switched on so that any text they draw is among the
    // rectangles compared.
    dial()->fonction_asymptote();
    dial()->fonction_cal_tau();
    FenetreDetachee* f = detacher();
    QTest::keyClick(f, Qt::Key_C);
    QTest::keyClick(f, Qt::Key_T);
    // Two steps per pass check the layout at 0, 2, … 22 points from the start, about 11 s of curve
    // at 0.5 s a point.
    for (int pas = 0; pas < 12; ++pas) {
        SCOPED_TRACE(pas);
        const auto r = textes(f);
        const auto lecture =
            std::find_if(r.begin(), r.end(), [](const auto& p) { return p.first == "lecture_tangente"; });
        ASSERT_NE(lecture, r.end());
        EXPECT_TRUE(QRectF(graphique(f)->axisRect()->rect()).contains(lecture->second));
        // Each of the tangent's texts against every other (boxes drawn edge to edge may touch).
        auto du_outil = [](const QString& n) { return n == "lecture_tangente" || n == "etiquette_delta_t"; };
        for (std::size_t i = 0; i < r.size(); ++i)
            for (std::size_t j = i + 1; j < r.size(); ++j)
                if (du_outil(r[i].first) || du_outil(r[j].first)) {
                    // Shrinking both rectangles by 1 pixel a side tolerates an overlap of up to 2
                    // pixels: spans 0–10 and 8–20 become 1–9 and 9–19, which do not intersect.
                    EXPECT_FALSE(r[i].second.adjusted(1, 1, -1, -1).intersects(r[j].second.adjusted(1, 1, -1, -1)))
                        << r[i].first.toStdString() << " / " << r[j].first.toStdString();
                }
        QTest::keyClick(f, Qt::Key_Right);
        QTest::keyClick(f, Qt::Key_Right);
    }
}

TEST_F(TangenteLogarithme, TheLnViewReplacesTheChartWithTheStraightLineAndItsTau) {
    for (bool est_charge : {true, false}) {
        SCOPED_TRACE(est_charge ? "charge" : "discharge");
        courbe(1, est_charge ? charge(4.9, 4.7) : decharge(4.9, 3.2));
        dial()->modelisation();
        FenetreDetachee* f = detacher();
        QTest::keyClick(f, Qt::Key_L);
        auto* vue = enfant<VueLogarithme>(*f, "vue_logarithme");
        ASSERT_NE(vue, nullptr);
        EXPECT_EQ(f->centralWidget(), vue);
        // The chart must outlive the swap, hidden but not destroyed: QMainWindow deletes a central
        // widget that is replaced without being taken out first.
        EXPECT_FALSE(graphique(f)->isVisible());
        // The quantity whose logarithm is linear in time depends on the case: E − u = E·e^(−(t −
        // t0)/τ) when charging, u itself when discharging.
        EXPECT_EQ(vue->yAxis->label(), est_charge ? QStringLiteral("ln(E − u)") : QStringLiteral("ln(u)"));
        const QStringList l = vue->lignes();
        // Fatal on failure, because the lines are indexed just below.
        ASSERT_GE(l.size(), 4);
        EXPECT_TRUE(l[0].startsWith(QStringLiteral("Méthode du logarithme : ")));
        EXPECT_TRUE(l[2].startsWith(QStringLiteral("τ = −1/pente = ")));
        // The kept points lie on a line of slope −1/τ.
        QCPGraph* gardes = nullptr;
        for (int i = 0; i < vue->graphCount(); ++i)
            if (vue->graph(i)->objectName() == "ln_retenus") gardes = vue->graph(i);
        ASSERT_NE(gardes, nullptr);
        EXPECT_GT(gardes->dataCount(), 10);
        auto* droite = BancModelisation::element<QCPItemStraightLine>(vue, "droite_logarithme");
        ASSERT_NE(droite, nullptr);
        // A difference in y is a slope only when the two points are 1 s apart in t, which this
        // relies on. For τ = 5 s the line drops 0.2, and −1/−0.2 gives 5 back.
        const double pente = droite->point2->coords().y() - droite->point1->coords().y();
        // The tolerance is 10 % because the logarithm magnifies noise as the curve nears its
        // asymptote.
        EXPECT_NEAR(-1 / pente, ctx.etat.tau, 0.1 * ctx.etat.tau);
        QTest::keyClick(f, Qt::Key_L);
        EXPECT_EQ(f->centralWidget(), graphique(f));
        EXPECT_TRUE(graphique(f)->isVisible());
        f->close();
    }
}

TEST_F(TangenteLogarithme, ThePrintoutCarriesTheTangentReadingAndTheLnFitOnASecondPage) {
    // A missing pdftotext fails the test instead of skipping it, so the printout cannot go
    // unchecked unnoticed.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) FAIL() << "pdftotext (poppler-utils) is needed";
    courbe(1, charge());
    dial()->modelisation();
    FenetreDetachee* f = detacher();
    QTest::keyClick(f, Qt::Key_T);
    // The ln view now hides the chart on screen, yet the first page must still show the chart with
    // its tangent.
    QTest::keyClick(f, Qt::Key_L);
    QTemporaryDir dossier;
    const QString fichier = dossier.filePath("graphique.pdf");
    QPrinter imprimante(QPrinter::HighResolution);
    imprimante.setOutputFormat(QPrinter::PdfFormat);
    imprimante.setOutputFileName(fichier);
    ASSERT_TRUE(f->imprimer_sur(imprimante));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {fichier, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString texte = QString::fromUtf8(p.readAllStandardOutput());
    // pdftotext ends every page with a form feed, the last included, so two pages would split into
    // three parts if empty ones were kept.
    const QStringList pages = texte.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2) << texte.toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Tangente en t = "))) << pages[0].toStdString();
    // The methods' τ side by side under the chart, as the dialog gives them.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("τ : ajustement "))) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral(" · ln "))) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Méthode du logarithme"))) << pages[1].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("τ = −1/pente = "))) << pages[1].toStdString();
}

}  // namespace
