// The discovery passes, the wait for the ready line and the reader, driven through an in-memory
// link: what reaches traiter_mesure on the UI thread, how a stop request and a port failure end
// the threads; and the virtual instrument armed from the UI thread while its reader runs. No main
// window: the notices are not built.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <string>
#include <thread>

#include "core/contexte.h"
#include "instrument/liaison_instrument.h"
#include "instrument/liaison_memoire.h"

using namespace std::chrono_literals;

namespace {

// Same, but the UI thread stays busy: nothing posted to it runs.
bool attendre_sans_evenements(const std::function<bool()>& condition, std::chrono::milliseconds limite = 10s) {
    const auto fin = std::chrono::steady_clock::now() + limite;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > fin) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Ports that a test can change while the discovery thread enumerates them.
struct FauxPorts {
    std::mutex mutex;
    std::vector<PortDecrit> presents;
    std::map<QString, std::shared_ptr<LiaisonSerie>> ouvrables;  // what opening each name gives
    std::map<QString, EchecOuverture> refus;                     // why a name that gives nothing fails
    QStringList ouverts;                                         // names asked to open, in order
    int enumerations = 0;

    void rendre_present(const PortDecrit& p, std::shared_ptr<LiaisonSerie> liaison) {
        std::lock_guard v(mutex);
        presents.push_back(p);
        ouvrables[p.nom] = std::move(liaison);
    }
    QStringList noms_ouverts() {
        std::lock_guard v(mutex);
        // A list of its own: a shared copy would be released outside the lock while a pass appends.
        return QStringList(ouverts.cbegin(), ouverts.cend());
    }
    AccesPorts acces() {
        return {[this] {
                    std::lock_guard v(mutex);
                    ++enumerations;
                    return presents;
                },
                [this](const QString& nom, qint32 baud, EchecOuverture* echec) -> std::shared_ptr<LiaisonSerie> {
                    EXPECT_EQ(baud, 115200);
                    std::lock_guard v(mutex);
                    ouverts << nom;
                    auto it = ouvrables.find(nom);
                    auto pourquoi = refus.find(nom);
                    *echec = pourquoi == refus.end() ? EchecOuverture::Occupe : pourquoi->second;
                    return it == ouvrables.end() ? nullptr : it->second;
                },
                [](const QString&) { return QStringList{"arduino-ide"}; },
                {}};
    }
};

struct BancLiaisonInstrument : ::testing::Test {
    Contexte ctx;
    FauxPorts ports;
    std::shared_ptr<LiaisonMemoire> port = std::make_shared<LiaisonMemoire>();
    std::vector<Mesure> recues;
    int echecs = 0;
    QStringList etats;  // the link's reports of the board's state, in order
    std::unique_ptr<LiaisonInstrument> liaison;

    // The link's signals, received as start-up connects them.
    void brancher() {
        LiaisonInstrument* l = liaison.get();
        QObject::connect(l, &LiaisonInstrument::traiter_mesure, l,
                         [this](double t, double u) { recues.push_back({t, u}); });
        QObject::connect(l, &LiaisonInstrument::echec_lecture, l, [this] { ++echecs; });
        QObject::connect(l, &LiaisonInstrument::voltmetre_debranche, l,
                         [this](bool d) { etats << (d ? "débranché" : "retrouvé"); });
        QObject::connect(l, &LiaisonInstrument::commandes_disponibles, l,
                         [this](bool d) { etats << (d ? "commandes" : "sans commandes"); });
    }
    void remplacer(const QString& nom, std::shared_ptr<LiaisonSerie> liaison_) {
        std::lock_guard v(ports.mutex);
        ports.ouvrables[nom] = std::move(liaison_);
    }
    void creer(OptionsInstrument options = {}) {
        liaison = std::make_unique<LiaisonInstrument>(ctx, options, ports.acces());
        brancher();
    }
    // An instrument present at start-up, past its ready line.
    void demarrer_pret() {
        ports.rendre_present({"ttyACM0", "Arduino Uno", "USB VID:PID=2341:0043"}, port);
        creer();
        liaison->essai_connexion();
        ASSERT_TRUE(liaison->connexion);
        liaison->demarrer_attente();
        port->envoyer("Ok\r\n");
        ASSERT_TRUE(attendre_sans_evenements([&] { return port->vidages() == 1 && port->au_repos(); }));
    }
    // Sends bytes and waits until the reader has taken every line, the UI thread staying busy.
    void envoyer(QByteArrayView octets) {
        port->envoyer(octets);
        ASSERT_TRUE(attendre_sans_evenements([&] { return port->au_repos(); }));
    }
    void traiter_evenements() { QCoreApplication::processEvents(); }
};

}  // namespace

