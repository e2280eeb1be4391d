// The instrument link's windows on a real main window (offscreen): the reconnection notice while
// no instrument answers, the initialisation notice until the ready line, then the dashboard
// buttons. The instrument is an in-memory link.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <chrono>
#include <mutex>
#include <thread>

#include "commun/enfant.h"
#include "commun/faux_dialogues.h"
#include "core/contexte.h"
#include "instrument/liaison_instrument.h"
#include "instrument/liaison_memoire.h"
#include "ui/fenetre_principale.h"

using namespace std::chrono_literals;

namespace {

// Drives a LiaisonInstrument against a shown FenetrePrincipale, with port listing and port opening
// replaced by two closures over the fixture, so that setting branche is what makes the board
// appear. Each scenario calls essai_connexion, then demarrer_attente, then spins the Qt event loop
// until a notice or a state changes, since the waiting goes on outside the test's own calls. The
// bytes of the instrument are sent through port. The two helpers outside the fixture each hold a
// scenario that two tests run with a different flag.
QString couleur_texte(QLabel* l) { return l->palette().color(QPalette::WindowText).name(); }

struct Notices : ::testing::Test {
    Contexte ctx;
    FauxDialogues dialogues;
    Ressources res = Ressources::charger(1.0);
    std::unique_ptr<FenetrePrincipale> root;

    // Guards branche: the listing closure can be called from the link's waiting thread while the
    // test changes the flag from its own.
    std::mutex mutex;
    bool branche = false;  // the instrument is plugged in
    // The opening closure hands out this one object each time, so the test keeps a handle to send
    // lines and to count closures.
    std::shared_ptr<LiaisonMemoire> port = std::make_shared<LiaisonMemoire>();
    std::unique_ptr<LiaisonInstrument> liaison;
    int quitter = 0;
    OptionsInstrument options;

    // The window and the context come before the link, which is built on ctx; ctx.root is a plain
    // pointer and the ownership stays with root.
    void SetUp() override {
        ctx.dialogues = &dialogues;
        root = std::make_unique<FenetrePrincipale>(ctx, res, 550, 20, 50);
        ctx.root = root.get();
        root->show();
        AccesPorts acces{
            [this] {
                // The lock covers the whole choice of list, so a pass sees the board either
                // present or absent.
                std::lock_guard v(mutex);
                return branche ? std::vector<PortDecrit>{{"ttyACM0", "Arduino Uno", ""}} : std::vector<PortDecrit>{};
            },
            [this](const QString&, qint32) -> std::shared_ptr<LiaisonSerie> { return port; }};
        // Kept so that refaire_liaison can build a second link on the same list and the same port.
        acces_ = acces;
        liaison = std::make_unique<LiaisonInstrument>(ctx, options, acces);
        brancher_quitter();
    }
    // The notice's "Quitter", received as start-up connects it.
    void brancher_quitter() {
        // The link is also the context object of the connection, which therefore ends with it; a
        // rebuilt link has to be connected again.
        QObject::connect(liaison.get(), &LiaisonInstrument::quitter, liaison.get(), [this] {
            ++quitter;
            // arreter comes first because it ends the reading threads; the port is then closed
            // with no reader left on it.
            liaison->arreter();
            liaison->fermer_port();
        });
    }
    AccesPorts acces_;
    // The link again, with other options (before anything has started).
    void refaire_liaison(OptionsInstrument o) {
        // The old link goes before its successor is built, so two links never share ctx and port
        // at the same time.
        liaison.reset();
        liaison = std::make_unique<LiaisonInstrument>(ctx, o, acces_);
        brancher_quitter();
    }
    // The link goes first, while the window that is the parent of its notices still exists; the
    // reverse order would leave it with a dangling ctx.root.
    void TearDown() override {
        liaison.reset();
        root.reset();
    }
    void brancher() {
        std::lock_guard v(mutex);
        branche = true;
    }
    // Gives null for a null object as well as for one that is not a widget, so callers can test
    // the result alone.
    QWidget* notice(QObject* o) { return qobject_cast<QWidget*>(o); }

