// The line protocol, the port matching and the simulated bench, as plain functions.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "instrument/correspondance.h"
#include "instrument/protocole.h"
#include "instrument/simulation.h"

namespace {

// Checks the text path stage by stage: AssembleurLignes cuts bytes into lines, est_ligne_prete and
// analyser_ligne sort them, est_candidat and noms_candidats pick ports, and SimulateurRC writes a
// stream that the same parser reads back. Simulated voltages are compared with tension_ideale or
// with exponentials written out in the test. For the bench with a switch the order matters: armer
// draws an instant, bascule_prevue gives it, and the expected curve is computed from there.
std::vector<QByteArray> toutes_les_lignes(AssembleurLignes& a) {
    // An empty line still counts as a result, so the loop ends only when no complete line is left;
    // an unfinished tail stays in the assembler for a later call.
    std::vector<QByteArray> lignes;
    while (auto l = a.ligne_suivante()) lignes.push_back(*l);
    return lignes;
}

// The samples of a stream, the other lines dropped.
std::vector<Mesure> echantillons(const QByteArray& flux) {
    // The assembler is local, so a last line without its line feed is lost with it.
    AssembleurLignes a;
    a.ajouter(flux);
    std::vector<Mesure> m;
    for (const auto& l : toutes_les_lignes(a))
        if (const auto r = analyser_ligne(l); r.genre == GenreLigne::Echantillon) m.push_back(r.mesure);
    return m;
}

// The bench with a switch, without noise so that its readings are the law's.
ParametresSimulation banc_interrupteur(std::uint64_t graine) {
    // The time constant and the supply keep their defaults, which the tests below write as 4.7 s
    // and 5 V.
    ParametresSimulation p;
    p.mode = ModeSimulation::Interrupteur;
    p.bruit = 0;
    p.graine = graine;
    return p;
}

}  // namespace

TEST(AssembleurLignes, UnfinishedLineWaitsForItsLineFeedAcrossReads) {
    AssembleurLignes a;
    a.ajouter("12.");
    EXPECT_FALSE(a.ligne_suivante());
    a.ajouter("5 2.4");
    EXPECT_FALSE(a.ligne_suivante());
    a.ajouter("8\r\n13.0 2.50\r\n13.1");
    // The line feed is removed but the carriage return stays, to be treated as white space by the
    // parsing. The first line is put together from three reads, and "13.1" is held back for the
    // next one.
    EXPECT_EQ(toutes_les_lignes(a), (std::vector<QByteArray>{"12.5 2.48\r", "13.0 2.50\r"}));
    a.ajouter(" 2.51\n");
    EXPECT_EQ(toutes_les_lignes(a), (std::vector<QByteArray>{"13.1 2.51"}));
    EXPECT_EQ(a.octets_en_attente(), 0);
}

TEST(AssembleurLignes, EmptyLinesAreLines) {
    AssembleurLignes a;
    a.ajouter("\n\r\n");
    // A lone carriage return is the content of the second line, not part of its ending.
    EXPECT_EQ(toutes_les_lignes(a), (std::vector<QByteArray>{"", "\r"}));
}

TEST(AssembleurLignes, BytesWithoutLineFeedDoNotGrowTheBufferAndTheOverlongLineIsDropped) {
    AssembleurLignes a;
    const QByteArray bloc(1000, 'x');
    for (int i = 0; i < 1000; ++i) {  // a megabyte with no line feed
        a.ajouter(bloc);
        EXPECT_FALSE(a.ligne_suivante());
        // Read after ligne_suivante has run. The margin of one block allows for the latest read,
        // while the total received goes up to a million bytes.
        ASSERT_LE(a.octets_en_attente(), AssembleurLignes::longueur_maxi + bloc.size());
    }
    // The tail of the overlong line is dropped with its line feed; the next line is whole.
    a.ajouter("yyy\n1 2\n");
    EXPECT_EQ(toutes_les_lignes(a), (std::vector<QByteArray>{"1 2"}));
}

