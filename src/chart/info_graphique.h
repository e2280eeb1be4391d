#pragma once
// The hover read-out of a chart: the label text for a picked point, and the read-out itself, made
// once by the chart that shows it (main or detached) and held by it. UI thread only.
//
// The read-out looks for the drawn data point nearest the pointer, over every visible plottable of
// the plot, and shows its time and voltage in a yellow box beside it. It lives on an overlay layer
// of its own, made on the first hover, that is replotted alone, so hovering never re-renders the
// curves.

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>

class QCustomPlot;
class QCPItemText;

// "Temps : 8.5 s\nTension : 3.20 V" for t = 8.46 s and u = 3.2 V.
QString texte_info_graphique(double t, double u);

// A child of the plot: watches its mouse moves and owns the label, which survives clearItems()
// (it is made again when needed).
class InfoGraphique : public QObject {
    Q_OBJECT
public:
    explicit InfoGraphique(QCustomPlot* graphique);

    // Shows the read-out for the pointer at `pixel` (widget coordinates), or hides it when no drawn
    // point lies within a few pixels. Returns whether a point was picked. Mouse moves over the plot
    // call this; tests may call it directly.
    bool survoler(QPointF pixel);

    // Hides the label if it shows, and repaints its layer.
    void cacher();
    // Hides the label without repainting: for a caller that replots the whole chart next.
    void cacher_avant_trace();

    // The label, made hidden when `creer` and no hover has made it yet, else nullptr until then.
    QCPItemText* etiquette(bool creer = true);

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void rafraichir();

    QCustomPlot* graphique_;
    QPointer<QCPItemText> etiquette_;
};
