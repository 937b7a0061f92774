#include "AgentIdentifier.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr auto chromeNativeHost = "--chrome-native-host"_L1;
constexpr auto claudeVersions = "/claude/versions/"_L1;
constexpr auto bundleExecutables = "/Contents/MacOS/"_L1;
// The interpreter may be given a module with "-m", or a script among its first arguments.
constexpr qsizetype scriptArgumentsExamined = 4;

std::optional<AgentIdentity> interpreted(const QStringList &arguments)
{
    if (arguments.size() < 2)
        return std::nullopt;
    const QStringList afterFirst = arguments.sliced(1);
    if (const qsizetype module = afterFirst.indexOf(u"-m"_s); module >= 0) {
        if (module + 1 < afterFirst.size()) {
            if (std::optional<AgentIdentity> found =
                    AgentIdentifier::named(afterFirst.at(module + 1)))
                return found;
        }
    }
    for (const QString &argument :
         afterFirst.first(std::min(afterFirst.size(), scriptArgumentsExamined))) {
        if (argument.startsWith(u'-'))
            continue;
        for (const AgentIdentifier::ScriptPackage &package : AgentIdentifier::scriptPackages()) {
            if (argument.contains(package.pattern))
                return AgentIdentifier::named(package.agent);
        }
        if (std::optional<AgentIdentity> found =
                AgentIdentifier::named(AgentIdentifier::lastPathComponent(argument)))
            return found;
    }
    return std::nullopt;
}

} // namespace

const QList<AgentIdentity> &AgentIdentifier::nameTable()
{
    static const QList<AgentIdentity> table{
        {u"claude"_s, u"Claude Code"_s, false},
        {u"codex"_s, u"Codex"_s, false},
        {u"cursor-agent"_s, u"Cursor Agent"_s, false},
        {u"gemini"_s, u"Gemini CLI"_s, false},
        {u"antigravity"_s, u"Antigravity"_s, false},
        {u"aider"_s, u"Aider"_s, false},
        {u"opencode"_s, u"OpenCode"_s, false},
        {u"goose"_s, u"Goose"_s, false},
        {u"amp"_s, u"Amp"_s, false},
        {u"droid"_s, u"Factory Droid"_s, false},
        {u"qwen"_s, u"Qwen Code"_s, false},
        {u"copilot"_s, u"Copilot CLI"_s, false},
        {u"crush"_s, u"Crush"_s, false},
        {u"cline"_s, u"Cline"_s, false},
    };
    return table;
}

const QList<AgentIdentifier::AppAgent> &AgentIdentifier::desktopApps()
{
    static const QList<AppAgent> table{
        {u"Cursor.app"_s, {u"cursor"_s, u"Cursor"_s, true}},
        {u"Windsurf.app"_s, {u"windsurf"_s, u"Windsurf"_s, true}},
        {u"Claude.app"_s, {u"claude-desktop"_s, u"Claude"_s, true}},
        {u"ChatGPT.app"_s, {u"chatgpt"_s, u"ChatGPT"_s, true}},
        {u"T3 Code.app"_s, {u"t3code"_s, u"T3 Code"_s, true}},
        {u"T3 Code (Beta).app"_s, {u"t3code"_s, u"T3 Code"_s, true}},
        {u"Conductor.app"_s, {u"conductor"_s, u"Conductor"_s, true}},
        {u"Codex.app"_s, {u"codex-app"_s, u"Codex app"_s, true}},
    };
    return table;
}

const QList<AgentIdentifier::ScriptPackage> &AgentIdentifier::scriptPackages()
{
    static const QList<ScriptPackage> table{
        {u"@anthropic-ai/claude-code"_s, u"claude"_s},
        {u"@openai/codex"_s, u"codex"_s},
        {u"@google/gemini-cli"_s, u"gemini"_s},
        {u"@qwen-code/qwen-code"_s, u"qwen"_s},
        {u"opencode-ai"_s, u"opencode"_s},
        {u"@sourcegraph/amp"_s, u"amp"_s},
        {u"@github/copilot"_s, u"copilot"_s},
        {u"@charmland/crush"_s, u"crush"_s},
        {u"site-packages/aider/"_s, u"aider"_s},
    };
    return table;
}

std::optional<AgentIdentity> AgentIdentifier::named(QStringView name)
{
    const QList<AgentIdentity> &table = nameTable();
    const auto found = std::ranges::find_if(
        table, [name](const AgentIdentity &identity) { return identity.id == name; });
    if (found == table.cend())
        return std::nullopt;
    return *found;
}

bool AgentIdentifier::isInterpreter(QStringView name)
{
    static constexpr QLatin1StringView interpreters[] = {"node"_L1,   "bun"_L1,     "deno"_L1,
                                                         "python"_L1, "python3"_L1, "ruby"_L1};
    if (std::ranges::any_of(interpreters,
                            [name](QLatin1StringView interpreter) { return name == interpreter; }))
        return true;
    constexpr auto versioned = "python3."_L1;
    if (!name.startsWith(versioned))
        return false;
    return std::ranges::all_of(name.sliced(versioned.size()), [](QChar character) {
        return character >= u'0' && character <= u'9';
    });
}

std::optional<AgentIdentity> AgentIdentifier::appAgent(QStringView path)
{
    if (!path.contains(bundleExecutables))
        return std::nullopt;
    const QList<QStringView> parts = path.split(u'/', Qt::SkipEmptyParts);
    const qsizetype count = parts.size();
    if (count <= 3 || parts.at(count - 2) != u"MacOS" || parts.at(count - 3) != u"Contents")
        return std::nullopt;
    const QStringView bundle = parts.at(count - 4);
    const QList<AppAgent> &table = desktopApps();
    const auto found =
        std::ranges::find_if(table, [bundle](const AppAgent &row) { return row.bundle == bundle; });
    if (found == table.cend() || parts.at(count - 1) != bundle.chopped(4))
        return std::nullopt;
    return found->identity;
}

QStringView AgentIdentifier::lastPathComponent(QStringView path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    if (path == u"/")
        return path;
    return path.sliced(path.lastIndexOf(u'/') + 1);
}

std::optional<AgentIdentity>
AgentIdentifier::identify(const std::optional<QString> &path, const QString &name,
                          const std::optional<QStringList> &arguments) const
{
    if (arguments && arguments->contains(chromeNativeHost))
        return std::nullopt;
    const QStringView base =
        path ? QStringView(*path).sliced(path->lastIndexOf(u'/') + 1) : QStringView(name);
    if (std::optional<AgentIdentity> found = named(base))
        return found;
    if (std::optional<AgentIdentity> found = named(name))
        return found;
    if (path && path->contains(claudeVersions))
        return named(u"claude");
    if (arguments && !arguments->isEmpty()) {
        if (std::optional<AgentIdentity> found = named(lastPathComponent(arguments->first())))
            return found;
    }
    if (path) {
        if (std::optional<AgentIdentity> found = appAgent(*path))
            return found;
    }
    if ((isInterpreter(base) || isInterpreter(name)) && arguments)
        return interpreted(*arguments);
    return std::nullopt;
}

} // namespace zoradur
