// tauvolt-sim: the virtual instrument on standard output. Writes, in real time, the byte stream
// the simulated bench sends over its serial line (start-up lines, "Ok", then "time voltage" lines),
// flushing each line, so that it can feed a pseudo-terminal (socat) or be read by eye:
//   tauvolt-sim | head
//   socat pty,raw,echo=0,link=/tmp/instrument EXEC:tauvolt-sim

#include <QCommandLineParser>
#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <thread>

#include "instrument/simulation.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

bool lire_option(const QCommandLineParser& parser, const QString& nom, double minimum, bool minimum_exclu,
                 double& valeur) {
    if (!parser.isSet(nom)) return true;
    bool ok = false;
    const double v = parser.value(nom).toDouble(&ok);  // always a decimal point, whatever the locale
    if (!ok || v < minimum || (minimum_exclu && v == minimum)) {
        std::fprintf(stderr, "tauvolt-sim: invalid value for --%s: %s\n", qPrintable(nom),
                     qPrintable(parser.value(nom)));
        return false;
    }
    valeur = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tauvolt-sim"));
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);  // the lines end with \r\n already
#endif

    ParametresSimulation p;
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulated RC bench: a 5 V source switched across R and C, read by a 10-bit converter.\n"
                       "Writes the instrument's serial stream to standard output in real time."));
    parser.addHelpOption();
    parser.addOptions({
        {"period", "Time between two sample lines, in seconds (default 0.1).", "s"},
        {"tau", "Time constant R.C, in seconds (default 4.7).", "s"},
        {"switch", "Time between two switchings of the source, in seconds (default 30).", "s"},
        {"start", "Time at which the source is first switched on, in seconds (default 5).", "s"},
        {"ready", "Time at which the ready line \"Ok\" is sent, in seconds (default 1).", "s"},
        {"noise", "Standard deviation of the noise, in volts (default 0.003).", "V"},
        {"seed", "Seed of the noise, for a repeatable stream (default: random).", "n"},
        {"count", "Stop after this many sample lines (default: never).", "n"},
    });
    parser.process(app);

    if (!lire_option(parser, "period", 0, true, p.periode) || !lire_option(parser, "tau", 0, true, p.tau) ||
        !lire_option(parser, "switch", 0, true, p.demi_cycle) ||
        !lire_option(parser, "start", 0, false, p.debut_charge) ||
        !lire_option(parser, "ready", 0, false, p.delai_pret) || !lire_option(parser, "noise", 0, false, p.bruit))
        return 2;
    if (parser.isSet("seed")) {
        bool ok = false;
        p.graine = parser.value("seed").toULongLong(&ok);
        if (!ok) {
            std::fprintf(stderr, "tauvolt-sim: invalid value for --seed: %s\n", qPrintable(parser.value("seed")));
            return 2;
        }
    }
    long long nombre = 0;
    if (parser.isSet("count")) {
        bool ok = false;
        nombre = parser.value("count").toLongLong(&ok);
        if (!ok || nombre <= 0) {
            std::fprintf(stderr, "tauvolt-sim: invalid value for --count: %s\n", qPrintable(parser.value("count")));
            return 2;
        }
    }

    SimulateurRC simulateur(p);
    const auto debut = std::chrono::steady_clock::now();
    for (;;) {
        const double t = simulateur.prochaine_echeance();
        std::this_thread::sleep_until(
            debut + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(t)));
        const QByteArray lignes = simulateur.lignes_jusqua(t);
        if (std::fwrite(lignes.constData(), 1, size_t(lignes.size()), stdout) != size_t(lignes.size()) ||
            std::fflush(stdout) != 0)
            return 0;  // the reader went away
        if (nombre > 0 && simulateur.echantillons() >= nombre) return 0;
    }
}
