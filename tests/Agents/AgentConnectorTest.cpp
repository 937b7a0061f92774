#include "AgentHome.h"

#include "Agents/AgentConnector.h"
#include "Support/QtPrinters.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

using test::AgentHome;
using test::fixture;

const QString tool = u"/usr/local/bin/zoradur"_s;
const QByteArray hookCommand = "/usr/local/bin/zoradur agent-event --agent claude --stdin-json";

mode_t modeOf(const QString &path)
{
    struct stat status{};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

OrderedJSON parsed(const QByteArray &bytes)
{
    auto value = OrderedJSON::parse(bytes);
    EXPECT_TRUE(std::holds_alternative<OrderedJSON>(value)) << bytes.constData();
    return std::holds_alternative<OrderedJSON>(value) ? std::get<OrderedJSON>(value)
                                                      : OrderedJSON();
}

QStringList keysOf(const std::optional<OrderedJSON> &value)
{
    QStringList keys;
    if (value && value->members()) {
        for (const OrderedJSON::Member &member : *value->members())
            keys.append(member.key);
    }
    return keys;
}

// A home with an app "skills" folder of two skills beside it.
class AgentConnectorTest : public testing::Test
{
protected:
    AgentConnectorTest()
    {
        AgentHome::writeAt(home.outside(u"skills/zoradur-check/SKILL.md"_s), "check");
        AgentHome::writeAt(home.outside(u"skills/zoradur-firewall/SKILL.md"_s), "firewall");
    }

    AgentSkillBundle bundle() const
    {
        return *AgentSkillBundle::fromRoot(home.outside(u"skills"_s));
    }
    Result<void> connect(AgentKind kind, const QString &withTool = tool) const
    {
        return AgentConnector::install({kind, u"Agent"_s, std::nullopt, false}, bundle(), withTool,
                                       home.path());
    }
    Result<void> disconnect(AgentKind kind) const
    {
        return AgentConnector::remove({kind, u"Agent"_s, std::nullopt, false}, bundle(),
                                      home.path());
    }

    AgentHome home;
};

TEST_F(AgentConnectorTest, ConnectingWithoutSettingsWritesOnlyTheHooks)
{
    ASSERT_TRUE(connect(AgentKind::claude).ok());
    QByteArray expected = "{\n  \"hooks\": {\n";
    const QStringList events{u"SessionStart"_s, u"UserPromptSubmit"_s, u"Notification"_s,
                             u"Stop"_s,         u"StopFailure"_s,      u"SessionEnd"_s};
    for (const QString &event : events) {
        expected += "    \"" + event.toUtf8() + "\": [\n      {\n        \"hooks\": [\n"
            "          {\n            \"type\": \"command\",\n            \"command\": \""
            + hookCommand + "\"\n          }\n        ]\n      }\n    ]"
            + (event == events.constLast() ? "\n" : ",\n");
    }
    expected += "  }\n}\n";
    EXPECT_EQ(home.read(u".claude/settings.json"_s), expected);
    // Folders the agent never made are made private.
    EXPECT_EQ(modeOf(home.file(u".claude"_s)), 0700u);
    EXPECT_EQ(modeOf(home.file(u".claude/skills"_s)), 0700u);
    EXPECT_TRUE(home.exists(u".claude/skills/zoradur-check/.zoradur-skill"_s));
}

TEST_F(AgentConnectorTest, KeepsEveryForeignByteOfMeaning)
{
    home.write(u".claude/settings.json"_s, fixture(u"agents/claude-settings-foreign.json"_s));
    ASSERT_TRUE(connect(AgentKind::claude).ok());
    const QByteArray written = home.read(u".claude/settings.json"_s);
    for (const QByteArray number : {"1.0", "1e3", "9007199254740993"})
        EXPECT_TRUE(written.contains(QByteArray(": " + number + ","))) << number.constData();
    EXPECT_TRUE(written.endsWith("}\n"));

    const OrderedJSON value = parsed(written);
    EXPECT_EQ(keysOf(value),
              (QStringList{u"model"_s, u"permissions"_s, u"hooks"_s, u"cleanupPeriodDays"_s,
                           u"feedbackSurveyRate"_s, u"statsId"_s, u"env"_s}));
    const OrderedJSON hooks = *value.member(u"hooks");
    EXPECT_EQ(keysOf(hooks),
              (QStringList{u"Stop"_s, u"PreToolUse"_s, u"SessionStart"_s, u"UserPromptSubmit"_s,
                           u"Notification"_s, u"StopFailure"_s, u"SessionEnd"_s}));
    const OrderedJSON::Array stop = *hooks.member(u"Stop")->elements();
    ASSERT_EQ(stop.size(), 2);
    EXPECT_EQ(stop[0], parsed(R"({"matcher": "", "hooks": [{"type": "command",
        "command": "notify-send 'Claude is done'"}]})"))
        << "the agent's own group stays first";
    EXPECT_TRUE(AgentConnector::isOwnHandler(stop[1].member(u"hooks")->elements()->at(0)));
    EXPECT_EQ(*hooks.member(u"PreToolUse"),
              parsed(R"([{"matcher": "Bash", "hooks": [{"type": "command",
                 "command": "~/bin/check-bash.sh", "timeout": 30}]}])"));

    // Connected again, nothing is written: the file keeps its identity.
    const AgentConnector::FileStamp before =
        AgentConnector::FileStamp::of(home.file(u".claude/settings.json"_s));
    ASSERT_TRUE(connect(AgentKind::claude).ok());
    EXPECT_EQ(AgentConnector::FileStamp::of(home.file(u".claude/settings.json"_s)), before);
}

