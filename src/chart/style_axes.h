#pragma once
// The look shared by the main chart and the detached one, which differ only in their pixel density
// and their axis titles: the chart's font at a size in points, and the four axes styled at once
// (tick labels and grid on the bottom and left axes, bare top and right axes that follow them).
// UI thread only.

#include <QFont>

class QCustomPlot;

struct StyleAxes {
    double ppp;          // pixels per inch of the chart
    double titre;        // size of the axis titles (points)
    double marge_titre;  // gap between the tick labels and the axis titles (points)
};

// Roboto at `points` for a chart drawn at `ppp` pixels per inch, one pixel at least.
QFont police_graphique(double ppp, double points, bool gras);

// Styles the four axes and grids, and ties the top and right axes to the bottom and left ones:
// they take their ranges now and follow every later change (a redraw, a zoom, a pan).
void styler_axes(QCustomPlot* plot, const StyleAxes& style);
