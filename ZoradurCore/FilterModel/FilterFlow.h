#pragma once

#include "Models/Date.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace zoradur {

// One socket flow as the filter runtime describes it to the policy. Every question the policy
// answers about a flow takes one. Known as FilterPolicy::Flow.
struct FilterFlow
{
    std::optional<QString> app; // the app key; none when no app was found for the flow
    QString process; // the name of the process that opened the flow
    std::optional<QString> host; // remote host name, from the flow or read from its first bytes
    std::optional<QString> address; // remote address as text
    std::optional<QString> port; // remote port as decimal text
    QString direction; // "outgoing" or "incoming"
    // The source app the system reported for the flow, when it differs from the process.
    std::optional<QString> via;
    std::optional<qint32> pid;
    // "owner:" + the owning app's key and "agent:" + the agent the process descends from;
    // filled by the runtime only when the policy uses scoped identities.
    std::optional<QString> ownerRule;
    std::optional<QString> agentRule;
    std::optional<QString> transport; // "tcp" or "udp"
    // When the process started. Pids are reused, so a temporary rule bound to one process
    // instance applies only to flows that name the same start.
    std::optional<Date> pidStarted = std::nullopt;

    static FilterFlow make(std::optional<QString> app, QString process,
                           std::optional<QString> host, std::optional<QString> address,
                           std::optional<QString> port, QString direction,
                           std::optional<QString> via = std::nullopt,
                           std::optional<qint32> pid = std::nullopt,
                           std::optional<QString> transport = std::nullopt)
    {
        return FilterFlow{std::move(app),       std::move(process), std::move(host),
                          std::move(address),   std::move(port),    std::move(direction),
                          std::move(via),       pid,                std::nullopt,
                          std::nullopt,         std::move(transport)};
    }

    bool operator==(const FilterFlow &) const = default;
};

} // namespace zoradur
