#include "Models/SerialQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

using namespace zoradur;

TEST(SerialQueue, RunsJobsOneAtATimeInOrder)
{
    SerialQueue queue(QStringLiteral("co.orvel.zoradur.test"));
    std::vector<int> order;
    std::atomic<int> running = 0;
    bool overlapped = false;
    for (int i = 0; i < 100; ++i) {
        queue.async([&, i] {
            if (running.fetch_add(1) != 0)
                overlapped = true;
            order.push_back(i);
            running.fetch_sub(1);
        });
    }
    queue.drain();
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(order[static_cast<size_t>(i)], i);
    EXPECT_FALSE(overlapped);
}

TEST(SerialQueue, DrainWaitsOnlyForJobsQueuedBeforeIt)
{
    SerialQueue queue(QStringLiteral("co.orvel.zoradur.test"));
    std::atomic<bool> firstDone = false;
    queue.async([&] { firstDone = true; });
    queue.drain();
    EXPECT_TRUE(firstDone);
    bool onQueue = false;
    queue.async([&] { onQueue = queue.isCurrent(); });
    queue.drain();
    EXPECT_TRUE(onQueue);
    EXPECT_FALSE(queue.isCurrent());
}

TEST(SerialQueue, FinishesQueuedJobsWhenDestroyed)
{
    std::atomic<int> done = 0;
    {
        SerialQueue queue(QStringLiteral("co.orvel.zoradur.test"));
        for (int i = 0; i < 10; ++i)
            queue.async([&] { ++done; });
    }
    EXPECT_EQ(done, 10);
}
