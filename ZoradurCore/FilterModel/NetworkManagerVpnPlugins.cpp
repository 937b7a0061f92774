#include "NetworkManagerVpnPlugins.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::NetworkManagerVpnPlugins {

const QList<Plugin> &plugins()
{
    // strongSwan's plugin service is its IKE daemon itself. L2TP runs its IPsec through
    // strongSwan's or Libreswan's daemon, whichever is installed. The OpenConnect plugin's
    // sign-in dialog talks to the VPN server before the tunnel exists.
    static const QList<Plugin> table{
        {u"org.freedesktop.NetworkManager.openvpn"_s, u"nm-openvpn-service"_s, {u"openvpn"_s}},
        {u"org.freedesktop.NetworkManager.openconnect"_s,
         u"nm-openconnect-service"_s,
         {u"openconnect"_s, u"nm-openconnect-auth-dialog"_s}},
        {u"org.freedesktop.NetworkManager.strongswan"_s, u"charon-nm"_s, {}},
        {u"org.freedesktop.NetworkManager.libreswan"_s, u"nm-libreswan-service"_s, {u"pluto"_s}},
        {u"org.freedesktop.NetworkManager.l2tp"_s,
         u"nm-l2tp-service"_s,
         {u"xl2tpd"_s, u"charon"_s, u"pluto"_s}},
        {u"org.freedesktop.NetworkManager.vpnc"_s, u"nm-vpnc-service"_s, {u"vpnc"_s}},
        {u"org.freedesktop.NetworkManager.pptp"_s, u"nm-pptp-service"_s, {u"pptp"_s}},
        {u"org.freedesktop.NetworkManager.fortisslvpn"_s,
         u"nm-fortisslvpn-service"_s,
         {u"openfortivpn"_s}},
        {u"org.freedesktop.NetworkManager.sstp"_s, u"nm-sstp-service"_s, {u"sstpc"_s}},
        {u"org.freedesktop.NetworkManager.iodine"_s, u"nm-iodine-service"_s, {u"iodine"_s}},
    };
    return table;
}

std::optional<Plugin> forServiceType(const QString &serviceType)
{
    const QList<Plugin> &table = plugins();
    const auto found = std::find_if(table.cbegin(), table.cend(), [&](const Plugin &plugin) {
        return plugin.serviceType == serviceType;
    });
    return found != table.cend() ? std::optional(*found) : std::nullopt;
}

bool runs(const QStringList &vpnApps, const QString &process)
{
    if (process.isEmpty())
        return false;
    return std::any_of(plugins().cbegin(), plugins().cend(), [&](const Plugin &plugin) {
        return vpnApps.contains(plugin.service)
            && (plugin.service == process || plugin.daemons.contains(process));
    });
}

} // namespace zoradur::NetworkManagerVpnPlugins
