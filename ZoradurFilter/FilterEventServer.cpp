#include "FilterEventServer.h"

#include "FilterModel/AuditToken.h"
#include "Platform/Clock.h"

#include <algorithm>

namespace zoradur {

FilterEventServer::FilterEventServer(const Clock &clock, bool timers)
    : approvals(clock, timers)
    , m_clock(clock)
{ }

void FilterEventServer::setProtection(ProtectionAccess access)
{
    m_protection = std::move(access);
}

void FilterEventServer::recordEvent(const FilterEvent &event, const QByteArray &token)
{
    const std::optional<quint32> uid = AuditToken::effectiveUserID(token);
    if (!uid)
        return;
    const std::lock_guard guard(m_lock);
    // The cap is for all users together.
    if (m_events.size() >= eventLimit)
        m_events.remove(0, m_events.size() - eventLimit + 1);
    m_events.append({*uid, event});
}

void FilterEventServer::recordHostname(const QString &host, const QString &address,
                                       const QByteArray &token)
{
    const std::optional<quint32> uid = AuditToken::effectiveUserID(token);
    if (!uid || host == address)
        return;
    const std::lock_guard guard(m_lock);
    QHash<QString, QString> &names = m_names[*uid];
    if (names.size() > namesPerUser)
        names.clear();
    names.insert(address, host);
}

std::optional<QString> FilterEventServer::hostname(const QString &address,
                                                   const QByteArray &token) const
{
    const std::optional<quint32> uid = AuditToken::effectiveUserID(token);
    if (!uid)
        return std::nullopt;
    const std::lock_guard guard(m_lock);
    const auto names = m_names.constFind(*uid);
    if (names == m_names.cend())
        return std::nullopt;
    const auto name = names->constFind(address);
    return name == names->cend() ? std::nullopt : std::optional<QString>(*name);
}

void FilterEventServer::recordDelegation(const QString &process, const QString &app, bool blocked,
                                         const QByteArray &token)
{
    const std::optional<quint32> uid = AuditToken::effectiveUserID(token);
    if (!uid)
        return;
    const Date now = m_clock.now();
    const std::lock_guard guard(m_lock);
    QList<DelegatedFlows> &flows = m_delegations[*uid];
    const auto found = std::find_if(flows.begin(), flows.end(), [&](const DelegatedFlows &f) {
        return f.process == process && f.app == app;
    });
    if (found != flows.end()) {
        ++(blocked ? found->blocked : found->allowed);
        found->last = now;
        return;
    }
    const bool wasFull = flows.size() >= delegationsPerUser;
    flows.append(DelegatedFlows{process, app, blocked ? 0 : 1, blocked ? 1 : 0, now});
    if (wasFull) {
        std::stable_sort(flows.begin(), flows.end(),
                         [](const DelegatedFlows &a, const DelegatedFlows &b) {
                             return a.last > b.last;
                         });
        flows.resize(delegationsPerUser);
    }
}

QList<FilterEvent> FilterEventServer::recentEvents(quint32 uid) const
{
    QList<FilterEvent> events;
    const std::lock_guard guard(m_lock);
    for (const auto &[owner, event] : m_events) {
        if (owner == uid)
            events.append(event);
    }
    return events;
}

QMap<QString, QString> FilterEventServer::hostnames(quint32 uid) const
{
    QMap<QString, QString> names;
    const std::lock_guard guard(m_lock);
    const QHash<QString, QString> stored = m_names.value(uid);
    for (auto name = stored.cbegin(); name != stored.cend(); ++name)
        names.insert(name.key(), name.value());
    return names;
}

QList<DelegatedFlows> FilterEventServer::delegatedFlows(quint32 uid) const
{
    const std::lock_guard guard(m_lock);
    QList<DelegatedFlows> flows = m_delegations.value(uid);
    if (uid != 0)
        flows += m_delegations.value(0);
    return flows;
}

} // namespace zoradur
