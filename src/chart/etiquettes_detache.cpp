#include "chart/etiquettes_detache.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "chart/curseurs.h"
#include "chart/placement.h"
#include "chart/tangente.h"

namespace {

bool dans(const QCPRange& r, double v) {
    const double marge = r.size() * 1e-9;
    return v >= r.lower - marge && v <= r.upper + marge;
}

// The part of [a, b] in view, if any.
std::optional<QCPRange> partie_visible(const QCPRange& vue, double a, double b) {
    const double debut = std::max(std::min(a, b), vue.lower), fin = std::min(std::max(a, b), vue.upper);
    if (!(debut <= fin)) return std::nullopt;
    return QCPRange(debut, fin);
}

QSizeF taille(QCPItemText* t) {
    const QPointF a = t->topLeft->pixelPosition(), b = t->bottomRight->pixelPosition();
    return {std::abs(b.x() - a.x()), std::abs(b.y() - a.y())};
}

// The box a text takes when its anchor is at `point` with the alignment the drawing gave it.
QRectF boite_a(QCPItemText* t, QPointF point, Qt::Alignment alignement) {
    const QSizeF s = taille(t);
    double x = point.x(), y = point.y();
    if (alignement & Qt::AlignRight)
        x -= s.width();
    else if (alignement & Qt::AlignHCenter)
        x -= s.width() / 2;
    if (alignement & Qt::AlignBottom)
        y -= s.height();
    else if (alignement & Qt::AlignVCenter)
        y -= s.height() / 2;
    return {QPointF(x, y), s};
}

void poser(QCPItemText* t, QPointF coin) {
    t->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    t->position->setPixelPosition(coin);
    t->setClipToAxisRect(false);
    t->setVisible(true);
}

// The recorded points and the model's curve in view, in pixels: what texts had better leave uncovered.
std::vector<QPointF> points_courbes(QCustomPlot* plot, const QRectF& cadre) {
    std::vector<QPointF> points;
    for (int i = 0; i < plot->graphCount(); ++i) {
        QCPGraph* g = plot->graph(i);
        if (!g->visible()) continue;
        const auto& donnees = *g->data();
        const int n = donnees.size();
        const int pas = std::max(1, n / 4000);
        for (int k = 0; k < n; k += pas) {
            const QCPGraphData& d = *(donnees.constBegin() + k);
            if (!std::isfinite(d.key) || !std::isfinite(d.value)) continue;
            const QPointF p = g->coordsToPixels(d.key, d.value);
            if (cadre.contains(p)) points.push_back(p);
        }
    }
    return points;
}

// Half the size of the largest mark drawn at a recorded point (a cross, or the width of a line).
double rayon_marques(QCustomPlot* plot) {
    double r = 0;
    for (int i = 0; i < plot->graphCount(); ++i) {
        const QCPGraph* g = plot->graph(i);
        if (!g->visible()) continue;
        const QCPScatterStyle& marque = g->scatterStyle();
        const double crayon = (marque.isPenDefined() ? marque.pen() : g->pen()).widthF();
        r = std::max(r, (marque.isNone() ? 0 : marque.size() / 2) + crayon / 2);
    }
    return r;
}

// A point every few pixels along the model's lines and arrows in view.
std::vector<QPointF> points_lignes(const std::vector<QPointer<QCPItemLine>>& lignes_modele, const QRectF& cadre) {
    std::vector<QPointF> points;
    for (const auto& l : lignes_modele) {
        if (!l || !l->visible()) continue;
        const QPointF a = l->start->pixelPosition(), b = l->end->pixelPosition();
        const double longueur = std::hypot(b.x() - a.x(), b.y() - a.y());
        if (!std::isfinite(longueur)) continue;
        const int n = std::min(2000, static_cast<int>(longueur / 6) + 1);
        for (int k = 0; k <= n; ++k) {
            const QPointF p = a + (b - a) * (static_cast<double>(k) / n);
            if (cadre.contains(p)) points.push_back(p);
        }
    }
    return points;
}

// The strip each shown cursor's line takes across the area, with a few pixels on each side of its
// pen, so that no text is drawn against it.
std::vector<QRectF> bandes_curseurs(QCustomPlot* plot, const Curseurs* curseurs, const QRectF& cadre) {
    std::vector<QRectF> bandes;
    if (!curseurs || !curseurs->visibles()) return bandes;
    for (int n = 0; n < 2; ++n) {
        const double x = plot->xAxis->coordToPixel(curseurs->position(n).t);
        if (!std::isfinite(x) || x < cadre.left() - 20 || x > cadre.right() + 20) continue;
        const double demi = curseurs->ligne(n)->pen().widthF() / 2 + 3;
        bandes.emplace_back(x - demi, cadre.top() - 1, 2 * demi, cadre.height() + 2);
    }
    return bandes;
}

std::vector<QCPItemText*> textes(QCustomPlot* plot, const QString& nom) {
    std::vector<QCPItemText*> trouves;
    for (int i = 0; i < plot->itemCount(); ++i)
        if (auto* t = qobject_cast<QCPItemText*>(plot->item(i)); t && t->objectName() == nom) trouves.push_back(t);
    return trouves;
}

// The time span of a band or a line of the model, if drawn.
std::optional<QCPRange> etendue(QCustomPlot* plot, const QString& nom) {
    for (int i = 0; i < plot->itemCount(); ++i) {
        QCPAbstractItem* item = plot->item(i);
        if (item->objectName() != nom) continue;
        if (auto* r = qobject_cast<QCPItemRect*>(item))
            return QCPRange(r->topLeft->coords().x(), r->bottomRight->coords().x());
        if (auto* l = qobject_cast<QCPItemLine*>(item)) return QCPRange(l->start->coords().x(), l->end->coords().x());
    }
    return std::nullopt;
}

std::optional<double> sommet_ligne(QCustomPlot* plot, const QString& nom) {
    std::optional<double> sommet;
    for (int i = 0; i < plot->itemCount(); ++i)
        if (auto* l = qobject_cast<QCPItemLine*>(plot->item(i)); l && l->objectName() == nom) {
            const double h = std::max(l->start->coords().y(), l->end->coords().y());
            sommet = sommet ? std::max(*sommet, h) : h;
        }
    return sommet;
}

}  // namespace

