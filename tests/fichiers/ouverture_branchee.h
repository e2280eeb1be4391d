#pragma once
// The file loads installed over a BancFenetre, their requests reaching the curve slots and the
// chart as start-up connects them.

#include <QObject>

#include "acquisition/acquisition.h"
#include "chart/graphique_principal.h"
#include "core/contexte.h"
#include "fichiers/ouverture.h"

inline OuvertureFichiers* installer_ouverture_branchee(Contexte& ctx) {
    Contexte* c = &ctx;
    OuvertureFichiers* o = installer_ouverture(ctx);
    QObject::connect(o, &OuvertureFichiers::remplacer_courbe, o,
                     [c](int n, std::vector<double>& temps, std::vector<double>& tensions, const QString& fichier) {
                         remplacer_courbe(*c, n, temps, tensions, fichier);
                     });
    QObject::connect(o, &OuvertureFichiers::afficher_oeil, o, [c](int n) { afficher_oeil(*c, n); });
    QObject::connect(o, &OuvertureFichiers::activer_courbe, o, [c](int n) { activer_courbe(*c, n); });
    QObject::connect(o, &OuvertureFichiers::affiche_graphique, o, [c] { actualiser_graphique(*c); });
    return o;
}
