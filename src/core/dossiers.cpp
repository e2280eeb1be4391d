/*
 * Joins one saved setting to the file dialogs: retenir_dossier writes the last folder,
 * dossier_fichiers reads it back on each call, and chemin_propose appends a dated name.
 */
#include "core/dossiers.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString cle_dossier = QStringLiteral("fichiers/dernier_dossier");

bool dossier_existe(const QString& d) { return !d.isEmpty() && QFileInfo(d).isDir(); }

QSettings reglages() { return QSettings(QStringLiteral("Tauvolt"), QStringLiteral("Tauvolt")); }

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
    return dossier_de_depart(reglages().value(cle_dossier).toString(),
                             QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), QDir::homePath());
}

QString chemin_propose(const QString& extension) {
    return QDir(dossier_fichiers()).filePath(nom_propose(QDateTime::currentDateTime(), extension));
}

void retenir_dossier(const QString& chemin_fichier) {
    // The file dialogs return an empty string on cancel, and the remembered folder must survive
    // that.
    if (chemin_fichier.isEmpty()) return;
    // Made absolute so that the stored folder does not depend on the working directory of a later
    // run.
    const QString dossier = QFileInfo(chemin_fichier).absolutePath();
    if (dossier_existe(dossier)) reglages().setValue(cle_dossier, dossier);
}
