#include "core/ecriture_fichier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

// Qt's QSaveFile is not used: in Qt 6.4 its commit() flushes the write buffer while closing but
// only looks at the errors of earlier writes, so a file smaller than the buffer whose one flush
// fails (ENOSPC, EDQUOT) is renamed over the user's file, empty or cut short, and reported as
// written. Here every system call is made and checked in the open, and its errno names the cause.

namespace {

using Cause = ResultatEcriture::Cause;

std::function<long long(int, const char*, long long)>& bloc_essai() {
    static std::function<long long(int, const char*, long long)> f;
    return f;
}

#ifdef Q_OS_WIN
std::wstring natif(const QString& chemin) { return QDir::toNativeSeparators(chemin).toStdWString(); }
int ouvrir(const QString& chemin, int drapeaux) { return _wopen(natif(chemin).c_str(), drapeaux | _O_BINARY, _S_IREAD | _S_IWRITE); }
constexpr int nouveau = _O_WRONLY | _O_CREAT | _O_EXCL;
constexpr int sur_place = _O_WRONLY | _O_TRUNC;
constexpr int lecture = _O_RDONLY;
long long ecrire_systeme(int fd, const char* octets, long long n) {
    return _write(fd, octets, static_cast<unsigned>(std::min<long long>(n, 1 << 30)));
}
long long lire_systeme(int fd, char* octets, long long n) { return _read(fd, octets, static_cast<unsigned>(n)); }
int synchroniser(int fd) { return _commit(fd); }
int fermer(int fd) { return _close(fd); }
void supprimer(const QString& chemin) { _wunlink(natif(chemin).c_str()); }
int errno_windows(DWORD e) {
    switch (e) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EBUSY;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_ACCESS_DENIED: return EACCES;
    default: return EIO;
    }
}
int remplacer(const QString& temporaire, const QString& cible) {
    if (MoveFileExW(natif(temporaire).c_str(), natif(cible).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    errno = errno_windows(GetLastError());
    return -1;
}
void garder_droits(int, const QString&) {}
#else
QByteArray natif(const QString& chemin) { return QFile::encodeName(chemin); }
int ouvrir(const QString& chemin, int drapeaux) { return ::open(natif(chemin).constData(), drapeaux | O_CLOEXEC, 0666); }
constexpr int nouveau = O_WRONLY | O_CREAT | O_EXCL;
constexpr int sur_place = O_WRONLY | O_TRUNC;
constexpr int lecture = O_RDONLY;
long long ecrire_systeme(int fd, const char* octets, long long n) { return ::write(fd, octets, static_cast<size_t>(n)); }
long long lire_systeme(int fd, char* octets, long long n) { return ::read(fd, octets, static_cast<size_t>(n)); }
int synchroniser(int fd) { return ::fsync(fd); }
int fermer(int fd) { return ::close(fd); }
void supprimer(const QString& chemin) { ::unlink(natif(chemin).constData()); }
int remplacer(const QString& temporaire, const QString& cible) {
    return ::rename(natif(temporaire).constData(), natif(cible).constData());
}
// The new file takes the access rights of the one it replaces (a file shared with a group stays so).
void garder_droits(int fd, const QString& cible) {
    struct stat s {};
    if (::stat(natif(cible).constData(), &s) == 0) (void)::fchmod(fd, s.st_mode & 07777);
}
#endif

ResultatEcriture echec(int erreur) {
    ResultatEcriture r;
    switch (erreur) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG: r.cause = Cause::disque_plein; break;
    case EROFS: r.cause = Cause::lecture_seule; break;
    case EACCES:
    case EPERM: r.cause = Cause::permission; break;
    case ENOENT:
    case ENOTDIR: r.cause = Cause::dossier_absent; break;
    case EISDIR: r.cause = Cause::est_un_dossier; break;
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
        r.cause = Cause::occupe;
        break;
    default: r.cause = Cause::autre; break;
    }
    r.detail = qt_error_string(erreur);
    return r;
}

ResultatEcriture echec_sans_errno(const QString& detail) {
    ResultatEcriture r;
    r.cause = Cause::autre;
    r.detail = detail;
    return r;
}

// Writes every byte, going on after a short write or a signal. 0, or the errno of the failure.
int ecrire_tout(int fd, const QByteArray& contenu) {
    const char* p = contenu.constData();
    long long reste = contenu.size();
    while (reste > 0) {
        const long long n = bloc_essai() ? bloc_essai()(fd, p, reste) : ecrire_systeme(fd, p, reste);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return ENOSPC;  // a device that takes nothing more
        p += n;
        reste -= n;
    }
    return 0;
}

// Flushes to the medium. File systems that cannot (EINVAL, ENOTSUP) count as flushed: there is
// nothing more to ask of them; a share that reports its quota only now does not.
int synchroniser_verifie(int fd) {
    if (synchroniser(fd) == 0) return 0;
    const int e = errno;
    return e == EINVAL || e == ENOTSUP ? 0 : e;
}

// Every byte, then the flush to the medium, then the close, which closes `fd` in every case: 0, or
// the errno of the first step that failed.
int ecrire_et_fermer(int fd, const QByteArray& contenu) {
    int e = ecrire_tout(fd, contenu);
    if (e == 0) e = synchroniser_verifie(fd);
    if (fermer(fd) != 0 && e == 0) e = errno;
    return e;
}

// The whole file read back, or the errno of the failure.
int relire(const QString& chemin, QByteArray& lu) {
    const int fd = ouvrir(chemin, lecture);
    if (fd < 0) return errno;
    lu.clear();
    char tampon[1 << 16];
    for (;;) {
        const long long n = lire_systeme(fd, tampon, sizeof tampon);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            fermer(fd);
            return e;
        }
        if (n == 0) break;
        lu.append(tampon, static_cast<qsizetype>(n));
    }
    fermer(fd);
    return 0;
}

