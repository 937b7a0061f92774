#include "AgentHost.h"

#include <QCoreApplication>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::AgentHost {

const QList<HostApp> &hostApps()
{
    static const QList<HostApp> table{
        {u"T3 Code"_s, u"T3 Code"_s},
        {u"Conductor"_s, u"Conductor"_s},
        {u"Codex"_s, u"Codex"_s},
        {u"Cursor"_s, u"Cursor"_s, {u"cursor"_s}},
        {u"Windsurf"_s, u"Windsurf"_s, {u"windsurf"_s}},
        {u"Zed"_s, u"Zed"_s},
        {u"Zed Preview"_s, u"Zed"_s},
        {u"Visual Studio Code"_s, u"VS Code"_s, {u"code"_s}},
        {u"Visual Studio Code - Insiders"_s, u"VS Code Insiders"_s, {u"code-insiders"_s}},
        {u"Code - Insiders"_s, u"VS Code Insiders"_s},
        {u"Warp"_s, u"Warp"_s},
    };
    return table;
}

std::optional<QString> bundleName(QStringView path)
{
    for (const QStringView part : path.tokenize(u'/', Qt::SkipEmptyParts)) {
        if (!part.endsWith(u".app"))
            continue;
        QStringView name = part.chopped(4);
        if (name.endsWith(u" (Beta)"))
            name.chop(7);
        return name.toString();
    }
    return std::nullopt;
}

namespace {

// The host app whose Linux build runs this executable.
const HostApp *linuxHost(QStringView path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const QStringView name = slash < 0 ? path : path.sliced(slash + 1);
    if (name.isEmpty())
        return nullptr;
    for (const HostApp &host : hostApps()) {
        if (host.executables.contains(name))
            return &host;
    }
    return nullptr;
}

} // namespace

std::optional<QString> named(QStringView path)
{
    const std::optional<QString> bundle = bundleName(path);
    if (!bundle) {
        if (const HostApp *host = linuxHost(path))
            return host->label;
        return std::nullopt;
    }
    const QList<HostApp> &table = hostApps();
    const auto found = std::ranges::find(table, *bundle, &HostApp::bundleName);
    if (found == table.cend())
        return std::nullopt;
    return found->label;
}

std::optional<QString> find(qint32 pid, const AgentIdentity &agent,
                            const std::function<std::optional<qint32>(qint32)> &parent,
                            const std::function<std::optional<QString>(qint32)> &path)
{
    // A desktop-app agent is an app itself and runs in no other.
    if (agent.app)
        return std::nullopt;
    qint32 current = pid;
    for (int moves = 0;; ++moves) {
        if (const std::optional<QString> executable = path(current)) {
            if (bundleName(*executable) || linuxHost(*executable)) {
                // The first process inside a bundle decides, also when that bundle is no
                // host: an agent started from an unknown app's terminal has no host app.
                std::optional<QString> host = named(*executable);
                if (host && *host == agent.name)
                    return std::nullopt;
                return host;
            }
        }
        if (moves == maximumParents)
            return std::nullopt;
        const std::optional<qint32> next = parent(current);
        if (!next || *next < 2 || *next == current)
            return std::nullopt;
        current = *next;
    }
}

QString shortName(const QString &agent)
{
    if (agent == u"Claude Code")
        return u"Claude"_s;
    if (agent == u"Gemini CLI")
        return u"Gemini"_s;
    return agent;
}

QString label(const QString &agent, const std::optional<QString> &host)
{
    if (!host || host->isEmpty())
        return agent;
    return QCoreApplication::translate("AgentHost", "%1 in %2",
                                       "agent.inHost: a short agent name and the app it runs in")
        .arg(shortName(agent), *host);
}

} // namespace zoradur::AgentHost
