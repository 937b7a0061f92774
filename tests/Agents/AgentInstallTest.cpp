#include "AgentHome.h"

#include "Agents/AgentInstall.h"
#include "Agents/ProcessProbe.h"
#include "Support/QtPrinters.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QHash>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

using test::AgentHome;

TEST(AgentInstall, TellsHowAToolWasInstalledFromItsPath)
{
    const QHash<QString, QByteArray> manifests{
        {u"/usr/lib/node_modules/@google/gemini-cli/package.json"_s, R"({"version":"0.9.1"})"},
        {u"/home/ana/.npm-global/lib/node_modules/opencode-ai/package.json"_s,
         R"({"name":"opencode-ai","version":"1.0.3"})"},
        {u"/home/ana/.bun/install/global/node_modules/codexer/package.json"_s, R"({"version":7})"},
    };
    const auto read = [&manifests](const QString &path) -> std::optional<QByteArray> {
        if (!manifests.contains(path))
            return std::nullopt;
        return manifests.value(path);
    };
    const auto nothingElse = [](const QString &) { return false; };
    const struct
    {
        QString path;
        std::optional<QString> origin;
        std::optional<QString> version;
    } rows[] = {
        {u"/home/linuxbrew/.linuxbrew/Cellar/gemini-cli/0.1.5/bin/gemini"_s, u"Homebrew"_s,
         u"0.1.5"_s},
        {u"/opt/homebrew/Caskroom/codex/0.46.0/codex"_s, u"Homebrew cask"_s, u"0.46.0"_s},
        {u"/usr/lib/node_modules/@google/gemini-cli/dist/index.js"_s, u"npm"_s, u"0.9.1"_s},
        {u"/home/ana/.npm-global/lib/node_modules/opencode-ai/bin/opencode"_s, u"npm"_s,
         u"1.0.3"_s},
        {u"/home/ana/.nvm/versions/node/v20.11.0/lib/node_modules/x/bin/x"_s,
         u"npm (node 20.11.0)"_s, u"20.11.0"_s},
        {u"/home/ana/.bun/install/global/node_modules/codexer/cli.js"_s, u"npm"_s, std::nullopt},
        {u"/home/ana/.bun/bin/claude"_s, u"bun"_s, std::nullopt},
        {u"/home/ana/.cargo/bin/goose"_s, u"cargo"_s, std::nullopt},
        {u"/Users/ana/Library/Application Support/Foo/bin/agent"_s, u"Foo app"_s, std::nullopt},
        {u"/Applications/Bar.app/Contents/Resources/agent"_s, u"Bar app"_s, std::nullopt},
        {u"/home/ana/.local/share/claude/versions/v2.0.14/claude"_s, u"~/.local"_s, u"2.0.14"_s},
        {u"/srv/tools/agent"_s, std::nullopt, std::nullopt},
        {u"agent"_s, std::nullopt, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        const AgentInstall install = AgentInstall::locate(row.path, u"/home/ana"_s, nothingElse, read);
        EXPECT_EQ(install.executable, row.path);
        EXPECT_EQ(install.origin, row.origin);
        EXPECT_EQ(install.version, row.version);
        EXPECT_TRUE(install.others.isEmpty());
    }
}

TEST(AgentInstall, ListsOtherCopiesButNotLinksToItself)
{
    AgentHome home;
    const QString own = home.file(u".local/share/claude/versions/2.0.1/claude"_s);
    AgentHome::executableAt(own);
    AgentHome::executableAt(home.file(u".npm-global/bin/claude"_s));
    QDir().mkpath(home.file(u".local/bin"_s));
    QFile::link(own, home.file(u".local/bin/claude"_s));
    AgentHome::executableAt(home.file(u".claude/local/claude"_s));

    const AgentInstall install = AgentInstall::locate(own, home.path());
    EXPECT_EQ(install.others, (QStringList{home.file(u".npm-global/bin/claude"_s),
                                           home.file(u".claude/local/claude"_s)}));
    EXPECT_EQ(install.version, u"2.0.1"_s);
}

TEST(ProcessProbe, FindsTheAppAnAgentRunsIn)
{
    // pid → (executable, parent)
    const QHash<qint32, std::pair<QString, qint32>> processes{
        {900, {u"/home/ana/.local/bin/claude"_s, 800}},
        {800, {u"/usr/bin/bash"_s, 700}},
        {700, {u"/usr/share/code/code"_s, 1}},
        {600, {u"/usr/bin/bash"_s, 500}},
        {500, {u"/usr/bin/gnome-terminal-server"_s, 1}},
        {400, {u"/opt/cursor/cursor"_s, 1}},
    };
    ProcessProbe probe;
    probe.path = [&processes](qint32 pid) -> std::optional<QString> {
        if (!processes.contains(pid))
            return std::nullopt;
        return processes.value(pid).first;
    };
    probe.parent = [&processes](qint32 pid) -> std::optional<qint32> {
        if (!processes.contains(pid))
            return std::nullopt;
        return processes.value(pid).second;
    };
    EXPECT_EQ(probe.hostApp(900, u"Claude Code"_s), u"VS Code"_s);
    EXPECT_EQ(probe.hostApp(600, u"Claude Code"_s), std::nullopt);
    EXPECT_EQ(probe.hostApp(400, u"Cursor"_s), std::nullopt) << "the agent's own app";
    EXPECT_EQ(probe.hostApp(400, u"Codex"_s), u"Cursor"_s);
}

TEST(ProcessProbe, AnswersFromProcForAChildOfThisProcess)
{
    QProcess child;
    child.start(u"/bin/sh"_s, {u"-c"_s, u"while :; do :; done"_s});
    ASSERT_TRUE(child.waitForStarted());
    const qint32 pid = qint32(child.processId());
    const ProcessProbe probe = ProcessProbe::live();

    EXPECT_TRUE(probe.alive(pid));
    EXPECT_EQ(probe.parent(pid), qint32(QCoreApplication::applicationPid()));
    EXPECT_TRUE(probe.children(qint32(QCoreApplication::applicationPid())).contains(pid));
    EXPECT_TRUE(probe.path(pid)->endsWith(u"sh"_s) || probe.path(pid)->endsWith(u"dash"_s));
    // The busy loop uses processor time as it runs.
    const std::optional<quint64> first = probe.cpuTime(pid);
    ASSERT_TRUE(first);
    QElapsedTimer waited;
    waited.start();
    while (probe.cpuTime(pid).value_or(0) <= *first && waited.elapsed() < 5000)
        QThread::yieldCurrentThread();
    EXPECT_GT(*probe.cpuTime(pid), *first);

    // The one-pass snapshot answers as the per-process questions do, between two readings.
    const quint64 beforeSnapshot = *probe.cpuTime(pid);
    const ProcessProbe::Snapshot snapshot = probe.snapshot();
    const quint64 afterSnapshot = *probe.cpuTime(pid);
    EXPECT_TRUE(snapshot.children.value(qint32(QCoreApplication::applicationPid())).contains(pid));
    ASSERT_TRUE(snapshot.cpuTimes.contains(pid));
    EXPECT_GE(snapshot.cpuTimes.value(pid), beforeSnapshot);
    EXPECT_LE(snapshot.cpuTimes.value(pid), afterSnapshot);

    child.kill();
    child.waitForFinished();
    EXPECT_FALSE(probe.alive(pid));
    EXPECT_FALSE(probe.path(pid));
    EXPECT_FALSE(probe.parent(0));
    EXPECT_FALSE(probe.snapshot().cpuTimes.contains(pid));
}

} // namespace
} // namespace zoradur