// A target that exists and is not a regular file (a device, a pipe) cannot be replaced: a rename
// over it would put a plain file in the device's place. It is written in place, every step checked.
ResultatEcriture ecrire_sur_place(const QString& chemin, const QByteArray& contenu) {
    const int fd = ouvrir(chemin, sur_place);
    if (fd < 0) return echec(errno);
    if (const int e = ecrire_tout(fd, contenu)) {
        fermer(fd);
        return echec(e);
    }
    if (fermer(fd) != 0) return echec(errno);
    return {};
}

// The name written: a link's target rather than the link, so that the link stays.
QString cible_reelle(const QString& chemin) {
    const QFileInfo info(chemin);
    if (info.isSymLink()) {
        const QString cible = info.canonicalFilePath();
        if (!cible.isEmpty()) return cible;
    }
    return info.absoluteFilePath();
}

// A new, unique, empty file beside `cible`: its descriptor and name, or the errno.
int creer_temporaire(const QString& cible, const QString& suffixe, QString& nom, int& fd) {
    const QString dossier = QFileInfo(cible).absolutePath();
    for (int essai = 0; essai < 16; ++essai) {
        nom = QDir(dossier).filePath(QStringLiteral(".tauvolt-%1.tmp%2")
                                         .arg(QRandomGenerator::global()->generate(), 8, 16, QChar('0'))
                                         .arg(suffixe));
        fd = ouvrir(nom, nouveau);
        if (fd >= 0) return 0;
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

// What stands at the target and forbids a write, before anything is created.
std::optional<ResultatEcriture> refus_prealable(const QString& cible) {
    const QFileInfo info(cible);
    if (info.isDir()) return echec(EISDIR);
    if (!QFileInfo(info.absolutePath()).isDir()) return echec(ENOENT);
    // An existing file the user may not write is not replaced behind their back by a rename.
    if (info.exists() && !info.isWritable()) return echec(EACCES);
    return std::nullopt;
}

// Puts the complete temporary file `nom` in the place of `cible`, after `verifier` has accepted the
// bytes read back. The temporary file is gone in every case.
ResultatEcriture installer(const QString& nom, const QString& cible, const std::function<int(const QByteArray&)>& verifier) {
    QByteArray lu;
    int e = relire(nom, lu);
    if (e == 0) e = verifier(lu);
    if (e == 0 && remplacer(nom, cible) != 0) e = errno;
    if (e == 0) return {};
    supprimer(nom);
    return echec(e);
}

}  // namespace

ResultatEcriture ecrire_fichier(const QString& chemin, const QByteArray& contenu) {
    if (chemin.isEmpty()) return echec(ENOENT);
    if (const QFileInfo cible(chemin); cible.exists() && !cible.isFile() && !cible.isDir())
        return ecrire_sur_place(chemin, contenu);
    const QString cible = cible_reelle(chemin);
    if (auto refus = refus_prealable(cible)) return *refus;

    QString nom;
    int fd = -1;
    if (const int e = creer_temporaire(cible, QString(), nom, fd)) return echec(e);
    garder_droits(fd, cible);
    if (const int e = ecrire_et_fermer(fd, contenu)) {
        supprimer(nom);
        return echec(e);
    }
    // The bytes on the disk must be the ones meant: a share that lost part of them on the way
    // says nothing otherwise.
    return installer(nom, cible, [&contenu](const QByteArray& lu) { return lu == contenu ? 0 : EIO; });
}

ResultatEcriture ecrire_par_nom(const QString& chemin, const std::function<bool(const QString& nom)>& ecrire,
                                const std::function<bool(const QByteArray& ecrit)>& complet) {
    if (chemin.isEmpty()) return echec(ENOENT);
    // A device or a pipe: the writer works in a private folder, and its bytes go in place.
    if (const QFileInfo info(chemin); info.exists() && !info.isFile() && !info.isDir()) {
        const QTemporaryDir prive;
        if (!prive.isValid()) return echec_sans_errno(prive.errorString());
        const QString nom = prive.filePath(QStringLiteral("contenu.") + info.suffix());
        if (!ecrire(nom)) return echec_sans_errno(QString());
        QByteArray lu;
        if (const int e = relire(nom, lu)) return echec(e);
        if (complet && !complet(lu)) return echec_sans_errno(QString());
        return ecrire_sur_place(chemin, lu);
    }
    const QString cible = cible_reelle(chemin);
    if (auto refus = refus_prealable(cible)) return *refus;

    const QString suffixe = QFileInfo(cible).suffix();
    QString nom;
    int fd = -1;
    if (const int e = creer_temporaire(cible, suffixe.isEmpty() ? QString() : QChar('.') + suffixe, nom, fd))
        return echec(e);
    garder_droits(fd, cible);
    fermer(fd);
    if (!ecrire(nom)) {
        supprimer(nom);
        // The writer does not say why. A full disk is the likely cause on a network home at its
        // quota: a write of a few blocks beside the file tells.
        QString sonde;
        int fs = -1;
        if (const int e = creer_temporaire(cible, QString(), sonde, fs)) return echec(e);
        const int e = ecrire_et_fermer(fs, QByteArray(256 * 1024, '\0'));
        supprimer(sonde);
        return e != 0 ? echec(e) : echec_sans_errno(QString());
    }
    if (const int fdv = ouvrir(nom, O_WRONLY); fdv >= 0) {
        const int e = synchroniser_verifie(fdv);
        fermer(fdv);
        if (e != 0) {
            supprimer(nom);
            return echec(e);
        }
    }
    return installer(nom, cible, [&complet](const QByteArray& lu) {
        if (lu.isEmpty()) return ENOSPC;  // a writer that left nothing on a disk that took nothing
        return !complet || complet(lu) ? 0 : ENOSPC;
    });
}

QString message_echec_enregistrement(const QString& chemin, const ResultatEcriture& r) {
    QString raison;
    switch (r.cause) {
    case Cause::aucune:
    case Cause::autre:
        // Nothing more precise is known: the two usual reasons.
        raison = QStringLiteral("  - Le fichier est peut-être déjà ouvert ?\n  - Avez-vous les droits d'accès ?");
        break;
    case Cause::disque_plein:
        raison = QStringLiteral(
            "  - Le disque est plein, ou le quota de votre dossier est atteint.\n"
            "  - Libérez de la place, ou enregistrez ailleurs (une clé USB, un autre dossier).");
        break;
    case Cause::lecture_seule:
        raison = QStringLiteral(
            "  - Ce disque ou ce dossier est en lecture seule (clé USB verrouillée, partage protégé).\n"
            "  - Enregistrez dans un autre dossier.");
        break;
    case Cause::permission:
        raison = QStringLiteral(
            "  - Vous n'avez pas le droit d'écrire dans ce dossier ou sur ce fichier.\n"
            "  - Enregistrez dans un de vos dossiers, ou sur une clé USB.");
        break;
    case Cause::dossier_absent:
        raison = QStringLiteral(
            "  - Le dossier n'existe pas ou plus (clé USB retirée, lecteur réseau déconnecté ?).\n"
            "  - Rebranchez-le, ou choisissez un autre dossier.");
        break;
    case Cause::est_un_dossier:
        raison = QStringLiteral("  - Ce nom est celui d'un dossier.\n  - Choisissez un nom de fichier.");
        break;
    case Cause::occupe:
        raison = QStringLiteral(
            "  - Le fichier est ouvert dans un autre programme (un tableur ?).\n"
            "  - Fermez-le, puis enregistrez de nouveau.");
        break;
    }
    QString texte = QStringLiteral("Enregistrement impossible !\n\n") + raison + QStringLiteral("\n\nFichier : ") +
                    QDir::toNativeSeparators(chemin);
    if (r.cause == Cause::autre && !r.detail.isEmpty()) texte += QStringLiteral("\n(") + r.detail + QChar(')');
    if (QFileInfo(chemin).isFile()) texte += QStringLiteral("\nLe fichier qui s'y trouvait n'a pas été modifié.");
    return texte;
}

void remplacer_ecriture_bloc(std::function<long long(int, const char*, long long)> bloc) { bloc_essai() = std::move(bloc); }
