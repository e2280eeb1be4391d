// The whole program in-process: start-up, discovery with --port over a socat pseudo-terminal pair,
// the notices, working without the board, the ready line, a recording, the quit paths and the lost
// instrument. The message boxes and the file dialogs are answered by FauxDialogues.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

#include <qcustomplot.h>

#include "app/application.h"
#include "commun/enfant.h"
#include "commun/faux_dialogues.h"
#include "instrument/liaison_instrument.h"
#include "ui/fenetre_principale.h"

using namespace std::chrono_literals;

namespace {

// A pseudo-terminal pair: the program opens `cote_programme` with --port, the test plays the
// instrument on the other end.
struct PaireSerie {
    // Declared first because the two paths below are built from it. It is also destroyed after
    // socat, so the links' folder outlives the process that uses it.
    QTemporaryDir dossier;
    QProcess socat;
    QString cote_programme = dossier.filePath("programme");
    QString cote_instrument = dossier.filePath("instrument");
    // -1 means not open. debrancher() puts it back, so a test may unplug and the destructor may
    // then do it again without closing a descriptor twice.
    int instrument = -1;

    bool creer() {
        socat.start("socat",
                    {"-d", "-d", "pty,raw,echo=0,link=" + cote_programme, "pty,raw,echo=0,link=" + cote_instrument});
        if (!socat.waitForStarted(5000)) return false;
        // A started socat has not necessarily made its links yet, so both are awaited. The wait
        // runs the event loop, which lets a program already started carry on meanwhile.
        if (!QTest::qWaitFor([&] { return QFileInfo::exists(cote_programme) && QFileInfo::exists(cote_instrument); },
                             10000))
            return false;
        // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
        // process.
        instrument = ::open(cote_instrument.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        return instrument >= 0;
    }
    void ecrire(const QByteArray& octets) const {
        // A short write counts as a failure. A fatal assertion here leaves only this helper, not
        // the test that called it.
        ASSERT_EQ(::write(instrument, octets.constData(), size_t(octets.size())), octets.size());
    }
    // Plays the unplugged instrument: the test's end is closed, then socat is stopped, which takes
    // away the device the program has open.
    void debrancher() {
        if (instrument >= 0) ::close(instrument);
        instrument = -1;
        if (socat.state() != QProcess::NotRunning) {
            socat.terminate();
            socat.waitForFinished(5000);
        }
    }
    // Covers the tests that end early on a failed assertion, so that socat does not outlive them.
    ~PaireSerie() { debrancher(); }
};

struct Programme : ::testing::Test {
    PaireSerie paire;
    FauxDialogues dialogues;
    // Declared last, hence destroyed first: the program goes while the dialogues it points to and
    // the serial pair still exist.
    std::unique_ptr<Application> app;

    void demarrer() {
        OptionsLigneCommande o;
        o.port = paire.cote_programme;
        app = std::make_unique<Application>(o, &dialogues, QSize(1920, 1080));
    }
    Contexte& ctx() { return app->contexte(); }
    FenetrePrincipale& root() { return *ctx().root; }
    bool boutons_actifs() {
        return !enfant<QPushButton>(root(), "btn_acquisition_actif")->isHidden() &&
               !enfant<QPushButton>(root(), "btn_option_actif")->isHidden();
    }
    int compte(const QString& genre, const QString& titre) {
        int n = 0;
        for (const auto& m : dialogues.messages) n += (m.genre == genre && m.titre == titre);
        return n;
    }
    // A short recording into curve 1 on a board that has said "Ok": reference, trigger, then points
    // one second apart (0.10, 1.20, 1.80, 2.30 V).
    void enregistrer() {
        enfant<QPushButton>(root(), "btn_acquisition_actif")->click();
        ASSERT_TRUE(ctx().etat.enregistrement);
        const char* lignes[][2] = {{"10.0 0.10\r\n", "U = 0.10 V"},
                                   {"10.5 0.50\r\n", "U = 0.50 V"},
                                   {"11.5 1.20\r\n", "U = 1.20 V"},
                                   {"12.5 1.80\r\n", "U = 1.80 V"},
                                   {"13.5 2.30\r\n", "U = 2.30 V"}};
        for (const auto& [ligne, lecture] : lignes) {
            paire.ecrire(ligne);
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return enfant<QLabel>(root(), "valeur_mesure")->text() == lecture; }, 10000));
        }
    }
};

}  // namespace

