#include "AgentNetworkSession.h"

#include "FilterModel/AgentIdentifier.h"
#include "Models/Saturating.h"

#include <QDir>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

QString AgentHostRecord::key() const
{
    return key(process, address, port, transport, blocked.has_value());
}

QString AgentHostRecord::key(const QString &process, const QString &address, const QString &port,
                             const QString &transport, bool blocked)
{
    QString text = process + u'|' + address + u'|' + port + u'|' + transport;
    if (blocked)
        text += "|blocked"_L1;
    return text;
}

AgentNetworkSession AgentNetworkSession::make(const QString &key, const AgentIdentity &agent,
                                              qint32 pid, Date start,
                                              const std::optional<QString> &cwd,
                                              const std::optional<QString> &executable,
                                              const std::optional<QString> &hostApp,
                                              const QString &home)
{
    AgentNetworkSession session;
    session.id = QUuid::createUuid();
    session.key = key;
    session.agent = agent.name;
    session.agentID = agent.id;
    session.pid = pid;
    session.start = start;
    session.cwd = cwd;
    session.project = projectName(cwd, home);
    session.executable = executable;
    session.hostApp = hostApp;
    return session;
}

std::optional<QString> AgentNetworkSession::projectName(const std::optional<QString> &cwd,
                                                        const QString &home)
{
    if (!cwd)
        return std::nullopt;
    const QString component = AgentIdentifier::lastPathComponent(*cwd).toString();
    if (component.isEmpty() || component == "/"_L1)
        return std::nullopt;
    // Compared as paths, so "/home/ada/" is the home folder too.
    if (!home.isEmpty() && QDir::cleanPath(*cwd) == QDir::cleanPath(home))
        return std::nullopt;
    return component;
}

quint64 AgentNetworkSession::totalSent() const
{
    quint64 total = unmatchedSent;
    for (const AgentHostRecord &record : hosts)
        total = saturatingAdd(total, record.sent);
    return total;
}

quint64 AgentNetworkSession::totalReceived() const
{
    quint64 total = unmatchedReceived;
    for (const AgentHostRecord &record : hosts)
        total = saturatingAdd(total, record.received);
    return total;
}

Date AgentNetworkSession::lastActivity() const
{
    if (hosts.isEmpty())
        return start;
    return std::ranges::max(hosts, {}, &AgentHostRecord::last).last;
}

} // namespace zoradur
