#include "Kit/FlowRows.h"
#include "Kit/MenuSignature.h"
#include "Kit/SparklineGeometry.h"
#include "Kit/TableLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zoradur {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

TEST(SparklineGeometry, PlacesSamplesBetweenTheMarginsAgainstThePeak)
{
    // No values: nothing to draw.
    EXPECT_TRUE(SparklineGeometry::points({}, std::nullopt, false, 100, 30).isEmpty());

    // One value sits at the leading edge.
    const QList<QPointF> one = SparklineGeometry::points({5}, std::nullopt, false, 100, 30);
    ASSERT_EQ(one.size(), 1);
    EXPECT_DOUBLE_EQ(one[0].x(), 0);
    EXPECT_TRUE(SparklineGeometry::line(one).elementCount() == 1);

    // Small samples are drawn against a peak of 1: 20 % and 50 % of the height between margins.
    const QList<QPointF> small =
        SparklineGeometry::points({0.2, 0.5}, std::nullopt, false, 100, 30);
    EXPECT_NEAR(small[0].y(), 27 - 24 * 0.2, 1e-9);
    EXPECT_NEAR(small[1].y(), 27 - 24 * 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(small[1].x(), 100);

    // With square roots the peak is the root of 0.5: the last sample reaches the top.
    const QList<QPointF> root = SparklineGeometry::points({0.2, 0.5}, std::nullopt, true, 100, 30);
    EXPECT_NEAR(root[1].y(), 3, 1e-9);
    EXPECT_NEAR(root[0].y(), 27 - 24 * std::sqrt(0.2 / 0.5), 1e-9);

    // Above the ceiling sticks to the top; negative and not-a-number to the bottom.
    const QList<QPointF> clamped = SparklineGeometry::points(
        {50, -4, std::numeric_limits<double>::quiet_NaN()}, 10.0, false, 100, 30);
    EXPECT_DOUBLE_EQ(clamped[0].y(), 3);
    EXPECT_DOUBLE_EQ(clamped[1].y(), 27);
    EXPECT_DOUBLE_EQ(clamped[2].y(), 27);

    // All zeros: a flat line along the bottom margin.
    for (const QPointF &point : SparklineGeometry::points({0, 0, 0}, std::nullopt, false, 60, 20))
        EXPECT_DOUBLE_EQ(point.y(), 17);
}

TEST(SparklineGeometry, CurvesNeverOvershootAndTheAreaClosesAtTheBottom)
{
    const QList<QPointF> points = {{0, 10}, {50, 2}, {100, 20}};
    const QPainterPath line = SparklineGeometry::line(points);
    // Every control point shares the y of an end of its segment.
    EXPECT_GE(line.controlPointRect().top(), 2);
    EXPECT_LE(line.controlPointRect().bottom(), 20);
    const QPainterPath area = SparklineGeometry::area(points, 30);
    EXPECT_DOUBLE_EQ(area.boundingRect().bottom(), 30);
    EXPECT_EQ(area.elementAt(0).y, 30);
}

TEST(FlowRows, WrapsWhenTheNextItemWouldNotFit)
{
    const QList<QSizeF> chips = {{40, 20}, {50, 28}, {60, 20}};
    struct Row
    {
        const char *name;
        double width;
        QList<QList<qsizetype>> rows;
    };
    const Row rows[] = {
        {"two then one", 100, {{0, 1}, {2}}},
        {"exact fit stays", 96, {{0, 1}, {2}}},
        {"each alone", 95, {{0}, {1}, {2}}},
        {"unbounded width", infinity, {{0, 1, 2}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QList<FlowRow> result = FlowRows::rows(chips, row.width, 6);
        QList<QList<qsizetype>> indexes;
        for (const FlowRow &flowRow : result)
            indexes.append(flowRow.indexes);
        EXPECT_EQ(indexes, row.rows);
    }
    const QList<FlowRow> twoRows = FlowRows::rows(chips, 100, 6);
    EXPECT_DOUBLE_EQ(twoRows[0].width, 96);
    EXPECT_DOUBLE_EQ(twoRows[0].height, 28); // the taller chip sets the row
    EXPECT_DOUBLE_EQ(FlowRows::height(twoRows, 6), 28 + 6 + 20);
    EXPECT_DOUBLE_EQ(FlowRows::width(FlowRows::rows(chips, infinity, 6)), 162);
}

TEST(FlowRows, AnItemWiderThanTheRowGetsARowOfItsOwn)
{
    const QList<FlowRow> rows = FlowRows::rows({{30, 10}, {120, 10}, {30, 10}}, 100, 6);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1].indexes, QList<qsizetype>{1});
    EXPECT_TRUE(FlowRows::rows({}, 100, 6).isEmpty());
    EXPECT_DOUBLE_EQ(FlowRows::height({}, 6), 0);
}

TEST(TableLayout, FlexibleColumnsShareWhatFixedColumnsLeave)
{
    const QList<ColumnFrame> frames =
        TableLayout::columnFrames({std::nullopt, 70.0, std::nullopt}, 400, 12);
    ASSERT_EQ(frames.size(), 3);
    const double share = (400 - 70 - 24) / 2.0;
    EXPECT_EQ(frames[0], (ColumnFrame{0, share}));
    EXPECT_EQ(frames[1], (ColumnFrame{share + 12, 70}));
    EXPECT_EQ(frames[2], (ColumnFrame{share + 12 + 70 + 12, share}));
    // Too narrow: flexible columns shrink to nothing, fixed ones keep their width.
    const QList<ColumnFrame> narrow = TableLayout::columnFrames({std::nullopt, 70.0}, 50, 12);
    EXPECT_DOUBLE_EQ(narrow[0].width, 0);
    EXPECT_DOUBLE_EQ(narrow[1].width, 70);
}

TEST(TableLayout, ClickingTheSelectedRowClearsTheSelection)
{
    EXPECT_EQ(TableLayout::toggledSelection({}, QStringLiteral("a")),
              QVariant(QStringLiteral("a")));
    EXPECT_EQ(TableLayout::toggledSelection(QStringLiteral("a"), QStringLiteral("b")),
              QVariant(QStringLiteral("b")));
    EXPECT_FALSE(TableLayout::toggledSelection(QStringLiteral("a"), QStringLiteral("a")).isValid());
    EXPECT_FALSE(TableLayout::toggledSelection(3, 3.0).isValid());
}

TEST(MenuSignature, ScalesWithTheSmallerSideAndStartsOutsideASmallFrame)
{
    const QPainterPath path = loopedA1Path(QRectF(0, 0, 40, 40));
    const double scale = 40.0 / 110.0;
    EXPECT_NEAR(path.elementAt(0).x, 20 - 72.68 * scale, 1e-9);
    EXPECT_NEAR(path.elementAt(0).y, 20 - 74.68 * scale, 1e-9);
    EXPECT_LT(path.elementAt(0).x, 0); // clipped by the view's frame
    // Wide frames scale by their height.
    const QPainterPath wide = loopedA1Path(QRectF(0, 0, 220, 110));
    EXPECT_NEAR(wide.elementAt(0).x, 110 - 72.68, 1e-9);
    EXPECT_NEAR(wide.currentPosition().x(), 110 + 82.68, 1e-9);
}

} // namespace
} // namespace zoradur