TEST_F(Programme, MissingDeviceShowsTheReconnectionNoticeUntilItAppears) {
    demarrer();  // the pseudo-terminal does not exist yet
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->liaison().pb_connexion() != nullptr; }, 10000));
    EXPECT_FALSE(app->liaison().connexion);
    EXPECT_FALSE(boutons_actifs());

    // The device appears while the program is already waiting for it, so the connection that
    // follows comes from a later attempt and not from start-up.
    ASSERT_TRUE(paire.creer());
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->liaison().pb_connexion() == nullptr; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->liaison().dial_init() != nullptr; }, 10000));
    EXPECT_TRUE(app->liaison().connexion);

    // A greeting and the ready line arrive in one write. Other tests here reach the same state
    // with "Ok" alone.
    paire.ecrire("Arduino voltmetre\r\nOk\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return boutons_actifs(); }, 10000));
    EXPECT_EQ(app->liaison().dial_init(), nullptr);
    EXPECT_TRUE(enfant<QPushButton>(root(), "btn_acquisition_desactive")->isHidden());
}

TEST_F(Programme, QuitterOnTheNoticeEndsWithoutQuestionNorThreadNorPort) {
    demarrer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->liaison().pb_connexion() != nullptr; }, 10000));
    auto* notice = qobject_cast<QWidget*>(app->liaison().pb_connexion());
    ASSERT_NE(notice, nullptr);
    auto* quitter = notice->findChild<QPushButton*>("btn_Quitter");
    ASSERT_NE(quitter, nullptr);
    EXPECT_EQ(quitter->text(), "Quitter");
    quitter->click();  // the shutdown runs once the click has been handled
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->termine(); }, 10000));
    // Quitting from the notice asks for no confirmation, unlike closing the main window, which the
    // next test covers.
    EXPECT_TRUE(dialogues.messages.empty());
    EXPECT_FALSE(app->liaison().boucle_lecture_tension);
    EXPECT_FALSE(app->liaison().connexion);
    EXPECT_FALSE(root().isVisible());
}

TEST_F(Programme, SilentBoardThenClosingAndAnsweringYesEndsPromptly) {
    ASSERT_TRUE(paire.creer());
    demarrer();
    ASSERT_TRUE(app->liaison().connexion);  // the first attempt, on the UI thread, found it
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->liaison().dial_init() != nullptr; }, 10000));
    EXPECT_EQ(app->liaison().pb_connexion(), nullptr);

    dialogues.reponse_question = false;
    root().close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogues.messages.empty(); }, 10000));
    ASSERT_EQ(dialogues.messages.size(), 1u);
    EXPECT_EQ(dialogues.messages[0].titre, "Tauvolt");
    EXPECT_EQ(dialogues.messages[0].texte, "Souhaitez-vous quitter cette application ?");
    EXPECT_TRUE(dialogues.autres_boutons.empty()) << "nothing to save: only Oui and Non";
    EXPECT_FALSE(app->termine());
    EXPECT_TRUE(app->liaison().boucle_lecture_tension);

    dialogues.reponse_question = true;
    const auto debut = std::chrono::steady_clock::now();
    root().close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->termine(); }, 10000));
    const auto duree = std::chrono::steady_clock::now() - debut;
    EXPECT_FALSE(app->liaison().connexion);
    // A silent board must not hold the quit: the waits are sliced.
    EXPECT_LT(duree, 1s);
}

