#include "core/dossiers.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "core/reglages.h"

namespace {

const QString cle_dossier = QStringLiteral("fichiers/dernier_dossier");

bool dossier_existe(const QString& d) { return !d.isEmpty() && QFileInfo(d).isDir(); }

QSettings reglages() { return QSettings(QStringLiteral("Tauvolt"), QStringLiteral("Tauvolt")); }

// The folder the settings file could not keep: the dialogs of this run start there all the same.
// Empty while the file takes what is written, so that the file stays the one memory.
QString& dossier_de_la_seance() {
    static QString dossier;
    return dossier;
}

}  // namespace

QString dossier_de_depart(const QString& dernier, const QString& documents, const QString& maison) {
    if (dossier_existe(dernier)) return QDir::cleanPath(dernier);
    if (dossier_existe(documents)) return QDir::cleanPath(documents);
    // The last resort is returned as given, without an existence test.
    return maison;
}

QString nom_propose(const QDateTime& quand, const QString& extension) {
    return QStringLiteral("tauvolt-") + quand.toString(QStringLiteral("yyyy-MM-dd-HHmm")) + extension;
}

QString dossier_fichiers() {
    // Documents may be named by the desktop's settings yet not exist (a fresh account, a school image).
    const QString& seance = dossier_de_la_seance();
    const QString dernier =
        seance.isEmpty() ? lire_reglage_texte(reglages(), cle_dossier, longueur_reglage_chemin) : seance;
    return dossier_de_depart(dernier, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                             QDir::homePath());
}

QString chemin_propose(const QString& extension) {
    return QDir(dossier_fichiers()).filePath(nom_propose(QDateTime::currentDateTime(), extension));
}

void retenir_dossier(const QString& chemin_fichier) {
    if (chemin_fichier.isEmpty()) return;
    const QString dossier = QFileInfo(chemin_fichier).absolutePath();
    if (!dossier_existe(dossier)) return;
    // No window to speak in here (the file dialog has closed, the file itself is written): a
    // failure goes to the log, and the user hears of it from the first setting of a window.
    QSettings r = reglages();
    r.setValue(cle_dossier, dossier);
    dossier_de_la_seance() = enregistrer_reglages(r, nullptr, nullptr) ? QString() : dossier;
}
