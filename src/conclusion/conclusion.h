#pragma once
// The end of the practical: the comparison of tau with R·C and the series of measurements. Both
// windows are built once at start-up, hidden, and opened from the Modelling dialog. UI thread.

#include <QString>

struct Contexte;

// Builds the two windows (the series read from `fichier_serie`, see fenetre_serie.h) and fills in
// ctx.r.comparer_rc, ctx.r.ajouter_a_la_serie, ctx.r.serie_de_mesures and
// ctx.r.actualiser_conclusion. Reads the typed R and C from the user's settings into the record.
// Needs ctx.root for fonts and images.
void installer_conclusion(Contexte& ctx, const QString& fichier_serie);
