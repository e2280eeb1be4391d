/*
 * Finds which callbacks of a Routines record have not been filled in, and returns their names in
 * the order of the table. The table pairs each name with the state of its callback at the moment
 * of the call, so the check belongs after the connections are made.
 */
#include "core/contexte.h"

#include <utility>

// Calls none of the routines: a std::function converts to false when it holds no target, and that
// is all this reads. An empty result means that each listed routine has a target, not that the
// target does its work.
std::vector<const char*> routines_manquantes(const Routines& r) {
    // Every routine of the hub, by name. A routine added to Routines and forgotten here would go
    // unchecked: the size check below catches that at compile time.
    static_assert(sizeof(Routines) == 36 * sizeof(std::function<void()>),
                  "every routine of Routines must be listed in routines_manquantes");
    // The size check looks at Routines and not at these rows, so a new routine needs both its row
    // here and the number above raised by one. The name is typed separately from the member tested
    // beside it: keep the two identical, or a missing routine is reported under another's name.
    const std::pair<const char*, bool> routines[] = {
        {"traiter_mesure", bool(r.traiter_mesure)},
        {"debut_enregistrement", bool(r.debut_enregistrement)},
        {"stop_enregistrement", bool(r.stop_enregistrement)},
        {"activer_courbe1", bool(r.activer_courbe1)},
        {"activer_courbe2", bool(r.activer_courbe2)},
        {"masquer_oeil1", bool(r.masquer_oeil1)},
        {"masquer_oeil2", bool(r.masquer_oeil2)},
        {"afficher_oeil1", bool(r.afficher_oeil1)},
        {"afficher_oeil2", bool(r.afficher_oeil2)},
        {"effacer_courbe1", bool(r.effacer_courbe1)},
        {"effacer_courbe2", bool(r.effacer_courbe2)},
        {"memoriser_courbe", bool(r.memoriser_courbe)},
        {"annuler_courbe", bool(r.annuler_courbe)},
        {"retablir_courbe", bool(r.retablir_courbe)},
        {"affiche_graphique", bool(r.affiche_graphique)},
        {"detacher_graphique", bool(r.detacher_graphique)},
        {"calcul_modelisation", bool(r.calcul_modelisation)},
        {"trace_modelisation", bool(r.trace_modelisation)},
        {"modelisation", bool(r.modelisation)},
        {"cacher_dial_modelisation", bool(r.cacher_dial_modelisation)},
        {"modeliser_plage", bool(r.modeliser_plage)},
        {"modeliser_toute_la_courbe", bool(r.modeliser_toute_la_courbe)},
        {"resultats_modelisation", bool(r.resultats_modelisation)},
        {"comparer_rc", bool(r.comparer_rc)},
        {"ajouter_a_la_serie", bool(r.ajouter_a_la_serie)},
        {"serie_de_mesures", bool(r.serie_de_mesures)},
        {"actualiser_conclusion", bool(r.actualiser_conclusion)},
        {"option", bool(r.option)},
        {"menu_context_exporter", bool(r.menu_context_exporter)},
        {"exporter_excel", bool(r.exporter_excel)},
        {"ouvrir_fichier", bool(r.ouvrir_fichier)},
        {"charger_fichier", bool(r.charger_fichier)},
        {"enregistrement_arme", bool(r.enregistrement_arme)},
        {"fermer_fenetre", bool(r.fermer_fenetre)},
        {"quitter", bool(r.quitter)},
        {"echec_lecture", bool(r.echec_lecture)},
    };
    std::vector<const char*> manquantes;
    for (const auto& [nom, presente] : routines)
        if (!presente) manquantes.push_back(nom);
    // The table dies on return, but the pointers stay valid because they lead to string literals,
    // which last as long as the program.
    return manquantes;
}
