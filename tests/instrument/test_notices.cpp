// The instrument link's windows on a real main window (offscreen): the reconnection notice while
// no instrument answers, the initialisation notice until the ready line, then the dashboard
// buttons. The instrument is an in-memory link.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTableWidget>
#include <QTest>
#include <chrono>
#include <mutex>
#include <thread>

#include "commun/enfant.h"
#include "commun/faux_dialogues.h"
#include "core/contexte.h"
#include "instrument/liaison_instrument.h"
#include "instrument/liaison_memoire.h"
#include "instrument/choix_port.h"
#include "instrument/notices.h"
#include "ui/fenetre_principale.h"

using namespace std::chrono_literals;

namespace {

// QColor::name() gives the colour as "#rrggbb" in lower case, so callers compare it with a string
// such as "#525252" for greyed text.
QString couleur_texte(QLabel* l) { return l->palette().color(QPalette::WindowText).name(); }

// With TAUVOLT_CAPTURES set to a folder, the windows a test looks at are saved there as pictures.
void capturer(QWidget* w, const char* nom) {
    // An unset variable and an empty one read the same here, and neither writes anything.
    const QString dossier = qEnvironmentVariable("TAUVOLT_CAPTURES");
    // The result of save() is not looked at, so a picture that cannot be written leaves the test's
    // verdict unchanged.
    if (!dossier.isEmpty()) w->grab().save(dossier + u'/' + QLatin1String(nom) + QStringLiteral(".png"));
}

// Every visible button of a window lies whole inside it and shows its whole text.
void verifier_boutons_entiers(QWidget* f) {
    // findChildren goes down through nested frames, so a button inside an inner row is checked as
    // well as a direct child.
    for (auto* b : f->findChildren<QPushButton*>()) {
        // isVisibleTo(f) asks whether the button would show once f is shown. Buttons hidden on
        // purpose are skipped, and the answer does not depend on f itself being on screen.
        if (!b->isVisibleTo(f)) continue;
        EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text())) << b->text().toStdString();
        // A button's own position is relative to its direct parent; mapTo brings its top-left
        // corner into f's coordinates before the whole rectangle is compared with f's.
        EXPECT_TRUE(f->rect().contains(QRect(b->mapTo(f, QPoint(0, 0)), b->size()))) << b->text().toStdString();
    }
}

// Plays both the board and the start-up code around a real main window. A test plugs the board in
// with brancher(), speaks for it through port, and reads what came of it in the window, in the
// link's accessors and in the two records kept here, quitter and programmes. The link's calls for
// ports run on its discovery thread, while the notices and the tests live on the UI thread.
struct Notices : ::testing::Test {
    Contexte ctx;
    FauxDialogues dialogues;
    Ressources res = Ressources::charger(1.0);
    std::unique_ptr<FenetrePrincipale> root;

    // Guards what the port callbacks share with the tests: branche, enumerations and the port
    // pointer. Hold it briefly, never across a wait, since a discovery pass needs it to go on.
    std::mutex mutex;
    bool branche = false;  // the instrument is plugged in
    int enumerations = 0;  // discovery passes so far
    // What opening gives, whatever name is asked for. It is shared so that a test can still send
    // bytes to the link or count its closings once the instrument has let it go.
    std::shared_ptr<LiaisonMemoire> port = std::make_shared<LiaisonMemoire>();
    std::unique_ptr<LiaisonInstrument> liaison;
    // Times the link asked to quit. It stays at 0 as long as the notices come and go without the
    // user pressing "Quitter".
    int quitter = 0;
    QStringList programmes;  // the ports "Programmer la carte" was asked for
    OptionsInstrument options;

