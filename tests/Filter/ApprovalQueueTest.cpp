#include "ZoradurFilter/ApprovalQueue.h"

#include "Support/ManualClock.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

using Destination = PendingApproval::Destination;
using Queue = ApprovalQueue<int>;

Destination to(const char *host)
{
    return Destination{QString::fromUtf8(host), std::nullopt, u"443"_s};
}

class ApprovalQueueTest : public ::testing::Test
{
protected:
    ApprovalQueueTest()
    {
        queue.setResume([this](const int &flow, bool allowed) {
            released.append({flow, allowed});
        });
    }

    PendingApproval approval(std::optional<QString> site = std::nullopt,
                             std::optional<Destination> destination = std::nullopt,
                             quint32 uid = 501, QString app = u"com.example.app"_s) const
    {
        PendingApproval made;
        made.app = std::move(app);
        made.process = u"app"_s;
        made.uid = uid;
        made.requests = 1;
        made.waiting = 1;
        if (destination)
            made.destinations = {*destination};
        made.first = made.last = clock.now();
        made.site = std::move(site);
        made.approvalID = QUuid::createUuid();
        return made;
    }

    PendingApproval only(quint32 uid = 501)
    {
        const QList<PendingApproval> listed = queue.pending(uid, clock.now());
        EXPECT_EQ(listed.size(), 1);
        return listed.value(0);
    }

    static ApprovalAnswer answerTo(const PendingApproval &approval, bool allowed,
                                   std::optional<ApprovalAnswer::Scope> scope)
    {
        return ApprovalAnswer::to(approval, allowed, scope);
    }

    test::ManualClock clock;
    Queue queue{clock, false};
    QList<std::pair<int, bool>> released;
};

} // namespace

TEST_F(ApprovalQueueTest, RoomCountsKeysPerUserButAlwaysFitsAQueuedKey)
{
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(queue.hold(i, approval(std::nullopt, std::nullopt, 501,
                                           u"app"_s + QString::number(i)),
                               true));
    EXPECT_TRUE(queue.hasRoom(Queue::Key{501, u"app7"_s, std::nullopt}));
    EXPECT_FALSE(queue.hasRoom(Queue::Key{501, u"another"_s, std::nullopt}));
    EXPECT_TRUE(queue.hasRoom(Queue::Key{502, u"another"_s, std::nullopt}));
}

TEST(ApprovalQueue, TheFirstHoldStartsTheExpiryTimer)
{
    SystemClock clock;
    Queue queue(clock);
    EXPECT_FALSE(queue.isTimerRunning());
    queue.hold(1, PendingApproval{}, true);
    EXPECT_TRUE(queue.isTimerRunning());
}

TEST_F(ApprovalQueueTest, LaterHoldsMergeIntoOneApproval)
{
    const PendingApproval first = approval(u"mirror"_s, to("a.mirror"));
    ASSERT_TRUE(queue.hold(1, first, true));
    clock.advance(5);
    ASSERT_TRUE(queue.hold(2, approval(u"mirror"_s, to("b.mirror")), true));
    PendingApproval merged = only();
    EXPECT_EQ(merged.requests, 2);
    EXPECT_EQ(merged.waiting, 2);
    EXPECT_EQ(merged.first, first.first);
    EXPECT_EQ(merged.last, clock.now());
    EXPECT_EQ(merged.destinations, (QList<Destination>{to("a.mirror"), to("b.mirror")}));
    EXPECT_NE(merged.approvalID, first.approvalID);

    const auto idBefore = merged.approvalID;
    ASSERT_TRUE(queue.hold(3, approval(u"mirror"_s, to("b.mirror")), true));
    merged = only();
    EXPECT_EQ(merged.requests, 3);
    EXPECT_EQ(merged.destinations.size(), 2);
    EXPECT_EQ(merged.approvalID, idBefore);
}

TEST_F(ApprovalQueueTest, ListsAtMostTwentyDestinationsButHoldsEveryFlow)
{
    for (int i = 0; i < 21; ++i)
        queue.hold(i, approval(u"s"_s, Destination{u"h"_s + QString::number(i), {}, {}}), true);
    const PendingApproval merged = only();
    EXPECT_EQ(merged.destinations.size(), 20);
    EXPECT_EQ(merged.waiting, 21);
}

TEST_F(ApprovalQueueTest, RefusesAnAnswerToAnOlderFormButTakesOneWithoutAnIdentifier)
{
    const PendingApproval first = approval(u"mirror"_s, to("a.mirror"));
    queue.hold(1, first, true);
    queue.hold(2, approval(u"mirror"_s, to("b.mirror")), true);
    ApprovalAnswer stale = answerTo(first, true, std::nullopt);
    EXPECT_FALSE(queue.answer(stale, 501, clock.now()));
    EXPECT_TRUE(released.isEmpty());
    stale.approvalID.reset();
    EXPECT_TRUE(queue.answer(stale, 501, clock.now()));
    EXPECT_EQ(released, (QList<std::pair<int, bool>>{{1, true}, {2, true}}));
    EXPECT_TRUE(queue.pending(501, clock.now()).isEmpty());
}

