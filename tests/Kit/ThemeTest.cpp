#include "Kit/Theme.h"

#include <QFontInfo>

#include <gtest/gtest.h>

namespace zoradur {
namespace {

TEST(Theme, ColoursAreTheExactSrgbValuesAtFullOpacity)
{
    struct Row
    {
        const char *name;
        QColor color;
        double red;
        double green;
        double blue;
    };
    const Row rows[] = {
        {"primaryText", Theme::primaryText(), 0.93, 0.94, 0.99},
        {"secondaryText", Theme::secondaryText(), 0.75, 0.77, 0.84},
        {"accent", Theme::accent(), 0.69, 0.59, 0.98},
        {"blue", Theme::blue(), 0.4, 0.7, 0.98},
        {"red", Theme::red(), 0.88, 0.52, 0.46},
        {"green", Theme::green(), 0.42, 0.82, 0.58},
        {"amber", Theme::amber(), 0.96, 0.76, 0.42},
        {"ink", Theme::ink(), 0.065, 0.07, 0.115},
        {"paper", Theme::paper(), 0.953, 0.953, 0.969},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.color.spec(), QColor::Rgb);
        EXPECT_NEAR(row.color.redF(), row.red, 1e-4);
        EXPECT_NEAR(row.color.greenF(), row.green, 1e-4);
        EXPECT_NEAR(row.color.blueF(), row.blue, 1e-4);
        EXPECT_EQ(row.color.alphaF(), 1.0f);
    }
}

TEST(Theme, TranslucentVariantsAndBrightnessKeepTheHue)
{
    const QColor faint = Theme::alpha(Theme::white(), 0.035);
    EXPECT_NEAR(faint.alphaF(), 0.035, 1e-3);
    EXPECT_EQ(faint.rgb(), Theme::white().rgb());
    // An opacity applied twice multiplies.
    EXPECT_NEAR(Theme::alpha(faint, 0.5).alphaF(), 0.0175, 1e-3);

    const QColor lifted = Theme::brightened(Theme::accent(), 0.12);
    EXPECT_NEAR(lifted.redF(), 0.81, 1e-3);
    EXPECT_NEAR(lifted.blueF(), 1.0, 1e-6); // clamped
    EXPECT_FALSE(Theme::hasColor(Theme::noColor()));
}

TEST(Theme, BodyFontIsMediumAtElevenAndAHalfPoints)
{
    const QFont body = Theme::bodyFont();
    EXPECT_EQ(body.family(), Theme::fontFamily());
    EXPECT_EQ(body.weight(), QFont::Medium);
    EXPECT_NEAR(QFontInfo(body).pixelSize(), 11.5, 0.6);
}

} // namespace
} // namespace zoradur
