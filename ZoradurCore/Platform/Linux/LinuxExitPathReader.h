#pragma once

#include "Platform/ExitPathReader.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <memory>
#include <optional>

class QSocketNotifier;

namespace zoradur {

class InterfaceAddresses;
class InterfaceKinds;
class ProcessTable;
class RouteLookup;

// The exit path as the kernel routes it, named by NetworkManager. The kernel decides, asked
// one destination at a time for probes spread over the address space and for two public
// resolvers: a tunnel that is up and takes at least half the probes, or both resolvers,
// carries the family's traffic (by split routes when some probes leave elsewhere); otherwise
// the interface most probes leave by does. A VPN carries all traffic only when every IPv4
// probe takes its tunnel and no IPv6 destination leaves outside a tunnel: the test the filter
// applies to the tunnel it was given. NetworkManager, when it answers in time, names the
// connected VPNs and makes its WireGuard links count as tunnels whatever their names; without
// it, tunnel interfaces are known by their kind alone. With a process table the reader also
// names the VPN app or the program behind a tunnel no VPN connection claims; with the
// interface addresses it names the hardware ports in use. Changes are heard on the routing
// netlink.
class LinuxExitPathReader final : public ExitPathReader
{
    Q_OBJECT

public:
    // A VPN or WireGuard connection that NetworkManager reports up.
    struct VpnConnection
    {
        // As the person named it or NetworkManager chose it.
        QString name;
        // The link it made, where NetworkManager says (WireGuard); a VPN of a plug-in runs a
        // tunnel device that NetworkManager does not tie to it.
        std::optional<QString> interfaceName;

        bool operator==(const VpnConnection &) const = default;
    };

    // Each object's properties by object path, as NetworkManager answered them.
    using Objects = QHash<QString, QVariantMap>;

    // What a reading consults besides NetworkManager; all must outlive the reader.
    struct Sources
    {
        const RouteLookup &routes;
        const InterfaceKinds &kinds;
        // Names the VPN app or the tunnel's program; none leaves them unnamed.
        const ProcessTable *processes = nullptr;
        // Finds the devices that hold an address for the port names; none lists only the
        // interfaces traffic leaves by.
        const InterfaceAddresses *addresses = nullptr;
    };

    // NetworkManager gets `timeout` for all of one reading's questions.
    LinuxExitPathReader(const RouteLookup &routes, const InterfaceKinds &kinds,
                        QDBusConnection bus = QDBusConnection::systemBus(),
                        std::chrono::milliseconds timeout = std::chrono::milliseconds(1000),
                        QObject *parent = nullptr);
    LinuxExitPathReader(Sources sources, QDBusConnection bus, std::chrono::milliseconds timeout,
                        QObject *parent = nullptr);
    ~LinuxExitPathReader() override;

    using ExitPathReader::read;
    ExitPath read(bool listPorts) const override;
    void setWatching(bool watching) override;
    bool isWatching() const { return m_watch != nullptr; }

    // The VPN and WireGuard connections among the active ones that are up, in their order; a
    // value of another type counts as missing.
    [[nodiscard]] static QList<VpnConnection>
    vpnConnections(const QList<QDBusObjectPath> &activeConnections, const Objects &objects);
    // The exit path the kernel's routes give, with NetworkManager's connections when it
    // answered.
    [[nodiscard]] static ExitPath exitPath(const std::optional<QList<VpnConnection>> &connections,
                                           const Sources &sources, bool listPorts = false);
    // The name people know a device's hardware by: "Wi-Fi", "Ethernet"; none for links that
    // are no hardware of their own.
    [[nodiscard]] static std::optional<QString> hardwarePort(const QString &interfaceName,
                                                             const InterfaceKinds &kinds);
    // Neither loopback, link-local, multicast nor unspecified.
    [[nodiscard]] static bool isRoutableAddress(const QString &address);

private:
    // None when NetworkManager is not there, fails or is too slow.
    std::optional<QList<VpnConnection>> askNetworkManager() const;
    void drainWatch();

    Sources m_sources;
    QDBusConnection m_bus;
    std::chrono::milliseconds m_timeout;
    int m_watchSocket = -1;
    std::unique_ptr<QSocketNotifier> m_watch;
};

} // namespace zoradur
