/*
 * Each read of the virtual instrument asks the simulator for the lines due since the link was
 * made, sleeping until the next one is due or the wait runs out.
 */
#include "instrument/liaison_simulee.h"

#include <thread>

using horloge = std::chrono::steady_clock;

LiaisonSimulee::LiaisonSimulee(const ParametresSimulation& p, std::shared_ptr<std::atomic<bool>> armement)
    : simulateur_(p), armement_(std::move(armement)), debut_(horloge::now()) {}

bool LiaisonSimulee::lire_octets(QByteArray& recus, std::chrono::milliseconds attente) {
    const auto limite = horloge::now() + attente;
    for (;;) {
        if (!ouverte_) return false;
        const std::chrono::duration<double> ecoule = horloge::now() - debut_;
        // Taken at the next look, within a sample period or a wait slice: well inside the switch's delay.
        if (armement_ && armement_->exchange(false)) simulateur_.armer(ecoule.count());
        recus = simulateur_.lignes_jusqua(ecoule.count());
        if (!recus.isEmpty()) return true;
        const auto echeance = debut_ + std::chrono::duration_cast<horloge::duration>(
                                           std::chrono::duration<double>(simulateur_.prochaine_echeance()));
        // With a 50 ms wait and the next line due in 80 ms, this sleeps 50 ms and returns true
        // with no bytes, which is a timeout and not a failure.
        if (echeance >= limite) {
            std::this_thread::sleep_until(limite);
            return ouverte_;
        }
        std::this_thread::sleep_until(echeance);
    }
}
