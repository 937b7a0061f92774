#pragma once

#include "FilterControl/HistoryEraser.h"
#include "Models/Calendar.h"

#include <QObject>
#include <QPointer>
#include <QSet>

namespace zoradur {

class AgentNetworkLogStore;
class Clock;
class DestinationHistoryStore;
class FilterEventJournal;
class ProtectionStore;
class SessionStore;

// Erases history in the running app: each kind through the live store that owns it, so that
// memory and file change together and no running store has its file edited under it (the
// file-based HistoryEraser::erase is for when no store runs). The app hands over each store
// as its start brings it up; a kind whose store is not there, or has gone, removes nothing.
class HistoryForgetting : public QObject
{
    Q_OBJECT

public:
    explicit HistoryForgetting(const Clock &clock, Calendar calendar = Calendar::current(),
                               QObject *parent = nullptr);

    void setEventJournal(FilterEventJournal *journal);
    void setAgentNetworkLog(AgentNetworkLogStore *store);
    void setProtectionStore(ProtectionStore *store);
    void setDestinationHistory(DestinationHistoryStore *store);
    void setSessionStore(SessionStore *store);

    // Erases the chosen kinds in erase order at `now`; a kind that fails is noted and the
    // others still run.
    [[nodiscard]] HistoryEraser::Outcome erase(const HistoryAction &action,
                                               const QSet<HostHistoryKind> &kinds,
                                               Date now) const;
    // The same at the clock's time.
    [[nodiscard]] HistoryEraser::Outcome erase(const HistoryAction &action,
                                               const QSet<HostHistoryKind> &kinds) const;

private:
    const Clock &m_clock;
    Calendar m_calendar;
    QPointer<FilterEventJournal> m_eventJournal;
    QPointer<AgentNetworkLogStore> m_agentLog;
    QPointer<ProtectionStore> m_protection;
    QPointer<DestinationHistoryStore> m_destinations;
    QPointer<SessionStore> m_sessions;
};

} // namespace zoradur
