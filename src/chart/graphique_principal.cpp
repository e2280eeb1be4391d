#include "chart/graphique_principal.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "chart/axes.h"
#include "chart/info_graphique.h"
#include "chart/style_axes.h"
#include "ui/fenetre_principale.h"

namespace {

constexpr double ppp = 100;  // pixels per inch of the main chart

double px(double points) { return points * ppp / 72.0; }

QFont police(double points, bool gras) { return police_graphique(ppp, points, gras); }

QCPGraph* nouvelle_courbe(QCustomPlot* plot, const QColor& couleur) {
    QCPGraph* g = plot->addGraph();
    g->setPen(QPen(couleur, px(1.5)));
    g->setAntialiasedScatters(false);  // a thin plus mark needs none, and it costs the most per point
    g->setSelectable(QCP::stNone);
    return g;
}

// The plotting area keeps the first chart's layout, planned for labels like "1.5": wider voltage
// labels (a user maximum of 10^8 V) take the gap before the axis title, then a smaller size, so
// the title stays whole inside the chart.
void placer_graduations_tension(QCustomPlot* plot) {
    QCPAxis* axe = plot->yAxis;
    const QFont nominale = police(10, false);
    QFont f = nominale;
    double marge = static_cast<double>(std::lround(px(15)));
    if (plot->axisRect()->autoMargins() == QCP::msNone) {
        QVector<double> positions;
        QVector<QString> textes;
        axe->ticker()->generate(axe->range(), plot->locale(), axe->numberFormat().at(0), axe->numberPrecision(),
                                positions, nullptr, &textes);
        const QFontMetricsF mesure(nominale);
        double largeur = 0;
        for (const QString& t : textes) largeur = std::max(largeur, mesure.horizontalAdvance(t));
        const double place = plot->axisRect()->left() - axe->tickLengthOut() - axe->tickLabelPadding() -
                             QFontMetricsF(axe->labelFont()).height() - 2;
        const GraduationsTension g = graduations_tension(place, largeur, marge, 3, nominale.pixelSize(), 8);
        marge = g.marge_titre;
        f.setPixelSize(static_cast<int>(g.taille_police));
    }
    axe->setLabelPadding(static_cast<int>(std::floor(marge)));
    axe->setTickLabelFont(f);
}

// Everything a previous redraw added beyond the two curves (the model and its overlays) goes.
void effacer_ajouts(QCustomPlot* plot, const GraphiquePrincipal& o) {
    for (int i = plot->plottableCount() - 1; i >= 0; --i) {
        QCPAbstractPlottable* p = plot->plottable(i);
        if (p != o.courbe(1) && p != o.courbe(2)) plot->removePlottable(p);
    }
    const QCPItemText* etiquette = o.info()->etiquette(false);
    for (int i = plot->itemCount() - 1; i >= 0; --i) {
        QCPAbstractItem* item = plot->item(i);
        if (item != etiquette) plot->removeItem(item);
    }
}

void redessiner(Contexte& ctx, bool apres_echantillon) {
    GraphiquePrincipal* o = ctx.graphique;
    if (!o) return;
    QCustomPlot* plot = o->plot();
    const EtatApplication& e = ctx.etat;

    effacer_ajouts(plot, *o);

    o->titre()->setText(e.titre_graphique);
    o->titre()->setVisible(!e.titre_graphique.isEmpty());
    plot->xAxis->setLabel(QStringLiteral("Temps (") + e.unite_saisie + QStringLiteral(")"));
    plot->yAxis->setLabel(QStringLiteral("Tension (V)"));

    const bool croix = e.graphique_croix != 0;
    o->dessiner_courbe(1, e.affichage_tension1, e.mesure_temps1, e.mesure_tension1, croix, apres_echantillon);
    o->dessiner_courbe(2, e.affichage_tension2, e.mesure_temps2, e.mesure_tension2, croix, apres_echantillon);

    const AxesGraphique axes = calculer_axes(e);
    // QCustomPlot refuses a range that reaches its own bounds and would keep the previous one.
    const double borne = QCPRange::maxRange / 2;
    plot->yAxis->setRange(std::max(axes.tension.min, -borne), std::min(axes.tension.max, borne));
    // A time end of 0 or less would be an empty range, which QCustomPlot refuses silently.
    plot->xAxis->setRange(0, axes.xmax_axe > 0 ? axes.xmax_axe : 1);
    placer_graduations_tension(plot);

    if (e.affichage_modelisation && ctx.modele && ctx.modele->calcul_modelisation())
        ctx.modele->trace_modelisation(plot, Vue::Principale, axes.ymax_axe, axes.xmax_axe);

    o->info()->cacher_avant_trace();
    plot->replot(QCustomPlot::rpImmediateRefresh);
}

}  // namespace

GraphiquePrincipal::GraphiquePrincipal(QCustomPlot* plot)
    : QObject(plot), plot_(plot), info_(new InfoGraphique(plot)) {}

void GraphiquePrincipal::poser_courbes(QCPGraph* courbe1, QCPGraph* courbe2) {
    traces_[0] = Trace{courbe1};
    traces_[1] = Trace{courbe2};
}

