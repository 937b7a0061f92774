#include "Diagnostics/CommandRunner.h"
#include "Diagnostics/IdleCounters.h"
#include "Diagnostics/RegexCaptures.h"

#include "Support/QtPrinters.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <optional>

#include <signal.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

struct Finished
{
    CommandResult result;
    qint64 milliseconds = 0;
};

std::optional<Finished> runTool(const QString &path, const QStringList &arguments,
                                double timeout = 10, qsizetype limit = CommandRunner::defaultLimit)
{
    QObject context;
    std::optional<CommandResult> result;
    QElapsedTimer elapsed;
    elapsed.start();
    CommandRunner::run(path, arguments, timeout, limit, &context,
                       [&](CommandResult done) { result = std::move(done); });
    while (!result && elapsed.elapsed() < 20'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!result)
        return std::nullopt;
    return Finished{*result, elapsed.elapsed()};
}

std::optional<Finished> runShell(const QByteArray &script, double timeout = 10,
                                 qsizetype limit = CommandRunner::defaultLimit)
{
    return runTool(u"/bin/sh"_s, {u"-c"_s, QString::fromUtf8(script)}, timeout, limit);
}

} // namespace

TEST(CommandRunner, CollectsOutputAndErrorsWithTheStatus)
{
    struct Row
    {
        const char *name;
        QByteArray script;
        QString output;
        qint32 status;
    };
    const Row rows[] = {
        {"both streams in order", "echo out; echo err >&2; echo again", u"out\nerr\nagain\n"_s, 0},
        {"exit status", "echo failing; exit 3", u"failing\n"_s, 3},
        {"input is the null device", "cat; echo done", u"done\n"_s, 0},
        {"the C locale", "echo \"$LC_ALL $LANG\"", u"C C\n"_s, 0},
        {"invalid text repaired", "printf 'a\\377b'", u"a\uFFFDb"_s, 0},
        {"a character split between writes", "printf 'a\\303'; sleep 0.1; printf '\\251b'",
         u"a\u00e9b"_s, 0},
        {"a character cut short at the end", "printf 'a\\303'", u"a\uFFFD"_s, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<Finished> finished = runShell(row.script);
        ASSERT_TRUE(finished.has_value());
        EXPECT_EQ(finished->result, (CommandResult{row.output, row.status}));
    }
}

TEST(CommandRunner, ReportsAToolThatCannotStart)
{
    const std::optional<Finished> finished = runTool(u"/nonexistent/tool"_s, {});
    ASSERT_TRUE(finished.has_value());
    EXPECT_EQ(finished->result.status, -1);
    EXPECT_FALSE(finished->result.output.isEmpty());
}

TEST(CommandRunner, TerminatesAToolAtItsTimeOut)
{
    const std::optional<Finished> finished = runShell("echo started; exec sleep 30", 0.2);
    ASSERT_TRUE(finished.has_value());
    EXPECT_EQ(finished->result, (CommandResult{u"started\n"_s, SIGTERM}));
    EXPECT_LT(finished->milliseconds, 5'000);

    // A tool that ignores the request is killed.
    const std::optional<Finished> stubborn =
        runShell("trap '' TERM; echo started; while :; do sleep 0.05; done", 0.2);
    ASSERT_TRUE(stubborn.has_value());
    EXPECT_EQ(stubborn->result.status, SIGKILL);
    EXPECT_LT(stubborn->milliseconds, 5'000);
}

TEST(CommandRunner, KeepsNoMoreThanTheCap)
{
    const std::optional<Finished> finished =
        runShell("while :; do echo 0123456789; done", 30, 1000);
    ASSERT_TRUE(finished.has_value());
    EXPECT_EQ(finished->result.output.size(), 1000);
    EXPECT_NE(finished->result.status, 0);
    EXPECT_LT(finished->milliseconds, 5'000);

    // The cap falls inside a character: what was kept is repaired.
    const std::optional<Finished> cut = runShell("printf 'a\\303\\251b'", 10, 2);
    ASSERT_TRUE(cut.has_value());
    EXPECT_EQ(cut->result.output, u"a\uFFFD"_s);

    const std::optional<Finished> silent = runShell("echo ignored", 10, 0);
    ASSERT_TRUE(silent.has_value());
    EXPECT_EQ(silent->result.output, QString());
}

TEST(CommandRunner, CountsEachLaunchUnderTheToolsPath)
{
    const QMap<QString, qint64> before = IdleCounters::takeAll();
    Q_UNUSED(before);
    ASSERT_TRUE(runShell("true"));
    ASSERT_TRUE(runTool(u"/nonexistent/tool"_s, {}));
    const QMap<QString, qint64> counted = IdleCounters::takeAll();
    EXPECT_EQ(counted.value(u"launch /bin/sh"_s), 1);
    EXPECT_EQ(counted.value(u"launch /nonexistent/tool"_s), 1);
    EXPECT_TRUE(IdleCounters::takeAll().isEmpty());
    EXPECT_EQ(IdleCounters::reportLine({{u"runner poll"_s, 41}, {u"launch /usr/bin/ping"_s, 3}}),
              QByteArray("idle-counters launch /usr/bin/ping=3 runner poll=41\n"));
    EXPECT_EQ(IdleCounters::reportLine({}), QByteArray("idle-counters \n"));
}

TEST(RegexCaptures, TakesTheFirstGroupOfEveryMatch)
{
    EXPECT_EQ(regexCaptures(u"time=([0-9.]+)"_s, u"time=1.5 x time=2"_s),
              (QStringList{u"1.5"_s, u"2"_s}));
    EXPECT_TRUE(regexCaptures(u"time=[0-9]+"_s, u"time=1"_s).isEmpty());
    EXPECT_TRUE(regexCaptures(u"(unclosed"_s, u"(unclosed"_s).isEmpty());
    // A match in which the group took no part adds nothing.
    EXPECT_EQ(regexCaptures(u"a(b)?"_s, u"a ab"_s), QStringList{u"b"_s});
    // Many more patterns than the cache holds still answer alike.
    for (int i = 0; i < 600; ++i)
        ASSERT_EQ(regexCaptures(u"n(%1)"_s.arg(i), u"n%1"_s.arg(i)), QStringList{QString::number(i)});
    EXPECT_EQ(regexCaptures(u"time=([0-9.]+)"_s, u"time=3"_s), QStringList{u"3"_s});
}
