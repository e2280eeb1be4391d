#pragma once
// Keeps the texts of the detached chart inside its plotting area, clear of one another and of the
// tick labels (which lie outside the area), at every zoom, pan and window size, on screen and on
// paper: the model's labels ("E", "τ", the 0.63 E or 0.37 E value, "5τ", the two regimes), the
// block of the fit's values (E, τ and the fit's quality, moved as one) and the measuring cursors'
// flags and read-out, and the tangent tool's label and box. Each label is placed near what it names, from the spot the model's drawing
// gave it (its anchor, kept here the first time the text is placed): the anchor is first brought
// into view along the line or band it names, then the label takes the first free place around it
// (placement.h). A label whose line or band is out of view is hidden. While the cursors show,
// their lines are obstacles to every text but their own flags, and the read-out keeps off the
// recorded points wherever a free place allows. The placement runs after
// each layout of the plot, before it draws, and again for the cursors alone when they move. Owned
// by the plot (a child QObject); UI thread only.

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <utility>
#include <vector>

class Curseurs;
class OutilTangente;
class QCustomPlot;
class QCPItemLine;
class QCPItemText;

class EtiquettesDetache : public QObject {
    Q_OBJECT
public:
    EtiquettesDetache(QCustomPlot* graphique, double ppp);

    // Places every text for the plot's current layout and ranges.
    void disposer();
    // Places the texts again after the cursors moved: the model's texts around the cursors' lines
    // (the whole plot is queued for a replot when one of them moves), then the cursors' flags and
    // read-out around them.
    void disposer_curseurs();

    // The chart's measuring cursors, whose flags and read-out are placed too (none until given).
    void suivre_curseurs(Curseurs* curseurs);
    // The tangent tool, whose box and label are placed last, clear of every other text.
    void suivre_tangente(OutilTangente* tangente);
    // The lines the model drew, which its texts and the cursors' keep clear of, as of the
    // curves. Given again each time the model is drawn anew.
    void suivre_modele(const std::vector<QCPItemLine*>& lignes);

    // The spot the model's drawing gave a text (in data units), which the placement starts from:
    // the text's own position until it is first placed.
    QPointF ancre_texte(QCPItemText* texte);

private:
    // Where the drawing put a text and how it aligned it there, kept as the text is first seen:
    // the placement then moves the item itself.
    struct Ancre {
        QPointer<QCPItemText> texte;
        QPointF point;
        Qt::Alignment alignement;
    };
    Ancre ancre(QCPItemText* texte);

    void disposer_modele();
    void placer_curseurs();  // the flags, then the read-out, around the model's texts
    void placer_tangente();  // the tangent's label and box, around all the others
    std::vector<Ancre> ancres_;
    QCustomPlot* graphique_;
    double ppp_;
    QPointer<Curseurs> curseurs_;
    QPointer<OutilTangente> tangente_;
    std::vector<QRectF> places_curseurs_;  // where the cursors' flags and read-out stand
    std::vector<QPointer<QCPItemLine>> lignes_modele_;
    std::vector<QRectF> places_modele_;  // where the model's texts stand, for the cursors
};

// Each shown text of a chart and the rectangle it takes on screen (its box with its padding), by
// its object name: the model's labels, "valeurs" for the E and τ boxes (drawn one over the other by
// design), "texte_qualite", "etiquette_A", "etiquette_B", "lecture_curseurs"; what draws them.
std::vector<std::pair<QString, QRectF>> rectangles_textes(QCustomPlot* graphique);