EtiquettesDetache::EtiquettesDetache(QCustomPlot* graphique, double ppp)
    : QObject(graphique), graphique_(graphique), ppp_(ppp) {
    setObjectName(QStringLiteral("etiquettes"));
    // After the layout, before the drawing: the plotting area and the axes are those drawn.
    connect(graphique, &QCustomPlot::afterLayout, this, &EtiquettesDetache::disposer);
}

EtiquettesDetache::Ancre EtiquettesDetache::ancre(QCPItemText* t) {
    // A text the model's drawing has since removed leaves its entry behind: its pointer is null.
    std::erase_if(ancres_, [](const Ancre& a) { return !a.texte; });
    for (const Ancre& a : ancres_)
        if (a.texte == t) return a;
    return ancres_.emplace_back(Ancre{t, t->position->coords(), t->positionAlignment()});
}

QPointF EtiquettesDetache::ancre_texte(QCPItemText* t) { return ancre(t).point; }

void EtiquettesDetache::suivre_curseurs(Curseurs* curseurs) { curseurs_ = curseurs; }

void EtiquettesDetache::suivre_modele(const std::vector<QCPItemLine*>& lignes) {
    lignes_modele_.assign(lignes.begin(), lignes.end());
}

void EtiquettesDetache::suivre_tangente(OutilTangente* tangente) { tangente_ = tangente; }

void EtiquettesDetache::disposer() {
    disposer_modele();
    placer_curseurs();
    placer_tangente();
}

