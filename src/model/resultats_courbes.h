#pragma once
// The results of a fit of each curve that holds data, for the exports, the printout and the
// series of measurements. UI thread (reads the record).

#include <vector>

#include "core/etat.h"
#include "core/resultats.h"

// Curve 1 then curve 2, each that holds data and can be fitted. The active curve while its model
// is shown is fitted as the charts show it (its range, the origin setting) and marked `affiche`;
// any other curve is fitted whole with the origin setting. A curve the fit refuses is left out.
// The shown model also carries the τ of the constructions drawn and, with `logarithme` (a chart
// shows the logarithm view), of the logarithm method.
std::vector<ResultatsModele> resultats_modelisation(const EtatApplication& etat, bool logarithme = false);
