#include "Platform/Linux/UnixSignals.h"

#include "Support/SpinUntil.h"

#include <gtest/gtest.h>

#include <QList>

#include <csignal>

namespace zoradur {
namespace {

// A raised signal that was not caught would end this test process: that it goes on and the
// loop hears of the signal is the behaviour.
TEST(UnixSignals, TerminateAndInterruptReachTheEventLoopInsteadOfEndingTheProcess)
{
    for (const int signalNumber : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signalNumber);
        UnixSignals unixSignals;
        QList<int> received;
        QObject::connect(&unixSignals, &UnixSignals::interrupted,
                         [&received](int number) { received.append(number); });
        ASSERT_EQ(::raise(signalNumber), 0);
        EXPECT_TRUE(test::spinUntil([&received] { return !received.isEmpty(); }));
        EXPECT_EQ(received, QList<int>{signalNumber});
    }
}

TEST(UnixSignals, PutsTheDefaultHandlingBackWhenItGoes)
{
    {
        const UnixSignals unixSignals;
        struct sigaction current = {};
        sigaction(SIGTERM, nullptr, &current);
        EXPECT_NE(current.sa_handler, SIG_DFL);
    }
    for (const int signalNumber : {SIGTERM, SIGINT}) {
        struct sigaction current = {};
        sigaction(signalNumber, nullptr, &current);
        EXPECT_EQ(current.sa_handler, SIG_DFL) << signalNumber;
    }
}

} // namespace
} // namespace zoradur
