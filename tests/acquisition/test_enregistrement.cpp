// Recording control and curve slots on a real main window (offscreen): a whole recording driven
// by synthetic samples, the stop, the curve choice, the eye buttons and erasing.
#include <QTest>

#include "acquisition/banc_fenetre.h"
#include "commun/enfant.h"

using Enregistrement = BancFenetre;
using Courbes = BancFenetre;

namespace {
// Text colour expected on the "Modéliser" label while that command is unavailable; black is
// expected once it can be used.
const QColor gris(0x52, 0x52, 0x52);
// Background expected on the number and frame of curve 2 while it is the active one; the inactive
// slot falls back to couleur_bk.
const QColor orange(0xED, 0x7D, 0x31);

// Compares an icon with the pixmap it should show, pixel by pixel. The icon is asked for the
// image's own size so that no scaling alters the pixels, and both sides are converted to one
// format because QImage equality also depends on the format.
bool meme_image(const QIcon& icone, const QPixmap& image) {
    return icone.pixmap(image.size()).toImage().convertToFormat(QImage::Format_ARGB32) ==
           image.toImage().convertToFormat(QImage::Format_ARGB32);
}
}  // namespace

// Follows one recording by way of the real buttons, so the signal connections made in SetUp are
// exercised along with the functions behind them. The expected values build on each other:
// redessins and detachements are running totals that are not reset between the steps.
TEST_F(Enregistrement, AWholeRecordingFromTheButtonToTheRefit) {
    QTest::mouseClick(enfant<QPushButton>(*root, "btn_acquisition_actif"), Qt::LeftButton);
    EXPECT_TRUE(ctx.etat.enregistrement);
    EXPECT_EQ(enfant<QLabel>(*root, "text_deco_gauche")->text(), "Acquisition en cours...");
    EXPECT_TRUE(enfant<QPushButton>(*root, "btn_acquisition_actif")->isHidden());
    EXPECT_FALSE(enfant<QPushButton>(*root, "btn_stop_actif")->isHidden());
    EXPECT_EQ(enfant<QPushButton>(*root, "btn_stop_actif")->pos(), QPoint(44, 0));
    EXPECT_EQ(enfant<QLabel>(*root, "label_btn1")->text(), "    Stop");
    EXPECT_EQ(texte(enfant<QLabel>(*root, "label_modelisation")), gris);
    EXPECT_FALSE(enfant<LabelCliquable>(*root, "numero_courbe1")->isEnabled());
    // While recording, a click on the chart must not detach it. The connection is checked first,
    // then its effect, with a real click that has to leave the counter at zero.
    EXPECT_FALSE(clic_graphique_connecte(ctx));
    QTest::mouseClick(ctx.legraphique, Qt::LeftButton, {}, QPoint(400, 300));
    EXPECT_EQ(detachements, 0);

    // The first sample gives the reference voltage 0.0, and 0.01 is too close to it to fire the
    // trigger. The live reading follows the samples anyway, while the clock stays at zero and
    // nothing is redrawn.
    mesures({{20, 0.0}, {20.4, 0.01}});
    EXPECT_EQ(enfant<QLabel>(*root, "valeur_mesure")->text(), "U = 0.01 V");
    EXPECT_EQ(enfant<QLabel>(*root, "text_deco_temps")->text(), "00:00:00");
    EXPECT_EQ(redessins, 0);
    mesures({{20.8, 0.6}});  // fires
    EXPECT_TRUE(enfant<PointRouge>(*root, "btn_rouge")->isHidden());
    // A minute without lines: the first sample after the gap waits for the next one to confirm it.
    mesures({{21.8, 1.5}, {22.8, 2.4}, {23.3, 2.5}, {83.3, 3.0}, {83.8, 3.1}});
    // Time counts from the sample that fired the trigger: 83.8 - 20.8 = 63 s, hence 00:01:03.
    EXPECT_EQ(enfant<QLabel>(*root, "text_deco_temps")->text(), "00:01:03");
    EXPECT_FALSE(enfant<PointRouge>(*root, "btn_rouge")->isHidden());
    // The curve starts with the reference 0.0, not with the 0.6 that fired. 2.5 is dropped because
    // it comes 0.5 s after 2.4, and 3.0 because it is the sample that waits for confirmation after
    // the gap; 3.1 confirms it and is stored.
    EXPECT_EQ(ctx.etat.mesure_tension1, (std::vector<double>{0.0, 1.5, 2.4, 3.1}));
    EXPECT_EQ(courbe(1)->dataCount(), 4);
    // Three redraws match the three values stored after the reference: 1.5, 2.4 and 3.1. Dropped
    // samples cost no replot.
    EXPECT_EQ(redessins, 3);
    EXPECT_EQ(ctx.legraphique->yAxis->range().upper, 4);  // raised by 3.1 during the recording
    // The time axis still ends at 30 although the last point lies at 63 s; it is the stop that
    // fits it to the data.
    EXPECT_EQ(ctx.legraphique->xAxis->range().upper, 30);

    QTest::mouseClick(enfant<QPushButton>(*root, "btn_stop_actif"), Qt::LeftButton);
    EXPECT_FALSE(ctx.etat.enregistrement);
    EXPECT_EQ(enfant<QLabel>(*root, "text_deco_gauche")->text(), "Acquisition arrêtée");
    EXPECT_FALSE(enfant<QPushButton>(*root, "btn_acquisition_actif")->isHidden());
    EXPECT_TRUE(enfant<QPushButton>(*root, "btn_stop_actif")->isHidden());
    EXPECT_EQ(enfant<QLabel>(*root, "label_btn1")->text(), "Acquisition");
    EXPECT_TRUE(enfant<PointRouge>(*root, "btn_rouge")->isHidden());
    EXPECT_FALSE(enfant<QPushButton>(*root, "btn_modelisation_actif")->isHidden());
    EXPECT_EQ(enfant<QPushButton>(*root, "btn_modelisation_actif")->pos(), QPoint(45, 0));
    EXPECT_EQ(texte(enfant<QLabel>(*root, "label_modelisation")), QColor(Qt::black));
    EXPECT_FALSE(enfant<BoutonPression>(*root, "btn_exporter_actif")->isHidden());
    EXPECT_EQ(enfant<BoutonPression>(*root, "btn_exporter_actif")->pos(), QPoint(179, 0));
    EXPECT_TRUE(enfant<QLabel>(*root, "btn_exporter_desactive")->isHidden());
    EXPECT_EQ(texte(enfant<QLabel>(*root, "label_exporter")), QColor(Qt::black));
    EXPECT_TRUE(enfant<LabelCliquable>(*root, "numero_courbe1")->isEnabled());
    // The stop adds a single replot to the three made during the recording, even though it changes
    // both the axes and the buttons.
    EXPECT_EQ(redessins, 4);
    EXPECT_EQ(ctx.legraphique->yAxis->range().upper, 4);   // trunc(3.1 + 0.25) + 1
    // The automatic end is the last date plus 5 %: 63 × 1.05 = 66.15, which the axis then rounds
    // up to 68.
    EXPECT_EQ(ctx.legraphique->xAxis->range().upper, 68);  // automatic end 66.15
    QTest::mouseClick(ctx.legraphique, Qt::RightButton, {}, QPoint(400, 300));
    EXPECT_EQ(detachements, 1);

    // The next recording greys Modéliser again but leaves Exporter.
    QTest::mouseClick(enfant<QPushButton>(*root, "btn_acquisition_actif"), Qt::LeftButton);
    EXPECT_TRUE(enfant<QPushButton>(*root, "btn_modelisation_actif")->isHidden());
    EXPECT_FALSE(enfant<BoutonPression>(*root, "btn_exporter_actif")->isHidden());
    EXPECT_EQ(ctx.etat.mesure_tension1.size(), 4u);  // the curve stays until the first record
}

