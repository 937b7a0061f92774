#include "TipPlacement.h"

#include <algorithm>
#include <cmath>

namespace zoradur::TipPlacement {

double textWidth(double measuredWidth)
{
    return std::min(std::ceil(measuredWidth) + 2, maximumTextWidth);
}

QPointF origin(QPointF pointer, const QRectF &visibleFrame, QSizeF size)
{
    double x = std::min(pointer.x() + 2, visibleFrame.right() - size.width() - 4);
    x = std::max(x, visibleFrame.left() + 4);
    double y = pointer.y() + 18;
    if (y + size.height() > visibleFrame.bottom() - 4)
        y = pointer.y() - 14 - size.height();
    return {x, y};
}

} // namespace zoradur::TipPlacement
