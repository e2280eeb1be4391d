#include "chart/graphique_principal.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "chart/axes.h"
#include "chart/info_graphique.h"
#include "chart/placement.h"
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

// The room left below 0 on both axes, in pixels: half a point's cross and a little more, so that
// a point recorded at t = 0 or at 0 V shows whole instead of half hidden by the axis line.
double marge_origine() { return std::ceil(px(std::sqrt(50.0)) / 2) + 2; }

// The lower end that leaves `marge` pixels before 0 on an axis `longueur` pixels long ending at `fin`.
double debut_avec_marge(double fin, double longueur, double marge) {
    return longueur > 2 * marge && fin > 0 ? -marge * fin / (longueur - marge) : 0;
}

QSizeF taille_texte(const QCPItemText* t) {
    const QPointF a = t->topLeft->pixelPosition(), b = t->bottomRight->pixelPosition();
    return {std::abs(b.x() - a.x()), std::abs(b.y() - a.y())};
}

std::vector<QCPItemText*> textes_nommes(QCustomPlot* plot, const QString& nom) {
    std::vector<QCPItemText*> trouves;
    for (int i = 0; i < plot->itemCount(); ++i)
        if (auto* t = qobject_cast<QCPItemText*>(plot->item(i)); t && t->objectName() == nom) trouves.push_back(t);
    return trouves;
}