TEST(AssembleurLignes, OverlongCompleteLineIsDroppedAndLongestAllowedIsKept) {
    AssembleurLignes a;
    const QByteArray juste(AssembleurLignes::longueur_maxi, 'a');
    // The length is counted without the line feed: longueur_maxi + 1 characters are dropped,
    // exactly longueur_maxi are kept, and the short line behind them is not affected.
    a.ajouter(QByteArray(AssembleurLignes::longueur_maxi + 1, 'b') + "\n" + juste + "\nfin\n");
    EXPECT_EQ(toutes_les_lignes(a), (std::vector<QByteArray>{juste, "fin"}));
}

TEST(Protocole, OnlyAnExactOkIsTheReadyLine) {
    struct Cas {
        QByteArray ligne;
        bool pret;
    };
    // Blanks are removed at both ends only, vertical tab and form feed included; what remains must
    // be the two letters in this very case, so "O k" and "Ok Ok" fail.
    const Cas cas[] = {
        {"Ok", true},           {" Ok\r", true},
        {"\t Ok \v\f\r", true}, {"OK", false},
        {"ok", false},          {"Ok!", false},
        {"O k", false},         {"", false},
        {"Ok Ok", false},       {"\xEF\xBB\xBFOk", false},  // a byte-order mark is a character
        {"Ok\xff", false},      {"\xc3\x28", false},        // invalid UTF-8 is simply not ready
        {"\xa0Ok", false},                                  // not ASCII whitespace
    };
    for (const auto& c : cas) EXPECT_EQ(est_ligne_prete(c.ligne), c.pret) << c.ligne.toHex(' ').constData();
}

TEST(Protocole, FieldsSplitOnRunsOfAsciiWhitespace) {
    const auto champs = decouper_champs(" \t12.5 \v\f 2.48\r\n  x ");
    // Leading blanks, trailing blanks and runs of them make no empty field, so three words give
    // three fields.
    ASSERT_EQ(champs.size(), 3u);
    EXPECT_EQ(champs[0], QByteArrayView("12.5"));
    EXPECT_EQ(champs[1], QByteArrayView("2.48"));
    EXPECT_EQ(champs[2], QByteArrayView("x"));
    EXPECT_TRUE(decouper_champs(" \t\r\n\v\f").empty());
}

TEST(Protocole, LinesAreSamplesFieldlessOrGarbled) {
    struct Cas {
        QByteArray ligne;
        GenreLigne genre;
        // Read only when the expected kind is a sample; the other cases leave them at zero.
        double t = 0, u = 0;
    };
    using G = GenreLigne;
    // A number has to fill its whole field: ".5", "5." and "1e-3" pass, "1.5V" does not. A single
    // field is garbled, while only a line with nothing but blanks is fieldless. Values that are
    // not finite are refused, whether spelt out or reached by overflow as in 1e999.
    const Cas cas[] = {
        {"12.5 2.48", G::Echantillon, 12.5, 2.48},
        {"12.5\t2.48\r", G::Echantillon, 12.5, 2.48},
        {"  1 2 3 extra \r", G::Echantillon, 1, 2},  // fields after the second are ignored
        {"3 -0.25", G::Echantillon, 3, -0.25},
        {"+1.5 1e-3", G::Echantillon, 1.5, 0.001},
        {".5 5.", G::Echantillon, 0.5, 5},
        {"", G::SansChamp},
        {" \t\r", G::SansChamp},
        {"12.5", G::Illisible},
        {"temps tension", G::Illisible},
        {"1,5 2,3", G::Illisible},  // a decimal comma is not a number here
        {"1.5V 2", G::Illisible},
        {"1 2.48V", G::Illisible},
        {"nan 1", G::Illisible},
        {"1 inf", G::Illisible},
        {"1 -infinity", G::Illisible},
        {"1e999 1", G::Illisible},
        {"0x10 1", G::Illisible},
        {"+-1 1", G::Illisible},
        {"+ 1", G::Illisible},
        {"\xff\xfe 1", G::Illisible},
        // A voltage no instrument of the practical reads is a garbled line; the bound itself is kept.
        {"1 1000", G::Echantillon, 1, 1000},
        {"1 -1000", G::Echantillon, 1, -1000},
        {"1 1000.001", G::Illisible},
        {"1 -2e3", G::Illisible},
        {"1 1e308", G::Illisible},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.ligne.toHex(' ').constData());
        const auto r = analyser_ligne(c.ligne);
        EXPECT_EQ(r.genre, c.genre);
        // The measure is compared for samples alone; for the other kinds its content is not part
        // of the check.
        if (c.genre == G::Echantillon) {
            EXPECT_DOUBLE_EQ(r.mesure.temps, c.t);
            EXPECT_DOUBLE_EQ(r.mesure.tension, c.u);
        }
    }
}