void EtiquettesDetache::disposer_curseurs() {
    // The model's texts keep clear of the cursors' lines: they move when a line comes over them,
    // and come back when it leaves, which the cursors' own layer cannot show alone.
    const std::vector<QRectF> avant = places_modele_;
    disposer_modele();
    if (places_modele_ != avant) graphique_->replot(QCustomPlot::rpQueuedReplot);
    placer_curseurs();
    if (tangente_ && tangente_->visible()) {
        placer_tangente();
        graphique_->replot(QCustomPlot::rpQueuedReplot);
    }
}

void EtiquettesDetache::disposer_modele() {
    QCustomPlot* plot = graphique_;
    places_modele_.clear();
    const double ecart = 3 * ppp_ / 72;  // between a label and what it names
    const QRectF cadre = QRectF(plot->axisRect()->rect()).adjusted(2, 2, -2, -2);
    const QCPRange xr = plot->xAxis->range(), yr = plot->yAxis->range();
    auto X = [&](double t) { return plot->xAxis->coordToPixel(t); };
    auto Y = [&](double u) { return plot->yAxis->coordToPixel(u); };

    struct Etiquette {
        std::vector<QCPItemText*> items;  // moved together
        std::vector<QPointF> decalages;   // of each item from the block's top-left corner
        DemandePlacement demande;
    };
    std::vector<Etiquette> etiquettes;
    std::vector<QCPItemText*> caches;
    auto simple = [&](QCPItemText* t, std::vector<QPointF> coins) {
        etiquettes.push_back({{t}, {QPointF()}, {taille(t), std::move(coins)}});
    };

    // The first copy of each label: with both constructions on, "τ" is drawn twice on one spot.
    auto un_seul = [&](const QString& nom) -> QCPItemText* {
        std::vector<QCPItemText*> t = textes(plot, nom);
        for (std::size_t i = 1; i < t.size(); ++i) caches.push_back(t[i]);
        if (!t.empty()) ancre(t.front());
        return t.empty() ? nullptr : t.front();
    };

    // "E": beside the voltage axis at the height E (its left end in view), just above or below it.
    if (QCPItemText* t = un_seul(QStringLiteral("label_E"))) {
        const QPointF a = ancre(t).point;
        const QSizeF s = taille(t);
        if (dans(yr, a.y())) {
            const double x0 = std::max(X(std::max(a.x(), xr.lower)), cadre.left()), y0 = Y(a.y());
            std::vector<QPointF> coins;
            for (int k = 0; k < 4; ++k) {
                const double x = x0 + ecart + k * (s.width() + ecart);
                coins.emplace_back(x, y0 - ecart / 2 - s.height());
                coins.emplace_back(x, y0 + ecart / 2);
            }
            simple(t, std::move(coins));
        } else {
            caches.push_back(t);
        }
    }

    // "τ": at the foot of the dashed line at τ (or of the tangent's end), just above the time axis or
    // the bottom of the view, beside the line.
    if (QCPItemText* t = un_seul(QStringLiteral("label_tau"))) {
        const QPointF a = ancre(t).point;
        const QSizeF s = taille(t);
        std::optional<double> haut = sommet_ligne(plot, QStringLiteral("verticale_tau"));
        if (!haut) haut = sommet_ligne(plot, QStringLiteral("tangente"));
        const double pied = std::max(a.y(), yr.lower);
        if (dans(xr, a.x()) && pied <= (haut ? *haut : yr.upper) && dans(yr, pied)) {
            const double x = X(a.x()), yb = Y(pied);
            std::vector<QPointF> coins;
            for (int k = 0; k < 5; ++k) {
                const double y = yb - ecart / 2 - s.height() - k * (s.height() + ecart);
                coins.emplace_back(x + ecart, y);
                coins.emplace_back(x - ecart - s.width(), y);
            }
            // A cursor's line along the dashed one: a little further aside.
            for (int j = 1; j <= 2; ++j)
                for (int k = 0; k < 3; ++k) {
                    const double y = yb - ecart / 2 - s.height() - k * (s.height() + ecart);
                    coins.emplace_back(x + ecart + j * (s.width() + ecart), y);
                    coins.emplace_back(x - ecart - s.width() - j * (s.width() + ecart), y);
                }
            simple(t, std::move(coins));
        } else {
            caches.push_back(t);
        }
    }

    // The value of 0.63 E or 0.37 E: on its dashed line, from the voltage axis (or the left of the
    // view) towards τ.
    if (QCPItemText* t = un_seul(QStringLiteral("valeur_kE"))) {
        const QPointF a = ancre(t).point;
        const QSizeF s = taille(t);
        const auto ligne = etendue(plot, QStringLiteral("horizontale_kE"));
        const auto vue = ligne ? partie_visible(xr, std::max(a.x(), ligne->lower), ligne->upper) : std::nullopt;
        if (dans(yr, a.y()) && vue) {
            const double x0 = std::max(X(vue->lower), cadre.left()) + 2, y0 = Y(a.y());
            std::vector<QPointF> coins;
            for (int k = 0; k < 4; ++k) {
                const double x = x0 + k * (s.width() + ecart);
                coins.emplace_back(x, y0 - s.height() - 1);
                coins.emplace_back(x, y0 + 2);
            }
            simple(t, std::move(coins));
        } else {
            caches.push_back(t);
        }
    }

    // "5τ": over the middle of what shows of its arrow, else under it.
    if (QCPItemText* t = un_seul(QStringLiteral("label_5tau"))) {
        const QPointF a = ancre(t).point;
        const QSizeF s = taille(t);
        const auto fleche = etendue(plot, QStringLiteral("fleche_5tau"));
        const auto vue = fleche ? partie_visible(xr, fleche->lower, fleche->upper) : std::nullopt;
        if (dans(yr, a.y()) && vue) {
            const double xc = X(vue->center()), y0 = Y(a.y());
            std::vector<QPointF> coins;
            for (double d : {0.0, -0.5, 0.5, -1.0, 1.0}) {
                coins.emplace_back(xc - s.width() / 2 + d * s.width(), y0 - s.height() - 1);
                coins.emplace_back(xc - s.width() / 2 + d * s.width(), y0 + ecart);
            }
            simple(t, std::move(coins));
        } else {
            caches.push_back(t);
        }
    }

    // The regimes' names: over the middle of what shows of their band, at the height the drawing
    // gave them (brought into view), else a little higher or lower, else along the band.
    const std::size_t debut_regimes = etiquettes.size();
    for (const auto& [nom, bande] :
         {std::pair{QStringLiteral("label_transitoire"), QStringLiteral("bande_transitoire")},
          std::pair{QStringLiteral("label_stationnaire"), QStringLiteral("bande_stationnaire")}}) {
        QCPItemText* t = un_seul(nom);
        if (!t) continue;
        const QPointF a = ancre(t).point;
        const QSizeF s = taille(t);
        const auto etendue_bande = etendue(plot, bande);
        const auto vue = etendue_bande ? partie_visible(xr, etendue_bande->lower, etendue_bande->upper) : std::nullopt;
        if (!vue || !(vue->size() > 0)) {
            caches.push_back(t);
            continue;
        }
        const double xc = X(vue->center());
        const double y0 = std::clamp(Y(a.y()) - s.height(), cadre.top(), cadre.bottom() - s.height());
        std::vector<QPointF> coins;
        for (double dx : {0.0, -0.25, 0.25, -0.5, 0.5})
            for (int dy : {0, -1, 1, -2, 2, -3, 3, -4, 4, -6, 6}) {
                const double x = std::clamp(xc - s.width() / 2 + dx * s.width(), cadre.left(),
                                            std::max(cadre.left(), cadre.right() - s.width()));
                coins.emplace_back(x, y0 + dy * s.height() / 2);
            }
        simple(t, std::move(coins));
    }

    // The fit's values, as one block: at the place the drawing gave it when that is free, else a
    // little higher or lower, else in a corner of the area away from the data; always shown.
    if (QCPItemText* e = un_seul(QStringLiteral("texte_E"))) {
        std::vector<QCPItemText*> bloc{e};
        for (const QString& nom : {QStringLiteral("texte_tau"), QStringLiteral("texte_qualite")})
            if (QCPItemText* t = un_seul(nom)) bloc.push_back(t);
        std::vector<QRectF> boites;
        QRectF tout;
        for (QCPItemText* t : bloc) {
            const Ancre a = ancre(t);
            boites.push_back(boite_a(t, {X(a.point.x()), Y(a.point.y())}, a.alignement));
            tout = tout.isNull() ? boites.back() : tout.united(boites.back());
        }
        Etiquette etiquette;
        etiquette.items = bloc;
        for (const QRectF& b : boites) etiquette.decalages.push_back(b.topLeft() - tout.topLeft());
        etiquette.demande.taille = tout.size();
        etiquette.demande.essentielle = true;
        auto& coins = etiquette.demande.coins;
        const double pas = taille(bloc.size() > 1 ? bloc[1] : e).height();
        for (int k : {0, -1, 1, -2, 2, -3, 3, -4, 4, -5, 5, -6, 6})
            coins.emplace_back(std::min(tout.left(), cadre.right() - tout.width()), tout.top() + k * pas);
        const double m = 2 * ecart;
        coins.emplace_back(cadre.right() - tout.width() - m, cadre.bottom() - tout.height() - m);
        coins.emplace_back(cadre.right() - tout.width() - m, cadre.top() + m);
        coins.emplace_back(cadre.left() + m, cadre.top() + m);
        coins.emplace_back(cadre.left() + m, cadre.bottom() - tout.height() - m);
        etiquettes.push_back(std::move(etiquette));
    }

    std::vector<QPointF> points = points_courbes(plot, cadre);
    const std::vector<QPointF> lignes = points_lignes(lignes_modele_, cadre);
    points.insert(points.end(), lignes.begin(), lignes.end());
    const std::vector<QRectF> bandes = bandes_curseurs(plot, curseurs_, cadre);
    auto placer = [&] {
        std::vector<DemandePlacement> demandes;
        for (const Etiquette& e : etiquettes) demandes.push_back(e.demande);
        return placer_textes(cadre, {}, points, demandes, {}, bandes);
    };
    auto sur_une_ligne = [&](const std::optional<QRectF>& r) {
        return r && std::any_of(bandes.begin(), bandes.end(), [&](const QRectF& b) { return r->intersects(b); });
    };
    auto places = placer();
    // A cursor's line through the values' block, which found no room among the regimes' names:
    // the block goes first, the names then move round it, as long as they all still show.
    const bool avec_bloc = !etiquettes.empty() && etiquettes.back().demande.essentielle;
    if (avec_bloc && debut_regimes + 1 < etiquettes.size() && sur_une_ligne(places.back())) {
        std::rotate(etiquettes.begin() + static_cast<std::ptrdiff_t>(debut_regimes), etiquettes.end() - 1,
                    etiquettes.end());
        auto autres = placer();
        const auto montrees = [](const auto& v) {
            return std::count_if(v.begin(), v.end(), [](const auto& r) { return r.has_value(); });
        };
        if (!sur_une_ligne(autres[debut_regimes]) && montrees(autres) == montrees(places))
            places = std::move(autres);
        else
            std::rotate(etiquettes.begin() + static_cast<std::ptrdiff_t>(debut_regimes),
                        etiquettes.begin() + static_cast<std::ptrdiff_t>(debut_regimes) + 1, etiquettes.end());
    }
    for (std::size_t i = 0; i < etiquettes.size(); ++i) {
        const Etiquette& e = etiquettes[i];
        if (!places[i]) {
            for (QCPItemText* t : e.items) t->setVisible(false);
            continue;
        }
        places_modele_.push_back(*places[i]);
        for (std::size_t k = 0; k < e.items.size(); ++k) poser(e.items[k], places[i]->topLeft() + e.decalages[k]);
    }
    for (QCPItemText* t : caches) t->setVisible(false);
}

