#include "SpeedBarsGeometry.h"

#include "Kit/PathData.h"

#include <algorithm>

namespace zoradur {

SpeedBarsGeometry::SpeedBarsGeometry(QObject *parent)
    : QObject(parent)
{
    connect(this, &SpeedBarsGeometry::inputsChanged, this, &SpeedBarsGeometry::recompute);
    recompute();
}

QList<QRectF> SpeedBarsGeometry::bars(const QList<double> &values, double width, double height)
{
    const double top =
        std::max(1.0, values.isEmpty() ? 1.0 : *std::max_element(values.begin(), values.end()));
    QList<QRectF> result;
    result.reserve(values.size());
    // The row ends at the trailing edge whatever the number of tests.
    double x = width - double(values.size()) * barWidth - spacing * double(std::max<qsizetype>(values.size() - 1, 0));
    for (const double value : values) {
        const double barHeight = std::max(shortest, value * tallest / top);
        result.append(QRectF(x, height - barHeight, barWidth, barHeight));
        x += barWidth + spacing;
    }
    return result;
}

void SpeedBarsGeometry::recompute()
{
    QList<QRectF> row = bars(m_values, m_width, m_height);
    const QList<QRectF> newest = row.isEmpty() ? QList<QRectF>() : QList<QRectF>{row.takeLast()};
    m_olderPath = svgPathData(row);
    m_newestPath = svgPathData(newest);
    Q_EMIT geometryChanged();
}

} // namespace zoradur