TEST_F(AgentConnectorTest, KeepsTheFilesHabitOfAFinalLineFeed)
{
    home.write(u".claude/settings.json"_s,
               fixture(u"agents/claude-settings-no-final-newline.json"_s));
    ASSERT_TRUE(connect(AgentKind::claude).ok());
    EXPECT_TRUE(home.read(u".claude/settings.json"_s).endsWith('}'));

    home.write(u".gemini/settings.json"_s, " \n\t\n");
    ASSERT_TRUE(connect(AgentKind::gemini).ok());
    const QByteArray gemini = home.read(u".gemini/settings.json"_s);
    EXPECT_TRUE(gemini.endsWith("}\n")) << "a blank file counts as missing";
    EXPECT_EQ(keysOf(parsed(gemini)), QStringList{u"hooks"_s});
}

TEST_F(AgentConnectorTest, LeavesFilesItCannotUnderstandAsTheyAre)
{
    const struct
    {
        const char *name;
        QString file;
        QByteArray contents;
        QString message;
    } rows[] = {
        {"an array", u".claude/settings.json"_s, "[]",
         u"The agent’s settings file isn’t in the expected format, so Zoradur left it unchanged."_s},
        {"hooks that are no object", u".claude/settings.json"_s, R"({"hooks": []})",
         u"The agent’s settings file isn’t in the expected format, so Zoradur left it unchanged."_s},
        {"a cut-off file", u".claude/settings.json"_s, "{",
         u"~/.claude/settings.json isn’t valid JSON, so Zoradur left it unchanged."_s},
        {"comments", u".gemini/settings.json"_s,
         fixture(u"agents/gemini-settings-comments.json"_s),
         u"~/.gemini/settings.json isn’t valid JSON, so Zoradur left it unchanged."_s},
        {"a byte-order mark", u".gemini/settings.json"_s,
         fixture(u"agents/gemini-settings-bom.json"_s),
         u"~/.gemini/settings.json isn’t valid JSON, so Zoradur left it unchanged."_s},
        {"bytes that are no UTF-8", u".codex/hooks.json"_s, "{\"a\": \"\xff\"}",
         u"Zoradur couldn’t read ~/.codex/hooks.json, so it left it unchanged."_s},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        home.write(row.file, row.contents);
        const AgentKind kind = row.file.startsWith(u".claude") ? AgentKind::claude
            : row.file.startsWith(u".gemini")                  ? AgentKind::gemini
                                                               : AgentKind::codex;
        const Result<void> connected = connect(kind);
        ASSERT_FALSE(connected.ok());
        EXPECT_EQ(connected.message(), row.message);
        EXPECT_EQ(home.read(row.file), row.contents);
        EXPECT_FALSE(home.exists(AgentKinds::skillsFolder(kind))) << "checked before any write";
        QFile::remove(home.file(row.file));
    }
}

