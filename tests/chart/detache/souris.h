#pragma once
// The mouse on a chart as a user drives it: the wheel and a left-button drag, sent as events to
// the plot, whose own interactions then zoom and pan.

#include <qcustomplot.h>

#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <cmath>

#include "chart/navigation.h"

// Turns the wheel over `pixel` by as much as zooms by `facteur` (below 1 zooms in).
inline void molette(QCustomPlot* plot, double facteur, QPointF pixel) {
    const int angle = static_cast<int>(std::lround(120 * std::log(facteur) / std::log(Navigation::facteur_cran)));
    QWheelEvent roue(pixel, plot->mapToGlobal(pixel), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(plot, &roue);
}

// Drags with the left button from `de` to `a`.
inline void glisser(QCustomPlot* plot, QPointF de, QPointF a) {
    QTest::mousePress(plot, Qt::LeftButton, {}, de.toPoint());
    QTest::mouseMove(plot, a.toPoint());
    QTest::mouseRelease(plot, Qt::LeftButton, {}, a.toPoint());
}
