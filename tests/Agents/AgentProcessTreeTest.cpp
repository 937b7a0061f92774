#include "Agents/AgentProcessTree.h"

#include "FakeForkWatcher.h"
#include "FakeProcessSource.h"
#include "Support/ManualClock.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

const Date t0 = Date::fromSecondsSince1970(1'750'000'000.0);

Date started(double seconds)
{
    return t0.addingSeconds(-seconds);
}

class AgentTree : public ::testing::Test
{
protected:
    AgentTree()
    {
        // launchd-like init, a shell, the agent, its node child and a curl below that.
        source.add(1, 0, u"systemd"_s, started(9000));
        source.add(50, 1, u"bash"_s, started(600), u"/usr/bin/bash"_s);
        source.add(100, 50, u"claude"_s, started(500), u"/home/ada/.local/bin/claude"_s,
                   QStringList{u"claude"_s}, u"/home/ada/src/zoradur"_s);
        source.add(200, 100, u"node"_s, started(400), u"/usr/bin/node"_s,
                   QStringList{u"node"_s, u"server.js"_s});
        source.add(300, 200, u"curl"_s, started(300), u"/usr/bin/curl"_s);
        source.add(400, 50, u"vim"_s, started(200), u"/usr/bin/vim"_s);
    }

    QString rootKey() const { return AgentProcessTree::key(100, started(500)); }
    std::optional<QString> runOf(qint32 pid, Date now)
    {
        const std::optional<AgentProcessTree::Member> member = tree.member(pid, now);
        return member ? std::optional<QString>(member->root) : std::nullopt;
    }

    FakeProcessSource source;
    ManualClock clock{t0};
    AgentProcessTree tree{source, clock};
};

TEST(AgentProcessKey, NamesAProcessByPidAndStartInWholeMilliseconds)
{
    EXPECT_EQ(AgentProcessTree::key(42, Date::fromSecondsSince1970(1'700'000'000.1239)),
              u"42@1700000000123"_s);
    // Read through microseconds, so a start that is not exact in binary keeps its millisecond.
    EXPECT_EQ(AgentProcessTree::key(42, Date::fromSecondsSince1970(1'750'000'000.123)),
              u"42@1750000000123"_s);
    EXPECT_EQ(AgentProcessTree::key(42, std::nullopt), u"42@?"_s);
}

TEST_F(AgentTree, FindsTheAgentAndAttributesItsDescendants)
{
    tree.update(t0);
    const QList<AgentProcessTree::Root> roots = tree.currentRoots();
    ASSERT_EQ(roots.size(), 1);
    EXPECT_EQ(roots.first().agent.id, u"claude"_s);
    EXPECT_EQ(roots.first().cwd, u"/home/ada/src/zoradur"_s);
    EXPECT_TRUE(tree.scanned());

    EXPECT_EQ(runOf(300, t0), rootKey());
    EXPECT_EQ(tree.member(300, t0)->process, u"curl"_s);
    EXPECT_EQ(runOf(100, t0), rootKey());
    EXPECT_EQ(runOf(400, t0), std::nullopt);
    EXPECT_EQ(runOf(50, t0), std::nullopt);
    EXPECT_EQ(tree.active(), QSet<QString>{rootKey()});
}

TEST_F(AgentTree, ReadsArgumentsOnlyWhereTheyDecideAndJudgesEachProcessOnce)
{
    tree.rescan(t0);
    // claude (a known name) and node (an interpreter); not bash, curl or vim.
    EXPECT_EQ(source.argumentReads(), 2);
    tree.rescan(t0.addingSeconds(5));
    EXPECT_EQ(source.argumentReads(), 2);
}

TEST_F(AgentTree, RescansAtMostEveryFiveSeconds)
{
    tree.update(t0);
    source.add(500, 50, u"codex"_s, started(1), u"/usr/local/bin/codex"_s);
    tree.update(t0.addingSeconds(4.9));
    EXPECT_EQ(tree.currentRoots().size(), 1);
    tree.update(t0.addingSeconds(5));
    EXPECT_EQ(tree.currentRoots().size(), 2);
    // A clock set back does not stop the scans.
    source.add(600, 50, u"gemini"_s, started(1), u"/usr/local/bin/gemini"_s);
    tree.update(t0.addingSeconds(-60));
    EXPECT_EQ(tree.currentRoots().size(), 3);
}

TEST_F(AgentTree, AnAgentStartedInsideAnotherIsItsOwnRun)
{
    source.add(250, 200, u"codex"_s, started(100), u"/usr/local/bin/codex"_s);
    source.add(260, 250, u"git"_s, started(50), u"/usr/bin/git"_s);
    tree.update(t0);
    EXPECT_EQ(runOf(260, t0), AgentProcessTree::key(250, started(100)));
    EXPECT_EQ(runOf(250, t0), AgentProcessTree::key(250, started(100)));
}

TEST_F(AgentTree, APidReusedByAnotherProcessIsJudgedAfresh)
{
    tree.update(t0);
    ASSERT_EQ(runOf(300, t0), rootKey());

    // curl exits and its pid goes to an unrelated process.
    source.add(300, 50, u"make"_s, started(-1), u"/usr/bin/make"_s);
    EXPECT_EQ(runOf(300, t0.addingSeconds(1)), std::nullopt);
    tree.update(t0.addingSeconds(2));
    EXPECT_EQ(runOf(300, t0.addingSeconds(2)), std::nullopt);

    // The agent exits and its pid goes to a shell: no root is left.
    source.remove(200);
    source.add(100, 50, u"bash"_s, started(-3), u"/usr/bin/bash"_s);
    tree.update(t0.addingSeconds(10));
    EXPECT_TRUE(tree.currentRoots().isEmpty());
    EXPECT_FALSE(tree.isAlive(rootKey()));
}

TEST_F(AgentTree, ARunOutlivesItsRootWhileAChildRuns)
{
    tree.update(t0);
    // The agent exits; its child is re-parented to init and keeps running.
    source.remove(100);
    source.setParent(200, 1);
    tree.update(t0.addingSeconds(5));
    EXPECT_TRUE(tree.currentRoots().isEmpty());
    EXPECT_TRUE(tree.isActive(rootKey()));
    EXPECT_EQ(runOf(300, t0.addingSeconds(5)), rootKey());

    // Once the children exit too, the run has no live process.
    source.remove(200);
    source.remove(300);
    tree.update(t0.addingSeconds(6));
    EXPECT_FALSE(tree.isActive(rootKey()));
}

TEST(AgentTreeMembers, AGoneMemberKeepsItsRunForThirtySecondsAfterItWasLastSeen)
{
    const struct
    {
        const char *name;
        double after;
        bool kept;
    } rows[]{{"29.9 seconds later", 29.9, true}, {"30 seconds later", 30.0, false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FakeProcessSource source;
        ManualClock clock{t0};
        AgentProcessTree tree(source, clock);
        source.add(100, 1, u"claude"_s, started(10), u"/usr/bin/claude"_s);
        source.add(200, 100, u"node"_s, started(5));
        tree.update(t0);
        source.remove(200);
        tree.refresh(t0.addingSeconds(row.after));
        EXPECT_EQ(tree.member(200, t0.addingSeconds(row.after)).has_value(), row.kept);
    }
}

TEST_F(AgentTree, ALineageWalkStopsAfterThirtyTwoProcesses)
{
    // A chain under the agent, walked upwards without a refresh.
    const struct
    {
        const char *name;
        int depth;
        bool found;
    } rows[]{{"the agent is the 31st ancestor", 31, true},
             {"the agent is the 32nd ancestor", 32, false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FakeProcessSource chain;
        chain.add(1000, 1, u"claude"_s, started(900), u"/usr/bin/claude"_s);
        for (int level = 1; level <= row.depth; ++level)
            chain.add(1000 + level, 1000 + level - 1, u"sh"_s, started(900 - level));
        AgentProcessTree walked(chain, clock);
        walked.rescan(t0);
        const qint32 deepest = 1000 + row.depth;
        EXPECT_EQ(walked.member(deepest, t0).has_value(), row.found);
        // A miss is remembered: the process stays outside while the roots stay the same.
        if (!row.found) {
            chain.setParent(deepest, 1000);
            EXPECT_FALSE(walked.member(deepest, t0).has_value());
        }
    }
}

TEST_F(AgentTree, TellsWhetherAKeyStillNamesARunningProcess)
{
    source.add(700, 50, u"sleep"_s, std::nullopt);
    EXPECT_TRUE(tree.isAlive(AgentProcessTree::key(100, started(500))));
    EXPECT_TRUE(tree.isAlive(u"700@?"_s));
    for (const QString &key : {u"100@1"_s, u"100"_s, u"x@1"_s, u"@"_s, QString()}) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_FALSE(tree.isAlive(key));
    }
}

TEST_F(AgentTree, NamesTheDesktopAppTheAgentRunsIn)
{
    source.add(50, 1, u"Electron"_s, started(600),
               u"/Applications/Visual Studio Code.app/Contents/MacOS/Electron"_s);
    tree.rescan(t0);
    ASSERT_EQ(tree.currentRoots().size(), 1);
    EXPECT_EQ(tree.currentRoots().first().hostApp, u"VS Code"_s);
}

TEST(AgentTreeForks, ForkEventsAddChildrenAndExecsRenameThem)
{
    FakeProcessSource source;
    ManualClock clock{t0};
    auto owned = std::make_unique<FakeForkWatcher>();
    FakeForkWatcher &forks = *owned;
    AgentProcessTree tree(source, clock, std::move(owned));
    source.add(100, 1, u"claude"_s, started(10), u"/usr/bin/claude"_s);
    tree.update(t0);
    EXPECT_TRUE(forks.watched.contains(100));

    // A fork storm: 200 children with a child each. The event adds the children of each
    // process it takes up and stops once more than 255 were added; the next refresh finds
    // the rest.
    for (qint32 child = 101; child < 301; ++child) {
        source.add(child, 100, u"sh"_s, started(1));
        source.add(child + 1000, child, u"sh"_s, started(1));
    }
    forks.fork(100);
    EXPECT_EQ(forks.watched.size(), 1 + 256);
    tree.refresh(t0);
    EXPECT_EQ(forks.watched.size(), 1 + 400);

    // The member keeps its name until the process runs a new program.
    source.rename(101, u"curl"_s);
    EXPECT_EQ(tree.member(101, t0)->process, u"sh"_s);
    forks.exec(101);
    EXPECT_EQ(tree.member(101, t0)->process, u"curl"_s);
}

} // namespace
} // namespace zoradur::test
