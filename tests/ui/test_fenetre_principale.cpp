// The main window on the offscreen platform: its initial look, its rows in each screen tier,
// the routines its controls call, the content staying centred when the window grows, and the
// images it cannot do without.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "commun/enfant.h"
#include "commun/faux_dialogues.h"
#include "core/contexte.h"
#include "core/geometrie.h"
#include "ui/fenetre_principale.h"

namespace {

// Reading the palette gives the colour without drawing the window, so these checks also work
// before show().
QColor couleur_texte(const QWidget* w) { return w->palette().color(QPalette::WindowText); }
QColor couleur_fond(const QWidget* w) { return w->palette().color(QPalette::Window); }

// Text colour of the captions under controls that are not available.
const QColor gris_inactif{0x52, 0x52, 0x52};
// Marks the box of the active curve and also frames the voltage readout.
const QColor orange{0xED, 0x7D, 0x31};
// Colour of the two-pixel frames around the title band and the chart.
const QColor gris_clair{0xD9, 0xD9, 0xD9};

// Builds a real window with fake dialogs and counts the requests it emits. The window is declared
// after the context, the dialogs and the resources it is given, so it is destroyed before them.
struct BancFenetrePrincipale : testing::Test {
    Contexte ctx;
    FauxDialogues dialogues;
    // The images are found by paths relative to the working directory, so the tests must start
    // where the images folder is. The factor 1.0 leaves the font sizes unscaled.
    Ressources res = Ressources::charger(1.0);
    std::unique_ptr<FenetrePrincipale> root;
    // Reading a missing name with [] inserts it with 0, so a check that the map is empty must come
    // before such a read.
    std::map<std::string, int> appels;  // request (signal) name -> number of emissions
    // Stays at (-1, -1) until the export menu is requested, which no real press in the tests would
    // give.
    QPoint position_exporter{-1, -1};

    // Can be called again within a test to change tier. The new window is built before the old one
    // is destroyed, and signal connections made on the old one are lost with it.
    void construire(int hauteur_ecran) {
        const Palier p = palier_pour_hauteur(hauteur_ecran);
        ctx.dialogues = &dialogues;
        root = std::make_unique<FenetrePrincipale>(ctx, res, p.h_frame_centre, p.pad_y, p.margey);
        // Must follow each rebuild, otherwise the context would keep pointing to the destroyed
        // window.
        ctx.root = root.get();
        root->resize(1024, p.h);
    }
    // Connects the current window only, so it has to be called after construire. Tests that look
    // at layout or colours do without it.
    void brancher_routines() {
        FenetrePrincipale* f = root.get();
        // Makes one counting slot per name. The lambda keeps the pointer and not a copy of the
        // text, which is fine for the string literals passed here.
        auto compter = [this](const char* nom) { return [this, nom] { ++appels[nom]; }; };
        QObject::connect(f, &FenetrePrincipale::debut_enregistrement, f, compter("debut_enregistrement"));
        QObject::connect(f, &FenetrePrincipale::stop_enregistrement, f, compter("stop_enregistrement"));
        QObject::connect(f, &FenetrePrincipale::option, f, compter("option"));
        QObject::connect(f, &FenetrePrincipale::modelisation, f, compter("modelisation"));
        QObject::connect(f, &FenetrePrincipale::activer_courbe, f,
                         [this](int n) { ++appels[n == 1 ? "activer_courbe1" : "activer_courbe2"]; });
        QObject::connect(f, &FenetrePrincipale::effacer_courbe, f,
                         [this](int n) { ++appels[n == 1 ? "effacer_courbe1" : "effacer_courbe2"]; });
        QObject::connect(f, &FenetrePrincipale::oeil_clique, f, [this](int n) { ++appels["oeil_clique" + std::to_string(n)]; });
        QObject::connect(f, &FenetrePrincipale::fermer_fenetre, f, compter("fermer_fenetre"));
        // Keeps the position as well as the count, so that a test can check where the menu would
        // open.
        QObject::connect(f, &FenetrePrincipale::menu_context_exporter, f, [this](QPoint p) {
            ++appels["menu_context_exporter"];
            position_exporter = p;
        });
    }
    // Each test starts on the 1080 tier, whose content is 1024 by 890. The tests about other
    // screens call construire again.
    void SetUp() override { construire(1080); }
};

// The window has not been shown here, so isVisible would be false for every widget. isHidden tells
// the ones that were explicitly hidden from those that will appear with the window.
TEST_F(BancFenetrePrincipale, OpensInItsInitialState) {
    EXPECT_EQ(root->windowTitle(), QStringLiteral("Tauvolt"));
    EXPECT_FALSE(root->windowIcon().isNull());
    EXPECT_EQ(enfant<QLabel>(*root, "label_titre")->text(), QStringLiteral("Tauvolt"));
    EXPECT_EQ(enfant<QLabel>(*root, "valeur_mesure")->text(), QStringLiteral("U = .... V"));
    EXPECT_EQ(enfant<QLabel>(*root, "text_deco_gauche")->text(), QStringLiteral("Acquisition arrêtée"));
    EXPECT_EQ(enfant<QLabel>(*root, "text_deco_temps")->text(), QStringLiteral("00:00:00"));
    EXPECT_EQ(enfant<QLabel>(*root, "label_courbes")->text(), QStringLiteral("Courbes"));
    EXPECT_TRUE(enfant<PointRouge>(*root, "btn_rouge")->isHidden());
    // A QRect made from two corners includes both of them, so the dot is 11 pixels wide and high,
    // with its centre at (450, 12) in the status bar.
    EXPECT_EQ(enfant<PointRouge>(*root, "btn_rouge")->geometry(), QRect(QPoint(445, 7), QPoint(455, 17)));

    for (QLabel* l : {enfant<QLabel>(*root, "label_btn1"), enfant<QLabel>(*root, "label_option"),
                      enfant<QLabel>(*root, "label_modelisation"), enfant<QLabel>(*root, "label_exporter")})
        EXPECT_EQ(couleur_texte(l), gris_inactif) << l->objectName().toStdString();
    // The list type is written out because the pointers have different classes, from which no
    // common type would be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{
             enfant<QPushButton>(*root, "btn_acquisition_actif"), enfant<QPushButton>(*root, "btn_stop_actif"),
             enfant<QPushButton>(*root, "btn_option_actif"), enfant<QPushButton>(*root, "btn_modelisation_actif"),
             enfant<BoutonPression>(*root, "btn_exporter_actif")})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    // The disabled looks are a mix of buttons and plain labels, which is why each is fetched under
    // its own class.
    for (QWidget* w : std::initializer_list<QWidget*>{enfant<QPushButton>(*root, "btn_acquisition_desactive"),
                                                      enfant<QPushButton>(*root, "btn_option_desactive"),
                                                      enfant<QLabel>(*root, "btn_modelisation_desactive"),
                                                      enfant<QLabel>(*root, "btn_exporter_desactive")})
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();

    // Curve 1 is the active curve; both curves show the open eye.
    EXPECT_EQ(couleur_fond(enfant<QFrame>(*root, "canvas_courbe1")), orange);
    EXPECT_EQ(couleur_fond(enfant<LabelCliquable>(*root, "numero_courbe1")), orange);
    EXPECT_EQ(couleur_fond(enfant<QFrame>(*root, "canvas_courbe2")), couleur_bk);
    EXPECT_EQ(couleur_fond(enfant<LabelCliquable>(*root, "numero_courbe2")), couleur_bk);
    EXPECT_EQ(couleur_texte(enfant<LabelCliquable>(*root, "numero_courbe1")), QColor(0xDD, 0x00, 0x00));
    EXPECT_EQ(couleur_texte(enfant<LabelCliquable>(*root, "numero_courbe2")), QColor(0x04, 0x97, 0xF2));
    EXPECT_EQ(enfant<QPushButton>(*root, "btn_oeil1")->iconSize(), res.icone_oeil.size());
}

