#pragma once
// Finding a recorded point on a chart's curve, as the cursors and the tangent tool snap to them:
// the readable point nearest a time, and the next readable one either way. A garbled sample (a NaN
// time or voltage) is never landed on. Pure functions over a graph's points; UI thread.

class QCPGraphData;
template <class T>
class QCPDataContainer;

// The index of the readable point next to t (the one on either side, the later on a tie), or -1
// when neither is readable. The points are sorted by time, as a graph keeps them.
int point_le_plus_proche(const QCPDataContainer<QCPGraphData>& points, double t);

// The index of the first readable point after `i` (pas > 0) or before it (pas < 0), -1 past the end.
int point_voisin(const QCPDataContainer<QCPGraphData>& points, int i, int pas);

bool point_lisible(const QCPGraphData& p);
