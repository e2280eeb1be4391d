/*
 * Gathers from the operating system the facts that the diagnosis judges about serial ports and USB
 * boards. For one port on Linux, an access check comes first, then the processes that hold the
 * device, and juger_port turns both into a verdict. verdicts_ports scans the processes once for
 * the whole list and gives each port its share by index. On Windows the search for boards without
 * a port is delegated, and the other observations come back empty.
 */
#include "instrument/observation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef _WIN32
#include "instrument/port_windows.h"
#else
#include <unistd.h>

#include <cerrno>
#endif

namespace {

#ifndef _WIN32
// A file that cannot be opened reads as empty, so a process that ends during a scan simply has no
// name. Trimming removes the final newline of /proc and /sys values, which the comparison with
// "brltty" relies on.
QByteArray lire_petit_fichier(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.read(256).trimmed();
}

// Numbered folders of /proc, the processes.
QStringList processus(const QString& racine_proc) {
    QStringList pids;
    const QString soi = QString::number(qint64(getpid()));
    for (const QString& nom : QDir(racine_proc).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool nombre = false;
        nom.toLongLong(&nombre);
        if (nombre && nom != soi) pids << nom;
    }
    return pids;
}

// A tty anywhere beneath a USB device's folder: ttyUSB0 (usb-serial) or tty/ttyACM0 (cdc-acm),
// in the folders of its interfaces.
bool a_un_terminal(const QString& dossier, int profondeur) {
    const QDir d(dossier);
    // Links are left out because sysfs folders hold some, such as "subsystem", that lead outside
    // the device.
    for (const QString& nom : d.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (nom.startsWith(QLatin1String("tty"))) return true;
        // Only interface folders, which have a colon in their name, are entered: from "1-2" at
        // depth 2 to "1-2:1.0" at depth 1, where "ttyUSB0" matches. A device behind a hub,
        // "1-2.3", has no colon, so its tty is not credited to the hub.
        if (profondeur > 0 && nom.contains(u':') && a_un_terminal(d.filePath(nom), profondeur - 1)) return true;
        if (profondeur > 0 && nom == QLatin1String("tty") && a_un_terminal(d.filePath(nom), 0)) return true;
    }
    return false;
}
#endif

}  // namespace

QString chemin_peripherique(const QString& nom) {
#ifdef _WIN32
    return nom;
#else
    return nom.startsWith(u'/') ? nom : QStringLiteral("/dev/") + nom;
#endif
}

std::vector<QStringList> detenteurs_peripheriques(const QStringList& chemins, const QString& racine_proc) {
    // One list per path from the start, empty when no holder is found, so index i always answers
    // chemins[i] and a single path can use front().
    std::vector<QStringList> noms(std::size_t(chemins.size()));
#ifndef _WIN32
    // A device is named by its path or by what a link to it leads to ("/dev/serial/by-id/…").
    QStringList cibles;
    for (const QString& c : chemins) {
        // The canonical path is empty when the device does not exist; the given text is then
        // compared as it stands.
        const QString canonique = QFileInfo(c).canonicalFilePath();
        cibles << (canonique.isEmpty() ? c : canonique);
    }
    for (const QString& pid : processus(racine_proc)) {
        const QDir fd(racine_proc + u'/' + pid + QStringLiteral("/fd"));
        QString nom;
        // Without QDir::System, descriptors open on device files would not be listed.
        for (const QFileInfo& f : fd.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
            const QString cible = f.symLinkTarget();
            for (qsizetype i = 0; i < chemins.size(); ++i) {
                if (cible != cibles[i] && cible != chemins[i]) continue;
                // The name is read at the first match only, sparing a file read for processes that
                // hold none of the devices.
                if (nom.isEmpty())
                    nom = QString::fromLocal8Bit(lire_petit_fichier(racine_proc + u'/' + pid + QStringLiteral("/comm")));
                if (!nom.isEmpty() && !noms[std::size_t(i)].contains(nom)) noms[std::size_t(i)] << nom;
            }
        }
    }
#else
    Q_UNUSED(racine_proc);
#endif
    return noms;
}

