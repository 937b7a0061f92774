#include "FilterModel/AgentLineage.h"
#include "FilterModel/AgentHost.h"
#include "Platform/Linux/LinuxProcessTable.h"

#include "FakeProcessTable.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <ostream>

#include <unistd.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace zoradur {
inline void PrintTo(const AgentOwner &owner, std::ostream *out)
{
    *out << owner.agent.id.toStdString() << " pid " << owner.pid << " process "
         << owner.process.toStdString() << " host "
         << (owner.hostApp ? owner.hostApp->toStdString() : "none");
}
} // namespace zoradur

namespace {

const AgentIdentity claude{u"claude"_s, u"Claude Code"_s, false};
const AgentIdentity codex{u"codex"_s, u"Codex"_s, false};
const AgentIdentity cursor{u"cursor"_s, u"Cursor"_s, true};

const QString terminal = u"/System/Applications/Utilities/Terminal.app/Contents/MacOS/Terminal"_s;
const QString vsCode = u"/Applications/Visual Studio Code.app/Contents/MacOS/Electron"_s;
const QString vsCodeHelper = u"/Applications/Visual Studio Code.app/Contents/Frameworks/"
                             "Code Helper (Plugin).app/Contents/MacOS/Code Helper (Plugin)"_s;

class AgentLineageTest : public ::testing::Test
{
protected:
    // A process started at 1000 + pid unless told otherwise; named by its executable.
    void add(qint32 pid, qint32 parent, const std::optional<QString> &path,
             std::optional<QStringList> arguments = std::nullopt, quint64 start = 0,
             const QString &command = {})
    {
        const QString shortName = command.isEmpty() && path ? path->section(u'/', -1) : command;
        table.add(ProcessRecord{pid, parent, 501, shortName, start ? start : 1000 + quint64(pid)},
                  path, std::move(arguments));
    }

    // A shell in a terminal (100, 101) running claude (102), bash (103) and curl (104).
    void addTerminalSession()
    {
        add(100, 1, terminal);
        add(101, 100, u"/bin/zsh"_s);
        add(102, 101, u"/Users/a/.local/bin/claude"_s, QStringList{u"claude"_s});
        add(103, 102, u"/bin/bash"_s, QStringList{u"/bin/bash"_s, u"-c"_s, u"curl x"_s});
        add(104, 103, u"/usr/bin/curl"_s, QStringList{u"curl"_s, u"x"_s});
    }

    // Paths read for identification and the host walk, apart from naming a process entry.
    AgentLineage::Lookup counted()
    {
        AgentLineage::Lookup lookup = AgentLineage::Lookup::live(table);
        lookup.path = [this, inner = lookup.path](qint32 pid) {
            pathReads.append(pid);
            return inner(pid);
        };
        return lookup;
    }

    test::FakeProcessTable table;
    QList<qint32> pathReads;
    AgentLineage lineage{counted()};
};

} // namespace

TEST_F(AgentLineageTest, AttributesAnAgentAndItsDescendants)
{
    addTerminalSession();
    EXPECT_EQ(lineage.owner(102), (AgentOwner{claude, 102, u"claude"_s, std::nullopt}));
    EXPECT_EQ(lineage.owner(104), (AgentOwner{claude, 102, u"curl"_s, std::nullopt}));
    EXPECT_EQ(lineage.owner(101), std::nullopt);
    EXPECT_EQ(lineage.owner(100), std::nullopt);
    EXPECT_EQ(lineage.owner(999), std::nullopt);
    EXPECT_EQ(lineage.owner(0), std::nullopt);
}

TEST_F(AgentLineageTest, NamesAProcessByItsExecutableNotItsShortName)
{
    // A process sets its short name itself; only the executable's name identifies it.
    add(200, 1, u"/usr/bin/sleep"_s, std::nullopt, 0, u"claude"_s);
    add(201, 1, u"/opt/tools/claude"_s, std::nullopt, 0, u"sleep"_s);
    // When the executable cannot be read, the short name is all there is.
    add(202, 1, std::nullopt, std::nullopt, 0, u"claude"_s);
    EXPECT_EQ(lineage.owner(200), std::nullopt);
    EXPECT_EQ(lineage.owner(201), (AgentOwner{claude, 201, u"claude"_s, std::nullopt}));
    EXPECT_EQ(lineage.owner(202), (AgentOwner{claude, 202, u"claude"_s, std::nullopt}));
}

