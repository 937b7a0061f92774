#pragma once

#include <memory>

namespace zoradur {

class BootSession;
class Clock;
class ExitPathReader;
class InterfaceKinds;
class KillSwitchMonitor;
class Notifier;
class RouteLookup;
class UserDefaults;
class VpnServiceList;

// The kill-switch monitor of the running application with the system it reads: the kernel's
// routes and interfaces, NetworkManager's VPNs, the VPN service list and the boot session.
// AppServices owns one from the one-time start on.
class KillSwitchServices
{
public:
    // The collaborators must outlive this.
    KillSwitchServices(const Clock &clock, UserDefaults &defaults, Notifier &notifier);
    ~KillSwitchServices();

    KillSwitchMonitor &monitor() { return *m_monitor; }

private:
    std::unique_ptr<RouteLookup> m_routes;
    std::unique_ptr<InterfaceKinds> m_kinds;
    std::unique_ptr<BootSession> m_boot;
    std::unique_ptr<ExitPathReader> m_reader;
    std::unique_ptr<VpnServiceList> m_services;
    std::unique_ptr<KillSwitchMonitor> m_monitor;
};

} // namespace zoradur