// A recording whose trigger never fires stores no point. With both slots empty, the stop has
// nothing to fit, export or redraw, so Modéliser and Exporter stay greyed, but the chart click and
// the curve numbers must work again.
TEST_F(Enregistrement, StopWithBothCurvesEmptyRestoresTheIdleLookOnly) {
    debut_enregistrement(ctx);
    mesures({{0, 1.0}, {1, 1.0}});  // never fires
    stop_enregistrement(ctx);
    EXPECT_EQ(redessins, 0);
    EXPECT_TRUE(enfant<QPushButton>(*root, "btn_modelisation_actif")->isHidden());
    EXPECT_TRUE(enfant<BoutonPression>(*root, "btn_exporter_actif")->isHidden());
    EXPECT_FALSE(enfant<QLabel>(*root, "btn_exporter_desactive")->isHidden());
    EXPECT_EQ(texte(enfant<QLabel>(*root, "label_modelisation")), gris);
    EXPECT_EQ(enfant<QLabel>(*root, "text_deco_gauche")->text(), "Acquisition arrêtée");
    EXPECT_TRUE(clic_graphique_connecte(ctx));
    EXPECT_TRUE(enfant<LabelCliquable>(*root, "numero_courbe2")->isEnabled());
}

TEST_F(Enregistrement, StartingWhileTheModelShowsHidesItsDialogWithoutRedrawing) {
    enregistrer({0, 1, 2, 3});
    ctx.etat.affichage_modelisation = true;
    // Recording the curve has already caused replots, so the count is taken here and compared
    // after the start.
    const int avant = redessins;
    debut_enregistrement(ctx);
    // The flag is cleared by the fixture's handler for eteindre_modelisation, so this also shows
    // that the start emitted that signal.
    EXPECT_FALSE(ctx.etat.affichage_modelisation);
    EXPECT_EQ(dialogues_caches, 1);
    EXPECT_EQ(redessins, avant);
}