void EtiquettesDetache::placer_curseurs() {
    QCustomPlot* plot = graphique_;
    Curseurs* curseurs = curseurs_;
    places_curseurs_.clear();
    if (!curseurs || !curseurs->visibles()) return;
    const double ecart = 3 * ppp_ / 72;
    const QRectF cadre = QRectF(plot->axisRect()->rect()).adjusted(2, 2, -2, -2);
    const QCPRange xr = plot->xAxis->range();

    // The flags at the top of their line, one under the other when the lines are close.
    std::vector<DemandePlacement> demandes;
    std::vector<QCPItemText*> items;
    for (int n = 0; n < 2; ++n) {
        QCPItemText* drapeau = curseurs->etiquette(n);
        const double t = curseurs->position(n).t;
        if (!dans(xr, t)) {
            drapeau->setVisible(false);
            continue;
        }
        const QSizeF s = taille(drapeau);
        DemandePlacement d{s, {}, false};
        const double x = std::clamp(plot->xAxis->coordToPixel(t) - s.width() / 2, cadre.left(),
                                    std::max(cadre.left(), cadre.right() - s.width()));
        // Down the line, as far as it goes, under the texts that stand at its top.
        const int places = std::max(1, static_cast<int>(cadre.height() / (s.height() + 2)));
        for (int k = 0; k < places; ++k) d.coins.emplace_back(x, cadre.top() + k * (s.height() + 2));
        demandes.push_back(d);
        items.push_back(drapeau);
    }

    // Each flag stands on its own line: the flags are placed before the lines become obstacles.
    std::vector<QRectF> pris = places_modele_;
    const auto places_drapeaux = placer_textes(cadre, pris, {}, demandes);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (places_drapeaux[i]) {
            poser(items[i], places_drapeaux[i]->topLeft());
            pris.push_back(*places_drapeaux[i]);
            places_curseurs_.push_back(*places_drapeaux[i]);
        } else {
            items[i]->setVisible(false);
        }
    }

    // The read-out in a corner where the curve leaves room (top left over a charge, top right over
    // a discharge), below the flags if they are there, else in another corner; clear of both
    // cursors' lines, and off the recorded points: where every corner covers some, anywhere free
    // that covers none, else the corner that covers the fewest.
    QCPItemText* lecture = curseurs->lecture();
    const QSizeF s = taille(lecture);
    DemandePlacement d{s, {}, true, true};
    const double m = 2 * ecart;
    const double gauche = cadre.left() + m, droite = cadre.right() - s.width() - m;
    const double haut = cadre.top() + m, bas = cadre.bottom() - s.height() - m;
    const bool a_droite = curseurs->lecture_a_droite();
    const double premier = a_droite ? droite : gauche, second = a_droite ? gauche : droite;
    const double hauteur_drapeau = items.empty() ? s.height() : taille(items.front()).height();
    const double sous_drapeaux = items.empty() ? haut : cadre.top() + hauteur_drapeau + m;
    for (double x : {premier, second})
        for (double y : {haut, sous_drapeaux, sous_drapeaux + hauteur_drapeau}) d.coins.emplace_back(x, y);
    for (double x : {premier, second}) d.coins.emplace_back(x, bas);

    // A point counts as covered as soon as its mark reaches under the box.
    const double r = rayon_marques(plot);
    d.taille += QSizeF(2 * r, 2 * r);
    for (QPointF& coin : d.coins) coin -= QPointF(r, r);
    const std::vector<QPointF> points = points_courbes(plot, cadre);
    const std::vector<QPointF> secondaires = points_lignes(lignes_modele_, cadre);
    const QRectF large = cadre.adjusted(-r, -r, r, r);
    const auto place = placer_textes(large, pris, points, {&d, 1}, secondaires, bandes_curseurs(plot, curseurs, cadre));
    if (place.front()) {
        poser(lecture, place.front()->topLeft() + QPointF(r, r));
        places_curseurs_.push_back(place.front()->adjusted(r, r, -r, -r));
    } else {
        lecture->setVisible(false);
    }
}

