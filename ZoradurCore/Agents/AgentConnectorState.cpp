// Reading how far an agent is connected, and bringing its skills up to date.

#include "AgentConnector.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::AgentConnector {

namespace {

QString path(const QString &home, QStringView relative)
{
    return home + u'/' + relative;
}

QString skillsFolder(const QString &home, AgentKind kind)
{
    return path(home, AgentKinds::skillsFolder(kind));
}

// "SessionStart" becomes "session_start".
QString snakeCase(const QString &name)
{
    QString snake;
    for (const QChar character : name) {
        if (character.isUpper() && !snake.isEmpty())
            snake.append(u'_');
        snake.append(character.toLower());
    }
    return snake;
}

std::optional<QString> readText(const QString &file)
{
    QFile config(file);
    if (!config.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(config.readAll());
    if (decoder.hasError() || config.error() != QFileDevice::NoError)
        return std::nullopt;
    return text;
}

} // namespace

AgentPartState skillsState(AgentKind kind, const AgentSkillBundle &bundle, const QString &home)
{
    if (kind == AgentKind::claude && pluginInstalled(home))
        return AgentPartState::current;
    bool allCurrent = true;
    bool allMissing = true;
    for (const AgentSkillBundle::Skill &skill : bundle.skills()) {
        const QString place = skillsFolder(home, kind) + u'/' + skill.name;
        if (!AgentSkillBundle::itemExists(place)) {
            allCurrent = false;
            continue;
        }
        allMissing = false;
        // A copy reached through a link is compared where it lies; a dangling link has none.
        const QString resolved = QFileInfo(place).canonicalFilePath();
        if (resolved.isEmpty() || AgentSkillBundle::hash(resolved) != skill.hash)
            allCurrent = false;
    }
    if (allCurrent)
        return AgentPartState::current;
    if (allMissing)
        return AgentPartState::missing;
    return AgentPartState::outdated;
}

Result<void> refreshSkills(const DetectedAgent &agent, const AgentSkillBundle &bundle,
                           const QString &home)
{
    if (agent.kind == AgentKind::claude && pluginInstalled(home))
        return {};
    const QString folder = skillsFolder(home, agent.kind);
    const QStringList names = bundle.names();
    const bool everInstalled = std::ranges::any_of(names, [&folder](const QString &name) {
        return AgentSkillBundle::itemExists(folder + u'/' + name);
    });
    if (!everInstalled)
        return {};
    if (skillsState(agent.kind, bundle, home) == AgentPartState::current
        && bundle.staleSkills(folder).isEmpty())
        return {};
    return bundle.install(folder);
}

AgentConnection connection(const DetectedAgent &agent, const AgentSkillBundle &bundle,
                           const QString &home)
{
    AgentConnection state;
    state.skills = skillsState(agent.kind, bundle, home);
    if (const std::optional<AgentHooks> hooks = AgentKinds::hooks(agent.kind)) {
        const QString file = path(home, hooks->file);
        const std::optional<OrderedJSON> settings = readSettings(file).toOptional().value_or(
            std::nullopt);
        const QSet<QString> installed = installedHookEvents(settings);
        const bool all = std::ranges::all_of(
            hooks->events, [&installed](const QString &event) { return installed.contains(event); });
        state.hooks = all ? AgentPartState::current
                          : installed.isEmpty() ? AgentPartState::missing
                                                : AgentPartState::outdated;
        if (agent.kind == AgentKind::codex && settings && *state.hooks != AgentPartState::missing)
            state.hooksNeedReview =
                hooksNeedReview(file, settings, readText(path(home, codexConfiguration)));
    }
    if (agent.chat)
        state.chat = chatState(home);
    return state;
}

AgentPartState chatState(const QString &home)
{
    // The app's tools may come as an extension of the chat app instead.
    const QStringList extensions = QDir(path(home, claudeExtensions))
                                       .entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                  | QDir::NoDotAndDotDot);
    if (std::ranges::any_of(extensions, [](const QString &name) {
            return name.toLower().contains(u"zoradur"_s);
        }))
        return AgentPartState::current;
    const std::optional<OrderedJSON> configuration =
        readSettings(path(home, claudeConfiguration)).toOptional().value_or(std::nullopt);
    const std::optional<OrderedJSON> servers =
        configuration ? configuration->member(u"mcpServers") : std::nullopt;
    const std::optional<OrderedJSON> entry = servers ? servers->member(u"zoradur") : std::nullopt;
    if (!entry)
        return AgentPartState::missing;
    const std::optional<OrderedJSON> command = entry->member(u"command");
    const QString *text = command ? command->stringValue() : nullptr;
    if (!text)
        return AgentPartState::outdated;
    // A recorded tool path that no longer exists (the app moved) needs the entry renewed.
    const QFileInfo tool(*text);
    if (*text == u"zoradur" || (tool.isFile() && tool.isExecutable()))
        return AgentPartState::current;
    return AgentPartState::outdated;
}

bool hooksNeedReview(const QString &file, const std::optional<OrderedJSON> &settings,
                     const std::optional<QString> &configuration)
{
    if (!configuration)
        return true;
    const std::optional<OrderedJSON> hooks = settings ? settings->member(u"hooks") : std::nullopt;
    if (!hooks || !hooks->isObject())
        return true;
    for (const OrderedJSON::Member &event : *hooks->members()) {
        const OrderedJSON::Array *groups = event.value.elements();
        if (!groups)
            continue;
        for (qsizetype group = 0; group < groups->size(); ++group) {
            const std::optional<OrderedJSON> handlers = groups->at(group).member(u"hooks");
            const OrderedJSON::Array *list = handlers ? handlers->elements() : nullptr;
            if (!list)
                continue;
            for (qsizetype handler = 0; handler < list->size(); ++handler) {
                if (!isOwnHandler(list->at(handler)))
                    continue;
                // Built by joining: a path may itself hold "%1".
                const QString key = u'"' + file + u':' + snakeCase(event.key) + u':'
                    + QString::number(group) + u':' + QString::number(handler) + u'"';
                if (!configuration->contains(key))
                    return true;
            }
        }
    }
    return false;
}

} // namespace zoradur::AgentConnector
