#include "ProtectionChart.h"

#include <algorithm>

namespace zoradur {

qint64 ProtectionChart::peak(const QList<ProtectionActivity::Day> &days)
{
    qint64 busiest = 0;
    for (const ProtectionActivity::Day &day : days)
        busiest = std::max(busiest, day.total());
    return busiest >= 2 ? busiest : 1;
}

QList<ProtectionChart::Block> ProtectionChart::blocks(const ProtectionActivity::Day &day,
                                                      qint64 peak, bool compact)
{
    const qint64 total = day.total();
    if (total < 1)
        return {};
    const double scale = std::max<qint64>(peak, 1);
    if (compact)
        return {{std::nullopt,
                 std::max(minimumCompactHeight, double(total) * compactFrameHeight / scale)}};
    QList<Block> stacked;
    for (const ProtectionActivity::Group group : ProtectionActivity::allGroups) {
        if (const qint64 count = day.counts.value(group, 0); count > 0)
            stacked.append({group, double(count) * fullFrameHeight / scale});
    }
    return stacked;
}

QList<QPainterPath> ProtectionChart::outlines(const QList<Block> &blocks, bool compact)
{
    const double frame = compact ? compactFrameHeight : fullFrameHeight;
    const double width = compact ? compactBarWidth : fullBarWidth;
    double height = 0;
    for (const Block &block : blocks)
        height += block.height;
    const double top = frame - height;
    const double radius = std::min({cornerRadius, width / 2, height});

    QPainterPath bar;
    bar.moveTo(0, frame);
    bar.lineTo(0, top + radius);
    bar.arcTo(QRectF(0, top, 2 * radius, 2 * radius), 180, -90);
    bar.lineTo(width - radius, top);
    bar.arcTo(QRectF(width - 2 * radius, top, 2 * radius, 2 * radius), 90, -90);
    bar.lineTo(width, frame);
    bar.closeSubpath();

    QList<QPainterPath> paths;
    double bandTop = top;
    for (const Block &block : blocks) {
        const QRectF band(0, bandTop, width, block.height);
        QPainterPath outline;
        // Only a band that reaches into the rounded corners needs the bar's shape; the rest
        // are plain rectangles.
        if (bandTop < top + radius) {
            QPainterPath rectangle;
            rectangle.addRect(band);
            outline = bar.intersected(rectangle);
        } else {
            outline.addRect(band);
        }
        paths.append(outline);
        bandTop += block.height;
    }
    return paths;
}

} // namespace zoradur
