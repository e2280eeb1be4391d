#pragma once
// The main chart `legraphique`: a QCustomPlot in the white area of the main window (canvas_medias),
// rebuilt from the state record by every redraw (affiche_graphique), with the refit of both axes
// between recordings, the model drawn through the model subsystem, the hover read-out and the
// click connection `cid` that opens the detached chart. UI thread only.

#include "core/contexte.h"

// Creates the chart (dim_grap_X × dim_grap_Y inches at 100 pixels per inch) as a child of
// ctx.root->zone_graphique() at (2, 8), stores it in ctx.legraphique, installs
// ctx.r.affiche_graphique, draws it once, connects `cid` and fixes the tight layout.
void installer_graphique(Contexte& ctx, double dim_grap_X, double dim_grap_Y);

// The chart click connection `cid`: a mouse press on legraphique runs ctx.r.detacher_graphique.
// At most one connection exists; connecting twice keeps one.
void connecter_clic_graphique(Contexte& ctx);
void deconnecter_clic_graphique(Contexte& ctx);
bool clic_graphique_connecte(const Contexte& ctx);
