#pragma once
// The state-record side of recording control and of the curve slots: what starting or ending a
// recording, choosing a curve and erasing one do to the acquisition's fields of EtatApplication,
// free of widgets so that they can be tested with tables. The model's fields (whether it is shown,
// the fitted range) are the model's to write: the callers ask it, as the results below tell. The widget side (debut_enregistrement, activer_courbe...) is declared
// in acquisition.h and defined in enregistrement.cpp and courbes.cpp. UI thread only.

#include "core/etat.h"

// Prepares the record for a new recording into the active curve. Returns whether the model was
// shown; a recording forgets the fitted range, and turns a shown model off and hides its dialog.
bool preparer_enregistrement(EtatApplication& etat);

// Ends the recording in the record. Returns whether either curve holds a point, in which case
// Modéliser and Exporter become available and the chart is redrawn.
bool terminer_enregistrement(EtatApplication& etat);

// Makes curve `numero` (1 or 2) active. Returns whether it holds data; when it holds none the
// model is to be turned off, and a change of active curve forgets the fitted range. Does nothing
// and returns false during a recording (check it first).
bool choisir_courbe(EtatApplication& etat, int numero);

// Empties curve `numero`. Returns whether it was the active curve, in which case the model is to
// be turned off, the fitted range forgotten and Modéliser goes. Nothing happens during a recording.
bool vider_courbe(EtatApplication& etat, int numero);

// The visibility flag of a curve.
bool& affichage_courbe(EtatApplication& etat, int numero);
