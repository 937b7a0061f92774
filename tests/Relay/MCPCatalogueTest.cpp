#include "FilterModel/FilterEvent.h"
#include "FilterModel/PendingApproval.h"
#include "Models/JsonCoding.h"
#include "Models/LocalFiles.h"
#include "Relay/MCPCatalogue.h"
#include "Relay/MCPServer.h"
#include "Traffic/PreferencesFile.h"

#include "Support/ManualClock.h"
#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"
#include "Support/TemporaryFolder.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

// The catalogue over a temporary data folder and a scripted relay to the app.
class MCPCatalogueTest : public testing::Test
{
protected:
    MCPCatalogueTest()
    {
        environment.dataFolder = folder.path();
        environment.files = &files;
        environment.clock = &clock;
        environment.appRunning = [this] { return appRunning; };
        environment.relay = [this](const QString &text, std::chrono::milliseconds,
                                   std::function<bool()>, AppRelay::Answer done) {
            relayed.append(text);
            done(answers.contains(text) ? std::optional<QByteArray>(answers.value(text))
                                        : std::nullopt);
        };
        tools = MCPCatalogue::tools(environment, &context);
    }

    Result<MCPToolOutput> call(const QString &name, const QJsonObject &arguments = {})
    {
        const auto found = std::find_if(tools.cbegin(), tools.cend(),
                                        [&](const MCPTool &tool) { return tool.name == name; });
        EXPECT_NE(found, tools.cend()) << name.toStdString();
        std::optional<Result<MCPToolOutput>> outcome;
        found->handler(arguments, MCPCallContext({}, {}),
                       [&](Result<MCPToolOutput> output) { outcome = std::move(output); });
        EXPECT_TRUE(test::spinUntil([&] { return outcome.has_value(); }));
        return outcome.value_or(MCPToolError{u"no answer"_s});
    }

    static QJsonObject object(const Result<MCPToolOutput> &output)
    {
        return QJsonDocument::fromJson(std::get<MCPToolOutput::Json>(output->value).bytes).object();
    }

    SavedPreferences preferences() const { return *PreferencesFile::read(folder.path()); }

    test::TemporaryFolder folder;
    test::ManualClock clock;
    LocalFiles files;
    QObject context;
    MCPCatalogue::Environment environment;
    QList<MCPTool> tools;
    bool appRunning = true;
    QStringList relayed;
    QHash<QString, QByteArray> answers;
};

TEST_F(MCPCatalogueTest, ServesTheToolsTheGuideNames)
{
    QStringList names;
    for (const MCPTool &tool : std::as_const(tools))
        names.append(tool.name);
    EXPECT_EQ(names, (QStringList{u"get_approval_guide"_s, u"list_approvals"_s,
                                  u"list_blocked_connections"_s, u"list_rules"_s,
                                  u"decide_approval"_s, u"explain_connection"_s,
                                  u"set_profile_goal"_s, u"set_new_app_mode"_s,
                                  u"set_app_rule"_s}));
    for (const MCPTool &tool : std::as_const(tools)) {
        SCOPED_TRACE(tool.name.toStdString());
        const bool reads = tool.name.startsWith(u"get_"_s) || tool.name.startsWith(u"list_"_s)
            || tool.name == u"explain_connection"_s;
        EXPECT_EQ(tool.annotations.readOnly, reads);
        EXPECT_FALSE(tool.annotations.openWorld);
    }
}