    void verifier_fenetre_notice(QWidget* f, QSize taille) {
        EXPECT_EQ(f->size(), taille);
        EXPECT_TRUE(f->isVisible());
        // A widget with a parent is normally drawn inside it; the window flag together with the
        // parent checked next is what makes the notice a separate window tied to the main one.
        EXPECT_TRUE(f->isWindow());
        EXPECT_EQ(f->parentWidget(), root.get()) << "transient for the main window";
        EXPECT_TRUE(f->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(f->windowFlags() & Qt::WindowStaysOnTopHint);
        // Held input, not Qt's modality, which would swallow the main window's close request.
        EXPECT_EQ(f->windowModality(), Qt::NonModal);
        const QRect ecran = f->screen()->geometry();
        // Centred: the margins on either side are equal, or one pixel larger right and below.
        const int gauche = f->x() - ecran.x(), droite = ecran.right() - f->geometry().right();
        const int haut = f->y() - ecran.y(), bas = ecran.bottom() - f->geometry().bottom();
        // QRect::right() is the last pixel inside, x + width - 1. On a screen 801 wide starting at
        // 0, a notice 700 wide at x = 50 ends at 749, which gives gauche = 50 and droite = 800 -
        // 749 = 51.
        EXPECT_TRUE(droite == gauche || droite == gauche + 1) << gauche << " / " << droite;
        EXPECT_TRUE(bas == haut || bas == haut + 1) << haut << " / " << bas;
        auto* cadre = qobject_cast<QFrame*>(f);
        // A fatal failure here leaves this helper only; the calling test carries on.
        ASSERT_TRUE(cadre);
        EXPECT_EQ(cadre->frameWidth(), 3);
    }
};

}  // namespace

// Follows the whole start-up in one run: branche is false at first, is set once the reconnection
// notice has been checked, and the ready line is sent only after the initialisation notice has
// been checked.
TEST_F(Notices, ReconnectionNoticeUntilPluggedThenInitialisationNoticeThenButtons) {
    liaison->essai_connexion();
    liaison->demarrer_attente();
    ASSERT_TRUE(QTest::qWaitFor([&] { return liaison->pb_connexion() != nullptr; }, 10000));
    QWidget* pb = notice(liaison->pb_connexion());
    ASSERT_TRUE(pb);
    verifier_fenetre_notice(pb, {700, 200});
    EXPECT_EQ(pb->windowTitle(), "");
    auto* label = pb->findChild<QLabel*>("label_pb_connexion");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(),
              "La connexion avec le voltmètre a échoué, assurez-vous \nde l'avoir branché correctement."
              "\n\nPatienter, tentative de reconnexion en cours...");
    EXPECT_EQ(label->font(), res.font_Roboto_14_Normal);
    auto* quitter_btn = pb->findChild<QPushButton*>("btn_Quitter");
    ASSERT_TRUE(quitter_btn);
    EXPECT_EQ(quitter_btn->text(), "Quitter");
    EXPECT_EQ(quitter_btn->font(), res.font_Roboto_14_Bold);
    EXPECT_TRUE(pb->findChild<QFrame*>("popup_canvas_connexion"));
    EXPECT_FALSE(enfant<QPushButton>(*root, "btn_acquisition_actif")->isVisible());

    // A QPointer turns null when its widget is destroyed, so the end of the notice can be seen
    // without touching a dead pointer.
    QPointer<QWidget> ancien(pb);
    brancher();
    ASSERT_TRUE(QTest::qWaitFor([&] { return liaison->dial_init() != nullptr; }, 10000));
    // Waited for separately, because the new notice may be there before the old one has been
    // deleted.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ancien.isNull(); }, 10000)) << "the reconnection notice is destroyed";
    QWidget* init = notice(liaison->dial_init());
    verifier_fenetre_notice(init, {500, 110});
    EXPECT_EQ(init->windowTitle(), "Initialisation...");
    auto* message = init->findChild<QLabel*>("message_dial_init");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(), "Initialisation du voltmètre en cours, \n\nveuillez patienter...");
    EXPECT_EQ(message->font(), res.font_Roboto_14_Normal);
    // The label is still grey here; the same label is read again after the ready line and must
    // have turned black.
    EXPECT_EQ(couleur_texte(enfant<QLabel>(*root, "label_btn1")), "#525252");

    QPointer<QWidget> init_ptr(init);
    port->envoyer("Ok\r\n");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return enfant<QPushButton>(*root, "btn_acquisition_actif")->isVisible(); }, 10000));
    // No further wait: by the time the Acquisition button shows, the notice must already be gone.
    EXPECT_TRUE(init_ptr.isNull());
    EXPECT_EQ(enfant<QPushButton>(*root, "btn_acquisition_actif")->pos(), QPoint(44, 0));
    EXPECT_FALSE(enfant<QPushButton>(*root, "btn_acquisition_desactive")->isVisible());
    EXPECT_TRUE(enfant<QPushButton>(*root, "btn_option_actif")->isVisible());
    EXPECT_EQ(enfant<QPushButton>(*root, "btn_option_actif")->pos(), QPoint(180, 0));
    EXPECT_FALSE(enfant<QPushButton>(*root, "btn_option_desactive")->isVisible());
    EXPECT_EQ(couleur_texte(enfant<QLabel>(*root, "label_btn1")), "#000000");
    EXPECT_EQ(couleur_texte(enfant<QLabel>(*root, "label_option")), "#000000");
    // Replacing and removing the notices must not count as a press on Quitter.
    EXPECT_EQ(quitter, 0);
}

