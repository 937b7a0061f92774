// The agents panel as the running app has it: an installed app in a prefix of the test's own,
// its command linked onto the person's path, agents installed in a home folder of the test's
// own, connected, updated and disconnected through the app's own store.

#include "Agents/AgentConnectStore.h"
#include "Agents/AgentConnector.h"
#include "Agents/AgentEventSpool.h"
#include "FakeLoginItems.h"
#include "FakeNotifier.h"
#include "FakeSoftwareUpdater.h"
#include "Shell/AppServices.h"
#include "Shell/CommandLineToolRow.h"
#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"
#include "Support/TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThreadPool>

#include <filesystem>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

class AgentConnections : public testing::Test
{
protected:
    AgentConnections()
    {
        // The installed app: its desktop entry, its command and the skills it ships.
        write(u"usr/bin/zoradur-app"_s, "");
        write(u"usr/share/applications/co.orvel.zoradur.desktop"_s, "[Desktop Entry]\n");
        QFile::link(QStringLiteral(ZORADUR_CLI), file(u"usr/bin/zoradur"_s));
        QDir().mkpath(file(u"usr/share/zoradur"_s));
        std::filesystem::copy(QStringLiteral(ZORADUR_SKILLS).toStdString(),
                              file(u"usr/share/zoradur/skills"_s).toStdString(),
                              std::filesystem::copy_options::recursive);
        // The agents: two command-line tools and an editor.
        for (const QString &tool : {u"claude"_s, u"gemini"_s})
            executable(u".local/bin/"_s + tool);
        write(u".local/share/applications/cursor.desktop"_s, "[Desktop Entry]\nIcon=cursor\n");
        write(u".claude/settings.json"_s, "{\n  \"model\": \"opus\"\n}\n");
    }

