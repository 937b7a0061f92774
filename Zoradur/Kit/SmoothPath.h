#pragma once

#include <QList>
#include <QPainterPath>
#include <QPointF>

namespace zoradur {

// The kit's smoothed lines through chart points: between neighbours a cubic curve whose two
// control points sit at the pair's horizontal midpoint, at the height of the start and of the
// end point, so the line is flat at every point and never overshoots between two of them.

// Appends one such curve to each point after the first; nothing for fewer than two points.
void addSmoothCurves(QPainterPath &path, const QList<QPointF> &points);
// Moves to the first point and curves through the rest; an empty path for no points.
QPainterPath smoothLinePath(const QList<QPointF> &points);

} // namespace zoradur
