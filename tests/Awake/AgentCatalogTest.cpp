#include "Awake/AgentCatalog.h"
#include "Support/QtPrinters.h"
#include "Traffic/AppTraffic.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

TEST(AgentCatalog, NamesAnAgentByItsWordOrDisplayNameInAnyCase)
{
    for (const QString &text : {u"claude"_s, u"CLAUDE"_s, u"Claude Code"_s, u"claude code"_s})
        EXPECT_EQ(AgentCatalog::name(text), u"Claude Code"_s) << qPrintable(text);
    EXPECT_EQ(AgentCatalog::name(u"droid"_s), u"Factory Droid"_s);
    EXPECT_EQ(AgentCatalog::name(u"firefox"_s), std::nullopt);
    EXPECT_EQ(AgentCatalog::name(QString()), std::nullopt);
}

TEST(AgentCatalog, TellsWhichTrafficRowsAreAgents)
{
    const struct
    {
        const char *name;
        AppTraffic row;
        std::optional<QString> agent;
    } rows[] = {
        {"a bare process", {.id = u"process:claude"_s, .name = u"node"_s}, u"Claude Code"_s},
        {"an app named like an agent", {.id = u"com.example.gemini"_s, .name = u"Gemini CLI"_s},
         u"Gemini CLI"_s},
        {"an interpreter running an agent's package",
         {.id = u"process:node"_s,
          .name = u"node"_s,
          .executablePath = u"/home/ana/.local/bin/codex"_s},
         u"Codex"_s},
        {"an agent that is an app itself",
         {.id = u"cursor.desktop"_s,
          .name = u"Cursor Editor"_s,
          .bundlePath = u"/Applications/Cursor.app"_s,
          .executablePath = u"/Applications/Cursor.app/Contents/MacOS/Cursor"_s},
         std::nullopt},
        {"anything else", {.id = u"process:firefox"_s, .name = u"Firefox"_s}, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AgentCatalog::agent(row.row), row.agent);
    }
}

} // namespace
} // namespace zoradur