// The buttons that start hidden are checked too, so their pointer and tooltip must be set when the
// window is built and not when they are first placed.
TEST_F(BancFenetrePrincipale, EachControlHasItsPointerAndTooltip) {
    struct Cas {
        QWidget* w;
        Qt::CursorShape pointeur;
        // An empty text means no tooltip. The active options button has none although it shows the
        // hand.
        const char* bulle;
    };
    const Cas cas[] = {
        {enfant<LabelCliquable>(*root, "numero_courbe1"), Qt::PointingHandCursor,
         "Activer la courbe 1 (touche 1)\nClic droit : effacer la courbe ou y ouvrir un fichier (Ctrl+O pour la "
         "courbe active)\nCtrl+Z : annuler le dernier effacement, remplacement ou enregistrement"},
        {enfant<LabelCliquable>(*root, "numero_courbe2"), Qt::PointingHandCursor,
         "Activer la courbe 2 (touche 2)\nClic droit : effacer la courbe ou y ouvrir un fichier (Ctrl+O pour la "
         "courbe active)\nCtrl+Z : annuler le dernier effacement, remplacement ou enregistrement"},
        {enfant<QPushButton>(*root, "btn_oeil1"), Qt::PointingHandCursor, "Masquer la courbe 1"},
        {enfant<QPushButton>(*root, "btn_oeil2"), Qt::PointingHandCursor, "Masquer la courbe 2"},
        {enfant<QPushButton>(*root, "btn_acquisition_actif"), Qt::PointingHandCursor,
         "Démarrer l'acquisition (Espace)"},
        {enfant<QPushButton>(*root, "btn_stop_actif"), Qt::PointingHandCursor, "Arrêter l'acquisition (Espace)"},
        {enfant<QPushButton>(*root, "btn_option_actif"), Qt::PointingHandCursor, ""},
        {enfant<QPushButton>(*root, "btn_modelisation_actif"), Qt::PointingHandCursor,
         "Modéliser la courbe active (Ctrl+M)"},
        {enfant<BoutonPression>(*root, "btn_exporter_actif"), Qt::PointingHandCursor, "Exporter les mesures (Ctrl+E)"},
        {enfant<QPushButton>(*root, "btn_acquisition_desactive"), Qt::ArrowCursor, ""},
        {enfant<QPushButton>(*root, "btn_option_desactive"), Qt::ArrowCursor, ""},
        {enfant<QLabel>(*root, "btn_modelisation_desactive"), Qt::ArrowCursor, ""},
        {enfant<QLabel>(*root, "btn_exporter_desactive"), Qt::ArrowCursor, ""},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.w->objectName().toStdString());
        // The disabled looks keep the plain arrow, so the pointer does not promise an action that
        // a click would not give.
        EXPECT_EQ(c.w->cursor().shape(), c.pointeur);
        EXPECT_EQ(c.w->toolTip(), QString::fromUtf8(c.bulle));
    }
}

