/*
 * Turns the plan into one graph for the curve and one plot item for each element, converting
 * widths and text sizes from points to pixels by the view's resolution while positions stay in
 * data units or axis-rect ratios. Two extra layers, created on first use, set the stacking: bands
 * and vertical lines go below the curves, texts and the asymptote above the axes. Three item
 * subclasses adjust what the stock items do at paint time: the clipping of a line, the size of an
 * arrow head and the place of a text, so they follow each new layout.
 */
#include "model/trace_modelisation.h"

#include <algorithm>
#include <cmath>

#include "model/plan_modelisation.h"

namespace {

// Bands lie under the curves and the grid lines stay visible through them; texts lie over the
// axes, since "E" and "τ" stand on the tick labels' side of them, and so does the asymptote, since
// a discharge's lies on the time axis itself.
const QString couche_fond = QStringLiteral("modelisation_fond");
const QString couche_textes = QStringLiteral("modelisation_textes");
const QString role_asymptote = QStringLiteral("asymptote");

// Returns the layer of that name if the plot already has it; `voisine` and `mode` count only on
// creation. This lets each element ask for its layer without keeping track of which came first.
QCPLayer* couche(QCustomPlot* plot, const QString& nom, const char* voisine, QCustomPlot::LayerInsertMode mode) {
    if (QCPLayer* c = plot->layer(nom)) return c;
    plot->addLayer(nom, plot->layer(QString::fromLatin1(voisine)), mode);
    return plot->layer(nom);
}

// Each element is named after its role, so that it can be told apart when debugging or testing.
void marquer(QObject* o, const QString& role) { o->setObjectName(role); }

}  // namespace

// Only the top and bottom are widened, so the line is still cut at the left and right edges. A pen
// 2.8 pixels wide gives ceil(1.4) + 1 = 3 extra pixels on each side.
QRect LigneBordee::clipRect() const {
    const QRect zone = QCPItemLine::clipRect();
    if (!clipToAxisRect()) return zone;
    const int debord = static_cast<int>(std::ceil(pen().widthF() / 2)) + 1;
    return zone.adjusted(0, -debord, 0, debord);
}

// A 2-point line is thus about 2.8 pixels wide in the main view and 4 in the other.
double pixels_par_pouce(Vue vue) { return vue == Vue::Principale ? 100 : 144; }

FlecheDonnees::FlecheDonnees(QCustomPlot* plot, double tete_largeur, double tete_longueur)
    : QCPItemLine(plot), tete_largeur_(tete_largeur), tete_longueur_(tete_longueur) {}

// The head is worked out in pixels at each paint: its data sizes are measured as the distance
// between the size and 0 on each axis, which assumes linear scales. The length comes from the time
// axis and the width from the voltage axis, so the proportions hold for horizontal arrows.
void FlecheDonnees::draw(QCPPainter* painter) {
    const QCPVector2D a(start->pixelPosition()), b(end->pixelPosition());
    const QCPVector2D direction = b - a;
    const double longueur = direction.length();
    // Written as a negation so that a NaN length is refused as well as zero, which has no
    // direction to normalise.
    if (!(longueur > 0)) return;
    QCPAxis* axe_x = start->keyAxis();
    QCPAxis* axe_y = start->valueAxis();
    if (!axe_x || !axe_y) return;
    // With a head of 0.3 s on an arrow spanning 0.2 s, `l` becomes the whole length: the base
    // falls on the start point and only the head shows.
    const double l = std::min(std::abs(axe_x->coordToPixel(tete_longueur_) - axe_x->coordToPixel(0)), longueur);
    const double w = std::abs(axe_y->coordToPixel(tete_largeur_) - axe_y->coordToPixel(0));
    const QCPVector2D u = direction.normalized();
    const QCPVector2D base = b - u * l;
    const QCPVector2D demi = u.perpendicular() * (w / 2);
    // The shaft stops where the head begins, so a thick line cannot show past the point.
    QPen stylo = pen();
    stylo.setCapStyle(Qt::FlatCap);
    painter->setPen(stylo);
    painter->drawLine(a.toPointF(), base.toPointF());
    const QPointF tete[3] = {b.toPointF(), (base + demi).toPointF(), (base - demi).toPointF()};
    // No outline on the head, since a pen would enlarge it beyond its data size.
    painter->setPen(Qt::NoPen);
    painter->setBrush(stylo.color());
    painter->drawConvexPolygon(tete, 3);
}

