#include "chart/info_graphique.h"

#include <qcustomplot.h>

#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/texte_nombre.h"

namespace {

const QString nom_calque = QStringLiteral("info_graphique");
constexpr double rayon_px = 8;  // how near the pointer must come to a point

struct PointProche {
    double cle = 0, valeur = 0, distance2 = std::numeric_limits<double>::infinity();
    QPointF pixel;
};

void chercher(QCPAbstractPlottable* p, QPointF pixel, PointProche& meilleur) {
    QCPPlottableInterface1D* donnees = p->interface1D();
    if (!donnees || donnees->dataCount() == 0 || !p->keyAxis() || !p->valueAxis()) return;
    const QRect zone = p->keyAxis()->axisRect()->rect();
    int debut = 0, fin = donnees->dataCount();
    if (donnees->sortKeyIsMainKey()) {
        // Only the points whose key lies within the pick radius can be near: find them by bisection.
        const bool horizontal = p->keyAxis()->orientation() == Qt::Horizontal;
        const double centre = horizontal ? pixel.x() : pixel.y();
        double k1 = p->keyAxis()->pixelToCoord(centre - rayon_px);
        double k2 = p->keyAxis()->pixelToCoord(centre + rayon_px);
        if (k1 > k2) std::swap(k1, k2);
        debut = donnees->findBegin(k1, false);
        fin = donnees->findEnd(k2, false);
    }
    for (int i = debut; i < fin; ++i) {
        const double k = donnees->dataMainKey(i), v = donnees->dataMainValue(i);
        if (!std::isfinite(k) || !std::isfinite(v)) continue;
        const QPointF ecran = p->coordsToPixels(k, v);
        if (!zone.contains(ecran.toPoint())) continue;
        const double dx = ecran.x() - pixel.x(), dy = ecran.y() - pixel.y();
        const double d2 = dx * dx + dy * dy;
        if (d2 <= rayon_px * rayon_px && d2 < meilleur.distance2) meilleur = {k, v, d2, ecran};
    }
}

}  // namespace

InfoGraphique::InfoGraphique(QCustomPlot* graphique) : QObject(graphique), graphique_(graphique) {
    setObjectName(QStringLiteral("info_graphique"));
    graphique->setMouseTracking(true);
    graphique->installEventFilter(this);
    // The label and its layer are made on the first hover that picks a point: a layer with its
    // own paint buffer costs a plot-sized image, allocated and cleared at every full replot,
    // which a chart never hovered has no use for. That first hover replots the whole chart
    // once (the new buffer is still blank); later ones repaint the label's layer alone.
}

QCPItemText* InfoGraphique::etiquette(bool creer) {
    if (!etiquette_ && creer) {
        QCPLayer* calque = graphique_->layer(nom_calque);
        if (!calque) {
            graphique_->addLayer(nom_calque, graphique_->layer(graphique_->layerCount() - 1), QCustomPlot::limAbove);
            calque = graphique_->layer(nom_calque);
            calque->setMode(QCPLayer::lmBuffered);
        }
        auto* e = new QCPItemText(graphique_);
        e->setLayer(calque);
        e->setClipToAxisRect(false);
        e->position->setType(QCPItemPosition::ptAbsolute);
        e->setTextAlignment(Qt::AlignLeft);
        e->setPadding(QMargins(6, 4, 6, 4));
        QColor fond(0xEB, 0xE8, 0x38);
        fond.setAlphaF(0.7f);
        e->setBrush(QBrush(fond));
        QColor bord(Qt::black);
        bord.setAlphaF(0.7f);
        e->setPen(QPen(bord));
        // The application's family, as everywhere else, rather than the plot widget's font.
        QFont police(QStringLiteral("Roboto"));
        police.setPixelSize(13);
        e->setFont(police);
        e->setSelectable(false);
        e->setVisible(false);
        etiquette_ = e;
    }
    return etiquette_;
}

void InfoGraphique::cacher() {
    if (etiquette_ && etiquette_->visible()) {
        etiquette_->setVisible(false);
        rafraichir();
    }
}

void InfoGraphique::cacher_avant_trace() {
    if (etiquette_) etiquette_->setVisible(false);
}

bool InfoGraphique::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == graphique_) {
        // Not while a drag pans the view or moves a cursor.
        if (evenement->type() == QEvent::MouseMove &&
            !(static_cast<QMouseEvent*>(evenement)->buttons() & Qt::LeftButton))
            survoler(static_cast<QMouseEvent*>(evenement)->position());
        else if (evenement->type() == QEvent::Leave)
            cacher();
    }
    return false;
}

void InfoGraphique::rafraichir() {
    if (QCPLayer* calque = etiquette_ ? etiquette_->layer() : nullptr) calque->replot();
}

bool InfoGraphique::survoler(QPointF pixel) {
    PointProche meilleur;
    for (int i = 0; i < graphique_->plottableCount(); ++i) {
        QCPAbstractPlottable* p = graphique_->plottable(i);
        if (!p->realVisibility()) continue;
        chercher(p, pixel, meilleur);
    }
    if (!std::isfinite(meilleur.distance2)) {
        cacher();
        return false;
    }
    QCPItemText* e = etiquette(true);
    const QString texte = texte_info_graphique(meilleur.cle, meilleur.valeur);
    // Beside the point, up and to the right, flipped inwards near the right and top edges.
    Qt::Alignment alignement = Qt::AlignBottom;
    QPointF decalage(10, -10);
    if (meilleur.pixel.x() > graphique_->width() * 0.7) {
        alignement |= Qt::AlignRight;
        decalage.setX(-10);
    } else {
        alignement |= Qt::AlignLeft;
    }
    if (meilleur.pixel.y() < 60) {
        alignement = (alignement & ~Qt::AlignBottom) | Qt::AlignTop;
        decalage.setY(10);
    }
    const QPointF position = meilleur.pixel + decalage;
    if (e->visible() && e->text() == texte && e->position->pixelPosition() == position &&
        e->positionAlignment() == alignement)
        return true;
    e->setText(texte);
    e->setPositionAlignment(alignement);
    e->position->setPixelPosition(position);
    e->setVisible(true);
    rafraichir();
    return true;
}

QString texte_info_graphique(double t, double u) {
    return QStringLiteral("Temps : ") + texte_decimales(t, 1) + QStringLiteral(" s\nTension : ") +
           texte_decimales(u, 2) + QStringLiteral(" V");
}
