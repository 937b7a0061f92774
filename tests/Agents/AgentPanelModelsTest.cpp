#include "AgentHome.h"

#include "Agents/AgentCommandPath.h"
#include "Agents/AgentRowModel.h"
#include "Agents/AgentSetupPromptModel.h"
#include "Support/FakePasteboard.h"
#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"
#include "Support/StepQueue.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

using test::AgentHome;
using State = AgentPartState;
using Tone = AgentRowModel::Tone;
using Control = AgentRowModel::Control;

TEST(AgentRowModel, SaysWhatIsWrongAndOffersTheRightControl)
{
    const DetectedAgent claude{AgentKind::claude, u"Claude Code"_s, std::nullopt, false};
    const DetectedAgent cursor{AgentKind::cursor, u"Cursor"_s, std::nullopt, false};
    const DetectedAgent codex{AgentKind::codex, u"Codex"_s, std::nullopt, false};
    const DetectedAgent chatApp{AgentKind::claude, u"Claude"_s, std::nullopt, true};
    const AgentConnection connected{State::current, State::current, std::nullopt, false};
    const struct
    {
        const char *name;
        AgentRowModel row;
        QString line;
        Tone tone;
        Control control;
        QString button;
        bool offersDisconnect;
    } rows[] = {
        {"not read yet", {claude, {}, false, {}, false}, u"Skills and run tracking"_s,
         Tone::normal, Control::button, u"Connect"_s, false},
        {"off", {cursor, AgentConnection{}, false, {}, false}, u"Skills"_s, Tone::normal,
         Control::button, u"Connect"_s, false},
        {"the chat app", {chatApp, {}, false, {}, false},
         u"Skills, run tracking and Zoradur in chat"_s, Tone::normal, Control::button,
         u"Connect"_s, false},
        {"busy", {claude, connected, true, {}, false}, u"Connecting…"_s, Tone::normal,
         Control::spinner, u"Connect"_s, true},
        {"failed while connected", {claude, connected, false, u"No luck."_s, false},
         u"No luck."_s, Tone::error, Control::button, u"Try again"_s, true},
        {"partly", {claude, AgentConnection{State::outdated, State::missing, {}, false}, false, {},
                    false},
         u"Skills out of date, run tracking not set up"_s, Tone::normal, Control::button,
         u"Update"_s, true},
        {"hooks only", {claude, AgentConnection{State::missing, State::current, State::outdated, false},
                        false, {}, false},
         u"Skills not added, not in chat yet"_s, Tone::normal, Control::button, u"Update"_s, true},
        {"chat only missing", {chatApp, AgentConnection{State::current, State::current, State::missing, false},
                               false, {}, false},
         u"Not in chat yet"_s, Tone::normal, Control::button, u"Update"_s, true},
        {"waiting for Codex's approval",
         {codex, AgentConnection{State::current, State::current, {}, true}, false, {}, true},
         u"Approve Zoradur’s hooks once in Codex: type /hooks"_s, Tone::attention,
         Control::connected, u"Connect"_s, true},
        {"connected", {claude, connected, false, {}, true}, u"Skills and run tracking"_s,
         Tone::normal, Control::connected, u"Connect"_s, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.row.statusLine(), row.line);
        EXPECT_EQ(row.row.tone(), row.tone);
        EXPECT_EQ(row.row.control(), row.control);
        EXPECT_EQ(row.row.buttonTitle(), row.button);
        EXPECT_EQ(row.row.offersDisconnect(), row.offersDisconnect);
    }
    EXPECT_EQ(AgentRowModel::brand(AgentKind::gemini)->symbol, u"brand.gemini"_s);
    EXPECT_FALSE(AgentRowModel::brand(AgentKind::opencode));
}

TEST(AgentSetupPrompt, CopiesAPromptThatUsesTheInstalledSkills)
{
    test::FakePasteboard pasteboard;
    test::StepQueue steps;
    AgentSetupPromptModel link;
    link.setProperty("pasteboard", QVariant::fromValue<Pasteboard *>(&pasteboard));
    link.setProperty("skillsFolder", u"/usr/share/zoradur/skills"_s);
    link.setDefer(steps.defer());
    EXPECT_EQ(link.title(), u"Another agent? Copy the setup prompt"_s);
    link.setAlone(true);
    EXPECT_EQ(link.title(), u"Copy the setup prompt for your agent"_s);

    link.copy();
    ASSERT_EQ(pasteboard.copied.size(), 1);
    const QString prompt = pasteboard.copied.constFirst();
    EXPECT_EQ(prompt,
              u"Set up Zoradur for me on this computer. Its `zoradur` command is already "
              "installed. Add Zoradur's skills from the folder `/usr/share/zoradur/skills` that "
              "came with the app; if you can't use skills, add the MCP server `zoradur mcp` "
              "instead. Then run `zoradur diagnose --json` and tell me in two lines how my "
              "connection looks."_s);
    EXPECT_FALSE(prompt.contains(u"npx"_s));
    EXPECT_EQ(link.title(), u"Copied. Paste it into your agent."_s);
    EXPECT_EQ(link.symbol(), u"checkmark"_s);
    EXPECT_EQ(steps.delays(), QList<int>{2000});
    steps.runPending();
    EXPECT_FALSE(link.copied());

    pasteboard.available = false;
    link.copy();
    EXPECT_EQ(link.title(), u"No clipboard here."_s) << "a copy that failed says so";
    steps.runPending();
    EXPECT_EQ(link.title(), u"Copy the setup prompt for your agent"_s);
}

// The command hooks run, over a search path and link folder of the test's own.
class AgentCommandPathTest : public testing::Test
{
protected:
    CommandLineTool::Environment environment() const
    {
        CommandLineTool::Environment environment;
        environment.home = home.path();
        environment.searchPath = {home.outside(u"path-bin"_s)};
        environment.linkDirectory = home.file(u".local/bin"_s);
        return environment;
    }
    Result<QString> find(const std::optional<QString> &appCopy, bool installed)
    {
        std::optional<Result<QString>> found;
        QObject context;
        AgentCommandPath::find(environment(), appCopy, installed, &context,
                               [&found](Result<QString> path) { found = path; });
        EXPECT_TRUE(test::spinUntil([&found] { return found.has_value(); }));
        return found.value_or(Result<QString>::failure(u"no answer"_s));
    }

    AgentHome home;
    const QString appCopy = home.outside(u"prefix/bin/zoradur"_s);
};

TEST_F(AgentCommandPathTest, PrefersTheInstalledCommandThenLinksTheAppsCopy)
{
    EXPECT_EQ(find(std::nullopt, true).message(),
              u"Zoradur’s command-line tool is missing from the app. Reinstall Zoradur, then "
              "try again."_s);
    AgentHome::executableAt(appCopy);
    EXPECT_EQ(find(appCopy, false).value(), appCopy) << "a build runs its own copy";
    EXPECT_EQ(find(appCopy, true).value(), home.file(u".local/bin/zoradur"_s));
    EXPECT_EQ(QFileInfo(home.file(u".local/bin/zoradur"_s)).symLinkTarget(), appCopy);

    AgentHome::executableAt(home.outside(u"path-bin/zoradur"_s));
    EXPECT_EQ(find(appCopy, true).value(), home.outside(u"path-bin/zoradur"_s));
}

} // namespace
} // namespace zoradur
