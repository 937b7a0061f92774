#pragma once

#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QSizeF>

namespace zoradur {

// The mascot's drawings, all from fixed coordinate tables: the face (head, eyes, mouth) in a
// box, and the outline, fitted into any rectangle or into a 24 by 22 template image.
namespace PlibGeometry {

constexpr double detailedThreshold = 48;
constexpr double compactStrokeWidth = 6;
constexpr double detailedStrokeWidth = 2.05078125;

QPainterPath head(QSizeF size);
// Two dots of diameter 0.07 of the width.
QPainterPath eyes(QSizeF size);
QPainterPath mouth(QSizeF size, bool frown);
// Never thinner than 1 point.
double mouthWidth(QSizeF size);

// The two base outlines in their 100 by 100 design space (y downwards), built once.
const QPainterPath &compactOutline();
const QPainterPath &detailedOutline();

// The stroked outline centred in `rect`, as large as fits with half a stroke width of margin:
// the compact outline with a stroke of 6 below 48 points, the detailed one with a finer stroke
// from 48 up. The result is the band a pen draws along the outline; fill it.
QPainterPath shapePath(const QRectF &rect);

// The compact outline 14 points tall centred at (12, 11), for 24 by 22 template images, with
// the pen to stroke it. Qt images grow downwards like the design space, so no flip is needed.
struct FittedPath
{
    QPainterPath path;
    QPen pen;
};
FittedPath fittedPath();

} // namespace PlibGeometry

} // namespace zoradur
