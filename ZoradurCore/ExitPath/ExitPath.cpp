#include "ExitPath.h"

#include <QCoreApplication>
#include <QLocale>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("ExitPath", text);
}

} // namespace

ExitPath::VPN ExitPath::vpn() const
{
    if (tunnel) {
        if (ipv6RouteKnown == false)
            return VPN::partial;
        return !ipv6Interface || ipv6Tunnelled() ? VPN::full : VPN::partial;
    }
    if (!connected.isEmpty())
        return VPN::partial;
    return ipv6Tunnelled() ? VPN::partial : VPN::off;
}

std::optional<QString> ExitPath::vpnName() const
{
    if (connected.size() == 1)
        return connected.constFirst();
    if (connected.size() > 1)
        return std::nullopt;
    if (vpnApp)
        return vpnApp;
    if (owner)
        return owner->label();
    return std::nullopt;
}

std::optional<QString> ExitPath::tunnelName() const
{
    return tunnelInUse() ? vpnName() : std::nullopt;
}

bool ExitPath::tunnelIsProxy() const
{
    return tunnelInUse() && connected.isEmpty() && !vpnApp && owner && owner->proxy;
}

bool ExitPath::isFullTunnel() const
{
    return tunnel && ipv6RouteKnown != false && (!ipv6Interface || ipv6Tunnelled())
        && splitRoutes != true;
}

QString ExitPath::interfaceLabel() const
{
    if (!interface)
        return tr("no default route");
    if (!tunnel) {
        if (!port)
            return *interface;
        if (port->contains(u'(' + *interface + u')'))
            return *port;
        return *port + u" ("_s + *interface + u')';
    }
    const std::optional<QString> name = vpnName();
    if (tunnelIsProxy() && name)
        return *interface + u" \u00b7 "_s + *name;
    if (name)
        return *interface + u" ("_s + *name + u')';
    return *interface + tr(" (a VPN or tunnel)");
}

QList<ExitPath::Change> ExitPath::changes(const std::optional<ExitPath> &previous,
                                          const ExitPath &current)
{
    if (!previous)
        return {};
    QList<Change> list;
    if (previous->vpn() != current.vpn()) {
        const std::optional<QString> name = current.vpnName();
        if (current.tunnel) {
            list.append({u"VPN on"_s, tr("Traffic now leaves through %1.")
                                          .arg(current.interfaceLabel())});
        } else if (current.vpn() == VPN::partial) {
            const QString place = current.interface.value_or(tr("the network"));
            list.append(
                {u"VPN on"_s,
                 name ? tr("%1 connected; the default route still leaves through %2, so only "
                           "some destinations use it.")
                            .arg(*name, place)
                      : tr("A VPN connected; the default route still leaves through %1, so only "
                           "some destinations use it.")
                            .arg(place)});
        } else {
            const std::optional<QString> before = previous->vpnName();
            list.append({u"VPN off"_s,
                         before ? tr("Traffic now leaves through %1; %2 is no longer connected.")
                                      .arg(current.interfaceLabel(), *before)
                                : tr("Traffic now leaves through %1.")
                                      .arg(current.interfaceLabel())});
        }
    }
    if (previous->publicAddress && current.publicAddress
        && previous->publicAddress->address != current.publicAddress->address)
        list.append({u"Public IP changed"_s,
                     tr("From %1 to %2.")
                         .arg(previous->publicAddress->labelWithCountry(),
                              current.publicAddress->labelWithCountry())});
    return list;
}

std::optional<QString> ExitPath::PublicAddress::countryName() const
{
    if (!country)
        return std::nullopt;
    const QLocale::Territory territory = QLocale::codeToTerritory(*country);
    if (territory == QLocale::AnyTerritory)
        return country;
    return QLocale::territoryToString(territory);
}

QString ExitPath::PublicAddress::labelWithCountry() const
{
    const std::optional<QString> name = countryName();
    if (!name)
        return address;
    return tr("%1 (%2, registry data)").arg(address, *name);
}

} // namespace zoradur
