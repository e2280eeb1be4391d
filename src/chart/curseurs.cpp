/*
 * Draws two vertical measuring lines on a plot, ties each to a recorded sample and writes both
 * readings in a box. Placing a cursor turns a time or a pixel into a Position through accrocher,
 * stores it in positions_ and ends in mettre_a_jour, which copies the stored state into the plot
 * items, emits deplaces and repaints. Positions are held in axis units, with the curve number and
 * sample index beside them so that key steps can walk along the same curve. The items exist hidden
 * from construction on; their layer is only set up at the first showing.
 */
#include "chart/curseurs.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "chart/info_graphique.h"
#include "chart/points_graphe.h"
#include "chart/style_axes.h"
#include "core/texte_nombre.h"

namespace {

const QString nom_calque = QStringLiteral("curseurs");
const std::array<QColor, 2> couleurs = {QColor(0x70, 0x30, 0xA0), QColor(0xE0, 0x6C, 0x00)};
const std::array<QString, 2> noms = {QStringLiteral("A"), QStringLiteral("B")};
constexpr double prise_px = 10;  // how near the pointer must come to grab a cursor

}  // namespace

// The plot is the QObject parent, and it also owns the items made below, so nothing is deleted
// here. The graphs are held through QPointer: one deleted elsewhere reads as null in courbe.
Curseurs::Curseurs(QCustomPlot* graphique, Courbes courbes, int courbe_active, double ppp)
    : QObject(graphique),
      graphique_(graphique),
      courbes_{courbes[0], courbes[1]},
      courbe_active_(courbe_active),
      ppp_(ppp) {
    setObjectName(QStringLiteral("curseurs"));
    // Typographic points to pixels, 72 points to the inch: at 96 pixels per inch, 7 points give
    // 9.33 pixels.
    auto px = [this](double points) { return points * ppp_ / 72.0; };

    // The items wait hidden on the plot's current layer; the layer of their own, with its paint
    // buffer, is made when they are first shown (calque_propre).
    for (std::size_t n = 0; n < 2; ++n) {
        Element& e = elements_[n];
        e.ligne = new QCPItemStraightLine(graphique);
        e.ligne->setSelectable(false);
        e.ligne->setObjectName(QStringLiteral("curseur_") + noms[n]);

        e.point = new QCPItemTracer(graphique);
        e.point->setSelectable(false);
        e.point->setStyle(QCPItemTracer::tsCircle);
        e.point->setSize(px(7));
        e.point->setPen(QPen(couleurs[n], px(1.5)));
        e.point->setBrush(Qt::NoBrush);

        e.etiquette = new QCPItemText(graphique);
        e.etiquette->setObjectName(QStringLiteral("etiquette_") + noms[n]);
        e.etiquette->setSelectable(false);
        e.etiquette->setText(noms[n]);
        e.etiquette->setFont(police_graphique(ppp_, 14, true));
        e.etiquette->setColor(couleurs[n]);
        QColor fond(Qt::white);
        fond.setAlphaF(0.85f);
        e.etiquette->setBrush(fond);
        const int marge = static_cast<int>(std::lround(px(2)));
        e.etiquette->setPadding(QMargins(marge, 0, marge, 0));
        // Only the vertical coordinate becomes a fraction of the axis rectangle, 0 being its top.
        // The horizontal one stays a time, so the flag follows its line yet keeps to the top when
        // the voltage axis changes.
        e.etiquette->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
        e.etiquette->setPositionAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }

    lecture_ = new QCPItemText(graphique);
    lecture_->setObjectName(QStringLiteral("lecture_curseurs"));
    lecture_->setSelectable(false);
    lecture_->setFont(police_graphique(ppp_, 14, true));
    lecture_->setColor(Qt::black);
    QColor fond(Qt::white);
    fond.setAlphaF(0.9f);
    lecture_->setBrush(fond);
    lecture_->setPen(QPen(QColor(0x80, 0x80, 0x80), px(0.8)));
    const int marge = static_cast<int>(std::lround(px(4)));
    lecture_->setPadding(QMargins(marge, marge, marge, marge));
    lecture_->setTextAlignment(Qt::AlignLeft);
    lecture_->position->setType(QCPItemPosition::ptAxisRectRatio);

    for (auto* item :
         {static_cast<QCPAbstractItem*>(elements_[0].ligne), static_cast<QCPAbstractItem*>(elements_[0].point),
          static_cast<QCPAbstractItem*>(elements_[0].etiquette), static_cast<QCPAbstractItem*>(elements_[1].ligne),
          static_cast<QCPAbstractItem*>(elements_[1].point), static_cast<QCPAbstractItem*>(elements_[1].etiquette),
          static_cast<QCPAbstractItem*>(lecture_)})
        item->setVisible(false);
}

