#include "fichiers/lecture_fond.h"

#include <QCoreApplication>

LectureFond::LectureFond(const QString& chemin) {
    fil_ = std::thread([this, chemin] {
        ResultatLecture r = lire_fichier_mesures(chemin, SuiviLecture{&annulation_, &avancement_});
        // The wake-up is posted under the mutex the UI thread takes before it looks at anything, so
        // that the result's writes happen-before its reads in a way ThreadSanitizer sees.
        std::lock_guard verrou(mutex_);
        resultat_ = std::move(r);
        finie_ = true;
        QMetaObject::invokeMethod(this, "signaler", Qt::QueuedConnection);
    });
}

LectureFond::~LectureFond() {
    annuler();
    if (fil_.joinable()) fil_.join();
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
}

bool LectureFond::finie() {
    std::lock_guard verrou(mutex_);
    return finie_;
}

ResultatLecture LectureFond::resultat() {
    if (!finie()) annuler();
    if (fil_.joinable()) fil_.join();
    std::lock_guard verrou(mutex_);
    return std::move(resultat_);
}
