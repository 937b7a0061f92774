#pragma once

#include "LinuxCurrentRoute.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace zoradur {

// A socket of its own on the kernel's routing netlink, for one reader's requests and their
// replies. Not shared between threads.
class RouteNetlink
{
public:
    RouteNetlink();
    ~RouteNetlink();
    RouteNetlink(const RouteNetlink &) = delete;
    RouteNetlink &operator=(const RouteNetlink &) = delete;

    // Sends one request of `type` whose body (a family header and any attributes) follows the
    // netlink header, and returns the bytes of one reply datagram: none when sending or
    // receiving fails.
    [[nodiscard]] std::optional<QByteArray> ask(quint16 type, const QByteArray &body);

    // `header` is the request's family header (rtmsg or ndmsg); each received part of the
    // dump goes to `take`.
    template<typename Header, typename Take>
    bool dump(quint16 type, const Header &header, Take take)
    {
        const QByteArray body(reinterpret_cast<const char *>(&header), sizeof header);
        const std::optional<quint32> sequence = send(type, /*dump=*/true, body);
        if (!sequence)
            return false;
        for (;;) {
            const std::optional<QByteArray> reply = receive(*sequence);
            if (!reply)
                return false;
            const std::optional<LinuxCurrentRoute::KernelTables> part =
                LinuxCurrentRoute::parse(*reply);
            if (!part)
                return false;
            take(*part);
            if (part->complete)
                return true;
        }
    }

    // The name of the interface with this index; empty when none has it.
    [[nodiscard]] static QString interfaceName(int index);

private:
    std::optional<quint32> send(quint16 type, bool dump, const QByteArray &body);
    // The next datagram whose first message answers `sequence`; others are skipped.
    std::optional<QByteArray> receive(quint32 sequence);

    int m_socket;
    quint32 m_sequence = 0;
};

} // namespace zoradur
