#pragma once
// The one record of the application's settings, flags, series and fit results, created once at
// start-up with the defaults below. It belongs to the UI thread alone: no other thread reads or writes it.
// Each field has one writer, named on its group below; every other subsystem only reads it and asks
// the writer by a signal (start-up connects them, app/cablage.cpp).

#include <QString>
#include <cmath>
#include <vector>

#include "core/resultats.h"

// Where a curve's points come from, for the window's title and the quit question.
struct OrigineCourbe {
    QString fichier;          // name of the file the curve was read from; empty when recorded or empty
    bool non_sauvee = false;  // holds recorded points that were neither exported nor read from a file
    bool operator==(const OrigineCourbe&) const = default;
};

struct EtatApplication {
    // --- Settings: written by the Options (ui/validation_options, ui/dial_option) ---
    double delta_t = 1;                 // least time between two recorded samples (s)
    long long valeur_duree_saisie = 0;  // set duration (s); 0 = automatic
    QString tension_maxi_saisie;        // user top of the voltage axis, as typed; empty = auto
    QString titre_graphique = QStringLiteral("Tension en fonction du temps");
    int graphique_croix = 1;                     // 1: crosses, 0: joined line
    QString unite_saisie = QStringLiteral("s");  // unit letter of the time axis
    // The board throws the switch itself: each recording sends it "C" or "D" shortly after it
    // starts (kept between runs, under the QSettings key carte_commande_charge).
    bool carte_commande_charge = false;
    // Every reading the board sends is recorded, whatever delta_t says; kept between runs under
    // the QSettings key acquisition/toutes_les_mesures.
    bool toutes_les_mesures = false;

    // --- Chart scaling: written by the acquisition (raised while recording, refitted after each
    // redraw, the time end set by an applied duration) ---
    long long duree_totale = 30;     // right end of the time axis (s)
    long long tension_maxi_axe = 2;  // top of the voltage axis when no user top (V)

    // --- Recording: written by the acquisition, like the series, origins, selection and visibility ---
    bool enregistrement = false;            // a recording is in progress
    bool stop_enregistrement_flag = false;  // the set duration has ended the recording
    bool detection_var_tension = false;     // the start trigger has fired
    double mesure_date_init = -1;           // instrument time of the origin; -1 = no sample yet
    double mesure_date_precedent = 0;       // instrument time of the last recorded sample
    double mesure_date = NAN;               // instrument time of the sample being processed
    double date_saut_en_attente = NAN;      // time of a sample ignored for jumping ahead; NaN = none
    double date = 0;                        // elapsed time of the recording (s)
    double tension_reference = NAN;         // voltage of the recording's first sample; NaN = none yet
    bool courbe_commencee = false;          // the active curve holds this recording's points

    // --- Series: the two curves (times s, voltages V); a recording stores into the active one ---
    std::vector<double> mesure_temps1, mesure_tension1;
    std::vector<double> mesure_temps2, mesure_tension2;

    // --- Origin of each curve's points ---
    OrigineCourbe origine1, origine2;

    // --- Curve selection and visibility ---
    bool focus_courbe1 = true;
    bool focus_courbe2 = false;
    bool affichage_tension1 = true;
    bool affichage_tension2 = false;

    // --- Model: written by the model ---
    bool affichage_modelisation = false;                 // the model of the active curve is shown
    int var_asymptote = 0;                               // overlay: asymptote and tangent
    int var_cal_tau = 0;                                 // overlay: 0.63 E / 0.37 E construction
    int var_regime = 0;                                  // overlay: transient and steady regimes
    double E = NAN;                                      // fitted voltage (V); NaN before the first fit
    double tau = NAN;                                    // fitted time constant (s)
    double temps_maxi_modelisation = NAN;                // last time of the modelled curve (s)
    std::vector<double> x_modelisation, y_modelisation;  // the 100 points of the model curve
    double u_E = NAN;                                    // standard uncertainty of E (V)
    double u_tau = NAN;                                  // of tau (s); NaN: tau is only an upper bound
    double residu = NAN;                                 // root-mean-square residual of the fit (V)
    double t0 = NAN;    // origin of the fitted law (s): where a charge starts from 0 V, or a discharge from
                        // the voltage it held; 0 for the law through the origin
    double u_t0 = NAN;  // standard uncertainty of t0 (s); NaN when the origin was not estimated
    bool modele_origine_fixe = false;  // fit the law through t = 0 instead of estimating the origin
    double plage_debut = NAN;          // fit only the points with plage_debut <= t <= plage_fin;
    double plage_fin = NAN;            // NaN: the whole curve

    // --- Comparison with the components: written by the comparison window (kept between runs) ---
    SaisieRC saisie_rc;

    // --- Helpers over the fields above ---
    const std::vector<double>& temps_actifs() const { return focus_courbe1 ? mesure_temps1 : mesure_temps2; }
    const std::vector<double>& tensions_actives() const { return focus_courbe1 ? mesure_tension1 : mesure_tension2; }
    OrigineCourbe& origine(int numero) { return numero == 1 ? origine1 : origine2; }
    // A curve holds points that would be lost with the program.
    bool courbes_non_sauvees() const {
        return (origine1.non_sauvee && !mesure_temps1.empty()) || (origine2.non_sauvee && !mesure_temps2.empty());
    }
    bool plage_active() const { return !std::isnan(plage_debut) && !std::isnan(plage_fin); }
};