// The genuine board's three rules keep their edge cases; a known clone chip makes a candidate too.
TEST(Correspondance, APortIsACandidateByItsDescriptionOrHardwareIdentifier) {
    struct Cas {
        PortDecrit port;
        bool arduino;   // the genuine board's rules
        bool candidat;  // those, or a compatible board or chip
    };
    const Cas cas[] = {
        {{"ttyACM0", "Arduino Uno", "USB VID:PID=2341:0043 SER=7573"}, true, true},
        {{"COM5", "Arduino Mega", ""}, true, true},  // the description alone is enough
        {{"COM6", "Périphérique série USB (Arduino)", "USB VID:PID=1A86:7523"}, true, true},
        {{"COM7", "arduino nano", "USB VID:PID=1A86:7523"}, false, true},  // case matters; the chip is known
        {{"COM8", "arduino nano", "USB VID:PID=067B:2303"}, false, false},  // case matters, unknown chip
        {{"ttyUSB0", "USB2.0-Serial", "USB VID:PID=1A86:7523 SER=A90043B"}, true, true},  // 0043 in a serial number
        {{"ttyUSB1", "CP2102", "USB VID:PID=10C4:EA60 SER=0001"}, false, true},
        {{"ttyS0", "", ""}, false, false},
        {{"ttyACM1", "", "USB VID:PID=2341:0042"}, true, true},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(est_arduino(c.port), c.arduino) << c.port.nom.toStdString();
        EXPECT_EQ(est_candidat(c.port), c.candidat) << c.port.nom.toStdString();
    }
}

TEST(Correspondance, TheBoardsAndChipsOfSchoolKitsAreCandidatesAndTheirNeighboursAreNot) {
    struct Cas {
        const char* id;
        const char* puce;  // "" when not a compatible board or chip
    };
    const Cas cas[] = {
        {"USB VID:PID=2A03:0043", "Arduino.org"},
        {"USB VID:PID=2A03:0001 SER=1", "Arduino.org"},  // any product of that vendor
        {"USB VID:PID=1A86:7523", "CH340"},
        {"USB VID:PID=1a86:7523", "CH340"},  // lower-case digits, as a hand-made identifier may hold
        {"USB VID:PID=1A86:5523", "CH341"},
        {"USB VID:PID=1A86:55D4", "CH9102"},
        {"USB VID:PID=0403:6001 SER=A12B3C4D", "FTDI FT232R"},
        {"USB VID:PID=0403:6015", "FTDI FT231X"},
        {"USB VID:PID=10C4:EA60", "CP210x"},
        {"USB VID:PID=1A86:7522", ""},  // the vendor alone is not enough
        {"USB VID:PID=0403:6010", ""},
        {"USB VID:PID=10C4:EA61", ""},
        {"USB VID:PID=067B:2303", ""},
        {"USB VID:PID=2A0:3004", ""},  // malformed
        {"", ""},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.id);
        const PortDecrit port{"ttyUSB0", "USB Serial", QString::fromLatin1(c.id)};
        const auto id = identite_usb(port.id_materiel);
        EXPECT_EQ(id ? puce_compatible(*id) : QString(), QString::fromLatin1(c.puce));
        EXPECT_EQ(est_candidat(port), *c.puce != 0);
    }
    EXPECT_EQ(identite_usb("USB VID:PID=1A86:7523 SER=5"), (IdentiteUsb{0x1A86, 0x7523}));
}