// Gives null for a number other than 1 or 2 and for a graph that is gone, hidden or empty. Callers
// may therefore read the first and last samples of the result without checking.
QCPGraph* Curseurs::courbe(int numero) const {
    if (numero != 1 && numero != 2) return nullptr;
    QCPGraph* g = courbes_[static_cast<std::size_t>(numero - 1)];
    return g && g->visible() && !g->data()->isEmpty() ? g : nullptr;
}

// Finds the readable sample nearest to t in time, whatever its value. Without a graph or a
// readable sample the result keeps t itself, with no voltage, curve 0 and index -1.
Curseurs::Position Curseurs::accrocher(double t, QCPGraph* g, int numero) const {
    Position p;
    p.t = t;
    if (!g) return p;
    // The graph keeps its points sorted by time: the nearest lies on either side of t.
    const auto& donnees = *g->data();
    const auto debut = donnees.constBegin(), fin = donnees.constEnd();
    // First sample at or after t. With samples at 1, 2 and 3 s and t = 2.4, this is 3 (0.6 away);
    // the one before, 2, is 0.4 away and wins.
    auto suivant = std::lower_bound(debut, fin, t, [](const QCPGraphData& d, double v) { return d.key < v; });
    auto meilleur = fin;
    double ecart = std::numeric_limits<double>::infinity();
    auto essayer = [&](decltype(debut) it) {
        // When t lies past the last sample, the search returns the end iterator, which must not be
        // dereferenced.
        if (it == fin || !point_lisible(*it)) return;
        const double d = std::abs(it->key - t);
        if (d < ecart) {
            ecart = d;
            meilleur = it;
        }
    };
    // Tried first, so on an exact tie the later sample stays: the comparison is strict.
    essayer(suivant);
    if (suivant != debut) essayer(suivant - 1);
    if (meilleur == fin) {
        // Unreadable values beside t (a garbled sample): fall back to the nearest readable one.
        for (auto it = debut; it != fin; ++it) essayer(it);
    }
    if (meilleur == fin) return p;
    p.t = meilleur->key;
    p.u = meilleur->value;
    p.courbe = numero;
    p.indice = static_cast<int>(meilleur - debut);
    return p;
}

void Curseurs::afficher(bool visibles) {
    // Set before the placing calls, since each of them runs mettre_a_jour, which reads it.
    visibles_ = visibles;
    if (visibles) {
        const QCPRange x = graphique_->xAxis->range();
        selectionne_ = 0;
        // B goes first because placing a cursor also selects it; A, placed last, ends up selected.
        // On an axis from 0 to 9 s, B aims at 6 and A at 3.
        placer_au_temps(1, x.lower + x.size() * 2 / 3);
        placer_au_temps(0, x.lower + x.size() / 3);
    }
    mettre_a_jour();
}

