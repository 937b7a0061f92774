#pragma once

#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QString>

namespace zoradur {

// The path as SVG path data ("M x y L x y C ..."), the form Qt Quick Shapes draw.
QString svgPathData(const QPainterPath &path);
// Filled rectangles, one closed outline each, for bar charts drawn as one path per colour.
QString svgPathData(const QList<QRectF> &rectangles);

} // namespace zoradur
