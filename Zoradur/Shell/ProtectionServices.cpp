#include "ProtectionServices.h"

#include "Ipc/FilterServiceClient.h"
#include "Models/Paths.h"
#include "Platform/HttpFetch.h"
#include "Protection/ProtectionFilterLink.h"
#include "Protection/ProtectionMonitor.h"
#include "Protection/ProtectionStore.h"
#include "Traffic/TrafficStore.h"

#include <QPointer>

namespace zoradur {

ProtectionServices::ProtectionServices(const Paths &paths, UserDefaults &defaults,
                                       const Clock &clock, Notifier &notifier,
                                       TrafficStore *traffic, std::function<bool()> filterOn)
    : m_client(std::make_unique<FilterServiceClient>(m_filterNames))
    , m_link(std::make_unique<FilterServiceProtectionLink>(*m_client))
    , m_store(std::make_unique<ProtectionStore>(
          ProtectionUpdater(ProtectionUpdater::defaultDirectory(paths),
                            std::make_shared<NetworkHttpFetch>()),
          defaults, clock))
{
    ProtectionMonitor::Hooks hooks;
    hooks.filterOn = std::move(filterOn);
    // Held weakly: the traffic store may go first at quit.
    hooks.preferences = [traffic =
                             QPointer<TrafficStore>(traffic)]() -> std::optional<SavedPreferences> {
        if (!traffic)
            return std::nullopt;
        return traffic->preferences();
    };
    // The agents' known hosts and the apps' display names join as the agent network log
    // and the app list reach the shell.
    m_monitor = std::make_unique<ProtectionMonitor>(*m_store, notifier, clock, std::move(hooks),
                                                    m_link.get());
}

ProtectionServices::~ProtectionServices() = default;

} // namespace zoradur