TEST_F(MCPCatalogueTest, AnAllowIsOnlyEverAskedOfThePerson)
{
    answers.insert(u"decide|allow|com.example|forever"_s,
                   R"({"decided":false,"confirming":true})");
    const Result<MCPToolOutput> asked = call(
        u"decide_approval"_s, {{u"approval"_s, u"com.example"_s}, {u"decision"_s, u"allow"_s}});
    ASSERT_TRUE(asked.ok()) << asked.message().toStdString();
    EXPECT_TRUE(object(asked)[u"confirming"_s].toBool());
    EXPECT_TRUE(object(asked)[u"message"_s].toString().startsWith(u"Nothing was allowed yet"_s));

    answers.insert(u"decide|block|k|hour,host"_s, R"({"decided":true})");
    EXPECT_TRUE(call(u"decide_approval"_s, {{u"approval"_s, u"k"_s},
                                            {u"decision"_s, u"block"_s},
                                            {u"duration"_s, u"hour"_s},
                                            {u"scope"_s, u"host"_s}})
                    .ok());
    answers.insert(u"decide|block|gone|forever"_s, R"({"decided":false})");
    EXPECT_FALSE(call(u"decide_approval"_s, {{u"approval"_s, u"gone"_s}, {u"decision"_s, u"block"_s}})
                     .ok());
    // Words that would change the request never reach the app.
    relayed.clear();
    EXPECT_FALSE(call(u"decide_approval"_s, {{u"approval"_s, u"a|b"_s}, {u"decision"_s, u"block"_s}}).ok());
    EXPECT_FALSE(call(u"decide_approval"_s, {{u"approval"_s, u"a"_s}, {u"decision"_s, u"block"_s},
                                             {u"duration"_s, u"hour,anywhere"_s}})
                     .ok());
    EXPECT_TRUE(relayed.isEmpty());

    // Rules and modes that let things through are the person's to set.
    const struct
    {
        const char *name;
        QString tool;
        QJsonObject arguments;
    } allowing[] = {
        {"an app rule", u"set_app_rule"_s, {{u"app"_s, u"process:curl"_s}, {u"allowed"_s, true}}},
        {"new apps allowed", u"set_new_app_mode"_s, {{u"mode"_s, u"allow"_s}}},
        {"new apps listed", u"set_new_app_mode"_s, {{u"mode"_s, u"alert"_s}}},
        {"the system's software", u"set_new_app_mode"_s, {{u"allow_apple"_s, true}}},
    };
    for (const auto &row : allowing) {
        SCOPED_TRACE(row.name);
        const Result<MCPToolOutput> refused = call(row.tool, row.arguments);
        ASSERT_FALSE(refused.ok());
        EXPECT_TRUE(refused.message().startsWith(u"Only the person can"_s));
    }
    EXPECT_FALSE(folder.exists(u"preferences.json"_s));
}

TEST_F(MCPCatalogueTest, BlocksAndTighteningActAtOnce)
{
    ASSERT_TRUE(call(u"set_app_rule"_s, {{u"app"_s, u"process:curl"_s}, {u"allowed"_s, false}}).ok());
    SavedPreferences saved = preferences();
    EXPECT_EQ(saved.rules.value(saved.profile.rawValue).value(u"process:curl"_s, true), false);

    ASSERT_TRUE(call(u"set_new_app_mode"_s, {{u"mode"_s, u"block"_s}, {u"allow_apple"_s, false}}).ok());
    ASSERT_TRUE(call(u"set_profile_goal"_s, {{u"goal"_s, u"  Video calls must work  "_s}}).ok());
    saved = preferences();
    EXPECT_EQ(saved.newAppMode(saved.profile.rawValue), NewAppPolicy::Mode::block);
    EXPECT_FALSE(saved.allowsApple(saved.profile.rawValue));
    EXPECT_EQ(saved.goal(saved.profile.rawValue), u"Video calls must work"_s);

    const Result<MCPToolOutput> unknown = call(
        u"set_app_rule"_s, {{u"app"_s, u"x"_s}, {u"allowed"_s, false}, {u"profile"_s, u"Nope"_s}});
    ASSERT_FALSE(unknown.ok());
    EXPECT_EQ(unknown.message(), u"There is no profile “Nope”."_s);

    const Result<MCPToolOutput> rules = call(u"list_rules"_s);
    ASSERT_TRUE(rules.ok());
    EXPECT_EQ(object(rules)[u"newAppMode"_s], u"block"_s);
    EXPECT_EQ(object(rules)[u"rules"_s].toArray().size(), 1);
}