TexteDansLeCadre::TexteDansLeCadre(QCustomPlot* plot) : QCPItemText(plot) {}

double TexteDansLeCadre::decalage() const {
    QCPAxis* axe_x = position->keyAxis();
    if (!axe_x || !axe_x->axisRect()) return 0;
    // The text's box as QCPItemText lays it out: the widest line plus the padding.
    const QRectF texte =
        QFontMetricsF(mainFont()).boundingRect(QRectF(0, 0, 0, 0), Qt::TextDontClip | textAlignment(), text());
    const double largeur = texte.width() + padding().left() + padding().right();
    double gauche = position->pixelPosition().x();
    if (positionAlignment() & Qt::AlignRight)
        gauche -= largeur;
    else if (positionAlignment() & Qt::AlignHCenter)
        gauche -= largeur / 2;
    const QRect cadre = axe_x->axisRect()->rect();
    const double depassement = gauche + largeur - cadre.right();
    // The shift is the overflow on the right, capped by the room on the left. In a frame from 50
    // to 800, a box 150 wide starting at 700 overflows by 50 and moves by -50; one 900 wide
    // starting at 100 overflows by 200 but also moves by only -50, to the left edge.
    return depassement > 0 ? -std::min(depassement, std::max(0.0, gauche - cadre.left())) : 0;
}

void TexteDansLeCadre::draw(QCPPainter* painter) {
    const double dx = decalage();
    if (dx == 0) {
        QCPItemText::draw(painter);
        return;
    }
    // Drawn from a pixel position moved left, then put back: the item keeps its data coordinates.
    const QPointF coords = position->coords();
    // Setting a pixel position rewrites the item's coordinates, so the saved ones must be restored
    // after drawing; otherwise the shift would stay and the text would lose its data point.
    position->setPixelPosition(position->pixelPosition() + QPointF(dx, 0));
    QCPItemText::draw(painter);
    position->setCoords(coords);
}

