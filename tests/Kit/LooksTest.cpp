#include "Kit/Looks.h"
#include "Kit/Theme.h"

#include <gtest/gtest.h>

namespace zoradur {
namespace {

TEST(Looks, MenuShadeFollowsContrastAndTransparencySettings)
{
    EXPECT_DOUBLE_EQ(Looks::menuShadeOpacity(0.42, false, false), 0.42);
    EXPECT_DOUBLE_EQ(Looks::menuShadeOpacity(0.42, true, false), 0.72);
    EXPECT_DOUBLE_EQ(Looks::menuShadeOpacity(0.8, true, false), 0.8);
    EXPECT_DOUBLE_EQ(Looks::menuShadeOpacity(0.42, true, true), 1.0);
    EXPECT_DOUBLE_EQ(Looks::glassGlowRadius(1000), 650);
    EXPECT_DOUBLE_EQ(Looks::glassGlowRadius(0), 1);
    EXPECT_DOUBLE_EQ(Looks::glassGlowRadius(300), 300);
}

TEST(Looks, ActionButtonFillFollowsTheFirstStateThatApplies)
{
    struct Row
    {
        const char *name;
        bool enabled;
        bool pressed;
        bool hovered;
        double filled;
        double plain;
    };
    const Row rows[] = {
        {"pressed wins over hover", true, true, true, 0.14, 0.11},
        {"hovered", true, false, true, 0.10, 0.055},
        {"idle", true, false, false, 0.065, 0.0},
        {"disabled ignores hover", false, false, true, 0.065, 0.0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_DOUBLE_EQ(Looks::actionFillOpacity(true, row.enabled, row.pressed, row.hovered),
                         row.filled);
        EXPECT_DOUBLE_EQ(Looks::actionFillOpacity(false, row.enabled, row.pressed, row.hovered),
                         row.plain);
    }
}

TEST(Looks, ActionButtonLabelBrightensItsTintAndFadesWhenDisabled)
{
    EXPECT_EQ(Looks::actionLabelColor({}, true, false), Theme::secondaryText());
    EXPECT_EQ(Looks::actionLabelColor({}, true, true), Theme::primaryText());
    EXPECT_EQ(Looks::actionLabelColor({}, false, true), Theme::secondaryText());
    EXPECT_EQ(Looks::actionLabelColor(Theme::red(), true, false), Theme::red());
    EXPECT_EQ(Looks::actionLabelColor(Theme::red(), true, true),
              Theme::brightened(Theme::red(), 0.12));
    EXPECT_DOUBLE_EQ(Looks::actionLabelOpacity(true, false), 1.0);
    EXPECT_DOUBLE_EQ(Looks::actionLabelOpacity(false, false), 0.4);
    // A running button that its caller disabled keeps its spinner fully visible.
    EXPECT_DOUBLE_EQ(Looks::actionLabelOpacity(false, true), 1.0);
}

TEST(Looks, ProminentPillChoiceAndWorkbenchStates)
{
    // Prominent without a fill turns lavender under the pointer, with a violet shadow.
    EXPECT_EQ(Looks::prominentFill({}, true, true), Theme::prominentHover());
    EXPECT_NEAR(Looks::prominentShadow({}, true, true).alphaF(), 0.3, 1e-3);
    EXPECT_EQ(Looks::prominentShadow({}, true, true).rgb(), Theme::accent().rgb());
    EXPECT_NEAR(Looks::prominentFill({}, false, true).alphaF(), 0.45, 1e-3);
    EXPECT_EQ(Looks::prominentShadow({}, false, true).alpha(), 0);
    // With a fill the colour stays and brightens.
    EXPECT_EQ(Looks::prominentFill(Theme::green(), true, true),
              Theme::brightened(Theme::green(), 0.08));
    EXPECT_EQ(Looks::prominentShadow(Theme::green(), true, true).rgb(), Theme::green().rgb());

    EXPECT_DOUBLE_EQ(Looks::pillFillOpacity(false, true, true), 0.06);
    EXPECT_DOUBLE_EQ(Looks::pillFillOpacity(true, true, true), 0.26);
    EXPECT_DOUBLE_EQ(Looks::pillFillOpacity(true, false, true), 0.2);
    EXPECT_DOUBLE_EQ(Looks::pillFillOpacity(true, false, false), 0.12);

    EXPECT_EQ(Looks::choiceLabelColor(false, false), Theme::secondaryText());
    EXPECT_NEAR(Looks::choiceFill(false, false, true).alphaF(), 0.035, 1e-3);
    EXPECT_NEAR(Looks::choiceFill(false, true, true).alphaF(), 0.06, 1e-3);
    EXPECT_EQ(Looks::choiceBorder(true).rgb(), Theme::accent().rgb());

    EXPECT_DOUBLE_EQ(Looks::workbenchFillOpacity(true, true), 0.12);
    EXPECT_DOUBLE_EQ(Looks::workbenchFillOpacity(false, true), 0.025);
    EXPECT_DOUBLE_EQ(Looks::workbenchScale(true, false), 0.96);
    EXPECT_DOUBLE_EQ(Looks::workbenchScale(true, true), 1.0);
}

TEST(Looks, SplitButtonColoursFollowFilled)
{
    const QColor tint = Theme::green();
    EXPECT_EQ(Looks::splitLabelColor(tint, true), Theme::splitFilledLabel());
    EXPECT_EQ(Looks::splitLabelColor(tint, false), tint);
    EXPECT_NEAR(Looks::splitDivider(tint, true).alphaF(), 0.18, 1e-3);
    EXPECT_EQ(Looks::splitDivider(tint, true).rgb(), Theme::splitFilledLabel().rgb());
    EXPECT_NEAR(Looks::splitDivider(tint, false).alphaF(), 0.22, 1e-3);
    EXPECT_EQ(Looks::splitHighlight(tint, true, true), Theme::alpha(Theme::white(), 0.16));
    EXPECT_EQ(Looks::splitHighlight(tint, false, true), Theme::alpha(tint, 0.1));
    EXPECT_EQ(Looks::splitHighlight(tint, true, false).alpha(), 0);
    EXPECT_EQ(Looks::splitBody(tint, false), Theme::alpha(tint, 0.15));
}

TEST(Looks, TogglesMenuRowsAndTableRows)
{
    EXPECT_EQ(Looks::switchKnob(true), Theme::ink());
    EXPECT_EQ(Looks::switchTrackBorder(true).alpha(), 0);
    EXPECT_EQ(Looks::switchTrack(true, Theme::accent()), Theme::accent());
    EXPECT_EQ(Looks::checkboxFill(true), Theme::accent());
    EXPECT_NEAR(Looks::pillToggleFill(true).alphaF(), 0.32, 1e-3);
    // The two field variants differ in their border only (and in measures).
    EXPECT_NEAR(Looks::fieldBorder(false).alphaF(), 0.08, 1e-3);
    EXPECT_EQ(Looks::fieldBorder(true).rgb(), Theme::accent().rgb());

    EXPECT_EQ(Looks::menuHoverTint(true, true, true), Theme::primaryText());
    EXPECT_EQ(Looks::menuHoverTint(true, true, false), Theme::secondaryText());
    EXPECT_FALSE(Looks::menuHoverTint(false, true, true).isValid());
    EXPECT_DOUBLE_EQ(Looks::menuHoverOpacity(true, false), 0.4);
    EXPECT_DOUBLE_EQ(Looks::menuHoverOpacity(false, false), 1.0);

    EXPECT_EQ(Looks::tableRowFill(true, true), Theme::alpha(Theme::accent(), 0.2));
    EXPECT_EQ(Looks::tableRowFill(false, true).alpha(), 0);
    EXPECT_NEAR(Looks::tableRowFill(false, false).alphaF(), 0.025, 1e-3);
}

} // namespace
} // namespace zoradur
