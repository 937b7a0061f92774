#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace zoradur {

// One flow as the flow source hands it to the filter: shared between the source and the
// filter, which keeps it only weakly once it has judged it, so a flow the source releases is
// gone for the filter too. Immutable once made.
struct SocketFlow
{
    enum class Direction { outbound, inbound };

    // Where the flow goes, as the source knows it. A source that knows only a service name or
    // a URL gives `other`, which names no host and port.
    struct RemoteEndpoint
    {
        enum class Kind { hostPort, other };

        Kind kind = Kind::hostPort;
        QString host; // a name, or an address as the source prints it
        quint16 port = 0;

        bool operator==(const RemoteEndpoint &) const = default;
    };

    QUuid identifier;
    Direction direction = Direction::outbound;
    // False for flows that are no socket flows; they have no protocol and no endpoint.
    bool isSocket = true;
    // The IP protocol number: 6 for TCP, 17 for UDP.
    int socketProtocol = 0;
    std::optional<QString> remoteHostname;
    // The host of the flow's URL, when the source knows one.
    std::optional<QString> urlHost;
    std::optional<RemoteEndpoint> remoteEndpoint;
    // The app responsible for the flow and, when it differs, the process that opened the
    // socket; each an audit token (see AuditToken), empty when absent.
    QByteArray sourceAppAuditToken;
    QByteArray sourceProcessAuditToken;

    bool operator==(const SocketFlow &) const = default;
};

using FlowPointer = std::shared_ptr<const SocketFlow>;

} // namespace zoradur
