#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace zoradur {

// The system's network configuration as far as it names the physical network the machine is
// on: which interface carries the default route, each interface that reaches a router, and
// what the Wi-Fi interfaces have joined. The facts stay raw, so that choosing one network
// from them is the same code on every platform.
struct RouteSnapshot
{
    // A link that reaches a router of its own.
    struct Service
    {
        // Anything but Wi-Fi counts as a wired link.
        enum class Hardware {
            wifi,
            wired,
        };

        std::optional<QString> interfaceName;
        // The router's address as text, as the system gives it.
        std::optional<QString> router;
        // The router's hardware address as the system resolved it, in any case and padding.
        std::optional<QString> routerHardwareAddress;
        // Absent when the system does not say what kind of link this is.
        std::optional<Hardware> hardware;
        // A name the person gave the link's configuration.
        std::optional<QString> userDefinedName;

        bool operator==(const Service &) const = default;
    };

    // What a Wi-Fi interface has joined.
    struct WiFi
    {
        std::optional<QString> networkName;
        // An identifier of the joined network's stored configuration.
        std::optional<QString> profileID;

        bool operator==(const WiFi &) const = default;
    };

    // The interface of the route that IPv4 traffic leaves by, absent without one; the same for
    // IPv6.
    std::optional<QString> ipv4PrimaryInterface;
    std::optional<QString> ipv6PrimaryInterface;
    QList<Service> services;
    // By interface name.
    QHash<QString, WiFi> wifi;

    bool operator==(const RouteSnapshot &) const = default;
};

// Reads the snapshot, fresh on every call, from any thread. The app and the filter use the
// same reader, so both name the network alike.
class CurrentRoute
{
public:
    virtual ~CurrentRoute() = default;
    // None when the system's configuration cannot be read at all.
    [[nodiscard]] virtual std::optional<RouteSnapshot> read() const = 0;
};

} // namespace zoradur