QStringList detenteurs_peripherique(const QString& chemin, const QString& racine_proc) {
    return detenteurs_peripheriques({chemin}, racine_proc).front();
}

bool brltty_actif(const QString& racine_proc) {
#ifndef _WIN32
    for (const QString& pid : processus(racine_proc))
        if (lire_petit_fichier(racine_proc + u'/' + pid + QStringLiteral("/comm")) == "brltty") return true;
#else
    Q_UNUSED(racine_proc);
#endif
    return false;
}

std::vector<PeripheriqueSansPort> peripheriques_sans_port(const QString& racine_usb) {
#ifdef _WIN32
    Q_UNUSED(racine_usb);
    return peripheriques_sans_pilote_windows();
#else
    std::vector<PeripheriqueSansPort> trouves;
    const QDir racine(racine_usb);
    // The entries here are themselves links into /sys/devices, so links must be followed, unlike
    // in a_un_terminal.
    for (const QString& nom : racine.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (nom.contains(u':')) continue;  // an interface, seen through its device
        const QString dossier = racine.filePath(nom);
        bool ok_v = false, ok_p = false;
        // The files hold bare hexadecimal digits: "2341" gives 0x2341. A folder lacking either one
        // fails the conversion and is skipped.
        const uint v = lire_petit_fichier(dossier + QStringLiteral("/idVendor")).toUInt(&ok_v, 16);
        const uint p = lire_petit_fichier(dossier + QStringLiteral("/idProduct")).toUInt(&ok_p, 16);
        if (!ok_v || !ok_p) continue;
        const IdentiteUsb id{quint16(v), quint16(p)};
        if (puce_compatible(id).isEmpty() || a_un_terminal(dossier, 2)) continue;
        trouves.push_back({id, std::nullopt});
    }
    return trouves;
#endif
}

namespace {

// Refused, or else busy when `detenteurs` is not empty.
FaitsPort faits_port(const QString& nom, QStringList detenteurs) {
    FaitsPort faits;
#ifndef _WIN32
    const QByteArray chemin = QFile::encodeName(chemin_peripherique(nom));
    // access() tests the rights without opening the device. A refusal hides any holder, and
    // another error, such as a missing device, is not taken for a refusal.
    if (::access(chemin.constData(), R_OK | W_OK) != 0 && errno == EACCES) {
        faits.echec = EchecOuverture::Permission;
        return faits;
    }
    faits.detenteurs = std::move(detenteurs);
    if (!faits.detenteurs.isEmpty()) faits.echec = EchecOuverture::Occupe;
#else
    Q_UNUSED(nom);
    Q_UNUSED(detenteurs);
#endif
    return faits;
}

}  // namespace

FaitsPort observer_port(const QString& nom) {
    return faits_port(nom, detenteurs_peripherique(chemin_peripherique(nom)));
}

VerdictPort verdict_port(const PortDecrit& port) { return juger_port(port, observer_port(port.nom)); }

std::vector<VerdictPort> verdicts_ports(const std::vector<PortDecrit>& ports) {
    QStringList chemins;
    for (const PortDecrit& p : ports) chemins << chemin_peripherique(p.nom);
    const std::vector<QStringList> detenteurs = detenteurs_peripheriques(chemins);
    std::vector<VerdictPort> verdicts;
    for (std::size_t i = 0; i < ports.size(); ++i)
        verdicts.push_back(juger_port(ports[i], faits_port(ports[i].nom, detenteurs[i])));
    return verdicts;
}

void observer_systeme(ConstatConnexion& constat) {
    constat.sans_port = peripheriques_sans_port();
    // The process scan runs last, and only on Linux when a board lacks its port, so sans_port must
    // be filled first.
    constat.brltty = systeme_courant == Systeme::Linux && !constat.sans_port.empty() && brltty_actif();
}
