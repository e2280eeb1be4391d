/*
 * Keeps the former contents of the curve slots on two stacks, one to undo and one to redo. A new
 * change pushes the slot's old content on the first and empties the second; undoing or redoing
 * pops a step from one stack, pushes the slot's present content on the other, then fills the slot
 * from the popped step. A recording takes two calls: a copy at its start, which becomes a step at
 * its end if the slot differs. Each push is followed by a trim to the limits.
 */
#include "acquisition/historique.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

std::vector<double>& temps_de(EtatApplication& e, int numero) {
    return numero == 1 ? e.mesure_temps1 : e.mesure_temps2;
}
std::vector<double>& tensions_de(EtatApplication& e, int numero) {
    return numero == 1 ? e.mesure_tension1 : e.mesure_tension2;
}
const std::vector<double>& temps_de(const EtatApplication& e, int numero) {
    return numero == 1 ? e.mesure_temps1 : e.mesure_temps2;
}
const std::vector<double>& tensions_de(const EtatApplication& e, int numero) {
    return numero == 1 ? e.mesure_tension1 : e.mesure_tension2;
}

// Same bytes, not same numbers: -0 and 0, which a CSV export writes apart, are not merged.
bool memes_octets(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

}  // namespace

void remettre_courbe(EtatApplication& e, const ContenuCourbe& c) {
    temps_de(e, c.numero) = c.temps;
    tensions_de(e, c.numero) = c.tensions;
    e.origine(c.numero) = c.origine;
}

HistoriqueCourbes::Points HistoriqueCourbes::partager(std::vector<double> v) const {
    // Every step in the stacks must have both pointers set, since they are dereferenced here.
    // Sizes are compared before bytes, so arrays of other lengths cost little.
    for (const auto* pile : {&annuler_, &retablir_})
        for (const Pas& p : *pile)
            for (const Points& deja : {p.temps, p.tensions})
                if (memes_octets(*deja, v)) return deja;
    // A recording's arrays grew by doubling: a kept step holds its points, not the room it had left.
    v.shrink_to_fit();
    return std::make_shared<std::vector<double>>(std::move(v));
}

HistoriqueCourbes::Pas HistoriqueCourbes::prendre(EtatApplication& e, int numero) {
    Pas p;
    p.numero = numero;
    p.temps = partager(std::exchange(temps_de(e, numero), {}));
    p.tensions = partager(std::exchange(tensions_de(e, numero), {}));
    p.origine = e.origine(numero);
    return p;
}

HistoriqueCourbes::Pas HistoriqueCourbes::prendre(ContenuCourbe c) {
    Pas p;
    p.numero = c.numero;
    p.temps = partager(std::move(c.temps));
    p.tensions = partager(std::move(c.tensions));
    p.origine = std::move(c.origine);
    return p;
}

void HistoriqueCourbes::rendre(EtatApplication& e, Pas& p) {
    // Once out of the history, an array that no other step holds is this step's alone.
    const auto vers = [](std::vector<double>& slot, Points& points) {
        if (points.use_count() == 1)
            slot = std::move(*points);
        else
            slot = *points;
        // Released at once: if both arrays of the step are one and the same, the first is copied
        // and the second, now the last holder, can be moved.
        points.reset();
    };
    vers(temps_de(e, p.numero), p.temps);
    vers(tensions_de(e, p.numero), p.tensions);
    e.origine(p.numero) = p.origine;
}

std::size_t HistoriqueCourbes::octets() const {
    std::vector<const std::vector<double>*> tableaux;
    for (const auto* pile : {&annuler_, &retablir_})
        for (const Pas& p : *pile) {
            tableaux.push_back(p.temps.get());
            tableaux.push_back(p.tensions.get());
        }
    // Brings equal pointers together, as unique drops only neighbours: two steps that share just
    // their times give four pointers, and three are counted.
    std::sort(tableaux.begin(), tableaux.end());
    tableaux.erase(std::unique(tableaux.begin(), tableaux.end()), tableaux.end());
    std::size_t n = 0;
    for (const auto* t : tableaux) n += t->capacity() * sizeof(double);
    return n;
}

void HistoriqueCourbes::elaguer() {
    while (annuler_.size() > profondeur) annuler_.pop_front();
    while (retablir_.size() > profondeur) retablir_.pop_front();
    // The farthest from the present go first: the oldest undo steps, then the last redo steps,
    // never the latest undo step (or, with none, the next redo step).
    while (octets() > octets_maxi) {
        // The bytes are summed again after each removal, since dropping a step frees nothing that
        // another still shares. With one undo step and three redo steps, the redo steps go from
        // the front until the rest fits or none is left.
        if (annuler_.size() > 1)
            annuler_.pop_front();
        else if (retablir_.size() > (annuler_.empty() ? 1u : 0u))
            retablir_.pop_front();
        else
            break;
    }
}

void HistoriqueCourbes::memoriser(EtatApplication& e, int numero) {
    retablir_.clear();
    annuler_.push_back(prendre(e, numero));
    elaguer();
}

void HistoriqueCourbes::debut_enregistrement(const EtatApplication& e, int numero) {
    avant_enregistrement_ =
        ContenuCourbe{numero, temps_de(e, numero), tensions_de(e, numero), numero == 1 ? e.origine1 : e.origine2};
}

void HistoriqueCourbes::conclure_enregistrement(const EtatApplication& e) {
    if (!avant_enregistrement_) return;
    ContenuCourbe avant = std::move(*avant_enregistrement_);
    // Moving out of an optional leaves it engaged: without the reset, a second call would compare
    // the slot with emptied arrays.
    avant_enregistrement_.reset();
    const int n = avant.numero;
    if (temps_de(e, n) == avant.temps && tensions_de(e, n) == avant.tensions &&
        (n == 1 ? e.origine1 : e.origine2) == avant.origine)
        return;
    retablir_.clear();
    annuler_.push_back(prendre(std::move(avant)));
    elaguer();
}

// For a slot that went from A to B to C, the undo stack holds A and B; undoing puts B back,
// leaving A to undo and C to redo.
int HistoriqueCourbes::annuler(EtatApplication& e) {
    if (annuler_.empty() || e.enregistrement) return 0;
    Pas avant = std::move(annuler_.back());
    // Popped before prendre runs: the moved-from step has null pointers, which partager would
    // dereference.
    annuler_.pop_back();
    retablir_.push_back(prendre(e, avant.numero));
    rendre(e, avant);
    elaguer();
    return avant.numero;
}

int HistoriqueCourbes::retablir(EtatApplication& e) {
    if (retablir_.empty() || e.enregistrement) return 0;
    Pas apres = std::move(retablir_.back());
    retablir_.pop_back();
    annuler_.push_back(prendre(e, apres.numero));
    rendre(e, apres);
    elaguer();
    return apres.numero;
}
