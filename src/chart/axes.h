#pragma once
// Axis rules shared by the main and detached charts and by the sample processing: the raise of
// the voltage top while recording, the refit of both axes between recordings, and the range that
// automatic scaling gives for a set of drawn curves. Pure functions, callable from any thread;
// those that read the state record belong to the UI thread with it.

#include <QString>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

#include "core/etat.h"

struct PlageAxe {
    double min = 0;
    double max = 1;
};

// The voltage top after a sample of voltage u: when u comes within 0.5 V of the top, the top
// becomes trunc(u + 0.2) + 1. It never goes down.
long long regle_axe_tension(long long tension_maxi_axe, double u);

// The refitted voltage top for the largest voltage of the curves: trunc(tension_max + 0.25) + 1.
long long sommet_tension_refit(double tension_max);

// The refitted right end of the time axis from the end that automatic scaling gives: the smallest
// even whole number above it, (trunc(fin / 2) + 1) * 2; an end of exactly 1 (nothing drawn) keeps
// duree_totale.
long long fin_temps_refit(double fin_automatique, long long duree_totale);

// The right end of the detached chart's time axis. It starts from duree_totale (the set duration
// during and after a recording with one) and is pushed out, by the refit rule above, as far as the
// drawn times reach (the curves and the model's curve), so that nothing drawn is ever cut off; and,
// while the model is shown, to the main chart's end `fin_principale`, from which the model's steady
// band and its label are placed.
double fin_temps_detache(long long duree_totale, const std::vector<std::span<const double>>& temps_dessines,
                         std::optional<double> fin_principale);

// The largest finite value over the series; empty when none holds a finite value.
std::optional<double> maximum_series(std::initializer_list<std::span<const double>> series);
std::optional<double> minimum_series(std::initializer_list<std::span<const double>> series);

// The range that automatic scaling gives for the values of the drawn series: the data span widened
// by 5 % on each side; a span of zero is first opened by 5 % of the value (±0.05 around 0). With no
// finite value at all the range is exactly [0, 1].
PlageAxe plage_automatique(std::initializer_list<std::span<const double>> series);
PlageAxe plage_automatique(const std::vector<std::span<const double>>& series);

// The voltage range a chart shows for a top: [0, top], or, for a top of 0 or less (every voltage
// at −1.25 V or below), a range down to one volt under the lowest voltage with 0 on top.
PlageAxe plage_tension_affichee(double sommet, std::optional<double> tension_min);

// Whole-number part of v (toward zero), saturated far beyond any real voltage or duration so
// that a garbled value cannot overflow; NaN gives 0.
long long partie_entiere(double v);

// The scale a redraw between recordings gives: the voltage top refitted to the largest voltage of
// the curves (hidden ones too) and the time end to the drawn times. During a recording, or while
// both curves are empty, the record's scale stays. The acquisition keeps it in the record after
// each redraw, so that the next recording starts from what the chart shows.
struct EchelleRefaite {
    std::optional<long long> tension_maxi_axe;  // the refitted voltage top; none when not refitted
    long long duree_totale = 30;                // the time end after the refit
};
EchelleRefaite echelle_refaite(const EtatApplication& etat);

// The axes a redraw shows, decided from the record, which it does not change.
struct AxesGraphique {
    double ymax_axe = 2;     // the voltage top before the refit (user maximum or tension_maxi_axe)
    PlageAxe tension{0, 2};  // the voltage range shown
    double xmax_axe = 30;    // the right end of the time axis (duree_totale, refitted)
};
// The axes of a redraw: the voltage top, the refit of both axes outside a recording
// (echelle_refaite) and the time end.
AxesGraphique calculer_axes(const EtatApplication& etat);

// The user maximum of the voltage axis, when tension_maxi_saisie holds a number above 0.
std::optional<double> tension_maxi_utilisateur(const QString& saisie);

// How the voltage axis's tick labels share the room that the main chart's fixed layout leaves
// between the axis and the title: `place` holds the widest label and the gap before the title.
// Wider labels (a user maximum of 10^8 V, say) first narrow the gap down to `marge_mini`, then get
// a smaller font size, never under `taille_mini`; the title is thus neither pushed out of the chart
// nor drawn over. Labels that fit keep the nominal gap and size.
struct GraduationsTension {
    double marge_titre;    // gap between the labels and the title, in pixels
    double taille_police;  // pixel size of the labels
};
GraduationsTension graduations_tension(double place, double largeur_etiquettes, double marge, double marge_mini,
                                       double taille, double taille_mini);
