#include "core/ecriture_fichier.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

namespace {

// A target that exists and is not a regular file (a device, a pipe) cannot be replaced: a rename
// over it would put a plain file in the device's place. It is written in place, every step checked.
bool ecrire_sur_place(const QString& chemin, const QByteArray& contenu) {
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    if (fichier.write(contenu) != contenu.size() || !fichier.flush()) return false;
    fichier.close();
    return fichier.error() == QFileDevice::NoError;
}

}  // namespace

bool ecrire_fichier(const QString& chemin, const QByteArray& contenu) {
    if (chemin.isEmpty()) return false;
    if (const QFileInfo cible(chemin); cible.exists() && !cible.isFile() && !cible.isDir())
        return ecrire_sur_place(chemin, contenu);
    QSaveFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly)) return false;
    if (fichier.write(contenu) != contenu.size()) {
        fichier.cancelWriting();
        return false;
    }
    return fichier.commit();
}

bool ecrire_par_nom(const QString& chemin, const std::function<bool(const QString& nom)>& ecrire) {
    if (chemin.isEmpty()) return false;
    const QTemporaryDir dossier;
    if (!dossier.isValid()) return false;
    const QString suffixe = QFileInfo(chemin).suffix();
    const QString nom = dossier.filePath(suffixe.isEmpty() ? QStringLiteral("contenu") : QStringLiteral("contenu.") + suffixe);
    if (!ecrire(nom)) return false;
    QFile ecrit(nom);
    if (!ecrit.open(QIODevice::ReadOnly)) return false;
    return ecrire_fichier(chemin, ecrit.readAll());
}
