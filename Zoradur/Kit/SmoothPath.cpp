#include "SmoothPath.h"

namespace zoradur {

void addSmoothCurves(QPainterPath &path, const QList<QPointF> &points)
{
    for (qsizetype i = 1; i < points.size(); ++i) {
        const QPointF from = points[i - 1];
        const QPointF to = points[i];
        const double middle = (from.x() + to.x()) / 2;
        path.cubicTo(QPointF(middle, from.y()), QPointF(middle, to.y()), to);
    }
}

QPainterPath smoothLinePath(const QList<QPointF> &points)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    addSmoothCurves(path, points);
    return path;
}

} // namespace zoradur
