#include "chart/navigation.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>

#include "chart/curseurs.h"
#include "chart/info_graphique.h"

namespace {

constexpr double facteur_touche = 0.8;  // one Ctrl+plus zooms in by this factor

}  // namespace

Navigation::Navigation(QCustomPlot* graphique, Curseurs* curseurs, InfoGraphique* info)
    : QObject(graphique),
      graphique_(graphique),
      curseurs_(curseurs),
      info_(info),
      x_initial_(graphique->xAxis->range()),
      y_initial_(graphique->yAxis->range()) {
    setObjectName(QStringLiteral("navigation"));
    graphique->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    graphique->axisRect()->setRangeZoomFactor(facteur_cran);
    // Each frame of a drag over thousands of points stays short; the plot draws once more in full
    // quality when the button is released.
    graphique->setNoAntialiasingOnDrag(true);
    // The plot offers that for drags only: zoom bursts get the same here.
    repos_.setSingleShot(true);
    repos_.setInterval(repos_ms);
    connect(&repos_, &QTimer::timeout, this, &Navigation::au_repos);
    // The hover read-out names a point of the view it was shown in.
    for (QCPAxis* axe : {graphique->xAxis, graphique->yAxis})
        connect(axe, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, &Navigation::cacher_info);
    graphique->installEventFilter(this);
}

void Navigation::en_mouvement() {
    // A drag already draws rough and restores the plot's settings itself when released.
    if (QGuiApplication::mouseButtons() & Qt::LeftButton) return;
    if (!lissage_) {
        lissage_.emplace(graphique_->antialiasedElements(), graphique_->notAntialiasedElements());
        graphique_->setNotAntialiasedElements(QCP::aeAll);
    }
    repos_.start();
}

void Navigation::cacher_info() {
    if (info_) info_->cacher();
}

void Navigation::au_repos() {
    repos_.stop();
    if (!lissage_) return;
    graphique_->setAntialiasedElements(lissage_->first);
    graphique_->setNotAntialiasedElements(lissage_->second);
    lissage_.reset();
    graphique_->replot(QCustomPlot::rpQueuedReplot);
}

void Navigation::zoomer(double facteur) {
    en_mouvement();
    QCPAxis* x = graphique_->xAxis;
    QCPAxis* y = graphique_->yAxis;
    const QCPRange xa = x->range(), ya = y->range();
    // Around the middle of the ranges, not of the pixel rectangle, so that the keys zoom exactly
    // around it.
    x->scaleRange(facteur, xa.center());
    y->scaleRange(facteur, ya.center());
    // QCustomPlot refuses ranges too small or too large for a double: keep both axes together.
    if (x->range() == xa || y->range() == ya) {
        x->setRange(xa);
        y->setRange(ya);
    }
    graphique_->replot(QCustomPlot::rpQueuedReplot);
}

void Navigation::zoom_avant() { zoomer(facteur_touche); }

void Navigation::zoom_arriere() { zoomer(1 / facteur_touche); }

void Navigation::vue_d_ensemble() {
    au_repos();
    graphique_->xAxis->setRange(x_initial_);
    graphique_->yAxis->setRange(y_initial_);
    graphique_->replot(QCustomPlot::rpQueuedReplot);
}

bool Navigation::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet != graphique_) return false;
    // The axes and their labels take no part: the view moves only from inside the plotting area.
    const auto dehors = [this](QPointF p) { return !graphique_->axisRect()->rect().contains(p.toPoint()); };
    switch (evenement->type()) {
        case QEvent::MouseButtonPress: {
            auto* souris = static_cast<QMouseEvent*>(evenement);
            if (dehors(souris->position())) return true;
            if (souris->button() != Qt::LeftButton) return false;
            // The plot keeps its settings aside as the drag starts: they must be its own.
            au_repos();
            cacher_info();
            curseur_glisse_ = curseurs_ ? curseurs_->sous_pointeur(souris->position()) : std::nullopt;
            if (curseur_glisse_) {
                curseurs_->selectionner(*curseur_glisse_);
                return true;
            }
            graphique_->setCursor(Qt::ClosedHandCursor);
            return false;  // the plot pans
        }
        case QEvent::MouseMove: {
            const QPointF p = static_cast<QMouseEvent*>(evenement)->position();
            if (curseur_glisse_) {
                if (curseurs_) curseurs_->placer(*curseur_glisse_, p);
                return true;
            }
            if (!(static_cast<QMouseEvent*>(evenement)->buttons() & Qt::LeftButton)) {
                if (curseurs_ && curseurs_->sous_pointeur(p))
                    graphique_->setCursor(Qt::SizeHorCursor);
                else
                    graphique_->unsetCursor();
            }
            return false;  // a pan goes on, the hover read-out follows the pointer
        }
        case QEvent::MouseButtonRelease: {
            if (static_cast<QMouseEvent*>(evenement)->button() != Qt::LeftButton) return false;
            graphique_->unsetCursor();
            return std::exchange(curseur_glisse_, std::nullopt).has_value();
        }
        case QEvent::Wheel:
            if (dehors(static_cast<QWheelEvent*>(evenement)->position())) return true;
            en_mouvement();
            return false;  // the plot zooms
        default:
            return false;
    }
}
