// The whole program without a board: the reconnection notice offers "Démonstration", which
// switches to the virtual instrument as if a board had been found (initialisation notice, ready
// line, Acquisition and Options), and a recording then gets the simulated charge. The message
// boxes are answered by FauxDialogues.

#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>

#include "app/application.h"
#include "commun/enfant.h"
#include "commun/faux_dialogues.h"
#include "instrument/liaison_instrument.h"
#include "ui/fenetre_principale.h"

using namespace std::chrono_literals;

namespace {

const QString texte_demonstration = QStringLiteral("Démonstration — voltmètre simulé");

struct Demonstration : ::testing::Test {
    QTemporaryDir dossier;
    FauxDialogues dialogues;
    std::unique_ptr<Application> app;

    void demarrer(OptionsLigneCommande o) {
        app = std::make_unique<Application>(o, &dialogues, QSize(1920, 1080));
        app->contexte().root->show();
    }
    FenetrePrincipale& root() { return *app->contexte().root; }
    bool boutons_actifs() {
        return !enfant<QPushButton>(root(), "btn_acquisition_actif")->isHidden() &&
               !enfant<QPushButton>(root(), "btn_option_actif")->isHidden();
    }
    void TearDown() override {
        if (app && !app->termine()) app->quitter();
    }
};

TEST_F(Demonstration, WithoutABoardTheButtonStartsTheSimulatedVoltmeterAndARecording) {
    OptionsLigneCommande o;
    o.port = dossier.filePath(QStringLiteral("pas_de_carte"));  // a board that never appears
    demarrer(o);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->liaison().pb_connexion() != nullptr; }, 10000));
    auto* notice = qobject_cast<QWidget*>(app->liaison().pb_connexion());
    ASSERT_NE(notice, nullptr);
    auto* demo = notice->findChild<QPushButton*>(QStringLiteral("btn_Demonstration"));
    auto* quitter = notice->findChild<QPushButton*>(QStringLiteral("btn_Quitter"));
    ASSERT_NE(demo, nullptr);
    ASSERT_NE(quitter, nullptr);
    EXPECT_EQ(demo->text(), QStringLiteral("Démonstration"));
    // Side by side on the button row, "Quitter" still against the right, both inside the notice.
    const QRect r_demo(demo->mapTo(notice, QPoint(0, 0)), demo->size());
    const QRect r_quitter(quitter->mapTo(notice, QPoint(0, 0)), quitter->size());
    EXPECT_EQ(r_demo.center().y(), r_quitter.center().y());
    EXPECT_LT(r_demo.right(), r_quitter.left());
    EXPECT_TRUE(notice->rect().contains(r_demo) && notice->rect().contains(r_quitter));
    EXPECT_GE(r_demo.width(), demo->sizeHint().width());
    EXPECT_FALSE(app->liaison().connexion);
    EXPECT_NE(enfant<QLabel>(root(), "text_deco")->text(), texte_demonstration);

    QTest::mouseClick(demo, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->liaison().pb_connexion() == nullptr; }, 10000));
    // As with a board: the initialisation notice until the ready line, then the two buttons.
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->liaison().dial_init() != nullptr || boutons_actifs(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return boutons_actifs(); }, 10000));
    EXPECT_TRUE(app->liaison().connexion);
    EXPECT_EQ(enfant<QLabel>(root(), "text_deco")->text(), texte_demonstration);
    EXPECT_TRUE(dialogues.messages.empty());

    // A recording gets the simulated charge (the recording throws the bench's switch): points at
    // least one second apart, rising.
    enfant<QPushButton>(root(), "btn_acquisition_actif")->click();
    ASSERT_TRUE(app->contexte().etat.enregistrement);
    const auto& e = app->contexte().etat;
    ASSERT_TRUE(QTest::qWaitFor([&] { return e.mesure_temps1.size() >= 3; }, 30000));
    for (std::size_t i = 1; i < e.mesure_temps1.size(); ++i) {
        EXPECT_GE(e.mesure_temps1[i] - e.mesure_temps1[i - 1], 1.0 - 1e-9);
        EXPECT_GT(e.mesure_tension1[i], e.mesure_tension1[i - 1]);
    }
    EXPECT_EQ(enfant<QLabel>(root(), "text_deco_gauche")->text(), QStringLiteral("Acquisition en cours..."));

    app->quitter();
    EXPECT_TRUE(app->termine());
    EXPECT_FALSE(app->liaison().connexion);
}

TEST_F(Demonstration, TheSimulateOptionAlsoShowsTheSimulatedVoltmeter) {
    OptionsLigneCommande o;
    o.simuler = true;
    demarrer(o);
    EXPECT_EQ(app->liaison().pb_connexion(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return boutons_actifs(); }, 10000));
    EXPECT_EQ(enfant<QLabel>(root(), "text_deco")->text(), texte_demonstration);
}

// A file given with no board: the window works on it at once, and the status bar's "Démonstration"
// brings the simulated voltmeter as the notice's button does, the curve read from the file kept.
TEST_F(Demonstration, AFileWithoutABoardOffersTheSimulatedVoltmeterFromTheStatusBar) {
    const QString csv = dossier.filePath(QStringLiteral("mesures.csv"));
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("temps;Tension\r\ns;V\r\n0.0;0.12\r\n1.5;4.98\r\n3.0;1e-05\r\n");
    }
    OptionsLigneCommande o;
    o.port = dossier.filePath(QStringLiteral("pas_de_carte"));
    o.fichiers = {csv};
    demarrer(o);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->liaison().sans_carte(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->contexte().etat.mesure_temps1.size() == 3; }, 10000));
    EXPECT_EQ(app->liaison().pb_connexion(), nullptr);
    auto* demo = enfant<QPushButton>(root(), "btn_demonstration_deco");
    ASSERT_TRUE(demo->isVisible());
    QTest::mouseClick(demo, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return boutons_actifs(); }, 10000));
    EXPECT_FALSE(demo->isVisible());
    EXPECT_EQ(enfant<QLabel>(root(), "text_deco")->text(), texte_demonstration);
    EXPECT_EQ(app->contexte().etat.mesure_tension1[1], 4.98);
    EXPECT_TRUE(dialogues.messages.empty());
}

}  // namespace
