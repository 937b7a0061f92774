#include "Platform/Linux/LinuxContinuousTimers.h"

#include "FakeContinuousTimers.h"
#include "Support/SpinUntil.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

using namespace zoradur;

namespace {

// One implementation with a way to let time pass.
class Subject
{
public:
    virtual ~Subject() = default;
    virtual ContinuousTimers &timers() = 0;
    virtual void pass(double seconds) = 0;
};

class LinuxSubject final : public Subject
{
public:
    ContinuousTimers &timers() override { return m_timers; }
    void pass(double seconds) override
    {
        QTimer elapsed;
        elapsed.setSingleShot(true);
        elapsed.start(std::chrono::milliseconds(qint64(seconds * 1000)));
        test::spinUntil([&elapsed] { return !elapsed.isActive(); });
        // The answer comes in a turn of its own.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }

private:
    LinuxContinuousTimers m_timers;
};

class FakeSubject final : public Subject
{
public:
    ContinuousTimers &timers() override { return m_timers; }
    void pass(double seconds) override { m_timers.advance(seconds); }

private:
    test::ManualClock m_clock;
    test::FakeContinuousTimers m_timers{m_clock};
};

struct Implementation
{
    const char *name;
    std::function<std::unique_ptr<Subject>()> make;

    friend void PrintTo(const Implementation &implementation, std::ostream *out)
    {
        *out << implementation.name;
    }
};

class ContinuousTimersContract : public ::testing::TestWithParam<Implementation>
{
protected:
    std::unique_ptr<Subject> subject = GetParam().make();
    QObject context;
};

} // namespace

TEST_P(ContinuousTimersContract, FiresOnceWhenItsTimeHasPassed)
{
    int fired = 0;
    const auto wait = subject->timers().after(0.03, &context, [&fired] { ++fired; });
    subject->pass(0.01);
    EXPECT_EQ(fired, 0);
    subject->pass(0.05);
    EXPECT_EQ(fired, 1);
    subject->pass(0.05);
    EXPECT_EQ(fired, 1);
}

TEST_P(ContinuousTimersContract, ADroppedWaitOrAGoneContextNeverFires)
{
    int fired = 0;
    auto dropped = subject->timers().after(0.01, &context, [&fired] { ++fired; });
    auto orphan = std::make_unique<QObject>();
    const auto orphaned = subject->timers().after(0.01, orphan.get(), [&fired] { ++fired; });
    dropped.reset();
    orphan.reset();
    subject->pass(0.05);
    EXPECT_EQ(fired, 0);
}

TEST_P(ContinuousTimersContract, AWaitMayDropItselfWhenItFires)
{
    std::unique_ptr<ContinuousTimers::Wait> wait;
    int fired = 0;
    wait = subject->timers().after(0.0, &context, [&wait, &fired] {
        wait.reset();
        ++fired;
    });
    subject->pass(0.02);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(wait);
}

INSTANTIATE_TEST_SUITE_P(
    Implementations, ContinuousTimersContract,
    ::testing::Values(Implementation{"Linux", [] { return std::make_unique<LinuxSubject>(); }},
                      Implementation{"Fake", [] { return std::make_unique<FakeSubject>(); }}),
    [](const ::testing::TestParamInfo<Implementation> &info) {
        return std::string(info.param.name);
    });
