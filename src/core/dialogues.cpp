#include "core/dialogues.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>

namespace {

// A box opened while one of the program's windows is kept above all others (an instrument notice)
// is kept above too, so that it never hides behind the window it is about.
int montrer(QMessageBox& boite) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &boite && w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            boite.setWindowFlag(Qt::WindowStaysOnTopHint);
            break;
        }
    return boite.exec();
}

}  // namespace

bool Dialogues::question(QWidget* parent, const QString& titre, const QString& texte) {
    QMessageBox boite(QMessageBox::Question, titre, texte, QMessageBox::Yes | QMessageBox::No, parent);
    boite.setDefaultButton(QMessageBox::No);
    return montrer(boite) == QMessageBox::Yes;
}

void Dialogues::avertissement(QWidget* parent, const QString& titre, const QString& texte) {
    QMessageBox boite(QMessageBox::Warning, titre, texte, QMessageBox::Ok, parent);
    montrer(boite);
}

void Dialogues::erreur(QWidget* parent, const QString& titre, const QString& texte) {
    QMessageBox boite(QMessageBox::Critical, titre, texte, QMessageBox::Ok, parent);
    montrer(boite);
}

QString Dialogues::fichier_enregistrement(QWidget* parent, const QString& titre, const QString& dossier,
                                          const QStringList& filtres, const QString& extension) {
    QString nom = QFileDialog::getSaveFileName(parent, titre, dossier, filtres.join(QStringLiteral(";;")));
    if (!nom.isEmpty() && QFileInfo(nom).suffix().isEmpty() && !extension.isEmpty()) nom += extension;
    return nom;
}

QString Dialogues::fichier_ouverture(QWidget* parent, const QString& titre, const QString& dossier,
                                     const QStringList& filtres) {
    return QFileDialog::getOpenFileName(parent, titre, dossier, filtres.join(QStringLiteral(";;")));
}

void Dialogues::presse_papiers(const QString& texte) { QApplication::clipboard()->setText(texte); }

void Dialogues::presse_papiers_image(const QImage& image) { QApplication::clipboard()->setImage(image); }