    void SetUp() override {
        // Set before the window is built, so that a question asked at any point lands in
        // dialogues.messages, where a test can check that there was none.
        ctx.dialogues = &dialogues;
        root = std::make_unique<FenetrePrincipale>(ctx, res, 550, 20, 50);
        ctx.root = root.get();
        root->show();
        // Enumeration and opening are supplied; the last two callables stay empty, so no program
        // holding a port can be named in these tests.
        AccesPorts acces{
            [this] {
                // Taken on the discovery thread, against a test that plugs the board in or reads
                // the count at the same moment.
                std::lock_guard v(mutex);
                ++enumerations;
                // Until brancher() the list is empty, so a pass has no candidate and the link
                // stays unconnected, which brings up the reconnection notice.
                return branche ? std::vector<PortDecrit>{{"ttyACM0", "Arduino Uno", ""}} : std::vector<PortDecrit>{};
            },
            [this](const QString&, qint32, EchecOuverture*) -> std::shared_ptr<LiaisonSerie> {
                // The pointer is read afresh at each opening: a test that swaps port under the
                // mutex changes what the next pass gets, while a link already opened stays as it
                // was.
                std::lock_guard v(mutex);
                return port;
            },
            {},
            {}};
        acces_ = acces;
        liaison = std::make_unique<LiaisonInstrument>(ctx, options, acces);
        brancher_quitter();
    }
    // The link's reports and the notice's "Quitter", received as start-up connects them
    // (app/cablage.cpp).
    void brancher_quitter() {
        // Connects whichever link is current. Connections die with the link that sends them, so
        // this has to run again for each new one, before it is started.
        LiaisonInstrument* l = liaison.get();
        FenetrePrincipale* f = root.get();
        // The link receives the address of res, which must therefore outlive it; as a member of
        // the fixture, res does.
        l->attacher_fenetre(f, &res);
        // The window is the context object, so the connection ends with it and the handler runs on
        // the window's thread, where widgets may be touched.
        QObject::connect(l, &LiaisonInstrument::commandes_disponibles, f, [f](bool disponibles) {
            if (disponibles)
                f->activer_commandes();
            else
                f->desactiver_commandes();
        });
        QObject::connect(l, &LiaisonInstrument::voltmetre_debranche, f, &FenetrePrincipale::montrer_debranche);
        QObject::connect(l, &LiaisonInstrument::carte_absente, f, &FenetrePrincipale::montrer_carte_absente);
        QObject::connect(l, &LiaisonInstrument::programmer_carte, l, [this](const QString& p) { programmes << p; });
        // Stops the threads first and closes the port second: closing under a reader still at work
        // would take the port away from it. The lambda goes through the fixture's member, so it
        // acts on the link in place when the signal comes.
        QObject::connect(liaison.get(), &LiaisonInstrument::quitter, liaison.get(), [this] {
            ++quitter;
            liaison->arreter();
            liaison->fermer_port();
        });
    }
    // Kept so that refaire_liaison can give a new link the same callables. A test may put its own
    // here first, and must then see that whatever they capture outlives the link.
    AccesPorts acces_;
    // The link again, with other options (before anything has started).
    void refaire_liaison(OptionsInstrument o) {
        // The old link is destroyed before the new one is built; a plain assignment would build
        // the second while the first was still attached to the same window.
        liaison.reset();
        liaison = std::make_unique<LiaisonInstrument>(ctx, o, acces_);
        brancher_quitter();
    }
    // The link goes first, since it is attached to the window and sends its reports there; the
    // window follows while ctx, dialogues and res still exist. A test that has already reset the
    // link is no trouble: resetting an empty pointer does nothing.
    void TearDown() override {
        liaison.reset();
        root.reset();
    }
    // Changes nothing at once: the board is found by the next enumeration. Called before
    // essai_connexion, it makes the first try succeed; called later, it is a board plugged in
    // during the wait.
    void brancher() {
        std::lock_guard v(mutex);
        branche = true;
    }
    // The link hands out its notices as QObject pointers. The cast gives null for a null pointer
    // or for an object that is not a widget.
    QWidget* notice(QObject* o) { return qobject_cast<QWidget*>(o); }

    void verifier_fenetre_notice(QWidget* f, QSize taille) {
        EXPECT_EQ(f->size(), taille);
        EXPECT_TRUE(f->isVisible());
        EXPECT_TRUE(f->isWindow());
        EXPECT_EQ(f->parentWidget(), root.get()) << "transient for the main window";
        EXPECT_TRUE(f->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(f->windowFlags() & Qt::WindowStaysOnTopHint);
        // Held input, not Qt's modality, which would swallow the main window's close request.
        EXPECT_EQ(f->windowModality(), Qt::NonModal);
        // QRect::right() and bottom() are the last pixel inside, not the one after, so the margins
        // compare directly. On a screen 1920 wide at x 0, a notice of 700 at x 610 ends at 1309
        // and leaves 1919 - 1309 = 610 on the right. On one of 1921 the right margin is 611, the
        // extra pixel allowed below.
        const QRect ecran = f->screen()->geometry();
        // Centred: the margins on either side are equal, or one pixel larger right and below.
        const int gauche = f->x() - ecran.x(), droite = ecran.right() - f->geometry().right();
        const int haut = f->y() - ecran.y(), bas = ecran.bottom() - f->geometry().bottom();
        EXPECT_TRUE(droite == gauche || droite == gauche + 1) << gauche << " / " << droite;
        EXPECT_TRUE(bas == haut || bas == haut + 1) << haut << " / " << bas;
        auto* cadre = qobject_cast<QFrame*>(f);
        // In a helper, ASSERT ends the helper alone; the calling test goes on after recording the
        // failure.
        ASSERT_TRUE(cadre);
        EXPECT_EQ(cadre->frameWidth(), 3);
    }
};

}  // namespace

