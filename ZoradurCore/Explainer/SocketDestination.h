#pragma once

#include "Models/Date.h"

#include <QString>

#include <optional>
#include <utility>

namespace zoradur {

// One open TCP or UDP socket of one process, as the socket inventory lists it.
struct SocketDestination
{
    qint32 pid = 0;
    // The process's command name, as long as the inventory gives it.
    QString process;
    // "TCP" or "UDP".
    QString transport;
    // Numeric, as the inventory prints it: "10.0.0.5:52311->17.57.146.20:443" for a connected
    // socket, the local side alone ("*:5353") otherwise; IPv6 addresses in brackets.
    QString endpoint;
    // The TCP state without prefix ("LISTEN", "ESTABLISHED"); empty when none was given.
    QString state;
    // When the inventory run that listed the socket ended.
    Date date;

    // "412:TCP:10.0.0.5:52311->17.57.146.20:443": two rows with one id are one socket.
    [[nodiscard]] QString id() const;
    // The remote host and port of a connected socket, when the host is one a tool may be given
    // and the port lies in 1…65535; the port text as written.
    [[nodiscard]] std::optional<std::pair<QString, QString>> remote() const;
    // Ids compared as texts, character by character: "12:…" goes before "9:…".
    [[nodiscard]] static bool byID(const SocketDestination &a, const SocketDestination &b);

    bool operator==(const SocketDestination &) const = default;
};

} // namespace zoradur
