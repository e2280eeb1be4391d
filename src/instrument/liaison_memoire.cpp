/*
 * One mutex guards the whole state of this in-memory link. The pushing side appends bytes or
 * raises the error flag under it, then wakes the condition variable on which lire_octets waits.
 * The other methods take the same lock to read or update counters, so a test can query them while
 * a reader is blocked.
 */
#include "instrument/liaison_memoire.h"

void LiaisonMemoire::envoyer(QByteArrayView octets) {
    {
        std::lock_guard verrou(mutex_);
        entrants_.append(octets.data(), octets.size());
    }
    cv_.notify_all();
}

void LiaisonMemoire::provoquer_erreur() {
    {
        std::lock_guard verrou(mutex_);
        en_erreur_ = true;
    }
    cv_.notify_all();
}

bool LiaisonMemoire::est_ouverte() const {
    std::lock_guard verrou(mutex_);
    return ouverte_;
}

void LiaisonMemoire::vider_sortie() {
    std::lock_guard verrou(mutex_);
    ++vidages_;
}

void LiaisonMemoire::ecrire(const QByteArray& octets) {
    std::lock_guard verrou(mutex_);
    ecrits_ += octets;
}

QByteArray LiaisonMemoire::ecrits() const {
    std::lock_guard verrou(mutex_);
    return ecrits_;
}

void LiaisonMemoire::fermer() {
    std::lock_guard verrou(mutex_);
    // Only the change from open to closed counts, so closing twice still gives 1.
    if (ouverte_) ++fermetures_;
    ouverte_ = false;
}

QString LiaisonMemoire::erreur() const {
    std::lock_guard verrou(mutex_);
    return en_erreur_ ? QStringLiteral("Le périphérique a disparu") : QString();
}

int LiaisonMemoire::lectures_apres_erreur() const {
    std::lock_guard verrou(mutex_);
    return lectures_apres_erreur_;
}

int LiaisonMemoire::vidages() const {
    std::lock_guard verrou(mutex_);
    return vidages_;
}

int LiaisonMemoire::fermetures() const {
    std::lock_guard verrou(mutex_);
    return fermetures_;
}

bool LiaisonMemoire::au_repos() const {
    std::lock_guard verrou(mutex_);
    return en_attente_ > 0 && entrants_.isEmpty();
}

bool LiaisonMemoire::lire_octets(QByteArray& recus, std::chrono::milliseconds attente) {
    std::unique_lock verrou(mutex_);
    // The read that first reports the failure is not counted; the next one makes this 1.
    if (erreur_signalee_) ++lectures_apres_erreur_;
    ++en_attente_;
    cv_.wait_for(verrou, attente, [&] { return en_erreur_ || !entrants_.isEmpty() || !ouverte_; });
    --en_attente_;
    // Failure wins over data: bytes still queued are not handed out. A plain timeout goes on below
    // and returns true with nothing received.
    if (en_erreur_ || !ouverte_) {
        erreur_signalee_ = true;
        return false;
    }
    recus = std::move(entrants_);
    entrants_.clear();
    return true;
}