TEST_F(Notices, ReconnectionNoticeUntilPluggedThenInitialisationNoticeThenButtons) {
    liaison->essai_connexion();
    liaison->demarrer_attente();
    // qWaitFor keeps the event loop turning while it polls. That is essential here: the notices
    // are widgets, built on this thread, and a plain sleep would keep them from ever appearing.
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
    // isVisible(), unlike isVisibleTo(), needs the whole chain of parents shown. The window is
    // shown in SetUp, so false here does mean that the button itself is hidden.
    EXPECT_FALSE(enfant<QPushButton>(*root, "btn_acquisition_actif")->isVisible());

    // Taken while the notice still exists: pb dangles once the board is found, whereas the
    // QPointer turns null by itself when the widget is destroyed.
    QPointer<QWidget> ancien(pb);
    brancher();
    ASSERT_TRUE(QTest::qWaitFor([&] { return liaison->dial_init() != nullptr; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ancien.isNull(); }, 10000)) << "the reconnection notice is destroyed";
    QWidget* init = notice(liaison->dial_init());
    verifier_fenetre_notice(init, {500, 110});
    EXPECT_EQ(init->windowTitle(), "Initialisation...");
    auto* message = init->findChild<QLabel*>("message_dial_init");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(), "Initialisation du voltmètre en cours, \n\nveuillez patienter...");
    EXPECT_EQ(message->font(), res.font_Roboto_14_Normal);
    EXPECT_EQ(couleur_texte(enfant<QLabel>(*root, "label_btn1")), "#525252");

    // Taken before the ready line is sent, because that line destroys the notice.
    QPointer<QWidget> init_ptr(init);
    port->envoyer("Ok\r\n");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return enfant<QPushButton>(*root, "btn_acquisition_actif")->isVisible(); }, 10000));
    // Checked with no further wait: the notice has to be gone by the time the buttons appear, not
    // some time after.
    EXPECT_TRUE(init_ptr.isNull());
    EXPECT_EQ(enfant<QPushButton>(*root, "btn_acquisition_actif")->pos(), QPoint(44, 0));
    EXPECT_FALSE(enfant<QPushButton>(*root, "btn_acquisition_desactive")->isVisible());
    EXPECT_TRUE(enfant<QPushButton>(*root, "btn_option_actif")->isVisible());
    EXPECT_EQ(enfant<QPushButton>(*root, "btn_option_actif")->pos(), QPoint(180, 0));
    EXPECT_FALSE(enfant<QPushButton>(*root, "btn_option_desactive")->isVisible());
    EXPECT_EQ(couleur_texte(enfant<QLabel>(*root, "label_btn1")), "#000000");
    EXPECT_EQ(couleur_texte(enfant<QLabel>(*root, "label_option")), "#000000");
    EXPECT_EQ(quitter, 0);
}

TEST_F(Notices, QuitterEndsTheWaitWithoutQuestionAndLeavesNoPortOpen) {
    liaison->essai_connexion();
    liaison->demarrer_attente();
    ASSERT_TRUE(QTest::qWaitFor([&] { return liaison->pb_connexion() != nullptr; }, 10000));
    auto* bouton = notice(liaison->pb_connexion())->findChild<QPushButton*>("btn_Quitter");
    // The notice is watched from before the click, which leads to its destruction.
    QPointer<QWidget> pb(notice(liaison->pb_connexion()));
    QTest::mouseClick(bouton, Qt::LeftButton);
    // The request is waited for rather than expected straight after the click. By then the handler
    // has also stopped the threads and closed whatever was open.
    ASSERT_TRUE(QTest::qWaitFor([&] { return quitter == 1; }, 10000));
    EXPECT_TRUE(pb.isNull());
    EXPECT_TRUE(dialogues.messages.empty());
    EXPECT_FALSE(liaison->connexion);
    // No board was plugged in, so no pass opened anything and fermer_port had nothing to close.
    EXPECT_EQ(port->fermetures(), 0);
}

TEST_F(Notices, InstrumentPresentAtStartGoesStraightToTheInitialisationNotice) {
    brancher();
    // The first try runs on the calling thread, so connexion can be read as soon as it returns.
    liaison->essai_connexion();
    ASSERT_TRUE(liaison->connexion);
    liaison->demarrer_attente();
    ASSERT_TRUE(QTest::qWaitFor([&] { return liaison->dial_init() != nullptr; }, 10000));
    // Looked up by name under the main window, which would find the notice even if the link had
    // already forgotten it.
    EXPECT_FALSE(root->findChild<QWidget*>("pb_connexion"));
    liaison->arreter();
    liaison->fermer_port();
    EXPECT_EQ(port->fermetures(), 1);
}

