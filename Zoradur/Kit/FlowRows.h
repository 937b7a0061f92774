#pragma once

#include <QList>
#include <QSizeF>

namespace zoradur {

// Rows of a wrapping layout: items left to right at their ideal sizes, a new row whenever the
// next item would not fit. An item wider than the width gets a row of its own; one that fits
// exactly stays.
struct FlowRow
{
    QList<qsizetype> indexes;
    double width = 0;
    double height = 0;

    bool operator==(const FlowRow &) const = default;
};

namespace FlowRows {

QList<FlowRow> rows(const QList<QSizeF> &sizes, double maxWidth, double spacing);
// The height all rows take with `spacing` between them; 0 without rows.
double height(const QList<FlowRow> &rows, double spacing);
// The widest row; 0 without rows.
double width(const QList<FlowRow> &rows);

} // namespace FlowRows

} // namespace zoradur