TEST_F(AgentConnectorTest, WritesThroughALinkIntoAnotherFolder)
{
    const QString target = home.outside(u"dotfiles/claude.json"_s);
    AgentHome::writeAt(target, "{\"model\": \"sonnet\"}\n");
    ::chmod(QFile::encodeName(target).constData(), 0640);
    QDir().mkpath(home.file(u".claude"_s));
    ASSERT_TRUE(QFile::link(u"../../dotfiles/claude.json"_s, home.file(u".claude/settings.json"_s)));

    ASSERT_TRUE(connect(AgentKind::claude).ok());
    EXPECT_TRUE(QFileInfo(home.file(u".claude/settings.json"_s)).isSymLink());
    EXPECT_EQ(modeOf(target), 0640u);
    const OrderedJSON value = parsed(AgentHome::readAt(target));
    EXPECT_EQ(keysOf(value), (QStringList{u"model"_s, u"hooks"_s}));
    EXPECT_TRUE(QDir(home.outside(u"dotfiles"_s)).entryList(QDir::Hidden | QDir::Files).size() == 1)
        << "no temporary file is left behind";
}

TEST_F(AgentConnectorTest, QuotesAToolPathWithASpace)
{
    ASSERT_TRUE(connect(AgentKind::codex, u"/opt/Zoradur Beta/zoradur"_s).ok());
    const OrderedJSON value = parsed(home.read(u".codex/hooks.json"_s));
    const OrderedJSON handler =
        value.member(u"hooks")->member(u"Stop")->elements()->at(0).member(u"hooks")->elements()->at(0);
    EXPECT_EQ(*handler.member(u"command")->stringValue(),
              u"'/opt/Zoradur Beta/zoradur' agent-event --agent codex --stdin-json"_s);
}

TEST_F(AgentConnectorTest, KeepsAnEditTheAgentMadeWhileConnecting)
{
    const QString file = home.file(u".gemini/settings.json"_s);
    home.write(u".gemini/settings.json"_s, "{\"theme\": \"Default\"}\n");
    const AgentHooks hooks = *AgentKinds::hooks(AgentKind::gemini);
    const auto change = [&hooks](const std::optional<OrderedJSON> &value) {
        return AgentConnector::addingHooks(value, hooks.events, hooks.agent, tool);
    };
    const Result<std::optional<AgentConnector::SettingsEdit>> edit =
        AgentConnector::prepare(file, change);
    ASSERT_TRUE(edit.ok() && *edit);
    ASSERT_TRUE(AgentConnector::commit(**edit, [this] {
                    home.write(u".gemini/settings.json"_s,
                               "{\"theme\": \"Default\", \"vimMode\": true}\n");
                }).ok());
    const OrderedJSON value = parsed(home.read(u".gemini/settings.json"_s));
    EXPECT_EQ(keysOf(value), (QStringList{u"theme"_s, u"vimMode"_s, u"hooks"_s}));

    // Changed again after the second look: refused rather than overwritten.
    const Result<std::optional<AgentConnector::SettingsEdit>> again =
        AgentConnector::prepare(file, [](const std::optional<OrderedJSON> &value) {
            OrderedJSON changed = *value;
            changed.setMember(u"n", OrderedJSON::number(u"1"_s));
            return Result<OrderedJSON>(changed);
        });
    ASSERT_TRUE(again.ok() && *again);
    int writes = 0;
    const auto agentWrites = [this, &writes] {
        home.write(u".gemini/settings.json"_s, "{\"edit\": " + QByteArray::number(++writes) + "}");
    };
    AgentConnector::SettingsEdit racing = **again;
    racing.change = [&agentWrites](const std::optional<OrderedJSON> &value) {
        agentWrites();
        OrderedJSON changed = *value;
        changed.setMember(u"n", OrderedJSON::number(u"2"_s));
        return Result<OrderedJSON>(changed);
    };
    EXPECT_EQ(AgentConnector::commit(racing, agentWrites).message(),
              u"Zoradur couldn’t write to ~/.gemini/settings.json."_s);
    EXPECT_EQ(home.read(u".gemini/settings.json"_s), "{\"edit\": 2}");
}