TEST(Correspondance, HardwareIdentifierTextHasVidPidAndSerial) {
    // Both numbers are written in four upper-case hexadecimal digits, so 0x43 becomes 0043.
    EXPECT_EQ(texte_id_materiel(0x2341, 0x43, "85736323838351F0E1C1"),
              "USB VID:PID=2341:0043 SER=85736323838351F0E1C1");
    // An empty serial number leaves out the SER part altogether.
    EXPECT_EQ(texte_id_materiel(0x1a86, 0x7523, ""), "USB VID:PID=1A86:7523");
    // Without the two numbers the text is empty, even when a serial number is known.
    EXPECT_EQ(texte_id_materiel(std::nullopt, std::nullopt, "X"), "");
}

TEST(Correspondance, CandidatesInEnumerationOrderOrTheForcedPortAlone) {
    const std::vector<PortDecrit> ports = {
        {"ttyS0", "", ""},
        {"ttyACM1", "Arduino Uno", ""},
        {"ttyUSB0", "", "USB VID:PID=2341:0001"},
    };
    EXPECT_EQ(noms_candidats(ports), (QStringList{"ttyACM1", "ttyUSB0"}));
    // A forced name replaces the list: it is returned although no enumerated port bears it, which
    // lets a pseudo-terminal be used.
    EXPECT_EQ(noms_candidats(ports, "/tmp/pty-instrument"), QStringList{"/tmp/pty-instrument"});
    EXPECT_EQ(noms_candidats({}, "ttyS0"), QStringList{"ttyS0"});
    EXPECT_TRUE(noms_candidats({}).isEmpty());
}

// Genuine boards before clones; the preferred port (chosen, or just lost) before all, when present.
TEST(Correspondance, GenuineBoardsComeBeforeClonesAndThePreferredPortBeforeAll) {
    const std::vector<PortDecrit> ports = {
        {"ttyUSB0", "USB Serial", "USB VID:PID=1A86:7523"},
        {"ttyS0", "", ""},
        {"ttyUSB1", "FT232R USB UART", "USB VID:PID=0403:6001 SER=A9"},
        {"ttyACM0", "Arduino Uno", "USB VID:PID=2341:0043"},
        {"ttyACM1", "", "USB VID:PID=2A03:0057"},  // an Arduino.org board, by its vendor alone
    };
    const struct {
        const char* prefere;
        QStringList attendus;
    } cas[] = {
        {"", {"ttyACM0", "ttyUSB0", "ttyUSB1", "ttyACM1"}},
        {"ttyUSB1", {"ttyUSB1", "ttyACM0", "ttyUSB0", "ttyACM1"}},
        {"ttyS0", {"ttyS0", "ttyACM0", "ttyUSB0", "ttyUSB1", "ttyACM1"}},  // the user's choice, whatever it is
        {"ttyUSB9", {"ttyACM0", "ttyUSB0", "ttyUSB1", "ttyACM1"}},         // gone: not tried
    };
    for (const auto& c : cas)
        EXPECT_EQ(noms_candidats(ports, {}, c.prefere).join(u' '), c.attendus.join(u' ')) << c.prefere;
    EXPECT_EQ(noms_candidats(ports, "/dev/pts/4", "ttyUSB1"), QStringList{"/dev/pts/4"}) << "--port wins";
}

