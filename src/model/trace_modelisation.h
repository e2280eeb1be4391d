#pragma once
// Draws the model curve and its constructions into a chart (main or detached) as QCustomPlot
// items, from the plan of plan_modelisation.h. Items never take part in automatic scaling and
// nothing here touches an axis: the caller has fixed both axes before. Lines and bands are
// clipped by the plotting area; texts are not (the "E" and "τ" labels are drawn outside it, on
// the tick labels' side; each chart then moves its texts into the area, clear of one another). The
// asymptote is drawn over the axes and shows whole even on the area's lower or upper edge (a
// discharge's lies on 0 V, over the time axis).
// UI thread only.

#include <qcustomplot.h>

#include "core/contexte.h"

// Pixels per inch of each chart: points become pixels as points × dpi / 72.
double pixels_par_pouce(Vue vue);

// An arrow whose head is sized in data units (volts across, seconds along) like the line it ends,
// so it keeps its proportions when the plotting area is resized. A head longer than the arrow is
// shortened to the arrow's length.
class FlecheDonnees : public QCPItemLine {
    Q_OBJECT
public:
    FlecheDonnees(QCustomPlot* plot, double tete_largeur, double tete_longueur);
    double tete_largeur() const { return tete_largeur_; }
    double tete_longueur() const { return tete_longueur_; }

protected:
    void draw(QCPPainter* painter) override;

private:
    double tete_largeur_, tete_longueur_;
};

// A text drawn where it is placed unless its box would pass the plotting area's right edge: it
// then moves left just enough (never past the area's left edge). Its data coordinates stay.
class TexteDansLeCadre : public QCPItemText {
    Q_OBJECT
public:
    explicit TexteDansLeCadre(QCustomPlot* plot);
    double decalage() const;  // the move in pixels (0 or negative) for the current layout

protected:
    void draw(QCPPainter* painter) override;
};

// A line clipped by the plotting area across, but not within half its width of the area's
// upper and lower edges: a horizontal line on an edge shows its full width, not half of it.
class LigneBordee : public QCPItemLine {
    Q_OBJECT
public:
    using QCPItemLine::QCPItemLine;

protected:
    QRect clipRect() const override;
};

// Adds the model of the record's last fit to the plot. Every graph and item added carries the Qt
// property "modelisation" = true and has the element's role as its object name ("asymptote",
// "label_tau", "modele" for the curve...). Call only after a successful fit.
void trace_modelisation(QCustomPlot* graphique, const EtatApplication& etat, Vue vue, double ymax_axe, double xmax_axe);
