#include "PopoverPlacement.h"

#include <algorithm>

namespace zoradur {

PopoverPlacement::PopoverPlacement(QObject *parent)
    : QObject(parent)
{ }

QPointF PopoverPlacement::origin(const QRectF &anchor, const QSizeF &size, Qt::Edge edge,
                                 const QRectF &screen)
{
    const double above = anchor.top() - gap - size.height();
    const double below = anchor.bottom() + gap;
    const bool fitsAbove = above >= screen.top() + margin;
    const bool fitsBelow = below + size.height() <= screen.bottom() - margin;
    const bool upwards = edge == Qt::TopEdge ? fitsAbove || !fitsBelow : !fitsBelow && fitsAbove;
    double x = anchor.center().x() - size.width() / 2;
    // On a screen narrower than the popover its leading edge stays visible.
    x = std::max(std::min(x, screen.right() - margin - size.width()), screen.left() + margin);
    return {x, upwards ? above : below};
}

} // namespace zoradur