TEST_F(AgentConnectorTest, DisconnectingTakesOffOnlyWhatTheAppAdded)
{
    home.write(u".claude/settings.json"_s, fixture(u"agents/claude-settings-connected.json"_s));
    ASSERT_TRUE(disconnect(AgentKind::claude).ok());
    EXPECT_EQ(parsed(home.read(u".claude/settings.json"_s)), parsed(R"({
        "hooks": {
            "Stop": [{"matcher": "", "hooks": [{"type": "command", "command": "notify-send done"},
                                                "a stray text"]}],
            "PreCompact": [],
            "Notification": "not a list"
        },
        "includeCoAuthoredBy": false
    })"));

    home.write(u".codex/hooks.json"_s, "{\"hooks\": {\"Stop\": [{\"hooks\": [{\"command\": \""
                                           + hookCommand + "\"}]}]}, \"x\": 1}");
    ASSERT_TRUE(disconnect(AgentKind::codex).ok());
    EXPECT_EQ(home.read(u".codex/hooks.json"_s), "{\n  \"x\": 1\n}") << "empty hooks go";

    ASSERT_TRUE(disconnect(AgentKind::gemini).ok());
    EXPECT_FALSE(home.exists(u".gemini/settings.json"_s)) << "nothing is created by removing";
}

TEST_F(AgentConnectorTest, AddsAndRemovesTheChatAppsToolServer)
{
    const DetectedAgent app{AgentKind::claude, u"Claude"_s, std::nullopt, true};
    const QString configuration = u"Library/Application Support/Claude/claude_desktop_config.json"_s;
    home.write(configuration, R"({"mcpServers": {"files": {"command": "npx"}}, "theme": 1})");
    ASSERT_TRUE(AgentConnector::install(app, bundle(), tool, home.path()).ok());
    const OrderedJSON servers = *parsed(home.read(configuration)).member(u"mcpServers");
    EXPECT_EQ(keysOf(servers), (QStringList{u"files"_s, u"zoradur"_s}));
    EXPECT_EQ(*servers.member(u"zoradur"),
              parsed(R"({"command": "/usr/local/bin/zoradur", "args": ["mcp"]})"));

    ASSERT_TRUE(AgentConnector::remove(app, bundle(), home.path()).ok());
    EXPECT_EQ(parsed(home.read(configuration)),
              parsed(R"({"mcpServers": {"files": {"command": "npx"}}, "theme": 1})"));

    const auto bare = parsed(R"({"mcpServers": {"zoradur": {"command": "zoradur"}}})");
    EXPECT_EQ(*AgentConnector::addingToolServer(bare, tool), bare);
    EXPECT_EQ(AgentConnector::removingToolServer(bare), parsed(R"({"mcpServers": {}})"));
    EXPECT_FALSE(AgentConnector::addingToolServer(parsed(R"({"mcpServers": []})"), tool).ok());
}

} // namespace
} // namespace zoradur