// The board unplugged mid-recording: the recording stops with its points, the window says so
// without a box to answer and greys its commands, and the board plugged back under the same name
// records again; the curve stays until then.
TEST_F(Programme, AnUnpluggedBoardStopsTheRecordingKeepsItsPointsAndIsTakenBackUnderTheSameName) {
    ASSERT_TRUE(paire.creer());
    demarrer();
    paire.ecrire("Ok\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return boutons_actifs(); }, 10000));

    ASSERT_NO_FATAL_FAILURE(enregistrer());
    ASSERT_TRUE(ctx().etat.enregistrement);
    paire.debrancher();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ctx().etat.enregistrement; }, 10000));
    EXPECT_FALSE(app->termine());
    EXPECT_TRUE(dialogues.messages.empty()) << "no box to answer";
    EXPECT_EQ(ctx().etat.mesure_tension1, (std::vector<double>{0.10, 1.20, 1.80, 2.30}));
    EXPECT_EQ(ctx().legraphique->graph(0)->dataCount(), 4);
    EXPECT_FALSE(enfant<QLabel>(root(), "bandeau_debranche")->isHidden());
    EXPECT_EQ(enfant<QLabel>(root(), "text_deco_gauche")->text(), "Voltmètre débranché");
    EXPECT_FALSE(boutons_actifs());
    EXPECT_FALSE(enfant<QPushButton>(root(), "btn_acquisition_desactive")->isHidden());
    EXPECT_TRUE(enfant<QPushButton>(root(), "btn_stop_actif")->isHidden());
    EXPECT_EQ(app->liaison().pb_connexion(), nullptr) << "the window stays usable";

    ASSERT_TRUE(paire.creer());
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->liaison().dial_init() != nullptr; }, 10000));
    EXPECT_TRUE(enfant<QLabel>(root(), "bandeau_debranche")->isHidden());
    paire.ecrire("Ok\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return boutons_actifs(); }, 10000));
    EXPECT_EQ(ctx().etat.mesure_tension1, (std::vector<double>{0.10, 1.20, 1.80, 2.30}));
    QTest::mouseClick(enfant<LabelCliquable>(root(), "numero_courbe2"), Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(enregistrer());
    enfant<QPushButton>(root(), "btn_stop_actif")->click();
    EXPECT_EQ(ctx().etat.mesure_tension2, (std::vector<double>{0.10, 1.20, 1.80, 2.30}));
    EXPECT_EQ(ctx().etat.mesure_tension1, (std::vector<double>{0.10, 1.20, 1.80, 2.30}));
    EXPECT_TRUE(dialogues.messages.empty());
}

// Unsaved curves: the quit question also offers "Enregistrer…", the workbook export of both curves
// with its own dialog. A cancelled or refused save leaves the user in the window, asked nothing
// more; a written workbook ends the program.
TEST_F(Programme, TheQuitQuestionSavesTheCurvesAsAWorkbookAndQuitsOnlyOnceWritten) {
    ASSERT_TRUE(paire.creer());
    demarrer();
    paire.ecrire("Ok\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return boutons_actifs(); }, 10000));
    ASSERT_NO_FATAL_FAILURE(enregistrer());
    enfant<QPushButton>(root(), "btn_stop_actif")->click();
    ASSERT_TRUE(ctx().etat.courbes_non_sauvees());

    QTemporaryDir sortie;
    const QString classeur = sortie.filePath("tp.xlsx");
    const struct {
        const char* cas;
        bool enregistrer;  // "Enregistrer…", else Non
        QString chemin;    // chosen in the save dialog ("" = cancel)
        bool termine;
        int erreurs;
    } essais[] = {
        {"Non", false, classeur, false, 0},
        {"the save dialog cancelled", true, QString(), false, 0},
        {"a folder that does not exist", true, sortie.filePath("absent/tp.xlsx"), false, 1},
        {"the workbook written", true, classeur, true, 0},
    };
    std::size_t demandes = 0;
    for (const auto& e : essais) {
        SCOPED_TRACE(e.cas);
        dialogues.messages.clear();
        dialogues.autres_boutons.clear();
        dialogues.reponse_question = false;
        dialogues.reponse_autre = e.enregistrer;
        dialogues.fichier_choisi = e.chemin;
        root().close();  // the close box: the question comes from the event loop
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogues.messages.empty(); }, 10000));
        // What the save leads to runs before the question's routine returns; one more turn of the
        // event loop shows that nothing follows it.
        QCoreApplication::processEvents();
        EXPECT_EQ(dialogues.messages[0].texte,
                  "Souhaitez-vous quitter cette application ?\n\nDes courbes n'ont pas été enregistrées.");
        EXPECT_EQ(dialogues.autres_boutons, std::vector<QString>{"&Enregistrer…"});
        EXPECT_EQ(compte("question", "Tauvolt"), 1) << "asked once per close request";
        EXPECT_EQ(compte("erreur", QString()), e.erreurs);
        if (e.erreurs) {
            EXPECT_TRUE(dialogues.messages.back().texte.startsWith("Enregistrement impossible !"));
        }
        demandes += e.enregistrer;
        ASSERT_EQ(dialogues.demandes_fichier.size(), demandes);
        EXPECT_EQ(app->termine(), e.termine);
        EXPECT_EQ(ctx().etat.courbes_non_sauvees(), !e.termine);
        if (!e.termine) {
            EXPECT_TRUE(app->liaison().boucle_lecture_tension) << "the reader goes on";
        }
    }
    // The save dialog of Exporter › Vers Excel, and a workbook (a zip file) holding the curve.
    const auto& demande = dialogues.demandes_fichier.back();
    EXPECT_EQ(demande.titre, "Sélectionner un fichier");
    EXPECT_EQ(demande.filtres, QStringList({"Excel (*.xlsx)", "Tous les fichiers (*.*)"}));
    EXPECT_EQ(demande.extension, ".xlsx");
    EXPECT_TRUE(demande.dossier.endsWith(".xlsx")) << demande.dossier.toStdString();
    QFile f(classeur);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(2) == "PK");
    EXPECT_FALSE(app->liaison().connexion);
    EXPECT_FALSE(root().isVisible());
}

