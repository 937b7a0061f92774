#pragma once

#include <QPainterPath>
#include <QString>

namespace zoradur {

// The path as SVG path data ("M x y L x y C ..."), the form Qt Quick Shapes draw.
QString svgPathData(const QPainterPath &path);

} // namespace zoradur