void EtiquettesDetache::placer_tangente() {
    OutilTangente* outil = tangente_;
    if (!outil || !outil->visible() || !outil->lecture().valide) return;
    QCustomPlot* plot = graphique_;
    const LectureTangente& l = outil->lecture();
    const double ecart = 3 * ppp_ / 72;
    const QRectF cadre = QRectF(plot->axisRect()->rect()).adjusted(2, 2, -2, -2);
    auto X = [&](double t) { return plot->xAxis->coordToPixel(t); };
    auto Y = [&](double u) { return plot->yAxis->coordToPixel(u); };

    // "Δt = τ" over the middle of what shows of the arrow, just off the asymptote on either side.
    std::vector<DemandePlacement> demandes;
    QCPItemText* delta = outil->etiquette_delta();
    const auto vue = partie_visible(plot->xAxis->range(), l.t, l.t_rencontre);
    const bool avec_delta = vue && dans(plot->yAxis->range(), l.asymptote);
    if (avec_delta) {
        const QSizeF s = taille(delta);
        const double xc = X(vue->center()), y0 = Y(l.asymptote);
        DemandePlacement d{s, {}};
        for (double dx : {0.0, -0.5, 0.5, -1.0, 1.0}) {
            d.coins.emplace_back(xc - s.width() / 2 + dx * s.width(), y0 - ecart - s.height());
            d.coins.emplace_back(xc - s.width() / 2 + dx * s.width(), y0 + ecart);
        }
        demandes.push_back(d);
    } else {
        delta->setVisible(false);
    }
    // The reading beside the point, on the side away from the curve first; always shown.
    QCPItemText* boite = outil->boite();
    const QSizeF s = taille(boite);
    const QPointF p(X(l.t), Y(l.u));
    DemandePlacement d{s, {}, true, true};
    const double m = 4 * ecart;
    for (int k = 1; k <= 4; ++k) {
        const double e = k * m;
        d.coins.emplace_back(p.x() + e, p.y() + e);
        d.coins.emplace_back(p.x() + e, p.y() - e - s.height());
        d.coins.emplace_back(p.x() - e - s.width(), p.y() + e);
        d.coins.emplace_back(p.x() - e - s.width(), p.y() - e - s.height());
    }
    demandes.push_back(d);

    std::vector<QRectF> pris = places_modele_;
    pris.insert(pris.end(), places_curseurs_.begin(), places_curseurs_.end());
    std::vector<QPointF> points = points_courbes(plot, cadre);
    std::vector<QPointer<QCPItemLine>> lignes(lignes_modele_.begin(), lignes_modele_.end());
    for (QCPItemLine* ligne : outil->lignes()) lignes.emplace_back(ligne);
    const std::vector<QPointF> sur_lignes = points_lignes(lignes, cadre);
    points.insert(points.end(), sur_lignes.begin(), sur_lignes.end());
    const auto places = placer_textes(cadre, pris, points, demandes, {}, bandes_curseurs(plot, curseurs_, cadre));
    std::size_t i = 0;
    if (avec_delta) {
        if (places[i])
            poser(delta, places[i]->topLeft());
        else
            delta->setVisible(false);
        ++i;
    }
    if (places[i])
        poser(boite, places[i]->topLeft());
    else
        boite->setVisible(false);
}

std::vector<std::pair<QString, QRectF>> rectangles_textes(QCustomPlot* plot) {
    std::vector<std::pair<QString, QRectF>> rectangles;
    QRectF valeurs;
    for (int i = 0; i < plot->itemCount(); ++i) {
        auto* t = qobject_cast<QCPItemText*>(plot->item(i));
        if (!t || !t->visible() || !t->layer()->visible()) continue;
        const QRectF r = QRectF(t->topLeft->pixelPosition(), t->bottomRight->pixelPosition()).normalized();
        if (t->objectName() == QLatin1String("texte_E") || t->objectName() == QLatin1String("texte_tau"))
            valeurs = valeurs.isNull() ? r : valeurs.united(r);
        else
            rectangles.emplace_back(t->objectName(), r);
    }
    if (!valeurs.isNull()) rectangles.emplace_back(QStringLiteral("valeurs"), valeurs);
    return rectangles;
}
