#pragma once
// The virtual instrument as a link: the simulated bench's byte stream, paced in real time from
// the moment the link is made (--simulate). Used by one thread at a time, like any link.

#include <atomic>
#include <chrono>

#include "instrument/liaison.h"
#include "instrument/simulation.h"

class LiaisonSimulee final : public LiaisonSerie {
public:
    explicit LiaisonSimulee(const ParametresSimulation& p = {});

    bool est_ouverte() const override { return ouverte_; }
    void vider_sortie() override {}
    void fermer() override { ouverte_ = false; }
    QString erreur() const override { return {}; }

protected:
    bool lire_octets(QByteArray& recus, std::chrono::milliseconds attente) override;

private:
    SimulateurRC simulateur_;
    std::chrono::steady_clock::time_point debut_;
    std::atomic<bool> ouverte_{true};
};
