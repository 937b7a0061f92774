#pragma once

#include "Platform/CurrentRoute.h"

#include <QByteArray>
#include <QList>

#include <functional>

namespace zoradur {

class InterfaceKinds;
class WiFiClient;

// Reads the snapshot from the kernel without a daemon: the default routes of the main routing
// table (the one with the lowest metric is the primary; each link with a router is a
// service), the neighbour table for the routers' hardware addresses, and the joined Wi-Fi
// names. Linux keeps no user-given names or stored-network identifiers in the kernel, so
// those stay absent here; `NetworkManagerCurrentRoute` adds them where NetworkManager runs.
class LinuxCurrentRoute final : public CurrentRoute
{
public:
    // The collaborators must outlive the reader.
    LinuxCurrentRoute(const InterfaceKinds &kinds, const WiFiClient &wifi);

    std::optional<RouteSnapshot> read() const override;

    // What the kernel reports of one route (RTM_NEWROUTE).
    struct KernelRoute
    {
        quint8 family = 0;
        quint32 table = 0;
        quint8 destinationLength = 0;
        quint8 type = 0;
        quint32 flags = 0;
        int outputInterface = 0;
        // The address bytes; empty for a route without a router.
        QByteArray gateway;
        quint32 priority = 0;

        bool operator==(const KernelRoute &) const = default;
    };

    // What the kernel reports of one neighbour (RTM_NEWNEIGH).
    struct KernelNeighbour
    {
        quint8 family = 0;
        int interfaceIndex = 0;
        quint16 state = 0;
        QByteArray destination;
        QByteArray hardwareAddress;

        bool operator==(const KernelNeighbour &) const = default;
    };

    struct KernelTables
    {
        QList<KernelRoute> routes;
        QList<KernelNeighbour> neighbours;
        // The end-of-dump message was among the bytes.
        bool complete = false;

        bool operator==(const KernelTables &) const = default;
    };

    // Reads the bytes of one or more routing-netlink messages, as one receive returns them.
    // Messages of other types are skipped; none when a message or attribute runs past its
    // bounds or the kernel reports an error, whose code (a negative errno) then goes to
    // `refusal` when given.
    [[nodiscard]] static std::optional<KernelTables> parse(const QByteArray &messages,
                                                           int *refusal = nullptr);

    // Builds the snapshot from the kernel's tables; `interfaceName` answers the empty text for
    // an index that names no interface.
    [[nodiscard]] static RouteSnapshot snapshot(const KernelTables &tables,
                                                const std::function<QString(int)> &interfaceName,
                                                const InterfaceKinds &kinds,
                                                const WiFiClient &wifi);

private:
    const InterfaceKinds &m_kinds;
    const WiFiClient &m_wifi;
};

} // namespace zoradur
