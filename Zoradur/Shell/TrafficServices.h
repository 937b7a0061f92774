#pragma once

#include "Traffic/AppDisplayNames.h"
#include "Models/ProxyRouting.h"
#include "Models/SerialQueue.h"

#include <memory>

namespace zoradur {

class AgentIdentification;
class AppBundles;
class CurrentRoute;
class Clock;
class DisplayNames;
class InterfaceByteCounters;
class InterfaceKinds;
class LocalFiles;
class NettopMonitor;
class NetworkPathMonitor;
class ProcessOwnership;
class ProfileScheduleUpkeep;
class ProcessTable;
class SleepWake;
class TrafficStore;
class WiFiClient;

// The traffic store of the running application with the Linux readers it samples through:
// the process table, interface counters, Wi-Fi client, path monitor, sleep and wake, and the
// traffic sampler; and the upkeep that applies the profile schedules on the store's settings,
// also after each wake. AppServices owns one.
class TrafficServices
{
public:
    // `monitors` starts the sampler, the path monitor and the sleep and wake observers.
    TrafficServices(const QString &directory, const Clock &clock, LocalFiles &localFiles,
                    bool monitors);
    ~TrafficServices();

    TrafficStore &store() { return *m_store; }
    ProxyRouting &proxies() { return m_proxies; }
    ProfileScheduleUpkeep &profileSchedules() { return *m_profileSchedules; }
    AppDisplayNames &displayNames() { return *m_displayNames; }
    // Writes what is pending and stops the sampler.
    void stop();

private:
    ProxyRouting m_proxies;
    SerialQueue m_writeQueue;
    std::unique_ptr<ProcessTable> m_processes;
    std::unique_ptr<AppBundles> m_bundles;
    std::unique_ptr<AgentIdentification> m_agents;
    std::unique_ptr<DisplayNames> m_displayNameSource;
    std::unique_ptr<AppDisplayNames> m_displayNames;
    std::unique_ptr<InterfaceKinds> m_kinds;
    std::unique_ptr<InterfaceByteCounters> m_counters;
    std::unique_ptr<WiFiClient> m_wifi;
    // The kernel's reading, which the NetworkManager reader names.
    std::unique_ptr<CurrentRoute> m_kernelRoute;
    std::unique_ptr<CurrentRoute> m_route;
    std::unique_ptr<ProcessOwnership> m_ownership;
    std::unique_ptr<SleepWake> m_sleepWake;
    std::unique_ptr<NetworkPathMonitor> m_pathMonitor;
    std::unique_ptr<NettopMonitor> m_sampler;
    std::unique_ptr<TrafficStore> m_store;
    std::unique_ptr<ProfileScheduleUpkeep> m_profileSchedules;
    bool m_stopped = false;
};

} // namespace zoradur