TEST_F(AgentLineageTest, LabelsTheProcessThatOpenedTheFlow)
{
    struct Row
    {
        const char *name;
        QString process;
        std::optional<QStringList> arguments;
        QString label;
    };
    const Row rows[] = {
        {"no interpreter", u"curl"_s, QStringList{u"curl"_s, u"server.js"_s}, u"curl"_s},
        {"python module", u"python3.11"_s, QStringList{u"python3.11"_s, u"-u"_s, u"-m"_s, u"pip"_s},
         u"pip"_s},
        {"module flag at the end", u"python3"_s, QStringList{u"python3"_s, u"x.py"_s, u"-m"_s},
         u"x"_s},
        {"empty module name", u"python3.12"_s, QStringList{u"python3.12"_s, u"-m"_s, u""_s, u"x"_s},
         u"python3.12"_s},
        {"script with options before it", u"node"_s,
         QStringList{u"node"_s, u"--inspect"_s, u"/srv/app/mcp-server.mjs"_s, u"serve"_s},
         u"mcp-server"_s},
        {"suffixes in turn, then -cli", u"node"_s, QStringList{u"node"_s, u"tool-cli.py.js"_s},
         u"tool"_s},
        {"a -cli only at the end", u"ruby"_s, QStringList{u"ruby"_s, u"my-cli-x.rb"_s},
         u"my-cli-x"_s},
        {"nothing left", u"bun"_s, QStringList{u"bun"_s, u".js"_s}, u"bun"_s},
        {"options only", u"deno"_s, QStringList{u"deno"_s, u"--version"_s}, u"deno"_s},
        {"interpreter alone", u"node"_s, QStringList{u"node"_s}, u"node"_s},
        {"no arguments", u"node"_s, std::nullopt, u"node"_s},
        {"empty arguments", u"node"_s, QStringList{}, u"node"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AgentLineage::processLabel(row.process, row.arguments), row.label);
    }
}

TEST_F(AgentLineageTest, NativeMessagingHostIsNoAgent)
{
    add(300, 1, u"/usr/local/bin/codex"_s);
    add(301, 300, u"/usr/local/bin/claude"_s, QStringList{u"claude"_s, u"--chrome-native-host"_s});
    add(302, 301, u"/usr/bin/git"_s);
    add(310, 1, u"/usr/local/bin/claude"_s, QStringList{u"claude"_s, u"--chrome-native-host"_s});
    add(311, 310, u"/usr/bin/git"_s);

    EXPECT_EQ(lineage.owner(311), std::nullopt);
    EXPECT_EQ(lineage.owner(302), (AgentOwner{codex, 300, u"git"_s, std::nullopt}));
}

TEST_F(AgentLineageTest, DesktopAppAgentOwnsItsChildrenNotItself)
{
    const QString cursorApp = u"/Applications/Cursor.app/Contents/MacOS/Cursor"_s;
    add(400, 1, cursorApp);
    add(401, 400,
        u"/Applications/Cursor.app/Contents/Frameworks/Cursor Helper.app/Contents/"
        "MacOS/Cursor Helper"_s);
    add(410, 1, u"/usr/local/bin/codex"_s);
    add(411, 410, cursorApp);

    EXPECT_EQ(lineage.owner(400), std::nullopt);
    EXPECT_EQ(lineage.owner(401), (AgentOwner{cursor, 400, u"Cursor Helper"_s, std::nullopt}));
    EXPECT_EQ(lineage.owner(411), (AgentOwner{codex, 410, u"Cursor"_s, std::nullopt}));
}

TEST_F(AgentLineageTest, NamesTheAppTheAgentRunsIn)
{
    // Claude in a VS Code terminal, below a helper inside the app's bundle.
    add(500, 1, vsCode);
    add(501, 500, vsCodeHelper);
    add(502, 501, u"/bin/zsh"_s);
    add(503, 502, u"/Users/a/.local/bin/claude"_s);
    add(504, 503, u"/usr/bin/curl"_s);
    // Claude in an app without a host label, itself started from VS Code: the nearest bundle
    // decides.
    add(510, 500, u"/Applications/iTerm.app/Contents/MacOS/iTerm2"_s);
    add(511, 510, u"/bin/zsh"_s);
    add(512, 511, u"/Users/a/.local/bin/claude"_s);
    // The Codex app's own command-line agent: the host's label is the agent's name.
    add(520, 1, u"/Applications/Codex.app/Contents/MacOS/Codex"_s);
    add(521, 520, u"/Applications/Codex.app/Contents/Resources/codex"_s);

    EXPECT_EQ(lineage.owner(503), (AgentOwner{claude, 503, u"claude"_s, u"VS Code"_s}));
    EXPECT_EQ(lineage.owner(504), (AgentOwner{claude, 503, u"curl"_s, u"VS Code"_s}));
    EXPECT_EQ(lineage.owner(512), (AgentOwner{claude, 512, u"claude"_s, std::nullopt}));
    EXPECT_EQ(lineage.owner(521), (AgentOwner{codex, 521, u"codex"_s, std::nullopt}));
    EXPECT_EQ(AgentHost::label(claude.name, u"VS Code"_s), u"Claude in VS Code"_s);
}

