#pragma once
// Two measuring cursors A and B on a chart, for reading times and voltages off a recorded curve
// (τ at 63 % of E, a half-life, the voltage at a given time). Each cursor is a vertical line that
// snaps to a recorded point: of the active curve, or of the other drawn curve when the pointer is
// nearer to it. A read-out box gives both points and their differences. Everything lives on a
// buffered layer of its own, so moving a cursor repaints that layer alone, never the curves.
// Owned by the plot (a child QObject); UI thread only.
//
// The curves are the graphs the chart hands over, by number (1 and 2); the model and other
// decorations are never snapped to.

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <array>
#include <optional>

class QCPGraph;
class QCPItemStraightLine;
class QCPItemText;
class QCPItemTracer;
class QCPLayer;
class QCustomPlot;

class Curseurs : public QObject {
    Q_OBJECT
public:
    // The graphs of curves 1 and 2 (nullptr for a curve not drawn).
    using Courbes = std::array<QCPGraph*, 2>;

    // `courbe_active`: the number of the active curve (1 or 2). `ppp`: the chart's pixels per inch,
    // for the sizes of the texts and lines.
    Curseurs(QCustomPlot* graphique, Courbes courbes, int courbe_active, double ppp);

    // Where a cursor stands: its time, and the recorded point it snapped to (none when no drawn
    // curve holds a point).
    struct Position {
        double t = 0;
        std::optional<double> u;
        int courbe = 0;  // 1 or 2; 0 when not on a curve
        int indice = -1;
    };

    // Shows or hides both cursors. Showing places A and B at one third and two thirds of the
    // time axis as it stands, snapped to the active curve, and selects A.
    void afficher(bool visibles);
    bool visibles() const { return visibles_; }

    // Moves cursor `n` (0: A, 1: B) under the pointer at `pixel` (widget coordinates), snapping
    // as described above, and selects it.
    void placer(int n, QPointF pixel);
    // Moves cursor `n` to the point nearest time t on the active curve (or the only drawn one).
    void placer_au_temps(int n, double t);
    // Moves the selected cursor by `pas` recorded points along its curve (stops at the ends).
    void deplacer_d_un_point(int pas);

    void selectionner(int n);
    int selectionne() const { return selectionne_; }

    // The cursor whose line lies within a few pixels of `pixel`, if any (the selected one first).
    std::optional<int> sous_pointeur(QPointF pixel) const;

    const Position& position(int n) const { return positions_.at(static_cast<std::size_t>(n)); }
    // "A : t = 2.00 s, U = 3.16 V\nB : …\nΔt = … s   ΔU = … V"
    QString texte_lecture() const;
    QCPItemText* lecture() const { return lecture_; }
    // Whether the read-out would rather stand on the right (over a discharge, which leaves the top
    // right free) than on the left.
    bool lecture_a_droite() const { return lecture_a_droite_; }
    // The flag "A" (0) or "B" (1) at the top of a cursor's line.
    QCPItemText* etiquette(int n) const { return elements_.at(static_cast<std::size_t>(n)).etiquette; }
    // A cursor's vertical line, which the chart's texts keep clear of.
    QCPItemStraightLine* ligne(int n) const { return elements_.at(static_cast<std::size_t>(n)).ligne; }
    // The cursors' own layer; nullptr until they are first shown.
    QCPLayer* calque() const { return calque_; }

signals:
    // The flags and the read-out were just placed anew (a cursor moved, or they were shown): the
    // chart's other texts may have to make room for them.
    void deplaces();

private:
    struct Element {
        QCPItemStraightLine* ligne = nullptr;
        QCPItemText* etiquette = nullptr;
        QCPItemTracer* point = nullptr;
    };
    QCPGraph* courbe(int numero) const;
    Position accrocher(double t, QCPGraph* g, int numero) const;
    void mettre_a_jour();
    void calque_propre();

    QCustomPlot* graphique_;
    std::array<QPointer<QCPGraph>, 2> courbes_;
    int courbe_active_;
    double ppp_;
    bool visibles_ = false;
    int selectionne_ = 0;
    std::array<Position, 2> positions_{};
    std::array<Element, 2> elements_{};
    QCPItemText* lecture_ = nullptr;
    bool lecture_a_droite_ = false;
    QCPLayer* calque_ = nullptr;
};
