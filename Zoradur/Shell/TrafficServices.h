#pragma once

#include "Traffic/AppDisplayNames.h"
#include "Models/ProxyRouting.h"
#include "Models/SerialQueue.h"

#include <memory>

namespace zoradur {

class AgentIdentification;
class AppBundles;
class CodeSignatures;
class CurrentRoute;
class Clock;
class DesktopEntries;
class DisplayNames;
class InterfaceByteCounters;
class InterfaceKinds;
class LocalFiles;
class NettopMonitor;
class NetworkPathMonitor;
class ProcessOwnership;
class ProfileScheduleUpkeep;
class ProcessControl;
class ProcessSignals;
class ProcessTable;
class RunningApplications;
class SleepWake;
class TrafficStore;
class WiFiClient;

// The traffic store of the running application with the Linux readers it samples through:
// the process table, interface counters, Wi-Fi client, path monitor, sleep and wake, and the
// traffic sampler; the upkeep that applies the profile schedules on the store's settings,
// also after each wake; and what the app list reads beside the store: how rows are named
// and grouped, the programs of the installed applications, code signatures, and the control
// that quits one of the person's processes. AppServices owns one.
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
    const ProcessTable &processes() const { return *m_processes; }
    const AppBundles &bundles() const { return *m_bundles; }
    const AgentIdentification &agents() const { return *m_agents; }
    AppDisplayNames &displayNames() { return *m_displayNames; }
    const DesktopEntries &desktopEntries() const { return *m_desktopEntries; }
    const CodeSignatures &signatures() const { return *m_signatures; }
    ProcessControl &processControl() { return *m_processControl; }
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
    std::unique_ptr<DesktopEntries> m_desktopEntries;
    std::unique_ptr<CodeSignatures> m_signatures;
    std::unique_ptr<RunningApplications> m_applications;
    std::unique_ptr<ProcessSignals> m_signals;
    std::unique_ptr<ProcessControl> m_processControl;
    std::unique_ptr<SleepWake> m_sleepWake;
    std::unique_ptr<NetworkPathMonitor> m_pathMonitor;
    std::unique_ptr<NettopMonitor> m_sampler;
    std::unique_ptr<TrafficStore> m_store;
    std::unique_ptr<ProfileScheduleUpkeep> m_profileSchedules;
    bool m_stopped = false;
};

} // namespace zoradur
