/*
 * Puts Qt's message boxes, save dialog and clipboard behind the Dialogues methods, which reduce
 * each answer to a bool or a path.
 */
#include "app/dialogues.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>

// No is both the default button and what Escape gives, so only an explicit Yes returns true.
bool Dialogues::question(QWidget* parent, const QString& titre, const QString& texte) {
    return QMessageBox::question(parent, titre, texte, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

void Dialogues::avertissement(QWidget* parent, const QString& titre, const QString& texte) {
    QMessageBox::warning(parent, titre, texte);
}

void Dialogues::erreur(QWidget* parent, const QString& titre, const QString& texte) {
    QMessageBox::critical(parent, titre, texte);
}

QString Dialogues::fichier_enregistrement(QWidget* parent, const QString& titre, const QString& dossier,
                                          const QStringList& filtres, const QString& extension) {
    QString nom = QFileDialog::getSaveFileName(parent, titre, dossier, filtres.join(QStringLiteral(";;")));
    // A name without a suffix gets `extension`, which must bring its own dot: "essai" with ".csv"
    // gives "essai.csv". A cancelled dialog stays an empty string.
    if (!nom.isEmpty() && QFileInfo(nom).suffix().isEmpty() && !extension.isEmpty()) nom += extension;
    return nom;
}

void Dialogues::presse_papiers(const QString& texte) { QApplication::clipboard()->setText(texte); }

void Dialogues::presse_papiers_image(const QImage& image) { QApplication::clipboard()->setImage(image); }
