#pragma once
// Zoom and pan of a chart with the mouse and the keyboard, and the way back to the chart as it
// was first drawn. The wheel zooms around the pointer; a left-button drag moves a measuring
// cursor when it starts on one, and pans the view otherwise. Items placed in data units (model,
// overlays, cursors) follow the axes by themselves; the texts are placed anew for each view by
// the chart's EtiquettesDetache. The first view is restored exactly. Owned by the plot (a child
// QObject); UI thread only.

#include <qcustomplot.h>

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QTimer>
#include <vector>

class Curseurs;

class Navigation : public QObject {
    Q_OBJECT
public:
    // Takes the plot's current ranges as the first view. `curseurs` may be null.
    Navigation(QCustomPlot* graphique, Curseurs* curseurs);

    // Scales both axes by `facteur` (below 1 zooms in) around the data point under `pixel`.
    void zoomer(double facteur, QPointF pixel);
    // Zoom in or out by one step around the middle of the plotting area.
    void zoom_avant();
    void zoom_arriere();
    // Moves the view as a drag from `de` to `a` (widget pixels) does: the data under `de` ends
    // under `a`.
    void deplacer(QPointF de, QPointF a);
    // Back to the first view.
    void vue_d_ensemble();
    bool vue_initiale() const;
    // Whether the curves are drawn in full quality (not in the middle of a zoom or a drag).
    bool lisse() const;

    // One wheel notch zooms by this factor.
    static constexpr double facteur_cran = 0.85;

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void axes_changes();
    QPointF centre() const;
    // While the view moves, the curves are drawn without antialiasing so that each frame of a
    // zoom or a drag over thousands of points stays short; a moment after the last move the chart
    // is drawn once more in full quality.
    void en_mouvement();
    void au_repos();

    QCustomPlot* graphique_;
    QPointer<Curseurs> curseurs_;
    QTimer* repos_ = nullptr;
    QCP::AntialiasedElements sans_lissage_initial_;
    QCPRange x_initial_, y_initial_;

    enum class Glisse { Rien, Curseur, Vue };
    Glisse glisse_ = Glisse::Rien;
    int curseur_glisse_ = 0;
    QPointF depart_;
    QCPRange x_depart_, y_depart_;
};