TEST(Simulation, ChargeAndDischargeFollowTheExponentialLaws) {
    ParametresSimulation p;
    p.tau = 4.7;
    p.E = 5;
    p.debut_charge = 5;
    p.demi_cycle = 30;
    const double d = p.debut_charge;
    EXPECT_EQ(SimulateurRC::tension_ideale(p, 0), 0);
    // The instant of switching belongs to the charge, whose value there is still 0.
    EXPECT_EQ(SimulateurRC::tension_ideale(p, d), 0);
    EXPECT_NEAR(SimulateurRC::tension_ideale(p, d + p.tau), 5 * (1 - std::exp(-1.0)), 1e-12);
    // After 30 s, exp(-30 / 4.7) is about 0.0017, so the charge ends near 4.992 V rather than at
    // 5; the discharge must start from that value.
    const double fin_charge = 5 * (1 - std::exp(-30 / 4.7));
    EXPECT_NEAR(SimulateurRC::tension_ideale(p, d + 30), fin_charge, 1e-12);  // the discharge starts there
    EXPECT_NEAR(SimulateurRC::tension_ideale(p, d + 30 + p.tau), fin_charge * std::exp(-1.0), 1e-12);
    // Second charge starts from what the discharge left.
    const double fin_decharge = fin_charge * std::exp(-30 / 4.7);
    EXPECT_NEAR(SimulateurRC::tension_ideale(p, d + 60 + 2), 5 - (5 - fin_decharge) * std::exp(-2 / 4.7), 1e-12);
    // Continuous at every switching, and periodic in the long run.
    for (double k = 1; k < 8; ++k)
        EXPECT_NEAR(SimulateurRC::tension_ideale(p, d + 30 * k - 1e-9), SimulateurRC::tension_ideale(p, d + 30 * k),
                    1e-6);
    // A full cycle lasts 60 s, so both instants are 3 s into a charge, the first after 100 cycles
    // and the second after 101.
    EXPECT_NEAR(SimulateurRC::tension_ideale(p, d + 6000 + 3), SimulateurRC::tension_ideale(p, d + 6060 + 3), 1e-12);
    // A short cycle never settles: the voltage stays between the same bounds.
    p.demi_cycle = 2;
    // The step of 0.37 s is no divisor of the 2 s half cycle, so the instants fall at varied
    // points of the phases.
    for (double t = d; t < d + 400; t += 0.37) {
        const double u = SimulateurRC::tension_ideale(p, t);
        ASSERT_GE(u, 0);
        ASSERT_LE(u, 5);
    }
}

TEST(Simulation, ReadingsAreTenBitStepsOfTheFullScale) {
    // About 4.89 mV: 1023 steps cover 0 to 5 V.
    const double pas = 5.0 / 1023;
    // Values outside the scale are brought back to its ends, here 0 and, on the next line, step
    // 1023.
    EXPECT_EQ(SimulateurRC::quantifier(-0.3), 0);
    EXPECT_EQ(SimulateurRC::quantifier(7), 1023 * pas);
    EXPECT_EQ(SimulateurRC::quantifier(2.5), 512 * pas);  // 511.5 steps rounds up
    EXPECT_EQ(SimulateurRC::quantifier(pas * 0.49), 0);

    ParametresSimulation p;
    p.graine = 7;
    SimulateurRC sim(p);
    double somme_ecarts = 0;
    for (int i = 0; i < 2000; ++i) {
        const double t = 5 + 2 * p.tau + i * 0.001;  // a slowly moving part of the charge
        const double u = sim.mesurer(t);
        // Rounding to the nearest step must give the reading back, which shows that the noise is
        // added before the quantising and not after.
        EXPECT_NEAR(std::round(u / pas) * pas, u, 1e-12);
        EXPECT_NEAR(u, SimulateurRC::tension_ideale(p, t), 0.03);  // a few millivolts of noise
        somme_ecarts += u - SimulateurRC::tension_ideale(p, t);
    }
    // The mean deviation must stay under one step, so neither the noise nor the rounding may shift
    // the readings to one side.
    EXPECT_NEAR(somme_ecarts / 2000, 0, pas);
}

