#include "AgentConnector.h"

#include "AgentConnectError.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur::AgentConnector {

namespace {

OrderedJSON emptyObject()
{
    return OrderedJSON::object({});
}

// Whether a hook group holds one of the system's own handlers.
bool holdsOwnHandler(const OrderedJSON &group)
{
    const std::optional<OrderedJSON> handlers = group.member(u"hooks");
    const OrderedJSON::Array *elements = handlers ? handlers->elements() : nullptr;
    return elements && std::ranges::any_of(*elements, isOwnHandler);
}

OrderedJSON hookGroup(const QString &command)
{
    OrderedJSON handler = emptyObject();
    handler.setMember(u"type", OrderedJSON::string(u"command"_s));
    handler.setMember(u"command", OrderedJSON::string(command));
    OrderedJSON group = emptyObject();
    group.setMember(u"hooks", OrderedJSON::array({handler}));
    return group;
}

// A group without the system's handlers; none when nothing is left in it.
std::optional<OrderedJSON> withoutOwnHandlers(const OrderedJSON &group)
{
    OrderedJSON kept = group;
    const std::optional<OrderedJSON> handlers = group.member(u"hooks");
    OrderedJSON::Array remaining = *handlers->elements();
    remaining.removeIf(isOwnHandler);
    if (remaining.isEmpty())
        return std::nullopt;
    kept.setMember(u"hooks", OrderedJSON::array(std::move(remaining)));
    return kept;
}

QString path(const QString &home, QStringView relative)
{
    return home + u'/' + relative;
}

QString skillsFolder(const QString &home, AgentKind kind)
{
    return path(home, AgentKinds::skillsFolder(kind));
}

bool skipsSkills(AgentKind kind, const QString &home)
{
    return kind == AgentKind::claude && pluginInstalled(home);
}

} // namespace

bool isOwnHandler(const OrderedJSON &handler)
{
    const std::optional<OrderedJSON> command = handler.member(u"command");
    const QString *text = command ? command->stringValue() : nullptr;
    return text && text->contains(u"zoradur"_s) && text->contains(u" agent-event"_s);
}

QSet<QString> installedHookEvents(const std::optional<OrderedJSON> &value)
{
    QSet<QString> events;
    const std::optional<OrderedJSON> hooks = value ? value->member(u"hooks") : std::nullopt;
    const OrderedJSON::Object *members = hooks ? hooks->members() : nullptr;
    if (!members)
        return events;
    for (const OrderedJSON::Member &event : *members) {
        const OrderedJSON::Array *groups = event.value.elements();
        if (groups && std::ranges::any_of(*groups, holdsOwnHandler))
            events.insert(event.key);
    }
    return events;
}

Result<OrderedJSON> addingHooks(const std::optional<OrderedJSON> &value, const QStringList &events,
                                const QString &agent, const QString &tool)
{
    OrderedJSON result = value.value_or(emptyObject());
    if (!result.isObject())
        return AgentConnectError::unexpectedAgentSettings();
    OrderedJSON hooks = result.member(u"hooks").value_or(emptyObject());
    if (!hooks.isObject())
        return AgentConnectError::unexpectedAgentSettings();
    const QSet<QString> installed = installedHookEvents(value);
    const QString command = AgentHooks{{}, {}, agent}.command(tool);
    for (const QString &event : events) {
        if (installed.contains(event))
            continue;
        const std::optional<OrderedJSON> existing = hooks.member(event);
        OrderedJSON::Array groups = existing && existing->elements() ? *existing->elements()
                                                                     : OrderedJSON::Array{};
        groups.append(hookGroup(command));
        hooks.setMember(event, OrderedJSON::array(std::move(groups)));
    }
    result.setMember(u"hooks", hooks);
    return result;
}

OrderedJSON removingHooks(const OrderedJSON &value)
{
    const std::optional<OrderedJSON> hooks = value.member(u"hooks");
    if (!value.isObject() || !hooks || !hooks->isObject())
        return value;
    OrderedJSON::Object kept;
    for (const OrderedJSON::Member &event : *hooks->members()) {
        const OrderedJSON::Array *groups = event.value.elements();
        if (!groups || groups->isEmpty()) {
            kept.append(event);
            continue;
        }
        OrderedJSON::Array remaining;
        for (const OrderedJSON &group : *groups) {
            if (!holdsOwnHandler(group)) {
                remaining.append(group);
            } else if (std::optional<OrderedJSON> left = withoutOwnHandlers(group)) {
                remaining.append(*left);
            }
        }
        if (!remaining.isEmpty())
            kept.append({event.key, OrderedJSON::array(std::move(remaining))});
    }
    OrderedJSON result = value;
    result.setMember(u"hooks", kept.isEmpty() ? std::nullopt
                                              : std::optional(OrderedJSON::object(std::move(kept))));
    return result;
}

