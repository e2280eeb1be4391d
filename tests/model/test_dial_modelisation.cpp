// The Modelling dialog in a real main window: opening the model, closing and removing it, the
// construction toggles, the law through the origin and its setting, the law's origin shown, the
// change of active curve, a failed fit, and the fit of a range of times.

#include <QAbstractButton>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <cmath>

#include "acquisition/courbes.h"
#include "commun/enfant.h"
#include "core/geometrie.h"
#include "model/ajustement.h"
#include "model/banc_modelisation.h"
#include "model/plan_modelisation.h"

namespace {

// Three tests below compare the recorded warning with this text character by character, so a
// change to the program's wording has to be repeated here.
const QString texte_echec = QStringLiteral(
    "Modélisation impossible. Les valeurs expérimentales obtenues sont trop éloignées du modèle théorique.");

// Adds the expected position of the dialog to the common bench. The position is computed from the
// live windows with the same function as the table test checks, so the tests that use it verify
// that the dialog was moved there and at the right moment, while the numbers themselves are
// verified once, in the table.
struct BancDialModelisation : BancModelisation {
    // Where the dialog belongs on the test's screen (a small one: the offscreen platform's
    // 800 × 600), beside the main window's dashboard; the places themselves are in the table test.
    QPoint place(bool charge) const {
        // Read at each call, and the dialog's size with it: the dialog is 425 pixels high when
        // built and 405 once opened, so the expected place has to be asked for after the opening,
        // not before. The dashboard is a child widget whose own coordinates are relative to its
        // parent, hence mapToGlobal: the dialog is a window and is placed in screen coordinates.
        QScreen* ecran = ctx.root->screen();
        QWidget* tableau = ctx.root->zone_tableau_de_bord();
        return place_dial_modelisation(ecran->geometry(), ecran->availableGeometry(), dial()->size(),
                                       QRect(tableau->mapToGlobal(QPoint(0, 0)), tableau->size()), charge);
    }
};

TEST(PlaceDialModelisation, TheComputedPlaceRaisedOffTheDashboardElseRightOfTheChartAboveIt) {
    const QSize taille(550, 405);
    struct Cas {
        const char* quoi;
        QRect ecran, disponible, tableau;
        bool charge;
        QPoint attendue;
    };
    const Cas cas[] = {
        // The main window 1024 × 890 at (448, 95) on 1920 × 1080, its dashboard 954 × 114 at (34, 733).
        {"1920 x 1080, charge: ((W - 170) div 2, (H - 130) div 2) would reach the dashboard: raised",
         {0, 0, 1920, 1080},
         {0, 0, 1920, 1080},
         {482, 828, 954, 114},
         true,
         {875, 828 - 40 - 405}},
        {"1920 x 1080, discharge: ((W - 170) div 2, (H - 456) div 2), clear of it as it is",
         {0, 0, 1920, 1080},
         {0, 0, 1920, 1040},
         {482, 828, 954, 114},
         false,
         {875, 312}},
        {"no dashboard shown: the computed place", {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, {}, true, {875, 475}},
        // 1366 × 768: the main window at (171, 0), its dashboard from y = 567; the place above
        // would cover the readout and the curve slots.
        {"1366 x 768: at the right edge, above the dashboard",
         {0, 0, 1366, 768},
         {0, 0, 1366, 740},
         {205, 567, 954, 114},
         true,
         {816, 122}},
        {"a second screen on the right",
         {1920, 0, 1366, 768},
         {1920, 0, 1366, 768},
         {2125, 567, 954, 114},
         false,
         {2736, 122}},
        // No room above the dashboard: the place above, moved onto the screen.
        {"1024 x 600", {0, 0, 1024, 600}, {0, 0, 1024, 600}, {0, 300, 954, 115}, true, {427, 195}},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(place_dial_modelisation(c.ecran, c.disponible, taille, c.tableau, c.charge), c.attendue) << c.quoi;
}

// The dialog where it opens on each screen tier, against the main window as start-up builds and
// places it there: no button of the dashboard, nor the readout, lies under the dialog or under a
// window manager's title bar over it (40 pixels), and the left of the chart, where the curve
// rises or falls and tau is read, stays in view. With a panel at the bottom of the screen or without.
TEST(PlaceDialModelisation, EveryDashboardButtonStaysClearOnEveryScreenTier) {
    Contexte ctx;
    FauxDialogues dialogues;
    ctx.dialogues = &dialogues;
    const Ressources res = Ressources::charger(1.0);
    const QSize taille(550, 405);
    constexpr int barre_de_titre = 40;
    struct Ecran {
        int W, H;
    };
    for (const Ecran e : {Ecran{1920, 1200}, Ecran{1920, 1080}, Ecran{1280, 1024}, Ecran{1600, 900},
                          Ecran{1280, 800}, Ecran{1366, 768}}) {
        const Palier p = palier_pour_hauteur(e.H);
        FenetrePrincipale fenetre(ctx, res, p.h_frame_centre, p.pad_y, p.margey);
        // The window's place on the screen, from the geometry text start-up gives it ("1024x936+288+-18").
        const QStringList g = texte_geometrie(e.W, e.H, 1024, p.h).split(QLatin1Char('+'));
        ASSERT_EQ(g.size(), 3);
        const QPoint origine(g[1].toInt(), g[2].toInt());
        const auto sur_l_ecran = [&](const QWidget* w) { return QRect(w->mapTo(&fenetre, QPoint(0, 0)) + origine, w->size()); };
        const QWidget* tableau = fenetre.zone_tableau_de_bord();
        const QRect graphique = sur_l_ecran(fenetre.zone_graphique());
        std::vector<std::pair<QString, QRect>> a_garder{{QStringLiteral("tableau_de_bord"), sur_l_ecran(tableau)}};
        for (const QWidget* w : tableau->findChildren<QWidget*>())
            if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const LabelCliquable*>(w) ||
                w->objectName() == QLatin1String("valeur_mesure"))
                a_garder.emplace_back(w->objectName(), sur_l_ecran(w));
        ASSERT_GE(a_garder.size(), 12u);  // Acquisition, Stop, Options, Modéliser, Exporter, the digits, the eyes...

        for (const int panneau : {0, 40})
            for (const bool charge : {true, false}) {
                SCOPED_TRACE(testing::Message() << e.W << " x " << e.H << ", panel " << panneau
                                                << (charge ? ", charge" : ", discharge"));
                const QRect ecran(0, 0, e.W, e.H), disponible(0, 0, e.W, e.H - panneau);
                const QRect dialogue(place_dial_modelisation(ecran, disponible, taille, a_garder[0].second, charge),
                                     taille);
                EXPECT_TRUE(disponible.contains(dialogue)) << dialogue.x() << ", " << dialogue.y();
                const QRect avec_barre = dialogue.adjusted(0, 0, 0, barre_de_titre);
                for (const auto& [nom, r] : a_garder)
                    EXPECT_FALSE(avec_barre.intersects(r)) << nom.toStdString() << " under the dialog at "
                                                           << dialogue.x() << ", " << dialogue.y();
                EXPECT_GE(dialogue.left(), graphique.left() + 0.4 * graphique.width());
                EXPECT_GT(dialogue.top(), graphique.top());  // over the chart, not over the title band
            }
    }
}

// Pins the state of the dialog before any fit: hidden, labels without values, boxes unticked. The
// coordinates hold for resources loaded at scale 1.0, as the bench does; moving one widget in the
// dialog means changing its line here.
TEST_F(BancDialModelisation, BuiltHiddenWithItsWidgets) {
    DialModelisation* d = dial();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Modélisation"));
    EXPECT_EQ(d->size(), QSize(550, 425));
    EXPECT_EQ(d->parentWidget(), ctx.root);
    // The dialog has the main window as its parent and is still a window of its own. Both matter:
    // the parent owns it and keeps it in front, while being a window makes its position a screen
    // position, which the placement tests rely on.
    EXPECT_TRUE(d->isWindow());
    EXPECT_EQ(enfant<QLabel>(*d, "message_dial_modelisation")->text(),
              QStringLiteral("L'évolution de la tension aux bornes du condensateur a pour \nexpression :"));
    EXPECT_EQ(enfant<QLabel>(*d, "message_dial_E")->text(), QStringLiteral("E =  "));
    EXPECT_EQ(enfant<QLabel>(*d, "message_dial_tau")->text(), QStringLiteral("τ = "));
    EXPECT_EQ(enfant<QLabel>(*d, "message_dial_E")->palette().color(QPalette::WindowText), QColor(0x00, 0xB0, 0xF0));
    EXPECT_EQ(enfant<QLabel>(*d, "message_dial_tau")->palette().color(QPalette::WindowText), QColor(0x92, 0xD0, 0x50));
    // Positions inside the 3-pixel border.
    EXPECT_EQ(enfant<QWidget>(*d, "contenu")->pos(), QPoint(3, 3));
    EXPECT_EQ(enfant<QLabel>(*d, "message_dial_modelisation")->pos(), QPoint(20, 6));
    EXPECT_EQ(enfant<QFrame>(*d, "canvas_equation_modelisation")->geometry(), QRect(0, 50, 400, 130));
    EXPECT_EQ(enfant<QWidget>(*d, "separateur")->geometry(), QRect(378, 10, 4, 106));
    EXPECT_EQ(enfant<QLabel>(*d, "message_dial_E")->pos(), QPoint(404, 70));
    EXPECT_EQ(enfant<QLabel>(*d, "message_dial_tau")->pos(), QPoint(404, 120));
    // The four check boxes are 35 pixels apart, from 170 to 275, and the buttons follow at 313.
    // Another row would have to push the buttons down, and the window height with them.
    EXPECT_EQ(enfant<QCheckBox>(*d, "case_asymptote")->pos(), QPoint(20, 170));
    EXPECT_EQ(enfant<QCheckBox>(*d, "case_cal_tau")->pos(), QPoint(20, 205));
    EXPECT_EQ(enfant<QCheckBox>(*d, "case_var_regime")->pos(), QPoint(20, 240));
    EXPECT_EQ(enfant<QCheckBox>(*d, "case_origine_fixe")->pos(), QPoint(20, 275));
    EXPECT_EQ(enfant<QPushButton>(*d, "btn_supprimer_modelisation")->pos(), QPoint(170, 313));
    EXPECT_EQ(enfant<QPushButton>(*d, "btn_fermer_modelisation")->pos(), QPoint(430, 313));
    EXPECT_GT(enfant<QPushButton>(*d, "btn_supprimer_modelisation")->width(), 2 * enfant<QPushButton>(*d, "btn_fermer_modelisation")->width());
    EXPECT_EQ(enfant<QCheckBox>(*d, "case_asymptote")->text(), QStringLiteral("Afficher l'asymptote horizontale et la tangente à l'origine"));
    EXPECT_EQ(enfant<QCheckBox>(*d, "case_var_regime")->text(), QStringLiteral("Identifier les différents régimes"));
    EXPECT_EQ(enfant<QCheckBox>(*d, "case_origine_fixe")->text(), QStringLiteral("Modèle passant par l'origine"));
    EXPECT_FALSE(ctx.etat.modele_origine_fixe);  // no setting yet: the origin is estimated
    // isVisibleTo asks whether the label would show if the dialog did. Plain isVisible would be
    // false for every child of a hidden dialog and would prove nothing here.
    EXPECT_FALSE(enfant<QLabel>(*d, "message_dial_t0")->isVisibleTo(d));
    EXPECT_FALSE(enfant<QLabel>(*d, "message_dial_u_t0")->isVisibleTo(d));
    for (QCheckBox* c : {enfant<QCheckBox>(*d, "case_asymptote"), enfant<QCheckBox>(*d, "case_cal_tau"), enfant<QCheckBox>(*d, "case_var_regime"), enfant<QCheckBox>(*d, "case_origine_fixe")}) {
        EXPECT_FALSE(c->isChecked());
        EXPECT_FALSE(c->testAttribute(Qt::WA_SetCursor));  // the default pointer, unlike the buttons
    }
    EXPECT_EQ(enfant<QPushButton>(*d, "btn_fermer_modelisation")->cursor().shape(), Qt::PointingHandCursor);
    // The equation image is centred on (178, 63) of its canvas.
    const QRect image = enfant<QLabel>(*d, "equation_condo")->geometry();
    // The halves are integer divisions, as they have to be in the dialog too: with an odd image
    // width, rounding the other way would shift the corner by one pixel and fail the comparison.
    EXPECT_EQ(image.topLeft(), QPoint(178 - image.width() / 2, 63 - image.height() / 2));
}

// An empty curve is not a failed fit: the request is dropped without a message, whereas a curve of
// one point gives the warning (see AFailedFitGivesOneWarningAndNoDialog). Curve 1 is the active
// one at start-up, so data in curve 2 must not be taken instead.
TEST_F(BancDialModelisation, EmptyActiveCurveDoesNothing) {
    courbe(2, charge());  // only the inactive curve holds data
    dial()->modelisation();
    EXPECT_FALSE(ctx.etat.affichage_modelisation);
    EXPECT_FALSE(dial()->isVisible());
    EXPECT_TRUE(dialogues.messages.empty());
    EXPECT_EQ(elements_modele(ctx.legraphique), 0);
}

TEST_F(BancDialModelisation, OpeningHidesTheOtherCurveAndPlacesTheDialog) {
    courbe(1, charge(4.9, 4.7));
    courbe(2, decharge());
    ctx.etat.affichage_tension2 = true;
    dial()->modelisation();

    EXPECT_TRUE(ctx.etat.affichage_modelisation);
    EXPECT_FALSE(ctx.etat.affichage_tension2);
    EXPECT_TRUE(ctx.etat.affichage_tension1);
    ASSERT_TRUE(dial()->isVisible());
    EXPECT_NEAR(ctx.etat.E, 4.9, 0.1);
    EXPECT_NEAR(ctx.etat.tau, 4.7, 0.25);
    EXPECT_EQ(enfant<QLabel>(*dial(), "message_dial_E")->text(), QStringLiteral("E = ") + QString::number(ctx.etat.E, 'f', 2) + " V");
    EXPECT_EQ(enfant<QLabel>(*dial(), "message_dial_tau")->text(), QStringLiteral("τ = ") + QString::number(ctx.etat.tau, 'f', 2) + " s");
    EXPECT_EQ(enfant<QCheckBox>(*dial(), "case_cal_tau")->text(), QStringLiteral("Afficher la tension 0,63 x E et le temps correspondant"));
    EXPECT_EQ(enfant<QLabel>(*dial(), "equation_condo")->pixmap().cacheKey(), res.equation_charge_t0.cacheKey());
    EXPECT_EQ(dial()->size(), QSize(550, 405));
    EXPECT_EQ(dial()->pos(), place(true));
    EXPECT_EQ(elements_modele(ctx.legraphique, "modele"), 1);

    // Pressing Modéliser again, after the user moved it, puts it back.
    dial()->move(10, 10);
    dial()->modelisation();
    EXPECT_TRUE(dial()->isVisible());
    EXPECT_EQ(dial()->pos(), place(true));
}

TEST_F(BancDialModelisation, AHiddenActiveCurveStaysHidden) {
    courbe(1, charge());
    activer_courbe(ctx, 1);  // places the Modéliser button
    masquer_oeil(ctx, 1);
    ASSERT_TRUE(enfant<QPushButton>(*root, "btn_modelisation_actif")->isVisible());
    // Goes through the main window's button, and so through the connections made at start-up,
    // rather than calling the dialog directly as most tests here do.
    QTest::mouseClick(enfant<QPushButton>(*root, "btn_modelisation_actif"), Qt::LeftButton);
    EXPECT_TRUE(dial()->isVisible());
    EXPECT_TRUE(ctx.etat.affichage_modelisation);
    EXPECT_FALSE(ctx.etat.affichage_tension1);
    // Two ways of hiding the curve are accepted: the graph is invisible, or it is left visible but
    // emptied. Only a visible graph with points in it fails.
    EXPECT_FALSE(ctx.legraphique->graph(0)->visible() && ctx.legraphique->graph(0)->dataCount() > 0);
    EXPECT_EQ(elements_modele(ctx.legraphique, "modele"), 1);
}

TEST_F(BancDialModelisation, ClosingKeepsTheModel) {
    courbe(1, charge());
    dial()->modelisation();
    QTest::mouseClick(enfant<QPushButton>(*dial(), "btn_fermer_modelisation"), Qt::LeftButton);
    EXPECT_FALSE(dial()->isVisible());
    EXPECT_TRUE(ctx.etat.affichage_modelisation);
    actualiser_graphique(ctx);
    EXPECT_EQ(elements_modele(ctx.legraphique, "modele"), 1);
    // A later redraw (a validated setting, say) fits again and rewrites the hidden dialog's labels.
    ctx.etat.mesure_temps1 = charge(3.3).t;
    ctx.etat.mesure_tension1 = charge(3.3).u;
    actualiser_graphique(ctx);
    EXPECT_NEAR(ctx.etat.E, 3.3, 0.1);
    EXPECT_EQ(enfant<QLabel>(*dial(), "message_dial_E")->text(), QStringLiteral("E = ") + QString::number(ctx.etat.E, 'f', 2) + " V");
    EXPECT_FALSE(dial()->isVisible());

    // The title bar's close button does the same.
    dial()->modelisation();
    dial()->close();
    EXPECT_FALSE(dial()->isVisible());
    EXPECT_TRUE(ctx.etat.affichage_modelisation);
    EXPECT_NE(ctx.dial_modelisation, nullptr);
}

// The ticks belong to the user's choice of constructions and not to one model: removing the model
// clears affichage_modelisation and the drawn elements but leaves var_asymptote and the box as
// they were, so the next opening draws the asymptote without another click.
TEST_F(BancDialModelisation, CheckBoxesAndRemovalKeepTheTicks) {
    courbe(1, charge());
    courbe(2, decharge());
    dial()->modelisation();
    QTest::mouseClick(enfant<QCheckBox>(*dial(), "case_asymptote"), Qt::LeftButton);
    EXPECT_EQ(ctx.etat.var_asymptote, 1);
    EXPECT_TRUE(enfant<QCheckBox>(*dial(), "case_asymptote")->isChecked());
    EXPECT_EQ(elements_modele(ctx.legraphique, "asymptote"), 1);
    QTest::mouseClick(enfant<QCheckBox>(*dial(), "case_cal_tau"), Qt::LeftButton);
    auto* valeur = element<QCPItemText>(ctx.legraphique, "valeur_kE");
    ASSERT_NE(valeur, nullptr);
    // For a charge the marked voltage is 0.63 × E, about 3.09 V for E = 4.9 V. The expected text
    // uses the fitted E, which differs slightly from 4.9 because of the noise.
    EXPECT_EQ(valeur->text(), QString::number(0.63 * ctx.etat.E, 'f', 2));
    QTest::mouseClick(enfant<QCheckBox>(*dial(), "case_cal_tau"), Qt::LeftButton);  // and off again
    EXPECT_EQ(ctx.etat.var_cal_tau, 0);
    EXPECT_FALSE(enfant<QCheckBox>(*dial(), "case_cal_tau")->isChecked());
    // Counted afresh from the chart: the element behind the pointer valeur is gone after the
    // second click, so that pointer must not be used from here on.
    EXPECT_EQ(elements_modele(ctx.legraphique, "valeur_kE"), 0);

    QTest::mouseClick(enfant<QPushButton>(*dial(), "btn_supprimer_modelisation"), Qt::LeftButton);
    EXPECT_FALSE(ctx.etat.affichage_modelisation);
    EXPECT_FALSE(dial()->isVisible());
    EXPECT_EQ(elements_modele(ctx.legraphique), 0);
    EXPECT_TRUE(enfant<QCheckBox>(*dial(), "case_asymptote")->isChecked());
    EXPECT_EQ(ctx.etat.var_asymptote, 1);
    EXPECT_FALSE(ctx.etat.affichage_tension2);  // the hidden curve stays hidden

    // The next opening draws the same constructions at once.
    dial()->modelisation();
    EXPECT_EQ(elements_modele(ctx.legraphique, "asymptote"), 1);
}

TEST_F(BancDialModelisation, RegimesArePlacedFromTheTopBeforeTheRefit) {
    // User maximum 10 V, a discharge from 4.9 V: the axis shows the refitted 6 V, the regime
    // labels stand at 70 % of 10 V, above the plotting area.
    ctx.etat.tension_maxi_saisie = QStringLiteral("10");
    courbe(1, decharge(4.9));
    dial()->modelisation();
    QTest::mouseClick(enfant<QCheckBox>(*dial(), "case_var_regime"), Qt::LeftButton);
    EXPECT_EQ(ctx.legraphique->yAxis->range().upper, 6);
    auto* label = element<QCPItemText>(ctx.legraphique, "label_transitoire");
    ASSERT_NE(label, nullptr);
    // 70 % of the 10 V in force when the labels are placed. If the labels were placed after the
    // axis had been set to 6 V they would stand at 4.2 and this check would fail, so it pins the
    // order of the two steps in the redraw.
    EXPECT_DOUBLE_EQ(label->position->coords().y(), 7);
    EXPECT_DOUBLE_EQ(element<QCPItemText>(ctx.legraphique, "label_stationnaire")->position->coords().y(), 7);
}

TEST_F(BancDialModelisation, ActivatingTheOtherCurveRedoesTheModel) {
    courbe(1, charge());
    courbe(2, decharge(3.3, 2.5));
    dial()->modelisation();
    const QString E_charge = enfant<QLabel>(*dial(), "message_dial_E")->text();
    QTest::mouseClick(enfant<QPushButton>(*dial(), "btn_fermer_modelisation"), Qt::LeftButton);

    activer_courbe(ctx, 2);
    EXPECT_TRUE(ctx.etat.affichage_modelisation);
    ASSERT_TRUE(dial()->isVisible());  // shown again although it had been closed
    EXPECT_FALSE(ctx.etat.affichage_tension1);
    EXPECT_NEAR(ctx.etat.E, 3.3, 0.1);
    EXPECT_NE(enfant<QLabel>(*dial(), "message_dial_E")->text(), E_charge);
    EXPECT_EQ(enfant<QCheckBox>(*dial(), "case_cal_tau")->text(), QStringLiteral("Afficher la tension 0,37 x E et le temps correspondant"));
    EXPECT_EQ(enfant<QLabel>(*dial(), "equation_condo")->pixmap().cacheKey(), res.equation_decharge_t0.cacheKey());
    EXPECT_EQ(dial()->pos(), place(false));
    EXPECT_TRUE(dialogues.messages.empty());
}

TEST_F(BancDialModelisation, EscapeClosesItAndTheModelStays) {
    courbe(1, charge());
    dial()->modelisation();
    ASSERT_TRUE(dial()->isVisible());
    dial()->activateWindow();
    // Activation of a window is asynchronous, so the test waits for it before sending the key.
    // Escape is then sent to a check box, where the focus would be after a tick, and has to reach
    // the dialog from there.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dial()));
    QTest::keyClick(enfant<QCheckBox>(*dial(), "case_asymptote"), Qt::Key_Escape);
    EXPECT_FALSE(dial()->isVisible());
    EXPECT_TRUE(ctx.etat.affichage_modelisation);
    EXPECT_EQ(elements_modele(ctx.legraphique, "modele"), 1);
}

TEST_F(BancDialModelisation, AFailedFitGivesOneWarningAndNoDialog) {
    // One point: nothing can be fitted.
    ctx.etat.mesure_temps1 = {0};
    ctx.etat.mesure_tension1 = {2.5};
    actualiser_graphique(ctx);
    dial()->modelisation();
    ASSERT_EQ(dialogues.messages.size(), 1u);
    EXPECT_EQ(dialogues.messages[0].genre, "avertissement");
    EXPECT_EQ(dialogues.messages[0].titre, "Tauvolt");
    EXPECT_EQ(dialogues.messages[0].texte, texte_echec);
    EXPECT_EQ(dialogues.messages[0].parent, ctx.root);  // Modéliser is the main window's
    EXPECT_FALSE(ctx.etat.affichage_modelisation);
    EXPECT_FALSE(dial()->isVisible());
    EXPECT_EQ(elements_modele(ctx.legraphique), 0);
    EXPECT_TRUE(std::isnan(ctx.etat.E));  // nothing written
    actualiser_graphique(ctx);
    EXPECT_EQ(dialogues.messages.size(), 1u);  // later redraws draw no model and warn no more
}

TEST_F(BancDialModelisation, AFailureOnChangingCurveHidesTheDialog) {
    courbe(1, charge());
    ctx.etat.mesure_temps2 = {0};
    ctx.etat.mesure_tension2 = {1};
    dial()->modelisation();
    ASSERT_TRUE(dial()->isVisible());
    // Compared for exact equality below: after the failure on curve 2 the value must be the very
    // one left by curve 1, and not the outcome of another fit close to it.
    const double E = ctx.etat.E;
    const QString texte_E = enfant<QLabel>(*dial(), "message_dial_E")->text();

    activer_courbe(ctx, 2);
    EXPECT_EQ(dialogues.messages.size(), 1u);
    EXPECT_FALSE(dial()->isVisible());
    EXPECT_FALSE(ctx.etat.affichage_modelisation);
    EXPECT_EQ(elements_modele(ctx.legraphique), 0);
    EXPECT_EQ(ctx.etat.E, E);  // the last results stay
    EXPECT_EQ(enfant<QLabel>(*dial(), "message_dial_E")->text(), texte_E);
}

TEST_F(BancDialModelisation, FitQualityStandsUnderTheValues) {
    courbe(1, charge(4.9, 4.7));
    dial()->modelisation();
    ASSERT_TRUE(dial()->isVisible());
    DialModelisation* d = dial();
    EXPECT_EQ(enfant<QLabel>(*d, "message_dial_E")->text(), QStringLiteral("E = ") + QString::number(ctx.etat.E, 'f', 2) + " V");
    EXPECT_EQ(enfant<QLabel>(*d, "message_dial_u_E")->text(), texte_u_E(ctx.etat.u_E));
    EXPECT_EQ(enfant<QLabel>(*d, "message_dial_u_tau")->text(), texte_u_tau(ctx.etat.tau, ctx.etat.u_tau));
    EXPECT_EQ(enfant<QLabel>(*d, "message_dial_residu")->text(), texte_residu(ctx.etat.residu));
    EXPECT_TRUE(enfant<QLabel>(*d, "message_dial_u_tau")->text().startsWith(QStringLiteral("u(τ) = ")));
    EXPECT_GT(ctx.etat.residu, 0.002);
    EXPECT_LT(ctx.etat.residu, 0.02);

    // Each figure stands under the value it qualifies, and no text covers another or leaves the window.
    EXPECT_EQ(enfant<QLabel>(*d, "message_dial_u_E")->x(), enfant<QLabel>(*d, "message_dial_u_tau")->x());
    EXPECT_GE(enfant<QLabel>(*d, "message_dial_u_E")->geometry().top(), enfant<QLabel>(*d, "message_dial_E")->geometry().top() + 20);
    EXPECT_GE(enfant<QLabel>(*d, "message_dial_u_tau")->geometry().top(), enfant<QLabel>(*d, "message_dial_tau")->geometry().top() + 20);
    const QList<QWidget*> autres{
        enfant<QLabel>(*d, "message_dial_E"),         enfant<QLabel>(*d, "message_dial_tau"),  enfant<QCheckBox>(*d, "case_asymptote"),  enfant<QCheckBox>(*d, "case_cal_tau"),
        enfant<QCheckBox>(*d, "case_var_regime"),        enfant<QCheckBox>(*d, "case_origine_fixe"), enfant<QLabel>(*d, "message_dial_t0"), enfant<QPushButton>(*d, "btn_supprimer_modelisation"),
        enfant<QPushButton>(*d, "btn_fermer_modelisation")};
    for (QLabel* l : {enfant<QLabel>(*d, "message_dial_u_E"), enfant<QLabel>(*d, "message_dial_u_tau"), enfant<QLabel>(*d, "message_dial_residu"), enfant<QLabel>(*d, "message_dial_t0"),
                      enfant<QLabel>(*d, "message_dial_u_t0")}) {
        SCOPED_TRACE(l->objectName().toStdString());
        EXPECT_TRUE(l->isVisible());
        const QRect g = l->geometry();
        EXPECT_TRUE(enfant<QWidget>(*d, "contenu")->rect().contains(g)) << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
        for (QWidget* w : autres) {
            if (w == l) continue;
            // Labels and check boxes are as tall as their line; compare the text's own box.
            const QRect texte = l->geometry().adjusted(0, 2, 0, -2);
            EXPECT_FALSE(texte.intersects(w->geometry())) << w->objectName().toStdString();
        }
    }

    // A fit that fails keeps the last figures, like E and tau.
    const QString u_E = enfant<QLabel>(*d, "message_dial_u_E")->text(), residu = enfant<QLabel>(*d, "message_dial_residu")->text();
    const double u_tau = ctx.etat.u_tau;
    ctx.etat.mesure_tension1.assign(ctx.etat.mesure_tension1.size(), 2.5);
    actualiser_graphique(ctx);
    ASSERT_EQ(dialogues.messages.size(), 1u);
    EXPECT_EQ(dialogues.messages[0].texte, texte_echec);
    EXPECT_FALSE(ctx.etat.affichage_modelisation);
    EXPECT_EQ(enfant<QLabel>(*d, "message_dial_u_E")->text(), u_E);
    EXPECT_EQ(enfant<QLabel>(*d, "message_dial_residu")->text(), residu);
    EXPECT_EQ(ctx.etat.u_tau, u_tau);
}

TEST_F(BancDialModelisation, TheOriginCheckBoxRefitsAndIsRemembered) {
    courbe(1, charge(4.9, 4.7));
    dial()->modelisation();
    DialModelisation* d = dial();
    // By default the fit estimates the origin, and the dialog shows it.
    ASSERT_TRUE(std::isfinite(ctx.etat.u_t0));
    EXPECT_TRUE(enfant<QLabel>(*d, "message_dial_t0")->isVisible());
    EXPECT_TRUE(enfant<QLabel>(*d, "message_dial_u_t0")->isVisible());
    EXPECT_EQ(enfant<QLabel>(*d, "message_dial_t0")->text(), texte_t0(ctx.etat.t0, ctx.etat.u_t0));
    EXPECT_EQ(enfant<QLabel>(*d, "message_dial_u_t0")->text(), texte_u_t0(ctx.etat.u_t0));
    // The picture is the law fitted: from t0, then through t = 0 once the box is ticked.
    const Ressources& res = ctx.root->res;
    EXPECT_EQ(enfant<QLabel>(*d, "equation_condo")->pixmap().cacheKey(), res.equation_charge_t0.cacheKey());

    QTest::mouseClick(enfant<QCheckBox>(*d, "case_origine_fixe"), Qt::LeftButton);
    EXPECT_TRUE(ctx.etat.modele_origine_fixe);
    EXPECT_EQ(enfant<QLabel>(*d, "equation_condo")->pixmap().cacheKey(), res.equation_charge.cacheKey());
    EXPECT_TRUE(enfant<QCheckBox>(*d, "case_origine_fixe")->isChecked());
    // Fitted again through the origin: no origin to show.
    EXPECT_EQ(ctx.etat.t0, 0);
    EXPECT_TRUE(std::isnan(ctx.etat.u_t0));
    EXPECT_FALSE(enfant<QLabel>(*d, "message_dial_t0")->isVisible());
    EXPECT_FALSE(enfant<QLabel>(*d, "message_dial_u_t0")->isVisible());
    EXPECT_TRUE(enfant<QLabel>(*d, "message_dial_t0")->text().isEmpty());
    EXPECT_EQ(elements_modele(ctx.legraphique, "modele"), 1);
    EXPECT_TRUE(dialogues.messages.empty());

    // Kept in the settings (the test's own folder), and read back by the next start.
    QSettings reglages_lus;
    EXPECT_TRUE(reglages_lus.fileName().startsWith(reglages.path())) << reglages_lus.fileName().toStdString();
    EXPECT_TRUE(reglages_lus.value(QString::fromLatin1(cle_origine_fixe)).toBool());
    ctx.etat.modele_origine_fixe = false;
    {
        DialModelisation suivant(ctx, ctx.root);
        EXPECT_TRUE(ctx.etat.modele_origine_fixe);
        EXPECT_TRUE(enfant<QCheckBox>(suivant, "case_origine_fixe")->isChecked());
    }

    QTest::mouseClick(enfant<QCheckBox>(*d, "case_origine_fixe"), Qt::LeftButton);
    EXPECT_FALSE(ctx.etat.modele_origine_fixe);
    EXPECT_FALSE(enfant<QCheckBox>(*d, "case_origine_fixe")->isChecked());
    EXPECT_FALSE(QSettings().value(QString::fromLatin1(cle_origine_fixe), true).toBool());
    EXPECT_TRUE(std::isfinite(ctx.etat.u_t0));
    EXPECT_TRUE(enfant<QLabel>(*d, "message_dial_t0")->isVisible());
    EXPECT_EQ(enfant<QLabel>(*d, "equation_condo")->pixmap().cacheKey(), res.equation_charge_t0.cacheKey());
    DialModelisation suivant(ctx, ctx.root);
    EXPECT_FALSE(enfant<QCheckBox>(suivant, "case_origine_fixe")->isChecked());
}

using ModeliserPlage = BancModelisation;

TEST_F(ModeliserPlage, FitsOnlyTheRangeAndMarksIt) {
    courbe(1, charge_puis_decharge());
    dial()->modeliser_plage(30, 15);  // B before A: the range is the same
    ASSERT_TRUE(ctx.etat.affichage_modelisation);
    EXPECT_TRUE(dialogues.messages.empty());
    EXPECT_EQ(ctx.etat.plage_debut, 15);
    EXPECT_EQ(ctx.etat.plage_fin, 30);
    EXPECT_NEAR(ctx.etat.tau, 2, 0.2);  // the discharge's, not the charge's 3 s
    EXPECT_NEAR(ctx.etat.E, 4.9, 0.2);
    EXPECT_FALSE(dial()->isVisible());  // the dialog is left as it was, but follows the model
    EXPECT_EQ(enfant<QLabel>(*dial(), "message_dial_tau")->text(), QStringLiteral("τ = ") + QString::number(ctx.etat.tau, 'f', 2) + " s");
    EXPECT_EQ(enfant<QLabel>(*dial(), "equation_condo")->pixmap().cacheKey(), res.equation_decharge_t0.cacheKey());
    EXPECT_EQ(enfant<QCheckBox>(*dial(), "case_cal_tau")->text(), texte_case_cal_tau(false));
    auto* debut = element<QCPItemLine>(ctx.legraphique, "plage_debut");
    auto* fin = element<QCPItemLine>(ctx.legraphique, "plage_fin");
    ASSERT_TRUE(debut && fin);
    EXPECT_EQ(debut->start->coords().x(), 15);
    EXPECT_EQ(fin->start->coords().x(), 30);
    EXPECT_EQ(elements_modele(ctx.legraphique, "modele"), 1);

    // Modéliser keeps the range; an open dialog follows a new one.
    dial()->modelisation();
    ASSERT_TRUE(dial()->isVisible());
    EXPECT_EQ(ctx.etat.plage_debut, 15);
    const double tau = ctx.etat.tau;
    dial()->modeliser_plage(2, 14);
    EXPECT_TRUE(dial()->isVisible());
    EXPECT_NEAR(ctx.etat.tau, 3, 0.3);
    EXPECT_NE(ctx.etat.tau, tau);
    EXPECT_EQ(enfant<QLabel>(*dial(), "equation_condo")->pixmap().cacheKey(), res.equation_charge_t0.cacheKey());
    EXPECT_EQ(enfant<QLabel>(*dial(), "message_dial_tau")->text(), QStringLiteral("τ = ") + QString::number(ctx.etat.tau, 'f', 2) + " s");
    EXPECT_EQ(element<QCPItemLine>(ctx.legraphique, "plage_debut")->start->coords().x(), 2);

    // Removing the model removes the marks with it.
    QTest::mouseClick(enfant<QPushButton>(*dial(), "btn_supprimer_modelisation"), Qt::LeftButton);
    EXPECT_EQ(elements_modele(ctx.legraphique), 0);
}

TEST_F(ModeliserPlage, TheWholeCurveAgainForgetsTheRange) {
    courbe(1, charge(4.9, 4.7));
    dial()->modeliser_plage(3, 10);
    ASSERT_TRUE(ctx.etat.plage_active());
    const double tau_plage = ctx.etat.tau;
    dial()->modeliser_toute_la_courbe();
    EXPECT_FALSE(ctx.etat.plage_active());
    EXPECT_TRUE(ctx.etat.affichage_modelisation);
    // The reference is fitted here from the same vectors and options as the program uses, so the
    // two values of tau can be compared for equality, without a tolerance.
    const auto entier = modeliser(ctx.etat.mesure_temps1, ctx.etat.mesure_tension1, options_modelisation(ctx.etat));
    ASSERT_TRUE(entier);
    EXPECT_EQ(ctx.etat.tau, entier->tau);
    EXPECT_NE(ctx.etat.tau, tau_plage);
    EXPECT_EQ(elements_modele(ctx.legraphique, "plage_debut") + elements_modele(ctx.legraphique, "plage_fin"), 0);
    EXPECT_EQ(elements_modele(ctx.legraphique, "modele"), 1);
}

TEST_F(ModeliserPlage, AFailedRangeWarnsOnceTurnsTheModelOffAndIsForgotten) {
    courbe(1, charge(4.9, 4.7));
    dial()->modelisation();
    ASSERT_TRUE(dial()->isVisible());
    // Samples are 0.5 s apart: 10.0 falls in the range and 10.5 does not, which leaves one point.
    // The failed range has to be forgotten as well, otherwise the next Modéliser would fail on it
    // again.
    dial()->modeliser_plage(10, 10.4);  // one point
    ASSERT_EQ(dialogues.messages.size(), 1u);
    EXPECT_EQ(dialogues.messages[0].texte, texte_echec);
    EXPECT_FALSE(ctx.etat.affichage_modelisation);
    EXPECT_FALSE(dial()->isVisible());
    EXPECT_FALSE(ctx.etat.plage_active());
    EXPECT_EQ(elements_modele(ctx.legraphique), 0);
    // The next Modéliser fits the whole curve.
    dial()->modelisation();
    EXPECT_TRUE(ctx.etat.affichage_modelisation);
    EXPECT_EQ(dialogues.messages.size(), 1u);
}

TEST_F(ModeliserPlage, NothingDuringARecordingOrOnAnEmptyCurve) {
    dial()->modeliser_plage(0, 10);  // no curve
    dial()->modeliser_toute_la_courbe();
    EXPECT_FALSE(ctx.etat.affichage_modelisation);
    EXPECT_FALSE(ctx.etat.plage_active());
    courbe(1, charge());
    // The curve now holds a recording that can be fitted, so the flag alone explains why nothing
    // happens. Both refusals are silent: no range is kept and no message is shown.
    ctx.etat.enregistrement = true;
    dial()->modeliser_plage(0, 10);
    dial()->modeliser_toute_la_courbe();
    EXPECT_FALSE(ctx.etat.affichage_modelisation);
    EXPECT_FALSE(ctx.etat.plage_active());
    EXPECT_TRUE(dialogues.messages.empty());
}

}  // namespace

// As the program installs it: no dialog until the model is first turned on.
struct BancModelisationDifferee : BancModelisation {
    // Read by SetUp, which googletest calls once the fixture is fully constructed, so this
    // override is the one in force.
    bool dialogue_d_avance() const override { return false; }
};

// Until the model is turned on, dial() returns a null pointer here, unlike in the other fixtures;
// it must not be dereferenced before modeliser_plage has had the dialog built.
TEST_F(BancModelisationDifferee, AnswersWithoutADialogAndBuildsItWhenTheModelIsFirstTurnedOn) {
    courbe(1, charge(4.9, 4.7));
    EXPECT_FALSE(modele->dialogue_construit());
    EXPECT_EQ(ctx.dial_modelisation, nullptr);
    // What the charts, exports and series ask of the model needs no window, nor does a hiding
    // request, nor Modéliser over an empty active curve.
    EXPECT_EQ(ctx.modele, modele);
    EXPECT_FALSE(ctx.modele->resultats_modelisation().empty());
    EXPECT_FALSE(ctx.etat.affichage_modelisation);
    // Sent with no dialog in existence: the receiver has to accept that and must not build one
    // just to hide it. The same signal is sent again at the end, when there is a dialog to hide.
    emit ctx.courbes->cacher_dial_modelisation();
    activer_courbe(ctx, 2);
    modele->modelisation();
    EXPECT_FALSE(modele->dialogue_construit());
    activer_courbe(ctx, 1);

    // A range picked on the detached chart turns the model on: the dialog is built hidden, and
    // shows that fit when opened.
    modele->modeliser_plage(0, 20);
    ASSERT_TRUE(modele->dialogue_construit());
    DialModelisation* d = dial();
    // The context and the object that builds the dialog must agree on one instance; a second one
    // would show labels that no longer follow the model.
    ASSERT_EQ(d, modele->dialogue());
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(ctx.etat.affichage_modelisation);
    EXPECT_EQ(enfant<QLabel>(*d, "message_dial_tau")->text(), QStringLiteral("τ = ") + QString::number(ctx.etat.tau, 'f', 2) + " s");
    EXPECT_EQ(elements_modele(ctx.legraphique, "modele"), 1);

    // Its requests reach the program through the map: a tick redraws, the button opens the same dialog.
    QTest::mouseClick(enfant<QPushButton>(*root, "btn_modelisation_actif"), Qt::LeftButton);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(modele->dialogue(), d);
    // A baseline, since the model itself already has elements in the chart; the count must grow
    // when the asymptote is ticked.
    const int elements = elements_modele(ctx.legraphique);
    QTest::mouseClick(enfant<QCheckBox>(*d, "case_asymptote"), Qt::LeftButton);
    EXPECT_EQ(ctx.etat.var_asymptote, 1);
    EXPECT_GT(elements_modele(ctx.legraphique), elements);
    emit ctx.courbes->cacher_dial_modelisation();
    EXPECT_FALSE(d->isVisible());
}

TEST_F(BancModelisationDifferee, TheOriginSettingIsInTheRecordBeforeAnyDialog) {
    QSettings().setValue(QString::fromLatin1(cle_origine_fixe), true);
    // Cleared so that only the constructor of ModelisationDifferee, reading the stored setting,
    // can make it true again. Fits asked for before any dialog is built depend on this early
    // reading.
    ctx.etat.modele_origine_fixe = false;
    ModelisationDifferee suivant(ctx);
    EXPECT_TRUE(ctx.etat.modele_origine_fixe);
    EXPECT_FALSE(suivant.dialogue_construit());
    // The call to dialogue() builds the dialog at this point, and its box must agree with the
    // setting already in the record.
    EXPECT_TRUE(enfant<QCheckBox>(*suivant.dialogue(), "case_origine_fixe")->isChecked());
}

// The τ of each method used, side by side on one line under the buttons: the fit alone shows no
// line; each construction ticked, and a chart's logarithm view, adds its τ, inside the dialog
// and clear of every button.
TEST_F(BancDialModelisation, TheMethodsUsedGiveTheirTauSideBySide) {
    courbe(1, charge(4.9, 4.7));
    dial()->modelisation();
    DialModelisation* d = dial();
    QLabel* ligne = enfant<QLabel>(*d, "message_dial_methodes");
    EXPECT_FALSE(ligne->isVisible());
    const QString tau = texte_selon_incertitude(ctx.etat.tau, ctx.etat.u_tau, QStringLiteral("s"));
    d->fonction_asymptote();
    ASSERT_TRUE(ligne->isVisible());
    EXPECT_EQ(ligne->text(), QStringLiteral("τ : ajustement ") + tau + QStringLiteral(" · tangente ") + tau);
    d->fonction_cal_tau();
    const QString k = texte_selon_incertitude(-ctx.etat.tau * std::log(0.37), ctx.etat.u_tau, QStringLiteral("s"));
    EXPECT_TRUE(ligne->text().endsWith(QStringLiteral(" · 63 % ") + k)) << ligne->text().toStdString();
    d->fonction_asymptote();
    d->fonction_cal_tau();
    EXPECT_FALSE(ligne->isVisible());

    ctx.modele->montrer_logarithme(true);
    ASSERT_TRUE(ligne->isVisible());
    EXPECT_TRUE(ligne->text().contains(QStringLiteral(" · ln "))) << ligne->text().toStdString();
    // The workbook and the printout read the same methods from the model.
    const auto r = ctx.modele->resultats_modelisation();
    ASSERT_FALSE(r.empty());
    EXPECT_NEAR(r[0].tau_logarithme, ctx.etat.tau, 3 * std::hypot(r[0].u_tau_logarithme, ctx.etat.u_tau));
    EXPECT_TRUE(std::isnan(r[0].tau_tangente));
    d->fonction_cal_tau();
    const QRect g = ligne->geometry();
    EXPECT_TRUE(QRect(QPoint(0, 0), d->size()).contains(enfant<QWidget>(*d, "contenu")->mapTo(d, g.topLeft())));
    EXPECT_TRUE(QRect(QPoint(0, 0), d->size()).contains(enfant<QWidget>(*d, "contenu")->mapTo(d, g.bottomRight())));
    for (QPushButton* b : d->findChildren<QPushButton*>()) EXPECT_FALSE(g.intersects(b->geometry())) << b->objectName().toStdString();
    ctx.modele->montrer_logarithme(false);
    EXPECT_FALSE(ligne->text().contains(QStringLiteral(" · ln ")));
}
