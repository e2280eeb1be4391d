#pragma once
// The virtual instrument as a link: the simulated bench's byte stream, paced in real time from
// the moment the link is made (--simulate). Used by one thread at a time, like any link.
//
// Its bench is armed from another thread (the UI thread, when a recording starts) through a
// shared request flag: any thread sets it, the link takes it at its next read and throws the
// bench's switch from there (SimulateurRC::armer). Nothing else is shared.

#include <atomic>
#include <chrono>
#include <memory>

#include "instrument/liaison.h"
#include "instrument/simulation.h"

class LiaisonSimulee final : public LiaisonSerie {
public:
    // `armement`: the request flag, or none for a bench nobody arms.
    explicit LiaisonSimulee(const ParametresSimulation& p = {}, std::shared_ptr<std::atomic<bool>> armement = nullptr);

    bool est_ouverte() const override { return ouverte_; }
    void vider_sortie() override {}
    void fermer() override { ouverte_ = false; }
    QString erreur() const override { return {}; }

protected:
    bool lire_octets(QByteArray& recus, std::chrono::milliseconds attente) override;

private:
    SimulateurRC simulateur_;
    std::shared_ptr<std::atomic<bool>> armement_;
    std::chrono::steady_clock::time_point debut_;
    std::atomic<bool> ouverte_{true};
};
