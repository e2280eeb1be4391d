#include "chart/placement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Rectangles that only touch along an edge do not cross.
bool croisent(const QRectF& a, const QRectF& b) {
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}

bool contient(const QRectF& cadre, const QRectF& r) {
    // A text pushed against the right or bottom edge gets its far side from a subtraction and an
    // addition, which may round to just past the frame; the tolerance still accepts it.
    constexpr double tolerance = 1e-6;
    return r.left() >= cadre.left() - tolerance && r.right() <= cadre.right() + tolerance &&
           r.top() >= cadre.top() - tolerance && r.bottom() <= cadre.bottom() + tolerance;
}

// Points exactly on an edge do not count, just as touching rectangles do not cross.
int points_couverts(const QRectF& r, std::span<const QPointF> points) {
    int n = 0;
    for (const QPointF& p : points)
        if (p.x() > r.left() && p.x() < r.right() && p.y() > r.top() && p.y() < r.bottom()) ++n;
    return n;
}

QRectF dans_le_cadre(const QRectF& cadre, QRectF r) {
    // std::clamp needs its upper bound not below the lower one, hence the inner max. With a frame
    // from 0 to 100 and a text 120 wide, the bound is max(0, -20) = 0: the text starts at the left
    // edge and overhangs on the right.
    r.moveLeft(std::clamp(r.left(), cadre.left(), std::max(cadre.left(), cadre.right() - r.width())));
    r.moveTop(std::clamp(r.top(), cadre.top(), std::max(cadre.top(), cadre.bottom() - r.height())));
    return r;
}

}  // namespace

std::vector<std::optional<QRectF>> placer_textes(const QRectF& cadre, std::span<const QRectF> obstacles,
                                                 std::span<const QPointF> points,
                                                 std::span<const DemandePlacement> demandes,
                                                 std::span<const QPointF> points_secondaires,
                                                 std::span<const QRectF> obstacles_souples) {
    std::vector<QRectF> pris(obstacles.begin(), obstacles.end());
    const std::size_t durs = pris.size();
    pris.insert(pris.end(), obstacles_souples.begin(), obstacles_souples.end());
    // The soft obstacles lie between the hard ones and the texts placed: they can be set aside.
    auto ecarter_souples = [&] {
        pris.erase(pris.begin() + static_cast<std::ptrdiff_t>(durs),
                   pris.begin() + static_cast<std::ptrdiff_t>(durs + obstacles_souples.size()));
    };
    auto remettre_souples = [&] {
        pris.insert(pris.begin() + static_cast<std::ptrdiff_t>(durs), obstacles_souples.begin(),
                    obstacles_souples.end());
    };
    std::vector<std::optional<QRectF>> resultat;
    resultat.reserve(demandes.size());
    auto libre = [&](const QRectF& r) {
        return contient(cadre, r) &&
               std::none_of(pris.begin(), pris.end(), [&](const QRectF& o) { return croisent(r, o); });
    };
    // A place's cost: the points it covers first, the secondary ones only between equals.
    constexpr long long poids_points = 1'000'000;
    struct Choix {
        std::optional<QRectF> place;
        long long couverts = std::numeric_limits<long long>::max();
        bool sans_point() const { return place && couverts < poids_points; }
    };
    // The best of some places: free, then covering the fewest points, then the earliest.
    auto meilleur = [&](const DemandePlacement& d, const std::vector<QPointF>& coins) {
        Choix choix;
        for (const QPointF& coin : coins) {
            const QRectF r(coin, d.taille);
            if (!libre(r)) continue;
            const long long n = d.eviter_points ? points_couverts(r, points) * poids_points +
                                                      points_couverts(r, points_secondaires)
                                                : 0;
            if (n < choix.couverts) {
                choix = {r, n};
                if (n == 0) break;
            }
        }
        return choix;
    };
    // A grid over the area, with the places edge to edge with what is already taken, nearest to
    // the preferred place first.
    auto grille = [&](const DemandePlacement& d) {
        std::vector<QPointF> coins;
        const double largeur = cadre.width() - d.taille.width(), hauteur = cadre.height() - d.taille.height();
        if (largeur < 0 || hauteur < 0) return coins;
        const int pas = 16;
        std::vector<double> xs, ys;
        for (int i = 0; i <= pas; ++i) {
            xs.push_back(cadre.left() + largeur * i / pas);
            ys.push_back(cadre.top() + hauteur * i / pas);
        }
        for (const QRectF& o : pris) {
            xs.insert(xs.end(), {o.right(), o.left() - d.taille.width()});
            ys.insert(ys.end(), {o.bottom(), o.top() - d.taille.height()});
        }
        for (double x : xs)
            for (double y : ys)
                if (x >= cadre.left() && x <= cadre.left() + largeur && y >= cadre.top() && y <= cadre.top() + hauteur)
                    coins.emplace_back(x, y);
        const QPointF voulu = dans_le_cadre(cadre, QRectF(d.coins.front(), d.taille)).topLeft();
        std::stable_sort(coins.begin(), coins.end(), [&](const QPointF& a, const QPointF& b) {
            return std::hypot(a.x() - voulu.x(), a.y() - voulu.y()) < std::hypot(b.x() - voulu.x(), b.y() - voulu.y());
        });
        return coins;
    };

    for (const DemandePlacement& d : demandes) {
        std::optional<QRectF> r;
        if (d.taille.width() > 0 && d.taille.height() > 0 && !d.coins.empty()) {
            const Choix prefere = meilleur(d, d.coins);
            r = prefere.place;
            if (d.essentielle && !prefere.sans_point()) {
                // Anywhere free that covers no point, else the best of its own places, else the best
                // free place of the grid, else the same over the soft obstacles, else its first place
                // moved into the area.
                const Choix ailleurs = meilleur(d, grille(d));
                if (ailleurs.sans_point() || !r) r = ailleurs.place;
                if (!r && !obstacles_souples.empty()) {
                    // Over a soft obstacle rather than over another text.
                    ecarter_souples();
                    r = meilleur(d, d.coins).place;
                    if (!r) r = meilleur(d, grille(d)).place;
                    remettre_souples();
                }
                if (!r) r = dans_le_cadre(cadre, QRectF(d.coins.front(), d.taille));
            }
        }
        if (r) pris.push_back(*r);
        resultat.push_back(r);
    }
    return resultat;
}
