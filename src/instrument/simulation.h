#pragma once
// The virtual instrument's model: a 5 V source switched across a resistor and a capacitor,
// charging and discharging in turn, read by a 10-bit converter with a few millivolts of noise,
// and the byte stream such an instrument sends (start-up lines, "Ok", then "time voltage"
// lines). Plain code with no clock of its own: the caller says what instrument time it is.
// One SimulateurRC is used by one thread at a time.

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <random>

struct ParametresSimulation {
    double periode = 0.1;                 // instrument time between two sample lines (s)
    double tau = 4.7;                     // R·C (s)
    double E = 5.0;                       // source voltage (V)
    double debut_charge = 5.0;            // instrument time when the source is first switched on (s)
    double demi_cycle = 30.0;             // time between two switchings of the source (s)
    double bruit = 0.003;                 // standard deviation of the measurement noise (V)
    double delai_pret = 1.0;              // instrument time of the ready line (s)
    std::optional<std::uint64_t> graine;  // noise seed; a random one when empty
};

class SimulateurRC {
public:
    static constexpr double pleine_echelle = 5.0;  // converter reference (V)
    static constexpr int pas_maxi = 1023;          // 10-bit converter

    explicit SimulateurRC(const ParametresSimulation& p);

    // Voltage across the capacitor at instrument time t, without noise: empty until
    // `debut_charge`, then charging for `demi_cycle`, discharging for `demi_cycle`, and so on.
    static double tension_ideale(const ParametresSimulation& p, double t);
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
    ParametresSimulation p_;
    bool demarrage_envoye_ = false;
    bool pret_envoye_ = false;
    long long echantillon_ = 0;  // index of the next sample line
    std::mt19937_64 generateur_;
    std::normal_distribution<double> bruit_;
};