// Working without the board: "Ouvrir…" of the status bar opens a file into the active curve
// through the same dialog as Ctrl+O, and goes when the board comes.
TEST_F(Programme, WithoutTheBoardOuvrirLoadsAFileIntoTheActiveCurveUntilTheBoardComes) {
    QTemporaryDir dossier;
    const QString csv = dossier.filePath("eleve.csv");
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("temps;Tension\r\ns;V\r\n0.0;0.12\r\n1.5;4.98\r\n3.0;1e-05\r\n");
    }
    demarrer();  // the pseudo-terminal does not exist yet
    root().show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->liaison().pb_connexion() != nullptr; }, 10000));
    auto* ouvrir = enfant<QPushButton>(root(), "btn_ouvrir_deco");
    EXPECT_FALSE(ouvrir->isVisible()) << "the notice holds the window's input";
    QPointer<QWidget> notice = qobject_cast<QWidget*>(app->liaison().pb_connexion());
    QTest::mouseClick(notice->findChild<QPushButton*>("btn_sans_carte"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->liaison().sans_carte(); }, 10000));
    ASSERT_TRUE(ouvrir->isVisible());

    QTest::mouseClick(enfant<LabelCliquable>(root(), "numero_courbe2"), Qt::LeftButton);
    ASSERT_FALSE(ctx().etat.focus_courbe1);
    dialogues.fichier_a_ouvrir = csv;
    QTest::mouseClick(ouvrir, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ctx().etat.mesure_temps2.size() == 3; }, 10000));
    EXPECT_EQ(ctx().etat.mesure_tension2, (std::vector<double>{0.12, 4.98, 1e-05}));
    EXPECT_TRUE(ctx().etat.mesure_temps1.empty());
    ASSERT_EQ(dialogues.demandes_ouverture.size(), 1u);
    EXPECT_EQ(dialogues.demandes_ouverture[0].titre, "Sélectionner un fichier");
    EXPECT_EQ(dialogues.demandes_ouverture[0].filtres,
              QStringList({"Mesures (*.csv *.xlsx *.ods *.txt)", "Tous les fichiers (*.*)"}));
    EXPECT_EQ(root().windowTitle(), "Tauvolt — eleve.csv");
    EXPECT_TRUE(dialogues.messages.empty());

    // Cancelling the dialog leaves the curve as it was.
    dialogues.fichier_a_ouvrir.clear();
    QTest::mouseClick(ouvrir, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogues.demandes_ouverture.size() == 2; }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(ctx().etat.mesure_temps2.size(), 3u);

    ASSERT_TRUE(paire.creer());
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->liaison().dial_init() != nullptr; }, 10000));
    EXPECT_FALSE(ouvrir->isVisible());
    EXPECT_TRUE(enfant<QPushButton>(root(), "btn_demonstration_deco")->isHidden());
}

