/*
 * Turns sizes given in points into pixels for the chart's density, and applies one look to the
 * four axes of a plot. The bottom and left axes carry the labels, ticks and grid, while the
 * opposite ones are bare lines that copy their ranges, first directly and then through signals.
 */
#include "chart/style_axes.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

QFont police_graphique(double ppp, double points, bool gras) {
    QFont f(QStringLiteral("Roboto"));
    // A point is 1/72 inch: 10 points at 96 pixels per inch give 13.33, rounded to 13 pixels.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(points * ppp / 72.0))));
    f.setBold(gras);
    return f;
}

void styler_axes(QCustomPlot* plot, const StyleAxes& style) {
    // Pens take the fractional width; lengths and paddings need whole pixels, at least one.
    const auto px = [&](double points) { return points * style.ppp / 72.0; };
    const auto px_entier = [&](double points) { return std::max(1, static_cast<int>(std::lround(px(points)))); };
    for (QCPAxis* axe : {plot->xAxis, plot->yAxis, plot->xAxis2, plot->yAxis2}) {
        const bool principal = axe == plot->xAxis || axe == plot->yAxis;
        // QCustomPlot hides the top and right axes by default.
        axe->setVisible(true);
        axe->setTickLabels(principal);
        axe->setTickLabelFont(police_graphique(style.ppp, 10, false));
        axe->setLabelFont(police_graphique(style.ppp, style.titre, true));
        axe->setLabelPadding(px_entier(style.marge_titre));
        axe->setSubTicks(false);
        // The first length points into the plot, the second outwards: at 96 pixels per inch, 3.5
        // points make ticks of 5 pixels outside.
        axe->setTickLength(0, principal ? px_entier(3.5) : 0);
        axe->setBasePen(QPen(Qt::black, px(0.8)));
        axe->setTickPen(QPen(Qt::black, px(0.8)));
        axe->grid()->setPen(QPen(QColor(0xB0, 0xB0, 0xB0), px(0.8)));
        axe->grid()->setSubGridVisible(false);
        axe->grid()->setVisible(principal);
    }
    // The signals below only report later changes, so the present ranges are copied first.
    plot->xAxis2->setRange(plot->xAxis->range());
    plot->yAxis2->setRange(plot->yAxis->range());
    QObject::connect(plot->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), plot->xAxis2,
                     qOverload<const QCPRange&>(&QCPAxis::setRange));
    QObject::connect(plot->yAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), plot->yAxis2,
                     qOverload<const QCPRange&>(&QCPAxis::setRange));
}
