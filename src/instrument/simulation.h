#pragma once
// The virtual instrument's model: a 5 V source switched across a resistor and a capacitor, read by
// a 10-bit converter with a few millivolts of noise, and the byte stream such an instrument sends
// (start-up lines, "Ok", then "time voltage" lines). Two ways of throwing the switch:
//   - Cycles: unattended, charging and discharging in turn on a fixed schedule (tauvolt-sim);
//   - Interrupteur: a bench at rest, discharged, whose switch is thrown shortly after each arming
//     (armer: a recording starts), as a pupil does once the recording runs (--simulate).
// Plain code with no clock of its own: the caller says what instrument time it is.
// One SimulateurRC is used by one thread at a time.

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <random>

enum class ModeSimulation {
    Cycles,        // switched at debut_charge, then every demi_cycle
    Interrupteur,  // at rest until armed; each arming throws the switch once, after a short random delay
};

struct ParametresSimulation {
    ModeSimulation mode = ModeSimulation::Cycles;
    double periode = 0.1;                 // instrument time between two sample lines (s)
    double tau = 4.7;                     // R·C (s)
    double E = 5.0;                       // source voltage (V)
    double debut_charge = 5.0;            // Cycles: instrument time when the source is first switched on (s)
    double demi_cycle = 30.0;             // Cycles: time between two switchings of the source (s)
    double bruit = 0.003;                 // standard deviation of the measurement noise (V)
    double delai_pret = 1.0;              // instrument time of the ready line (s)
    std::optional<std::uint64_t> graine;  // seed of the noise and of the switching delays; a random one when empty
};

class SimulateurRC {
public:
    static constexpr double pleine_echelle = 5.0;  // converter reference (V)
    static constexpr int pas_maxi = 1023;          // 10-bit converter
    // Interrupteur: instrument time between an arming and the switch, drawn uniformly (s).
    static constexpr double delai_bascule_mini = 0.3;
    static constexpr double delai_bascule_maxi = 1.5;

    explicit SimulateurRC(const ParametresSimulation& p);

    // Cycles: voltage across the capacitor at instrument time t, without noise: empty until
    // `debut_charge`, then charging for `demi_cycle`, discharging for `demi_cycle`, and so on.
    static double tension_ideale(const ParametresSimulation& p, double t);
    // Voltage without noise at instrument time t, in either mode. Interrupteur: after a switch at
    // t_s, u(t) = cible + (u(t_s) - cible) e^(-(t - t_s)/tau), cible E in the charge position and
    // 0 in the discharge one: the voltage is continuous across a switch. Times go forward: t is
    // not before the last arming.
    double tension(double t) const;

    // Interrupteur: the switch is thrown at t + a delay within [delai_bascule_mini,
    // delai_bascule_maxi], towards the other position. A switch still to come is drawn again
    // instead (two armings close together throw it once). Cycles: nothing.
    void armer(double t);
    // Interrupteur: instrument time of the switch drawn at the last arming, if any; thrown once past.
    std::optional<double> bascule_prevue() const { return bascule_prevue_; }
    // The converter's reading of u: clamped to [0, pleine_echelle], in steps of 5/1023 V.
    static double quantifier(double u);
    // One noisy, quantised reading at instrument time t.
    double mesurer(double t);

    // Instrument time at which the next line is due.
    double prochaine_echeance() const;
    // Every line due at or before instrument time t, each ended by "\r\n" as a serial print does.
    QByteArray lignes_jusqua(double t);
    // Sample lines produced so far.
    long long echantillons() const { return echantillon_; }

private:
    // Interrupteur: the law since the last switch.
    struct Phase {
        bool charge = false;  // the switch in the charge position: towards E
        double debut = 0;     // instrument time of the switch (s)
        double u_debut = 0;   // voltage then (V)
        double tension(const ParametresSimulation& p, double t) const;
    };
    Phase phase_a(double t) const;  // the phase in force at t, the switch to come included

    ParametresSimulation p_;
    Phase phase_;  // discharged and at rest from the start
    std::optional<double> bascule_prevue_;
    bool demarrage_envoye_ = false;
    bool pret_envoye_ = false;
    long long echantillon_ = 0;  // index of the next sample line
    std::mt19937_64 generateur_;
    std::normal_distribution<double> bruit_;
};
