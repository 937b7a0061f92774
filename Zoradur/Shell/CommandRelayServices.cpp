#include "CommandRelayServices.h"

#include "FilterControl/FilterController.h"
#include "FilterModel/KillSwitchPolicy.h"
#include "Platform/Linux/LinuxBootSession.h"
#include "Platform/Linux/LinuxInterfaceKinds.h"
#include "Platform/Linux/LinuxRouteLookup.h"
#include "Relay/RelayListener.h"
#include "Traffic/TrafficStore.h"

namespace zoradur {

CommandRelayServices::CommandRelayServices(const QString &relayFolder, const Clock &clock,
                                           RelayedCommandHandler::Services services,
                                           QPointer<TrafficStore> traffic,
                                           QPointer<FilterController> filter, QObject *parent)
    : QObject(parent)
    , m_boot(std::make_unique<LinuxBootSession>())
    , m_kinds(std::make_unique<LinuxInterfaceKinds>())
    , m_routes(std::make_unique<LinuxRouteLookup>())
{
    // A verdict replays the kill switch as the filter judges it: the default route's
    // interface, and whether a tunnel carries all of the traffic.
    const RouteLookup &routes = *m_routes;
    const InterfaceKinds &kinds = *m_kinds;
    services.inspection.boot = m_boot.get();
    services.inspection.kinds = m_kinds.get();
    services.inspection.carrier = [&routes] { return KillSwitchPolicy::ipv4CarrierName(routes); };
    services.inspection.ipv6Covered = [&routes, &kinds] {
        return KillSwitchPolicy::ipv6Covered(routes, kinds);
    };
    services.inspection.tunnelUp = [&routes, &kinds](const QString &name) {
        return KillSwitchPolicy::interfaceUp(name, routes)
            && KillSwitchPolicy::ipv4Covered(name, routes)
            && KillSwitchPolicy::ipv6Covered(routes, kinds);
    };
    m_listener = new RelayListener(
        relayFolder,
        [this, services, traffic, filter](const QString &text, RelayListener::Reply reply) {
            RelayedCommandHandler::answer(text, traffic.data(), filter.data(), services, this,
                                          std::move(reply));
        },
        clock, this);
}

CommandRelayServices::~CommandRelayServices() = default;

Result<void> CommandRelayServices::listen()
{
    return m_listener->listen();
}

} // namespace zoradur
