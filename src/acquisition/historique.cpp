/*
 * Keeps whole copies of a curve's points and origin on two stacks, one for undo and one for redo.
 * A step back or forward swaps the slot's present content with the copy on top of one stack and
 * pushes what it replaced on the other. A recording goes through a snapshot held aside, which
 * joins the undo stack only once the recording has ended.
 */
#include "acquisition/historique.h"

#include <utility>

ContenuCourbe contenu_courbe(const EtatApplication& e, int numero) {
    ContenuCourbe c;
    c.numero = numero;
    c.temps = numero == 1 ? e.mesure_temps1 : e.mesure_temps2;
    c.tensions = numero == 1 ? e.mesure_tension1 : e.mesure_tension2;
    c.origine = numero == 1 ? e.origine1 : e.origine2;
    return c;
}

void remettre_courbe(EtatApplication& e, const ContenuCourbe& c) {
    (c.numero == 1 ? e.mesure_temps1 : e.mesure_temps2) = c.temps;
    (c.numero == 1 ? e.mesure_tension1 : e.mesure_tension2) = c.tensions;
    e.origine(c.numero) = c.origine;
}

void HistoriqueCourbes::empiler(std::deque<ContenuCourbe>& pile, ContenuCourbe c) {
    pile.push_back(std::move(c));
    while (pile.size() > profondeur) pile.pop_front();
}

void HistoriqueCourbes::memoriser(const EtatApplication& e, int numero) {
    empiler(annuler_, contenu_courbe(e, numero));
    retablir_.clear();
}

void HistoriqueCourbes::debut_enregistrement(const EtatApplication& e, int numero) {
    avant_enregistrement_ = contenu_courbe(e, numero);
}

void HistoriqueCourbes::conclure_enregistrement(const EtatApplication& e) {
    if (!avant_enregistrement_) return;
    ContenuCourbe avant = std::move(*avant_enregistrement_);
    avant_enregistrement_.reset();
    // The comparison covers times, voltages and origin, so a recording that stored no sample adds
    // no step and leaves the redo stack intact.
    if (contenu_courbe(e, avant.numero) == avant) return;
    empiler(annuler_, std::move(avant));
    retablir_.clear();
}

int HistoriqueCourbes::annuler(EtatApplication& e) {
    if (annuler_.empty() || e.enregistrement) return 0;
    ContenuCourbe avant = std::move(annuler_.back());
    annuler_.pop_back();
    // The present content must be copied before remettre_courbe overwrites it. It is pushed
    // directly because memoriser would clear the redo stack.
    empiler(retablir_, contenu_courbe(e, avant.numero));
    remettre_courbe(e, avant);
    return avant.numero;
}

int HistoriqueCourbes::retablir(EtatApplication& e) {
    if (retablir_.empty() || e.enregistrement) return 0;
    ContenuCourbe apres = std::move(retablir_.back());
    retablir_.pop_back();
    empiler(annuler_, contenu_courbe(e, apres.numero));
    remettre_courbe(e, apres);
    return apres.numero;
}
