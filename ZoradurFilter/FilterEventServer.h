#pragma once

#include "ApprovalQueue.h"
#include "ConnectionLogRecorder.h"
#include "NewAppRecorder.h"
#include "SocketFlow.h"

#include "FilterModel/DelegatedFlows.h"
#include "FilterModel/FilterEvent.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <mutex>
#include <optional>
#include <utility>

namespace zoradur {

class Clock;

// What the filter keeps for the app while it judges flows: the recent blocked-flow events,
// the host names seen per address, the connections helper processes made for apps, held
// flows, new apps and the connection log, each per user (the effective user id in a flow's
// audit token). Nothing is kept across a restart except the Protection index. Safe from any
// thread: events, names and delegations share one lock, the parts each have their own.
class FilterEventServer
{
public:
    // The installed Protection index, reached through whoever holds it.
    struct ProtectionAccess
    {
        std::function<QString()> digest = [] { return QString(); };
        std::function<bool(QByteArrayView)> install = [](QByteArrayView) { return false; };
    };

    static constexpr qsizetype eventLimit = 1000;
    static constexpr qsizetype namesPerUser = 4000;
    static constexpr qsizetype delegationsPerUser = 200;

    // The clock must outlive the server. `timers` runs the approval queue's expiry on its own.
    explicit FilterEventServer(const Clock &clock, bool timers = true);

    ApprovalQueue<FlowPointer> approvals;
    NewAppRecorder newApps;
    ConnectionLogRecorder log;

    void setProtection(ProtectionAccess access);
    const ProtectionAccess &protection() const { return m_protection; }

    // Each ignores a token that is not 32 bytes.
    void recordEvent(const FilterEvent &event, const QByteArray &token);
    void recordHostname(const QString &host, const QString &address, const QByteArray &token);
    [[nodiscard]] std::optional<QString> hostname(const QString &address,
                                                  const QByteArray &token) const;
    void recordDelegation(const QString &process, const QString &app, bool blocked,
                          const QByteArray &token);

    // What a reader of the user sees; nothing is removed by reading.
    [[nodiscard]] QList<FilterEvent> recentEvents(quint32 uid) const;
    [[nodiscard]] QMap<QString, QString> hostnames(quint32 uid) const;
    // The user's records, then, for any user but root, root's.
    [[nodiscard]] QList<DelegatedFlows> delegatedFlows(quint32 uid) const;

private:
    const Clock &m_clock;
    ProtectionAccess m_protection;
    mutable std::mutex m_lock;
    QList<std::pair<quint32, FilterEvent>> m_events;
    QHash<quint32, QHash<QString, QString>> m_names;
    QHash<quint32, QList<DelegatedFlows>> m_delegations;
};

} // namespace zoradur
