#pragma once
// The undo history of the two curve slots: what a curve held before each change of its points (an
// erase, a file opened into it, a recording into it), so that Ctrl+Z brings it back and Ctrl+Shift+Z
// (or Ctrl+Y) does the change again. One history for both slots, in the order of the changes, so that
// Ctrl+Z always undoes the latest change whichever curve it touched; each step remembers its slot.
// Widget-free; UI thread only (it belongs with the state record).
//
// Points are never copied on their way in: a change hands the arrays the slot held over to its step,
// and undo and redo swap the arrays between the slot and the steps. Steps that hold the same values
// (a file opened again, recordings with the same times) share one array, so that a file opened
// twenty times costs the history one copy of it. The history is bounded by its bytes as well as by
// its count of steps.

#include <cstddef>
#include <deque>
#include <memory>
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

// Puts `c` into its slot (points and origin).
void remettre_courbe(EtatApplication& e, const ContenuCourbe& c);

class HistoriqueCourbes {
public:
    // Steps kept back; the oldest go first.
    static constexpr std::size_t profondeur = 20;
    // Bytes of points kept back, an array shared by several steps counted once: the oldest steps go
    // beyond it, but the latest change can always be undone, however large. Twenty curves of a
    // recording of an hour at 10 ms hold 115 MB; a class's curves of a few minutes stay far below.
    static constexpr std::size_t octets_maxi = std::size_t(64) << 20;

    // Before a change of slot `numero`: its points and origin become a step, and what could be
    // redone is forgotten. The slot is left empty, for the change to fill.
    void memoriser(EtatApplication& e, int numero);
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
    // Bytes of points held by the steps, each array counted once however many steps share it.
    std::size_t octets() const;

private:
    // An array of a step. Never changed while the history holds it, so that steps may share it.
    using Points = std::shared_ptr<std::vector<double>>;
    struct Pas {
        int numero = 1;
        Points temps, tensions;
        OrigineCourbe origine;
    };

    // The slot's arrays moved into a step, the slot left empty.
    Pas prendre(EtatApplication& e, int numero);
    Pas prendre(ContenuCourbe c);
    // The step's arrays into their slot: moved when no other step shares them, else copied.
    static void rendre(EtatApplication& e, Pas& p);
    // `v` as a step's array: an array of the history holding the same values when there is one.
    Points partager(std::vector<double> v) const;
    // Forgets the oldest steps beyond the count and the bytes, keeping the latest change.
    void elaguer();

    std::deque<Pas> annuler_, retablir_;
    std::optional<ContenuCourbe> avant_enregistrement_;
};
