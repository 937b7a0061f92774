#include "SparklineGeometry.h"

#include "SmoothPath.h"

#include <algorithm>
#include <cmath>

namespace zoradur::SparklineGeometry {

QList<QPointF> points(const QList<double> &values, std::optional<double> ceiling, bool root,
                      double width, double height)
{
    const double basePeak = root ? 1e-9 : 1.0;
    double reference = 1.0;
    if (ceiling)
        reference = *ceiling;
    else if (!values.isEmpty())
        reference = *std::max_element(values.begin(), values.end());
    double peak = std::isnan(reference) ? basePeak : std::max(basePeak, reference);
    if (root)
        peak = std::sqrt(peak);

    QList<QPointF> result;
    if (values.isEmpty())
        return result;
    peak = std::max(peak, 1e-9);
    const double divisor = values.size() > 1 ? static_cast<double>(values.size() - 1) : 1.0;
    result.reserve(values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        double value = values[i] >= 0 ? values[i] : 0.0; // not-a-number fails the test too
        if (root)
            value = std::sqrt(value);
        const double level = std::min(value / peak, 1.0);
        result.append(
            {width * static_cast<double>(i) / divisor, (height - 3) - (height - 6) * level});
    }
    return result;
}

QPainterPath line(const QList<QPointF> &points)
{
    return smoothLinePath(points);
}

QPainterPath area(const QList<QPointF> &points, double height)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points.first().x(), height);
    path.lineTo(points.first());
    addSmoothCurves(path, points);
    path.lineTo(points.last().x(), height);
    path.closeSubpath();
    return path;
}

} // namespace zoradur::SparklineGeometry
