#include "Platform/Linux/LinuxProcessSignals.h"

#include "FakeProcessSignals.h"
#include "FakeProcessTable.h"
#include "Support/QtPrinters.h"

#include <QFile>
#include <QList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

// One implementation with processes to hold: started by the subject, and ended by a signal.
class Subject
{
public:
    virtual ~Subject() = default;
    virtual ProcessSignals &processSignals() = 0;
    // A running process; 0 when none could be started.
    virtual qint32 start() = 0;
    // A pid that names no process.
    virtual qint32 endedPid() = 0;
    // Waits for the process to end and gives the signal that ended it (0: something else).
    virtual int endingSignal(qint32 pid) = 0;
};

class LinuxSubject final : public Subject
{
public:
    ~LinuxSubject() override
    {
        for (const pid_t child : std::as_const(m_children)) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
    }

    ProcessSignals &processSignals() override { return m_signals; }
    qint32 start() override
    {
        char *const arguments[] = {const_cast<char *>("/bin/sleep"), const_cast<char *>("30"),
                                   nullptr};
        pid_t child = 0;
        if (::posix_spawn(&child, "/bin/sleep", nullptr, nullptr, arguments, environ) != 0)
            return 0;
        m_children.append(child);
        return child;
    }
    qint32 endedPid() override
    {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0);
        ::waitpid(child, nullptr, 0);
        return child;
    }
    int endingSignal(qint32 pid) override
    {
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid)
            return 0;
        m_children.removeAll(pid);
        return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }

private:
    LinuxProcessSignals m_signals;
    QList<pid_t> m_children;
};

class FakeSubject final : public Subject
{
public:
    ProcessSignals &processSignals() override { return m_signals; }
    qint32 start() override
    {
        const qint32 pid = m_nextPid++;
        m_table.add({pid, 1, 501, u"sleep"_s, 1'700'000'000'000'000 + quint64(pid)});
        return pid;
    }
    qint32 endedPid() override { return 3999; }
    int endingSignal(qint32 pid) override
    {
        for (const auto &delivery : std::as_const(m_signals.deliveries)) {
            if (delivery.pid == pid) {
                m_table.remove(pid);
                return delivery.signal == ProcessSignal::kill ? SIGKILL : SIGTERM;
            }
        }
        return 0;
    }

private:
    test::FakeProcessTable m_table;
    test::FakeProcessSignals m_signals{m_table};
    qint32 m_nextPid = 4000;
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

class ProcessSignalsContract : public ::testing::TestWithParam<Implementation>
{
protected:
    void SetUp() override
    {
        if (std::string_view(GetParam().name) == "Linux" && !QFile::exists(u"/bin/sleep"_s))
            GTEST_SKIP() << "needs /bin/sleep";
        subject = GetParam().make();
    }

    std::unique_ptr<Subject> subject;
};

} // namespace

TEST_P(ProcessSignalsContract, HoldsOnlyProcessesThatRun)
{
    for (const qint32 pid : {subject->endedPid(), 0, -1}) {
        SCOPED_TRACE(pid);
        const Result<std::unique_ptr<ProcessHandle>> handle = subject->processSignals().open(pid);
        ASSERT_FALSE(handle.ok());
        EXPECT_FALSE(handle.message().isEmpty());
    }
}

TEST_P(ProcessSignalsContract, SignalsTheHeldProcessAndFailsOnceItHasEnded)
{
    const struct
    {
        ProcessSignal signal;
        int number;
    } rows[] = {{ProcessSignal::terminate, SIGTERM}, {ProcessSignal::kill, SIGKILL}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.number);
        const qint32 pid = subject->start();
        ASSERT_GT(pid, 0);
        Result<std::unique_ptr<ProcessHandle>> handle = subject->processSignals().open(pid);
        ASSERT_TRUE(handle.ok()) << qPrintable(handle.message());
        ASSERT_TRUE((*handle)->send(row.signal).ok());
        EXPECT_EQ(subject->endingSignal(pid), row.number);
        EXPECT_FALSE((*handle)->send(row.signal).ok());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Implementations, ProcessSignalsContract,
    ::testing::Values(Implementation{"Linux",
                                     [] {
                                         return std::make_unique<LinuxSubject>();
                                     }},
                      Implementation{"Fake",
                                     [] {
                                         return std::make_unique<FakeSubject>();
                                     }}),
    [](const ::testing::TestParamInfo<Implementation> &info) {
        return std::string(info.param.name);
    });