// Rows 0 to 6 for each screen tier: where the chart frame begins, where the status bar ends,
// and the logo lying over the title band.
TEST_F(BancFenetrePrincipale, RowsFollowTheScreenTier) {
    struct Cas {
        // The chart start is written as a sum: top margin, then the 74-pixel title band, then the
        // gap below it. On the 1080 tier that is 50 + 74 + 39 = 163.
        int hauteur_ecran, debut_graphique, fin;
    };
    const Cas cas[] = {
        {1200, 60 + 74 + 39, 900}, {1080, 50 + 74 + 39, 890}, {960, 40 + 74 + 39, 880},
        {864, 30 + 74 + 29, 750},  {768, 20 + 74 + 21, 724},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.hauteur_ecran);
        // Replaces the window from SetUp. Pointers to widgets fetched before this call would be
        // dangling, so each check looks its widget up again.
        construire(c.hauteur_ecran);
        const Palier p = palier_pour_hauteur(c.hauteur_ecran);
        EXPECT_EQ(enfant<QWidget>(*root, "fenetre")->geometry(), QRect(0, 0, 1024, c.fin));
        EXPECT_EQ(enfant<QFrame>(*root, "canvas_titre")->geometry(), QRect(38, p.margey, 948, 74));
        // The logo starts 17 pixels above the title band and is 115 high, so it passes the bottom
        // of the 74-pixel band by 115 - 17 - 74 = 24 pixels.
        EXPECT_EQ(enfant<QLabel>(*root, "canvas_image_logo_app")->geometry(), QRect(32, p.margey - 17, 117, 115));
        EXPECT_EQ(enfant<QFrame>(*root, "frame_centre")->geometry(),
                  QRect(34, c.debut_graphique, 954, p.h_frame_centre));
        EXPECT_EQ(enfant<QFrame>(*root, "canvas_medias")->geometry(), QRect(0, 0, 954, p.h_frame_centre));
        // The frame line takes 2 pixels on each side, so the usable area is 4 pixels smaller both
        // ways: 954 gives 950.
        EXPECT_EQ(enfant<QFrame>(*root, "canvas_medias")->contentsRect(), QRect(2, 2, 950, p.h_frame_centre - 4));
        // The dashboard starts one pixel further right than the chart frame, at 35 against 34,
        // with the same width.
        EXPECT_EQ(enfant<QFrame>(*root, "tableau_de_bord")->geometry(),
                  QRect(35, c.debut_graphique + p.h_frame_centre + p.pad_y, 954, 114));
        EXPECT_EQ(enfant<QFrame>(*root, "canvas_deco")->geometry(), QRect(0, c.fin - 30, 1024, 30));
        // The static function works out the content height from the tier values alone. It must
        // agree with the bottom of the status bar in the built window, or the two calculations
        // have drifted apart.
        EXPECT_EQ(FenetrePrincipale::hauteur_contenu(p.h_frame_centre, p.pad_y, p.margey), c.fin);
    }
}

TEST_F(BancFenetrePrincipale, AtTheLowestTierTheChartCoversTheBottomOfTheLogo) {
    construire(768);
    // The logo spans y = 3 to 117 and the chart frame starts at 115: on the logo's last lines
    // the chart frame, built later, lies on top.
    EXPECT_EQ(enfant<QLabel>(*root, "canvas_image_logo_app")->geometry().top(), 3);
    EXPECT_EQ(enfant<QLabel>(*root, "canvas_image_logo_app")->geometry().bottom(), 117);
    // The point (60, 116) lies inside both the logo and the chart frame, so the answer depends on
    // their stacking order.
    QWidget* dessus = enfant<QWidget>(*root, "fenetre")->childAt(60, 116);
    ASSERT_NE(dessus, nullptr);
    // childAt returns the innermost widget, which may be a child of the chart frame, so both
    // possibilities are accepted.
    EXPECT_TRUE(dessus == enfant<QFrame>(*root, "frame_centre") ||
                enfant<QFrame>(*root, "frame_centre")->isAncestorOf(dessus));
    // One pixel above the chart frame the logo is on top again, which shows that it is covered and
    // not cut short.
    EXPECT_EQ(enfant<QWidget>(*root, "fenetre")->childAt(60, 114), enfant<QLabel>(*root, "canvas_image_logo_app"));
}

