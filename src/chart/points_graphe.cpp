/*
 * Finds samples for snapping by index: a binary search over the sorted keys and a step-by-step
 * walk, both refusing non-finite samples and returning -1 when none is left.
 */
#include "chart/points_graphe.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

bool point_lisible(const QCPGraphData& p) { return std::isfinite(p.key) && std::isfinite(p.value); }

int point_le_plus_proche(const QCPDataContainer<QCPGraphData>& points, double t) {
    const auto debut = points.constBegin(), fin = points.constEnd();
    const auto suivant =
        std::lower_bound(debut, fin, t, [](const QCPGraphData& p, double v) { return p.key < v; });
    auto meilleur = fin;
    // The later neighbour comes first and the comparison is strict, so it keeps a tie: between 1.0
    // and 2.0, t = 1.5 gives 2.0.
    for (auto c : {suivant, suivant == debut ? fin : suivant - 1})
        if (c != fin && point_lisible(*c) && (meilleur == fin || std::abs(c->key - t) < std::abs(meilleur->key - t)))
            meilleur = c;
    return meilleur == fin ? -1 : static_cast<int>(meilleur - debut);
}

int point_voisin(const QCPDataContainer<QCPGraphData>& points, int i, int pas) {
    do {
        i += pas > 0 ? 1 : -1;
    } while (i >= 0 && i < points.size() && !point_lisible(*(points.constBegin() + i)));
    return i >= 0 && i < points.size() ? i : -1;
}
