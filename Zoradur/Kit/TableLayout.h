#pragma once

#include <QList>
#include <QVariant>

#include <optional>

namespace zoradur {

// Horizontal frames of a table's columns: fixed columns take their width, flexible columns
// share what is left equally, with `spacing` between neighbours.
struct ColumnFrame
{
    double x = 0;
    double width = 0;

    bool operator==(const ColumnFrame &) const = default;
};

namespace TableLayout {

// `widths` holds each column's fixed width, or none for a flexible one.
QList<ColumnFrame> columnFrames(const QList<std::optional<double>> &widths, double totalWidth,
                                double spacing);

// The selection after a click on the row `rowId`: a click on the selected row clears it, a
// click on another row selects that one.
QVariant toggledSelection(const QVariant &selection, const QVariant &rowId);

} // namespace TableLayout

} // namespace zoradur