// While a notice is up the main window takes no input, yet a close request on the main window or
// on the notice itself asks the quit question (from the event loop), and the notice stays up.
void verifier_garde_notice(Notices& t, bool init) {
    int fermetures = 0, activations = 0;
    QObject garde;  // the counting connections go with it
    QObject::connect(t.root.get(), &FenetrePrincipale::fermer_fenetre, &garde, [&] { ++fermetures; });
    // Counts activations of curve 2 alone: the comparison adds 1 when it holds and 0 otherwise.
    QObject::connect(t.root.get(), &FenetrePrincipale::activer_courbe, &garde, [&](int n) { activations += n == 2; });
    // Chooses the notice. With the board in place before the first try the wait is for the ready
    // line, which is never sent, so the initialisation notice stays up; without it the
    // reconnection notice does.
    if (init) t.brancher();
    t.liaison->essai_connexion();
    t.liaison->demarrer_attente();
    // Asks the link anew at each poll, since the pointer is null until the notice has been built.
    auto la_notice = [&] { return init ? t.liaison->dial_init() : t.liaison->pb_connexion(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return la_notice() != nullptr; }, 10000));
    QPointer<QWidget> f(t.notice(la_notice()));

    // Two ways to ask for curve 2, a click on its number and the key 2, and neither may get
    // through.
    QTest::mouseClick(enfant<LabelCliquable>(*t.root, "numero_courbe2"), Qt::LeftButton);
    QTest::keyClick(t.root.get(), Qt::Key_2);
    EXPECT_EQ(activations, 0);

    // close() returns false when the window refuses to close. The counter must still be 0 on the
    // next line and reach 1 once the event loop has run.
    EXPECT_FALSE(t.root->close());
    EXPECT_EQ(fermetures, 0) << "asked from the event loop, not under the close handler";
    ASSERT_TRUE(QTest::qWaitFor([&] { return fermetures == 1; }, 10000));
    // The notice refuses as well and passes the request on to the main window's signal, hence a
    // count of 2.
    EXPECT_FALSE(f->close());
    ASSERT_TRUE(QTest::qWaitFor([&] { return fermetures == 2; }, 10000));
    ASSERT_FALSE(f.isNull());
    EXPECT_TRUE(f->isVisible());

    t.liaison->arreter();
    t.liaison->fermer_port();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.isNull(); }, 10000));
    QTest::mouseClick(enfant<LabelCliquable>(*t.root, "numero_courbe2"), Qt::LeftButton);
    // The total is 1, from this click alone. It also proves that the same click does reach the
    // curve number, so the 0 above came from the notice holding input and not from a missed
    // target.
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
    // Connected to the main window, not to the link, so the count goes on when the link is
    // replaced just below.
    QObject::connect(t.root.get(), &FenetrePrincipale::activer_courbe, &garde, [&](int n) { activations += n == 2; });
    // The other way into the same state: the option set before anything starts, which takes a new
    // link since options are given at construction.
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
            if (!b->isVisibleTo(pb.data())) continue;
            EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text())) << b->text().toStdString();
            EXPECT_TRUE(pb->rect().contains(QRect(b->mapTo(pb.data(), QPoint(0, 0)), b->size())))
                << b->text().toStdString();
        }
        // The press destroys the notice, so from here on pb is used just to see that it has gone.
        QTest::mouseClick(bouton, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return pb.isNull(); }, 10000));
    } else {
        // With no notice to wait for, the link's own state tells when the first failure has been
        // handled.
        ASSERT_TRUE(QTest::qWaitFor([&] { return t.liaison->sans_carte(); }, 10000));
        EXPECT_FALSE(t.root->findChild<QWidget*>("pb_connexion")) << "no notice when files were given";
    }
    ASSERT_TRUE(t.liaison->sans_carte());
    EXPECT_EQ(enfant<QLabel>(*t.root, "text_deco_gauche")->text(),
              "Voltmètre absent : les mesures peuvent être analysées");
    // The same button is looked at again after the board is found, so it must be hidden then, not
    // destroyed. It and text_deco take turns: one shows while the other does not.
    auto* demo = enfant<QPushButton>(*t.root, "btn_demonstration_deco");
    EXPECT_TRUE(demo->isVisible());
    EXPECT_FALSE(demo->toolTip().isEmpty());
    EXPECT_FALSE(enfant<QLabel>(*t.root, "text_deco")->isVisible());
    EXPECT_FALSE(enfant<QPushButton>(*t.root, "btn_acquisition_actif")->isVisible());
    EXPECT_FALSE(enfant<QPushButton>(*t.root, "btn_option_actif")->isVisible());
    QTest::mouseClick(enfant<LabelCliquable>(*t.root, "numero_courbe2"), Qt::LeftButton);
    EXPECT_EQ(activations, 1) << "the main window takes input";

    // The search has gone on behind the usable window. A board found now brings up the
    // initialisation notice in both cases, the one started without a notice included.
    t.brancher();
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.liaison->dial_init() != nullptr; }, 10000));
    EXPECT_FALSE(t.liaison->sans_carte());
    EXPECT_FALSE(demo->isVisible());
    EXPECT_TRUE(enfant<QLabel>(*t.root, "text_deco")->isVisible());
    EXPECT_EQ(enfant<QLabel>(*t.root, "text_deco_gauche")->text(), "Acquisition arrêtée");
    t.port->envoyer("Ok\r\n");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return enfant<QPushButton>(*t.root, "btn_acquisition_actif")->isVisible(); }, 10000));
    EXPECT_TRUE(enfant<QPushButton>(*t.root, "btn_option_actif")->isVisible());
}

