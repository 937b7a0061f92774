#pragma once

#include <QPainterPath>
#include <QRectF>

namespace zoradur {

// The hand-drawn flourish in the corner of the main popover: one open stroke, scaled by the
// smaller side of `rect` over 110 design units and centred in it. It reaches beyond a small
// rect; the view clips it to its frame.
QPainterPath loopedA1Path(const QRectF &rect);

} // namespace zoradur