// Positions are relative to the parent widget. Neighbouring frames overlap: the left button canvas
// ends at x = 313 while the readout frame starts at 300. The curve boxes and eye boxes share 3
// pixels, since the first is 46 wide and the second starts at 43. Changing one size therefore
// affects what is seen of its neighbour.
TEST_F(BancFenetrePrincipale, DashboardWidgetsStandInTheirPlaces) {
    struct Cas {
        QWidget* w;
        QRect attendu;
    };
    const Cas cas[] = {
        {enfant<QFrame>(*root, "canvas_bouton_gauche"), {0, 10, 314, 104}},
        {enfant<QFrame>(*root, "frame_tension"), {300, 2, 272, 82}},
        {enfant<QFrame>(*root, "frame_boutons_courbes"), {562, 2, 89, 185}},
        {enfant<QFrame>(*root, "canvas_bouton_droit"), {654, 10, 314, 104}},
        {enfant<QFrame>(*root, "canvas_tension"), {0, 0, 266, 81}},
        {enfant<QFrame>(*root, "canvas_courbe1"), {0, 0, 46, 42}},
        {enfant<QFrame>(*root, "canvas_oeil1"), {43, 0, 46, 42}},
        {enfant<QFrame>(*root, "canvas_courbe2"), {0, 39, 46, 42}},
        {enfant<QFrame>(*root, "canvas_oeil2"), {43, 39, 46, 42}},
    };
    for (const auto& c : cas) EXPECT_EQ(c.w->geometry(), c.attendu) << c.w->objectName().toStdString();

    // For these widgets only the top-left corner is fixed here. The width of a text label follows
    // from its font.
    struct Coin {
        QWidget* w;
        QPoint attendu;
    };
    // The active modelling and export buttons lie one pixel up and left of their disabled images,
    // for example (45, 0) against (46, 1).
    const Coin coins[] = {
        {enfant<QLabel>(*root, "valeur_mesure"), {10, 15}},
        {enfant<LabelCliquable>(*root, "numero_courbe1"), {6, 4}},
        {enfant<LabelCliquable>(*root, "numero_courbe2"), {7, 4}},
        {enfant<QPushButton>(*root, "btn_oeil1"), {4, 9}},
        {enfant<QPushButton>(*root, "btn_oeil2"), {4, 9}},
        {enfant<QLabel>(*root, "label_courbes"), {10, 88}},
        {enfant<QPushButton>(*root, "btn_acquisition_actif"), {44, 0}},
        {enfant<QPushButton>(*root, "btn_acquisition_desactive"), {44, 0}},
        {enfant<QPushButton>(*root, "btn_stop_actif"), {44, 0}},
        {enfant<QLabel>(*root, "label_btn1"), {36, 80}},
        {enfant<QPushButton>(*root, "btn_option_actif"), {180, 0}},
        {enfant<QPushButton>(*root, "btn_option_desactive"), {180, 0}},
        {enfant<QLabel>(*root, "label_option"), {185, 80}},
        {enfant<QPushButton>(*root, "btn_modelisation_actif"), {45, 0}},
        {enfant<QLabel>(*root, "label_modelisation"), {40, 80}},
        {enfant<BoutonPression>(*root, "btn_exporter_actif"), {179, 0}},
        {enfant<QLabel>(*root, "label_exporter"), {182, 80}},
        {enfant<QLabel>(*root, "btn_modelisation_desactive"), {46, 1}},
        {enfant<QLabel>(*root, "btn_exporter_desactive"), {180, 1}},
        {enfant<QLabel>(*root, "text_deco"), {720, 6}},
        {enfant<QLabel>(*root, "text_deco_gauche"), {10, 6}},
        {enfant<QLabel>(*root, "text_deco_temps"), {470, 4}},
    };
    for (const auto& c : coins) EXPECT_EQ(c.w->pos(), c.attendu) << c.w->objectName().toStdString();

    // The readout is ten digits wide; a full voltage text fits in it.
    const QFontMetrics fm(enfant<QLabel>(*root, "valeur_mesure")->font());
    // Measured in the label's own font, so the check still holds if the font or its size changes.
    EXPECT_GE(enfant<QLabel>(*root, "valeur_mesure")->width(), 10 * fm.horizontalAdvance(u'0'));
    EXPECT_GE(enfant<QLabel>(*root, "valeur_mesure")->width(), fm.horizontalAdvance(QStringLiteral("U = 4.98 V")));
}

// The disabled modelling image stays in place under the active button. Showing the button must
// cover it and hiding the button must uncover it, which fails if the image is stacked above.
TEST_F(BancFenetrePrincipale, APlacedButtonCoversTheDisabledImage) {
    root->show();
    enfant<QPushButton>(*root, "btn_modelisation_actif")->show();
    EXPECT_EQ(enfant<QFrame>(*root, "canvas_bouton_droit")->childAt(60, 30),
              enfant<QPushButton>(*root, "btn_modelisation_actif"));
    enfant<QPushButton>(*root, "btn_modelisation_actif")->hide();
    EXPECT_EQ(enfant<QFrame>(*root, "canvas_bouton_droit")->childAt(60, 30),
              enfant<QLabel>(*root, "btn_modelisation_desactive"));
}

TEST_F(BancFenetrePrincipale, IntentsPlaceAndRemoveWhatTheyInvolve) {
    // isVisible is true only when the parents are shown too, so the window must be shown before
    // the helper below means anything.
    root->show();
    auto visible = [&](const char* nom) { return enfant<QWidget>(*root, nom)->isVisible(); };
    auto noir = [&](const char* nom) {
        return enfant<QLabel>(*root, nom)->palette().color(QPalette::WindowText) == QColor(Qt::black);
    };
    auto pos = [&](const char* nom) { return enfant<QWidget>(*root, nom)->pos(); };

    // Enabling the commands swaps the acquisition and options looks and turns their captions
    // black. Modelling and export are offered separately, further down.
    root->activer_commandes();
    EXPECT_TRUE(visible("btn_acquisition_actif") && visible("btn_option_actif"));
    EXPECT_FALSE(visible("btn_acquisition_desactive") || visible("btn_option_desactive"));
    EXPECT_EQ(pos("btn_acquisition_actif"), QPoint(44, 0));
    EXPECT_EQ(pos("btn_option_actif"), QPoint(180, 0));
    EXPECT_TRUE(noir("label_btn1") && noir("label_option"));

    // The recording state and the red dot are set by separate calls, so the dot can be switched
    // while a recording is running.
    root->montrer_enregistrement(true);
    root->montrer_point_rouge(true);
    EXPECT_TRUE(visible("btn_stop_actif") && !visible("btn_acquisition_actif"));
    EXPECT_EQ(pos("btn_stop_actif"), QPoint(44, 0));
    EXPECT_EQ(enfant<QLabel>(*root, "label_btn1")->text(), QStringLiteral("    Stop"));
    EXPECT_EQ(enfant<QLabel>(*root, "text_deco_gauche")->text(), QStringLiteral("Acquisition en cours..."));
    // Both digits are disabled during a recording, which keeps the user from changing or erasing a
    // curve through them meanwhile.
    EXPECT_FALSE(enfant<QWidget>(*root, "numero_courbe1")->isEnabled() ||
                 enfant<QWidget>(*root, "numero_courbe2")->isEnabled());
    root->montrer_enregistrement(false);
    // Ending the recording also hides the red dot, with no call to montrer_point_rouge(false).
    EXPECT_TRUE(visible("btn_acquisition_actif") && !visible("btn_stop_actif") && !visible("btn_rouge"));
    EXPECT_EQ(enfant<QLabel>(*root, "label_btn1")->text(), QStringLiteral("Acquisition"));
    EXPECT_EQ(enfant<QLabel>(*root, "text_deco_gauche")->text(), QStringLiteral("Acquisition arrêtée"));
    EXPECT_TRUE(enfant<QWidget>(*root, "numero_courbe1")->isEnabled() &&
                enfant<QWidget>(*root, "numero_courbe2")->isEnabled());

    // Going through both states twice shows that the widgets come back after being removed and
    // that nothing is left over from the first round.
    for (bool offert : {true, false, true, false}) {
        root->offrir_modelisation(offert);
        root->offrir_export(offert);
        EXPECT_EQ(visible("btn_modelisation_actif"), offert);
        EXPECT_TRUE(visible("btn_modelisation_desactive"));  // drawn under the button
        EXPECT_EQ(visible("btn_exporter_actif"), offert);
        // Unlike the modelling image, the disabled export image is hidden while its button is
        // offered.
        EXPECT_EQ(visible("btn_exporter_desactive"), !offert);
        EXPECT_EQ(noir("label_modelisation"), offert);
        EXPECT_EQ(noir("label_exporter"), offert);
    }
    // The buttons were hidden by the last round, but they keep their position, so repeated placing
    // has not moved them.
    EXPECT_EQ(pos("btn_modelisation_actif"), QPoint(45, 0));
    EXPECT_EQ(pos("btn_exporter_actif"), QPoint(179, 0));
}

