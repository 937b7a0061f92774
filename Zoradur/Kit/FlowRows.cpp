#include "FlowRows.h"

#include <algorithm>

namespace zoradur::FlowRows {

QList<FlowRow> rows(const QList<QSizeF> &sizes, double maxWidth, double spacing)
{
    QList<FlowRow> result;
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const QSizeF size = sizes[i];
        if (!result.isEmpty() && maxWidth >= result.last().width + spacing + size.width()) {
            FlowRow &row = result.last();
            row.indexes.append(i);
            row.width += spacing + size.width();
            row.height = std::max(row.height, size.height());
        } else {
            result.append({{i}, size.width(), size.height()});
        }
    }
    return result;
}

double height(const QList<FlowRow> &rows, double spacing)
{
    if (rows.isEmpty())
        return 0;
    double total = spacing * static_cast<double>(rows.size() - 1);
    for (const FlowRow &row : rows)
        total += row.height;
    return total;
}

double width(const QList<FlowRow> &rows)
{
    double widest = 0;
    for (const FlowRow &row : rows)
        widest = std::max(widest, row.width);
    return widest;
}

} // namespace zoradur::FlowRows
