#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace zoradur {

// The remote end of a socket as the traffic sampler names it ("<protocol> <local><-><remote>").
struct SocketIdentifier
{
    QString address;
    QString port;
    // "TCP" or "UDP".
    QString transport;

    bool operator==(const SocketIdentifier &) const = default;
};

// None without a remote end, for a wildcard end, and for remote addresses that reach no other
// machine or no single one: loopback, link-local, multicast, reserved and unspecified.
[[nodiscard]] std::optional<SocketIdentifier> parseSocketIdentifier(QStringView identifier);

} // namespace zoradur
