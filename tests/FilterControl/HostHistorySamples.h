#pragma once

#include "FilterControl/DestinationHistory.h"
#include "FilterModel/FilterEvent.h"
#include "Protection/ProtectionNoticeLimiter.h"

#include <QList>
#include <QString>

#include <utility>

namespace zoradur::test {

// Stored history that names hosts, for the tests of erasing it: each sample is a host (or an
// endpoint) and how many seconds before `now` it was seen.
using HostSeen = std::pair<QString, double>;

// Blocked attempts of one app at each endpoint.
inline QList<FilterEvent> blockedAttempts(Date now, const QList<HostSeen> &endpoints)
{
    QList<FilterEvent> events;
    for (const auto &[endpoint, age] : endpoints) {
        FilterEvent event;
        event.id = QUuid::createUuid();
        event.date = now.addingSeconds(-age);
        event.app = QStringLiteral("com.example.app");
        event.endpoint = endpoint;
        event.direction = QStringLiteral("outgoing");
        event.reason = QStringLiteral("Blocked by rule");
        events.append(event);
    }
    return events;
}

// One app's destination rows of the day, the first by name only, the rest with an address.
inline QList<DestinationRecord> destinationRecords(Date now, const QList<HostSeen> &hosts)
{
    QList<DestinationRecord> records;
    for (const auto &[host, age] : hosts)
        records.append({QStringLiteral("2025-06-16"), QStringLiteral("Mail"), host,
                        records.isEmpty() ? std::nullopt : std::optional(QStringLiteral("192.0.2.1")), 10,
                        20, now.addingSeconds(-age)});
    return records;
}

// Protection's memory of one notice about each host.
inline ProtectionNoticeLimiter noticesSent(Date now, const QList<HostSeen> &hosts)
{
    ProtectionNoticeLimiter limiter;
    for (const auto &[host, age] : hosts)
        limiter.sent.insert(QStringLiteral("com.example.app|") + host, now.addingSeconds(-age));
    return limiter;
}

} // namespace zoradur::test