TEST_F(Notices, WorkingWithoutTheBoardFreesTheWindowUntilABoardIsPluggedIn) { verifier_sans_carte(*this, true); }
TEST_F(Notices, FilesGivenAtStartWorkWithoutTheBoardWithNoNotice) { verifier_sans_carte(*this, false); }

// A diagnosis: its explanation under the notice's text, "Programmer la carte" beside it only when a
// board is named, the notice grown to hold them and still centred; none gives the plain notice back.
TEST_F(Notices, TheDiagnosisGrowsTheNoticeWithItsExplanationAndItsButton) {
    QStringList demandes;
    ActionsNotice actions;
    actions.programmer = [&] { demandes << "programmer"; };
    actions.quitter = [&] { demandes << "quitter"; };
    // Built directly on the main window, without a link: the diagnoses are passed in by hand, and
    // the button presses go to the two callables above.
    std::unique_ptr<NoticeConnexion> pb(construire_pb_connexion(*root, res, actions));
    std::unique_ptr<NoticeInitialisation> init(construire_dial_init(*root, res, actions));
    // Each case gives the notice, its size without a diagnosis, the diagnosis, and a picture name
    // or null for none. The first two share one notice, so the second also relies on the first
    // having been fully undone.
    const struct {
        Notice* notice;
        QSize taille;
        Diagnostic diagnostic;
        const char* capture;
    } cas[] = {
        {pb.get(), {700, 200}, diagnostic_connexion({{{"ttyACM0", {EchecOuverture::Occupe, {"arduino-ide"}}}}, {}, false},
                                                    Systeme::Linux), "notice-connexion-diagnostic"},
        {pb.get(), {700, 200}, diagnostic_connexion({{{"ttyUSB0", {EchecOuverture::Permission, {}}}}, {}, false},
                                                    Systeme::Linux), nullptr},
        {init.get(), {500, 110}, diagnostic_initialisation({"ttyUSB0", 140, 5, 0}), "notice-initialisation-diagnostic"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.diagnostic.explication.toStdString());
        QWidget* f = c.notice;
        EXPECT_EQ(f->size(), c.taille);
        EXPECT_FALSE(enfant<QLabel>(*f, "label_diagnostic")->isVisible());
        EXPECT_FALSE(enfant<QPushButton>(*f, "btn_programmer")->isVisible());
        c.notice->montrer_diagnostic(c.diagnostic);
        auto* explication = enfant<QLabel>(*f, "label_diagnostic");
        EXPECT_TRUE(explication->isVisible());
        EXPECT_EQ(explication->text(), c.diagnostic.explication);
        EXPECT_TRUE(explication->textInteractionFlags() & Qt::TextSelectableByMouse) << "a command can be copied";
        // The expectation follows the diagnosis itself: the button shows exactly when a port to
        // program is named.
        EXPECT_EQ(enfant<QPushButton>(*f, "btn_programmer")->isVisible(), !c.diagnostic.port_a_programmer.isEmpty());
        // The width may stay as it was, but the height must grow, because the explanation goes
        // under the existing text.
        EXPECT_GE(f->width(), c.taille.width());
        EXPECT_GT(f->height(), c.taille.height());
        // The mapped point lies just below the label's last row, so a notice ending exactly there
        // still passes.
        EXPECT_GE(f->height(), explication->mapTo(f, QPoint(0, explication->height())).y());
        EXPECT_TRUE(f->rect().contains(QRect(explication->mapTo(f, QPoint(0, 0)), explication->size())));
        verifier_boutons_entiers(f);
        const QRect ecran = f->screen()->geometry();
        // The two side margins may differ by one pixel, as they must when the width left over is
        // odd.
        EXPECT_LE(std::abs((f->x() - ecran.x()) - (ecran.right() - f->geometry().right())), 1) << "centred";
        if (c.capture) capturer(f, c.capture);
        // An empty diagnosis has to bring back the exact starting size; otherwise the growth would
        // add up from one explanation to the next.
        c.notice->montrer_diagnostic({});
        EXPECT_EQ(f->size(), c.taille);
        EXPECT_FALSE(enfant<QLabel>(*f, "label_diagnostic")->isVisible());
    }
    // The loop left this notice plain. It needs a diagnosis naming a port again, or there would be
    // no visible button to press.
    init->montrer_diagnostic(diagnostic_initialisation({"ttyUSB0", 0, 0, 0}));
    QTest::mouseClick(enfant<QPushButton>(*init, "btn_programmer"), Qt::LeftButton);
    EXPECT_TRUE(demandes.isEmpty()) << "run from the event loop, not under the click";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !demandes.isEmpty(); }, 10000));
    // The whole list is compared, so a second request or a stray "quitter" would fail too.
    EXPECT_EQ(demandes, QStringList{"programmer"});
}

