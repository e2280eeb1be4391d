// What Tauvolt says of a port and of a board it cannot reach: the verdicts of the port chooser,
// the diagnoses of the notices (tables of made-up observations), and the observation of Linux's
// /proc and /sys on made-up trees.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "instrument/diagnostic.h"
#include "instrument/observation.h"

namespace {

// Four ports that the rows of the next test share. The third string carries the USB identity that
// the verdict rests on, and its VID:PID pair is quoted back when the port is unknown: this test
// expects "067B:2303" for the ttyUSB1 entry.
const PortDecrit uno{"ttyACM0", "Arduino Uno", "USB VID:PID=2341:0043 SER=7573"};
const PortDecrit ch340{"ttyUSB0", "USB2.0-Serial", "USB VID:PID=1A86:7523"};
const PortDecrit prolific{"ttyUSB1", "USB-Serial Controller", "USB VID:PID=067B:2303"};
// Empty identity and description: the case of a port with nothing to recognise it by, which gets
// its own wording instead of a quoted VID:PID.
const PortDecrit interne{"ttyS0", "", ""};

}  // namespace

// Each row goes through juger_port, and the failure to open outranks the identity in the genre and
// in the wording. The identity still decides the candidate flag.
TEST(JugerPort, RefusedAndBusyComeFirstThenCandidateOrWhyNot) {
    const struct {
        PortDecrit port;
        // How opening failed, then the names of the programs holding the port. Rows that leave
        // this at {} expect a verdict on the identity alone.
        FaitsPort faits;
        Systeme systeme;
        GenreVerdict genre;
        // Kept apart from the genre because one doesn't give the other: Permission comes with true
        // for the CH340 and with false for ttyS0.
        bool candidat;
        const char* texte;
    } cas[] = {
        {uno, {}, Systeme::Linux, GenreVerdict::Candidat, true, "candidat : carte Arduino"},
        {ch340, {}, Systeme::Linux, GenreVerdict::Candidat, true, "candidat : puce CH340 (carte compatible)"},
        {prolific, {}, Systeme::Linux, GenreVerdict::NonCandidat, false, "pas une carte connue (identité USB 067B:2303)"},
        {interne, {}, Systeme::Linux, GenreVerdict::NonCandidat, false, "pas une carte : port sans identité USB"},
        {ch340, {EchecOuverture::Permission, {}}, Systeme::Linux, GenreVerdict::Permission, true,
         "candidat, mais accès refusé (groupe dialout)"},
        {interne, {EchecOuverture::Permission, {}}, Systeme::Linux, GenreVerdict::Permission, false,
         "accès refusé (groupe dialout)"},
        {uno, {EchecOuverture::Occupe, {"arduino-ide", "java"}}, Systeme::Linux, GenreVerdict::Occupe, true,
         "candidat, mais occupé par arduino-ide, java"},
        {uno, {EchecOuverture::Occupe, {}}, Systeme::Windows, GenreVerdict::Occupe, true,
         "candidat, mais occupé par un autre programme"},
        // A port that merely vanished is judged on its identity.
        {uno, {EchecOuverture::Absent, {}}, Systeme::Linux, GenreVerdict::Candidat, true, "candidat : carte Arduino"},
    };
    for (const auto& c : cas) {
        // The assertions are shared by the whole table, so the expected text is what tells which
        // row failed.
        SCOPED_TRACE(c.texte);
        const VerdictPort v = juger_port(c.port, c.faits, c.systeme);
        EXPECT_EQ(v.genre, c.genre);
        EXPECT_EQ(v.candidat, c.candidat);
        // The whole sentence is compared, so rewording a verdict means changing its row here too.
        EXPECT_EQ(v.texte, QString::fromUtf8(c.texte));
    }
}

