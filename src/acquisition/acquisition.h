#pragma once
// The acquisition subsystem: sample processing, recording control and the two curve slots.
// installer_acquisition fills in their routines of ctx.r (traiter_mesure, debut_enregistrement,
// stop_enregistrement, activer_courbe1/2, masquer_oeil1/2, afficher_oeil1/2, effacer_courbe1/2,
// memoriser_courbe, annuler_courbe, retablir_courbe)
// and makes the curve slots (Contexte::courbes). It needs the main window (ctx.root); the chart
// may come later.
// UI thread only.

#include "core/contexte.h"

void installer_acquisition(Contexte& ctx);

// The widget side of each routine, for a window that exists (ctx.root not null).
void debut_enregistrement(Contexte& ctx);
void stop_enregistrement(Contexte& ctx);
void activer_courbe(Contexte& ctx, int numero);
void masquer_oeil(Contexte& ctx, int numero);
void afficher_oeil(Contexte& ctx, int numero);
void effacer_courbe(Contexte& ctx, int numero);
// Undo and redo of the latest change of a curve's points (erase, file opened into it, recording
// into it): the curve comes back, shown, and the window offers what its points allow.
void annuler_courbe(Contexte& ctx);
void retablir_courbe(Contexte& ctx);
// The window's title names the file the active curve was read from.
void montrer_origine(Contexte& ctx);
