#include "PlibGeometry.h"

#include <QPainterPathStroker>
#include <QTransform>

#include <algorithm>
#include <array>

namespace zoradur::PlibGeometry {

namespace {

struct Element
{
    enum class Kind { move, quad, curve, close };
    Kind kind;
    QPointF end;
    QPointF control1;
    QPointF control2;
};

using K = Element::Kind;

constexpr std::array<Element, 16> compactTable{{
    {K::move, {50, 86}, {}, {}},
    {K::quad, {59, 71}, {55, 76}, {}},
    {K::curve, {69.833, 62.325}, {60.527, 66.185}, {64.801, 62.762}},
    {K::curve, {82, 69}, {74.865, 61.887}, {79.665, 64.521}},
    {K::curve, {83, 25}, {85, 56}, {85, 41}},
    {K::curve, {61, 49}, {78, 40}, {69, 49}},
    {K::curve, {41, 19}, {51, 49}, {41, 40}},
    {K::quad, {50, 28.5}, {45.5, 25}, {}},
    {K::quad, {59, 19}, {54.5, 25}, {}},
    {K::curve, {39, 49}, {59, 40}, {49, 49}},
    {K::curve, {17, 25}, {31, 49}, {22, 40}},
    {K::curve, {18, 69}, {15, 41}, {15, 56}},
    {K::curve, {30.167, 62.325}, {20.335, 64.521}, {25.135, 61.887}},
    {K::curve, {41, 71}, {35.199, 62.762}, {39.473, 66.185}},
    {K::quad, {50, 86}, {45, 76}, {}},
    {K::close, {}, {}, {}},
}};

constexpr std::array<Element, 20> detailedTable{{
    {K::move, {50, 85}, {}, {}},
    {K::quad, {58, 70}, {55, 75}, {}},
    {K::curve, {62.081, 64.097}, {57.968, 67.365}, {59.604, 64.998}},
    {K::curve, {69, 66}, {64.557, 63.196}, {67.332, 63.96}},
    {K::curve, {75.454, 62.953}, {70.292, 63.724}, {72.875, 62.505}},
    {K::curve, {80.5, 68}, {78.033, 63.401}, {80.052, 65.421}},
    {K::curve, {82, 27}, {83.5, 56}, {84, 40}},
    {K::curve, {60, 49}, {77.5, 40}, {69, 49}},
    {K::curve, {41, 20}, {51, 49}, {41, 40}},
    {K::quad, {50, 29}, {45.5, 25.5}, {}},
    {K::quad, {59, 20}, {54.5, 25.5}, {}},
    {K::curve, {40, 49}, {59, 40}, {49, 49}},
    {K::curve, {18, 27}, {31, 49}, {22.5, 40}},
    {K::curve, {19.5, 68}, {16, 40}, {16.5, 56}},
    {K::curve, {24.546, 62.953}, {19.948, 65.421}, {21.967, 63.401}},
    {K::curve, {31, 66}, {27.125, 62.505}, {29.708, 63.724}},
    {K::curve, {37.919, 64.097}, {32.668, 63.96}, {35.443, 63.196}},
    {K::curve, {42, 70}, {40.396, 64.998}, {42.032, 67.365}},
    {K::quad, {50, 85}, {45, 75}, {}},
    {K::close, {}, {}, {}},
}};

template<std::size_t N>
QPainterPath build(const std::array<Element, N> &table)
{
    QPainterPath path;
    for (const Element &element : table) {
        switch (element.kind) {
        case K::move:
            path.moveTo(element.end);
            break;
        case K::quad:
            path.quadTo(element.control1, element.end);
            break;
        case K::curve:
            path.cubicTo(element.control1, element.control2, element.end);
            break;
        case K::close:
            path.closeSubpath();
            break;
        }
    }
    return path;
}

// The face's points are fractions of its box.
QPointF at(QSizeF size, double fx, double fy)
{
    return {fx * size.width(), fy * size.height()};
}

} // namespace

QPainterPath head(QSizeF size)
{
    QPainterPath path;
    path.moveTo(at(size, 0.04, 0.22));
    path.quadTo(at(size, 0.20, 0.52), at(size, 0.34, 0.36));
    path.lineTo(at(size, 0.36, 0.12));
    path.lineTo(at(size, 0.50, 0.25));
    path.lineTo(at(size, 0.64, 0.12));
    path.lineTo(at(size, 0.66, 0.36));
    path.quadTo(at(size, 0.80, 0.52), at(size, 0.96, 0.22));
    path.lineTo(at(size, 1.00, 0.75));
    path.quadTo(at(size, 0.85, 0.49), at(size, 0.69, 0.72));
    path.quadTo(at(size, 0.65, 0.90), at(size, 0.50, 0.94));
    path.quadTo(at(size, 0.35, 0.90), at(size, 0.31, 0.72));
    path.quadTo(at(size, 0.15, 0.49), at(size, 0.00, 0.75));
    path.closeSubpath();
    return path;
}

QPainterPath eyes(QSizeF size)
{
    // Both sides of each dot come from the width.
    const double diameter = 0.07 * size.width();
    QPainterPath path;
    for (const double fx : {0.42, 0.58}) {
        const QPointF centre = at(size, fx, 0.50);
        path.addEllipse(
            QRectF(centre.x() - diameter / 2, centre.y() - diameter / 2, diameter, diameter));
    }
    return path;
}

QPainterPath mouth(QSizeF size, bool frown)
{
    QPainterPath path;
    path.moveTo(at(size, 0.41, 0.66));
    path.quadTo(at(size, 0.50, frown ? 0.54 : 0.79), at(size, 0.59, 0.66));
    return path;
}

double mouthWidth(QSizeF size)
{
    return std::max(0.035 * size.width(), 1.0);
}

const QPainterPath &compactOutline()
{
    static const QPainterPath path = build(compactTable);
    return path;
}

const QPainterPath &detailedOutline()
{
    static const QPainterPath path = build(detailedTable);
    return path;
}

QPainterPath shapePath(const QRectF &rect)
{
    const bool detailed = std::min(rect.width(), rect.height()) >= detailedThreshold;
    const QPainterPath &outline = detailed ? detailedOutline() : compactOutline();
    const double stroke = detailed ? detailedStrokeWidth : compactStrokeWidth;
    const QRectF bounds = outline.boundingRect();
    const double scale = std::min(rect.width() / (bounds.width() + stroke),
                                  rect.height() / (bounds.height() + stroke));

    QPainterPathStroker stroker;
    stroker.setWidth(stroke);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setMiterLimit(10);
    const QPainterPath band = stroker.createStroke(outline);

    QTransform transform;
    transform.translate(rect.center().x(), rect.center().y());
    transform.scale(scale, scale);
    transform.translate(-bounds.center().x(), -bounds.center().y());
    return transform.map(band);
}

FittedPath fittedPath()
{
    const QPainterPath &outline = compactOutline();
    const QRectF bounds = outline.boundingRect();
    const double scale = 14.0 / bounds.height();
    QTransform transform;
    transform.translate(12, 11);
    transform.scale(scale, scale);
    transform.translate(-bounds.center().x(), -bounds.center().y());
    QPen pen;
    pen.setWidthF(1.4);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return {transform.map(outline), pen};
}

} // namespace zoradur::PlibGeometry