// A garbled time far ahead in the middle of a recording (925.3 for 125.3) is ignored: the
// recording goes on with the genuine lines that follow.
TEST_F(Programme, AGarbledTimeFarAheadDoesNotEndTheRecording) {
    ASSERT_TRUE(paire.creer());
    demarrer();
    paire.ecrire("Ok\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return boutons_actifs(); }, 10000));
    enfant<QPushButton>(root(), "btn_acquisition_actif")->click();
    ASSERT_TRUE(ctx().etat.enregistrement);
    // Returns the result of the wait instead of asserting inside, so that a failure stops the test
    // itself at the line concerned.
    const auto lire = [&](const char* ligne, const char* lecture) {
        paire.ecrire(ligne);
        return QTest::qWaitFor(
            [&] { return enfant<QLabel>(root(), "valeur_mesure")->text() == QString::fromLatin1(lecture); }, 10000);
    };
    ASSERT_TRUE(lire("124.0 0.10\r\n", "U = 0.10 V"));
    ASSERT_TRUE(lire("124.5 0.50\r\n", "U = 0.50 V"));
    ASSERT_TRUE(lire("125.5 1.20\r\n", "U = 1.20 V"));
    paire.ecrire("925.6 1.30\r\n");
    // An ignored line leaves the readout unchanged, so there is no text to wait for. The pending
    // jump date becoming finite is the sign that the line was read: 925.6 is 800.1 s after 125.5.
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::isfinite(ctx().etat.date_saut_en_attente); }, 10000));
    EXPECT_EQ(enfant<QLabel>(root(), "valeur_mesure")->text(), "U = 1.20 V");
    ASSERT_TRUE(lire("126.5 1.80\r\n", "U = 1.80 V"));
    ASSERT_TRUE(lire("127.5 2.30\r\n", "U = 2.30 V"));
    EXPECT_EQ(ctx().etat.mesure_tension1, (std::vector<double>{0.10, 1.20, 1.80, 2.30}));
    // Times count from the trigger at 124.5: 125.5 gives 1.0, 126.5 gives 2.0 and 127.5 gives 3.0.
    // The reference, read at 124.0, is stored at 0.0.
    EXPECT_EQ(ctx().etat.mesure_temps1, (std::vector<double>{0.0, 1.0, 2.0, 3.0}));
    EXPECT_TRUE(ctx().etat.enregistrement);
}

// Quitting while the board is away asks the usual question, and ends the new search.
TEST_F(Programme, QuittingWhileTheBoardIsAwayAsksTheUsualQuestionAndEnds) {
    ASSERT_TRUE(paire.creer());
    demarrer();
    paire.ecrire("Ok\r\n1.0 0.5\r\n");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return enfant<QLabel>(root(), "valeur_mesure")->text() == "U = 0.50 V"; }, 10000));
    paire.debrancher();
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->liaison().debranche(); }, 10000));
    EXPECT_EQ(enfant<QLabel>(root(), "valeur_mesure")->text(), "U = .... V");
    dialogues.reponse_question = true;
    root().close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->termine(); }, 10000));
    ASSERT_EQ(dialogues.messages.size(), 1u);
    EXPECT_EQ(dialogues.messages[0].texte, "Souhaitez-vous quitter cette application ?");
    EXPECT_FALSE(app->liaison().connexion);
}

