#pragma once

#include <QtGlobal>

#include <optional>

namespace zoradur {

// Who is at the other end of a connected local socket, as the kernel recorded it when the
// connection was made; the peer cannot change or forge it.
struct PeerCredentials
{
    // Zero when the peer lives in another pid namespace.
    qint32 pid = 0;
    // The effective user and group ids.
    quint32 uid = 0;
    quint32 gid = 0;

    // The credentials behind a connected Unix socket; none when the kernel gives none.
    [[nodiscard]] static std::optional<PeerCredentials> of(int socket);

    bool operator==(const PeerCredentials &) const = default;
};

} // namespace zoradur
