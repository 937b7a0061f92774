#include "FilterControl/ProcessLiveness.h"

#include "FakeProcessTable.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The pid of a child that has exited and been reaped, so no process holds it.
qint32 exitedPid()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TemporaryRule boundTo(qint32 pid, std::optional<Date> started = std::nullopt)
{
    TemporaryRule rule;
    rule.allowed = true;
    rule.expires = Date::fromSecondsSince1970(4e9);
    rule.pid = pid;
    rule.pidStarted = started;
    return rule;
}

} // namespace

TEST(ProcessLiveness, TellsRunningFromGoneProcesses)
{
    EXPECT_TRUE(processAlive(qint32(::getpid())));
    // The init process belongs to root: the check is refused, yet the process exists.
    EXPECT_TRUE(processAlive(1));
    EXPECT_FALSE(processAlive(0));
    EXPECT_FALSE(processAlive(-5));
    EXPECT_FALSE(processAlive(exitedPid()));
}

TEST(ProcessLiveness, PrunesRulesOfExitedProcessesOnly)
{
    const qint32 self = qint32(::getpid());
    const Date started = Date::fromSecondsSince1970(1'700'000'000.0);
    FakeProcessTable table;
    table.setStartTime(self, started);

    TemporaryRule unbound = boundTo(0);
    unbound.pid.reset();
    QMap<QString, TemporaryRule> rules{
        {u"Work|a"_s, unbound},
        {u"Work|b"_s, boundTo(self)},
        {u"Work|c"_s, boundTo(self, started)},
        {u"Work|d"_s, boundTo(exitedPid())},
        {u"Work|e"_s, boundTo(0)},
        {u"Work|f"_s, boundTo(self, started.addingSeconds(3))}, // the pid was reused
    };
    EXPECT_TRUE(pruneExitedProcessRules(rules, table));
    EXPECT_EQ(rules.keys(), (QStringList{u"Work|a"_s, u"Work|b"_s, u"Work|c"_s}));

    const QMap<QString, TemporaryRule> before = rules;
    EXPECT_FALSE(pruneExitedProcessRules(rules, table));
    EXPECT_EQ(rules, before);
}
