/*
 * Moves the state record between idle and recording and selects or empties a curve, each bool
 * result telling the caller which window and model updates must follow.
 */
#include "acquisition/etat_acquisition.h"

bool preparer_enregistrement(EtatApplication& e) {
    const bool modele = e.affichage_modelisation;
    e.tension_reference = NAN;
    e.courbe_commencee = false;
    // Besides the clock, this guards the set duration: traiter_mesure compares the previous date
    // with duree_totale, so an old 60 left here would end a new 60 s recording at its first
    // sample.
    e.date = 0;
    // -1 marks that no sample has arrived yet; traiter_mesure then takes the next one as the
    // voltage reference.
    e.mesure_date_init = -1;
    e.mesure_date_precedent = 0;
    e.detection_var_tension = false;
    e.enregistrement = true;
    e.stop_enregistrement_flag = false;
    return modele;
}

bool terminer_enregistrement(EtatApplication& e) {
    e.enregistrement = false;
    e.stop_enregistrement_flag = false;
    return !e.mesure_tension1.empty() || !e.mesure_tension2.empty();
}

bool choisir_courbe(EtatApplication& e, int numero) {
    if (e.enregistrement) return false;
    e.focus_courbe1 = numero == 1;
    e.focus_courbe2 = numero != 1;
    return !(numero == 1 ? e.mesure_tension1 : e.mesure_tension2).empty();
}

bool vider_courbe(EtatApplication& e, int numero) {
    if (e.enregistrement) return false;
    if (numero == 1) {
        e.mesure_temps1.clear();
        e.mesure_tension1.clear();
    } else {
        e.mesure_temps2.clear();
        e.mesure_tension2.clear();
    }
    return numero == 1 ? e.focus_courbe1 : e.focus_courbe2;
}

bool& affichage_courbe(EtatApplication& e, int numero) {
    return numero == 1 ? e.affichage_tension1 : e.affichage_tension2;
}
