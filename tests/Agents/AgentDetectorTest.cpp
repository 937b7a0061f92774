#include "AgentHome.h"

#include "Agents/AgentDetector.h"
#include "Support/QtPrinters.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

using test::AgentHome;

TEST(AgentKinds, CarryTheirSkillsFolderAndHooks)
{
    EXPECT_EQ(rawValue(AgentKind::windsurf), u"windsurf"_s);
    EXPECT_EQ(fromRawValue<AgentKind>(u"Claude"), std::nullopt) << "raw values are exact";
    EXPECT_EQ(AgentKinds::skillsFolder(AgentKind::codex), u".agents/skills"_s);
    EXPECT_EQ(AgentKinds::skillsFolder(AgentKind::opencode), u".config/opencode/skills"_s);

    const std::optional<AgentHooks> claude = AgentKinds::hooks(AgentKind::claude);
    ASSERT_TRUE(claude);
    EXPECT_EQ(claude->file, u".claude/settings.json"_s);
    EXPECT_EQ(claude->events, (QStringList{u"SessionStart"_s, u"UserPromptSubmit"_s,
                                           u"Notification"_s, u"Stop"_s, u"StopFailure"_s,
                                           u"SessionEnd"_s}));
    EXPECT_EQ(claude->agent, u"claude"_s);
    EXPECT_EQ(AgentKinds::hooks(AgentKind::gemini)->events,
              (QStringList{u"SessionStart"_s, u"BeforeAgent"_s, u"Notification"_s,
                           u"AfterAgent"_s}));
    for (const AgentKind kind :
         {AgentKind::cursor, AgentKind::copilot, AgentKind::windsurf, AgentKind::opencode})
        EXPECT_FALSE(AgentKinds::hooks(kind)) << qPrintable(rawValue(kind));
}

TEST(AgentKinds, QuoteTheToolPathOnlyWhenAShellWouldSplitOrExpandIt)
{
    const struct
    {
        QString text;
        QString quoted;
    } rows[] = {
        {u"/usr/local/bin/zoradur"_s, u"/usr/local/bin/zoradur"_s},
        {u"/home/ana/.local/bin/zoradur-1.2+x"_s, u"/home/ana/.local/bin/zoradur-1.2+x"_s},
        {u"/home/zoë/bin/zoradur"_s, u"/home/zoë/bin/zoradur"_s},
        {u"/opt/My Apps/zoradur"_s, u"'/opt/My Apps/zoradur'"_s},
        {u"/tmp/it's/zoradur"_s, u"'/tmp/it'\\''s/zoradur'"_s},
        {u"/tmp/$(touch x)"_s, u"'/tmp/$(touch x)'"_s},
        {QString(), QString()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(shellQuoted(row.text), row.quoted);
    }
    EXPECT_EQ(AgentKinds::hooks(AgentKind::codex)->command(u"/opt/My Apps/zoradur"_s),
              u"'/opt/My Apps/zoradur' agent-event --agent codex --stdin-json"_s);
}

// Detection over folders of the test's own: desktop entries in two application folders, tools
// in two tool folders.
class AgentDetection : public testing::Test
{
protected:
    AgentEnvironment environment() const
    {
        return AgentEnvironment(home.path(), QStringList{system(), user()},
                                QStringList{home.outside(u"usr-local-bin"_s),
                                            home.file(u".claude/local"_s)});
    }
    QString system() const { return home.outside(u"applications"_s); }
    QString user() const { return home.file(u".local/share/applications"_s); }

    AgentHome home;
};

TEST_F(AgentDetection, FindsEachKindByItsAppOrItsTool)
{
    AgentHome::executableAt(home.file(u".claude/local/claude"_s));
    AgentHome::executableAt(home.outside(u"usr-local-bin/codex"_s));
    AgentHome::executableAt(home.outside(u"usr-local-bin/cursor-agent"_s));
    AgentHome::executableAt(home.outside(u"usr-local-bin/copilot"_s));
    AgentHome::writeAt(user() + u"/code-insiders.desktop"_s, "[Desktop Entry]\nIcon=vscode\n");
    AgentHome::writeAt(system() + u"/windsurf.desktop"_s, "[Desktop Entry]\n");
    AgentHome::executableAt(home.file(u".claude/local/opencode"_s));

    const QList<DetectedAgent> agents = AgentDetector::detect(environment());
    const QList<DetectedAgent> expected{
        {AgentKind::claude, u"Claude Code"_s, std::nullopt, false},
        {AgentKind::codex, u"Codex"_s, std::nullopt, false},
        {AgentKind::cursor, u"Cursor"_s, std::nullopt, false},
        {AgentKind::copilot, u"VS Code"_s, user() + u"/code-insiders.desktop"_s, false},
        {AgentKind::windsurf, u"Windsurf"_s, system() + u"/windsurf.desktop"_s, false},
        {AgentKind::opencode, u"OpenCode"_s, std::nullopt, false},
    };
    EXPECT_EQ(agents, expected);
    EXPECT_TRUE(AgentDetector::detect(AgentEnvironment(home.path(), QStringList{},
                                                       QStringList{}))
                    .isEmpty());
}

TEST_F(AgentDetection, PrefersTheAppAndTheEarlierFolder)
{
    AgentHome::writeAt(system() + u"/cursor.desktop"_s, "[Desktop Entry]\n");
    AgentHome::writeAt(user() + u"/cursor.desktop"_s, "[Desktop Entry]\n");
    AgentHome::executableAt(home.outside(u"usr-local-bin/cursor-agent"_s));
    AgentHome::executableAt(home.outside(u"usr-local-bin/copilot"_s));

    const QList<DetectedAgent> agents = AgentDetector::detect(environment());
    ASSERT_EQ(agents.size(), 2);
    EXPECT_EQ(agents[0].appPath, system() + u"/cursor.desktop"_s);
    EXPECT_EQ(agents[1].name, u"Copilot CLI"_s) << "the tool when no editor is installed";
}

TEST_F(AgentDetection, IgnoresFilesThatAreNoToolAndFoldersOutsideTheList)
{
    AgentHome::writeAt(home.outside(u"usr-local-bin/gemini"_s), "not a program");
    AgentHome::executableAt(home.outside(u"usr-bin/opencode"_s));
    EXPECT_TRUE(AgentDetector::detect(environment()).isEmpty());
}

TEST(AgentEnvironment, DefaultsJoinTheHomeFolderAsText)
{
    const AgentEnvironment environment(u"/home/ana"_s);
    EXPECT_EQ(environment.bin,
              (QStringList{u"/home/linuxbrew/.linuxbrew/bin"_s, u"/usr/local/bin"_s,
                           u"/home/ana/.local/bin"_s, u"/home/ana/.claude/local"_s,
                           u"/home/ana/.npm-global/bin"_s, u"/home/ana/.bun/bin"_s,
                           u"/home/ana/.volta/bin"_s, u"/home/ana/.opencode/bin"_s}));
    EXPECT_EQ(environment.applications.constLast(),
              u"/home/ana/.local/share/flatpak/exports/share/applications"_s);
    EXPECT_FALSE(environment.bin.contains(u"/usr/bin"_s));
}

} // namespace
} // namespace zoradur
