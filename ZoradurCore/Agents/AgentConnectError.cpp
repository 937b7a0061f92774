#include "AgentConnectError.h"

#include <QCoreApplication>
#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::AgentConnectError {

namespace {

QString tr(const char *text, const char *comment)
{
    return QCoreApplication::translate("AgentConnectError", text, comment);
}

} // namespace

QString displayPath(const QString &path)
{
    const QString home = QDir::homePath();
    if (!home.isEmpty() && path.startsWith(home + u'/'))
        return u'~' + path.sliced(home.size());
    return path;
}

Error couldNotRead(const QString &path)
{
    return {tr("Zoradur couldn’t read %1, so it left it unchanged.",
               "Connect agents: error; the argument is a file such as ~/.claude/settings.json")
                .arg(displayPath(path))};
}

Error invalidJSON(const QString &path)
{
    return {tr("%1 isn’t valid JSON, so Zoradur left it unchanged.",
               "Connect agents: error; the argument is a file such as ~/.claude/settings.json")
                .arg(displayPath(path))};
}

Error couldNotWrite(const QString &path)
{
    return {tr("Zoradur couldn’t write to %1.",
               "Connect agents: error; the argument is a folder or file such as ~/.claude/skills")
                .arg(displayPath(path))};
}

Error couldNotRemoveSkills(const QString &path)
{
    return {tr("Zoradur couldn’t remove its skills from %1.",
               "Connect agents: error; the argument is a folder such as ~/.claude/skills")
                .arg(displayPath(path))};
}

Error unexpectedAgentSettings()
{
    return {tr("The agent’s settings file isn’t in the expected format, so Zoradur left it "
               "unchanged.",
               "Connect agents: error")};
}

Error unexpectedClaudeSettings()
{
    return {tr("Claude’s settings file isn’t in the expected format, so Zoradur left it "
               "unchanged.",
               "Connect agents: error")};
}

} // namespace zoradur::AgentConnectError
