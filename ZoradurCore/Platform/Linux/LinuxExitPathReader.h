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

class InterfaceKinds;
class RouteLookup;

// The exit path as the kernel routes it, named by NetworkManager. The kernel decides: the
// interface is the one every IPv4 destination leaves by, and a VPN carries all traffic when
// that interface is a VPN's, is up, and no IPv6 destination leaves outside a tunnel: the test
// the filter applies to the tunnel it was given. NetworkManager, when it answers in time,
// names the VPN and makes its WireGuard links count as VPNs whatever their names; without it,
// tunnel interfaces are known by their kind alone. Changes are heard on the routing netlink.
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

    // The collaborators must outlive the reader. NetworkManager gets `timeout` for all of one
    // reading's questions.
    LinuxExitPathReader(const RouteLookup &routes, const InterfaceKinds &kinds,
                        QDBusConnection bus = QDBusConnection::systemBus(),
                        std::chrono::milliseconds timeout = std::chrono::milliseconds(1000),
                        QObject *parent = nullptr);
    ~LinuxExitPathReader() override;

    ExitPath read() const override;
    void setWatching(bool watching) override;
    bool isWatching() const { return m_watch != nullptr; }

    // The VPN and WireGuard connections among the active ones that are up, in their order; a
    // value of another type counts as missing.
    [[nodiscard]] static QList<VpnConnection>
    vpnConnections(const QList<QDBusObjectPath> &activeConnections, const Objects &objects);
    // The exit path the kernel's routes give, with NetworkManager's connections when it
    // answered.
    [[nodiscard]] static ExitPath exitPath(const std::optional<QList<VpnConnection>> &connections,
                                           const RouteLookup &routes, const InterfaceKinds &kinds);

private:
    // None when NetworkManager is not there, fails or is too slow.
    std::optional<QList<VpnConnection>> askNetworkManager() const;
    void drainWatch();

    const RouteLookup &m_routes;
    const InterfaceKinds &m_kinds;
    QDBusConnection m_bus;
    std::chrono::milliseconds m_timeout;
    int m_watchSocket = -1;
    std::unique_ptr<QSocketNotifier> m_watch;
};

} // namespace zoradur
