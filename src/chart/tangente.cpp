/*
 * Draws the tangent at a movable point of a curve and turns mouse and key moves into new positions
 * of that point. A move sets the time t_ and the index indice_ of a recorded sample (-1 for none),
 * then mettre_a_jour asks the calculation callback for a new reading, moves the items to it and
 * emits deplace. The accessors and texte_lecture read that stored reading, so they are current
 * only after mettre_a_jour has run. The event filter starts, follows and ends a drag through
 * glisse_, and stays idle while the tool is hidden.
 */
#include "chart/tangente.h"

#include <qcustomplot.h>

#include <QMouseEvent>
#include <algorithm>
#include <cmath>

#include "chart/points_graphe.h"
#include "chart/style_axes.h"
#include "core/resultats.h"
#include "core/texte_nombre.h"

namespace {

const QColor couleur(0xC0, 0x00, 0x7A);
constexpr double prise_px = 14;  // how near the pointer must come to grab the point

// A slope with three significant digits, in V/s.
QString texte_pente(double p) {
    // The decimals follow the power of ten: 2.31 has exponent 0 and keeps 2, 0.0231 has exponent
    // -2 and keeps 4, 250 keeps 0. The tiny term keeps the logarithm finite for a zero slope,
    // which then gets the upper bound of 6.
    const int decimales = std::clamp(2 - static_cast<int>(std::floor(std::log10(std::abs(p) + 1e-300))), 0, 6);
    return texte_decimales(p, decimales) + QStringLiteral(" V/s");
}

}  // namespace

OutilTangente::OutilTangente(QCustomPlot* graphique, QCPGraph* courbe, Calcul calcul, double ppp, double pas)
    : QObject(graphique), graphique_(graphique), courbe_(courbe), calcul_(std::move(calcul)), ppp_(ppp), pas_(pas) {
    setObjectName(QStringLiteral("tangente"));
    // A point is 1/72 inch: at 96 pixels per inch, a width of 1.5 becomes 2 pixels.
    auto px = [this](double points) { return points * ppp_ / 72.0; };
    auto ligne = [&](const char* nom, Qt::PenStyle style, double epaisseur) {
        auto* l = new QCPItemLine(graphique);
        l->setObjectName(QString::fromLatin1(nom));
        l->setSelectable(false);
        l->setPen(QPen(couleur, px(epaisseur), style));
        return l;
    };
    tangente_ = ligne("tangente_point", Qt::SolidLine, 2);
    verticale_ = ligne("tangente_verticale", Qt::DashLine, 1);
    asymptote_ = ligne("tangente_asymptote", Qt::DashLine, 1);
    delta_ = ligne("tangente_delta", Qt::SolidLine, 1.5);
    delta_->setHead(QCPLineEnding(QCPLineEnding::esSpikeArrow, px(8), px(10)));
    delta_->setTail(QCPLineEnding(QCPLineEnding::esSpikeArrow, px(8), px(10)));

    auto traceur = [&](const char* nom, QCPItemTracer::TracerStyle style, double taille) {
        auto* t = new QCPItemTracer(graphique);
        t->setObjectName(QString::fromLatin1(nom));
        t->setSelectable(false);
        t->setStyle(style);
        t->setSize(px(taille));
        t->setPen(QPen(couleur, px(2)));
        t->setBrush(Qt::white);
        return t;
    };
    point_ = traceur("tangente_point_courbe", QCPItemTracer::tsCircle, 9);
    rencontre_ = traceur("tangente_rencontre", QCPItemTracer::tsCircle, 6);
    rencontre_->setBrush(couleur);

    etiquette_delta_ = new QCPItemText(graphique);
    etiquette_delta_->setObjectName(QStringLiteral("etiquette_delta_t"));
    etiquette_delta_->setSelectable(false);
    etiquette_delta_->setText(QStringLiteral("Δt = τ"));
    etiquette_delta_->setFont(police_graphique(ppp_, 16, true));
    etiquette_delta_->setColor(couleur);
    const int marge = static_cast<int>(std::lround(px(2)));
    etiquette_delta_->setPadding(QMargins(marge, 0, marge, 0));

    boite_ = new QCPItemText(graphique);
    boite_->setObjectName(QStringLiteral("lecture_tangente"));
    boite_->setSelectable(false);
    boite_->setFont(police_graphique(ppp_, 12, true));
    boite_->setColor(couleur);
    QColor fond(Qt::white);
    fond.setAlphaF(0.9f);
    boite_->setBrush(fond);
    boite_->setPen(QPen(couleur, px(0.8)));
    const int m = static_cast<int>(std::lround(px(4)));
    boite_->setPadding(QMargins(m, m, m, m));
    boite_->setTextAlignment(Qt::AlignLeft);

    for (QCPAbstractItem* i : std::initializer_list<QCPAbstractItem*>{tangente_, verticale_, asymptote_, delta_, point_,
                                                                      rencontre_, etiquette_delta_, boite_})
        i->setVisible(false);
    // Installed after the chart's navigation, this filter sees the mouse first: a press on the
    // point drags it instead of panning the view.
    graphique->installEventFilter(this);
}

std::vector<QCPItemLine*> OutilTangente::lignes() const {
    if (!visible_ || !lecture_.valide) return {};
    return {tangente_, verticale_, asymptote_, delta_};
}

void OutilTangente::afficher(bool visible, double t_initial) {
    visible_ = visible;
    if (visible)
        placer_au_temps(t_initial);
    else
        mettre_a_jour();
}

