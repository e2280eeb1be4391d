#pragma once
// What every subsystem is built with: the state record, the main window, the dialog seam and the
// subsystems' own objects that another one may read. Start-up (app/application.cpp) creates one
// Contexte, builds each subsystem over it, then connects them there, by typed signals and the
// model's interface (core/modele.h): a subsystem never calls another one that it does not link.
// Everything here belongs to the UI thread.

#include "core/dialogues.h"
#include "core/etat.h"
#include "core/modele.h"

class EmplacementsCourbes;  // acquisition/courbes.h: the two curve slots
class ExportationCourbes;   // export/export.h: what an export asks of the curves' owner
class FenetrePrincipale;    // ui/fenetre_principale.h: the main window and its intents
class GraphiquePrincipal;   // chart/graphique_principal.h: the main chart's own objects
class OuvertureFichiers;    // fichiers/ouverture.h: what a loaded file asks of the other subsystems
class QCustomPlot;
class QWidget;

struct Contexte {
    EtatApplication etat;
    FenetrePrincipale* root = nullptr;          // the main window (ui/)
    QWidget* dial_modelisation = nullptr;       // the Modelling dialog (model/)
    QCustomPlot* legraphique = nullptr;         // the main chart widget (chart/)
    EmplacementsCourbes* courbes = nullptr;     // the two curve slots (acquisition/), children of root
    GraphiquePrincipal* graphique = nullptr;    // the chart's own objects, a child of legraphique (chart/)
    OuvertureFichiers* ouverture = nullptr;     // the file loads' signals (fichiers/)
    ExportationCourbes* exportation = nullptr;  // the exports' signals (export/)
    Modele* modele = nullptr;                   // the model as the charts, exports and series ask it (model/)
    Dialogues* dialogues = nullptr;             // message boxes, file dialog, clipboard (never null once built)
};