// No stop is called here: traiter_mesure has to end the recording by itself, and the window must
// end up as it does after the Stop button.
TEST_F(Enregistrement, ASetDurationEndsThroughTheSameStop) {
    ctx.etat.valeur_duree_saisie = 2;
    debut_enregistrement(ctx);
    // The sample at 1 fires and becomes date 0, so those at 2 and 3 get dates 1 and 2. The one at
    // 4 would be date 3, beyond the set 2 s: it ends the recording without being stored, the clock
    // stays at 00:00:02, yet its voltage still reaches the live reading.
    mesures({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}});  // dates 1 and 2 recorded, stop at 4
    EXPECT_FALSE(ctx.etat.enregistrement);
    EXPECT_FALSE(enfant<QPushButton>(*root, "btn_acquisition_actif")->isHidden());
    EXPECT_FALSE(enfant<QPushButton>(*root, "btn_modelisation_actif")->isHidden());
    EXPECT_EQ(ctx.etat.mesure_tension1, (std::vector<double>{0, 2, 3}));
    EXPECT_EQ(enfant<QLabel>(*root, "text_deco_temps")->text(), "00:00:02");
    EXPECT_EQ(enfant<QLabel>(*root, "valeur_mesure")->text(), "U = 4.00 V");
    EXPECT_TRUE(clic_graphique_connecte(ctx));
}

TEST_F(Courbes, ActivatingCurveTwoFollowsItsDataAndTheModel) {
    enregistrer({0, 1, 2});
    QTest::mouseClick(enfant<LabelCliquable>(*root, "numero_courbe2"), Qt::LeftButton);
    EXPECT_TRUE(ctx.etat.focus_courbe2);
    EXPECT_EQ(fond(enfant<LabelCliquable>(*root, "numero_courbe2")), orange);
    EXPECT_EQ(fond(enfant<QFrame>(*root, "canvas_courbe2")), orange);
    EXPECT_EQ(fond(enfant<LabelCliquable>(*root, "numero_courbe1")), couleur_bk);
    EXPECT_EQ(fond(enfant<QFrame>(*root, "canvas_courbe1")), couleur_bk);
    EXPECT_TRUE(enfant<QPushButton>(*root, "btn_modelisation_actif")->isHidden());  // curve 2 is empty
    EXPECT_EQ(texte(enfant<QLabel>(*root, "label_modelisation")), gris);
    EXPECT_TRUE(ctx.etat.affichage_tension2);
    EXPECT_TRUE(courbe(2)->visible());

    enregistrer({5, 4, 3});
    // The recording went to the active slot and left the other one untouched. The helper's trigger
    // sample, 5.5 here, is not part of the curve.
    EXPECT_EQ(ctx.etat.mesure_tension2, (std::vector<double>{5, 4, 3}));
    EXPECT_EQ(ctx.etat.mesure_tension1, (std::vector<double>{0, 1, 2}));

    // With the model shown, activating a curve with data fits again; an empty one removes it.
    ctx.etat.affichage_modelisation = true;
    // Restarts the count so that the expectations below concern just the activations and the
    // erasure that follow.
    dialogues_caches = 0;
    activer_courbe(ctx, 1);
    // The request for a new fit is merely counted by the fixture, so the model flag stays set for
    // the next steps.
    EXPECT_EQ(modelisations, 1);
    EXPECT_FALSE(enfant<QPushButton>(*root, "btn_modelisation_actif")->isHidden());
    effacer_courbe(ctx, 2);  // the inactive one: the model of curve 1 stays
    EXPECT_TRUE(ctx.etat.affichage_modelisation);
    EXPECT_EQ(dialogues_caches, 0);
    // Curve 2 was emptied just above, so this activation takes the path without data: the model is
    // switched off and its dialog hidden, with no further fit requested.
    activer_courbe(ctx, 2);
    EXPECT_FALSE(ctx.etat.affichage_modelisation);
    EXPECT_EQ(dialogues_caches, 1);
    EXPECT_EQ(modelisations, 1);
    EXPECT_TRUE(enfant<QPushButton>(*root, "btn_modelisation_actif")->isHidden());
}

