// The routing tables arrive as netlink messages that the kernel writes, but the reader must not
// trust their lengths: whatever the bytes, parsing stays within them, and what it accepts
// builds a snapshot and a route without failing.
#include "FilterModel/ProfileNetworkPath.h"
#include "Platform/InterfaceKinds.h"
#include "Platform/Linux/LinuxCurrentRoute.h"
#include "Platform/WiFiClient.h"

#include <cstdlib>

namespace {

using namespace zoradur;

class NameKinds final : public InterfaceKinds
{
public:
    InterfaceKind kind(const QString &name) const override
    {
        if (name.endsWith(u'1'))
            return InterfaceKind::wifi;
        return name.endsWith(u'2') ? InterfaceKind::wired : InterfaceKind::tunnel;
    }
};

class OneNetwork final : public WiFiClient
{
public:
    QSet<QString> interfaceNames() const override { return {}; }
    std::optional<QString> networkName(const QString &) const override
    {
        return QStringLiteral("Lumen");
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<LinuxCurrentRoute::KernelTables> tables = LinuxCurrentRoute::parse(bytes);
    if (!tables)
        return 0;
    for (const LinuxCurrentRoute::KernelRoute &route : tables->routes) {
        if (route.gateway.size() > bytes.size())
            std::abort();
    }
    for (const LinuxCurrentRoute::KernelNeighbour &neighbour : tables->neighbours) {
        if (neighbour.destination.size() + neighbour.hardwareAddress.size() > bytes.size())
            std::abort();
    }

    const NameKinds kinds;
    const OneNetwork wifi;
    const RouteSnapshot snapshot = LinuxCurrentRoute::snapshot(
        *tables, [](int index) { return QStringLiteral("if%1").arg(index % 4); }, kinds, wifi);
    for (const RouteSnapshot::Service &service : snapshot.services) {
        if (!service.interfaceName || !service.router || service.router->isEmpty())
            std::abort();
    }
    if (const std::optional<ProfileNetworkPath::Route> route =
            ProfileNetworkPath::route(snapshot, kinds)) {
        if ((route->key && route->key->size() != 24)
            || (route->signature && route->signature->size() != 24))
            std::abort();
    }
    return 0;
}
