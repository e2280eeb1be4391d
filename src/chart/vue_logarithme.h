#pragma once
// The logarithm view of the detached chart: ln(E − u) (a charge) or ln(u) (a discharge) against t
// for the modelled curve, drawn by the model (Modele::trace_logarithme: the kept points, those its
// rule leaves out, the weighted straight line), under the title "Méthode du logarithme", with the
// result (slope, τ and its uncertainty, the comparison with the model's τ) in a box that keeps
// off the points. Drawn once from the record's model, and again when the model changes. Owned by
// its detached window; UI thread only.

#include <qcustomplot.h>

#include <QStringList>

class Modele;

class VueLogarithme : public QCustomPlot {
    Q_OBJECT
public:
    VueLogarithme(QWidget* parent, double ppp);

    // Clears the view and draws the model's logarithm method again.
    void dessiner(Modele* modele);
    // The result's lines, as drawn in the box (empty without a model).
    const QStringList& lignes() const { return lignes_; }

private:
    void placer_texte();  // the result's box in the corner that covers the fewest points
    double ppp_;
    QStringList lignes_;
    QCPItemText* texte_ = nullptr;
};
