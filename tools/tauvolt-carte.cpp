// tauvolt-carte: the board, from the command line, for teachers preparing a set of boards and for
// support. `ports` lists the serial ports with their description, USB identity and what Tauvolt
// thinks of them; `programmer PORT` writes the voltmeter's program (kept inside Tauvolt) to the Uno
// or Nano on PORT through its bootloader and checks it, printing its progress. Texts in French.
//
// Exit status: 0 done (the board programmed and verified); 1 the programming failed (its message
// says why and what to try); 2 a bad command line, or no program to write; 3 a board this tool
// cannot program (native USB: the message says how).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <atomic>
#include <csignal>
#include <cstdio>

#include "carte/programmation.h"
#include "carte/programme_voltmetre.h"
#include "carte/transport_port.h"
#include "instrument/correspondance.h"
#include "instrument/observation.h"

namespace {

constexpr int sortie_echec = 1;
constexpr int sortie_erreur = 2;
constexpr int sortie_non_programmable = 3;

const char* const usage =
    "usage : tauvolt-carte ports\n"
    "        tauvolt-carte programmer PORT [--vitesse 115200|57600] [--fichier PROGRAMME.hex]\n"
    "  ports       liste les ports série : nom, description, identité USB, et ce qu'en pense Tauvolt\n"
    "  programmer  écrit le programme du voltmètre dans la carte Uno ou Nano branchée sur PORT\n"
    "              (ttyUSB0, /dev/ttyACM0, COM3…) par son chargeur de démarrage, puis le vérifie ;\n"
    "              ni l'IDE Arduino ni avrdude ne sont nécessaires\n"
    "  --vitesse   n'essaie que cette vitesse : 115200 (Optiboot : Uno, Nano récentes) ou 57600\n"
    "              (ancien chargeur des Nano) ; par défaut les deux, dans cet ordre\n"
    "  --fichier   écrit ce programme (Intel HEX) au lieu de celui du voltmètre\n";

std::atomic<bool> annuler{false};

void sur_interruption(int) { annuler = true; }

void ecrire(std::FILE* f, const QString& texte) {
    std::fputs(texte.toUtf8().constData(), f);
    std::fflush(f);
}

int erreur(const QString& message, int statut) {
    ecrire(stderr, QStringLiteral("tauvolt-carte : ") + message + QLatin1Char('\n'));
    return statut;
}

QString chemin_port(const QString& nom) {
#ifdef _WIN32
    return nom;
#else
    return nom.startsWith(QLatin1Char('/')) ? nom : QStringLiteral("/dev/") + nom;
#endif
}

// What Tauvolt thinks of a port, as the port chooser says it (discovery's own verdict: candidate or
// why not, refused, busy), and whether this tool can program the board.
QString verdict(const PortDecrit& p) {
    QString texte = verdict_port(p).texte;
    if (carte_sans_chargeur_serie(p.id_materiel))
        texte += QStringLiteral(" ; se programme avec l'IDE Arduino (USB intégré au microcontrôleur)");
    return texte;
}

int lister_ports() {
    const auto ports = enumerer_ports_serie();
    if (ports.empty()) {
        ecrire(stdout, QStringLiteral("Aucun port série.\n"));
        return 0;
    }
    for (const PortDecrit& p : ports) {
        ecrire(stdout, QStringLiteral("%1\n  description : %2\n  identité    : %3\n  verdict     : %4\n")
                           .arg(p.nom, p.description.isEmpty() ? QStringLiteral("(aucune)") : p.description,
                                p.id_materiel.isEmpty() ? QStringLiteral("(aucune)") : p.id_materiel, verdict(p)));
    }
    return 0;
}

int programmer(const QString& port, std::optional<qint32> bauds, const QString& fichier) {
    LectureHex lecture;
    if (fichier.isEmpty()) {
        lecture = programme_voltmetre();
    } else {
        QFile f(fichier);
        if (!f.open(QIODevice::ReadOnly))
            return erreur(QStringLiteral("impossible de lire %1 : %2").arg(fichier, f.errorString()), sortie_erreur);
        lecture = lire_hex(f.readAll());
    }
    if (!lecture.image) return erreur(lecture.erreur, sortie_erreur);

    for (const PortDecrit& p : enumerer_ports_serie())
        if (chemin_port(p.nom) == chemin_port(port))
            if (const auto natif = carte_sans_chargeur_serie(p.id_materiel))
                return erreur(*natif, sortie_non_programmable);

    std::signal(SIGINT, sur_interruption);
    auto transport = transport_port_serie(chemin_port(port));
    QString etape_affichee;
    int dixieme_affiche = -1;
    QElapsedTimer chrono;
    chrono.start();
    const ResultatProgrammation r = programmer_carte(
        *transport, *lecture.image,
        [&](int fait, int total, const QString& etape) {
            const int dixieme = total > 0 ? 10 * fait / total : 0;
            if (etape == etape_affichee && dixieme == dixieme_affiche) return;
            etape_affichee = etape;
            dixieme_affiche = dixieme;
            ecrire(stdout, QStringLiteral("[%1 %] %2\n").arg(total > 0 ? 100 * fait / total : 0, 3).arg(etape));
        },
        annuler, bauds);
    if (!r.reussie()) return erreur(r.message, sortie_echec);
    ecrire(stdout, r.message + QStringLiteral(" (%1 s)\n").arg(QString::number(chrono.elapsed() / 1000.0, 'f', 1)
                                                                  .replace(QLatin1Char('.'), QLatin1Char(','))));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty()) return erreur(QStringLiteral("une commande est attendue\n") + usage, sortie_erreur);
    const QString commande = arguments[0];
    if (commande == QLatin1String("--help") || commande == QLatin1String("-h")) {
        ecrire(stdout, QString::fromUtf8(usage));
        return 0;
    }
    if (commande == QLatin1String("ports")) {
        if (arguments.size() != 1) return erreur(QString::fromUtf8(usage), sortie_erreur);
        return lister_ports();
    }
    if (commande != QLatin1String("programmer"))
        return erreur(QStringLiteral("commande inconnue : %1\n").arg(commande) + usage, sortie_erreur);

    QString port, fichier;
    std::optional<qint32> bauds;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if ((a == QLatin1String("--vitesse") || a == QLatin1String("--fichier")) && i + 1 < arguments.size()) {
            const QString valeur = arguments[++i];
            if (a == QLatin1String("--fichier")) {
                fichier = valeur;
                continue;
            }
            bool ok = false;
            bauds = valeur.toInt(&ok);
            if (!ok || *bauds <= 0)
                return erreur(QStringLiteral("vitesse invalide : %1").arg(valeur), sortie_erreur);
        } else if (!a.startsWith(QLatin1String("--")) && port.isEmpty()) {
            port = a;
        } else {
            return erreur(QStringLiteral("argument inattendu : %1\n").arg(a) + usage, sortie_erreur);
        }
    }
    if (port.isEmpty()) return erreur(QStringLiteral("le port de la carte est attendu\n") + usage, sortie_erreur);
    return programmer(port, bauds, fichier);
}
