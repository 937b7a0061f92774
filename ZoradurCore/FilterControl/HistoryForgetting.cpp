#include "HistoryForgetting.h"

#include "Agents/AgentNetworkLogStore.h"
#include "Awake/SessionStore.h"
#include "FilterControl/DestinationHistoryStore.h"
#include "FilterControl/FilterEventJournal.h"
#include "Platform/Clock.h"
#include "Protection/ProtectionStore.h"

namespace zoradur {

HistoryForgetting::HistoryForgetting(const Clock &clock, Calendar calendar, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_calendar(std::move(calendar))
{ }

void HistoryForgetting::setEventJournal(FilterEventJournal *journal)
{
    m_eventJournal = journal;
}

void HistoryForgetting::setAgentNetworkLog(AgentNetworkLogStore *store)
{
    m_agentLog = store;
}

void HistoryForgetting::setProtectionStore(ProtectionStore *store)
{
    m_protection = store;
}

void HistoryForgetting::setDestinationHistory(DestinationHistoryStore *store)
{
    m_destinations = store;
}

void HistoryForgetting::setSessionStore(SessionStore *store)
{
    m_sessions = store;
}

HistoryEraser::Outcome HistoryForgetting::erase(const HistoryAction &action,
                                                const QSet<HostHistoryKind> &kinds,
                                                Date now) const
{
    // Added in erase order. A store that is not up has nothing of this run to lose.
    QList<HistoryEraser::Step> steps;
    const auto add = [&](HostHistoryKind kind, auto *store, auto perform) {
        if (!kinds.contains(kind))
            return;
        steps.append({kind, [store, perform]() -> Result<qsizetype> {
                          if (!store)
                              return qsizetype(0);
                          return perform(*store);
                      }});
    };
    add(HostHistoryKind::blockedAttempts, m_eventJournal.data(),
        [&](FilterEventJournal &journal) { return journal.remove(action, now, m_calendar); });
    add(HostHistoryKind::agentLog, m_agentLog.data(),
        [&](AgentNetworkLogStore &store) { return store.erase(action, now); });
    add(HostHistoryKind::sessions, m_sessions.data(), [&](SessionStore &store) {
        return store.forgetDestinations(action, now, m_calendar);
    });
    add(HostHistoryKind::notices, m_protection.data(),
        [&](ProtectionStore &store) { return store.forgetNotices(action, now); });
    add(HostHistoryKind::destinations, m_destinations.data(),
        [&](DestinationHistoryStore &store) { return store.apply(action, now); });
    return HistoryEraser::run(steps);
}

HistoryEraser::Outcome HistoryForgetting::erase(const HistoryAction &action,
                                                const QSet<HostHistoryKind> &kinds) const
{
    return erase(action, kinds, m_clock.now());
}

} // namespace zoradur
