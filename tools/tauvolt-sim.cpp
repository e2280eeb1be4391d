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
        std::fprintf(stderr, "tauvolt-sim : valeur refusée pour --%s : %s\n", qPrintable(nom),
                     qPrintable(parser.value(nom)));
        return false;
    }
    valeur = v;
    return true;
}

// The parser's error, in French: an unknown option or an option without its value.
QString traduire_erreur(const QCommandLineParser& parser) {
    const QString texte = parser.errorText();
    const int debut = texte.indexOf(u'\'');
    const int fin = texte.lastIndexOf(u'\'');
    QString option = debut >= 0 && fin > debut ? texte.mid(debut + 1, fin - debut - 1) : texte;
    if (!option.startsWith(u'-')) option.prepend(option.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"));
    if (texte.startsWith(QLatin1String("Missing value"))) return QStringLiteral("valeur manquante après %1").arg(option);
    return QStringLiteral("option inconnue : %1").arg(option);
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
    // The help and the messages are written here in French, like the rest of Tauvolt: the parser's
    // own texts ("Usage:", "Options:", "Unknown option") would be English without Qt's translations.
    const QString aide = QStringLiteral(
        "Usage : tauvolt-sim [OPTIONS]\n"
        "Banc RC simulé : une source de 5 V basculée aux bornes de R et C, lue par un convertisseur de 10 bits.\n"
        "Écrit en temps réel sur la sortie standard le flux série du voltmètre (lignes de démarrage, « Ok »,\n"
        "puis des lignes « temps tension »).\n"
        "\n"
        "Options :\n"
        "  -h, --help     affiche cette aide\n"
        "  --period S     temps entre deux lignes de mesure, en secondes (0.1 par défaut)\n"
        "  --tau S        constante de temps R.C, en secondes (4.7 par défaut)\n"
        "  --switch S     temps entre deux basculements de la source, en secondes (30 par défaut)\n"
        "  --start S      instant du premier basculement, en secondes (5 par défaut)\n"
        "  --ready S      instant de la ligne « Ok », en secondes (1 par défaut)\n"
        "  --noise V      écart type du bruit, en volts (0.003 par défaut)\n"
        "  --seed N       graine du bruit, pour un flux reproductible (au hasard par défaut)\n"
        "  --count N      s'arrête après N lignes de mesure (jamais par défaut)\n"
        "\n"
        "Exemples :\n"
        "  tauvolt-sim | head\n"
        "  socat pty,raw,echo=0,link=/tmp/voltmetre EXEC:tauvolt-sim\n");
    parser.addOptions({
        {{"h", "help"}, "aide"},
        {"period", "période", "s"},
        {"tau", "tau", "s"},
        {"switch", "basculement", "s"},
        {"start", "début", "s"},
        {"ready", "prêt", "s"},
        {"noise", "bruit", "V"},
        {"seed", "graine", "n"},
        {"count", "nombre", "n"},
    });
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "tauvolt-sim : %s\n\n%s", qPrintable(traduire_erreur(parser)), qPrintable(aide));
        return 2;
    }
    if (parser.isSet("help")) {
        std::fputs(aide.toUtf8().constData(), stdout);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "tauvolt-sim : argument inattendu : %s\n\n%s",
                     qPrintable(parser.positionalArguments().constFirst()), qPrintable(aide));
        return 2;
    }

    if (!lire_option(parser, "period", 0, true, p.periode) || !lire_option(parser, "tau", 0, true, p.tau) ||
        !lire_option(parser, "switch", 0, true, p.demi_cycle) ||
        !lire_option(parser, "start", 0, false, p.debut_charge) ||
        !lire_option(parser, "ready", 0, false, p.delai_pret) || !lire_option(parser, "noise", 0, false, p.bruit))
        return 2;
    if (parser.isSet("seed")) {
        bool ok = false;
        p.graine = parser.value("seed").toULongLong(&ok);
        if (!ok) {
            std::fprintf(stderr, "tauvolt-sim : valeur refusée pour --seed : %s\n", qPrintable(parser.value("seed")));
            return 2;
        }
    }
    long long nombre = 0;
    if (parser.isSet("count")) {
        bool ok = false;
        nombre = parser.value("count").toLongLong(&ok);
        if (!ok || nombre <= 0) {
            std::fprintf(stderr, "tauvolt-sim : valeur refusée pour --count : %s\n", qPrintable(parser.value("count")));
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