// Adds to the plot without removing anything, so a second call puts a second set of items over the
// first. The plot owns the items created here. Within a layer, later elements of the plan are
// drawn over earlier ones.
void trace_modelisation(QCustomPlot* plot, const EtatApplication& etat, Vue vue, double ymax_axe, double xmax_axe) {
    if (!plot) return;
    const double dpi = pixels_par_pouce(vue);
    auto px = [dpi](double points) { return points * dpi / 72.0; };
    const PlanModelisation plan = plan_modelisation(etat, vue, ymax_axe, xmax_axe);

    QCPGraph* modele = plot->addGraph(plot->xAxis, plot->yAxis);
    marquer(modele, QStringLiteral("modele"));
    modele->setName(QStringLiteral("modele"));
    modele->setPen(QPen(QBrush(Qt::black), px(plan.largeur_courbe), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    modele->setLineStyle(QCPGraph::lsLine);
    modele->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
    modele->setSelectable(QCP::stNone);
    // Cutting both vectors to the shorter length keeps each time paired with a voltage. The final
    // `true` tells the graph that the times are already in ascending order, so it does not sort
    // them.
    const auto n = static_cast<qsizetype>(std::min(plan.x.size(), plan.y.size()));
    modele->setData(QVector<double>(plan.x.begin(), plan.x.begin() + n),
                    QVector<double>(plan.y.begin(), plan.y.begin() + n), true);

    for (const ElementModele& e : plan.elements) {
        using Genre = ElementModele::Genre;
        QPen stylo(QBrush(e.couleur), px(e.largeur), e.tirets ? Qt::DashLine : Qt::SolidLine, Qt::FlatCap);
        switch (e.genre) {
            case Genre::Segment: {
                // The role text selects the line class and the layer here, so renaming it in the
                // plan alone would turn the asymptote into an ordinary clipped line.
                const bool asymptote = e.role == role_asymptote;
                QCPItemLine* ligne = asymptote ? new LigneBordee(plot) : new QCPItemLine(plot);
                marquer(ligne, e.role);
                if (asymptote) ligne->setLayer(couche(plot, couche_textes, "axes", QCustomPlot::limAbove));
                ligne->start->setCoords(e.x1, e.y1);
                ligne->end->setCoords(e.x2, e.y2);
                ligne->setPen(stylo);
                ligne->setSelectable(false);
                break;
            }
            case Genre::Fleche: {
                auto* f = new FlecheDonnees(plot, e.tete_largeur, e.tete_longueur);
                marquer(f, e.role);
                f->start->setCoords(e.x1, e.y1);
                f->end->setCoords(e.x2, e.y2);
                f->setPen(stylo);
                f->setSelectable(false);
                break;
            }
            case Genre::Bande: {
                auto* r = new QCPItemRect(plot);
                marquer(r, e.role);
                r->setLayer(couche(plot, couche_fond, "main", QCustomPlot::limBelow));
                // Time stays in data units while height is a ratio of the axis rect, 0 at the top
                // and 1 at the bottom, so the band fills the height whatever the voltage range.
                // The types are set before the coordinates because changing a type converts the
                // coordinates already held.
                for (QCPItemPosition* p : {r->topLeft, r->bottomRight}) {
                    p->setTypeX(QCPItemPosition::ptPlotCoords);
                    p->setTypeY(QCPItemPosition::ptAxisRectRatio);
                }
                r->topLeft->setCoords(e.x1, 0);
                r->bottomRight->setCoords(e.x2, 1);
                QColor c = e.couleur;
                c.setAlphaF(static_cast<float>(e.opacite));
                r->setPen(Qt::NoPen);
                r->setBrush(c);
                r->setSelectable(false);
                break;
            }
            case Genre::Verticale: {
                // Under the curves, like the bands, so that it never hides a point.
                auto* ligne = new QCPItemLine(plot);
                marquer(ligne, e.role);
                ligne->setLayer(couche(plot, couche_fond, "main", QCustomPlot::limBelow));
                for (QCPItemPosition* p : {ligne->start, ligne->end}) {
                    p->setTypeX(QCPItemPosition::ptPlotCoords);
                    p->setTypeY(QCPItemPosition::ptAxisRectRatio);
                }
                ligne->start->setCoords(e.x1, 0);
                ligne->end->setCoords(e.x1, 1);
                ligne->setPen(stylo);
                ligne->setSelectable(false);
                break;
            }
            case Genre::Texte: {
                auto* t = e.dans_le_cadre ? new TexteDansLeCadre(plot) : new QCPItemText(plot);
                marquer(t, e.role);
                t->setLayer(couche(plot, couche_textes, "axes", QCustomPlot::limAbove));
                t->position->setCoords(e.x1, e.y1);
                t->setPositionAlignment(e.ancrage);
                // Only the horizontal part of the anchor is reused, so the lines of a centred
                // two-line label are centred on each other too.
                t->setTextAlignment((e.ancrage & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
                t->setText(e.texte);
                QFont police(QStringLiteral("Roboto"));
                // A 16-point text gives 22 pixels at 100 dpi and 32 at 144. The floor of 1 is
                // there because Qt requires a pixel size above zero.
                police.setPixelSize(std::max(1, static_cast<int>(std::lround(px(e.taille)))));
                police.setBold(true);
                t->setFont(police);
                t->setColor(e.couleur);
                t->setClipToAxisRect(false);
                t->setSelectable(false);
                if (e.fond.isValid()) {
                    t->setBrush(e.fond);
                    // The margin goes with the background: 3 points make 4 pixels at 100 dpi and 6
                    // at 144. Texts without a background get none, so they sit right on their
                    // anchor point.
                    const int marge = static_cast<int>(std::lround(px(3)));
                    t->setPadding(QMargins(marge, marge, marge, marge));
                } else {
                    t->setPadding(QMargins(0, 0, 0, 0));
                }
                break;
            }
        }
    }
}
