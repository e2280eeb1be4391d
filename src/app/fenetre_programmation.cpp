#include "app/fenetre_programmation.h"

#include <QCloseEvent>
#include <QHideEvent>
#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "carte/programme_voltmetre.h"
#include "carte/transport_port.h"

FenetreProgrammation::FenetreProgrammation(QWidget* parent, const QFont& police, FabriqueTransport fabrique,
                                           SourceImage image)
    : QDialog(parent),
      fabrique_(fabrique ? std::move(fabrique) : FabriqueTransport(transport_port_serie)),
      image_(image ? std::move(image) : SourceImage(programme_voltmetre)) {
    setObjectName(QStringLiteral("fenetre_programmation"));
    setWindowTitle(QStringLiteral("Programmer la carte"));
    // Nothing else is pressed while the board is written: the notices and the main window wait.
    setWindowModality(Qt::ApplicationModal);
    // Above the notices, which stay on top of the main window, and above the initialisation notice
    // that comes back once the board programmed is found again, so that the outcome stays readable.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setFont(police);

    label_port_programmation = new QLabel(this);
    label_port_programmation->setObjectName(QStringLiteral("label_port_programmation"));
    label_etape_programmation = new QLabel(this);
    label_etape_programmation->setObjectName(QStringLiteral("label_etape_programmation"));
    barre_programmation = new QProgressBar(this);
    barre_programmation->setObjectName(QStringLiteral("barre_programmation"));
    barre_programmation->setMinimumWidth(460);
    label_resultat_programmation = new QLabel(this);
    label_resultat_programmation->setObjectName(QStringLiteral("label_resultat_programmation"));
    label_resultat_programmation->setWordWrap(true);
    label_resultat_programmation->setTextFormat(Qt::PlainText);
    label_resultat_programmation->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label_resultat_programmation->hide();
    btn_annuler_programmation = new QPushButton(QStringLiteral("Annuler"), this);
    btn_annuler_programmation->setObjectName(QStringLiteral("btn_annuler_programmation"));
    btn_annuler_programmation->setAutoDefault(false);
    btn_fermer_programmation = new QPushButton(QStringLiteral("Fermer"), this);
    btn_fermer_programmation->setObjectName(QStringLiteral("btn_fermer_programmation"));
    btn_fermer_programmation->setAutoDefault(false);

    auto* boutons = new QHBoxLayout;
    boutons->addStretch(1);
    boutons->addWidget(btn_annuler_programmation);
    boutons->addWidget(btn_fermer_programmation);
    auto* tout = new QVBoxLayout(this);
    tout->setContentsMargins(20, 16, 20, 16);
    tout->addWidget(label_port_programmation);
    tout->addWidget(label_etape_programmation);
    tout->addWidget(barre_programmation);
    tout->addWidget(label_resultat_programmation);
    tout->addLayout(boutons);

    connect(btn_annuler_programmation, &QPushButton::clicked, this, [this] { annuler_ = true; });
    connect(btn_fermer_programmation, &QPushButton::clicked, this, &QWidget::close);
}

FenetreProgrammation::~FenetreProgrammation() {
    annuler_ = true;
    joindre();
}

void FenetreProgrammation::joindre() {
    if (fil_.joinable()) fil_.join();
}

void FenetreProgrammation::programmer(const QString& port) {
    if (en_cours()) {
        raise();
        activateWindow();
        return;
    }
    joindre();  // the previous programming's thread has posted its end: it is finishing
    port_ = port;
    annuler_ = false;
    label_port_programmation->setText(QStringLiteral("Port : ") + port);
    label_etape_programmation->setText(QStringLiteral("Préparation"));
    barre_programmation->setRange(0, 0);  // busy until the bootloader answers
    barre_programmation->show();
    label_resultat_programmation->hide();
    btn_annuler_programmation->setEnabled(true);
    btn_annuler_programmation->show();
    btn_fermer_programmation->hide();
    adjustSize();
    show();
    raise();
    activateWindow();

    const LectureHex lue = image_();
    if (!lue.image) {
        ResultatProgrammation r;
        r.issue = IssueProgrammation::ReponseIncorrecte;
        r.message = lue.erreur;
        finir(r);
        return;
    }
    fini_ = false;
    // The thread posts to the window through a guarded pointer: the destructor cancels and joins
    // before the window goes, so a post never outlives it, and Qt drops the posts still queued.
    QPointer<FenetreProgrammation> moi(this);
    fil_ = std::thread([moi, this, port, image = *lue.image, fabrique = fabrique_] {
        std::unique_ptr<TransportOctets> transport = fabrique(port);
        const auto progression = [moi](int fait, int total, const QString& etape) {
            QMetaObject::invokeMethod(
                moi.data(),
                [moi, fait, total, etape] {
                    if (!moi) return;
                    moi->label_etape_programmation->setText(etape);
                    moi->barre_programmation->setRange(0, std::max(total, 1));
                    moi->barre_programmation->setValue(fait);
                },
                Qt::QueuedConnection);
        };
        const ResultatProgrammation r = programmer_carte(*transport, image, progression, annuler_);
        transport.reset();  // the port is closed before the link is told it may take it again
        QMetaObject::invokeMethod(
            moi.data(), [moi, r] { if (moi) moi->finir(r); }, Qt::QueuedConnection);
    });
}

void FenetreProgrammation::finir(const ResultatProgrammation& r) {
    fini_ = true;
    resultat_ = r;
    label_etape_programmation->setText(r.reussie() ? QStringLiteral("Programme écrit et vérifié")
                                                   : r.issue == IssueProgrammation::Annulee
                                                         ? QStringLiteral("Programmation annulée")
                                                         : QStringLiteral("La carte n'a pas été programmée"));
    if (r.reussie()) {
        barre_programmation->setRange(0, 1);
        barre_programmation->setValue(1);
    } else {
        barre_programmation->hide();
    }
    label_resultat_programmation->setText(r.message);
    label_resultat_programmation->setVisible(!r.message.isEmpty());
    btn_annuler_programmation->hide();
    btn_fermer_programmation->show();
    btn_fermer_programmation->setFocus();
    adjustSize();
    a_signaler_ = true;
    if (!isVisible()) hideEvent(nullptr);
}

void FenetreProgrammation::hideEvent(QHideEvent* e) {
    if (e) QDialog::hideEvent(e);
    if (!a_signaler_ || !fini_) return;
    a_signaler_ = false;
    emit terminee(port_, resultat_.reussie());
}

void FenetreProgrammation::closeEvent(QCloseEvent* e) {
    // The board half written is no state to leave in: a close request while it runs cancels, and
    // the window stays to say so.
    if (en_cours()) {
        annuler_ = true;
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void FenetreProgrammation::reject() {
    if (en_cours()) {
        annuler_ = true;
        return;
    }
    QDialog::reject();
}
