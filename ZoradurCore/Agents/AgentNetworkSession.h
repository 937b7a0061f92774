#pragma once

#include "Models/Date.h"

#include <QList>
#include <QString>

#include <optional>

namespace zoradur {

// One host an agent reached during a run, as its network log keeps it.
struct AgentHostRecord
{
    // The name, when one was known for the address.
    std::optional<QString> host;
    QString address;
    // The last traffic to or from it.
    Date last;

    bool operator==(const AgentHostRecord &) const = default;
};

// One run of an agent in its network log.
struct AgentNetworkSession
{
    // Absent while the agent runs.
    std::optional<Date> end;
    QList<AgentHostRecord> hosts;
    // Bytes that could not be put down to a host.
    quint64 unmatchedSent = 0;
    quint64 unmatchedReceived = 0;

    bool operator==(const AgentNetworkSession &) const = default;
};

} // namespace zoradur
