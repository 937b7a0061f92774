#include "TableLayout.h"

#include <algorithm>

namespace zoradur::TableLayout {

QList<ColumnFrame> columnFrames(const QList<std::optional<double>> &widths, double totalWidth,
                                double spacing)
{
    double fixed = 0;
    qsizetype flexible = 0;
    for (const auto &width : widths) {
        if (width)
            fixed += *width;
        else
            ++flexible;
    }
    const double gaps = widths.isEmpty() ? 0 : spacing * static_cast<double>(widths.size() - 1);
    const double share = flexible > 0
        ? std::max(0.0, (totalWidth - fixed - gaps) / static_cast<double>(flexible))
        : 0.0;
    QList<ColumnFrame> frames;
    frames.reserve(widths.size());
    double x = 0;
    for (const auto &width : widths) {
        const double columnWidth = width ? *width : share;
        frames.append({x, columnWidth});
        x += columnWidth + spacing;
    }
    return frames;
}

QVariant toggledSelection(const QVariant &selection, const QVariant &rowId)
{
    if (selection.isValid() && !selection.isNull() && selection == rowId)
        return {};
    return rowId;
}

} // namespace zoradur::TableLayout