TEST_F(Courbes, EyeButtonsToggleImageTooltipAndCurve) {
    enregistrer({0, 1, 2});
    installer_acquisition(ctx);  // a second install keeps one action per click
    QTest::mouseClick(enfant<QPushButton>(*root, "btn_oeil1"), Qt::LeftButton);
    // Had the second install connected the button twice, one click would toggle twice and leave
    // the curve shown.
    EXPECT_FALSE(ctx.etat.affichage_tension1);
    // The tooltip names what the next click will do, whereas the image shows the present state: a
    // crossed-out eye for a hidden curve.
    EXPECT_EQ(enfant<QPushButton>(*root, "btn_oeil1")->toolTip(), "Afficher la courbe 1");
    EXPECT_TRUE(meme_image(enfant<QPushButton>(*root, "btn_oeil1")->icon(), res.icone_oeil_barre));
    EXPECT_FALSE(courbe(1)->visible());
    QTest::mouseClick(enfant<QPushButton>(*root, "btn_oeil1"), Qt::LeftButton);
    EXPECT_TRUE(ctx.etat.affichage_tension1);
    EXPECT_EQ(enfant<QPushButton>(*root, "btn_oeil1")->toolTip(), "Masquer la courbe 1");
    EXPECT_TRUE(meme_image(enfant<QPushButton>(*root, "btn_oeil1")->icon(), res.icone_oeil));
    EXPECT_TRUE(courbe(1)->visible());

    // At start curve 2 is not drawn, yet its button offers to hide it.
    QTest::mouseClick(enfant<QPushButton>(*root, "btn_oeil2"), Qt::LeftButton);
    // The first click carries out what the button offers, hiding, so a second one is needed before
    // curve 2 is shown.
    EXPECT_FALSE(ctx.etat.affichage_tension2);
    EXPECT_EQ(enfant<QPushButton>(*root, "btn_oeil2")->toolTip(), "Afficher la courbe 2");
    QTest::mouseClick(enfant<QPushButton>(*root, "btn_oeil2"), Qt::LeftButton);
    EXPECT_TRUE(ctx.etat.affichage_tension2);
}

TEST_F(Courbes, DuringARecordingOnlyTheEyesWork) {
    enregistrer({0, 1, 2});
    debut_enregistrement(ctx);
    const int avant = redessins;
    QTest::mouseClick(enfant<LabelCliquable>(*root, "numero_courbe2"), Qt::LeftButton);
    // Called directly as well, because the disabled label stops mouse clicks but not other
    // callers: the functions themselves must refuse while a recording runs.
    activer_courbe(ctx, 2);
    effacer_courbe(ctx, 1);
    EXPECT_TRUE(ctx.etat.focus_courbe1);
    EXPECT_EQ(ctx.etat.mesure_tension1.size(), 3u);
    EXPECT_EQ(redessins, avant);
    QTest::mouseClick(enfant<QPushButton>(*root, "btn_oeil1"), Qt::LeftButton);
    EXPECT_FALSE(ctx.etat.affichage_tension1);
    // Showing or hiding a curve stays allowed while recording and redraws the chart once.
    EXPECT_EQ(redessins, avant + 1);
}

