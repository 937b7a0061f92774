#include "SparklinePaths.h"

#include "PathData.h"
#include "SparklineGeometry.h"

#include <cmath>

namespace zoradur {

SparklinePaths::SparklinePaths(QObject *parent)
    : QObject(parent)
{
    connect(this, &SparklinePaths::inputsChanged, this, &SparklinePaths::recompute);
}

void SparklinePaths::recompute()
{
    std::optional<double> ceiling;
    if (!std::isnan(m_ceiling))
        ceiling = m_ceiling;
    const QList<QPointF> points =
        SparklineGeometry::points(m_values, ceiling, m_root, m_width, m_height);
    m_linePath = svgPathData(SparklineGeometry::line(points));
    m_areaPath = svgPathData(SparklineGeometry::area(points, m_height));
    m_hasPoints = !points.isEmpty();
    m_lastPoint = m_hasPoints ? points.last() : QPointF();
    Q_EMIT pathsChanged();
}

} // namespace zoradur