// The labels of the model's constructions inside the plotting area, clear of its edges (the axis
// lines, beyond which stand the tick labels) and of one another: "E" just off the asymptote beside
// the voltage axis, "τ" beside its dashed line just above the time axis, the value of 0.63 E or
// 0.37 E on its dashed line just off the voltage axis. Each keeps off the curves and the model's
// lines when it can. The regimes' names stay where the drawing put them, and the others keep
// clear of them. A label whose height or time is out of view is hidden.
void placer_etiquettes_modele(QCustomPlot* plot) {
    const double ecart = px(3);
    const QRectF cadre = QRectF(plot->axisRect()->rect()).adjusted(2, 2, -2, -2);
    const QRectF zone = plot->axisRect()->rect();
    auto X = [&](double t) { return plot->xAxis->coordToPixel(t); };
    auto Y = [&](double u) { return plot->yAxis->coordToPixel(u); };
    // In view, or within a line's width of its edge (a fitted E a hair above the top of the axis
    // has its asymptote drawn along the top all the same).
    auto en_vue_x = [&](double t) { return X(t) >= zone.left() - 3 && X(t) <= zone.right() + 3; };
    auto en_vue_y = [&](double u) { return Y(u) >= zone.top() - 3 && Y(u) <= zone.bottom() + 3; };

    std::vector<QRectF> obstacles;
    for (const char* nom : {"label_5tau", "label_transitoire", "label_stationnaire"})
        for (QCPItemText* t : textes_nommes(plot, QString::fromLatin1(nom)))
            obstacles.push_back(QRectF(t->topLeft->pixelPosition(), t->bottomRight->pixelPosition()).normalized());
    std::vector<QPointF> points;
    for (int i = 0; i < plot->graphCount(); ++i) {
        QCPGraph* g = plot->graph(i);
        if (!g->visible()) continue;
        for (auto it = g->data()->constBegin(); it != g->data()->constEnd(); ++it)
            if (std::isfinite(it->key) && std::isfinite(it->value))
                points.push_back(g->coordsToPixels(it->key, it->value));
    }
    for (int i = 0; i < plot->itemCount(); ++i)
        if (auto* l = qobject_cast<QCPItemLine*>(plot->item(i)); l && l->visible()) {
            const QPointF a = l->start->pixelPosition(), b = l->end->pixelPosition();
            const int n = std::min(500, static_cast<int>(std::hypot(b.x() - a.x(), b.y() - a.y()) / 4) + 1);
            for (int k = 0; k <= n; ++k) points.push_back(a + (b - a) * (static_cast<double>(k) / n));
        }

    std::vector<QCPItemText*> items;
    std::vector<DemandePlacement> demandes;
    auto premier = [&](const QString& nom) -> QCPItemText* {
        const std::vector<QCPItemText*> t = textes_nommes(plot, nom);
        // With both constructions on, "τ" is drawn twice on one spot.
        for (std::size_t i = 1; i < t.size(); ++i) t[i]->setVisible(false);
        return t.empty() ? nullptr : t.front();
    };
    auto demander = [&](QCPItemText* t, std::vector<QPointF> coins) {
        items.push_back(t);
        demandes.push_back({taille_texte(t), std::move(coins)});
    };
    const double gauche = std::max(X(0), cadre.left()) + ecart;
    // A text on a horizontal line beside the voltage axis: just above or just below the line, from
    // the axis rightwards; hidden when its line is out of view.
    auto le_long_de_la_ligne = [&](const QString& nom, double au_dessus, double au_dessous) {
        QCPItemText* t = premier(nom);
        if (!t) return;
        const double u = t->position->coords().y();
        if (!en_vue_y(u)) {
            t->setVisible(false);
            return;
        }
        const QSizeF s = taille_texte(t);
        std::vector<QPointF> coins;
        for (int k = 0; k < 4; ++k) {
            const double x = gauche + k * (s.width() + ecart);
            coins.emplace_back(x, Y(u) - au_dessus - s.height());
            coins.emplace_back(x, Y(u) + au_dessous);
        }
        demander(t, std::move(coins));
    };
    le_long_de_la_ligne(QStringLiteral("label_E"), ecart / 2 + 1, ecart / 2 + 1);
    if (QCPItemText* t = premier(QStringLiteral("label_tau"))) {
        const double tau = t->position->coords().x();
        const QSizeF s = taille_texte(t);
        if (en_vue_x(tau)) {
            const double bas = std::min(Y(0), cadre.bottom());
            std::vector<QPointF> coins;
            for (int k = 0; k < 4; ++k) {
                const double y = bas - ecart / 2 - s.height() - k * (s.height() + ecart);
                coins.emplace_back(X(tau) + ecart, y);
                coins.emplace_back(X(tau) - ecart - s.width(), y);
            }
            demander(t, std::move(coins));
        } else {
            t->setVisible(false);
        }
    }
    le_long_de_la_ligne(QStringLiteral("valeur_kE"), 1, 2);

    const auto places = placer_textes(cadre, obstacles, points, demandes);
    for (std::size_t i = 0; i < items.size(); ++i) {
        QCPItemText* t = items[i];
        // No free place: the first one all the same, moved into the area, rather than none.
        QRectF r = places[i] ? *places[i] : QRectF(demandes[i].coins.front(), demandes[i].taille);
        r.moveLeft(std::clamp(r.left(), cadre.left(), std::max(cadre.left(), cadre.right() - r.width())));
        r.moveTop(std::clamp(r.top(), cadre.top(), std::max(cadre.top(), cadre.bottom() - r.height())));
        t->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
        t->position->setPixelPosition(r.topLeft());
    }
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
    const QRect zone = plot->axisRect()->rect();
    const double marge = marge_origine();
    const double haut = std::min(axes.tension.max, borne);
    const double bas = axes.tension.min == 0 ? debut_avec_marge(haut, zone.height(), marge)
                                             : std::max(axes.tension.min, -borne);
    plot->yAxis->setRange(bas, haut);
    // A time end of 0 or less would be an empty range, which QCustomPlot refuses silently.
    const double fin = axes.xmax_axe > 0 ? axes.xmax_axe : 1;
    plot->xAxis->setRange(debut_avec_marge(fin, zone.width(), marge), fin);
    placer_graduations_tension(plot);

    if (e.affichage_modelisation && ctx.modele && ctx.modele->calcul_modelisation()) {
        ctx.modele->trace_modelisation(plot, Vue::Principale, axes.ymax_axe, axes.xmax_axe);
        placer_etiquettes_modele(plot);
    }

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
    // Drawn again on that layout: the room before 0 on each axis is counted in its pixels.
    affiche_graphique(ctx);

    plot->move(2, 8);
    plot->show();
}
