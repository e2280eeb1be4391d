#include "core/ecriture_fichier.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

bool ecrire_fichier(const QString& chemin, const QByteArray& contenu) {
    if (chemin.isEmpty()) return false;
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