TEST_F(ApprovalQueueTest, ASiteAnswerReleasesTheFlowsItCoversAndKeepsTheRest)
{
    queue.hold(1, approval(u"mirror"_s, to("a.mirror")), true);
    queue.hold(2, approval(u"mirror"_s, to("b.mirror")), true);
    const PendingApproval before = only();
    ApprovalAnswer answer = answerTo(before, false, ApprovalAnswer::Scope::host);
    answer.destinations = {to("a.mirror")};
    EXPECT_TRUE(queue.answer(answer, 501, clock.now()));
    EXPECT_EQ(released, (QList<std::pair<int, bool>>{{1, false}}));
    const PendingApproval after = only();
    EXPECT_EQ(after.waiting, 1);
    EXPECT_EQ(after.destinations, QList<Destination>{to("b.mirror")});
    EXPECT_NE(after.approvalID, before.approvalID);

    // Covering none still settles the question, with a new form, and is remembered.
    answer = answerTo(after, true, ApprovalAnswer::Scope::host);
    answer.destinations = {to("c.mirror")};
    EXPECT_TRUE(queue.answer(answer, 501, clock.now()));
    EXPECT_EQ(released.size(), 1);
    EXPECT_NE(only().approvalID, after.approvalID);
    EXPECT_EQ(queue.recentAnswer(501, u"com.example.app"_s, to("c.mirror")), true);
    EXPECT_FALSE(queue.hold(9, approval(u"mirror"_s, to("c.mirror")), true));
    EXPECT_TRUE(queue.hold(9, approval(u"mirror"_s, to("c.mirror")), false));
}

TEST_F(ApprovalQueueTest, AWholeAppAnswerIsRememberedForThirtySeconds)
{
    queue.hold(1, approval(u"site"_s, to("a.site")), true);
    EXPECT_FALSE(queue.answer(ApprovalAnswer{u"com.example.app"_s, {}, {}, true, {}, {}}, 501,
                              clock.now()))
        << "only a site-bearing entry is queued";
    queue.hold(2, approval(), true);
    EXPECT_TRUE(queue.answer(ApprovalAnswer{u"com.example.app"_s, {}, {}, true, {}, {}}, 501,
                             clock.now()));
    EXPECT_EQ(released, (QList<std::pair<int, bool>>{{2, true}}));
    const Queue::Key key{501, u"com.example.app"_s, std::nullopt};
    clock.advance(29.9);
    EXPECT_EQ(queue.recentDecision(key), true);
    EXPECT_FALSE(queue.hold(3, approval(), true));
    clock.advance(0.1);
    EXPECT_EQ(queue.recentDecision(key), std::nullopt);
    EXPECT_TRUE(queue.hold(3, approval(), true));
}

TEST_F(ApprovalQueueTest, ExpiryReleasesFlowsAfterAMinuteAndForgetsIdleEntries)
{
    queue.hold(1, approval(), true);
    clock.advance(59);
    queue.expire(clock.now());
    EXPECT_TRUE(released.isEmpty());
    clock.advance(1);
    queue.expire(clock.now());
    EXPECT_EQ(released, (QList<std::pair<int, bool>>{{1, false}}));
    EXPECT_EQ(only().waiting, 0);

    // An answer that names the current form still settles the emptied entry.
    queue.hold(2, approval(std::nullopt, std::nullopt, 502), true);
    clock.advance(60);
    queue.expire(clock.now());
    EXPECT_TRUE(queue.answer(answerTo(only(502), true, std::nullopt), 502, clock.now()));

    clock.advance(1800 - 60 - 60);
    queue.expire(clock.now());
    EXPECT_EQ(queue.pending(501, clock.now()).size(), 1);
    clock.advance(61);
    queue.expire(clock.now());
    EXPECT_TRUE(queue.pending(501, clock.now()).isEmpty());
}

TEST_F(ApprovalQueueTest, WatchingLastsFifteenSecondsAfterEachFetchAndListsOnlyTheUsersOwn)
{
    EXPECT_FALSE(queue.isWatched(501));
    queue.hold(1, approval(std::nullopt, std::nullopt, 501, u"b"_s), true);
    clock.advance(1);
    queue.hold(2, approval(std::nullopt, std::nullopt, 501, u"a"_s), true);
    queue.hold(3, approval(std::nullopt, std::nullopt, 502, u"c"_s), true);
    const QList<PendingApproval> listed = queue.pending(501, clock.now());
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed.at(0).app, u"b"_s);
    EXPECT_EQ(listed.at(1).app, u"a"_s);
    clock.advance(14.9);
    EXPECT_TRUE(queue.isWatched(501));
    EXPECT_FALSE(queue.isWatched(502));
    clock.advance(0.1);
    EXPECT_FALSE(queue.isWatched(501));
}
