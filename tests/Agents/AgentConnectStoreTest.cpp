#include "AgentHome.h"

#include "Agents/AgentConnectStore.h"
#include "Agents/AgentConnector.h"
#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

using test::AgentHome;
using Overall = AgentConnection::Overall;

// A store over a home of its own with Codex, Gemini and OpenCode installed and one shipped
// skill. Jobs run at once on the test's thread; their results still come back through the
// event loop, as they do from the pool. The command path is answered by the test.
class AgentConnectStoreTest : public testing::Test
{
protected:
    AgentConnectStoreTest()
    {
        for (const QString &tool : {u"codex"_s, u"gemini"_s, u"opencode"_s})
            AgentHome::executableAt(home.file(u".local/bin/"_s + tool));
        AgentHome::writeAt(skills() + u"/zoradur-check/SKILL.md"_s, "check");
    }

    QString skills() const { return home.outside(u"skills"_s); }

    std::unique_ptr<AgentConnectStore> makeStore(QString skillsFolder)
    {
        return std::make_unique<AgentConnectStore>(AgentConnectStore::Dependencies{
            .environment = [path = home.path()] { return AgentEnvironment(path); },
            .skillsFolder = std::move(skillsFolder),
            .commandPath =
                [this](QObject *, AgentCommandPath::Done done) {
                    commandAsks.append(done);
                    if (answersAtOnce)
                        done(commandPath);
                },
            .defaults = defaults,
            .background = [](AgentConnectStore::Priority, std::function<void()> job) { job(); },
        });
    }

    // Runs the operation and waits until it says it is done.
    template<typename Operation>
    void await(Operation operation)
    {
        bool finished = false;
        operation([&finished] { finished = true; });
        ASSERT_TRUE(test::spinUntil([&finished] { return finished; }));
    }

    QStringList remembered() const
    {
        return defaults.value(AgentConnectStore::connectedKey.key()).toStringList();
    }

    AgentHome home;
    test::TemporaryFolder folder;
    UserDefaults defaults{folder.file(u"user-defaults.ini"_s)};
    Result<QString> commandPath = u"/usr/local/bin/zoradur"_s;
    bool answersAtOnce = true;
    QList<AgentCommandPath::Done> commandAsks;
    std::unique_ptr<AgentConnectStore> store = makeStore(skills());
};

const DetectedAgent codex{AgentKind::codex, u"Codex"_s, std::nullopt, false};
const DetectedAgent gemini{AgentKind::gemini, u"Gemini"_s, std::nullopt, false};
const DetectedAgent opencode{AgentKind::opencode, u"OpenCode"_s, std::nullopt, false};

TEST_F(AgentConnectStoreTest, RefreshFindsTheAgentsAndHowFarEachIsConnected)
{
    EXPECT_FALSE(store->loaded());
    await([this](auto done) { store->refresh(done); });
    EXPECT_TRUE(store->loaded());
    EXPECT_EQ(store->agents(), (QList<DetectedAgent>{codex, gemini, opencode}));
    EXPECT_EQ(store->connection(AgentKind::gemini),
              (AgentConnection{AgentPartState::missing, AgentPartState::missing, {}, false}));
    EXPECT_EQ(store->unconnected().size(), 3);

    // A preview keeps what was filled in by hand.
    store->preview({opencode}, {});
    await([this](auto done) { store->refresh(done); });
    EXPECT_EQ(store->agents(), QList<DetectedAgent>{opencode});
}

TEST_F(AgentConnectStoreTest, ConnectingWritesTheAgentsFilesAndRemembersIt)
{
    defaults.setValue(AgentConnectStore::connectedKey.key(),
                      QStringList{u"claude"_s, u"zebra"_s, u"codex"_s});
    await([this](auto done) { store->refresh(done); });
    await([this](auto done) { store->connectAgent(gemini, done); });
    EXPECT_TRUE(store->busy().isEmpty());
    EXPECT_TRUE(store->errors().isEmpty());
    EXPECT_TRUE(store->justConnected().contains(AgentKind::gemini));
    EXPECT_EQ(store->connection(AgentKind::gemini)->overall(), Overall::connected);
    EXPECT_TRUE(home.read(u".gemini/settings.json"_s)
                    .contains("/usr/local/bin/zoradur agent-event --agent gemini --stdin-json"));
    EXPECT_EQ(remembered(),
              (QStringList{u"claude"_s, u"codex"_s, u"gemini"_s, u"zebra"_s}))
        << "sorted, with a word that names no agent kept";
}

