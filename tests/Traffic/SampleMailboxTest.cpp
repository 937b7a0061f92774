#include "Traffic/SampleMailbox.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <thread>

using namespace zoradur;

namespace {

TrafficSnapshot sampleAt(double seconds)
{
    return TrafficSnapshot{Date::fromSecondsSince1970(seconds), {}};
}

} // namespace

TEST(SampleMailbox, AppliesOnlyTheNewestSampleOfABusySpell)
{
    QObject store;
    QList<Date> applied;
    const auto mailbox = SampleMailbox::create(
        &store, [&](TrafficSnapshot sample) { applied.append(sample.timestamp); });

    // Delivered from the sampler's thread while the main thread is busy.
    std::thread sampler([&] {
        mailbox->deliver(sampleAt(1));
        mailbox->deliver(sampleAt(2));
    });
    sampler.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(applied, QList<Date>{Date::fromSecondsSince1970(2)});

    mailbox->deliver(sampleAt(3));
    QCoreApplication::processEvents();
    EXPECT_EQ(applied, (QList<Date>{Date::fromSecondsSince1970(2), Date::fromSecondsSince1970(3)}));
}

// A run's first sample replaced before it was applied must not turn the baselines of the
// run into counted traffic: the newer sample takes its mark.
TEST(SampleMailbox, AReplacedRunStartMarksTheSampleThatReplacesIt)
{
    QObject store;
    QList<bool> starts;
    const auto mailbox = SampleMailbox::create(
        &store, [&](TrafficSnapshot sample) { starts.append(sample.startsRun); });

    TrafficSnapshot first = sampleAt(1);
    first.startsRun = true;
    mailbox->deliver(first);
    mailbox->deliver(sampleAt(2));
    QCoreApplication::processEvents();
    mailbox->deliver(sampleAt(3));
    QCoreApplication::processEvents();
    EXPECT_EQ(starts, (QList<bool>{true, false}));
}

TEST(SampleMailbox, AppliesNothingOnceTheStoreIsGone)
{
    auto store = std::make_unique<QObject>();
    int applied = 0;
    const auto mailbox =
        SampleMailbox::create(store.get(), [&](const TrafficSnapshot &) { ++applied; });
    mailbox->deliver(sampleAt(1));
    store.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(applied, 0);
}