// Order of importance is tested through the order of the attempts: with a busy ttyACM0 listed
// before a refused ttyUSB0, the explanation must still be about the refusal, and an attempt that
// failed for an unknown reason is passed over in favour of the busy port after it.
TEST(DiagnosticConnexion, SaysTheMostUsefulThingFirstAndNothingWhenNoBoardIsThere) {
    using E = ConstatConnexion::Essai;
    const E refuse{"ttyUSB0", {EchecOuverture::Permission, {}}};
    const E occupe{"ttyACM0", {EchecOuverture::Occupe, {"arduino-ide"}}};
    // No holder is named here, so the message has to fall back on "un autre programme".
    const E occupe_anonyme{"COM4", {EchecOuverture::Occupe, {}}};
    const E autre{"ttyACM1", {EchecOuverture::Autre, {}}};
    // Without an error code, the Linux explanation depends on whether brltty runs. In the Windows
    // row this device precedes the same one with code 28, and the explanation must come from the
    // latter.
    const PeripheriqueSansPort ch340_nu{{0x1A86, 0x7523}, std::nullopt};
    const PeripheriqueSansPort ch340_code28{{0x1A86, 0x7523}, 28};
    const PeripheriqueSansPort ftdi_code10{{0x0403, 0x6001}, 10};
    const struct {
        const char* cas;
        // Three parts: the attempts to open ports, the USB devices that have no port, and whether
        // brltty is running.
        ConstatConnexion constat;
        Systeme systeme;
        QStringList attendus;  // pieces of the explanation, in order; none: no explanation
    } cas[] = {
        {"no board at all", {}, Systeme::Linux, {}},
        {"a port that fails for no known reason", {{autre}, {}, false}, Systeme::Linux, {}},
        {"not in dialout",
         {{occupe, refuse}, {}, false},
         Systeme::Linux,
         {"ttyUSB0", "sudo usermod -a -G dialout $USER", "fermez votre session et rouvrez-la"}},
        {"refused on Windows", {{refuse}, {}, false}, Systeme::Windows, {"ttyUSB0", "administrateur"}},
        {"held by the IDE",
         {{autre, occupe}, {}, false},
         Systeme::Linux,
         {"ttyACM0", "déjà utilisé", "arduino-ide", "Fermez ce programme"}},
        {"busy on Windows (access denied)", {{occupe_anonyme}, {}, false}, Systeme::Windows,
         {"COM4", "déjà utilisé par un autre programme.", "Fermez ce programme"}},
        {"brltty takes the CH340",
         {{}, {ch340_nu}, true},
         Systeme::Linux,
         {"CH340", "brltty", "sudo apt remove brltty", "débranchez et rebranchez"}},
        {"a CH340 with no port and no brltty", {{}, {ch340_nu}, false}, Systeme::Linux,
         {"CH340", "aucun port série"}},
        {"no CH340 driver on Windows",
         {{}, {ch340_nu, ch340_code28}, false},
         Systeme::Windows,
         {"CH340", "son pilote n'est pas installé", "code 28", "Installez le pilote CH340"}},
        {"an FTDI driver that fails on Windows", {{}, {ftdi_code10}, false}, Systeme::Windows,
         {"FTDI FT232R", "ne fonctionne pas", "code 10"}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        const Diagnostic d = diagnostic_connexion(c.constat, c.systeme);
        // Checked ahead of the early continue, so it holds for the rows without an explanation as
        // well: a failed connection never proposes a port to program.
        EXPECT_TRUE(d.port_a_programmer.isEmpty());
        if (c.attendus.isEmpty()) {
            EXPECT_EQ(d.explication, QString());
            continue;
        }
        // Each search starts where the previous piece ended, so the pieces must appear in the
        // listed order without overlapping. A missing piece leaves the position unchanged, and the
        // remaining ones are still looked for.
        qsizetype depuis = 0;
        for (const QString& morceau : c.attendus) {
            const qsizetype i = d.explication.indexOf(morceau, depuis);
            EXPECT_GE(i, 0) << morceau.toStdString() << " in " << d.explication.toStdString();
            if (i >= 0) depuis = i + morceau.size();
        }
    }
}

// The last two counts of an observation decide: 2 samples among 6 lines still means another
// program, while 7 among 8 means the voltmeter's program is there and only its ready line was
// missed.
TEST(DiagnosticInitialisation, SilenceOrOtherLinesMeanTheProgramIsMissingSamplesMeanReset) {
    const QString absent = QStringLiteral("la carte ne contient pas le programme du voltmètre");
    const struct {
        const char* cas;
        ConstatInitialisation constat;
        bool programme_absent;
        // Independent of the missing program: a reset is suggested both on total silence and when
        // samples arrive, but not when another program is talking.
        bool reset;
        bool programmer;
    } cas[] = {
        {"nothing at all", {"ttyUSB0", 0, 0, 0}, true, true, true},
        {"another program's lines", {"ttyUSB0", 120, 6, 0}, true, false, true},
        {"mostly other lines", {"ttyUSB0", 120, 6, 2}, true, false, true},
        {"an unfinished line only", {"ttyUSB0", 0, 0, 0}, true, true, true},
        {"samples without the ready line", {"ttyUSB0", 80, 8, 7}, false, true, false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        const Diagnostic d = diagnostic_initialisation(c.constat);
        EXPECT_TRUE(d.explication.contains("ttyUSB0"));
        EXPECT_EQ(d.explication.contains(absent), c.programme_absent) << d.explication.toStdString();
        EXPECT_EQ(d.explication.contains("reset"), c.reset) << d.explication.toStdString();
        // A port is offered for programming in the same rows where the program is reported
        // missing, and is empty otherwise.
        EXPECT_EQ(d.port_a_programmer, c.programmer ? "ttyUSB0" : "");
    }
}

#ifdef __linux__
// Made-up /proc and /sys trees: what a process holds, brltty, and the boards left without a tty.
TEST(Observation, ProcAndSysTellWhoHoldsAPortBrlttyAndBoardsWithoutATty) {
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    QDir racine(d.path());
    ASSERT_TRUE(racine.mkpath("dev"));
    // A plain file stands in for the serial device; the made-up descriptors are symbolic links to
    // its path, as under /proc.
    QFile peripherique(d.filePath("dev/ttyUSB0"));
    ASSERT_TRUE(peripherique.open(QIODevice::WriteOnly));
    peripherique.close();
    // Builds one process folder. An ASSERT failing in here leaves the lambda only, and the test
    // goes on.
    const auto processus = [&](const QString& pid, const QByteArray& nom, const QString& cible) {
        ASSERT_TRUE(racine.mkpath("proc/" + pid + "/fd"));
        QFile comm(d.filePath("proc/" + pid + "/comm"));
        ASSERT_TRUE(comm.open(QIODevice::WriteOnly));
        // The name ends with a newline, as the kernel writes it, whereas the expected names have
        // none: the reader has to strip it.
        comm.write(nom + "\n");
        comm.close();
        // This target is never created, so every process has a dangling link that must match no
        // port and stop nothing.
        ASSERT_TRUE(QFile::link(d.filePath("dev/null-" + pid), d.filePath("proc/" + pid + "/fd/0")));
        if (!cible.isEmpty()) {
            ASSERT_TRUE(QFile::link(cible, d.filePath("proc/" + pid + "/fd/7")));
        }
    };
    processus("412", "arduino-ide", d.filePath("dev/ttyUSB0"));
    processus("413", "arduino-ide", d.filePath("dev/ttyUSB0"));  // named once
    processus("98", "bash", QString());
    processus(QString::number(getpid()), "tauvolt", d.filePath("dev/ttyUSB0"));  // this process is left out
    ASSERT_TRUE(racine.mkpath("proc/self/fd"));                                  // not a process number
    EXPECT_EQ(detenteurs_peripherique(d.filePath("dev/ttyUSB0"), d.filePath("proc")), QStringList{"arduino-ide"});
    EXPECT_TRUE(detenteurs_peripherique(d.filePath("dev/ttyACM0"), d.filePath("proc")).isEmpty());
    // One list per device asked for, in the order of the request, with an empty one kept for the
    // port nobody holds.
    EXPECT_EQ(detenteurs_peripheriques({d.filePath("dev/ttyACM0"), d.filePath("dev/ttyUSB0")}, d.filePath("proc")),
              (std::vector<QStringList>{{}, {"arduino-ide"}}));
    EXPECT_FALSE(brltty_actif(d.filePath("proc")));
    // Recognised by its name alone: this process holds no serial port, and adding it is the sole
    // change between the two checks.
    processus("77", "brltty", QString());
    EXPECT_TRUE(brltty_actif(d.filePath("proc")));

    // Builds one USB device folder with its identity as hexadecimal text. A terminal goes under
    // the interface folder: "1-2" with "ttyUSB0" gives sys/1-2/1-2:1.0/ttyUSB0, and an empty one
    // creates no interface at all.
    const auto usb = [&](const QString& nom, const QByteArray& vendeur, const QByteArray& produit,
                         const QString& terminal) {
        ASSERT_TRUE(racine.mkpath("sys/" + nom));
        for (const auto& [fichier, valeur] : {std::pair{"idVendor", vendeur}, std::pair{"idProduct", produit}}) {
            QFile f(d.filePath("sys/" + nom + "/" + fichier));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(valeur + "\n");
        }
        if (!terminal.isEmpty()) {
            ASSERT_TRUE(racine.mkpath("sys/" + nom + "/" + nom + ":1.0/" + terminal));
        }
    };
    usb("1-1", "1a86", "7523", QString());            // taken by brltty: no tty
    usb("1-2", "1a86", "7523", "ttyUSB0");            // usb-serial
    usb("1-3", "10c4", "ea60", "tty/ttyUSB1");        // in a tty folder
    // Has no tty either, yet must not be reported: lacking a port is not enough, the identity must
    // be one of a known board or serial chip.
    usb("1-4", "046d", "c52b", QString());            // a mouse
    usb("2-1", "0403", "6001", QString());            // an FTDI whose driver is missing
    std::vector<PeripheriqueSansPort> trouves = peripheriques_sans_port(d.filePath("sys"));
    std::vector<IdentiteUsb> ids;
    for (const auto& p : trouves) ids.push_back(p.id);
    // The comparison depends on order, 1-1 before 2-1. Devices 1-2 and 1-3 are left out because
    // both places for a tty count as having a port.
    EXPECT_EQ(ids, (std::vector<IdentiteUsb>{{0x1A86, 0x7523}, {0x0403, 0x6001}}));
}
#endif
