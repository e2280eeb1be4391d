#include "core/dialogues.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QWindow>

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
