#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zoradur {

// The VPN plugins of NetworkManager. A VPN connection names its plugin by a D-Bus name; for the
// connection NetworkManager starts the plugin's service, which starts the program that carries
// the tunnel. The VPN service list names a connection's VPN app by its plugin's service, and the
// kill switch lets that service and its programs through to bring the VPN back.
namespace NetworkManagerVpnPlugins {

struct Plugin
{
    QString serviceType; // the D-Bus name a connection's "vpn" settings give
    QString service; // file name of the plugin service's executable
    QStringList daemons; // file names of the executables the service runs, if not itself

    bool operator==(const Plugin &) const = default;
};

const QList<Plugin> &plugins();

[[nodiscard]] std::optional<Plugin> forServiceType(const QString &serviceType);

// Whether a process of this name belongs to one of the configured VPN apps: is the service of a
// plugin among them, or one of the programs such a service runs. Names only: the caller still
// has to find the process's executable trustworthy.
[[nodiscard]] bool runs(const QStringList &vpnApps, const QString &process);

} // namespace NetworkManagerVpnPlugins

} // namespace zoradur
