#pragma once
// An in-memory link: another thread (a test, a replay) pushes bytes in or makes the port fail,
// and the reading thread gets them through the usual bounded wait. It records how it was used
// so that tests can check what the reader did with the port. Every member is thread-safe.

#include <condition_variable>
#include <mutex>

#include "instrument/liaison.h"

class LiaisonMemoire final : public LiaisonSerie {
public:
    explicit LiaisonMemoire(bool ouverte = true) : ouverte_(ouverte) {}

    // Bytes "sent by the instrument".
    void envoyer(QByteArrayView octets);
    // The device disappears: every later read fails.
    void provoquer_erreur();

    bool est_ouverte() const override;
    void vider_sortie() override;
    void ecrire(const QByteArray& octets) override;
    QByteArray ecrits() const;  // every byte written to the "instrument", in order
    void fermer() override;
    QString erreur() const override;

    int lectures_apres_erreur() const;  // reads attempted once the failure had been reported
    int vidages() const;
    int fermetures() const;
    // A reader is blocked in a wait and every byte sent has been taken: all complete lines
    // sent so far have been handed out.
    bool au_repos() const;

protected:
    bool lire_octets(QByteArray& recus, std::chrono::milliseconds attente) override;

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    QByteArray entrants_;
    QByteArray ecrits_;
    bool ouverte_;
    bool en_erreur_ = false;
    bool erreur_signalee_ = false;
    int lectures_apres_erreur_ = 0;
    int vidages_ = 0;
    int fermetures_ = 0;
    int en_attente_ = 0;  // readers blocked in a wait right now
};
