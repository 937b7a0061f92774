#include "AgentDetector.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur::AgentDetector {

namespace {

// How one kind is found: as a desktop entry (any of the names, in the folders' order), else
// as a command-line tool. A package's own desktop entry comes first, then the Snap export
// (<snap>_<app>.desktop) and the Flatpak export (its application id).
struct Sign
{
    AgentKind kind;
    QStringList desktopEntries;
    QString appName;
    QString tool;
    QString toolName;
};

const QList<Sign> &signs()
{
    static const QList<Sign> table{
        {AgentKind::claude, {}, {}, u"claude"_s, u"Claude Code"_s},
        {AgentKind::codex, {}, {}, u"codex"_s, u"Codex"_s},
        {AgentKind::cursor,
         {u"cursor.desktop"_s, u"cursor_cursor.desktop"_s},
         u"Cursor"_s,
         u"cursor-agent"_s,
         u"Cursor"_s},
        {AgentKind::gemini, {}, {}, u"gemini"_s, u"Gemini"_s},
        {AgentKind::copilot,
         {u"code.desktop"_s, u"code-insiders.desktop"_s, u"code_code.desktop"_s,
          u"code-insiders_code-insiders.desktop"_s, u"com.visualstudio.code.desktop"_s},
         u"VS Code"_s,
         u"copilot"_s,
         u"Copilot CLI"_s},
        {AgentKind::windsurf,
         {u"windsurf.desktop"_s, u"windsurf_windsurf.desktop"_s},
         u"Windsurf"_s,
         {},
         {}},
        {AgentKind::opencode, {}, {}, u"opencode"_s, u"OpenCode"_s},
    };
    return table;
}

} // namespace

QList<DetectedAgent> detect(const AgentEnvironment &environment)
{
    QList<DetectedAgent> found;
    for (const Sign &sign : signs()) {
        if (!sign.desktopEntries.isEmpty()) {
            if (const std::optional<QString> app = environment.appPath(sign.desktopEntries)) {
                found.append({sign.kind, sign.appName, app, false});
                continue;
            }
        }
        if (!sign.tool.isEmpty() && environment.executable(sign.tool))
            found.append({sign.kind, sign.toolName, std::nullopt, false});
    }
    return found;
}

} // namespace zoradur::AgentDetector