// A board that opens and stays silent: after the delay the initialisation notice, still waiting,
// explains it and offers "Programmer la carte" for that port, which asks the link's hook; "Ok"
// still ends the wait.
TEST_F(Notices, ASilentBoardIsExplainedInTheInitialisationNoticeWhoseButtonAsksToProgramIt) {
    OptionsInstrument o;
    // With no delay, the explanation is due as soon as the wait finds the board silent; the tests
    // do not have to sit through the usual one.
    o.delai_diagnostic = 0ms;
    refaire_liaison(o);
    brancher();
    liaison->essai_connexion();
    liaison->demarrer_attente();
    ASSERT_TRUE(QTest::qWaitFor([&] { return liaison->dial_init() != nullptr; }, 10000));
    QWidget* init = notice(liaison->dial_init());
    ASSERT_TRUE(QTest::qWaitFor([&] { return enfant<QLabel>(*init, "label_diagnostic")->isVisible(); }, 10000));
    EXPECT_TRUE(enfant<QLabel>(*init, "label_diagnostic")->text().contains("la carte ne contient pas le programme du voltmètre"));
    EXPECT_TRUE(enfant<QPushButton>(*init, "btn_Quitter")->isVisible()) << "the way out";
    auto* programmer = enfant<QPushButton>(*init, "btn_programmer");
    ASSERT_TRUE(programmer->isVisible());
    QTest::mouseClick(programmer, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !programmes.isEmpty(); }, 10000));
    // The name comes from the enumeration in SetUp and reaches programmes through the link's
    // signal, as connected in brancher_quitter.
    EXPECT_EQ(programmes, QStringList{"ttyACM0"});
    // The same pointer as before: asking to program leaves the notice in place and does not
    // rebuild it.
    EXPECT_EQ(liaison->dial_init(), init) << "the wait goes on";
    port->envoyer("Ok\r\n");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return enfant<QPushButton>(*root, "btn_acquisition_actif")->isVisible(); }, 10000));
    EXPECT_EQ(liaison->dial_init(), nullptr);
}

