#pragma once

#include "FilterModel/AgentIdentity.h"
#include "Models/Date.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace zoradur {

// One destination of one process of an agent run, as the agent network log keeps it.
struct AgentHostRecord
{
    // The process (the agent or one of its children) that made the connection.
    QString process;
    QString address;
    QString port;
    // "TCP" or "UDP".
    QString transport;
    std::optional<QString> host;
    // "filter", "lookup" or "reverse", strongest first; absent while no name is known.
    std::optional<QString> nameSource;
    Date first;
    Date last;
    quint64 sent = 0;
    quint64 received = 0;
    qint64 connections = 0;
    // Only for a connection attempt that Protection blocked: the kind of block, and the list.
    std::optional<QString> blocked;
    std::optional<QString> blockedBy;

    bool operator==(const AgentHostRecord &) const = default;

    // Names the record within its run: blocked attempts never merge with traffic that went
    // through to the same place.
    [[nodiscard]] QString key() const;
    [[nodiscard]] static QString key(const QString &process, const QString &address,
                                     const QString &port, const QString &transport,
                                     bool blocked);

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"process", self.process);
        visit(u"address", self.address);
        visit(u"port", self.port);
        visit(u"transport", self.transport);
        visit(u"host", self.host);
        visit(u"nameSource", self.nameSource);
        visit(u"first", self.first);
        visit(u"last", self.last);
        visit(u"sent", self.sent);
        visit(u"received", self.received);
        visit(u"connections", self.connections);
        visit(u"blocked", self.blocked);
        visit(u"blockedBy", self.blockedBy);
    }
};

// One run of an agent: from its root process's appearance to its exit, with every destination
// its processes reached.
struct AgentNetworkSession
{
    QUuid id;
    // The root process's key (AgentProcessTree::key): "pid@start in milliseconds".
    QString key;
    // The agent's display name and identifier.
    QString agent;
    QString agentID;
    qint32 pid = 0;
    Date start;
    // Absent while the run has not been seen to end.
    std::optional<Date> end;
    std::optional<QString> cwd;
    std::optional<QString> project;
    std::optional<QString> executable;
    std::optional<QString> hostApp;
    // In the order they were first added.
    QList<AgentHostRecord> hosts;
    // Bytes the run's processes moved that no destination record accounts for.
    quint64 unmatchedSent = 0;
    quint64 unmatchedReceived = 0;

    bool operator==(const AgentNetworkSession &) const = default;

    // A new run with a fresh id; the project is named after the working directory, except
    // for the root folder and `home`.
    [[nodiscard]] static AgentNetworkSession make(const QString &key, const AgentIdentity &agent,
                                                  qint32 pid, Date start,
                                                  const std::optional<QString> &cwd,
                                                  const std::optional<QString> &executable,
                                                  const std::optional<QString> &hostApp,
                                                  const QString &home);
    [[nodiscard]] static std::optional<QString> projectName(const std::optional<QString> &cwd,
                                                            const QString &home);

    [[nodiscard]] quint64 totalSent() const;
    [[nodiscard]] quint64 totalReceived() const;
    // The latest traffic of any destination, or the start without any.
    [[nodiscard]] Date lastActivity() const;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"id", self.id);
        visit(u"key", self.key);
        visit(u"agent", self.agent);
        visit(u"agentID", self.agentID);
        visit(u"pid", self.pid);
        visit(u"start", self.start);
        visit(u"end", self.end);
        visit(u"cwd", self.cwd);
        visit(u"project", self.project);
        visit(u"executable", self.executable);
        visit(u"hostApp", self.hostApp);
        visit(u"hosts", self.hosts);
        visit(u"unmatchedSent", self.unmatchedSent);
        visit(u"unmatchedReceived", self.unmatchedReceived);
    }
};

} // namespace zoradur