TEST_F(AgentConnectStoreTest, ShowsWhyAConnectionFailedAndTriesNothingTwice)
{
    await([this](auto done) { store->refresh(done); });
    answersAtOnce = false;
    store->connectAgent(codex);
    store->connectAgent(codex);
    ASSERT_TRUE(test::spinUntil([this] { return !commandAsks.isEmpty(); }));
    EXPECT_EQ(commandAsks.size(), 1) << "a busy agent is not connected again";
    EXPECT_TRUE(store->busy().contains(AgentKind::codex));
    commandAsks.takeFirst()(Result<QString>::failure(u"No command here."_s));
    ASSERT_TRUE(test::spinUntil([this] { return store->busy().isEmpty(); }));
    EXPECT_EQ(store->errors().value(AgentKind::codex), u"No command here."_s);
    EXPECT_TRUE(remembered().isEmpty());

    home.write(u".codex/hooks.json"_s, "{ broken");
    answersAtOnce = true;
    await([this](auto done) { store->connectAgent(codex, done); });
    EXPECT_EQ(store->errors().value(AgentKind::codex),
              u"~/.codex/hooks.json isn’t valid JSON, so Zoradur left it unchanged."_s);

    const auto bare = makeStore(home.outside(u"no-skills"_s));
    await([&bare](auto done) { bare->refresh(done); });
    EXPECT_TRUE(bare->connections().isEmpty()) << "no skills, no state to read";
    await([&bare](auto done) { bare->connectAgent(gemini, done); });
    EXPECT_EQ(bare->errors().value(AgentKind::gemini),
              u"Zoradur’s skills are missing from the app. Reinstall Zoradur, then try again."_s);
    EXPECT_TRUE(commandAsks.size() == 1) << "no command is looked for without skills";
}

TEST_F(AgentConnectStoreTest, DisconnectingForgetsTheAgentEvenWhenItFails)
{
    await([this](auto done) { store->refresh(done); });
    await([this](auto done) { store->connectAgent(gemini, done); });
    home.write(u".gemini/settings.json"_s, "[");
    await([this](auto done) { store->disconnectAgent(gemini, done); });
    EXPECT_FALSE(store->errors().value(AgentKind::gemini).isEmpty());
    EXPECT_FALSE(store->justConnected().contains(AgentKind::gemini));
    EXPECT_TRUE(remembered().isEmpty());
    EXPECT_EQ(store->connection(AgentKind::gemini)->skills, AgentPartState::missing)
        << "the skills went before the settings file failed";

    const auto bare = makeStore(QString());
    await([&bare](auto done) { bare->disconnectAgent(gemini, done); });
    EXPECT_TRUE(bare->errors().isEmpty());
}

TEST_F(AgentConnectStoreTest, ConnectsAllOneAfterTheOtherSkippingBusyOnes)
{
    await([this](auto done) { store->refresh(done); });
    answersAtOnce = false;
    store->connectAgent(gemini);
    ASSERT_TRUE(test::spinUntil([this] { return commandAsks.size() == 1; }));
    AgentCommandPath::Done geminiAsk = commandAsks.takeFirst();

    bool finished = false;
    store->connectAll([&finished] { finished = true; });
    ASSERT_TRUE(test::spinUntil([this] { return commandAsks.size() == 1; }));
    EXPECT_TRUE(store->busy().contains(AgentKind::codex));
    EXPECT_FALSE(store->busy().contains(AgentKind::opencode)) << "strictly one after the other";
    commandAsks.takeFirst()(commandPath);
    ASSERT_TRUE(test::spinUntil([this] { return commandAsks.size() == 1; }));
    EXPECT_FALSE(store->busy().contains(AgentKind::codex));
    EXPECT_TRUE(store->busy().contains(AgentKind::opencode));
    commandAsks.takeFirst()(commandPath);
    ASSERT_TRUE(test::spinUntil([&finished] { return finished; }));
    EXPECT_EQ(remembered(), (QStringList{u"codex"_s, u"opencode"_s}));
    EXPECT_TRUE(store->busy().contains(AgentKind::gemini));
    geminiAsk(commandPath);
    ASSERT_TRUE(test::spinUntil([this] { return store->busy().isEmpty(); }));
}

TEST_F(AgentConnectStoreTest, BringsTheRememberedAgentsSkillsUpToDateAtLaunch)
{
    await([this](auto done) { store->refresh(done); });
    await([this](auto done) { store->connectAgent(codex, done); });
    await([this](auto done) { store->connectAgent(gemini, done); });
    await([this](auto done) { store->disconnectAgent(gemini, done); });
    AgentSkillBundle::fromRoot(skills())->install(home.file(u".gemini/skills"_s)).ok();
    QFile::remove(home.file(u".codex/hooks.json"_s));
    AgentHome::writeAt(skills() + u"/zoradur-check/SKILL.md"_s, "check, version 2");

    bool updated = false;
    store->updateConnectedAgents([&updated] { updated = true; });
    ASSERT_TRUE(updated);
    const AgentSkillBundle bundle = *AgentSkillBundle::fromRoot(skills());
    EXPECT_EQ(AgentConnector::skillsState(AgentKind::codex, bundle, home.path()),
              AgentPartState::current);
    EXPECT_FALSE(home.exists(u".codex/hooks.json"_s)) << "hooks are left alone";
    EXPECT_EQ(AgentConnector::skillsState(AgentKind::gemini, bundle, home.path()),
              AgentPartState::outdated)
        << "an agent the person disconnected is not updated";
}

} // namespace
} // namespace zoradur
