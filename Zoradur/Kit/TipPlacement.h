#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace zoradur {

// Where the shared tip window goes, in screen coordinates with y growing downwards.
namespace TipPlacement {

constexpr double maximumTextWidth = 280;
constexpr double horizontalPadding = 9;
constexpr double verticalPadding = 6;

// The wrapping width of a tip's text: its one-line width rounded up plus 2, at most 280.
double textWidth(double measuredWidth);

// The top-left corner of a tip of `size` for a pointer at `pointer` on a screen whose usable
// area is `visibleFrame`: 2 to the right of the pointer and its top 18 below it, pulled left to
// keep 4 from the right edge (the left margin of 4 wins on a narrow screen), and moved above
// the pointer (bottom edge 14 above it) when it would come within 4 of the bottom.
QPointF origin(QPointF pointer, const QRectF &visibleFrame, QSizeF size);

} // namespace TipPlacement

} // namespace zoradur