void Curseurs::placer_au_temps(int n, double t) {
    // 3 - n swaps 1 and 2. The other curve serves only when the active one cannot be used, and 0
    // means neither can.
    const int numero = courbe(courbe_active_) ? courbe_active_ : (courbe(3 - courbe_active_) ? 3 - courbe_active_ : 0);
    positions_.at(static_cast<std::size_t>(n)) = accrocher(t, numero ? courbe(numero) : nullptr, numero);
    selectionne_ = n;
    mettre_a_jour();
}

// Each curve offers its sample nearest in time to the pointer, then the two candidates compete by
// distance on screen.
void Curseurs::placer(int n, QPointF pixel) {
    const double t = graphique_->xAxis->pixelToCoord(pixel.x());
    std::optional<Position> choisie;
    double distance = std::numeric_limits<double>::infinity();
    // The active curve first; the other wins only when strictly nearer to the pointer.
    for (int numero : {courbe_active_, 3 - courbe_active_}) {
        QCPGraph* g = courbe(numero);
        if (!g) continue;
        const Position p = accrocher(t, g, numero);
        if (!p.u) continue;
        // Measured in pixels, since seconds and volts share no common scale.
        const QPointF ecran = g->coordsToPixels(p.t, *p.u);
        const double d = std::hypot(ecran.x() - pixel.x(), ecran.y() - pixel.y());
        if (!choisie || d < distance) {
            choisie = p;
            distance = d;
        }
    }
    // With no sample to snap to, the cursor still follows the pointer as a bare time.
    positions_.at(static_cast<std::size_t>(n)) = choisie ? *choisie : Position{t, std::nullopt, 0, -1};
    selectionne_ = n;
    mettre_a_jour();
}

// Does nothing for a cursor that is not on a curve, or whose curve is now hidden or empty.
void Curseurs::deplacer_d_un_point(int pas) {
    Position& p = positions_.at(static_cast<std::size_t>(selectionne_));
    QCPGraph* g = p.courbe ? courbe(p.courbe) : nullptr;
    if (!g || p.indice < 0) return;
    const auto& donnees = *g->data();
    // Steps over unreadable samples, so each press lands on a point that shows.
    const int i = point_voisin(donnees, p.indice, pas);
    if (i < 0) return;
    const QCPGraphData& d = *(donnees.constBegin() + i);
    p = {d.key, d.value, p.courbe, i};
    mettre_a_jour();
}

// An index outside 0 to 1 is brought to the nearest one, so the unchecked uses of selectionne_ as
// an index stay in range.
void Curseurs::selectionner(int n) {
    selectionne_ = std::clamp(n, 0, 1);
    mettre_a_jour();
}

// Compares horizontal distance only, as the line spans the full height. The limit of 10 pixels is
// included.
std::optional<int> Curseurs::sous_pointeur(QPointF pixel) const {
    if (!visibles_) return std::nullopt;
    std::optional<int> trouve;
    double meilleur = prise_px;
    for (int n : {selectionne_, 1 - selectionne_}) {
        const double x = graphique_->xAxis->coordToPixel(positions_.at(static_cast<std::size_t>(n)).t);
        const double d = std::abs(x - pixel.x());
        if (d <= meilleur && (!trouve || d < meilleur)) {
            trouve = n;
            meilleur = d;
        }
    }
    return trouve;
}

QString Curseurs::texte_lecture() const {
    QString texte;
    for (std::size_t n = 0; n < 2; ++n) {
        const Position& p = positions_[n];
        texte += noms[n] + QStringLiteral(" : t = ") + texte_decimales(p.t, 2) + QStringLiteral(" s");
        if (p.u) texte += QStringLiteral(", U = ") + texte_decimales(*p.u, 2) + QStringLiteral(" V");
        texte += QLatin1Char('\n');
    }
    const Position &a = positions_[0], &b = positions_[1];
    // Signed, B minus A, so it is negative when B stands left of A. It is computed from the stored
    // values, not from the texts above.
    texte += QStringLiteral("Δt = ") + texte_decimales(b.t - a.t, 2) + QStringLiteral(" s");
    if (a.u && b.u) texte += QStringLiteral("   ΔU = ") + texte_decimales(*b.u - *a.u, 2) + QStringLiteral(" V");
    return texte;
}

