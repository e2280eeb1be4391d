#pragma once
// The small dialog of "Mettre en commun…": the class folder (typed, or chosen with Parcourir…) and
// this bench's name. Modal: it runs a nested event loop, in which the Classe tab's timer and
// posted results may run. It touches no file: the folder is tried off the UI thread afterwards.
// UI thread.

#include <QString>

struct Contexte;
class QWidget;

struct ChoixMiseEnCommun {
    enum class Action { annuler, partager, arreter };
    Action action = Action::annuler;
    QString dossier;  // the folder chosen (partager)
    QString poste;    // the bench's name, made readable (nom_poste_lisible)
};

// `dossier` and `poste` fill the fields; `partage`: a folder is shared now ("Arrêter" is offered).
ChoixMiseEnCommun demander_mise_en_commun(Contexte& ctx, QWidget* parent, const QString& dossier, const QString& poste,
                                          bool partage);
