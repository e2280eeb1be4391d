#pragma once
// Zoom and pan of a chart with the mouse and the keyboard, and the way back to the chart as it
// was first drawn. The plot's own interactions do the work: the wheel zooms around the pointer,
// a left-button drag in the plotting area pans the view, drawn without antialiasing while the
// button is down. A burst of wheel notches or zoom keys is drawn without antialiasing too, in full
// quality again once the view has rested for `repos_ms` (or at once when a drag starts or the
// first view comes back), with the plot's own settings restored exactly. A drag that starts on a
// measuring cursor moves the cursor instead. Items placed in data units (model, overlays, cursors)
// follow the axes by themselves; the texts are placed anew for each view by the chart's
// EtiquettesDetache, and the hover read-out goes as soon as the view moves. The first view is
// restored exactly. Owned by the plot (a child QObject); UI thread only.

#include <qcustomplot.h>

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QTimer>
#include <optional>
#include <utility>

class Curseurs;
class InfoGraphique;

class Navigation : public QObject {
    Q_OBJECT
public:
    // Takes the plot's current ranges as the first view and turns the interactions on. `curseurs`
    // and `info`, the hover read-out hidden whenever the view moves, may be null.
    Navigation(QCustomPlot* graphique, Curseurs* curseurs, InfoGraphique* info);

    // Zoom in or out by one step around the middle of the plotting area.
    void zoom_avant();
    void zoom_arriere();
    // Back to the first view.
    void vue_d_ensemble();

    // One wheel notch zooms by this factor.
    static constexpr double facteur_cran = 0.85;
    // How long the view must rest after a wheel notch or a zoom key before it is drawn smoothly.
    static constexpr int repos_ms = 200;

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void zoomer(double facteur);
    void en_mouvement();  // drawn rough from now until the view rests
    void au_repos();      // the plot's own antialiasing back, drawn once more if it was rough
    void cacher_info();   // the read-out names a point of the view it was shown in

    QCustomPlot* graphique_;
    QPointer<Curseurs> curseurs_;
    QPointer<InfoGraphique> info_;
    QCPRange x_initial_, y_initial_;
    std::optional<int> curseur_glisse_;  // the cursor a left-button drag moves
    QTimer repos_;
    // The plot's antialiasing settings before a zoom burst; set while the burst lasts.
    std::optional<std::pair<QCP::AntialiasedElements, QCP::AntialiasedElements>> lissage_;
};
