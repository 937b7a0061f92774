#include "FilterModel/AgentIdentifier.h"
#include "Models/JsonCoding.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace zoradur {
inline void PrintTo(const AgentIdentity &identity, std::ostream *out)
{
    *out << identity.id.toStdString() << " (" << identity.name.toStdString()
         << (identity.app ? ", app)" : ")");
}
} // namespace zoradur

namespace {

const AgentIdentity claude{u"claude"_s, u"Claude Code"_s, false};
const AgentIdentity aider{u"aider"_s, u"Aider"_s, false};

} // namespace

TEST(AgentIdentifier, RecognisesAgentsByNamePathAndArguments)
{
    const QString cursorApp = u"/Applications/Cursor.app/Contents/MacOS/"_s;
    struct Row
    {
        const char *name;
        std::optional<QString> path;
        QString processName;
        std::optional<QStringList> arguments;
        std::optional<AgentIdentity> identity;
    };
    const Row rows[] = {
        {"executable name", u"/usr/local/bin/claude"_s, u"claude"_s, std::nullopt, claude},
        {"executable name beats the process name", u"/opt/bin/codex"_s, u"bash"_s, std::nullopt,
         AgentIdentity{u"codex"_s, u"Codex"_s, false}},
        {"process name without a path", std::nullopt, u"cursor-agent"_s, std::nullopt,
         AgentIdentity{u"cursor-agent"_s, u"Cursor Agent"_s, false}},
        {"process name with another executable", u"/usr/bin/x"_s, u"goose"_s, std::nullopt,
         AgentIdentity{u"goose"_s, u"Goose"_s, false}},
        {"names are case-sensitive", u"/usr/local/bin/Claude"_s, u"Claude"_s, std::nullopt,
         std::nullopt},
        {"versions folder", u"/Users/a/.local/share/claude/versions/2.0.1"_s, u"2.0.1"_s,
         std::nullopt, claude},
        {"first argument names the agent", u"/usr/bin/x"_s, u"x"_s,
         QStringList{u"/home/a/bin/amp"_s, u"--help"_s}, AgentIdentity{u"amp"_s, u"Amp"_s, false}},
        {"first argument with a trailing slash", u"/usr/bin/x"_s, u"x"_s, QStringList{u"crush/"_s},
         AgentIdentity{u"crush"_s, u"Crush"_s, false}},
        {"native messaging host", u"/usr/local/bin/claude"_s, u"claude"_s,
         QStringList{u"claude"_s, u"--chrome-native-host"_s}, std::nullopt},
        {"native messaging host beats the versions folder", u"/x/claude/versions/1"_s, u"1"_s,
         QStringList{u"1"_s, u"--chrome-native-host"_s}, std::nullopt},
        {"desktop app main executable", cursorApp + u"Cursor"_s, u"Cursor"_s, std::nullopt,
         AgentIdentity{u"cursor"_s, u"Cursor"_s, true}},
        {"desktop app beta bundle",
         u"/Applications/T3 Code (Beta).app/Contents/MacOS/T3 Code (Beta)"_s, u"T3 Code (Beta)"_s,
         std::nullopt, AgentIdentity{u"t3code"_s, u"T3 Code"_s, true}},
        {"helper inside a desktop app", cursorApp + u"Cursor Helper"_s, u"Cursor Helper"_s,
         std::nullopt, std::nullopt},
        {"nested helper bundle",
         u"/Applications/Cursor.app/Contents/Frameworks/Cursor Helper.app/Contents/MacOS/Cursor Helper"_s,
         u"Cursor Helper"_s, std::nullopt, std::nullopt},
        {"app layout under another bundle name", u"/Applications/Other.app/Contents/MacOS/Other"_s,
         u"Other"_s, std::nullopt, std::nullopt},
        {"node running the claude package", u"/usr/local/bin/node"_s, u"node"_s,
         QStringList{u"node"_s, u"/usr/local/lib/node_modules/@anthropic-ai/claude-code/cli.js"_s},
         claude},
        {"python module", u"/usr/bin/python3.12"_s, u"python3.12"_s,
         QStringList{u"/usr/bin/python3.12"_s, u"-m"_s, u"aider"_s}, aider},
        {"python module that is no agent", u"/usr/bin/python3"_s, u"python3"_s,
         QStringList{u"python3"_s, u"-m"_s, u"http.server"_s, u"aider"_s}, aider},
        {"python script package", u"/usr/bin/python3"_s, u"python3"_s,
         QStringList{u"python3"_s, u"/venv/lib/python3.12/site-packages/aider/main.py"_s}, aider},
        {"script named like an agent", u"/usr/bin/bun"_s, u"bun"_s,
         QStringList{u"bun"_s, u"run"_s, u"/home/a/bin/opencode"_s},
         AgentIdentity{u"opencode"_s, u"OpenCode"_s, false}},
        {"options are skipped", u"/usr/bin/node"_s, u"node"_s,
         QStringList{u"node"_s, u"--@openai/codex"_s, u"--inspect"_s}, std::nullopt},
        {"only four arguments after the first", u"/usr/bin/node"_s, u"node"_s,
         QStringList{u"node"_s, u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"@openai/codex"_s}, std::nullopt},
        {"interpreter alone", u"/usr/bin/node"_s, u"node"_s, QStringList{u"node"_s}, std::nullopt},
        {"interpreter without arguments", u"/usr/bin/node"_s, u"node"_s, std::nullopt,
         std::nullopt},
        {"no interpreter", u"/bin/bash"_s, u"bash"_s,
         QStringList{u"bash"_s, u"@anthropic-ai/claude-code"_s}, std::nullopt},
    };
    const AgentIdentifier identifier;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(identifier.identify(row.path, row.processName, row.arguments), row.identity);
    }
}

TEST(AgentIdentifier, KnowsInterpreters)
{
    for (const QString &name : {u"node"_s, u"bun"_s, u"deno"_s, u"python"_s, u"python3"_s,
                                u"ruby"_s, u"python3.12"_s, u"python3."_s}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(AgentIdentifier::isInterpreter(name));
    }
    for (const QString &name :
         {u"python2"_s, u"python3.12a"_s, u"python3-config"_s, u"Node"_s, u"nodejs"_s, QString()}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(AgentIdentifier::isInterpreter(name));
    }
}

TEST(AgentIdentity, CodesAllThreeFieldsAsRequiredJson)
{
    const AgentIdentity cursor{u"cursor"_s, u"Cursor"_s, true};
    const Result<QByteArray> bytes = json::encodeBytes(cursor);
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(json::decodeBytes<AgentIdentity>(*bytes).toOptional(), cursor);
    EXPECT_EQ(json::decodeBytes<AgentIdentity>(QByteArray(R"({"id":"a","name":"A","app":false})"))
                  .toOptional(),
              (AgentIdentity{u"a"_s, u"A"_s, false}));
    for (const char *text :
         {R"({"id":"a","name":"A"})", R"({"id":"a","app":true})",
          R"({"id":"a","name":"A","app":"yes"})", R"({"id":1,"name":"A","app":true})"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(json::decodeBytes<AgentIdentity>(QByteArray(text)).ok());
    }
}
