#pragma once
// The tangent at any point of the modelled curve, on the detached chart: a point that snaps to
// the recorded points of the active curve (dragged with the mouse, or moved one point at a time
// with the keys), the model's tangent through it, the asymptote it meets one τ later, and the
// reading "Δt = τ" drawn along the asymptote between the point's time and the meeting's, with a
// box giving the slope and the reading. The tangent itself comes from the model (core/modele.h:
// Modele::tangente), so this tool only draws. Its texts are placed by the chart's
// EtiquettesDetache, with the other texts. Owned by the plot (a child QObject); UI thread only.

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/modele.h"

class QCPGraph;
class QCPItemLine;
class QCPItemText;
class QCPItemTracer;
class QCustomPlot;

class OutilTangente : public QObject {
    Q_OBJECT
public:
    // The model's tangent through a point (t, u); u NaN: through the model's own point at t.
    using Calcul = std::function<LectureTangente(double t, double u)>;

    // `courbe`: the graph of the active curve (the model's), or nullptr when it is not drawn: the
    // point then moves along the model's own curve, `pas` seconds per key press.
    OutilTangente(QCustomPlot* graphique, QCPGraph* courbe, Calcul calcul, double ppp, double pas);

    // Shows or hides the tool. Showing places the point one τ after the model's origin when it
    // stands within the view, else in the middle of the time axis.
    void afficher(bool visible, double t_initial);
    bool visible() const { return visible_; }

    // Moves the point to the recorded point nearest time t, or by `pas` recorded points.
    void placer_au_temps(double t);
    void deplacer_d_un_point(int pas);
    // Whether the pointer at `pixel` (widget coordinates) is over the point, to drag it.
    bool sous_pointeur(QPointF pixel) const;

    const LectureTangente& lecture() const { return lecture_; }
    int indice() const { return indice_; }
    // "Tangente en t = 1.20 s\npente : 2.31 V/s\nΔt = 1.01 s, u(Δt) = 0.02 s"
    QString texte_lecture() const;

    // The texts the chart's placement moves: the box of the reading, and the label "Δt = τ".
    QCPItemText* boite() const { return boite_; }
    QCPItemText* etiquette_delta() const { return etiquette_delta_; }
    // The lines it draws, which the other texts keep clear of.
    std::vector<QCPItemLine*> lignes() const;

signals:
    void deplace();  // the point moved: the texts are placed anew
    void saisi();    // the user took the point with the mouse

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void mettre_a_jour();

    QCustomPlot* graphique_;
    QPointer<QCPGraph> courbe_;
    Calcul calcul_;
    double ppp_, pas_;
    bool visible_ = false;
    bool glisse_ = false;
    int indice_ = -1;  // of the recorded point, -1 on the model's curve
    double t_ = 0;
    LectureTangente lecture_;

    QCPItemTracer* point_ = nullptr;
    QCPItemTracer* rencontre_ = nullptr;
    QCPItemLine* tangente_ = nullptr;
    QCPItemLine* verticale_ = nullptr;
    QCPItemLine* asymptote_ = nullptr;
    QCPItemLine* delta_ = nullptr;
    QCPItemText* etiquette_delta_ = nullptr;
    QCPItemText* boite_ = nullptr;
};
