#include "Kit/FocusVisibility.h"
#include "Kit/HoverExplanationState.h"
#include "Kit/Looks.h"
#include "Kit/RecheckState.h"
#include "Kit/SegmentOption.h"
#include "Kit/Theme.h"

#include <QVariantList>

#include <gtest/gtest.h>

namespace zoradur {
namespace {

TEST(FocusVisibility, TabShowsRingsAndPointerInputHidesThem)
{
    using Input = FocusVisibility::Input;
    struct Row
    {
        const char *name;
        bool before;
        Input input;
        bool after;
    };
    const Row rows[] = {
        {"tab", false, Input::keyPress(Qt::Key_Tab, false), true},
        {"shift-tab", false, Input::keyPress(Qt::Key_Backtab, false), true},
        {"tab to switch windows", false, Input::keyPress(Qt::Key_Tab, true), false},
        {"letters leave keyboard mode on", true, Input::keyPress(Qt::Key_A, false), true},
        {"arrows leave it off", false, Input::keyPress(Qt::Key_Down, false), false},
        {"a click turns it off", true, Input::pointer(), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        FocusVisibility visibility{row.before};
        visibility.note(row.input);
        EXPECT_EQ(visibility.keyboard, row.after);
    }
}

TEST(HoverExplanationState, OpensAfterARestOrAtOnceOnAClick)
{
    HoverExplanationState state;
    state.hoverChanged(true);
    EXPECT_TRUE(state.pending());
    const int firstDelay = state.token();
    // Leaving before the delay: nothing opens, and the late delay does nothing.
    state.hoverChanged(false);
    state.delayElapsed(firstDelay);
    EXPECT_FALSE(state.showing());

    state.hoverChanged(true);
    state.delayElapsed(state.token());
    EXPECT_TRUE(state.showing());
    state.hoverChanged(false);
    EXPECT_FALSE(state.showing());

    // A click while pending opens at once; the cancelled delay does not open it again after a
    // second click closed it.
    state.hoverChanged(true);
    const int pendingDelay = state.token();
    state.tapped();
    EXPECT_TRUE(state.showing());
    state.tapped();
    state.delayElapsed(pendingDelay);
    EXPECT_FALSE(state.showing());
}

TEST(RecheckState, NeverStartsTheCheckTwice)
{
    RecheckState state;
    state.setBusy(true);
    EXPECT_FALSE(state.begin());
    EXPECT_TRUE(state.working());
    state.setBusy(false);
    EXPECT_TRUE(state.begin());
    EXPECT_TRUE(state.running());
    EXPECT_FALSE(state.begin());
    state.finish();
    EXPECT_FALSE(state.working());
}

TEST(SegmentBadge, DotsCompareByColourAndQuietnessSpinnersAlwaysMatch)
{
    using Kind = SegmentBadge::Kind;
    const SegmentBadge red{Kind::dot, Theme::red(), false};
    EXPECT_EQ(red, (SegmentBadge{Kind::dot, Theme::red(), false}));
    EXPECT_NE(red, (SegmentBadge{Kind::dot, Theme::red(), true}));
    EXPECT_NE(red, (SegmentBadge{Kind::dot, Theme::amber(), false}));
    EXPECT_EQ((SegmentBadge{Kind::spinner, Theme::red(), false}),
              (SegmentBadge{Kind::spinner, Theme::blue(), true}));
    EXPECT_NE(red, (SegmentBadge{Kind::spinner, Theme::red(), false}));
    EXPECT_DOUBLE_EQ((SegmentBadge{Kind::dot, Theme::red(), true}).dotOpacity(), 0.45);
    EXPECT_DOUBLE_EQ((SegmentBadge{Kind::dot, Theme::red(), true}).glowOpacity(), 0.0);
    EXPECT_DOUBLE_EQ(red.glowOpacity(), 0.6);
}

TEST(SegmentedControl, FindsTheChosenOptionAndSizesCompactAndFullWidthControls)
{
    SegmentOption on;
    on.setProperty("value", true);
    SegmentOption off;
    off.setProperty("value", false);
    const QVariantList options{QVariant::fromValue<QObject *>(&on),
                               QVariant::fromValue<QObject *>(&off)};
    EXPECT_EQ(Looks::segmentIndex(options, false), 1);
    EXPECT_EQ(Looks::segmentIndex(options, QStringLiteral("maybe")), -1);

    EXPECT_DOUBLE_EQ(Looks::segmentFontSize(true), 10.5);
    EXPECT_DOUBLE_EQ(Looks::segmentHorizontalPadding(false, true), 8);
    EXPECT_DOUBLE_EQ(Looks::segmentHorizontalPadding(false, false), 11);
    EXPECT_DOUBLE_EQ(Looks::segmentHorizontalPadding(true, true), 4);
    EXPECT_DOUBLE_EQ(Looks::segmentVerticalPadding(true), 3);
    EXPECT_DOUBLE_EQ(Looks::segmentTrackPadding(true), 2);
}

} // namespace
} // namespace zoradur