void OutilTangente::placer_au_temps(double t) {
    // Cleared first, so that without a curve, without data or without a readable neighbour the
    // point stands at t itself, on the model's curve.
    indice_ = -1;
    t_ = t;
    if (courbe_ && !courbe_->data()->isEmpty()) {
        indice_ = point_le_plus_proche(*courbe_->data(), t);
        if (indice_ >= 0) t_ = (courbe_->data()->constBegin() + indice_)->key;
    }
    mettre_a_jour();
}

void OutilTangente::deplacer_d_un_point(int pas) {
    if (!visible_) return;
    // Off the recorded points, a key press moves the time by pas steps of pas_ seconds: with pas_
    // = 0.01, pas = -1 takes 1.20 to 1.19.
    if (indice_ < 0) {
        t_ += pas * pas_;
        mettre_a_jour();
        return;
    }
    const int i = point_voisin(*courbe_->data(), indice_, pas);
    // No readable sample further that way: the point stays where it is and nothing is emitted.
    if (i < 0) return;
    indice_ = i;
    t_ = (courbe_->data()->constBegin() + i)->key;
    mettre_a_jour();
}

bool OutilTangente::sous_pointeur(QPointF pixel) const {
    if (!visible_ || !point_->visible()) return false;
    const QPointF p = point_->position->pixelPosition();
    // The grab radius grows with the pixel density: 14 pixels at 96 per inch, 28 at 192.
    return std::hypot(p.x() - pixel.x(), p.y() - pixel.y()) <= prise_px * ppp_ / 96;
}

QString OutilTangente::texte_lecture() const {
    const LectureTangente& l = lecture_;
    if (!l.valide) return {};
    QString texte = QStringLiteral("Tangente en t = ") + texte_deux_decimales(l.t) + QStringLiteral(" s\npente : ") +
                    texte_pente(l.pente) + QStringLiteral("\nΔt = ") +
                    texte_selon_incertitude(l.delta_t, l.u_delta_t, QStringLiteral("s"));
    if (std::isfinite(l.u_delta_t))
        texte += QStringLiteral(", u(Δt) = ") + texte_incertitude(l.u_delta_t) + QStringLiteral(" s");
    return texte;
}

void OutilTangente::mettre_a_jour() {
    // NaN asks the calculation for the model's own point at t_; a recorded sample passes its own
    // value instead, so that the tangent goes through that sample.
    double u = NAN;
    if (indice_ >= 0 && courbe_) u = (courbe_->data()->constBegin() + indice_)->value;
    lecture_ = visible_ ? calcul_(t_, u) : LectureTangente{};
    const bool montre = visible_ && lecture_.valide;
    for (QCPAbstractItem* i : std::initializer_list<QCPAbstractItem*>{tangente_, verticale_, asymptote_, delta_, point_,
                                                                      rencontre_, etiquette_delta_, boite_})
        i->setVisible(montre);
    if (montre) {
        const LectureTangente& l = lecture_;
        point_->position->setCoords(l.t, l.u);
        rencontre_->position->setCoords(l.t_rencontre, l.asymptote);
        // The tangent from a little before the point to a little past the asymptote.
        const double avant = 0.5 * l.delta_t, apres = 0.25 * l.delta_t;
        // Both ends lie on the line of slope pente. With t = 1, u = 2, a slope of 3 and delta_t =
        // 1, the start is (0.5, 0.5), half an interval before the point.
        tangente_->start->setCoords(l.t - avant, l.u - l.pente * avant);
        tangente_->end->setCoords(l.t_rencontre + apres, l.asymptote + l.pente * apres);
        verticale_->start->setCoords(l.t, l.u);
        verticale_->end->setCoords(l.t, l.asymptote);
        asymptote_->start->setCoords(std::min(l.t, l.t_rencontre), l.asymptote);
        asymptote_->end->setCoords(std::max(l.t, l.t_rencontre) + apres, l.asymptote);
        delta_->start->setCoords(l.t, l.asymptote);
        delta_->end->setCoords(l.t_rencontre, l.asymptote);
        // Where the drawing puts them; the chart's placement then finds them a free place nearby.
        etiquette_delta_->position->setCoords((l.t + l.t_rencontre) / 2, l.asymptote);
        etiquette_delta_->setPositionAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        boite_->setText(texte_lecture());
        boite_->position->setCoords(l.t, l.u);
        boite_->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    // Emitted on every pass, hidden or without a valid reading too, so that listeners also hear
    // when the texts disappear.
    emit deplace();
}

bool OutilTangente::eventFilter(QObject* objet, QEvent* evenement) {
    // Returning false hands the event on to the plot; returning true keeps it from the plot.
    if (objet != graphique_ || !visible_) return false;
    switch (evenement->type()) {
        case QEvent::MouseButtonPress: {
            auto* souris = static_cast<QMouseEvent*>(evenement);
            if (souris->button() != Qt::LeftButton || !sous_pointeur(souris->position())) return false;
            glisse_ = true;
            emit saisi();
            return true;
        }
        case QEvent::MouseMove: {
            auto* souris = static_cast<QMouseEvent*>(evenement);
            if (glisse_) {
                // Only the horizontal position counts in a drag; the height comes from the sample
                // or the model, so the point cannot leave the curve.
                placer_au_temps(graphique_->xAxis->pixelToCoord(souris->position().x()));
                return true;
            }
            // A move with the left button held but no drag in progress passes through, so that a
            // pan begun elsewhere goes on when it crosses the point.
            if (!(souris->buttons() & Qt::LeftButton) && sous_pointeur(souris->position())) {
                graphique_->setCursor(Qt::PointingHandCursor);
                return true;
            }
            return false;
        }
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(evenement)->button() != Qt::LeftButton) return false;
            // Ends the drag and takes the release only if one was under way; otherwise the plot
            // gets the release that matches the press it received.
            return std::exchange(glisse_, false);
        default:
            return false;
    }
}
