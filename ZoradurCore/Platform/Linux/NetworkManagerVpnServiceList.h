#pragma once

#include "Platform/VpnServiceList.h"

#include <QDBusConnection>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <optional>

namespace zoradur {

// The VPN services of a Linux desktop are NetworkManager's VPN and WireGuard connections. This
// reader asks NetworkManager for them on the system bus and prints them in the service list's
// own form, one line each with its state and name: a VPN connection names its VPN app by its
// plugin's service (the process the kill switch then lets through with the programs it runs); a
// WireGuard connection, carried by the kernel, names none. Without NetworkManager, or when it
// does not answer in time, the list is not available, as on a system without it.
class NetworkManagerVpnServiceList final : public VpnServiceList
{
public:
    explicit NetworkManagerVpnServiceList(
        QDBusConnection bus = QDBusConnection::systemBus(),
        std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));

    Result<QString> read() const override;

    enum class State { disconnected, connecting, connected, disconnecting };

    struct Service
    {
        QString uuid;
        QString name; // the connection's name, as the person gave it
        // The D-Bus name of the VPN plugin; none for WireGuard.
        std::optional<QString> serviceType;
        State state = State::disconnected;

        bool operator==(const Service &) const = default;
    };

    // A stored connection's settings as NetworkManager answers them: setting, key, value.
    using Settings = QMap<QString, QVariantMap>;

    // The VPN and WireGuard connections among the stored ones, in their order, each in the
    // state of its active connection (matched by identifier), the furthest up of several.
    // Connections without an identifier, a name or (for a VPN) a plugin are left out; a value
    // of another type counts as missing.
    [[nodiscard]] static QList<Service> services(const QList<Settings> &connections,
                                                 const QList<QVariantMap> &activeConnections);
    // The services in the form `scutil --nc list` prints. Names are people's texts: what in
    // them would read as a line's state, app or end is replaced by look-alikes.
    [[nodiscard]] static QString listing(const QList<Service> &services);

private:
    QDBusConnection m_bus;
    std::chrono::milliseconds m_timeout;
};

} // namespace zoradur
