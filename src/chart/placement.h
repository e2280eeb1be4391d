#pragma once
// Where the texts of a chart go: each text is given its size and the places it may take, in order
// of preference, and gets the first of them that lies wholly inside the plotting area and crosses
// neither an obstacle nor a text placed before it; among those, the one that covers the fewest
// drawn points (curves, lines) wins, so that a label stays off the data when it can. Texts are
// placed in the order given: the first ones keep their best place. Pure: widget-free, any thread.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>
#include <span>
#include <vector>

struct DemandePlacement {
    QSizeF taille;
    std::vector<QPointF> coins;  // the top-left corners it may take, in order of preference
    bool eviter_points = true;   // prefer places that cover no drawn point
    // When none of its places fits: an essential text (the fit's values, the cursors' read-out)
    // looks over the whole plotting area for a free place, then, failing that, takes its first
    // place moved into the area; any other text is left out. When its best place covers points, it
    // looks over the area for a free place that covers none, nearest to its first place first.
    bool essentielle = false;
};

// The rectangle each text takes, or none when it is left out. `points` are the ones a text had
// better not cover (the recorded points); `points_secondaires` (the model's lines) only break
// ties between places that cover as many of them. `obstacles_souples` (the cursors' lines) are
// kept clear of like the others, except by an essential text that finds no place clear of them:
// it then stands over them rather than over another text.
std::vector<std::optional<QRectF>> placer_textes(const QRectF& cadre, std::span<const QRectF> obstacles,
                                                 std::span<const QPointF> points,
                                                 std::span<const DemandePlacement> demandes,
                                                 std::span<const QPointF> points_secondaires = {},
                                                 std::span<const QRectF> obstacles_souples = {});
