/*
 * Gives texts their rectangles one after another, greedily: a rectangle once given is never moved.
 * A single list, begun with the obstacles, grows with each text placed, so the order of the
 * requests decides who gives way. Each request first tries its own corners, and an essential one
 * then tries a grid over the frame and at last a forced place. The result has one entry per
 * request, in the same order, empty for a text left out.
 */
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
                                                 std::span<const DemandePlacement> demandes) {
    std::vector<QRectF> pris(obstacles.begin(), obstacles.end());
    std::vector<std::optional<QRectF>> resultat;
    resultat.reserve(demandes.size());
    auto libre = [&](const QRectF& r) {
        return contient(cadre, r) &&
               std::none_of(pris.begin(), pris.end(), [&](const QRectF& o) { return croisent(r, o); });
    };
    // The best of some places: free, then covering the fewest points, then the earliest.
    auto meilleur = [&](const DemandePlacement& d, const std::vector<QPointF>& coins) -> std::optional<QRectF> {
        std::optional<QRectF> choisi;
        int couverts = std::numeric_limits<int>::max();
        for (const QPointF& coin : coins) {
            const QRectF r(coin, d.taille);
            if (!libre(r)) continue;
            const int n = d.eviter_points ? points_couverts(r, points) : 0;
            // Strictly fewer, so that a tie keeps the earlier place: free places covering 3, 1 and
            // 1 points give the second.
            if (n < couverts) {
                choisi = r;
                couverts = n;
                // No later place can beat zero. A text that ignores the points counts 0
                // everywhere, so it stops at its first free place.
                if (n == 0) break;
            }
        }
        return choisi;
    };

    for (const DemandePlacement& d : demandes) {
        std::optional<QRectF> r;
        // A text without size or without corners gets no place, even an essential one; the code
        // below relies on coins.front() existing.
        if (d.taille.width() > 0 && d.taille.height() > 0 && !d.coins.empty()) {
            r = meilleur(d, d.coins);
            if (!r && d.essentielle) {
                // A grid over the area, nearest to the preferred place first.
                std::vector<QPointF> grille;
                const int pas = 16;
                const double largeur = cadre.width() - d.taille.width(), hauteur = cadre.height() - d.taille.height();
                // Negative when the text is larger than the frame: no grid then, only the forced
                // place below.
                if (largeur >= 0 && hauteur >= 0) {
                    // 17 by 17 corners, both edges included: in a frame 200 wide, a text 40 wide
                    // has its left side at 0, 10, 20 and so on up to 160.
                    for (int i = 0; i <= pas; ++i)
                        for (int j = 0; j <= pas; ++j)
                            grille.emplace_back(cadre.left() + largeur * i / pas, cadre.top() + hauteur * j / pas);
                    const QPointF voulu = dans_le_cadre(cadre, QRectF(d.coins.front(), d.taille)).topLeft();
                    // The order only settles ties in meilleur(): a farther place that covers fewer
                    // points still wins over a nearer one.
                    std::stable_sort(grille.begin(), grille.end(), [&](const QPointF& a, const QPointF& b) {
                        return std::hypot(a.x() - voulu.x(), a.y() - voulu.y()) <
                               std::hypot(b.x() - voulu.x(), b.y() - voulu.y());
                    });
                    r = meilleur(d, grille);
                }
                // The one place that is not checked: it may cross obstacles or texts already
                // placed.
                if (!r) r = dans_le_cadre(cadre, QRectF(d.coins.front(), d.taille));
            }
        }
        // Forced places count as taken too, so later texts avoid them.
        if (r) pris.push_back(*r);
        resultat.push_back(r);
    }
    return resultat;
}