TEST_F(Notices, QuitterEndsTheWaitWithoutQuestionAndLeavesNoPortOpen) {
    liaison->essai_connexion();
    liaison->demarrer_attente();
    ASSERT_TRUE(QTest::qWaitFor([&] { return liaison->pb_connexion() != nullptr; }, 10000));
    // Found before the click, since the notice and its button are destroyed by what the click
    // starts.
    auto* bouton = notice(liaison->pb_connexion())->findChild<QPushButton*>("btn_Quitter");
    QPointer<QWidget> pb(notice(liaison->pb_connexion()));
    QTest::mouseClick(bouton, Qt::LeftButton);
    // The counter rises before the fixture's handler stops the link, but both happen in one slot
    // call, so the checks below see the link already stopped.
    ASSERT_TRUE(QTest::qWaitFor([&] { return quitter == 1; }, 10000));
    EXPECT_TRUE(pb.isNull());
    EXPECT_TRUE(dialogues.messages.empty());
    EXPECT_FALSE(liaison->connexion);
    // branche stayed false, so no port was ever opened and there is none to close.
    EXPECT_EQ(port->fermetures(), 0);
}

TEST_F(Notices, InstrumentPresentAtStartGoesStraightToTheInitialisationNotice) {
    // Plugged in before the first attempt, so essai_connexion succeeds by itself and the wait
    // begins with a link already open.
    brancher();
    liaison->essai_connexion();
    ASSERT_TRUE(liaison->connexion);
    liaison->demarrer_attente();
    ASSERT_TRUE(QTest::qWaitFor([&] { return liaison->dial_init() != nullptr; }, 10000));
    EXPECT_FALSE(root->findChild<QWidget*>("pb_connexion"));
    liaison->arreter();
    liaison->fermer_port();
    // One opening, one closure: fermer_port is the only call here that closes it before the
    // fixture is torn down.
    EXPECT_EQ(port->fermetures(), 1);
}

// While a notice is up the main window takes no input, yet a close request on the main window or
// on the notice itself asks the quit question (from the event loop), and the notice stays up.
void verifier_garde_notice(Notices& t, bool init) {
    int fermetures = 0, activations = 0;
    QObject garde;  // the counting connections go with it
    QObject::connect(t.root.get(), &FenetrePrincipale::fermer_fenetre, &garde, [&] { ++fermetures; });
    // Only curve 2 counts: the comparison adds 1 for n == 2 and 0 for another curve.
    QObject::connect(t.root.get(), &FenetrePrincipale::activer_courbe, &garde, [&](int n) { activations += n == 2; });
    if (init) t.brancher();
    t.liaison->essai_connexion();
    t.liaison->demarrer_attente();
    // Asks the link anew at each call, as the notice does not exist until the event loop has run.
    auto la_notice = [&] { return init ? t.liaison->dial_init() : t.liaison->pb_connexion(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return la_notice() != nullptr; }, 10000));
    QPointer<QWidget> f(t.notice(la_notice()));

    // The mouse and the keyboard are tried separately; the same click is repeated at the end with
    // the notice gone, which proves that it does reach the curve when nothing holds it.
    QTest::mouseClick(enfant<LabelCliquable>(*t.root, "numero_courbe2"), Qt::LeftButton);
    QTest::keyClick(t.root.get(), Qt::Key_2);
    EXPECT_EQ(activations, 0);

    // close() returns false when the close event is refused, so the window stays open while the
    // question is still to come.
    EXPECT_FALSE(t.root->close());
    EXPECT_EQ(fermetures, 0) << "asked from the event loop, not under the close handler";
    ASSERT_TRUE(QTest::qWaitFor([&] { return fermetures == 1; }, 10000));
    // The notice passes its own close request on to the main window's signal: the count goes from
    // 1 to 2 and the widget survives.
    EXPECT_FALSE(f->close());
    ASSERT_TRUE(QTest::qWaitFor([&] { return fermetures == 2; }, 10000));
    ASSERT_FALSE(f.isNull());
    EXPECT_TRUE(f->isVisible());

    // Nothing here answers fermer_fenetre by stopping the link, so the test does it by hand to
    // make the notice go.
    t.liaison->arreter();
    t.liaison->fermer_port();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.isNull(); }, 10000));
    QTest::mouseClick(enfant<LabelCliquable>(*t.root, "numero_courbe2"), Qt::LeftButton);
    EXPECT_EQ(activations, 1) << "input reaches the main window again once the notice is gone";
}

