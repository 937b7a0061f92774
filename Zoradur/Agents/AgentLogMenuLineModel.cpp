#include "AgentLogMenuLineModel.h"

#include "Kit/SourceBinding.h"

#include "AgentIconPaths.h"
#include "Agents/AgentNetworkLogStore.h"
#include "FilterModel/AgentHost.h"
#include "Models/Saturating.h"
#include "Models/TrafficFormat.h"
#include "Shell/WorkspaceNavigation.h"

#include <QSet>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

AgentLogMenuLineModel::AgentLogMenuLineModel(QObject *parent)
    : QObject(parent)
    , m_icons(new AgentIconList(this))
{ }

QList<AgentLogMenuLineModel::Group>
AgentLogMenuLineModel::groups(const QList<AgentLogEntry> &running)
{
    QList<Group> groups;
    QList<QSet<QString>> hosts;
    for (const AgentLogEntry &entry : running) {
        const QString label = AgentHost::label(entry.agent, entry.hostApp);
        auto group = std::ranges::find(groups, label, &Group::label);
        if (group == groups.end()) {
            groups.append(Group{label, entry, 0, 0});
            hosts.append(QSet<QString>());
            group = groups.end() - 1;
        } else if (entry.start < group->entry.start) {
            group->entry = entry;
        }
        group->sent = saturatingAdd(group->sent, entry.sent);
        QSet<QString> &names = hosts[group - groups.begin()];
        for (const AgentHostSummary &row : entry.hosts)
            names.insert(row.host.toLower());
        group->hostCount = names.size();
    }
    std::ranges::stable_sort(groups, {}, [](const Group &group) { return group.entry.start; });
    return groups;
}

AgentLogMenuLineModel::Line AgentLogMenuLineModel::line(const QList<AgentLogEntry> &running)
{
    Line line;
    line.groups = groups(running);
    line.who = line.groups.size() == 1
        ? line.groups.constFirst().label
        : tr("%1 agents").arg(line.groups.size());
    QSet<QString> hosts;
    QSet<QString> review;
    for (const AgentLogEntry &entry : running) {
        line.sent = saturatingAdd(line.sent, entry.sent);
        for (const AgentHostSummary &row : entry.hosts) {
            hosts.insert(row.host.toLower());
            if (row.needsReview())
                review.insert(row.host.toLower());
        }
    }
    line.hosts = AgentLogEntry::hostCountText(hosts.size());
    line.reviewCount = review.size();
    return line;
}

QString AgentLogMenuLineModel::groupLine(const Group &group)
{
    return QStringList{group.label, AgentLogEntry::hostCountText(group.hostCount),
                       u"↑ "_s + TrafficFormat::bytes(group.sent)}
        .join(u" · "_s);
}

const AgentLogEntry *AgentLogMenuLineModel::opened(const QList<AgentLogEntry> &running)
{
    const auto withReview = std::ranges::find_if(
        running, [](const AgentLogEntry &entry) { return entry.reviewHostCount() > 0; });
    if (withReview != running.cend())
        return &*withReview;
    return running.isEmpty() ? nullptr : &running.constFirst();
}

AgentNetworkLogStore *AgentLogMenuLineModel::log() const
{
    return m_log;
}

AgentIconPaths *AgentLogMenuLineModel::iconPaths() const
{
    return m_iconPaths;
}

void AgentLogMenuLineModel::setLog(AgentNetworkLogStore *log)
{
    if (!rebindSource(this, m_log, log, &AgentNetworkLogStore::sessionsChanged,
                      &AgentLogMenuLineModel::refresh))
        return;
    Q_EMIT inputsChanged();
    refresh();
}

void AgentLogMenuLineModel::setIconPaths(AgentIconPaths *paths)
{
    if (m_iconPaths == paths)
        return;
    m_iconPaths = paths;
    Q_EMIT inputsChanged();
    refresh();
}

void AgentLogMenuLineModel::refresh()
{
    m_running = m_log ? m_log->runningEntries() : QList<AgentLogEntry>();
    m_line = line(m_running);
    if (m_iconPaths) {
        QList<AgentLogEntry> representatives;
        for (const Group &group : std::as_const(m_line.groups))
            representatives.append(group.entry);
        m_icons->setEntries(representatives, *m_iconPaths);
    }
    Q_EMIT changed();
}

QString AgentLogMenuLineModel::hostsPart() const
{
    return u" · "_s + m_line.hosts + u" · "_s;
}

QString AgentLogMenuLineModel::amount() const
{
    return TrafficFormat::bytes(m_line.sent);
}

QString AgentLogMenuLineModel::longAmount() const
{
    return tr("%1 since start").arg(amount());
}

QString AgentLogMenuLineModel::reviewTag() const
{
    return tr("%1 to review").arg(m_line.reviewCount);
}

QString AgentLogMenuLineModel::tip() const
{
    if (m_line.groups.size() == 1)
        return tr("Every host this agent and the commands it started contacted, and what it sent "
                  "since it started, local traffic and other networks included. Click for the "
                  "log.");
    QStringList lines;
    for (const Group &group : m_line.groups)
        lines.append(groupLine(group));
    return lines.join(u'\n');
}

QString AgentLogMenuLineModel::accessibleName() const
{
    QStringList lines;
    for (const Group &group : m_line.groups)
        lines.append(groupLine(group));
    return lines.join(u", "_s);
}

QString AgentLogMenuLineModel::accessibleValue() const
{
    if (m_line.reviewCount == 0)
        return {};
    return tr("%1 destinations to review").arg(m_line.reviewCount);
}

void AgentLogMenuLineModel::open()
{
    const AgentLogEntry *entry = opened(m_running);
    if (!entry || !m_navigation)
        return;
    m_navigation->setAgentLogRequest(
        WorkspaceNavigation::AgentLogRequest{entry->id, m_line.reviewCount > 0,
                                             QUuid::createUuid()});
    m_navigation->setSelection(u"History"_s);
    m_navigation->openDashboard();
}

} // namespace zoradur