TEST(AgentHost, LabelsAndBundleNames)
{
    EXPECT_EQ(AgentHost::label(u"Gemini CLI"_s, u"Zed"_s), u"Gemini in Zed"_s);
    EXPECT_EQ(AgentHost::label(u"Codex"_s, u"Warp"_s), u"Codex in Warp"_s);
    EXPECT_EQ(AgentHost::label(u"Claude Code"_s, std::nullopt), u"Claude Code"_s);
    EXPECT_EQ(AgentHost::label(u"Claude Code"_s, QString()), u"Claude Code"_s);

    EXPECT_EQ(AgentHost::bundleName(vsCodeHelper), u"Visual Studio Code"_s);
    EXPECT_EQ(AgentHost::bundleName(u"/Applications/Zed Preview (Beta).app/Contents/MacOS/zed"_s),
              u"Zed Preview"_s);
    EXPECT_EQ(AgentHost::bundleName(u"/usr/bin/zsh"_s), std::nullopt);
    EXPECT_EQ(AgentHost::named(u"/Applications/Zed Preview.app/Contents/MacOS/zed"_s), u"Zed"_s);
    EXPECT_EQ(AgentHost::named(u"/Applications/Code - Insiders.app/Contents/MacOS/Electron"_s),
              u"VS Code Insiders"_s);
    EXPECT_EQ(AgentHost::named(terminal), std::nullopt);
}

TEST_F(AgentLineageTest, WalksAtMost31Ancestors)
{
    // The flow's process is 600; its ancestors are 601, 602, ... up to the agent.
    const auto chainBelowAgent = [this](qint32 first, int ancestorsToAgent) {
        for (int step = 0; step < ancestorsToAgent; ++step)
            add(first + step, first + step + 1, u"/bin/sh"_s);
        add(first + ancestorsToAgent, 1, u"/usr/local/bin/claude"_s);
    };
    chainBelowAgent(600, 31);
    chainBelowAgent(700, 32);
    EXPECT_EQ(lineage.owner(600), (AgentOwner{claude, 631, u"sh"_s, std::nullopt}));
    EXPECT_EQ(lineage.owner(700), std::nullopt);
}

TEST_F(AgentLineageTest, HostWalkSeesAtMost31Parents)
{
    const auto chainBelowHost = [this](qint32 first, int parentsToHost) {
        add(first, first + 1, u"/usr/local/bin/claude"_s);
        for (int step = 1; step < parentsToHost; ++step)
            add(first + step, first + step + 1, u"/bin/sh"_s);
        add(first + parentsToHost, 1, vsCodeHelper);
    };
    chainBelowHost(800, 31);
    chainBelowHost(900, 32);
    EXPECT_EQ(lineage.owner(800)->hostApp, u"VS Code"_s);
    EXPECT_EQ(lineage.owner(900)->hostApp, std::nullopt);
}

TEST_F(AgentLineageTest, StopsAtCyclesAndMissingParents)
{
    add(1000, 1000, u"/bin/sh"_s); // its own parent
    add(1010, 1011, u"/bin/sh"_s); // two processes naming each other
    add(1011, 1010, u"/bin/sh"_s);
    add(1020, 1021, u"/bin/sh"_s); // parent gone
    add(1030, 1, u"/bin/sh"_s);
    for (const qint32 pid : {1000, 1010, 1020, 1030}) {
        SCOPED_TRACE(pid);
        table.recordRequests.clear();
        EXPECT_EQ(lineage.owner(pid), std::nullopt);
        EXPECT_LE(table.recordRequests.size(), 32);
    }
}

TEST_F(AgentLineageTest, ReusedProcessIdIsExaminedAgain)
{
    add(1100, 1, u"/usr/local/bin/claude"_s, std::nullopt, 5);
    add(1101, 1100, u"/usr/bin/curl"_s);
    ASSERT_EQ(lineage.owner(1101)->pid, 1100);

    // The agent exited and its pid went to a shell; the cached answer belongs to the old one.
    add(1100, 1, u"/bin/zsh"_s, std::nullopt, 6);
    EXPECT_EQ(lineage.owner(1101), std::nullopt);
    EXPECT_EQ(lineage.owner(1100), std::nullopt);
}

TEST_F(AgentLineageTest, ExaminesEachProcessInstanceOnce)
{
    addTerminalSession();
    ASSERT_TRUE(lineage.owner(104));
    ASSERT_FALSE(pathReads.isEmpty());
    pathReads.clear();
    table.argumentRequests.clear();

    // The flow's own process label still reads its arguments; nothing else is read again.
    EXPECT_EQ(lineage.owner(104), (AgentOwner{claude, 102, u"curl"_s, std::nullopt}));
    EXPECT_EQ(lineage.owner(102), (AgentOwner{claude, 102, u"claude"_s, std::nullopt}));
    EXPECT_TRUE(pathReads.isEmpty());
    EXPECT_EQ(table.argumentRequests, QList<qint32>{104});
}