TEST_F(Notices, ReconnectionNoticeHoldsInputButLetsCloseRequestsAsk) { verifier_garde_notice(*this, false); }
TEST_F(Notices, InitialisationNoticeHoldsInputButLetsCloseRequestsAsk) { verifier_garde_notice(*this, true); }

// "Travailler sans la carte": the notice goes, the main window takes input and says in its status
// bar that the board is missing, Acquisition and Options stay unavailable, and a board plugged in
// later is taken as usual, the status bar back to its idle look.
void verifier_sans_carte(Notices& t, bool par_le_bouton) {
    int activations = 0;
    QObject garde;  // the counting connection goes with it
    QObject::connect(t.root.get(), &FenetrePrincipale::activer_courbe, &garde, [&](int n) { activations += n == 2; });
    // The options are read from the link's construction, so the link is replaced before
    // essai_connexion is called.
    if (!par_le_bouton) {
        OptionsInstrument o;
        o.sans_notice = true;
        t.refaire_liaison(o);
    }
    t.liaison->essai_connexion();
    t.liaison->demarrer_attente();
    if (par_le_bouton) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return t.liaison->pb_connexion() != nullptr; }, 10000));
        QPointer<QWidget> pb(t.notice(t.liaison->pb_connexion()));
        auto* bouton = pb->findChild<QPushButton*>("btn_sans_carte");
        ASSERT_TRUE(bouton);
        EXPECT_EQ(bouton->text(), "Travailler sans la carte");
        EXPECT_FALSE(pb->findChild<QPushButton*>("btn_Demonstration")->toolTip().isEmpty());
        // Every button of the row shows its whole text inside the notice.
        for (auto* b : pb->findChildren<QPushButton*>()) {
            // The text is measured in the button's own font, so a wider label or another font that
            // no longer fits fails here.
            EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text())) << b->text().toStdString();
            // The button's corner is mapped to the notice's coordinates first, because a button
            // may sit in an inner frame whose origin is not the notice's.
            EXPECT_TRUE(pb->rect().contains(QRect(b->mapTo(pb.data(), QPoint(0, 0)), b->size())))
                << b->text().toStdString();
        }
        QTest::mouseClick(bouton, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return pb.isNull(); }, 10000));
    } else {
        // With no notice to wait for, the state itself is the signal that the first pass has been
        // dealt with.
        ASSERT_TRUE(QTest::qWaitFor([&] { return t.liaison->sans_carte(); }, 10000));
        EXPECT_FALSE(t.root->findChild<QWidget*>("pb_connexion")) << "no notice when files were given";
    }
    ASSERT_TRUE(t.liaison->sans_carte());
    EXPECT_EQ(enfant<QLabel>(*t.root, "text_deco_gauche")->text(),
              "Voltmètre absent : les mesures peuvent être analysées");
    auto* demo = enfant<QPushButton>(*t.root, "btn_demonstration_deco");
    EXPECT_TRUE(demo->isVisible());
    EXPECT_FALSE(demo->toolTip().isEmpty());
    EXPECT_FALSE(enfant<QLabel>(*t.root, "text_deco")->isVisible());
    EXPECT_FALSE(enfant<QPushButton>(*t.root, "btn_acquisition_actif")->isVisible());
    EXPECT_FALSE(enfant<QPushButton>(*t.root, "btn_option_actif")->isVisible());
    // Same click as in the guarded case, here expected to get through at once.
    QTest::mouseClick(enfant<LabelCliquable>(*t.root, "numero_courbe2"), Qt::LeftButton);
    EXPECT_EQ(activations, 1) << "the main window takes input";

    // The link is neither restarted nor asked again: the search for a port goes on behind the free
    // window and finds the board by itself.
    t.brancher();
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.liaison->dial_init() != nullptr; }, 10000));
    EXPECT_FALSE(t.liaison->sans_carte());
    EXPECT_FALSE(demo->isVisible());
    EXPECT_TRUE(enfant<QLabel>(*t.root, "text_deco")->isVisible());
    // The left text goes back to the idle wording as soon as the board is found, before the ready
    // line has come.
    EXPECT_EQ(enfant<QLabel>(*t.root, "text_deco_gauche")->text(), "Acquisition arrêtée");
    t.port->envoyer("Ok\r\n");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return enfant<QPushButton>(*t.root, "btn_acquisition_actif")->isVisible(); }, 10000));
    EXPECT_TRUE(enfant<QPushButton>(*t.root, "btn_option_actif")->isVisible());
}

TEST_F(Notices, WorkingWithoutTheBoardFreesTheWindowUntilABoardIsPluggedIn) { verifier_sans_carte(*this, true); }
TEST_F(Notices, FilesGivenAtStartWorkWithoutTheBoardWithNoNotice) { verifier_sans_carte(*this, false); }
