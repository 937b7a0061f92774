#include "RangeLineGeometry.h"

#include "Kit/PathData.h"
#include "Kit/SmoothPath.h"

#include <algorithm>
#include <cmath>

namespace zoradur {

RangeLineGeometry::RangeLineGeometry(QObject *parent)
    : QObject(parent)
{
    connect(this, &RangeLineGeometry::inputsChanged, this, &RangeLineGeometry::recompute);
    recompute();
}

double RangeLineGeometry::topValue(const QList<double> &values, std::optional<double> ceiling)
{
    if (ceiling)
        return std::max(*ceiling, 1.0);
    if (values.isEmpty())
        return 1.4;
    QList<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const auto percentile = static_cast<qsizetype>(std::floor(0.9 * double(sorted.size())));
    return std::max(1.0, 1.4 * sorted[std::min(percentile, sorted.size() - 1)]);
}

RangeLineGeometry::Points RangeLineGeometry::points(const QList<double> &values, int slices,
                                                    std::optional<double> ceiling, double width,
                                                    double height)
{
    Points result;
    if (values.isEmpty())
        return result;
    // At least one slice, so a chart given none still draws instead of dividing by zero.
    const qsizetype sliceCount = std::max(slices, 1);
    const qsizetype chunk = std::max<qsizetype>(1, (values.size() + sliceCount - 1) / sliceCount);
    const qsizetype chunks = (values.size() + chunk - 1) / chunk;
    const double top = topValue(values, ceiling);
    const double step = (width - 10) / double(chunks > 1 ? chunks - 1 : 1);
    // Values at or above the top sit one point below the top edge; there is no lower clamp.
    const auto y = [&](double value) { return (height - 1) - std::min(value / top, 1.0) * (height - 2); };

    for (qsizetype index = 0; index < chunks; ++index) {
        QList<double> slice = values.mid(index * chunk, chunk);
        std::sort(slice.begin(), slice.end());
        const double x = 5 + double(index) * step;
        result.minima.append({x, y(slice.first())});
        result.maxima.append({x, y(slice.last())});
        // For an even count the upper of the two middle values.
        result.middles.append({x, y(slice[slice.size() / 2])});
    }
    return result;
}

QPainterPath RangeLineGeometry::band(const Points &points)
{
    QPainterPath path;
    if (points.maxima.isEmpty())
        return path;
    path.moveTo(points.maxima.first());
    addSmoothCurves(path, points.maxima);
    path.lineTo(points.minima.last());
    QList<QPointF> backwards = points.minima;
    std::reverse(backwards.begin(), backwards.end());
    addSmoothCurves(path, backwards);
    path.closeSubpath();
    return path;
}

void RangeLineGeometry::recompute()
{
    std::optional<double> ceiling;
    if (!std::isnan(m_ceiling))
        ceiling = m_ceiling;
    const Points chart = points(m_values, m_slices, ceiling, m_width, m_height);
    m_bandPath = svgPathData(band(chart));
    m_linePath = svgPathData(smoothLinePath(chart.middles));
    m_hasPoints = !chart.middles.isEmpty();
    m_lastPoint = m_hasPoints ? chart.middles.last() : QPointF();
    Q_EMIT geometryChanged();
}

} // namespace zoradur
