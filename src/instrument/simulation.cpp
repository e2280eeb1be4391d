#include "instrument/simulation.h"

#include <algorithm>
#include <cmath>

namespace {

std::uint64_t graine_de(const ParametresSimulation& p) {
    if (p.graine) return *p.graine;
    std::random_device alea;
    return (std::uint64_t(alea()) << 32) ^ alea();
}

}  // namespace

SimulateurRC::SimulateurRC(const ParametresSimulation& p)
    : p_(p), generateur_(graine_de(p)), bruit_(0.0, std::max(p.bruit, 0.0)) {}

double SimulateurRC::Phase::tension(const ParametresSimulation& p, double t) const {
    const double cible = charge ? p.E : 0.0;
    return cible + (u_debut - cible) * std::exp(-(t - debut) / p.tau);
}

SimulateurRC::Phase SimulateurRC::phase_a(double t) const {
    if (!bascule_prevue_ || t < *bascule_prevue_) return phase_;
    const double ts = *bascule_prevue_;
    return {!phase_.charge, ts, phase_.tension(p_, ts)};
}

double SimulateurRC::tension(double t) const {
    if (p_.mode == ModeSimulation::Cycles) return tension_ideale(p_, t);
    return phase_a(t).tension(p_, t);
}

void SimulateurRC::armer(double t) {
    if (p_.mode != ModeSimulation::Interrupteur) return;
    phase_ = phase_a(t);  // a switch already thrown by t stays thrown
    std::uniform_real_distribution<double> delai(delai_bascule_mini, delai_bascule_maxi);
    bascule_prevue_ = t + delai(generateur_);
}

double SimulateurRC::tension_ideale(const ParametresSimulation& p, double t) {
    const double s = t - p.debut_charge;
    if (s < 0) return 0;
    const double n = std::floor(s / p.demi_cycle);
    const double r = s - n * p.demi_cycle;
    // Closed form of the voltage at the start of each phase, so that any time costs the same:
    // with a = e^(-T/tau), a charge starting at u ends at E - (E - u)a and the discharge after
    // it at (E - (E - u)a)a, which tends to u* = aE / (1 + a).
    const double a = std::exp(-p.demi_cycle / p.tau);
    const double u_etoile = a * p.E / (1 + a);
    const double k = std::floor(n / 2);
    const double debut_charge = u_etoile * (1 - std::pow(a, 2 * k));
    const double e = std::exp(-r / p.tau);
    if (std::fmod(n, 2) == 0) return p.E - (p.E - debut_charge) * e;
    const double debut_decharge = p.E - (p.E - debut_charge) * a;
    return debut_decharge * e;
}

double SimulateurRC::quantifier(double u) {
    const double pas = pleine_echelle / pas_maxi;
    const double code = std::clamp(std::round(u / pas), 0.0, double(pas_maxi));
    return code * pas;
}

double SimulateurRC::mesurer(double t) {
    double bruit = p_.bruit > 0 ? bruit_(generateur_) : 0.0;
    return quantifier(tension(t) + bruit);
}

double SimulateurRC::prochaine_echeance() const {
    if (!demarrage_envoye_) return 0;
    if (!pret_envoye_) return p_.delai_pret;
    return p_.delai_pret + double(echantillon_) * p_.periode;
}

QByteArray SimulateurRC::lignes_jusqua(double t) {
    QByteArray sortie;
    if (!demarrage_envoye_ && t >= 0) {
        sortie += "Tauvolt - voltmetre virtuel\r\n";
        sortie += "CAN 10 bits, reference " + QByteArray::number(pleine_echelle, 'f', 2) + " V\r\n";
        sortie +=
            "R.C = " + QByteArray::number(p_.tau, 'f', 2) + " s, E = " + QByteArray::number(p_.E, 'f', 2) + " V\r\n";
        demarrage_envoye_ = true;
    }
    if (demarrage_envoye_ && !pret_envoye_ && t >= p_.delai_pret) {
        sortie += "Ok\r\n";
        pret_envoye_ = true;
    }
    while (pret_envoye_ && prochaine_echeance() <= t) {
        const double te = prochaine_echeance();
        // QByteArray::number never uses the locale: the decimal separator is always a point.
        sortie += QByteArray::number(te, 'f', 3) + ' ' + QByteArray::number(mesurer(te), 'f', 3) + "\r\n";
        ++echantillon_;
    }
    return sortie;
}