// Every change of position, selection or visibility ends here, so the items never need to be
// touched elsewhere in this class.
void Curseurs::mettre_a_jour() {
    const double epais = ppp_ / 72.0;
    for (std::size_t n = 0; n < 2; ++n) {
        Element& e = elements_[n];
        const Position& p = positions_[n];
        const bool choisi = static_cast<int>(n) == selectionne_;
        // Two points with the same time define the vertical line; their heights only have to
        // differ.
        e.ligne->point1->setCoords(p.t, 0);
        e.ligne->point2->setCoords(p.t, 1);
        e.ligne->setPen(QPen(couleurs[n], (choisi ? 2.5 : 1.5) * epais));
        e.etiquette->position->setCoords(p.t, 0);
        e.etiquette->setPen(QPen(couleurs[n], (choisi ? 2 : 0.8) * epais));
        // Without a voltage the ring keeps its former place, and is hidden below.
        if (p.u) e.point->position->setCoords(p.t, *p.u);
        e.ligne->setVisible(visibles_);
        e.etiquette->setVisible(visibles_);
        e.point->setVisible(visibles_ && p.u.has_value());
    }
    lecture_->setText(texte_lecture());
    // Where the curve leaves room: top left over a charge, top right over a discharge.
    bool decharge = false;
    for (int numero : {courbe_active_, 3 - courbe_active_}) {
        if (QCPGraph* g = courbe(numero)) {
            // Compares the first and last samples: 0 V to 5 V is a charge, 5 V to 0 V a discharge.
            // Equal ends, or a NaN at either, count as a discharge.
            decharge = !(g->data()->constBegin()->value < (g->data()->constEnd() - 1)->value);
            break;
        }
    }
    // Kept for EtiquettesDetache::placer_curseurs, which tries the corners on this side first.
    lecture_a_droite_ = decharge;
    lecture_->setPositionAlignment(Qt::AlignTop | (decharge ? Qt::AlignRight : Qt::AlignLeft));
    // Fractions of the axis rectangle. The alignment changes with the side, so the box extends
    // inwards from either edge.
    lecture_->position->setCoords(decharge ? 0.98 : 0.02, 0.03);
    lecture_->setVisible(visibles_);
    // The flags and the read-out keep clear of each other and of the chart's other texts.
    emit deplaces();
    // Cursors never shown have nothing drawn to clear.
    if (visibles_ && !calque_) calque_propre();
    // Comes after the signal, so places changed by directly connected receivers are in this
    // repaint. It also runs on hiding, to wipe the cursors off the layer.
    if (calque_) calque_->replot();
}

void Curseurs::calque_propre() {
    // Under the hover read-out when it exists, above everything else. Cursors move with every drag
    // and key press, so their layer has its own paint buffer and is repainted alone; made here, it
    // is blank until the next full replot, which QCPLayer::replot then runs in its place.
    calque_ = graphique_->layer(nom_calque);
    if (!calque_) {
        QCPLayer* voisin = graphique_->layer(QStringLiteral("info_graphique"));
        if (voisin)
            graphique_->addLayer(nom_calque, voisin, QCustomPlot::limBelow);
        else
            graphique_->addLayer(nom_calque, graphique_->layer(graphique_->layerCount() - 1), QCustomPlot::limAbove);
        // addLayer reports only success or failure, so the new layer is fetched by its name.
        calque_ = graphique_->layer(nom_calque);
        calque_->setMode(QCPLayer::lmBuffered);
    }
    // Items are appended to the layer and painted in that order: B over A, and the read-out, moved
    // last, over both.
    for (const Element& e : elements_) {
        e.ligne->setLayer(calque_);
        e.point->setLayer(calque_);
        e.etiquette->setLayer(calque_);
    }
    lecture_->setLayer(calque_);
}
