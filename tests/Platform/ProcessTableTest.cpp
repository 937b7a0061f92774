#include "Platform/Clock.h"
#include "Platform/Linux/LinuxProcessTable.h"

#include "FakeProcessTable.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string_view>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

// A child that has exited and been reaped: its pid names no process.
qint32 exitedPid()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

struct Implementation
{
    const char *name;
    // Makes the table; it must know the calling process.
    std::function<std::unique_ptr<ProcessTable>(qint32 ownPid, Date now)> make;

    friend void PrintTo(const Implementation &implementation, std::ostream *out)
    {
        *out << implementation.name;
    }
};

class ProcessTableContract : public ::testing::TestWithParam<Implementation>
{
protected:
    void SetUp() override
    {
        if (std::string_view(GetParam().name) == "Linux" && !QFile::exists(u"/proc/self/stat"_s))
            GTEST_SKIP() << "no /proc on this system";
        table = GetParam().make(ownPid, now);
    }

    const qint32 ownPid = static_cast<qint32>(::getpid());
    const Date now = SystemClock().now();
    std::unique_ptr<ProcessTable> table;
};

} // namespace

TEST_P(ProcessTableContract, GivesALiveProcessAStableStartInThePast)
{
    const std::optional<Date> started = table->startTime(ownPid);
    ASSERT_TRUE(started);
    // Start times are read in clock ticks from a boot time of whole seconds.
    EXPECT_LE(*started, now.addingSeconds(1.0));
    EXPECT_GT(*started, Date::fromSecondsSince1970(0));
    EXPECT_EQ(table->startTime(ownPid), started);
    // The start time alone and the whole record agree to the microsecond.
    EXPECT_EQ(table->record(ownPid)->started(), *started);
}

TEST_P(ProcessTableContract, HasNothingForNonPositiveOrExitedProcesses)
{
    for (const qint32 pid : {0, -1, exitedPid()}) {
        SCOPED_TRACE(pid);
        EXPECT_EQ(table->startTime(pid), std::nullopt);
        EXPECT_EQ(table->record(pid), std::nullopt);
        EXPECT_EQ(table->executablePath(pid), std::nullopt);
        EXPECT_EQ(table->arguments(pid), std::nullopt);
    }
}

TEST_P(ProcessTableContract, DescribesTheCallingProcess)
{
    const std::optional<ProcessRecord> own = table->record(ownPid);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->parentPid, static_cast<qint32>(::getppid()));
    EXPECT_EQ(own->uid, static_cast<quint32>(::getuid()));
    EXPECT_EQ(table->executablePath(ownPid), QCoreApplication::applicationFilePath());
    EXPECT_EQ(table->processName(ownPid), u"PlatformTests"_s);
    // The test runner takes its own flags out of Qt's list, so only the program is compared.
    const std::optional<QStringList> arguments = table->arguments(ownPid);
    ASSERT_TRUE(arguments && !arguments->isEmpty());
    EXPECT_EQ(arguments->first(), QCoreApplication::arguments().first());
    EXPECT_TRUE(table->processIds().contains(ownPid));
}

INSTANTIATE_TEST_SUITE_P(
    Implementations, ProcessTableContract,
    ::testing::Values(Implementation {"Linux",
                                      [](qint32, Date) {
                                          return std::make_unique<LinuxProcessTable>();
                                      }},
                      Implementation {"Fake",
                                      [](qint32 ownPid, Date now) {
                                          auto fake = std::make_unique<test::FakeProcessTable>();
                                          fake->add(ProcessRecord{ownPid, static_cast<qint32>(::getppid()),
                                                                  static_cast<quint32>(::getuid()),
                                                                  u"PlatformTests"_s, 0},
                                                    QCoreApplication::applicationFilePath(),
                                                    QCoreApplication::arguments());
                                          fake->setStartTime(ownPid, now.addingSeconds(-5));
                                          return fake;
                                      }}),
    [](const ::testing::TestParamInfo<Implementation> &info) {
        return std::string(info.param.name);
    });

TEST(LinuxProcessTable, ReadsProcessesWhoseNameHoldsSpacesAndParentheses)
{
    if (!QFile::exists(u"/proc/self/stat"_s))
        GTEST_SKIP() << "no /proc on this system";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const Date before = SystemClock().now();
    const pid_t child = ::fork();
    if (child == 0) {
        // The kernel keeps 15 bytes of the name.
        ::prctl(PR_SET_NAME, "a) 1 2 (b) 3", 0, 0, 0);
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(ready[1], &byte, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);

    const std::optional<Date> started = LinuxProcessTable().startTime(child);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    ASSERT_TRUE(started);
    EXPECT_GE(*started, before.addingSeconds(-2.0));
    EXPECT_LE(*started, SystemClock().now().addingSeconds(1.0));
}
