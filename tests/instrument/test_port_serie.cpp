// The reader on a real serial port: a pseudo-terminal pair made by socat, the program's end
// opened through QSerialPort (--port), the instrument's end written by the test.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <chrono>
#include <thread>

#include "core/contexte.h"
#include "instrument/liaison_instrument.h"

using namespace std::chrono_literals;

namespace {

struct PortSerie : ::testing::Test {
    QTemporaryDir dossier;
    QProcess socat;
    QString cote_programme, cote_instrument;
    int instrument = -1;  // the instrument's end, written by the test

    Contexte ctx;
    std::vector<Mesure> recues;
    bool hors_thread_ui = false;
    int echecs = 0;
    std::unique_ptr<LiaisonInstrument> liaison;

    void SetUp() override {
        ASSERT_TRUE(dossier.isValid());
        cote_programme = dossier.filePath("programme");
        cote_instrument = dossier.filePath("instrument");
        liaison = std::make_unique<LiaisonInstrument>(ctx, OptionsInstrument{cote_programme, false});
        LiaisonInstrument* l = liaison.get();
        QObject::connect(l, &LiaisonInstrument::traiter_mesure, l, [this](double t, double u) {
            if (QThread::currentThread() != QCoreApplication::instance()->thread()) hors_thread_ui = true;
            recues.push_back({t, u});
        });
        QObject::connect(l, &LiaisonInstrument::echec_lecture, l, [this] { ++echecs; });
    }

    // Makes the pseudo-terminal pair; the program's end is named `lien` (no thread may run yet:
    // starting socat forks the process).
    void brancher(const QString& lien) {
        socat.start("socat", {"-d", "-d", "pty,raw,echo=0,link=" + lien, "pty,raw,echo=0,link=" + cote_instrument});
        ASSERT_TRUE(socat.waitForStarted(5000)) << "socat is missing (scripts/setup installs it)";
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return QFileInfo::exists(lien) && QFileInfo::exists(cote_instrument); }, 10000));
        instrument = ::open(cote_instrument.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        ASSERT_GE(instrument, 0);
    }

    // The instrument is there at start-up.
    void demarrer_branche() {
        brancher(cote_programme);
        if (HasFatalFailure()) return;
        liaison->essai_connexion();
        ASSERT_TRUE(liaison->connexion);
        liaison->demarrer_attente();
    }

    void TearDown() override {
        liaison.reset();
        if (instrument >= 0) ::close(instrument);
        if (socat.state() != QProcess::NotRunning) {
            socat.terminate();
            socat.waitForFinished(5000);
        }
    }

    void ecrire(const QByteArray& octets) {
        ASSERT_EQ(::write(instrument, octets.constData(), size_t(octets.size())), octets.size());
    }
};

}  // namespace

TEST_F(PortSerie, ReadyLineThenSamplesReachTheUiThread) {
    demarrer_branche();
    if (HasFatalFailure()) return;
    ecrire("demarrage 1.0 2.0\r\nOk\r\n");
    ecrire("1.25 2.");
    ecrire("5\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recues.empty(); }, 10000));
    EXPECT_EQ(recues.front(), (Mesure{1.25, 2.5}));
    EXPECT_FALSE(hors_thread_ui);
}

TEST_F(PortSerie, StopWithASilentInstrumentEndsTheThreads) {
    demarrer_branche();
    if (HasFatalFailure()) return;
    ecrire("Ok\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return liaison->boucle_lecture_arduino.load(); }, 10000));
    liaison->arreter();  // returns only once every thread has ended
    EXPECT_FALSE(liaison->boucle_lecture_arduino);
    liaison->fermer_port();
    EXPECT_FALSE(liaison->connexion);
}

// The cable pulled out and plugged back: the device disappears, the read failure is reported once,
// and the device that comes back under the same name is opened and read again.
TEST_F(PortSerie, FarEndClosingIsReportedOnceAndTheSameNamePluggedBackIsReadAgain) {
    // The board that comes back: a second pair made now, since no process may be started once the
    // link's threads run; it takes the program's name once the first is gone.
    QProcess socat2;
    const QString second = dossier.filePath("second"), instrument2_nom = dossier.filePath("instrument2");
    socat2.start("socat", {"-d", "-d", "pty,raw,echo=0,link=" + second, "pty,raw,echo=0,link=" + instrument2_nom});
    ASSERT_TRUE(socat2.waitForStarted(5000)) << "socat is missing (scripts/setup installs it)";
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(second) && QFileInfo::exists(instrument2_nom); }, 10000));
    const int instrument2 = ::open(instrument2_nom.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(instrument2, 0);
    demarrer_branche();
    if (HasFatalFailure()) return;
    ecrire("Ok\r\n1 2\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recues.empty(); }, 10000));
    ::close(instrument);
    instrument = -1;
    socat.terminate();
    ASSERT_TRUE(socat.waitForFinished(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return echecs > 0; }, 10000));
    EXPECT_TRUE(liaison->boucle_lecture_tension);
    EXPECT_FALSE(liaison->connexion);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(cote_programme); }, 10000));

    ASSERT_TRUE(QFile::link(QFileInfo(second).symLinkTarget(), cote_programme));
    ASSERT_TRUE(QTest::qWaitFor([&] { return liaison->connexion.load(); }, 10000));
    ASSERT_EQ(::write(instrument2, "Ok\r\n5 4\r\n", 9), 9);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recues.size() == 2; }, 10000));
    EXPECT_EQ(recues.back(), (Mesure{5, 4}));
    EXPECT_EQ(echecs, 1);
    liaison->arreter();
    liaison->fermer_port();
    EXPECT_FALSE(liaison->connexion);
    ::close(instrument2);
    socat2.terminate();
    socat2.waitForFinished(5000);
}

TEST_F(PortSerie, PortThatAppearsDuringTheReconnectionWaitIsOpenedAndRead) {
    const QString peripherique = dossier.filePath("peripherique");
    brancher(peripherique);
    if (HasFatalFailure()) return;
    liaison->essai_connexion();
    ASSERT_FALSE(liaison->connexion);
    liaison->demarrer_attente();  // the passes now run on their own thread
    // The device shows up under the name the program looks for.
    ASSERT_TRUE(QFile::link(QFileInfo(peripherique).symLinkTarget(), cote_programme));
    ASSERT_TRUE(QTest::qWaitFor([&] { return liaison->connexion.load(); }, 10000));
    ecrire("Ok\r\n2 3\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recues.empty(); }, 10000));
    EXPECT_EQ(recues.front(), (Mesure{2, 3}));
    liaison->arreter();
    liaison->fermer_port();
    EXPECT_FALSE(liaison->connexion);
}