// A disabled label still opens its menu on a right press, so the protection of the points rests on
// the erase action, which must do nothing until the recording has stopped.
TEST_F(Courbes, DuringARecordingARightPressPostsTheEraseMenuWhoseEntryDoesNothing) {
    enregistrer({0, 1, 2});
    debut_enregistrement(ctx);
    ASSERT_FALSE(enfant<LabelCliquable>(*root, "numero_courbe1")->isEnabled());
    for (auto [numero, menu] :
         {std::pair{enfant<LabelCliquable>(*root, "numero_courbe1"), enfant<QMenu>(*root, "menu_effacer1")},
          std::pair{enfant<LabelCliquable>(*root, "numero_courbe2"), enfant<QMenu>(*root, "menu_effacer2")}}) {
        QTest::mousePress(numero, Qt::RightButton, {}, QPoint(5, 5));
        // The menu may appear only after the event loop has run, so the test waits up to 2 s for
        // it instead of checking at once.
        EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000)) << menu->objectName().toStdString();
        menu->actions().front()->trigger();
        // An open popup grabs the mouse, so it is closed before the next label is pressed.
        menu->hide();
    }
    EXPECT_EQ(ctx.etat.mesure_tension1.size(), 3u);
    // A left press posts nothing and changes nothing.
    QTest::mousePress(enfant<LabelCliquable>(*root, "numero_courbe2"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(enfant<QMenu>(*root, "menu_effacer2")->isVisible());
    EXPECT_TRUE(ctx.etat.focus_courbe1);
    stop_enregistrement(ctx);
    // The same entry now erases, which shows that its earlier lack of effect came from the
    // recording and not from an unconnected action. The recording received no sample, so the three
    // points were still there to erase.
    enfant<QMenu>(*root, "menu_effacer1")->actions().front()->trigger();
    EXPECT_TRUE(ctx.etat.mesure_tension1.empty());
}

TEST_F(Courbes, ErasingTheActiveCurveTakesModeliserButNotExporter) {
    enregistrer({0, 1, 2});
    ctx.etat.affichage_modelisation = true;
    effacer_courbe(ctx, 1);
    EXPECT_TRUE(ctx.etat.mesure_temps1.empty());
    EXPECT_TRUE(ctx.etat.mesure_tension1.empty());
    EXPECT_TRUE(ctx.etat.affichage_tension1);
    EXPECT_FALSE(ctx.etat.affichage_modelisation);
    EXPECT_EQ(dialogues_caches, 1);
    EXPECT_TRUE(enfant<QPushButton>(*root, "btn_modelisation_actif")->isHidden());
    // Exporter stays offered although both slots are now empty; once enabled, it is not taken back
    // by an erasure.
    EXPECT_FALSE(enfant<BoutonPression>(*root, "btn_exporter_actif")->isHidden());
    EXPECT_EQ(courbe(1)->dataCount(), 0);
}

TEST_F(Courbes, TheFittedRangeGoesWithNewDataInTheActiveCurveOrAnotherActiveCurve) {
    struct Cas {
        // Label given to SCOPED_TRACE, so that a failure names its case.
        const char* nom;
        // A plain function pointer is enough because the lambdas of the table capture nothing.
        void (*faire)(Contexte&);
        // Whether the fitted range must still be set after the action.
        bool garde;
    };
    const Cas cas[] = {
        {"a recording", [](Contexte& c) { debut_enregistrement(c); }, false},
        {"erasing the active curve", [](Contexte& c) { effacer_courbe(c, 1); }, false},
        {"erasing the other curve", [](Contexte& c) { effacer_courbe(c, 2); }, true},
        {"choosing the other curve", [](Contexte& c) { activer_courbe(c, 2); }, false},
        {"choosing the active curve again", [](Contexte& c) { activer_courbe(c, 1); }, true},
        {"ending a recording", [](Contexte& c) { stop_enregistrement(c); }, true},
    };
    // Both slots receive points and curve 1 is made active again, the state from which the table
    // starts.
    enregistrer({0, 1, 2});
    activer_courbe(ctx, 2);
    enregistrer({2, 1, 0});
    activer_courbe(ctx, 1);
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Set again for every case, since a case that drops the range leaves both ends as NAN.
        ctx.etat.plage_debut = 0.5;
        ctx.etat.plage_fin = 2;
        c.faire(ctx);
        EXPECT_EQ(ctx.etat.plage_active(), c.garde);
        // Brings curve 1 back, filled and active, for the next case. The recording must end first,
        // because undoing and choosing a curve are refused while it runs. Curve 2 is not refilled
        // after its erasure, so the case that then chooses it finds it empty.
        if (ctx.etat.enregistrement) stop_enregistrement(ctx);
        if (ctx.etat.mesure_temps1.empty()) annuler_courbe(ctx);
        if (!ctx.etat.focus_courbe1) activer_courbe(ctx, 1);
    }
}
