/*
 * Turns figures computed elsewhere into display lines and a bar chart, and keeps no state of its
 * own. Statistics and comparison results become lists of text lines. The chart takes two steps:
 * one function builds the plot and hands back its bars, then another refills those same bars and
 * redraws, as often as the values change.
 */
#include "conclusion/vue_serie.h"

#include <qcustomplot.h>

#include <algorithm>

QStringList lignes_dispersion(const StatistiquesSerie& s) {
    const QString sec = QStringLiteral("s");
    QStringList l;
    // With n = 0 no branch applies and the list stays empty. For one measurement u_moyenne is the
    // fit's own u(τ), so the mean can still be rounded.
    if (s.n >= 1) l << QStringLiteral("τ moyen = ") + texte_selon_incertitude(s.moyenne, s.u_moyenne, sec);
    if (s.n >= 2) {
        l << QStringLiteral("écart-type s = ") + texte_incertitude_grandeur(s.ecart_type, s.moyenne, sec, false);
        l << QStringLiteral("u(τ moyen) = s/√N = ") + texte_incertitude_grandeur(s.u_a, s.moyenne, sec, false) +
                 QStringLiteral(" (type A)");
    } else if (s.n == 1) {
        l << QStringLiteral("(écart-type : deux mesures au moins)");
    }
    return l;
}

QStringList lignes_moyenne_et_composants(const Comparaison& c, const QString& titre) {
    QStringList l;
    if (c.genre == Comparaison::Genre::Rien) return l;
    l << titre;
    // Each line is taken by value because replace() edits it in place; lines without these labels
    // pass through unchanged.
    for (QString ligne : lignes_comparaison(c))
        l << ligne.replace(QStringLiteral("τ mesuré"), QStringLiteral("τ moyen"))
                 .replace(QStringLiteral("u(τ) ="), QStringLiteral("u(τ moyen) ="));
    return l;
}

QCustomPlot* creer_histogramme_tau(QWidget* parent, const char* nom, const char* nom_barres, const QColor& trait,
                                   const QColor& fond, QCPBars*& barres) {
    auto* g = new QCustomPlot(parent);
    // QCustomPlot keeps its top layer, "overlay", on a paint buffer of its own (a plot-sized image,
    // cleared at every replot) for the selection rectangle, which this chart never draws.
    g->layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
    g->setObjectName(QString::fromLatin1(nom));
    g->setLocale(QLocale::c());  // decimal points, as on the program's charts
    // The plot owns the bars and deletes them with itself, so the caller must not delete `barres`.
    barres = new QCPBars(g->xAxis, g->yAxis);
    barres->setObjectName(QString::fromLatin1(nom_barres));
    barres->setPen(QPen(trait));
    barres->setBrush(fond);
    g->xAxis->setLabel(QStringLiteral("τ (s)"));
    g->yAxis->setLabel(QStringLiteral("Effectif"));
    g->yAxis->ticker()->setTickStepStrategy(QCPAxisTicker::tssReadability);
    QSharedPointer<QCPAxisTickerFixed> entiers(new QCPAxisTickerFixed);
    entiers->setTickStep(1);
    // The step may grow only to whole multiples of 1, so large counts get fewer labels, still
    // integers.
    entiers->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
    g->yAxis->setTicker(entiers);
    return g;
}

void tracer_histogramme_tau(QCustomPlot* graphique, QCPBars* barres, const std::vector<double>& taus) {
    const Histogramme h = histogramme(taus);
    QVector<double> x, y;
    for (std::size_t i = 0; i < h.effectifs.size(); ++i) {
        x << h.centre(i);
        y << h.effectifs[i];
    }
    barres->setWidth(h.largeur);
    // `true` promises sorted keys, which holds because the centres rise with i. Empty vectors
    // clear the previous bars.
    barres->setData(x, y, true);
    if (!h.effectifs.empty()) {
        const double fin = h.debut + h.largeur * static_cast<double>(h.effectifs.size());
        // Half a class of margin each side: four classes of 0.5 from 2 end at 4, giving an axis
        // from 1.75 to 4.25.
        graphique->xAxis->setRange(h.debut - h.largeur * 0.5, fin + h.largeur * 0.5);
        graphique->yAxis->setRange(0, *std::max_element(h.effectifs.begin(), h.effectifs.end()) + 1);
    } else {
        graphique->xAxis->setRange(0, 1);
        graphique->yAxis->setRange(0, 1);
    }
    graphique->replot();
}
