#include "AgentKind.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

struct KindFacts
{
    AgentKind kind;
    QStringView skillsFolder;
    QStringView hookFile; // empty: no hooks
    // In registration order; the unused places are empty.
    QStringView hookEvents[6];
};

// One row per kind, in kind order.
const KindFacts facts[] = {
    {AgentKind::claude, u".claude/skills", u".claude/settings.json",
     {u"SessionStart", u"UserPromptSubmit", u"Notification", u"Stop", u"StopFailure",
      u"SessionEnd"}},
    {AgentKind::codex, u".agents/skills", u".codex/hooks.json",
     {u"SessionStart", u"UserPromptSubmit", u"PermissionRequest", u"Stop"}},
    {AgentKind::cursor, u".cursor/skills", {}, {}},
    {AgentKind::gemini, u".gemini/skills", u".gemini/settings.json",
     {u"SessionStart", u"BeforeAgent", u"Notification", u"AfterAgent"}},
    {AgentKind::copilot, u".copilot/skills", {}, {}},
    {AgentKind::windsurf, u".codeium/windsurf/skills", {}, {}},
    {AgentKind::opencode, u".config/opencode/skills", {}, {}},
};

const KindFacts &factsOf(AgentKind kind)
{
    return facts[static_cast<std::size_t>(kind)];
}

bool isPlain(QChar character)
{
    return character.isLetterOrNumber() || character == u'/' || character == u'.'
        || character == u'_' || character == u'-' || character == u'+';
}

} // namespace

QString AgentHooks::command(const QString &tool) const
{
    return shellQuoted(tool) + u" agent-event --agent "_s + agent + u" --stdin-json"_s;
}

namespace AgentKinds {

QString skillsFolder(AgentKind kind)
{
    return factsOf(kind).skillsFolder.toString();
}

std::optional<AgentHooks> hooks(AgentKind kind)
{
    const KindFacts &row = factsOf(kind);
    if (row.hookFile.isEmpty())
        return std::nullopt;
    AgentHooks hooks{row.hookFile.toString(), {}, rawValue(kind)};
    for (const QStringView event : row.hookEvents) {
        if (!event.isEmpty())
            hooks.events.append(event.toString());
    }
    return hooks;
}

} // namespace AgentKinds

QString shellQuoted(const QString &text)
{
    // Surrogate pairs count as letters when the code point they form is one.
    bool plain = true;
    for (qsizetype index = 0; index < text.size() && plain; ++index) {
        const QChar character = text.at(index);
        if (character.isHighSurrogate() && index + 1 < text.size()
            && text.at(index + 1).isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(character, text.at(index + 1));
            plain = QChar::isLetterOrNumber(code);
            ++index;
            continue;
        }
        plain = isPlain(character);
    }
    if (plain)
        return text;
    QString quoted = text;
    quoted.replace(u'\'', u"'\\''"_s);
    return u'\'' + quoted + u'\'';
}

} // namespace zoradur
