#include "ProfileNetworkPath.h"

#include "Platform/InterfaceKinds.h"

#include <QCryptographicHash>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::ProfileNetworkPath {

namespace {

// The digits only: no sign, prefix or space, which a general number parser would let through.
std::optional<uint> hexadecimal(QStringView text, uint limit)
{
    if (text.isEmpty())
        return std::nullopt;
    uint value = 0;
    for (const QChar character : text) {
        const int digit = QStringView(u"0123456789abcdef").indexOf(character.toLower());
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + uint(digit);
        if (value > limit)
            return std::nullopt;
    }
    return value;
}

// The system hides the Wi-Fi name from processes that may not see it behind this text.
bool isReadableNetworkName(const std::optional<QString> &name)
{
    return name && !name->isEmpty() && *name != "<redacted>"_L1;
}

bool isPresent(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

} // namespace

QString key(const std::optional<QString> &ssid, const QString &gateway, const QString &interface,
            const std::optional<QString> &wired, const std::optional<QString> &mac)
{
    QStringList parts{ssid.value_or(u"SSID unavailable"_s), gateway, interface};
    if (wired)
        parts << *wired << mac.value_or(QString());
    const QByteArray digest =
        QCryptographicHash::hash(parts.join(u'|').toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.first(12).toHex());
}

std::optional<Route> route(const RouteSnapshot &snapshot, const InterfaceKinds &kinds)
{
    if (!isPresent(snapshot.ipv4PrimaryInterface))
        return std::nullopt;
    const QString &primary = *snapshot.ipv4PrimaryInterface;

    // A tunnel as the primary interface says nothing of the physical link below it; then the
    // one physical link with a router is the network, and two of them leave it open.
    QList<const RouteSnapshot::Service *> candidates;
    for (const RouteSnapshot::Service &service : snapshot.services) {
        if (service.interfaceName && service.router && kinds.isPhysical(*service.interfaceName))
            candidates.append(&service);
    }
    if (kinds.isPhysical(primary)) {
        candidates.removeIf([&primary](const RouteSnapshot::Service *service) {
            return *service->interfaceName != primary;
        });
    }
    if (candidates.size() != 1)
        return std::nullopt;
    const RouteSnapshot::Service &service = *candidates.constFirst();

    Route route;
    route.interface = *service.interfaceName;
    route.gateway = *service.router;
    const std::optional<QString> &ipv6Primary = snapshot.ipv6PrimaryInterface;
    if (isPresent(ipv6Primary) && kinds.isPhysical(*ipv6Primary) && *ipv6Primary != route.interface)
        return std::nullopt;
    if (!service.hardware)
        return std::nullopt;

    if (*service.hardware == RouteSnapshot::Service::Hardware::wifi) {
        const RouteSnapshot::WiFi wifi = snapshot.wifi.value(route.interface);
        const std::optional<QString> networkName =
            isReadableNetworkName(wifi.networkName) ? wifi.networkName : std::nullopt;
        if (networkName)
            route.key = key(networkName, route.gateway, route.interface);
        if (isPresent(wifi.profileID) && isPresent(service.routerHardwareAddress))
            route.signature = key(wifi.profileID, route.gateway, route.interface, u"Wi-Fi"_s,
                                  service.routerHardwareAddress->toLower());
        return route;
    }

    const std::optional<QString> router =
        service.routerHardwareAddress ? paddedMAC(*service.routerHardwareAddress) : std::nullopt;
    if (!router)
        return std::nullopt;
    if (service.userDefinedName)
        route.key = key(std::nullopt, route.gateway, *service.userDefinedName, route.interface,
                        compactMAC(*router));
    route.signature = key(u"Wired"_s, route.gateway, route.interface, u"Ethernet"_s, *router);
    route.wiredRouter = router;
    return route;
}

std::optional<Route> currentRoute(const CurrentRoute &reader, const InterfaceKinds &kinds)
{
    const std::optional<RouteSnapshot> snapshot = reader.read();
    return snapshot ? route(*snapshot, kinds) : std::nullopt;
}

std::optional<QString> resolve(const Route &route, const ConfirmedRoutes &confirmed)
{
    const auto confirmation = [&]() -> std::optional<QString> {
        if (!route.signature)
            return std::nullopt;
        const auto found = confirmed.constFind(*route.signature);
        return found == confirmed.cend() ? std::nullopt : std::optional<QString>(*found);
    };
    if (route.wiredRouter) {
        if (const std::optional<QString> confirmedKey = confirmation())
            return confirmedKey;
    }
    if (route.key)
        return route.key;
    return confirmation();
}

std::optional<QString> current(const ConfirmedRoutes &confirmed, const CurrentRoute &reader,
                               const InterfaceKinds &kinds)
{
    const std::optional<Route> reading = currentRoute(reader, kinds);
    return reading ? resolve(*reading, confirmed) : std::nullopt;
}

ConfirmedRoutes confirmedRoutes(const QVariantMap &configuration)
{
    // The table is read as a whole: one entry that is not text makes it a table of another
    // type, which counts as no table.
    const QVariant value = configuration.value(u"confirmedRoutes"_s);
    if (value.typeId() != QMetaType::QVariantMap)
        return {};
    const QVariantMap table = value.toMap();
    ConfirmedRoutes confirmed;
    for (auto entry = table.cbegin(); entry != table.cend(); ++entry) {
        if (entry->typeId() != QMetaType::QString)
            return {};
        confirmed.insert(entry.key(), entry->toString());
    }
    return confirmed;
}

std::optional<QString> paddedMAC(const QString &address)
{
    const QStringList pieces = address.toLower().split(u':');
    if (pieces.size() != 6)
        return std::nullopt;
    QStringList padded;
    for (const QString &piece : pieces) {
        if (piece.size() > 2 || !hexadecimal(piece, 0xff))
            return std::nullopt;
        padded << piece.rightJustified(2, u'0');
    }
    return padded.join(u':');
}

QString compactMAC(const QString &address)
{
    QStringList pieces = address.split(u':', Qt::SkipEmptyParts);
    for (QString &piece : pieces) {
        if (const std::optional<uint> byte = hexadecimal(piece, 0xff))
            piece = QString::number(*byte, 16);
    }
    return pieces.join(u':');
}

} // namespace zoradur::ProfileNetworkPath