TEST_F(BancFenetrePrincipale, ActiveButtonsCallTheirRoutines) {
    brancher_routines();
    root->show();
    struct Cas {
        QPushButton* b;
        const char* routine;
    };
    const Cas cas[] = {
        {enfant<QPushButton>(*root, "btn_acquisition_actif"), "debut_enregistrement"},
        {enfant<QPushButton>(*root, "btn_stop_actif"), "stop_enregistrement"},
        {enfant<QPushButton>(*root, "btn_option_actif"), "option"},
        {enfant<QPushButton>(*root, "btn_modelisation_actif"), "modelisation"},
    };
    for (const auto& c : cas) {
        // The buttons start hidden. Showing one at a time and hiding it afterwards also keeps
        // acquisition and stop apart, as both stand at (44, 0).
        c.b->show();
        QTest::mouseClick(c.b, Qt::LeftButton);
        EXPECT_EQ(appels[c.routine], 1) << c.routine;
        c.b->hide();
    }
    // Nothing else ran: one call per button, and the eye buttons are left to the curve slots.
    int total = 0;
    // Adds up the counters of all connected requests, so a button that also triggered something
    // else would raise the total above 4. The eye is clicked after this sum for that reason.
    for (const auto& [nom, n] : appels) total += n;
    EXPECT_EQ(total, 4);
    QTest::mouseClick(enfant<QPushButton>(*root, "btn_oeil1"), Qt::LeftButton);
    EXPECT_EQ(appels["oeil_clique1"], 1);
}