TEST_F(BancLiaisonInstrument, LinesBeforeTheReadyLineAreDroppedAndOnlyTheExactReadyLineCounts) {
    ports.rendre_present({"ttyACM0", "Arduino Uno", ""}, port);
    creer();
    liaison->essai_connexion();
    liaison->demarrer_attente();
    port->envoyer("Voltmetre\r\n1.0 2.0\r\n\xff\xfe\xfd\r\nOK\r\nok\nOk!\n O k\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return port->au_repos(); }, 10000));
    EXPECT_EQ(port->vidages(), 0) << "still waiting for the ready line";
    port->envoyer(" \tOk\r\n3.0 4.0\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recues.empty(); }, 10000));
    EXPECT_EQ(recues, (std::vector<Mesure>{{3.0, 4.0}}));
    EXPECT_EQ(port->vidages(), 1);
}

TEST_F(BancLiaisonInstrument, BurstWhileTheUiThreadIsBusyGivesOnlyTheNewestSample) {
    demarrer_pret();
    envoyer("1 0.5\r\n2 0.6\r\n");
    envoyer("3 0.7 extra fields\r\n");
    traiter_evenements();
    EXPECT_EQ(recues, (std::vector<Mesure>{{3, 0.7}}));

    envoyer("4 0.8\r\n");
    traiter_evenements();
    EXPECT_EQ(recues.back(), (Mesure{4, 0.8}));
    EXPECT_EQ(recues.size(), 2u);
}

// Every reading kept (the Options' "Toutes les mesures de la carte"): the board's 100 lines a
// second reach traiter_mesure one by one and in order, while the UI thread takes them as they come
// and after it was busy; a fieldless line takes nothing away; beyond the bound the oldest go first;
// unticked again, the newest sample alone is handed on.
TEST_F(BancLiaisonInstrument, EveryReadingKeptHandsOnEachLineInOrder) {
    ctx.etat.toutes_les_mesures = true;
    demarrer_pret();
    traiter_evenements();  // the buttons given back: the link takes the record's setting

    // Line i: the time i × 10 ms, and a voltage that tells the lines apart, within the plausible range.
    auto ligne = [](int i) {
        return QByteArray::number(i * 0.01, 'f', 2) + ' ' + QByteArray::number(i % 500) + "\r\n";
    };
    auto attendu = [](int debut, int fin) {
        std::vector<Mesure> v;
        for (int i = debut; i < fin; ++i)
            v.push_back({std::stod(QByteArray::number(i * 0.01, 'f', 2).toStdString()), double(i % 500)});
        return v;
    };
    // Three seconds of the board, a line every 10 ms, while the UI thread runs its loop.
    std::thread carte([&] {
        auto prochaine = std::chrono::steady_clock::now();
        for (int i = 0; i < 300; ++i) {
            port->envoyer(ligne(i));
            prochaine += 10ms;
            std::this_thread::sleep_until(prochaine);
        }
    });
    const bool toutes_arrivees = QTest::qWaitFor([&] { return recues.size() >= 300; }, 20000);
    carte.join();
    ASSERT_TRUE(toutes_arrivees) << recues.size() << " of 300";
    EXPECT_EQ(recues, attendu(0, 300));

    // A second's worth while the UI thread is busy, a fieldless line among them: all of them.
    recues.clear();
    QByteArray salve;
    for (int i = 300; i < 400; ++i) salve += ligne(i) + (i == 350 ? "\r\n" : "");
    envoyer(salve);
    traiter_evenements();
    EXPECT_EQ(recues, attendu(300, 400));

    // More than the bound while busy: the newest ones, in order.
    recues.clear();
    // A second at a time, as a port hands them out.
    const int n = static_cast<int>(LiaisonInstrument::mesures_en_attente_maxi) + 500;
    for (int debut = 400; debut < 400 + n; debut += 100) {
        salve.clear();
        for (int i = debut; i < debut + 100; ++i) salve += ligne(i);
        envoyer(salve);
    }
    traiter_evenements();
    EXPECT_EQ(recues.size(), LiaisonInstrument::mesures_en_attente_maxi);
    EXPECT_EQ(recues, attendu(900, 400 + n));

    // Unticked: from the next take on, the newest line alone.
    ctx.etat.toutes_les_mesures = false;
    envoyer(ligne(10000));
    traiter_evenements();
    recues.clear();
    envoyer(ligne(10001) + ligne(10002) + ligne(10003));
    traiter_evenements();
    EXPECT_EQ(recues, attendu(10003, 10004));
}

TEST_F(BancLiaisonInstrument, FieldlessLineEmptiesTheSlotAndGarbageLeavesItAsItIs) {
    demarrer_pret();
    envoyer("1 0.5\r\n\r\n");
    traiter_evenements();
    EXPECT_TRUE(recues.empty()) << "the newest line held no sample";

    envoyer("2 0.6\r\n");
    envoyer("garbage\r\n7\r\n\xff\xfe 1\r\nnan 3\r\n1,5 2\r\n3 1e308\r\n3 -2500\r\n");
    traiter_evenements();
    EXPECT_EQ(recues, (std::vector<Mesure>{{2, 0.6}}));

    // Neither garbage nor an endless line without line feed ends the reader.
    envoyer(QByteArray(100000, 'z'));
    envoyer("\n5 1.5\n");
    traiter_evenements();
    EXPECT_EQ(recues.back(), (Mesure{5, 1.5}));
    EXPECT_TRUE(liaison->boucle_lecture_tension);
    EXPECT_EQ(echecs, 0);
}

TEST_F(BancLiaisonInstrument, NothingIsDeliveredAfterTheStopRequest) {
    demarrer_pret();
    envoyer("1 0.5\r\n");  // its wake-up is queued, not yet handled
    liaison->arreter();
    traiter_evenements();
    EXPECT_TRUE(recues.empty());
    EXPECT_FALSE(liaison->boucle_lecture_arduino);
    liaison->fermer_port();
    EXPECT_EQ(port->fermetures(), 1);
    EXPECT_FALSE(liaison->connexion);
}

TEST_F(BancLiaisonInstrument, StopWithASilentInstrumentEndsTheReaderAndTheReadyWait) {
    demarrer_pret();
    ASSERT_TRUE(attendre_sans_evenements([&] { return liaison->boucle_lecture_arduino.load(); }));
    liaison->arreter();  // would hang here if the reader waited for a line
    EXPECT_FALSE(liaison->boucle_lecture_arduino);

    // The same during the wait for the ready line: the reader is never started.
    Contexte ctx2;
    auto port2 = std::make_shared<LiaisonMemoire>();
    FauxPorts ports2;
    ports2.rendre_present({"ttyACM0", "Arduino", ""}, port2);
    LiaisonInstrument l2(ctx2, {}, ports2.acces());
    l2.essai_connexion();
    l2.demarrer_attente();
    ASSERT_TRUE(attendre_sans_evenements([&] { return port2->au_repos(); }));
    l2.arreter();
    EXPECT_EQ(port2->vidages(), 0);
    l2.fermer_port();
    EXPECT_EQ(port2->fermetures(), 1);
}

// The board pulled out while it is read: reported once, the port closed and never read again, and
// the search starts again at once, the lost port's name first; the same name plugged back is read
// through the initialisation as at start-up.
TEST_F(BancLiaisonInstrument, PortFailureWhileReadingReportsOnceThenTheSameNameIsSearchedFirstAndReadAgain) {
    ports.rendre_present({"ttyACM1", "Arduino Uno", ""}, nullptr);  // another board, always busy
    demarrer_pret();
    envoyer("1 0.5\r\n");
    traiter_evenements();
    ASSERT_EQ(etats, QStringList{"commandes"});
    const auto avant = ports.noms_ouverts().size();
    port->provoquer_erreur();
    ASSERT_TRUE(QTest::qWaitFor([&] { return echecs > 0; }, 10000));
    EXPECT_TRUE(liaison->boucle_lecture_tension) << "the program goes on";
    EXPECT_FALSE(liaison->boucle_lecture_arduino);
    EXPECT_TRUE(liaison->debranche());
    EXPECT_EQ(port->lectures_apres_erreur(), 0) << "the reader touched the failed port again";
    EXPECT_EQ(port->fermetures(), 1);
    EXPECT_FALSE(liaison->connexion);
    EXPECT_EQ(etats, (QStringList{"commandes", "sans commandes", "débranché"}));
    EXPECT_EQ(liaison->port_prefere(), "ttyACM0");
    // Passes run again; each tries the lost name before the other board, which comes first in the list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ports.noms_ouverts().size() >= avant + 4; }, 10000));
    const QStringList essais = ports.noms_ouverts().mid(avant);
    EXPECT_EQ(essais.mid(0, 4), (QStringList{"ttyACM0", "ttyACM1", "ttyACM0", "ttyACM1"}));
    EXPECT_EQ(echecs, 1);

    auto revenu = std::make_shared<LiaisonMemoire>();
    remplacer("ttyACM0", revenu);
    ASSERT_TRUE(QTest::qWaitFor([&] { return liaison->connexion.load(); }, 10000));
    revenu->envoyer("Ok\r\n2 1.5\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return recues.size() == 2; }, 10000));
    EXPECT_EQ(recues.back(), (Mesure{2, 1.5}));
    EXPECT_FALSE(liaison->debranche());
    EXPECT_EQ(etats, (QStringList{"commandes", "sans commandes", "débranché", "retrouvé", "commandes"}));
}

TEST_F(BancLiaisonInstrument, PortFailureDuringTheReadyWaitTakesTheSamePath) {
    ports.rendre_present({"ttyACM0", "Arduino Uno", ""}, port);
    creer();
    liaison->essai_connexion();
    liaison->demarrer_attente();
    port->envoyer("boot\r\n");
    port->provoquer_erreur();
    ASSERT_TRUE(QTest::qWaitFor([&] { return echecs > 0; }, 10000));
    traiter_evenements();
    EXPECT_EQ(echecs, 1);
    EXPECT_TRUE(liaison->boucle_lecture_tension);
    EXPECT_TRUE(liaison->debranche());
    EXPECT_EQ(port->vidages(), 0);
    EXPECT_EQ(port->lectures_apres_erreur(), 0);
    EXPECT_EQ(etats, (QStringList{"sans commandes", "débranché"}));
}

// A stop request while the board is away ends the new search like the first one.
TEST_F(BancLiaisonInstrument, QuittingWhileTheBoardIsAwayLeavesNoThreadAndNoPort) {
    demarrer_pret();
    port->provoquer_erreur();
    ASSERT_TRUE(QTest::qWaitFor([&] { return echecs > 0; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ports.noms_ouverts().size() >= 3; }, 10000));
    liaison->arreter();
    liaison->fermer_port();
    const auto passes = ports.noms_ouverts().size();
    traiter_evenements();
    EXPECT_EQ(ports.noms_ouverts().size(), passes) << "no pass after the stop request";
    EXPECT_FALSE(liaison->connexion);
}

// The ready line awaited: after the delay, what the board sent says why it lasts, and the wait
// goes on; the ready line still ends it.
TEST_F(BancLiaisonInstrument, ABoardThatDoesNotAnnounceItselfIsExplainedWhileTheWaitGoesOn) {
    ports.rendre_present({"ttyUSB0", "USB Serial", "USB VID:PID=1A86:7523"}, port);
    OptionsInstrument o;
    o.delai_diagnostic = 0ms;
    creer(o);
    liaison->essai_connexion();
    liaison->demarrer_attente();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !liaison->diagnostic().explication.isEmpty(); }, 10000));
    EXPECT_TRUE(liaison->diagnostic().explication.contains("ne répond pas"));
    EXPECT_EQ(liaison->diagnostic().port_a_programmer, "ttyUSB0");
    port->envoyer("\x1b[0mGPS $GPGGA,1\r\nhello\r\n");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return liaison->diagnostic().explication.contains("la carte ne contient pas le programme du voltmètre"); },
        10000));
    EXPECT_EQ(liaison->diagnostic().port_a_programmer, "ttyUSB0");
    port->envoyer("Ok\r\n3 1\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recues.empty(); }, 10000));
    EXPECT_EQ(liaison->diagnostic(), Diagnostic{}) << "nothing left to explain once ready";
}