TEST_F(AgentLineageTest, ReadsArgumentsOnlyWhereTheyCanMatter)
{
    add(1200, 1, u"/bin/bash"_s, QStringList{u"bash"_s, u"@anthropic-ai/claude-code"_s});
    add(1210, 1, u"/usr/bin/node"_s,
        QStringList{u"node"_s, u"/usr/lib/node_modules/@anthropic-ai/claude-code/cli.js"_s});
    add(1220, 1, u"/Users/a/.local/share/claude/versions/2.0.14"_s,
        QStringList{u"claude"_s, u"--chrome-native-host"_s});

    EXPECT_EQ(lineage.owner(1200), std::nullopt);
    EXPECT_TRUE(table.argumentRequests.isEmpty());
    EXPECT_EQ(lineage.owner(1210), (AgentOwner{claude, 1210, u"node"_s, std::nullopt}));
    EXPECT_EQ(lineage.owner(1220), std::nullopt);
    EXPECT_EQ(table.argumentRequests, (QList<qint32>{1210, 1220}));
}

TEST_F(AgentLineageTest, EmptiesAFullCacheBeforeTheNextInsertion)
{
    // Identities: 4097 instances fit, the 4098th finds more than 4096 and starts afresh.
    constexpr qint32 first = 10'000;
    for (qint32 pid = first; pid < first + 4097; ++pid)
        add(pid, 1, u"/usr/bin/tool"_s);
    for (qint32 pid = first; pid < first + 4097; ++pid)
        ASSERT_EQ(lineage.owner(pid), std::nullopt);
    pathReads.clear();
    ASSERT_EQ(lineage.owner(first), std::nullopt);
    EXPECT_TRUE(pathReads.isEmpty());
    add(first + 4097, 1, u"/usr/bin/tool"_s);
    ASSERT_EQ(lineage.owner(first + 4097), std::nullopt);
    pathReads.clear();
    ASSERT_EQ(lineage.owner(first), std::nullopt);
    EXPECT_EQ(pathReads, QList<qint32>{first});
}

TEST_F(AgentLineageTest, EmptiesAFullHostCacheBeforeTheNextInsertion)
{
    // Host apps: 1025 agent instances fit, the 1026th empties the table; identities stay.
    constexpr qint32 first = 20'000;
    for (qint32 pid = first; pid <= first + 1025; ++pid)
        add(pid, 1, u"/usr/local/bin/claude"_s);
    for (qint32 pid = first; pid < first + 1025; ++pid)
        ASSERT_TRUE(lineage.owner(pid));
    pathReads.clear();
    ASSERT_TRUE(lineage.owner(first));
    EXPECT_TRUE(pathReads.isEmpty());
    ASSERT_TRUE(lineage.owner(first + 1025));
    pathReads.clear();
    ASSERT_TRUE(lineage.owner(first));
    EXPECT_EQ(pathReads, QList<qint32>{first});
}

TEST(AgentLineageLinux, RecognisesAnAgentByItsExecutableName)
{
    if (!QFile::exists(u"/proc/self/exe"_s) || !QFile::exists(u"/bin/sleep"_s))
        GTEST_SKIP() << "no /proc or no /bin/sleep on this system";
    const LinuxProcessTable table;
    const AgentLineage::Lookup lookup = AgentLineage::Lookup::live(table);
    AgentLineage lineage(lookup);

    const qint32 own = static_cast<qint32>(::getpid());
    const std::optional<AgentLineage::Process> self = lookup.entry(own);
    ASSERT_TRUE(self);
    EXPECT_EQ(self->name, u"FilterModelTests"_s);
    EXPECT_EQ(AgentIdentifier().identify(lookup.path(own), self->name, lookup.arguments(own)),
              std::nullopt);

    // A copy of sleep named like an agent: the kernel reports the copy as its executable.
    const test::TemporaryFolder folder;
    const QString agent = folder.file(u"claude"_s);
    ASSERT_TRUE(QFile::copy(u"/bin/sleep"_s, agent));
    ASSERT_TRUE(QFile::setPermissions(agent, QFile::ReadOwner | QFile::ExeOwner));
    QProcess child;
    child.start(agent, {u"30"_s});
    ASSERT_TRUE(child.waitForStarted());
    const qint32 pid = static_cast<qint32>(child.processId());

    const std::optional<AgentOwner> owner = lineage.owner(pid);
    child.kill();
    child.waitForFinished();
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->agent, claude);
    EXPECT_EQ(owner->pid, pid);
    EXPECT_EQ(owner->process, u"claude"_s);
}