TEST_F(MCPCatalogueTest, ASaveThisVersionMayNotMakeIsAnsweredAsRefused)
{
    const QByteArray newer = R"({"autoHotspot":true,"defaultAllow":false,"limitGB":5,"profile":"Unrestricted",)"
                             R"("rules":{},"schema":2})";
    folder.write(u"preferences.json"_s, newer);
    QStringList written;
    MCPServer server(u"zoradur"_s, u"Zoradur"_s, u"1"_s, {}, tools,
                     [&](const QByteArray &message) { written.append(QString::fromUtf8(message)); },
                     files);
    server.receive(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"set_app_rule","arguments":{"app":"x","allowed":false}}})");
    ASSERT_TRUE(test::spinUntil([&] { return !written.isEmpty(); }));
    EXPECT_TRUE(written[0].contains(u"Nothing was changed. preferences.json was saved by a newer "
                                    "Zoradur than this one; update the command line."_s))
        << written[0].toStdString();
    EXPECT_EQ(files.refused(), 1);
    EXPECT_EQ(folder.read(u"preferences.json"_s), newer);
}

TEST_F(MCPCatalogueTest, ReadsComeFromTheAppOrItsFiles)
{
    appRunning = false;
    const Result<MCPToolOutput> absent = call(u"list_approvals"_s);
    ASSERT_FALSE(absent.ok());
    EXPECT_EQ(absent.message(), u"Zoradur isn’t running. Ask the person to open it, then try again."_s);
    EXPECT_TRUE(relayed.isEmpty());

    appRunning = true;
    PendingApproval waiting;
    waiting.app = u"process:curl"_s;
    waiting.process = u"curl"_s;
    waiting.approvalID = QUuid::createUuid();
    answers.insert(u"approvals"_s, *json::encodeBytes(QList<PendingApproval>{waiting},
                                                      {DateCoding::iso8601}));
    const Result<MCPToolOutput> listed = call(u"list_approvals"_s);
    ASSERT_TRUE(listed.ok()) << listed.message().toStdString();
    const QJsonArray groups = object(listed)[u"groups"_s].toArray();
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0][u"apps"_s].toArray(), QJsonArray{u"process:curl"_s});

    answers.insert(u"verdict|process:curl|example.com||"_s, R"({"verdict":"block"})");
    const Result<MCPToolOutput> explained =
        call(u"explain_connection"_s, {{u"app"_s, u"process:curl"_s}, {u"host"_s, u"example.com"_s}});
    ASSERT_TRUE(explained.ok()) << explained.message().toStdString();
    EXPECT_EQ(object(explained)[u"verdict"_s], u"block"_s);

    FilterEvent older;
    older.id = QUuid::createUuid();
    older.date = clock.now().addingSeconds(-60);
    older.app = u"process:curl"_s;
    older.endpoint = u"a.example:443"_s;
    older.direction = u"outgoing"_s;
    older.reason = u"Blocked by your rule"_s;
    FilterEvent newer = older;
    newer.id = QUuid::createUuid();
    newer.date = clock.now();
    newer.app = u"process:wget"_s;
    folder.write(u"filter-events.json"_s, *json::encodeBytes(QList<FilterEvent>{older, newer}));
    const Result<MCPToolOutput> blocked = call(u"list_blocked_connections"_s, {{u"limit"_s, 1}});
    ASSERT_TRUE(blocked.ok()) << blocked.message().toStdString();
    EXPECT_EQ(object(blocked)[u"matched"_s], 2);
    ASSERT_EQ(object(blocked)[u"events"_s].toArray().size(), 1);
    EXPECT_EQ(object(blocked)[u"events"_s][0][u"app"_s], u"process:wget"_s) << "newest first";
    const Result<MCPToolOutput> curl = call(u"list_blocked_connections"_s, {{u"app"_s, u"CURL"_s}});
    EXPECT_EQ(object(curl)[u"matched"_s], 1);
}

} // namespace
} // namespace zoradur
