#pragma once
// What the model drawing puts on a chart, decided from the state record: the model curve and
// the items of the three constructions (asymptote and tangent, the reading of tau at 0.63 E or
// 0.37 E, the two regimes), all starting at the law's origin t0, the ends of the fitted range when
// one is set and, on the detached chart, the E and tau value boxes with the fit's uncertainties,
// t0 when it was estimated, and the residual under them. Positions are in
// data units (seconds, volts), widths and text sizes in points. Pure: no widgets; the chart
// drawing (trace_modelisation.h) turns the plan into QCustomPlot items. Any thread.

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <vector>

#include "core/contexte.h"
#include "core/etat.h"

struct ElementModele {
    enum class Genre {
        Segment,    // straight line from (x1, y1) to (x2, y2)
        Fleche,     // segment with a full head at (x2, y2)
        Bande,      // band over the whole height of the plotting area, from x1 to x2
        Texte,      // text at (x1, y1), placed on that point by `ancrage`
        Verticale,  // line over the whole height of the plotting area at x1
    };
    Genre genre = Genre::Segment;
    QString role;  // what it is, e.g. "asymptote", "tangente", "label_tau" (for tests and debugging)
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    QColor couleur = Qt::black;
    double largeur = 1;                                       // line width (points)
    bool tirets = false;                                      // dashed line
    double opacite = 1;                                       // bands
    double tete_largeur = 0;                                  // arrow head across the line (volts)
    double tete_longueur = 0;                                 // arrow head along the line (seconds), within its length
    QString texte;                                            // texts
    Qt::Alignment ancrage = Qt::AlignLeft | Qt::AlignBottom;  // side of the text box on its point
    double taille = 16;                                       // text size (points); every text is bold
    QColor fond;                                              // text background; invalid: none
    bool dans_le_cadre = false;                               // a text moved left to end inside the area
};

struct PlanModelisation {
    std::vector<double> x, y;             // the model curve, a solid black line
    double largeur_courbe = 1;            // its width (points)
    std::vector<ElementModele> elements;  // in drawing order
};

// The plan for the record's last fit in a view, with the reference top of the voltage axis and the
// reference right end of the time axis that place the regime items and the value boxes.
PlanModelisation plan_modelisation(const EtatApplication& etat, Vue vue, double ymax_axe, double xmax_axe);

// The Modelling dialog's place for a curve: the top-left corner on a screen of W × H pixels,
// ((W − 170) div 2, (H − 130) div 2) for a charge and ((W − 170) div 2, (H − 456) div 2) for a
// discharge, div rounding down.
std::array<int, 2> position_dial_modelisation(int largeur_ecran, int hauteur_ecran, bool charge);

// Where the Modelling dialog of size `taille` opens (its top-left corner in screen coordinates),
// on a screen of geometry `ecran` whose area free of panels is `disponible`, beside the main
// window's dashboard `tableau_de_bord` (buttons, readout, curve slots):
// - on the upper screen tier (more than 864 pixels high), the place above, counted from the
//   screen's corner, raised where the dialog would otherwise reach the dashboard (a charge on
//   most screens), as long as it lies there within the free area: there it covers the lower right
//   of the chart and ends above the dashboard, with room for a title bar;
// - on the lower tiers (1366 × 768, 1280 × 800...), where the place above would cover the readout,
//   the curve slots and half the chart, the dialog stands at the right edge of the free area, just
//   above the dashboard: the readout, the buttons and the curves' eyes stay in view, and so does
//   the left part of the chart, where the curve rises or falls and where τ is read (a recording
//   lasts several τ, so the reading of τ stands in its first third); the left edge likewise when
//   the right one does not do;
// - else the place above moved into the free area.
QPoint place_dial_modelisation(const QRect& ecran, const QRect& disponible, const QSize& taille,
                               const QRect& tableau_de_bord, bool charge);

// The text of the 0.63 E / 0.37 E check box for a charge or a discharge.
QString texte_case_cal_tau(bool charge);
