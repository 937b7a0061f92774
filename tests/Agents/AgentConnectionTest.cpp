#include "AgentHome.h"

#include "Agents/AgentConnector.h"
#include "Support/QtPrinters.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

using test::AgentHome;
using State = AgentPartState;
using Overall = AgentConnection::Overall;

class AgentConnectionTest : public testing::Test
{
protected:
    AgentConnectionTest()
    {
        AgentHome::writeAt(home.outside(u"skills/zoradur-check/SKILL.md"_s), "check");
    }

    AgentSkillBundle bundle() const { return *AgentSkillBundle::fromRoot(home.outside(u"skills"_s)); }
    AgentConnection connection(AgentKind kind, bool chat = false) const
    {
        return AgentConnector::connection({kind, u"Agent"_s, std::nullopt, chat}, bundle(),
                                          home.path());
    }
    void connect(AgentKind kind) const
    {
        ASSERT_TRUE(AgentConnector::install({kind, u"Agent"_s, std::nullopt, false}, bundle(),
                                            u"/usr/local/bin/zoradur"_s, home.path())
                        .ok());
    }

    AgentHome home;
};

TEST(AgentConnectionOverall, CombinesThePartsThatArePresent)
{
    const struct
    {
        AgentConnection connection;
        Overall overall;
    } rows[] = {
        {{State::current, std::nullopt, std::nullopt, false}, Overall::connected},
        {{State::missing, std::nullopt, std::nullopt, false}, Overall::off},
        {{State::current, State::missing, std::nullopt, false}, Overall::partial},
        {{State::missing, State::missing, State::missing, false}, Overall::off},
        {{State::outdated, State::outdated, std::nullopt, false}, Overall::partial},
        {{State::current, State::current, State::current, true}, Overall::connected},
    };
    for (const auto &row : rows)
        EXPECT_EQ(row.connection.overall(), row.overall);
}

TEST_F(AgentConnectionTest, ReadsEachPartFromTheAgentsFiles)
{
    EXPECT_EQ(connection(AgentKind::cursor), (AgentConnection{State::missing, {}, {}, false}));
    connect(AgentKind::cursor);
    EXPECT_EQ(connection(AgentKind::cursor).overall(), Overall::connected);

    EXPECT_EQ(connection(AgentKind::claude).hooks, State::missing);
    home.write(u".claude/settings.json"_s,
               R"({"hooks": {"Stop": [{"hooks": [{"command": "zoradur agent-event --agent claude"}]}]}})");
    EXPECT_EQ(connection(AgentKind::claude).hooks, State::outdated);
    home.write(u".claude/settings.json"_s, "{ not json");
    EXPECT_EQ(connection(AgentKind::claude).hooks, State::missing);
    QFile::remove(home.file(u".claude/settings.json"_s));
    connect(AgentKind::claude);
    EXPECT_EQ(connection(AgentKind::claude), (AgentConnection{State::current, State::current, {}, false}));
}

TEST_F(AgentConnectionTest, AsksForCodexsApprovalUntilEveryHandlerIsApproved)
{
    connect(AgentKind::codex);
    EXPECT_TRUE(connection(AgentKind::codex).hooksNeedReview) << "no configuration yet";
    const QString file = home.file(u".codex/hooks.json"_s);
    QByteArray config = "model = \"gpt-5\"\n\n[hooks.trusted]\n";
    for (const char *event : {"session_start", "user_prompt_submit", "permission_request"})
        config += "\"" + file.toUtf8() + ':' + event + ":0:0\" = true\n";
    home.write(u".codex/config.toml"_s, config);
    EXPECT_TRUE(connection(AgentKind::codex).hooksNeedReview) << "Stop is not approved";
    home.write(u".codex/config.toml"_s, config + "\"" + file.toUtf8() + ":stop:0:0\" = true\n");
    const AgentConnection approved = connection(AgentKind::codex);
    EXPECT_FALSE(approved.hooksNeedReview);
    EXPECT_EQ(approved.overall(), Overall::connected);
    EXPECT_FALSE(connection(AgentKind::claude).hooksNeedReview) << "only Codex asks";

    EXPECT_FALSE(AgentConnector::hooksNeedReview(file, OrderedJSON::object({{u"hooks"_s, OrderedJSON::object({})}}), QString()));
    EXPECT_TRUE(AgentConnector::hooksNeedReview(file, OrderedJSON::array({}), QString()));
}

TEST_F(AgentConnectionTest, ReadsTheChatAppsTools)
{
    EXPECT_EQ(connection(AgentKind::claude).chat, std::nullopt);
    EXPECT_EQ(connection(AgentKind::claude, true).chat, State::missing);
    const QString configuration = u"Library/Application Support/Claude/claude_desktop_config.json"_s;
    home.write(configuration, R"({"mcpServers": {"zoradur": {"command": "/gone/zoradur"}}})");
    EXPECT_EQ(connection(AgentKind::claude, true).chat, State::outdated);
    home.write(configuration, R"({"mcpServers": {"zoradur": {"command": "zoradur"}}})");
    EXPECT_EQ(connection(AgentKind::claude, true).chat, State::current);
    QFile::remove(home.file(configuration));
    QDir().mkpath(home.file(u"Library/Application Support/Claude/Claude Extensions/Zoradur-Tools"_s));
    EXPECT_EQ(connection(AgentKind::claude, true).chat, State::current);
}

} // namespace
} // namespace zoradur
