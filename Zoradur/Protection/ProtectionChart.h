#pragma once

#include "FilterControl/ProtectionActivity.h"

#include <QList>
#include <QPainterPath>
#include <QString>

#include <optional>

namespace zoradur {

// The geometry of the Protection activity chart's day bars: a bar stands at the bottom of a
// frame 28 points high (compact) or 76 (full), its two top corners rounded; the compact bar is
// one block, the full bar one block per group stacked from the top in the groups' order.
namespace ProtectionChart {

inline constexpr double compactFrameHeight = 28;
inline constexpr double fullFrameHeight = 76;
inline constexpr double compactBarWidth = 16;
inline constexpr double fullBarWidth = 26;
inline constexpr double cornerRadius = 3;
// A compact bar is never drawn lower than this, however small its day next to the peak.
inline constexpr double minimumCompactHeight = 2;

struct Block
{
    // None for the compact bar, which stands for every group.
    std::optional<ProtectionActivity::Group> group;
    double height = 0;

    bool operator==(const Block &) const = default;
};

// The busiest day's total, at least 1 and taken as 1 below 2.
[[nodiscard]] qint64 peak(const QList<ProtectionActivity::Day> &days);
// The day's blocks, top to bottom; none for a day without blocks.
[[nodiscard]] QList<Block> blocks(const ProtectionActivity::Day &day, qint64 peak, bool compact);
// The outlines of the blocks in the frame's coordinates, in the same order: together they fill
// the bar, whose top corners are rounded.
[[nodiscard]] QList<QPainterPath> outlines(const QList<Block> &blocks, bool compact);

} // namespace ProtectionChart

} // namespace zoradur
