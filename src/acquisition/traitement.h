#pragma once
// Sample processing: what each instrument sample does to the state record and to the window
// (the readout, the elapsed-time clock, the red dot, the active curve and the redraw, the end of a
// recording with a set duration). The decisions are plain functions over EtatApplication; what
// shows goes through EffetsMesure so that tests can watch it. UI thread only.

#include <QString>

#include "core/etat.h"

// What a processed sample asks of the window and of the other subsystems.
class EffetsMesure {
public:
    virtual ~EffetsMesure() = default;
    virtual void afficher_mesure(const QString& texte) = 0;   // the readout valeur_mesure
    virtual void afficher_horloge(const QString& texte) = 0;  // the clock text_deco_temps
    virtual void point_rouge(bool visible) = 0;               // the red dot btn_rouge
    virtual void affiche_graphique_apres_echantillon() = 0;   // the main chart takes the stored sample
    virtual void affiche_graphique() = 0;                     // the main chart is redrawn whole
    virtual void stop_enregistrement() = 0;                   // end of the recording
};

inline constexpr double seuil_declenchement = 0.03;  // V of change from the reference voltage
inline constexpr long long pas_duree_auto = 10;      // s of growth of the automatic time end
// The instrument sends several lines a second, so consecutive samples are far closer than this;
// a sample further ahead of the previous one is taken for a garbled time (see traiter_mesure).
inline constexpr double saut_temps_max = 10;  // s

// "U = 2.48 V": two decimals rounded from the exact double, point separator, minus kept on -0.00.
QString texte_mesure(double u);

// "HH:MM:SS" of an elapsed time in seconds, by floor arithmetic (so also for negative times);
// each part truncated, at least two digits, hours with as many digits as they need.
QString texte_horloge(double d);

// Processes one sample (instrument time t, voltage u). A sample whose time or voltage is not a
// finite number is dropped whole: it would poison the reference voltage and the curves.
// A sample whose time lies more than saut_temps_max ahead of the previous sample's is dropped whole
// too, unless the sample after it confirms the jump (the instrument really went quiet for a while):
// a serial glitch turning 125.3 into 925.3 would otherwise become the last recorded point, and every
// genuine sample after it would be refused as too early, ending the recording without a word.
void traiter_mesure(EtatApplication& etat, double t, double u, EffetsMesure& effets);

// The interval rule, once the trigger has fired: a sample at instrument time t is stored when at
// least delta_t has passed since the last stored one (mesure_date_precedent). With every reading
// of the board kept (toutes_les_mesures), any sample later than that one is stored: the sample
// that fired the trigger stays out, as the reference point stands at its time, and an instrument
// clock that went back stores nothing until it is past the last stored time again.
bool echantillon_a_garder(const EtatApplication& etat, double t);

// A recorded sample (elapsed time `date`, voltage u) goes to the end of the active curve, which is
// then unsaved. The recording's first stored sample first replaces what the curve held with the
// reference point (0, tension_reference): a recording stopped before it changes nothing.
void ajouter_a_la_courbe_active(EtatApplication& etat, double date, double u);

// The clock shows an elapsed time d (s).
void afficher_date(double d, EffetsMesure& effets);

