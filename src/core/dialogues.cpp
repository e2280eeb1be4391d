#include "core/dialogues.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <algorithm>

namespace {

bool dessus(const QWidget* w) { return w->isWindow() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

// While a box is up, a window kept above all others that shows (a notice of the instrument,
// come meanwhile) has the box kept above too and raised over it. The box's native window takes
// the flag in place: QWidget::setWindowFlag would hide the box, which ends its exec().
class GardeDessus : public QObject {
public:
    explicit GardeDessus(QMessageBox& boite) : boite_(boite) { qApp->installEventFilter(this); }
    ~GardeDessus() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* objet, QEvent* e) override {
        if (e->type() == QEvent::Show && objet != &boite_ && objet->isWidgetType() &&
            dessus(static_cast<QWidget*>(objet)))
            QMetaObject::invokeMethod(this, [this] {
                if (QWindow* fenetre = boite_.windowHandle()) fenetre->setFlag(Qt::WindowStaysOnTopHint, true);
                boite_.raise();
                boite_.activateWindow();
            }, Qt::QueuedConnection);
        return false;
    }

private:
    QMessageBox& boite_;
};

// A box opened while one of the program's windows is kept above all others (an instrument notice)
// is kept above too, so that it never hides behind the window it is about; so is a box over
// which such a window comes later.
int montrer(QMessageBox& boite) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &boite && w->isVisible() && dessus(w)) {
            boite.setWindowFlag(Qt::WindowStaysOnTopHint);
            break;
        }
    GardeDessus garde(boite);
    return boite.exec();
}

}  // namespace

bool Dialogues::question(QWidget* parent, const QString& titre, const QString& texte) {
    QMessageBox boite(QMessageBox::Question, titre, texte, QMessageBox::Yes | QMessageBox::No, parent);
    boite.setDefaultButton(QMessageBox::No);
    return montrer(boite) == QMessageBox::Yes;
}

Dialogues::Reponse Dialogues::question_ou(QWidget* parent, const QString& titre, const QString& texte,
                                          const QString& autre) {
    QMessageBox boite(QMessageBox::Question, titre, texte, QMessageBox::Yes | QMessageBox::No, parent);
    QPushButton* bouton = boite.addButton(autre, QMessageBox::ActionRole);
    boite.setDefaultButton(QMessageBox::No);
    boite.setEscapeButton(QMessageBox::No);
    montrer(boite);
    if (boite.clickedButton() == bouton) return Reponse::autre;
    return boite.clickedButton() == boite.button(QMessageBox::Yes) ? Reponse::oui : Reponse::non;
}

void Dialogues::avertissement(QWidget* parent, const QString& titre, const QString& texte) {
    QMessageBox boite(QMessageBox::Warning, titre, texte, QMessageBox::Ok, parent);
    montrer(boite);
}

void Dialogues::erreur(QWidget* parent, const QString& titre, const QString& texte) {
    QMessageBox boite(QMessageBox::Critical, titre, texte, QMessageBox::Ok, parent);
    montrer(boite);
}

namespace {

// Runs a file dialog. The platform's own dialog is kept where there is one; Qt's own dialog (a
// desktop without a platform theme) gets the room to show whole names, sizes and dates, and a
// proposed name stands selected, so that typing a name replaces it.
QString executer_dialogue(QFileDialog& d) {
    d.resize(std::min(980, d.screen() ? d.screen()->availableGeometry().width() - 40 : 980), 560);
    if (auto* vue = d.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* entete = vue->header();
        entete->setStretchLastSection(false);
        entete->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int colonne = 1; colonne < entete->count(); ++colonne)
            entete->setSectionResizeMode(colonne, QHeaderView::ResizeToContents);
    }
    // The places on the left show whole folder names.
    if (auto* partage = d.findChild<QSplitter*>(QStringLiteral("splitter"))) partage->setSizes({190, d.width() - 190});
    QTimer::singleShot(0, &d, [&d] {
        if (auto* nom = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) nom->selectAll();
    });
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
    return d.selectedFiles().constFirst();
}

}  // namespace

QString Dialogues::fichier_enregistrement(QWidget* parent, const QString& titre, const QString& dossier,
                                          const QStringList& filtres, const QString& extension) {
    QFileDialog d(parent, titre, dossier, filtres.join(QStringLiteral(";;")));
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    QString nom = executer_dialogue(d);
    if (!nom.isEmpty() && QFileInfo(nom).suffix().isEmpty() && !extension.isEmpty()) nom += extension;
    return nom;
}

QString Dialogues::fichier_ouverture(QWidget* parent, const QString& titre, const QString& dossier,
                                     const QStringList& filtres) {
    QFileDialog d(parent, titre, dossier, filtres.join(QStringLiteral(";;")));
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFile);
    return executer_dialogue(d);
}

QStringList Dialogues::fichiers_ouverture(QWidget* parent, const QString& titre, const QString& dossier,
                                         const QStringList& filtres) {
    QFileDialog d(parent, titre, dossier, filtres.join(QStringLiteral(";;")));
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFiles);
    if (executer_dialogue(d).isEmpty()) return {};
    return d.selectedFiles();
}

QString Dialogues::dossier(QWidget* parent, const QString& titre, const QString& dossier) {
    QFileDialog d(parent, titre, dossier);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::Directory);
    d.setOption(QFileDialog::ShowDirsOnly);
    return executer_dialogue(d);
}

void Dialogues::presse_papiers(const QString& texte) { QApplication::clipboard()->setText(texte); }

void Dialogues::presse_papiers_image(const QImage& image) { QApplication::clipboard()->setImage(image); }