// "Choisir le port…": every port with its name, description, USB identity and verdict; the first
// candidate selected; "Programmer la carte" asks for the selected port; "Utiliser ce port" keeps
// the choice in the settings and the next passes try it first, whatever its identity.
TEST_F(Notices, TheChosenPortIsListedWithItsVerdictKeptAndTriedFirst) {
    // Names asked to open, in order. The discovery thread appends to the list, so it is read under
    // the fixture's mutex.
    QStringList ouverts;
    auto ouvrables = std::make_shared<LiaisonMemoire>();
    // Replaces the fixture's single port by three. The opening callable captures this test's
    // locals by reference, which ties the link's life to the body of the test.
    AccesPorts acces{[] {
                         return std::vector<PortDecrit>{{"ttyS0", "", ""},
                                                        {"ttyUSB1", "USB-Serial Controller", "USB VID:PID=067B:2303"},
                                                        {"ttyUSB7", "USB2.0-Serial", "USB VID:PID=1A86:7523"}};
                     },
                     [&, this](const QString& nom, qint32, EchecOuverture* echec) -> std::shared_ptr<LiaisonSerie> {
                         std::lock_guard v(mutex);
                         ouverts << nom;
                         *echec = EchecOuverture::Occupe;
                         // The passes have one candidate by identity, ttyUSB7, and it is refused
                         // as busy, which keeps the reconnection notice up. ttyUSB1 would open but
                         // is not a known board, so a connection can come about only through the
                         // user's choice.
                         return nom == "ttyUSB1" ? ouvrables : nullptr;
                     },
                     {},
                     {}};
    acces_ = acces;
    refaire_liaison(options);
    liaison->essai_connexion();
    liaison->demarrer_attente();
    ASSERT_TRUE(QTest::qWaitFor([&] { return liaison->pb_connexion() != nullptr; }, 10000));
    QWidget* pb = notice(liaison->pb_connexion());
    // Returns null on a timeout, since ASSERT cannot be used in a lambda that returns a value; the
    // callers assert the result. The chooser is looked up by name because the link builds it after
    // the click.
    const auto ouvrir_choix = [&]() -> DialChoixPort* {
        QTest::mouseClick(enfant<QPushButton>(*pb, "btn_choisir_port"), Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return root->findChild<DialChoixPort*>("dial_choix_port") != nullptr; }, 10000))
            return nullptr;
        return root->findChild<DialChoixPort*>("dial_choix_port");
    };
    DialChoixPort* choix = ouvrir_choix();
    ASSERT_TRUE(choix);
    EXPECT_TRUE(choix->isVisible());
    EXPECT_EQ(choix->windowTitle(), "Choisir le port de la carte");
    auto* table = enfant<QTableWidget>(*choix, "table_ports");
    ASSERT_EQ(table->rowCount(), 3);
    const QStringList attendus[] = {
        {"ttyS0", "—", "—", "pas une carte : port sans identité USB"},
        {"ttyUSB1", "USB-Serial Controller", "067B:2303", "pas une carte connue (identité USB 067B:2303)"},
        {"ttyUSB7", "USB2.0-Serial", "1A86:7523", "candidat : puce CH340 (carte compatible)"},
    };
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(table->item(i, c)->text(), attendus[i][c]) << i << "," << c;
    // The selection is the third row: the two above it are listed with a verdict of "pas une
    // carte".
    EXPECT_EQ(choix->port_selectionne(), "ttyUSB7");
    capturer(choix, "choix-port");

    // Row 1 is ttyUSB1, not the row selected at the start, so the request below must follow the
    // current selection.
    table->selectRow(1);
    QTest::mouseClick(enfant<QPushButton>(*choix, "btn_programmer"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !programmes.isEmpty(); }, 10000));
    EXPECT_EQ(programmes, QStringList{"ttyUSB1"});

    choix = ouvrir_choix();
    ASSERT_TRUE(choix);
    enfant<QTableWidget>(*choix, "table_ports")->selectRow(1);
    QPointer<DialChoixPort> ferme(choix);
    QTest::mouseClick(enfant<QPushButton>(*choix, "btn_utiliser_port"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ferme.isNull(); }, 10000)) << "the chooser goes once used";
    ASSERT_TRUE(QTest::qWaitFor([&] { return liaison->dial_init() != nullptr; }, 10000));
    EXPECT_EQ(liaison->port_prefere(), "ttyUSB1");
    EXPECT_EQ(QSettings().value(cle_port_choisi).toString(), "ttyUSB1");
    {
        // A pass stops at the port that opens, so the chosen name is the last one asked for.
        std::lock_guard v(mutex);
        EXPECT_EQ(ouverts.last(), "ttyUSB1");
    }
    // The next start tries it first.
    liaison->arreter();
    liaison->fermer_port();
    // The options are the same and name no port, so the preference found below can have come from
    // the settings alone. It is already there on construction, before any try.
    refaire_liaison(options);
    EXPECT_EQ(liaison->port_prefere(), "ttyUSB1");
    // Destroyed here and not left to TearDown, which runs after this body's locals are gone: the
    // link's callables still refer to ouverts and ouvrables.
    liaison.reset();
    // The settings outlast the test. Left there, the choice would be tried first by the links of
    // later tests.
    QSettings().remove(cle_port_choisi);
}

TEST_F(Notices, WithNoPortTheChooserSaysSoAndOffersNothingToProgram) {
    ActionsChoixPort actions;
    // The chooser takes its list from this callable. The other actions stay empty, which is enough
    // as no button is pressed.
    actions.enumerer = [] { return std::vector<PortDecrit>{}; };
    std::unique_ptr<DialChoixPort> choix(construire_choix_port(*root, res, QString(), actions));
    EXPECT_FALSE(enfant<QTableWidget>(*choix, "table_ports")->isVisible());
    EXPECT_TRUE(enfant<QLabel>(*choix, "label_aucun_port")->isVisible());
    EXPECT_FALSE(enfant<QPushButton>(*choix, "btn_programmer")->isVisible());
    // Disabled where "Programmer la carte" is hidden: with no row there is no port to use.
    EXPECT_FALSE(enfant<QPushButton>(*choix, "btn_utiliser_port")->isEnabled());
}

