#pragma once
// What the "Tableau" window shows of a curve, free of widgets: the texts of each cell (n°, t, u,
// and the shown model's value and residual) and the text a copy of a selection puts on the
// clipboard. Pure; any thread.

#include <QString>
#include <cmath>
#include <vector>

#include "core/etat.h"

// The columns of the table, in order.
enum class ColonneTableau { numero, temps, tension, modele, residu };
inline constexpr int colonnes_sans_modele = 3;
inline constexpr int colonnes_avec_modele = 5;

// The law of the shown model at t: E (1 - e^(-(t - t0)/τ)) for a charge, E e^(-(t - t0)/τ) for a
// discharge, the law a fit of the active curve takes by default (a charge when its first voltage
// is below its last). NaN when no model is shown, and before the law's origin t0, where the law
// says nothing of the points (the first point, stamped 0 with the voltage before the trigger).
double valeur_modele(const EtatApplication& etat, double t);

// Whether the model's two columns show: a model of the active curve is shown and fitted.
bool modele_au_tableau(const EtatApplication& etat);

// The column headers: "n°", "t (s)", "u (V)", then "modèle (V)", "résidu (V)".
QString entete_tableau(ColonneTableau colonne);

// The text of a cell of row `ligne` (0-based) of the active curve, decimal points: times and
// voltages as the exports write them (the shortest text that reads back the same), the model and
// the residual (u - model) to the millivolt's tenth; empty where the model says nothing.
QString texte_cellule(const EtatApplication& etat, int ligne, ColonneTableau colonne);

// The clipboard's text of the cells of `lignes` × `colonnes` (both in ascending order): a header
// line of the columns, then a line per row, tab-separated, each ending with a line feed, every
// '.' turned into ',' as the clipboard export does.
QString texte_copie_tableau(const EtatApplication& etat, const std::vector<int>& lignes,
                            const std::vector<ColonneTableau>& colonnes);
