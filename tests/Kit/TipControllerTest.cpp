#include "Kit/TipController.h"
#include "Kit/TipPlacement.h"

#include "Support/ManualClock.h"
#include "Support/QtPrinters.h"

#include <QCoreApplication>
#include <QApplicationStateChangeEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

using State = TipController::State;

class TipControllerTest : public testing::Test
{
protected:
    void rest(double seconds)
    {
        clock.advance(seconds);
        tips.tick(clock.monotonicSeconds());
    }

    test::ManualClock clock;
    TipController tips{clock};
    QSignalSpy shown{&tips, &TipController::showRequested};
};

TEST_F(TipControllerTest, ShowsOnlyAfterThePointerHasRested)
{
    tips.schedule(u"Clear search"_s);
    EXPECT_EQ(tips.state(), State::waiting);
    EXPECT_TRUE(tips.monitorsInstalled());
    rest(0.44);
    EXPECT_EQ(shown.count(), 0);
    rest(0.02);
    EXPECT_EQ(tips.state(), State::showing);
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.at(0).at(0).toString(), u"Clear search"_s);
    rest(1);
    EXPECT_EQ(shown.count(), 1);
}

TEST_F(TipControllerTest, LeavingBeforeTheDelayShowsNothing)
{
    const QUuid id = tips.schedule(u"Tip"_s);
    rest(0.2);
    tips.dismiss(id);
    rest(1);
    EXPECT_EQ(shown.count(), 0);
    EXPECT_EQ(tips.state(), State::idle);
    EXPECT_FALSE(tips.monitorsInstalled());
}

TEST_F(TipControllerTest, ALateDismissOfAnOlderViewChangesNothing)
{
    const QUuid first = tips.schedule(u"A"_s);
    rest(0.3);
    tips.schedule(u"B"_s);
    tips.dismiss(first);
    rest(0.3);
    EXPECT_EQ(shown.count(), 0); // B's own delay has not passed yet
    rest(0.2);
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.at(0).at(0).toString(), u"B"_s);
}

TEST_F(TipControllerTest, AVisibleTipStaysUntilTheNewDelayThenMoves)
{
    tips.schedule(u"A"_s);
    rest(0.5);
    tips.schedule(u"B"_s);
    EXPECT_EQ(tips.state(), State::showing);
    rest(0.5);
    ASSERT_EQ(shown.count(), 2);
    EXPECT_EQ(shown.at(1).at(0).toString(), u"B"_s);
}

TEST_F(TipControllerTest, AnyPressKeyOrScrollHidesTheTipAndStillReachesItsTarget)
{
    QObject target;
    std::vector<std::unique_ptr<QEvent>> events;
    events.push_back(std::make_unique<QMouseEvent>(QEvent::MouseButtonPress, QPointF(1, 1),
                                                   QPointF(1, 1), Qt::RightButton, Qt::RightButton,
                                                   Qt::NoModifier));
    events.push_back(std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
    events.push_back(std::make_unique<QWheelEvent>(QPointF(1, 1), QPointF(1, 1), QPoint(),
                                                   QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                                                   Qt::NoScrollPhase, false));
    for (const auto &event : events) {
        SCOPED_TRACE(static_cast<int>(event->type()));
        tips.schedule(u"Tip"_s);
        rest(0.5);
        QSignalSpy hidden(&tips, &TipController::hidden);
        event->setAccepted(false);
        QCoreApplication::sendEvent(&target, event.get());
        EXPECT_EQ(hidden.count(), 1);
        EXPECT_EQ(tips.state(), State::idle);
        EXPECT_FALSE(tips.monitorsInstalled());
    }
}

TEST_F(TipControllerTest, AnotherApplicationTakingTheFocusHidesTheTip)
{
    tips.schedule(u"Tip"_s);
    rest(0.5);
    QApplicationStateChangeEvent active(Qt::ApplicationActive);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &active);
    EXPECT_EQ(tips.state(), State::showing);
    QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &inactive);
    EXPECT_EQ(tips.state(), State::idle);
}

TEST(TipPlacement, KeepsTheTipOnTheScreenBesideThePointer)
{
    const QRectF screen(0, 0, 1000, 800);
    const QSizeF tip(120, 30);
    struct Row
    {
        const char *name;
        QRectF frame;
        QPointF pointer;
        QPointF origin;
    };
    const Row rows[] = {
        {"below and right of the pointer", screen, {100, 100}, {102, 118}},
        {"above near the bottom", screen, {100, 760}, {102, 760 - 14 - 30}},
        {"pulled left near the right edge", screen, {990, 100}, {1000 - 120 - 4, 118}},
        {"left margin wins on a narrow screen", QRectF(0, 0, 100, 800), {50, 100}, {4, 118}},
        {"inside a second display", QRectF(1000, 0, 800, 600), {1790, 590}, {1800 - 124, 590 - 44}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TipPlacement::origin(row.pointer, row.frame, tip), row.origin);
    }
}

TEST(TipPlacement, TextWrapsAtTwoHundredAndEightyPoints)
{
    EXPECT_DOUBLE_EQ(TipPlacement::textWidth(40.2), 43);
    EXPECT_DOUBLE_EQ(TipPlacement::textWidth(500), 280);
}

} // namespace
} // namespace zoradur
