#pragma once

#include <QList>
#include <QPainterPath>
#include <QPointF>

#include <optional>

namespace zoradur {

// The points and paths of a sparkline of `values` (oldest first) in a width by height box:
// equal horizontal steps, a 3-point margin at top and bottom, samples above the peak held at
// the top and negative or not-a-number samples at the bottom. With `root` samples and peak are
// compared after taking square roots, so small values stay visible next to spikes.
namespace SparklineGeometry {

QList<QPointF> points(const QList<double> &values, std::optional<double> ceiling, bool root,
                      double width, double height);
// Through every point with a horizontal tangent at each, never overshooting between them.
QPainterPath line(const QList<QPointF> &points);
// The line closed down to the bottom edge, for the fill under it.
QPainterPath area(const QList<QPointF> &points, double height);

} // namespace SparklineGeometry

} // namespace zoradur
