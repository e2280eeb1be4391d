#pragma once
// The undo history of the two curve slots: what a curve held before each change of its points (an
// erase, a file opened into it, a recording into it), so that Ctrl+Z brings it back and Ctrl+Shift+Z
// (or Ctrl+Y) does the change again. One history for both slots, in the order of the changes, so that
// Ctrl+Z always undoes the latest change whichever curve it touched; each step remembers its slot.
// Widget-free; UI thread only (it belongs with the state record).

#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

#include "core/etat.h"

// One slot's content at one time.
struct ContenuCourbe {
    int numero = 1;  // 1 or 2
    std::vector<double> temps, tensions;
    OrigineCourbe origine;
    bool operator==(const ContenuCourbe&) const = default;
};

ContenuCourbe contenu_courbe(const EtatApplication& e, int numero);
// Puts `c` into its slot (points and origin).
void remettre_courbe(EtatApplication& e, const ContenuCourbe& c);

class HistoriqueCourbes {
public:
    // Steps kept back; the oldest go first. Twenty curves of a long recording stay a few megabytes.
    static constexpr std::size_t profondeur = 20;

    // Before a change of slot `numero`: keeps what it holds now and forgets what could be redone.
    void memoriser(const EtatApplication& e, int numero);
    // A recording starts into slot `numero`: its content is kept aside, and becomes a step only when
    // the recording ends with other points in the slot (conclure_enregistrement), since a recording
    // stopped before its trigger changes nothing.
    void debut_enregistrement(const EtatApplication& e, int numero);
    void conclure_enregistrement(const EtatApplication& e);

    // Brings back the slot as before the latest change; returns that slot's number, or 0 when there is
    // nothing to undo.
    int annuler(EtatApplication& e);
    // Does the latest undone change again; returns its slot's number, or 0.
    int retablir(EtatApplication& e);

    std::size_t pas_annulables() const { return annuler_.size(); }
    std::size_t pas_retablissables() const { return retablir_.size(); }

private:
    void empiler(std::deque<ContenuCourbe>& pile, ContenuCourbe c);

    std::deque<ContenuCourbe> annuler_, retablir_;
    std::optional<ContenuCourbe> avant_enregistrement_;
};