// No candidate opens: the diagnosis names the busy port and the program holding it.
TEST_F(BancLiaisonInstrument, ABusyCandidateIsExplainedWithTheProgramHoldingIt) {
    ports.rendre_present({"ttyACM0", "Arduino Uno", ""}, nullptr);
    creer();
    liaison->essai_connexion();
    liaison->demarrer_attente();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !liaison->diagnostic().explication.isEmpty(); }, 10000));
    EXPECT_TRUE(liaison->diagnostic().explication.contains("ttyACM0"));
    EXPECT_TRUE(liaison->diagnostic().explication.contains("arduino-ide"));
    remplacer("ttyACM0", port);
    ASSERT_TRUE(QTest::qWaitFor([&] { return liaison->connexion.load(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return liaison->diagnostic().explication.isEmpty(); }, 10000));
}

TEST_F(BancLiaisonInstrument, DiscoveryKeepsTheFirstCandidateThatOpens) {
    auto ferme = std::make_shared<LiaisonMemoire>(false);  // opens but does not report itself open
    auto autre = std::make_shared<LiaisonMemoire>();
    ports.rendre_present({"ttyS0", "Port série", ""}, nullptr);
    ports.rendre_present({"COM3", "Arduino Uno", ""}, nullptr);  // in use by another program
    ports.rendre_present({"COM4", "Arduino Uno", ""}, ferme);
    ports.rendre_present({"COM5", "", "USB VID:PID=2341:0043"}, port);
    ports.rendre_present({"COM6", "Arduino Uno", ""}, autre);
    creer();
    liaison->essai_connexion();
    EXPECT_TRUE(liaison->connexion);
    EXPECT_EQ(liaison->port_serie, port);
    EXPECT_EQ(ports.noms_ouverts(), (QStringList{"COM3", "COM4", "COM5"}));
    EXPECT_EQ(autre->fermetures(), 0);
}