TEST(Simulation, StreamIsStartupLinesThenOkThenTimeVoltageLines) {
    ParametresSimulation p;
    p.graine = 42;
    p.periode = 0.1;
    p.delai_pret = 1.0;
    SimulateurRC sim(p);

    EXPECT_EQ(sim.prochaine_echeance(), 0);
    // Each call goes on from where the last one stopped: the start-up lines given here do not come
    // again in the later calls.
    const QByteArray debut = sim.lignes_jusqua(0.5);
    EXPECT_FALSE(debut.isEmpty());
    EXPECT_TRUE(debut.endsWith("\r\n"));
    AssembleurLignes a;
    a.ajouter(debut);
    for (const auto& l : toutes_les_lignes(a)) EXPECT_FALSE(est_ligne_prete(l)) << l.constData();
    // With the start-up lines out, the next thing due is the ready line, at delai_pret.
    EXPECT_EQ(sim.prochaine_echeance(), 1.0);
    EXPECT_TRUE(sim.lignes_jusqua(0.99).isEmpty());

    a.ajouter(sim.lignes_jusqua(1.25));
    const auto lignes = toutes_les_lignes(a);
    ASSERT_EQ(lignes.size(), 4u);  // Ok, then samples at 1.0, 1.1 and 1.2
    EXPECT_TRUE(est_ligne_prete(lignes[0]));
    for (int i = 1; i < 4; ++i) {
        const auto r = analyser_ligne(lignes[i]);
        ASSERT_EQ(r.genre, GenreLigne::Echantillon) << lignes[i].constData();
        EXPECT_NEAR(r.mesure.temps, 1.0 + 0.1 * (i - 1), 1e-9);
        EXPECT_TRUE(lignes[i].endsWith('\r'));
    }
    EXPECT_NEAR(sim.prochaine_echeance(), 1.3, 1e-9);

    // The same seed gives the same stream, byte for byte.
    SimulateurRC autre(p);
    SimulateurRC encore(p);
    // Both are built from the same parameters and asked for the same span, so the seed alone has
    // to fix the noise.
    EXPECT_EQ(autre.lignes_jusqua(40), encore.lignes_jusqua(40));
}

TEST(Simulation, SwitchBenchRestsDischargedUntilArmed) {
    SimulateurRC sim(banc_interrupteur(1));
    // Ends half a period after the sample at 120.0 s, so that a rounding error in the times cannot
    // decide whether that sample is included.
    const QByteArray flux = sim.lignes_jusqua(120.05);
    EXPECT_TRUE(flux.contains("R.C = 4.70 s, E = 5.00 V\r\n"));
    const auto m = echantillons(flux);
    // One reading every 0.1 s from 1.0 to 120.0, both included: 1190 intervals, 1191 readings.
    ASSERT_EQ(m.size(), 1191u);  // 1.0 s to 120.0 s
    for (const Mesure& e : m) ASSERT_EQ(e.tension, 0) << e.temps;
    EXPECT_FALSE(sim.bascule_prevue());

    // The cycling bench has no switch to arm: it keeps its schedule.
    ParametresSimulation p;
    SimulateurRC cycles(p);
    cycles.armer(10);
    EXPECT_FALSE(cycles.bascule_prevue());
    for (double t : {3.0, 10.5, 20.0}) EXPECT_EQ(cycles.tension(t), SimulateurRC::tension_ideale(p, t));
}

