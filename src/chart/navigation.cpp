#include "chart/navigation.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>

#include "chart/curseurs.h"
#include "chart/info_graphique.h"

namespace {

constexpr double facteur_touche = 0.8;  // one Ctrl+plus zooms in by this factor

}  // namespace

Navigation::Navigation(QCustomPlot* graphique, Curseurs* curseurs)
    : QObject(graphique),
      graphique_(graphique),
      curseurs_(curseurs),
      x_initial_(graphique->xAxis->range()),
      y_initial_(graphique->yAxis->range()) {
    setObjectName(QStringLiteral("navigation"));
    sans_lissage_initial_ = graphique->notAntialiasedElements();
    repos_ = new QTimer(this);
    repos_->setSingleShot(true);
    repos_->setInterval(200);
    connect(repos_, &QTimer::timeout, this, &Navigation::au_repos);
    graphique->installEventFilter(this);
}

void Navigation::en_mouvement() {
    graphique_->setNotAntialiasedElements(sans_lissage_initial_ | QCP::aePlottables);
    repos_->start();
}

void Navigation::au_repos() {
    repos_->stop();
    if (graphique_->notAntialiasedElements() == sans_lissage_initial_) return;
    graphique_->setNotAntialiasedElements(sans_lissage_initial_);
    graphique_->replot(QCustomPlot::rpQueuedReplot);
}

bool Navigation::lisse() const { return graphique_->notAntialiasedElements() == sans_lissage_initial_; }

bool Navigation::vue_initiale() const {
    return graphique_->xAxis->range() == x_initial_ && graphique_->yAxis->range() == y_initial_;
}

void Navigation::axes_changes() {
    graphique_->xAxis2->setRange(graphique_->xAxis->range());
    graphique_->yAxis2->setRange(graphique_->yAxis->range());
    cacher_info_graphique(graphique_);
    graphique_->replot(QCustomPlot::rpQueuedReplot);
}

void Navigation::zoomer(double facteur, QPointF pixel) {
    if (!(facteur > 0) || !std::isfinite(facteur)) return;
    QCPAxis* x = graphique_->xAxis;
    QCPAxis* y = graphique_->yAxis;
    const QCPRange xa = x->range(), ya = y->range();
    x->scaleRange(facteur, x->pixelToCoord(pixel.x()));
    y->scaleRange(facteur, y->pixelToCoord(pixel.y()));
    // QCustomPlot refuses ranges too small or too large for a double: keep both axes together.
    if (!QCPRange::validRange(x->range()) || !QCPRange::validRange(y->range()) || x->range() == xa ||
        y->range() == ya) {
        x->setRange(xa);
        y->setRange(ya);
    }
    en_mouvement();
    axes_changes();
}

void Navigation::zoom_avant() { zoomer(facteur_touche, centre()); }

void Navigation::zoom_arriere() { zoomer(1 / facteur_touche, centre()); }

QPointF Navigation::centre() const {
    // The middle of the ranges, not of the pixel rectangle, so that the keys zoom exactly around it.
    return {graphique_->xAxis->coordToPixel(graphique_->xAxis->range().center()),
            graphique_->yAxis->coordToPixel(graphique_->yAxis->range().center())};
}

void Navigation::deplacer(QPointF de, QPointF a) {
    QCPAxis* x = graphique_->xAxis;
    QCPAxis* y = graphique_->yAxis;
    const double dx = x->pixelToCoord(de.x()) - x->pixelToCoord(a.x());
    const double dy = y->pixelToCoord(de.y()) - y->pixelToCoord(a.y());
    x->moveRange(dx);
    y->moveRange(dy);
    en_mouvement();
    axes_changes();
}

void Navigation::vue_d_ensemble() {
    graphique_->xAxis->setRange(x_initial_);
    graphique_->yAxis->setRange(y_initial_);
    au_repos();
    axes_changes();
}

bool Navigation::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet != graphique_) return false;
    switch (evenement->type()) {
        case QEvent::MouseButtonPress: {
            auto* souris = static_cast<QMouseEvent*>(evenement);
            if (souris->button() != Qt::LeftButton) return false;
            const QPointF p = souris->position();
            if (!graphique_->axisRect()->rect().contains(p.toPoint())) return false;
            if (auto n = curseurs_ ? curseurs_->sous_pointeur(p) : std::nullopt) {
                glisse_ = Glisse::Curseur;
                curseur_glisse_ = *n;
                curseurs_->selectionner(*n);
            } else {
                glisse_ = Glisse::Vue;
                depart_ = p;
                x_depart_ = graphique_->xAxis->range();
                y_depart_ = graphique_->yAxis->range();
                graphique_->setCursor(Qt::ClosedHandCursor);
            }
            cacher_info_graphique(graphique_);
            return true;
        }
        case QEvent::MouseMove: {
            auto* souris = static_cast<QMouseEvent*>(evenement);
            const QPointF p = souris->position();
            if (glisse_ == Glisse::Curseur && curseurs_) {
                curseurs_->placer(curseur_glisse_, p);
                return true;
            }
            if (glisse_ == Glisse::Vue) {
                graphique_->xAxis->setRange(x_depart_);
                graphique_->yAxis->setRange(y_depart_);
                deplacer(depart_, p);
                return true;
            }
            if (curseurs_ && curseurs_->sous_pointeur(p))
                graphique_->setCursor(Qt::SizeHorCursor);
            else
                graphique_->unsetCursor();
            return false;  // the hover read-out follows the pointer
        }
        case QEvent::MouseButtonRelease: {
            if (static_cast<QMouseEvent*>(evenement)->button() != Qt::LeftButton || glisse_ == Glisse::Rien)
                return false;
            glisse_ = Glisse::Rien;
            graphique_->unsetCursor();
            return true;
        }
        case QEvent::Wheel: {
            auto* roue = static_cast<QWheelEvent*>(evenement);
            const double crans = roue->angleDelta().y() / 120.0;
            if (crans == 0 || !graphique_->axisRect()->rect().contains(roue->position().toPoint())) return false;
            zoomer(std::pow(facteur_cran, crans), roue->position());
            return true;
        }
        default:
            return false;
    }
}