TEST_F(BancLiaisonInstrument, NoPortThatOpensLeavesConnexionFalse) {
    ports.rendre_present({"COM3", "Arduino Uno", ""}, nullptr);
    ports.rendre_present({"COM4", "", "USB VID:PID=067B:2303"}, port);  // not a candidate
    creer();
    liaison->essai_connexion();
    EXPECT_FALSE(liaison->connexion);
    EXPECT_FALSE(liaison->port_serie);
    EXPECT_EQ(ports.noms_ouverts(), QStringList{"COM3"});
}

TEST_F(BancLiaisonInstrument, ForcedPortIsTheOnlyCandidateWhateverItsIdentity) {
    ports.rendre_present({"COM3", "Arduino Uno", ""}, std::make_shared<LiaisonMemoire>());
    ports.rendre_present({"/tmp/pty", "", ""}, port);
    creer({"/tmp/pty", false});
    liaison->essai_connexion();
    EXPECT_EQ(liaison->port_serie, port);
    EXPECT_EQ(ports.noms_ouverts(), QStringList{"/tmp/pty"});
}

TEST_F(BancLiaisonInstrument, ReconnectionWaitOpensTheInstrumentOncePluggedAndHandsOverToTheReader) {
    creer();
    liaison->essai_connexion();
    ASSERT_FALSE(liaison->connexion);
    liaison->demarrer_attente();
    // Several empty passes go by; then the instrument is plugged in.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            std::lock_guard v(ports.mutex);
            return ports.enumerations >= 3;
        },
        10000));
    ports.rendre_present({"ttyACM0", "Arduino Uno", ""}, port);
    port->envoyer("Ok\r\n1.5 2.5\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recues.empty(); }, 10000));
    EXPECT_TRUE(liaison->connexion);
    EXPECT_EQ(recues, (std::vector<Mesure>{{1.5, 2.5}}));
}

