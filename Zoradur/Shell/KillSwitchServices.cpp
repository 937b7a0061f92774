#include "KillSwitchServices.h"

#include "FilterControl/KillSwitchMonitor.h"
#include "Platform/Linux/LinuxBootSession.h"
#include "Platform/Linux/LinuxExitPathReader.h"
#include "Platform/Linux/LinuxInterfaceKinds.h"
#include "Platform/Linux/LinuxRouteLookup.h"
#include "Platform/Linux/NetworkManagerVpnServiceList.h"

namespace zoradur {

KillSwitchServices::KillSwitchServices(const Clock &clock, UserDefaults &defaults,
                                       Notifier &notifier)
    : m_routes(std::make_unique<LinuxRouteLookup>())
    , m_kinds(std::make_unique<LinuxInterfaceKinds>())
    , m_boot(std::make_unique<LinuxBootSession>())
    , m_reader(std::make_unique<LinuxExitPathReader>(*m_routes, *m_kinds))
    , m_services(std::make_unique<NetworkManagerVpnServiceList>())
    , m_monitor(std::make_unique<KillSwitchMonitor>(KillSwitchMonitor::Dependencies{
          clock, defaults, *m_boot, *m_reader, *m_services, notifier}))
{ }

KillSwitchServices::~KillSwitchServices() = default;

} // namespace zoradur
