#include "AgentIconPaths.h"

#include "Kit/AppIconCache.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

const QList<AgentIconPaths::AgentApps> &AgentIconPaths::agentApps()
{
    static const QList<AgentApps> table{
        {u"claude"_s, {u"Claude"_s}},
        {u"claude-desktop"_s, {u"Claude"_s}},
        {u"codex"_s, {u"Codex"_s, u"ChatGPT"_s}},
        {u"codex-app"_s, {u"Codex"_s, u"ChatGPT"_s}},
        {u"chatgpt"_s, {u"ChatGPT"_s}},
        {u"cursor-agent"_s, {u"Cursor"_s}},
        {u"cursor"_s, {u"Cursor"_s}},
        {u"gemini"_s, {u"Gemini"_s}},
        {u"antigravity"_s, {u"Antigravity"_s}},
        {u"t3code"_s, {u"T3 Code"_s}},
    };
    return table;
}

// Apps without a Linux build keep an empty row and match nothing.
const QList<AgentIconPaths::LinuxBuild> &AgentIconPaths::linuxBuilds()
{
    static const QList<LinuxBuild> table{
        {u"Claude"_s, {}},
        {u"Codex"_s, {}},
        {u"ChatGPT"_s, {}},
        {u"Cursor"_s, {u"cursor"_s}},
        {u"Gemini"_s, {}},
        {u"Antigravity"_s, {u"antigravity"_s}},
        {u"T3 Code"_s, {}},
        // The desktop apps an agent runs in, by their host labels.
        {u"VS Code"_s, {u"code"_s}},
        {u"VS Code Insiders"_s, {u"code-insiders"_s}},
        {u"Windsurf"_s, {u"windsurf"_s}},
        {u"Zed"_s, {u"dev.zed.Zed"_s}},
    };
    return table;
}

AgentIconPaths::AgentIconPaths(AppIconCache &icons, QString home, QObject *parent)
    : QObject(parent)
    , m_icons(icons)
    , m_home(std::move(home))
{ }

std::optional<QString> AgentIconPaths::appPath(const QString &name) const
{
    for (const LinuxBuild &build : linuxBuilds()) {
        if (build.appName != name)
            continue;
        for (const QString &id : build.desktopIDs) {
            if (std::optional<QString> path = m_icons.bundlePath(id))
                return path;
        }
    }
    return std::nullopt;
}

std::optional<QString> AgentIconPaths::iconPath(const AgentLogEntry &entry)
{
    const QString key = entry.agentID + u'|' + entry.executable.value_or(QString()) + u'|'
        + entry.hostApp.value_or(QString());
    if (const auto cached = m_cache.constFind(key); cached != m_cache.cend())
        return *cached;

    const std::optional<QString> path = [&]() -> std::optional<QString> {
        for (const AgentApps &row : agentApps()) {
            if (row.agentID != entry.agentID)
                continue;
            for (const QString &name : row.appNames) {
                if (std::optional<QString> found = appPath(name))
                    return found;
            }
        }
        // An executable inside an application bundle carries the bundle's icon.
        if (entry.executable) {
            if (const qsizetype bundleEnd = entry.executable->indexOf(u".app/"_s);
                bundleEnd >= 0) {
                const QString bundle = entry.executable->first(bundleEnd + 4);
                if (QFileInfo::exists(bundle))
                    return bundle;
            }
        }
        if (entry.hostApp)
            return appPath(*entry.hostApp);
        return std::nullopt;
    }();

    if (m_cache.size() > cacheLimit)
        m_cache.clear();
    m_cache.insert(key, path);
    return path;
}

} // namespace zoradur
