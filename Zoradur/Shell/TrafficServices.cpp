#include "TrafficServices.h"

#include "FilterModel/AgentIdentifier.h"
#include "Models/LocalFiles.h"
#include "Platform/Linux/LinuxCurrentRoute.h"
#include "Platform/Linux/LinuxDisplayNames.h"
#include "Platform/Linux/LinuxInterfaceByteCounters.h"
#include "Platform/Linux/LinuxInterfaceKinds.h"
#include "Platform/Linux/LinuxNetworkPathMonitor.h"
#include "Platform/Linux/LinuxProcessSignals.h"
#include "Platform/Linux/LinuxProcessTable.h"
#include "Platform/Linux/LinuxSleepWake.h"
#include "Platform/Linux/LinuxWiFiClient.h"
#include "Platform/Linux/NetworkManagerCurrentRoute.h"
#include "Platform/Linux/UnavailableAppBundles.h"
#include "Platform/Linux/UnavailableCodeSignatures.h"
#include "Platform/Linux/UnavailableRunningApplications.h"
#include "Platform/Linux/XdgDesktopEntries.h"
#include "Profiles/ProfileScheduleUpkeep.h"
#include "Traffic/NettopMonitor.h"
#include "Traffic/ProcessControl.h"
#include "Traffic/ProcessOwnership.h"
#include "Traffic/TrafficStore.h"

#include <unistd.h>

namespace zoradur {

TrafficServices::TrafficServices(const QString &directory, const Clock &clock,
                                 LocalFiles &localFiles, bool monitors)
    : m_writeQueue(QString::fromLatin1(TrafficStore::writeQueueName))
    , m_processes(std::make_unique<LinuxProcessTable>())
    , m_bundles(std::make_unique<UnavailableAppBundles>())
    , m_agents(std::make_unique<AgentIdentifier>())
    , m_displayNameSource(std::make_unique<LinuxDisplayNames>())
    , m_displayNames(std::make_unique<AppDisplayNames>(*m_displayNameSource))
    , m_kinds(std::make_unique<LinuxInterfaceKinds>())
    , m_counters(std::make_unique<LinuxInterfaceByteCounters>())
    , m_wifi(std::make_unique<LinuxWiFiClient>())
    , m_kernelRoute(std::make_unique<LinuxCurrentRoute>(*m_kinds, *m_wifi))
    , m_route(std::make_unique<NetworkManagerCurrentRoute>(*m_kernelRoute))
    , m_ownership(std::make_unique<ProcessOwnership>(*m_processes, *m_bundles, ::getuid()))
    , m_desktopEntries(std::make_unique<XdgDesktopEntries>())
    , m_signatures(std::make_unique<UnavailableCodeSignatures>())
    , m_applications(std::make_unique<UnavailableRunningApplications>())
    , m_signals(std::make_unique<LinuxProcessSignals>())
    , m_processControl(
              std::make_unique<ProcessControl>(*m_processes, *m_applications, *m_signals))
{
    TrafficStore::Dependencies deps{.clock = clock,
                                    .localFiles = localFiles,
                                    .writeQueue = m_writeQueue,
                                    .interfaceKinds = *m_kinds,
                                    .proxies = m_proxies,
                                    .agents = *m_agents,
                                    .bundles = *m_bundles,
                                    .displayNames = *m_displayNames};
    deps.processes = m_processes.get();
    deps.wifi = m_wifi.get();
    deps.liveRoute = [route = m_route.get(), kinds = m_kinds.get()] {
        return ProfileNetworkPath::currentRoute(*route, *kinds);
    };
    deps.ownerPath = [ownership = m_ownership.get()](qint32 pid) {
        return ownership->ownerPath(pid);
    };
    if (monitors) {
        m_sleepWake = std::make_unique<LinuxSleepWake>();
        m_pathMonitor = std::make_unique<LinuxNetworkPathMonitor>();
        m_sampler = std::make_unique<NettopMonitor>(NettopCommand(), m_proxies, *m_kinds, clock);
        deps.counters = m_counters.get();
        deps.sleepWake = m_sleepWake.get();
        deps.pathMonitor = m_pathMonitor.get();
        deps.sampler = m_sampler.get();
    }
    m_store = std::make_unique<TrafficStore>(
            std::move(deps),
            TrafficStore::Options{directory, monitors, true, localFiles.moves()});
    // Without the sleep and wake observers the timer alone keeps the schedules applied.
    m_profileSchedules = std::make_unique<ProfileScheduleUpkeep>(clock, m_sleepWake.get());
}

TrafficServices::~TrafficServices()
{
    stop();
}

void TrafficServices::stop()
{
    if (std::exchange(m_stopped, true))
        return;
    m_store->stop();
    m_writeQueue.drain();
}

} // namespace zoradur