TEST_F(BancLiaisonInstrument, QuittingDuringTheReconnectionWaitLeavesNoThreadAndNoPort) {
    ports.rendre_present({"COM3", "Arduino Uno", ""}, nullptr);  // always busy
    creer();
    liaison->essai_connexion();
    liaison->demarrer_attente();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ports.noms_ouverts().size() >= 2; }, 10000));  // a pass on the thread
    liaison->arreter();
    liaison->fermer_port();
    EXPECT_FALSE(liaison->connexion);
    const auto passes = ports.noms_ouverts().size();
    traiter_evenements();
    EXPECT_EQ(ports.noms_ouverts().size(), passes) << "no pass after the stop request";
}

TEST_F(BancLiaisonInstrument, ARecordingArmsTheVirtualBenchToChargeThenTheNextToDischargeFromThere) {
    liaison = std::make_unique<LiaisonInstrument>(ctx, OptionsInstrument{{}, true});
    brancher();
    liaison->essai_connexion();
    ASSERT_TRUE(liaison->connexion);
    liaison->demarrer_attente();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recues.size() >= 5; }, 10000));
    for (const Mesure& m : recues) ASSERT_LT(m.tension, 0.015) << "discharged and at rest";

    // Armed from this thread while the reader runs: only the request flag crosses.
    const double arme = recues.back().temps;
    liaison->armer_enregistrement();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recues.back().tension > 1.0; }, 10000));
    const auto bascule = std::find_if(recues.begin(), recues.end(), [](const Mesure& m) { return m.tension > 0.03; });
    EXPECT_GE(bascule->temps, arme + 0.3) << "the switch waits its delay";
    for (auto m = bascule + 1; m != recues.end(); ++m) EXPECT_GT(m->tension, (m - 1)->tension - 0.02) << m->temps;

    // Armed again mid-charge: it goes on charging until the switch, then discharges from there.
    const std::size_t debut = recues.size();
    const double u_arme = recues.back().tension;
    liaison->armer_enregistrement();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recues.back().tension < u_arme - 0.3; }, 10000));
    double sommet = u_arme;
    for (std::size_t i = debut; i < recues.size(); ++i) {
        sommet = std::max(sommet, recues[i].tension);
        // No law here moves faster than E/tau, about 1.06 V/s: anything steeper is a jump.
        const double dt = recues[i].temps - recues[i - 1].temps;
        EXPECT_LE(std::abs(recues[i].tension - recues[i - 1].tension), 1.1 * dt + 0.02) << "at " << recues[i].temps;
    }
    EXPECT_GT(sommet, u_arme + 0.1) << "still charging during the switch's delay";
}