    QString file(const QString &relative) const { return home.file(relative); }
    void write(const QString &relative, const QByteArray &bytes) const
    {
        QDir().mkpath(QFileInfo(file(relative)).absolutePath());
        QFile out(file(relative));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    void executable(const QString &relative) const
    {
        write(relative, "#!/bin/sh\n");
        QFile::setPermissions(file(relative),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    std::unique_ptr<AppServices> make()
    {
        auto services = std::make_unique<AppServices>(AppServices::Dependencies{
            .paths = Paths(file(u"data"_s)),
            .clock = nullptr,
            .appIconSource = nullptr,
            .notifier = std::make_unique<test::FakeNotifier>(),
            .loginItems = std::make_unique<test::FakeLoginItems>(),
            .updater = std::make_unique<test::FakeSoftwareUpdater>(),
            .installation = {file(u"usr/bin/zoradur-app"_s),
                             {file(u"usr"_s), file(u".local"_s)}},
            .snapshot = false,
            .home = home.path(),
            .monitorsTraffic = false,
        });
        // The person's search path holds no command yet; links go to ~/.local/bin.
        CommandLineTool::Environment environment =
            CommandLineTool::Environment::system(home.path());
        environment.searchPath = {};
        services->commandLineLink().reset(environment, services->commandLineLink().appCopy());
        return services;
    }

    template<typename Operation>
    void await(Operation operation)
    {
        bool finished = false;
        operation([&finished] { finished = true; });
        ASSERT_TRUE(test::spinUntil([&finished] { return finished; }, std::chrono::seconds(30)));
    }

    test::TemporaryFolder home;
};

TEST_F(AgentConnections, ConnectUpdateAndDisconnectThroughTheApp)
{
    auto services = make();
    ASSERT_TRUE(services->start().ok());
    AgentConnectStore &store = *services->agentConnect();
    EXPECT_EQ(store.skillsFolder(), file(u"usr/share/zoradur/skills"_s));
    await([&store](auto done) { store.refresh(done); });
    QStringList names;
    for (const DetectedAgent &agent : store.agents())
        names.append(agent.name);
    EXPECT_EQ(names, (QStringList{u"Claude Code"_s, u"Cursor"_s, u"Gemini"_s}));
    EXPECT_EQ(store.agents().at(1).appPath, file(u".local/share/applications/cursor.desktop"_s));

    // Connecting links the app's command onto the path and writes hooks that run it.
    const DetectedAgent claude = *store.agent(AgentKind::claude);
    await([&store, &claude](auto done) { store.connectAgent(claude, done); });
    ASSERT_TRUE(store.errors().isEmpty()) << store.errors().value(AgentKind::claude).toStdString();
    const QString command = file(u".local/bin/zoradur"_s);
    EXPECT_EQ(QFileInfo(command).symLinkTarget(), file(u"usr/bin/zoradur"_s));
    const QByteArray settings = [this] {
        QFile in(file(u".claude/settings.json"_s));
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }();
    const QByteArray hook = command.toUtf8() + " agent-event --agent claude --stdin-json";
    EXPECT_TRUE(settings.startsWith("{\n  \"model\": \"opus\",\n  \"hooks\"")) << settings.constData();
    EXPECT_TRUE(settings.contains(hook));
    EXPECT_TRUE(QFileInfo::exists(file(u".claude/skills/zoradur-network-check/SKILL.md"_s)));
    EXPECT_EQ(store.connection(AgentKind::claude)->overall(), AgentConnection::Overall::connected);

    // The agent runs the hook through its shell; the event waits in the app's spool.
    QProcess agent;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HOME"_s, home.path());
    environment.insert(u"ZORADUR_HOME"_s, file(u"data"_s));
    agent.setProcessEnvironment(environment);
    agent.start(u"/bin/sh"_s, {u"-c"_s, QString::fromUtf8(hook)});
    agent.write(R"({"hook_event_name":"SessionStart","session_id":"s1","cwd":"/tmp"})");
    agent.closeWriteChannel();
    ASSERT_TRUE(agent.waitForFinished(30000));
    EXPECT_EQ(agent.exitCode(), 0);
    EXPECT_TRUE(agent.readAll().isEmpty());
    const QList<AgentEvent> events =
        AgentEventSpool::drain(AgentEventSpool::url(services->paths()), services->clock().now());
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.constFirst().kind, AgentEvent::Kind::start);

    // An edited copy of a skill is out of date until the agent is updated.
    const DetectedAgent cursor = *store.agent(AgentKind::cursor);
    await([&store, &cursor](auto done) { store.connectAgent(cursor, done); });
    write(u".cursor/skills/zoradur-firewall/SKILL.md"_s, "edited");
    await([&store](auto done) { store.refresh(done); });
    EXPECT_EQ(store.connection(AgentKind::cursor)->skills, AgentPartState::outdated);
    await([&store, &cursor](auto done) { store.connectAgent(cursor, done); });
    EXPECT_EQ(store.connection(AgentKind::cursor)->overall(), AgentConnection::Overall::connected)
        << store.errors().value(AgentKind::cursor).toStdString();

    await([&store, &claude](auto done) { store.disconnectAgent(claude, done); });
    EXPECT_EQ(store.connection(AgentKind::claude)->overall(), AgentConnection::Overall::off);
    QFile after(file(u".claude/settings.json"_s));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), "{\n  \"model\": \"opus\"\n}\n");
    EXPECT_FALSE(QFileInfo::exists(file(u".claude/skills/zoradur-network-check"_s)));
    EXPECT_EQ(services->userDefaults().value(AgentConnectStore::connectedKey.key()).toStringList(),
              QStringList{u"cursor"_s});
}

TEST_F(AgentConnections, TheLaunchBringsConnectedAgentsSkillsUpToDate)
{
    {
        auto services = make();
        ASSERT_TRUE(services->start().ok());
        AgentConnectStore &store = *services->agentConnect();
        await([&store](auto done) { store.refresh(done); });
        const DetectedAgent gemini = *store.agent(AgentKind::gemini);
        await([&store, &gemini](auto done) { store.connectAgent(gemini, done); });
        ASSERT_TRUE(store.errors().isEmpty());
    }
    // A newer app ships a changed skill.
    write(u"usr/share/zoradur/skills/zoradur-firewall/SKILL.md"_s, "version 2");
    auto services = make();
    ASSERT_TRUE(services->start().ok());
    services->finishLaunching();
    // The update runs on the shared worker threads, unawaited by the app.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(30000));
    const AgentSkillBundle bundle = *AgentSkillBundle::fromRoot(file(u"usr/share/zoradur/skills"_s));
    EXPECT_EQ(AgentConnector::skillsState(AgentKind::gemini, bundle, home.path()),
              AgentPartState::current);
}

} // namespace
} // namespace zoradur