TEST(ProgrammeSimule, VirtualInstrumentReachesTheReadout) {
    FauxDialogues dialogues;
    OptionsLigneCommande o;
    o.simuler = true;
    Application app(o, &dialogues, QSize(1366, 768));
    auto& root = *app.contexte().root;
    // Same rule as texte_geometrie: the tier for 768 is 768 high, and (1366 - 1024) / 2 = 171.
    EXPECT_EQ(app.geometrie, "1024x768+171+0");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !enfant<QPushButton>(root, "btn_acquisition_actif")->isHidden(); }, 10000));
    // The dots are the text shown before a first reading. The simulated value is not fixed here,
    // so only its prefix is checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return enfant<QLabel>(root, "valeur_mesure")->text() != "U = .... V"; }, 10000));
    EXPECT_TRUE(enfant<QLabel>(root, "valeur_mesure")->text().startsWith("U = "));
    // Called directly, with no wait afterwards: the program must have ended by the time quitter()
    // returns.
    app.quitter();
    EXPECT_TRUE(app.termine());
}

TEST(ProgrammeSimule, DetachedChartsGoWithTheProgram) {
    FauxDialogues dialogues;
    OptionsLigneCommande o;
    o.simuler = true;
    // Held by pointer so that the test can destroy the program and then look at what became of the
    // detached window.
    auto app = std::make_unique<Application>(o, &dialogues, QSize(1920, 1080));
    emit app->contexte().root->detacher_graphique();  // F11, through the connections of start-up
    // A QPointer turns null when its widget is deleted, so it can still be tested after the
    // program has gone.
    QPointer<QWidget> detache;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "fig_grand") detache = w;
    ASSERT_TRUE(detache);
    app->quitter();
    app.reset();
    EXPECT_FALSE(detache);  // released before the record it reads
}

TEST(LigneDeCommande, OptionsAreReadStrictly) {
    EXPECT_FALSE(lire_arguments({"tauvolt"}).simuler);
    EXPECT_TRUE(lire_arguments({"tauvolt"}).port.isEmpty());
    EXPECT_TRUE(lire_arguments({"tauvolt", "--simulate"}).simuler);
    EXPECT_EQ(lire_arguments({"tauvolt", "--port", "/dev/ttyUSB0"}).port, "/dev/ttyUSB0");
    EXPECT_EQ(lire_arguments({"tauvolt", "--port=COM3"}).port, "COM3");
    EXPECT_TRUE(lire_arguments({"tauvolt", "-h"}).aide);
    EXPECT_TRUE(lire_arguments({"tauvolt", "--help"}).aide);
    EXPECT_TRUE(lire_arguments({"tauvolt", "--version"}).version);
    EXPECT_EQ(lire_arguments({"tauvolt", "a.csv", "--simulate", "b.xlsx"}).fichiers, QStringList({"a.csv", "b.xlsx"}));
    // After "--" a name that begins with a dash is taken as a file and not as an option.
    EXPECT_EQ(lire_arguments({"tauvolt", "--", "-essai.csv"}).fichiers, QStringList({"-essai.csv"}));
    // A refusal names the argument as it was typed.
    const struct {
        QStringList arguments;
        QString erreur;
    } refus[] = {
        {{"tauvolt", "--vite"}, "--vite"},
        {{"tauvolt", "-vite"}, "-vite"},
        {{"tauvolt", "--vite=3", "a.csv"}, "--vite=3"},
        {{"tauvolt", "--port"}, "--port"},
        {{"tauvolt", "--simulate", "--port", "x"}, "--simulate et --port"},
    };
    // The error is compared whole, so it holds the argument and nothing else. The joined command
    // line tells which row failed.
    for (const auto& r : refus) EXPECT_EQ(lire_arguments(r.arguments).erreur, r.erreur) << r.arguments.join(' ').toStdString();
}

TEST(Traductions, StandardButtonsSpeakFrench) {
    charger_traductions();
    // translate() gives back the source text when it finds no translation, so a catalogue that was
    // not loaded would show "&Yes" here.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), "&Oui");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&No"), "&Non");
}