TEST_F(BancLiaisonInstrument, WithTheBoardSettingARecordingSendsChargeOrDischargeHalfASecondAfterItStarts) {
    demarrer_pret();
    ctx.etat.carte_commande_charge = true;
    ctx.etat.enregistrement = true;
    // The newest voltage read decides: an empty capacitor charges, any other discharges.
    const struct {
        const char* ligne;
        QByteArray commande;
    } cas[] = {{"1 0.030\r\n", "C\n"}, {"2 4.970\r\n", "D\n"}, {"3 0.500\r\n", "D\n"}, {"4 0.000\n", "C\n"}};
    for (const auto& c : cas) {
        envoyer(c.ligne);
        traiter_evenements();
        const QByteArray avant = port->ecrits();
        const auto arme = std::chrono::steady_clock::now();
        liaison->armer_enregistrement();
        ASSERT_TRUE(QTest::qWaitFor([&] { return port->ecrits().size() > avant.size(); }, 10000)) << c.ligne;
        // A precise timer, counted in whole milliseconds.
        EXPECT_GE(std::chrono::steady_clock::now() - arme, LiaisonInstrument::delai_commande - 1ms) << c.ligne;
        EXPECT_EQ(port->ecrits().mid(avant.size()), c.commande) << c.ligne;
    }
}

TEST_F(BancLiaisonInstrument, NoCommandWithoutTheSettingOrWhenTheRecordingStoppedWithinTheDelay) {
    demarrer_pret();
    envoyer("1 0.030\r\n");
    traiter_evenements();
    // Past the delay and two of the reader's waits, a command would have been written.
    const auto attendre_delai = [&] {
        const auto fin = std::chrono::steady_clock::now() + LiaisonInstrument::delai_commande + 2 * LiaisonInstrument::tranche;
        ASSERT_TRUE(QTest::qWaitFor([&] { return std::chrono::steady_clock::now() >= fin; }, 10000));
    };
    ctx.etat.enregistrement = true;
    liaison->armer_enregistrement();  // the setting is off: a board with a manual switch
    attendre_delai();
    EXPECT_EQ(port->ecrits(), QByteArray());

    ctx.etat.carte_commande_charge = true;
    liaison->armer_enregistrement();
    ctx.etat.enregistrement = false;  // Stop pressed at once
    attendre_delai();
    EXPECT_EQ(port->ecrits(), QByteArray());
}
