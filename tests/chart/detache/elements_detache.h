#pragma once
// A detached chart's plot, measuring cursors, texts' placement, hover read-out and tool-bar
// actions, found by their object names: the window keeps them private.

#include <qcustomplot.h>

#include <QAction>

#include "chart/curseurs.h"
#include "chart/etiquettes_detache.h"
#include "chart/graphique_detache.h"
#include "chart/info_graphique.h"
#include "commun/enfant.h"

inline QCustomPlot* graphique(const FenetreDetachee* f) { return enfant<QCustomPlot>(*f, "ax_grand"); }
inline Curseurs* curseurs(const FenetreDetachee* f) { return enfant<Curseurs>(*f, "curseurs"); }
inline EtiquettesDetache* etiquettes(const FenetreDetachee* f) { return enfant<EtiquettesDetache>(*f, "etiquettes"); }
inline InfoGraphique* info(const FenetreDetachee* f) { return enfant<InfoGraphique>(*f, "info_graphique"); }
inline QAction* action(const FenetreDetachee* f, const char* nom) { return enfant<QAction>(*f, nom); }
