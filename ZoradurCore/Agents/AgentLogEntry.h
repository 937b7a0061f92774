#pragma once

#include "AgentHostFlag.h"
#include "Models/Date.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QUuid>

#include <optional>
#include <utility>

namespace zoradur {

// One row of an agent run's destinations: what one process sent to one named destination (or
// one bare address) on one port and transport, blocked attempts kept apart.
struct AgentHostSummary
{
    QString process;
    // The name as first recorded, or the address when no name is known.
    QString host;
    std::optional<QString> nameSource;
    // Every address folded into the row, in order of first appearance.
    QStringList addresses;
    QString port;
    QString transport;
    Date first;
    Date last;
    quint64 sent = 0;
    quint64 received = 0;
    qint64 connections = 0;
    // In case order; `blocked` only ever stands alone.
    QList<AgentHostFlag> flags;
    // "file share", "tunnel", … for a share or tunnel site.
    std::optional<QString> category;
    std::optional<QString> blocked;
    std::optional<QString> blockedBy;

    bool operator==(const AgentHostSummary &) const = default;

    [[nodiscard]] QString id() const;
    [[nodiscard]] bool isFlagged() const { return !flags.isEmpty(); }
    // Blocked, a large upload, or data sent to a share or tunnel site. A new host, plain HTTP
    // or a bare address alone do not need a look.
    [[nodiscard]] bool needsReview() const;
    // The flags' texts joined by ", ": a blocked row names its blocker, a share row its kind.
    [[nodiscard]] QString flagText() const;
    // The text of one flag of this row.
    [[nodiscard]] QString flagLabel(AgentHostFlag flag) const;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"process", self.process);
        visit(u"host", self.host);
        visit(u"nameSource", self.nameSource);
        visit(u"addresses", self.addresses);
        visit(u"port", self.port);
        visit(u"transport", self.transport);
        visit(u"first", self.first);
        visit(u"last", self.last);
        visit(u"sent", self.sent);
        visit(u"received", self.received);
        visit(u"connections", self.connections);
        visit(u"flags", self.flags);
        visit(u"category", self.category);
        visit(u"blocked", self.blocked);
        visit(u"blockedBy", self.blockedBy);
    }
};

// One agent run as the log lists, exports and shows it.
struct AgentLogEntry
{
    QUuid id;
    QString agent;
    QString agentID;
    qint32 pid = 0;
    Date start;
    std::optional<Date> end;
    bool running = false;
    std::optional<QString> cwd;
    std::optional<QString> project;
    std::optional<QString> executable;
    std::optional<QString> hostApp;
    quint64 sent = 0;
    quint64 received = 0;
    quint64 unmatchedSent = 0;
    quint64 unmatchedReceived = 0;
    // Distinct host names, in any letter case; and those with a flag.
    qint64 hostCount = 0;
    qint64 flaggedCount = 0;
    QList<AgentHostSummary> hosts;

    bool operator==(const AgentLogEntry &) const = default;

    // The agent's name, or "Claude in VS Code" for an agent running inside an app.
    [[nodiscard]] QString displayName() const;
    // The display name, then " · " and the project when there is one.
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString hostCountText() const { return hostCountText(hostCount); }
    // "2.1 MB sent since it started".
    [[nodiscard]] QString sentText(const QLocale &locale = QLocale()) const;
    // "2.1 MB since start", beside an upload arrow.
    [[nodiscard]] QString sentShortText(const QLocale &locale = QLocale()) const;
    [[nodiscard]] QString menuLine(const QLocale &locale = QLocale()) const;
    // Distinct host names, in any letter case, among the rows that need review.
    [[nodiscard]] qint64 reviewHostCount() const;
    // The rows by process: each group keeps the rows' order; groups by bytes sent, largest
    // first, then by name.
    [[nodiscard]] QList<std::pair<QString, QList<AgentHostSummary>>> hostsByProcess() const;

    // The run as a Markdown document for a ticket or a chat. Review only wins over flagged
    // only. Dates are written in `zone` in the locale's words.
    [[nodiscard]] QString markdown(bool flaggedOnly, bool reviewOnly,
                                   const QLocale &locale = QLocale(),
                                   const QTimeZone &zone = QTimeZone::systemTimeZone()) const;

    // "1 host", "0 hosts", "12 hosts".
    [[nodiscard]] static QString hostCountText(qint64 count);
    // A moment in the locale's abbreviated date and short time, and the short time alone.
    [[nodiscard]] static QString dateTimeText(Date date, const QLocale &locale,
                                              const QTimeZone &zone);
    [[nodiscard]] static QString timeText(Date date, const QLocale &locale,
                                          const QTimeZone &zone);

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"id", self.id);
        visit(u"agent", self.agent);
        visit(u"agentID", self.agentID);
        visit(u"pid", self.pid);
        visit(u"start", self.start);
        visit(u"end", self.end);
        visit(u"running", self.running);
        visit(u"cwd", self.cwd);
        visit(u"project", self.project);
        visit(u"executable", self.executable);
        visit(u"hostApp", self.hostApp);
        visit(u"sent", self.sent);
        visit(u"received", self.received);
        visit(u"unmatchedSent", self.unmatchedSent);
        visit(u"unmatchedReceived", self.unmatchedReceived);
        visit(u"hostCount", self.hostCount);
        visit(u"flaggedCount", self.flaggedCount);
        visit(u"hosts", self.hosts);
    }
};

} // namespace zoradur