TEST(Simulation, ArmedBenchSwitchesWithinItsDelayThenChargesWithItsTimeConstant) {
    double plus_court = 10, plus_long = 0;
    for (std::uint64_t graine = 1; graine <= 40; ++graine) {
        SimulateurRC sim(banc_interrupteur(graine));
        // Brings the stream up to the moment of arming, as when the bench has been running for a
        // while.
        sim.lignes_jusqua(10);
        sim.armer(10);
        ASSERT_TRUE(sim.bascule_prevue());
        // Given on the simulator's clock; the delay is what exceeds the 10 s of the arming.
        const double ts = *sim.bascule_prevue();
        EXPECT_GE(ts - 10, SimulateurRC::delai_bascule_mini);
        EXPECT_LE(ts - 10, SimulateurRC::delai_bascule_maxi);
        plus_court = std::min(plus_court, ts - 10);
        plus_long = std::max(plus_long, ts - 10);
        EXPECT_EQ(sim.tension(ts - 1e-9), 0) << "at rest until the switch";
        for (double s : {0.0, 0.5, 4.7, 9.4, 40.0})
            EXPECT_NEAR(sim.tension(ts + s), 5 * (1 - std::exp(-s / 4.7)), 1e-12) << graine << " " << s;
        // The same seed draws the same delay.
        SimulateurRC meme(banc_interrupteur(graine));
        // This one has produced no stream before being armed and still draws the same delay, so
        // with no noise the readings already sent do not disturb the draw.
        meme.armer(10);
        EXPECT_EQ(meme.bascule_prevue(), sim.bascule_prevue());
    }
    // Over the 40 seeds the delays must spread out: a fixed delay would fail one of these two
    // bounds.
    EXPECT_LT(plus_court, 0.5);
    EXPECT_GT(plus_long, 1.3);

    // The stream's readings are the closed form, quantised and printed with three decimals.
    SimulateurRC sim(banc_interrupteur(3));
    sim.lignes_jusqua(10);
    sim.armer(10);
    const double ts = *sim.bascule_prevue();
    int en_charge = 0;
    // The stream resumes after 10 s, so both the rest before the switch and the charge after it
    // are covered.
    for (const Mesure& e : echantillons(sim.lignes_jusqua(30))) {
        const double loi = e.temps < ts ? 0 : 5 * (1 - std::exp(-(e.temps - ts) / 4.7));
        // Three decimals put the printed value at most 0.0005 from the quantised one; the rest of
        // the tolerance is for floating-point error.
        ASSERT_NEAR(e.tension, SimulateurRC::quantifier(loi), 0.0005 + 1e-12) << e.temps;
        en_charge += e.temps >= ts;
    }
    // At ten readings a second, more than 180 means that the charge fills over 18 of the 20
    // seconds, so the loop cannot pass on resting values alone.
    EXPECT_GT(en_charge, 180);
}

TEST(Simulation, ArmedAgainTheBenchTurnsBackFromWhereItStands) {
    SimulateurRC sim(banc_interrupteur(5));
    // Voltage at t of a phase that left u0 at t0 and tends to cible: 5 for a charge, 0 for a
    // discharge.
    const auto phase = [](double cible, double u0, double t0, double t) {
        return cible + (u0 - cible) * std::exp(-(t - t0) / 4.7);
    };
    sim.armer(10);
    const double t1 = *sim.bascule_prevue();
    // A recording stopped 2 s into the charge, and the next one: a discharge from there.
    sim.armer(t1 + 2);
    const double t2 = *sim.bascule_prevue();
    // The charge lasts until the switch, not until the arming. With a delay of 0.8 s, t2 - t1 is
    // 2.8 s and u2 is 5 * (1 - exp(-2.8 / 4.7)), about 2.24 V.
    const double u2 = phase(5, 0, t1, t2);
    // Just before and at the switch the voltage is the same: only the target changes, never the
    // value. The first tolerance is wider because the curve moves a little in a nanosecond.
    EXPECT_NEAR(sim.tension(t2 - 1e-9), u2, 1e-8);
    EXPECT_NEAR(sim.tension(t2), u2, 1e-12);
    EXPECT_NEAR(sim.tension(t2 + 4.7), u2 * std::exp(-1.0), 1e-12);
    // Then a charge from what the discharge left.
    sim.armer(t2 + 3);
    const double t3 = *sim.bascule_prevue();
    const double u3 = phase(0, u2, t2, t3);
    EXPECT_NEAR(sim.tension(t3 + 1), phase(5, u3, t3, t3 + 1), 1e-12);
    // Armed twice before its switch, the bench switches once: from this charge to a discharge.
    sim.armer(t3 + 10);
    sim.armer(t3 + 10.1);
    const double t4 = *sim.bascule_prevue();
    // The instant is counted from the second arming, which replaces the one set 0.1 s earlier.
    EXPECT_GE(t4, t3 + 10.1 + SimulateurRC::delai_bascule_mini);
    // Two switches would have brought the bench back to a charge; a discharge that starts from the
    // charge's value at t4 shows that there was one.
    EXPECT_NEAR(sim.tension(t4 + 1), phase(0, phase(5, u3, t3, t4), t4, t4 + 1), 1e-12);
}