void GraphiquePrincipal::dessiner_courbe(int numero, bool affichee, const std::vector<double>& temps,
                                         const std::vector<double>& tensions, bool croix, bool apres_echantillon) {
    Trace& trace = traces_[numero == 1 ? 0 : 1];
    QCPGraph* g = trace.graphe;
    g->setVisible(affichee);
    const auto n = static_cast<int>(std::min(temps.size(), tensions.size()));
    if (!affichee) {
        g->data()->clear();
        trace.en_ordre = true;
        return;
    }
    // After a stored sample the graph holds the curve less its newest point, and only that point
    // is added; the other curve's graph already holds it whole. Any other count hands the whole
    // curve again.
    const int m = g->dataCount();
    if (apres_echantillon && trace.en_ordre && (n == m || n == m + 1)) {
        if (n == m + 1) g->addData(temps[m], tensions[m]);
    } else {
        QVector<double> cles(temps.begin(), temps.begin() + n), valeurs(tensions.begin(), tensions.begin() + n);
        // Recorded times always increase; a sorted flag lets QCustomPlot skip its own sort.
        trace.en_ordre = std::is_sorted(cles.cbegin(), cles.cend());
        g->setData(cles, valeurs, trace.en_ordre);
    }
    if (croix) {
        g->setLineStyle(QCPGraph::lsNone);
        // Marker area of 50 square points: a plus of sqrt(50) points across.
        g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssPlus, g->pen().color(), px(std::sqrt(50.0))));
    } else {
        g->setLineStyle(QCPGraph::lsLine);
        g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
    }
}

void affiche_graphique(Contexte& ctx) { redessiner(ctx, false); }

void affiche_graphique_apres_echantillon(Contexte& ctx) { redessiner(ctx, true); }

void connecter_clic_graphique(Contexte& ctx) {
    GraphiquePrincipal* o = ctx.graphique;
    if (!o || o->cid) return;
    o->cid = QObject::connect(o->plot(), &QCustomPlot::mousePress, o,
                              [o](QMouseEvent*) { emit o->detacher_graphique(); });
}

void deconnecter_clic_graphique(Contexte& ctx) {
    GraphiquePrincipal* o = ctx.graphique;
    if (!o || !o->cid) return;
    QObject::disconnect(o->cid);
    o->cid = {};
}

bool clic_graphique_connecte(const Contexte& ctx) {
    const GraphiquePrincipal* o = ctx.graphique;
    return o && o->cid;
}

void installer_graphique(Contexte& ctx, double dim_grap_X, double dim_grap_Y) {
    QWidget* parent = ctx.root ? ctx.root->zone_graphique() : nullptr;
    auto* plot = new QCustomPlot(parent);
    plot->setObjectName(QStringLiteral("legraphique"));
    // QCustomPlot keeps its top layer, "overlay", on a paint buffer of its own (a plot-sized image,
    // cleared at every replot) for the selection rectangle, which this chart never draws.
    plot->layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
    plot->resize(static_cast<int>(std::lround(dim_grap_X * ppp)), static_cast<int>(std::lround(dim_grap_Y * ppp)));
    // A hidden widget gets its resize event only when shown; the layout is needed before that.
    plot->setViewport(plot->rect());
    plot->setLocale(QLocale::c());
    plot->setBackground(Qt::white);
    plot->setNoAntialiasingOnDrag(true);
    plot->setPlottingHint(QCP::phFastPolylines, true);
    ctx.legraphique = plot;

    auto* o = new GraphiquePrincipal(plot);
    ctx.graphique = o;
    auto* titre = new QCPTextElement(plot, ctx.etat.titre_graphique, police(18, true));
    o->poser_titre(titre);
    titre->setTextColor(QColor(0x05, 0x97, 0xF2));
    // 20 points between the title and the plotting area, counting the area's own top margin.
    titre->setMargins(QMargins(0, static_cast<int>(std::lround(px(6))), 0, static_cast<int>(std::lround(px(9)))));
    plot->plotLayout()->insertRow(0);
    plot->plotLayout()->addElement(0, 0, titre);
    plot->plotLayout()->setRowSpacing(0);

    styler_axes(plot, StyleAxes{ppp, 14, 15});
    // Powers of ten written plainly ("1e+08"): their width is then that of their text.
    plot->yAxis->setNumberFormat(QStringLiteral("g"));

    QCPGraph* courbe1 = nouvelle_courbe(plot, QColor(0xFF, 0x00, 0x00));
    o->poser_courbes(courbe1, nouvelle_courbe(plot, QColor(0x04, 0x97, 0xF2)));

    affiche_graphique(ctx);
    connecter_clic_graphique(ctx);

    // The tight layout of the first chart is kept by every later redraw: the plotting area must
    // not jump when a title is cleared or the tick labels grow.
    const int hauteur_titre = titre->outerRect().height();
    titre->setSizeConstraintRect(QCPLayoutElement::scrOuterRect);
    titre->setMinimumSize(1, hauteur_titre);
    titre->setMaximumSize(QWIDGETSIZE_MAX, hauteur_titre);
    QCPAxisRect* zone = plot->axisRect();
    const QMargins marges = zone->margins();
    zone->setAutoMargins(QCP::msNone);
    zone->setMargins(marges);
    plot->replot(QCustomPlot::rpImmediateRefresh);

    plot->move(2, 8);
    plot->show();
}
