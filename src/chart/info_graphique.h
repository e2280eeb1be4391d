#pragma once
// The hover read-out of a chart: the label text for a picked point, and a read-out that can be
// attached to any QCustomPlot (main or detached chart). UI thread only.
//
// The read-out looks for the drawn data point nearest the pointer, over every visible plottable of
// the plot, and shows its time and voltage in a yellow box beside it. It lives on an overlay layer
// of its own, made on the first hover, that is replotted alone, so hovering never re-renders the
// curves.

#include <QPointF>
#include <QString>

class QCustomPlot;
class QCPItemText;

// "Temps : 8.5 s\nTension : 3.20 V" for t = 8.46 s and u = 3.2 V.
QString texte_info_graphique(double t, double u);

// Attaches the read-out to the plot. Idempotent: a second call only hides the label, for the
// caller's next replot. The label survives clearItems(): it is made again when needed.
void attacher_info_graphique(QCustomPlot* graphique);

// Shows the read-out for the pointer at `pixel` (widget coordinates), or hides it when no drawn
// point lies within a few pixels. Returns whether a point was picked. The mouse handler of the
// attached read-out calls this; tests may call it directly.
bool survoler_info_graphique(QCustomPlot* graphique, QPointF pixel);

// Hides the label if it shows.
void cacher_info_graphique(QCustomPlot* graphique);

// The label of an attached read-out (nullptr before attaching), made hidden when `creer` and no
// hover has made it yet, else nullptr until then.
QCPItemText* etiquette_info_graphique(QCustomPlot* graphique, bool creer = true);