// Without the board the status bar offers "Ouvrir…" beside "Démonstration", in its look; a click
// asks, from the event loop, for the file dialog into the active curve, as Ctrl+O does.
TEST_F(BancFenetrePrincipale, OuvrirStandsBesideDemonstrationWhileTheBoardIsMissing) {
    std::vector<int> ouvertures;
    QObject::connect(root.get(), &FenetrePrincipale::ouvrir_fichier, root.get(),
                     [&](int numero) { ouvertures.push_back(numero); });
    root->show();
    auto* demo = enfant<QPushButton>(*root, "btn_demonstration_deco");
    auto* ouvrir = enfant<QPushButton>(*root, "btn_ouvrir_deco");
    // The button exists from the start but stays hidden until the window is told that the board is
    // missing.
    EXPECT_FALSE(ouvrir->isVisible());

    root->montrer_carte_absente(true);
    // ASSERT, because the geometry checks below say little about buttons that are not laid out and
    // shown.
    ASSERT_TRUE(demo->isVisible() && ouvrir->isVisible());
    EXPECT_EQ(ouvrir->text(), QStringLiteral("Ouvrir…"));
    EXPECT_EQ(ouvrir->parentWidget(), demo->parentWidget());
    // Same parent, same middle height and further right: the two buttons form one row whatever
    // their exact sizes. The next checks make sure that the new one fits in the bar and that its
    // text is not cut.
    EXPECT_EQ(ouvrir->geometry().center().y(), demo->geometry().center().y());
    EXPECT_GT(ouvrir->x(), demo->geometry().right());
    EXPECT_TRUE(ouvrir->parentWidget()->rect().contains(ouvrir->geometry()));
    EXPECT_GE(ouvrir->width(), ouvrir->fontMetrics().horizontalAdvance(ouvrir->text()));
    EXPECT_EQ(ouvrir->styleSheet(), demo->styleSheet());
    EXPECT_EQ(ouvrir->font(), demo->font());
    EXPECT_EQ(ouvrir->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(ouvrir->toolTip().isEmpty());

    for (bool courbe1 : {true, false}) {
        // The curve number sent with the request follows this flag: true gives 1, false gives 2.
        // It is changed between clicks to show that it is not fixed when the button is created.
        ctx.etat.focus_courbe1 = courbe1;
        QTest::mouseClick(ouvrir, Qt::LeftButton);
        // Right after the click the count is still that of the previous round, 0 and then 1. A
        // request sent directly from the click handler would already have raised it.
        EXPECT_EQ(ouvertures.size(), courbe1 ? 0u : 1u) << "the dialog must not open under the click";
        // Runs the event loop until the delayed request arrives, for at most 5 seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ouvertures.size() == (courbe1 ? 1u : 2u); }, 5000));
        EXPECT_EQ(ouvertures.back(), courbe1 ? 1 : 2);
        EXPECT_TRUE(ouvrir->isEnabled()) << "it stays offered for the next file";
    }

    // A board (or the simulated voltmeter) found: both go, the right-hand text comes back.
    root->montrer_carte_absente(false);
    EXPECT_FALSE(demo->isVisible() || ouvrir->isVisible());
    EXPECT_TRUE(enfant<QLabel>(*root, "text_deco")->isVisible());
    // The buttons must come back when the board is lost again, so hiding them is not final.
    root->montrer_carte_absente(true);
    EXPECT_TRUE(ouvrir->isVisible());
}

TEST_F(BancFenetrePrincipale, ExporterOpensItsMenuOnALeftPress) {
    brancher_routines();
    root->show();
    enfant<BoutonPression>(*root, "btn_exporter_actif")->show();
    // The menu belongs to the left button: a right press must not open it.
    QTest::mousePress(enfant<BoutonPression>(*root, "btn_exporter_actif"), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(appels["menu_context_exporter"], 0);
    QTest::mouseRelease(enfant<BoutonPression>(*root, "btn_exporter_actif"), Qt::RightButton, {}, QPoint(5, 5));
    QTest::mousePress(enfant<BoutonPression>(*root, "btn_exporter_actif"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(appels["menu_context_exporter"], 1);
    // The request carries screen coordinates, which is what a popup menu needs, and not the (5, 5)
    // inside the button.
    EXPECT_EQ(position_exporter, enfant<BoutonPression>(*root, "btn_exporter_actif")->mapToGlobal(QPoint(5, 5)));
    // The button must not look pressed while the menu is open, even though the mouse button has
    // not been released yet.
    EXPECT_FALSE(enfant<BoutonPression>(*root, "btn_exporter_actif")->isDown());
    QTest::mouseRelease(enfant<BoutonPression>(*root, "btn_exporter_actif"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(appels["menu_context_exporter"], 1);  // the release is no second action
}

TEST_F(BancFenetrePrincipale, TheDigitsActivateOrOfferToErase) {
    brancher_routines();
    root->show();
    // The digits act on the press, so no release is needed for the curve to change.
    QTest::mousePress(enfant<LabelCliquable>(*root, "numero_courbe2"), Qt::LeftButton);
    EXPECT_EQ(appels["activer_courbe2"], 1);
    EXPECT_EQ(appels["activer_courbe1"], 0);

    QTest::mousePress(enfant<LabelCliquable>(*root, "numero_courbe1"), Qt::RightButton);
    EXPECT_EQ(appels["activer_courbe1"], 0);
    // The menu is visible as soon as the press returns, so it opens without blocking. A menu that
    // ran its own loop would hold the test here.
    ASSERT_TRUE(enfant<QMenu>(*root, "menu_effacer1")->isVisible());
    ASSERT_EQ(enfant<QMenu>(*root, "menu_effacer1")->actions().size(), 2);
    EXPECT_EQ(enfant<QMenu>(*root, "menu_effacer1")->actions()[1]->text(),
              QString::fromUtf8("Ouvrir un fichier dans la courbe 1…"));
    // Erasing is the first action and opening a file the second. The checks rely on this order.
    QAction* effacer = enfant<QMenu>(*root, "menu_effacer1")->actions().first();
    EXPECT_EQ(effacer->text(), QStringLiteral("Effacer la courbe 1"));
    // Triggers the action directly, without a click on the menu. The menu is therefore still open
    // and is closed by hand on the next line.
    effacer->trigger();
    enfant<QMenu>(*root, "menu_effacer1")->hide();
    EXPECT_EQ(appels["effacer_courbe1"], 1);
    EXPECT_EQ(appels["effacer_courbe2"], 0);

    // The second menu is used without having been opened, so its actions must already exist once
    // the window is built.
    enfant<QMenu>(*root, "menu_effacer2")->actions().first()->trigger();
    EXPECT_EQ(enfant<QMenu>(*root, "menu_effacer2")->actions().first()->text(), QStringLiteral("Effacer la courbe 2"));
    EXPECT_EQ(appels["effacer_courbe2"], 1);

    // A disabled digit (during a recording) ignores the mouse.
    enfant<LabelCliquable>(*root, "numero_courbe1")->setEnabled(false);
    // The earlier presses on this digit were right clicks, so its activation count is still 0 and
    // must stay there.
    QTest::mousePress(enfant<LabelCliquable>(*root, "numero_courbe1"), Qt::LeftButton);
    EXPECT_EQ(appels["activer_courbe1"], 0);
}

// While disabled (during a recording) each digit stays readable on its box: some of its pixels
// differ from the box's background, whether the box is the active orange or the idle grey.
TEST_F(BancFenetrePrincipale, ADisabledDigitStaysReadable) {
    // The first digit stands on the orange box and the second on the idle one, so both backgrounds
    // are covered without changing the active curve.
    for (LabelCliquable* chiffre :
         {enfant<LabelCliquable>(*root, "numero_courbe1"), enfant<LabelCliquable>(*root, "numero_courbe2")}) {
        chiffre->setEnabled(false);
        const QImage rendu = chiffre->grab().toImage();
        // A pixel near the corner stands for the background, which assumes that the digit does not
        // reach it.
        const QRgb fond = rendu.pixel(1, 1);
        int differents = 0;
        for (int y = 0; y < rendu.height(); ++y)
            for (int x = 0; x < rendu.width(); ++x) differents += rendu.pixel(x, y) != fond;
        // The limit of 20 pixels asks for a visible shape and not just a few stray pixels. A digit
        // drawn in the colour of its box would give 0.
        EXPECT_GT(differents, 20) << chiffre->objectName().toStdString();
    }
}

TEST_F(BancFenetrePrincipale, DisabledLooksDoNothing) {
    brancher_routines();
    root->show();
    // Qt passes a click that a label ignores on to its parents, so this also shows that no parent
    // turns it into a request.
    for (QWidget* w : std::initializer_list<QWidget*>{enfant<QPushButton>(*root, "btn_acquisition_desactive"),
                                                      enfant<QPushButton>(*root, "btn_option_desactive"),
                                                      enfant<QLabel>(*root, "btn_modelisation_desactive"),
                                                      enfant<QLabel>(*root, "btn_exporter_desactive")})
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(20, 20));
    // An empty map proves that none of the connected requests was emitted, which is stronger than
    // checking chosen names.
    EXPECT_TRUE(appels.empty());
}

TEST_F(BancFenetrePrincipale, ClosingAsksForConfirmationUnlessAllowed) {
    brancher_routines();
    root->show();
    // The close is refused at first: close() returns false and the window stays open until
    // permission is given.
    EXPECT_FALSE(root->close());
    // The question opens from the event loop, once the close handler has returned.
    EXPECT_EQ(appels["fermer_fenetre"], 0);
    // Waiting lets the event loop deliver the delayed request for confirmation.
    EXPECT_TRUE(QTest::qWaitFor([&] { return appels["fermer_fenetre"] == 1; }));
    EXPECT_TRUE(root->isVisible());
    root->autoriser_fermeture();
    EXPECT_TRUE(root->close());
    // The count is still 1, so the allowed close did not ask a second time.
    EXPECT_EQ(appels["fermer_fenetre"], 1);
}

TEST_F(BancFenetrePrincipale, EnlargingKeepsTheContentCentredAtTheTop) {
    root->show();
    root->resize(1400, 1000);
    // The spare width is shared between the sides: (1400 - 1024) / 2 = 188. The spare height, 1000
    // - 890 = 110, stays below the content.
    EXPECT_EQ(enfant<QWidget>(*root, "fenetre")->geometry(), QRect(188, 0, 1024, 890));
    const QImage rendu = root->grab().toImage();
    EXPECT_EQ(rendu.pixelColor(5, 5), couleur_bk);
    EXPECT_EQ(rendu.pixelColor(1395, 995), couleur_bk);
    // y = 900 is just past the content, which ends at 890, so the window's own background must
    // show there.
    EXPECT_EQ(rendu.pixelColor(188 + 500, 900), couleur_bk);         // under the status bar
    EXPECT_EQ(rendu.pixelColor(188 + 500, 400), QColor(Qt::white));  // the chart area
    // Going back to the first size must remove the offset, so the position is worked out again on
    // each resize.
    root->resize(1024, 890);
    EXPECT_EQ(enfant<QWidget>(*root, "fenetre")->geometry(), QRect(0, 0, 1024, 890));
}

// Renders the window as the user sees it and checks the colours of frames, bands and boxes.
// The picture is left in the build folder for a look.
TEST_F(BancFenetrePrincipale, FramesAndBandsRenderInTheirColours) {
    root->show();
    const QImage rendu = root->grab().toImage();
    rendu.save(QStringLiteral(TAUVOLT_BINARY_DIR "/main-window.png"));
    // The coordinates below are pixels of this picture, so they hold only if it has the window's
    // size, with one pixel per unit. Otherwise the test stops here.
    ASSERT_EQ(rendu.size(), QSize(1024, 890));
    struct Cas {
        int x, y;
        QColor attendu;
        const char* quoi;
    };
    // The points sit on both sides of an edge. The title band covers x = 38 to 985, so 985 is
    // frame and 986 is background. Dashboard points are written as sums: the dashboard starts at
    // (35, 733), the readout frame at (300, 2) inside it, then comes the offset within the frame.
    const Cas cas[] = {
        {500, 10, couleur_bk, "top margin"},
        {500, 50, gris_clair, "title band frame, top line"},
        {500, 51, gris_clair, "title band frame, second line"},
        {500, 52, couleur_bk, "title band inside"},
        {985, 90, gris_clair, "title band frame, right side"},
        {986, 90, couleur_bk, "right of the title band"},
        {34, 400, gris_clair, "chart frame, left side"},
        {36, 400, QColor(Qt::white), "chart area"},
        {987, 712, gris_clair, "chart frame, bottom-right corner"},
        {988, 400, couleur_bk, "right of the chart"},
        {35 + 300 + 1, 733 + 2 + 40, orange, "readout frame"},
        {35 + 300 + 20, 733 + 2 + 20, QColor(0xF0, 0xF0, 0xF0), "readout background"},
        {35 + 562 + 20, 733 + 2 + 38, orange, "curve 1 box"},
        {35 + 562 + 20, 733 + 2 + 41 + 30, couleur_bk, "curve 2 box"},
        {449, 872, QColor(0xFF, 0x00, 0x00), "status bar red base"},
    };
    for (const auto& c : cas) {
        const QColor vu = rendu.pixelColor(c.x, c.y);
        // Pure red in the table selects the tolerant check. The other colours must match exactly.
        if (c.attendu == QColor(0xFF, 0x00, 0x00)) {
            // The band image covers the red base: reddish, not exactly red.
            EXPECT_GT(vu.red(), 150) << c.quoi;
            EXPECT_LT(vu.green(), 120) << c.quoi;
        } else {
            EXPECT_EQ(vu, c.attendu) << c.quoi << " at " << c.x << "," << c.y << ": " << vu.name().toStdString();
        }
    }
    // The recording dot, once shown, is red at its centre.
    enfant<PointRouge>(*root, "btn_rouge")->show();
    // The status bar starts at y = 860 on this tier and the centre of the dot is at (450, 12)
    // inside it.
    EXPECT_EQ(root->grab().toImage().pixelColor(450, 860 + 12), QColor(0xFF, 0x00, 0x00));
}

// Copies the images folder into a scratch working directory, so that a file can go missing.
struct BancRessources : testing::Test {
    // The folder and its contents are deleted when the fixture is destroyed, so the tests can
    // damage the images without touching the source folder.
    QTemporaryDir dossier;
    // Read when the fixture is constructed, before SetUp changes the directory.
    QString ancien = QDir::currentPath();
    void SetUp() override {
        // A failed ASSERT in SetUp keeps the test body from running, so no test renames or
        // truncates files in the real folder.
        ASSERT_TRUE(dossier.isValid());
        QDir().mkpath(dossier.filePath(QStringLiteral("images")));
        const QDir source(QStringLiteral(TAUVOLT_SOURCE_DIR "/images"));
        for (const QString& f : source.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(source.filePath(f), dossier.filePath(QStringLiteral("images/") + f)));
        // Done last, once the copy is complete. From here on the relative image paths lead to the
        // scratch copy.
        QDir::setCurrent(dossier.path());
    }
    // Runs before the temporary folder is deleted. Some systems refuse to remove a directory that
    // is still the current one.
    void TearDown() override { QDir::setCurrent(ancien); }
};

// Turns the outcome into text that can be searched. Another kind of exception is not caught and
// fails the test. The text returned without an error holds no image path, so a search for one
// fails as it should.
std::string message_pour(const std::function<void()>& f) {
    try {
        f();
    } catch (const ErreurRessource& e) {
        return e.what();
    }
    return "(no error)";
}

TEST_F(BancRessources, EachMissingImageIsNamed) {
    const char* fichiers[] = {
        "logo_cadre.png",
        "btn_acquisition_actif.png",
        "btn_acquisition_desactive.png",
        "btn_stop_actif.png",
        "btn_options_actif.png",
        "btn_options_desactive.png",
        "btn_modelisation_actif.png",
        "btn_modelisation_desactive.png",
        "btn_exporter_actif.png",
        "btn_exporter_desactive.png",
        "oeil.png",
        "oeil_barre.png",
        "deco.png",
        "logo_usb.png",
        "logo_init.png",
        "logo_options.png",
        "equation_charge.png",
        "equation_decharge.png",
        "equation_charge_t0.png",
        "equation_decharge_t0.png",
    };
    for (const char* f : fichiers) {
        const QString chemin = QStringLiteral("images/") + QString::fromLatin1(f);
        // The file is renamed and not deleted, so it can be put back for the next round. The
        // ASSERT stops the test if the name is not in the folder, where the load would fail for
        // the wrong reason.
        ASSERT_TRUE(QFile::rename(chemin, chemin + QStringLiteral(".absent")));
        // The message must hold the relative path, with its folder, so that the user can tell
        // which file to restore.
        EXPECT_NE(message_pour([] { Ressources::charger(1.0); }).find(chemin.toStdString()), std::string::npos) << f;
        // Puts the image back so that one file at a time is missing. With two missing, the message
        // might name the other one.
        ASSERT_TRUE(QFile::rename(chemin + QStringLiteral(".absent"), chemin));
    }
    // With the images back in place loading succeeds, so the errors above came from the missing
    // files.
    EXPECT_NO_THROW(Ressources::charger(1.0));
}

TEST_F(BancRessources, AnUnreadableFileOrAMissingIconStops) {
    {
        // The inner block closes the file before loading, so the new content is on disk when it is
        // read.
        QFile f(QStringLiteral("images/oeil.png"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("pas une image");
    }
    // A file that exists but cannot be decoded is reported by its path, just like a missing one.
    EXPECT_NE(message_pour([] { Ressources::charger(1.0); }).find("images/oeil.png"), std::string::npos);

    // Icons are loaded on request by a separate function. The first call proves that the icon is
    // usable, so the error after its removal can only come from the removal.
    EXPECT_NO_THROW(Ressources::icone(QStringLiteral("logo_modelisation.ico")));
    ASSERT_TRUE(QFile::remove(QStringLiteral("images/logo_modelisation.ico")));
    EXPECT_NE(message_pour([] {
                  Ressources::icone(QStringLiteral("logo_modelisation.ico"));
              }).find("images/logo_modelisation.ico"),
              std::string::npos);
}

TEST(Ressources, FontSizesAreScaledAndCalibriIsReplaced) {
    const Ressources r = Ressources::charger(0.8);  // 120 pixels per inch
    // Sizes are rounded to the nearest point: 32 x 0.8 = 25.6 gives 26, 14 x 0.8 = 11.2 gives 11
    // and 12 x 0.8 = 9.6 gives 10.
    EXPECT_EQ(r.font_Roboto_32_Bold.pointSize(), 26);
    EXPECT_EQ(r.font_Roboto_14_Normal.pointSize(), 11);
    EXPECT_EQ(r.font_Roboto_12_Bold.pointSize(), 10);
    EXPECT_EQ(r.font_Roboto_12_Bold.weight(), QFont::Bold);
    EXPECT_EQ(r.font_Roboto_14_Normal.weight(), QFont::Normal);
    // QFontInfo reports the font really used, while QFont would just repeat the requested name.
    // The check therefore fails if Roboto is not available and the system picks another family.
    EXPECT_EQ(QFontInfo(r.font_Roboto_30_Bold).family(), QStringLiteral("Roboto"));
    EXPECT_EQ(QFontInfo(r.font_Calibri_20_Bold).family(), QStringLiteral("Carlito"));
}

}  // namespace
