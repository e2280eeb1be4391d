#pragma once
// The acquisition subsystem: sample processing, recording control and the two curve slots.
// installer_acquisition makes the curve slots (Contexte::courbes), which carry the subsystem's
// signals. It needs the main window (ctx.root); the chart may come later. It draws through the
// chart, which it sits on, and reaches the model and the instrument only by the slots' signals.
// UI thread only.

#include <vector>

#include "core/contexte.h"

class EmplacementsCourbes;

EmplacementsCourbes* installer_acquisition(Contexte& ctx);

// A sample read from the instrument (t, u), on the UI thread: traiter_mesure over the record, with
// the window's readout and the main chart as its effects.
void traiter_mesure(Contexte& ctx, double t, double u);

// The main chart brought up to date with a change of the record other than a stored sample (a
// setting, an eye, a curve erased, opened or brought back, the model, a recording's end): the chart
// redrawn (affiche_graphique), then the scale it shows, refitted to the curves between recordings,
// kept in the record, so that the next recording starts from it (chart/axes.h, echelle_refaite).
void actualiser_graphique(Contexte& ctx);
// A set duration was applied in the Options: the time axis ends there until the next refit.
void fixer_duree_totale(Contexte& ctx, long long duree);

// The widget side of each routine, for a window that exists (ctx.root not null).
void debut_enregistrement(Contexte& ctx);
void stop_enregistrement(Contexte& ctx);
void activer_courbe(Contexte& ctx, int numero);
void masquer_oeil(Contexte& ctx, int numero);
void afficher_oeil(Contexte& ctx, int numero);
void effacer_courbe(Contexte& ctx, int numero);
// Curve `numero` takes the points of a file named `fichier` (moved out of the vectors): what it
// held is kept for Ctrl+Z, and a range fitted on it, when it is the active curve, is forgotten.
void remplacer_courbe(Contexte& ctx, int numero, std::vector<double>& temps, std::vector<double>& tensions,
                      const QString& fichier);
// Curve `numero` was written to a file: it no longer counts as unsaved (the quit question).
void marquer_sauvee(Contexte& ctx, int numero);
// Undo and redo of the latest change of a curve's points (erase, file opened into it, recording
// into it): the curve comes back, shown, and the window offers what its points allow.
void annuler_courbe(Contexte& ctx);
void retablir_courbe(Contexte& ctx);
// The window's title names the file the active curve was read from.
void montrer_origine(Contexte& ctx);