Result<OrderedJSON> addingToolServer(const std::optional<OrderedJSON> &value, const QString &tool)
{
    OrderedJSON result = value.value_or(emptyObject());
    if (!result.isObject())
        return AgentConnectError::unexpectedClaudeSettings();
    OrderedJSON servers = result.member(u"mcpServers").value_or(emptyObject());
    if (!servers.isObject())
        return AgentConnectError::unexpectedClaudeSettings();
    const std::optional<OrderedJSON> entry = servers.member(u"zoradur");
    const std::optional<OrderedJSON> command = entry ? entry->member(u"command") : std::nullopt;
    if (const QString *text = command ? command->stringValue() : nullptr;
        text && (*text == tool || *text == u"zoradur"))
        return result;
    OrderedJSON server = emptyObject();
    server.setMember(u"command", OrderedJSON::string(tool));
    server.setMember(u"args", OrderedJSON::array({OrderedJSON::string(u"mcp"_s)}));
    servers.setMember(u"zoradur", server);
    result.setMember(u"mcpServers", servers);
    return result;
}

OrderedJSON removingToolServer(const OrderedJSON &value)
{
    std::optional<OrderedJSON> servers = value.member(u"mcpServers");
    if (!servers || !servers->isObject() || !servers->member(u"zoradur"))
        return value;
    servers->setMember(u"zoradur", std::nullopt);
    OrderedJSON result = value;
    result.setMember(u"mcpServers", servers);
    return result;
}

bool pluginInstalled(const QString &home)
{
    const Result<std::optional<OrderedJSON>> plugins = readSettings(path(home, claudePlugins));
    if (!plugins || !*plugins)
        return false;
    const std::optional<OrderedJSON> list = (*plugins)->member(u"plugins");
    return list && list->member(u"zoradur@zoradur");
}

Result<void> install(const DetectedAgent &agent, const AgentSkillBundle &bundle,
                     const QString &tool, const QString &home)
{
    // Every file is read and checked before the first write.
    QList<SettingsEdit> edits;
    if (const std::optional<AgentHooks> hooks = AgentKinds::hooks(agent.kind)) {
        const auto change = [hooks = *hooks, tool](const std::optional<OrderedJSON> &value) {
            return addingHooks(value, hooks.events, hooks.agent, tool);
        };
        const Result<std::optional<SettingsEdit>> edit = prepare(path(home, hooks->file), change);
        if (!edit)
            return edit.error();
        if (*edit)
            edits.append(**edit);
    }
    if (agent.chat) {
        const auto change = [tool](const std::optional<OrderedJSON> &value) {
            return addingToolServer(value, tool);
        };
        const Result<std::optional<SettingsEdit>> edit =
            prepare(path(home, claudeConfiguration), change);
        if (!edit)
            return edit.error();
        if (*edit)
            edits.append(**edit);
    }
    if (!skipsSkills(agent.kind, home)) {
        if (const Result<void> installed = bundle.install(skillsFolder(home, agent.kind));
            !installed)
            return installed;
    }
    for (const SettingsEdit &edit : std::as_const(edits)) {
        if (const Result<void> written = commit(edit); !written)
            return written;
    }
    return {};
}

Result<void> remove(const DetectedAgent &agent, const AgentSkillBundle &bundle,
                    const QString &home)
{
    // The plug-in does not keep copies made before it was installed from going.
    if (const Result<void> removed = bundle.remove(skillsFolder(home, agent.kind)); !removed)
        return removed;
    QList<std::pair<QString, SettingsChange>> changes;
    if (const std::optional<AgentHooks> hooks = AgentKinds::hooks(agent.kind)) {
        changes.append({path(home, hooks->file), [](const std::optional<OrderedJSON> &value) {
                            return Result<OrderedJSON>(removingHooks(value.value_or(emptyObject())));
                        }});
    }
    if (agent.chat) {
        changes.append({path(home, claudeConfiguration), [](const std::optional<OrderedJSON> &value) {
                            return Result<OrderedJSON>(
                                removingToolServer(value.value_or(emptyObject())));
                        }});
    }
    for (const auto &[file, change] : std::as_const(changes)) {
        const Result<std::optional<SettingsEdit>> edit = prepare(file, change, false);
        if (!edit)
            return edit.error();
        if (!*edit)
            continue;
        if (const Result<void> written = commit(**edit); !written)
            return written;
    }
    return {};
}

} // namespace zoradur::AgentConnector