// The board pulled out: the window says so in a banner and its status bar, greys Acquisition and
// Options and stays usable, with no notice to answer; the board back under its name brings the
// initialisation notice, then "Ok" the commands.
TEST_F(Notices, AnUnpluggedBoardIsSaidInTheWindowWhichStaysUsableUntilTheBoardIsBack) {
    int activations = 0;
    QObject garde;
    QObject::connect(root.get(), &FenetrePrincipale::activer_courbe, &garde, [&](int n) { activations += n == 2; });
    brancher();
    liaison->essai_connexion();
    liaison->demarrer_attente();
    // The in-memory link holds these bytes until they are read, so they can be sent before the
    // link is ready for them: the ready line first, then one sample.
    port->envoyer("Ok\r\n1 0.5\r\n");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return enfant<QPushButton>(*root, "btn_acquisition_actif")->isVisible(); }, 10000));
    auto* bandeau = enfant<QLabel>(*root, "bandeau_debranche");
    EXPECT_FALSE(bandeau->isVisible());

    // Keeps hold of the link now being read, the one that has to fail, before port is pointed at
    // another.
    auto ancien = port;
    {
        std::lock_guard v(mutex);
        // Swapped before the failure is provoked, because the search starts again at once and
        // would otherwise be handed the old link. The name stays in the list, as branche is still
        // true; it is the opening that no longer succeeds.
        port = std::make_shared<LiaisonMemoire>(false);  // the device is gone: nothing opens
    }
    ancien->provoquer_erreur();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bandeau->isVisible(); }, 10000));
    EXPECT_TRUE(bandeau->text().startsWith("Voltmètre débranché"));
    EXPECT_EQ(enfant<QLabel>(*root, "text_deco_gauche")->text(), "Voltmètre débranché");
    EXPECT_FALSE(enfant<QPushButton>(*root, "btn_acquisition_actif")->isVisible());
    EXPECT_TRUE(enfant<QPushButton>(*root, "btn_acquisition_desactive")->isVisible());
    EXPECT_FALSE(enfant<QPushButton>(*root, "btn_option_actif")->isVisible());
    EXPECT_EQ(couleur_texte(enfant<QLabel>(*root, "label_btn1")), "#525252");
    EXPECT_EQ(couleur_texte(enfant<QLabel>(*root, "label_option")), "#525252");
    // Between the title row and the chart, covering neither.
    const auto dans_root = [&](QWidget* w) { return QRect(w->mapTo(root.get(), QPoint(0, 0)), w->size()); };
    const QRect b = dans_root(bandeau), graphique = dans_root(root->zone_graphique()),
                titre = dans_root(enfant<QFrame>(*root, "canvas_titre"));
    // bottom() is the last row inside a rectangle, so a strict comparison accepts neighbours that
    // touch: a banner ending at row 99 above a chart starting at row 100.
    EXPECT_LT(b.bottom(), graphique.top());
    EXPECT_GT(b.top(), titre.bottom());
    EXPECT_TRUE(graphique.left() <= b.left() && b.right() <= graphique.right());
    capturer(root.get(), "fenetre-debranchee");
    // Two passes of the new search: whatever it posts before them has run, and brought no notice.
    const int avant = [&] {
        std::lock_guard v(mutex);
        return enumerations;
    }();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            std::lock_guard v(mutex);
            // Two more and not one: the second enumeration can begin only when the pass that
            // started after the count was read has run its course.
            return enumerations >= avant + 2;
        },
        10000));
    // Handles what those passes posted to this thread, so that a notice on its way would be there
    // for the next check.
    QCoreApplication::processEvents();
    EXPECT_EQ(liaison->pb_connexion(), nullptr);
    EXPECT_TRUE(dialogues.messages.empty());
    QTest::mouseClick(enfant<LabelCliquable>(*root, "numero_courbe2"), Qt::LeftButton);
    EXPECT_EQ(activations, 1) << "the window takes input";

    // A fresh link takes the place of the failed one. The local name is kept to send it the ready
    // line, as the board would after being plugged back in.
    auto revenu = std::make_shared<LiaisonMemoire>();
    {
        std::lock_guard v(mutex);
        port = revenu;
    }
    // The board's return goes through the initialisation again: the banner leaves at this point,
    // but the commands wait for the ready line.
    ASSERT_TRUE(QTest::qWaitFor([&] { return liaison->dial_init() != nullptr; }, 10000));
    EXPECT_FALSE(bandeau->isVisible());
    EXPECT_EQ(enfant<QLabel>(*root, "text_deco_gauche")->text(), "Acquisition arrêtée");
    revenu->envoyer("Ok\r\n");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return enfant<QPushButton>(*root, "btn_acquisition_actif")->isVisible(); }, 10000));
    EXPECT_TRUE(enfant<QPushButton>(*root, "btn_option_actif")->isVisible());
}
