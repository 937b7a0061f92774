#pragma once

#include "Ipc/FilterService.h"

#include <functional>
#include <memory>

namespace zoradur {

class Clock;
class FilterServiceClient;
class Notifier;
class Paths;
class ProtectionFilterLink;
class ProtectionMonitor;
class ProtectionStore;
class TrafficStore;
class UserDefaults;

// The Protection lists of the running application: the store of the lists and their index,
// and the monitor that keeps them current, hands the index to the filter's service and posts
// the block notices. AppServices owns one from the one-time start on.
class ProtectionServices
{
public:
    // `filterOn` answers whether the network filter is on; the index goes to it only then.
    ProtectionServices(const Paths &paths, UserDefaults &defaults, const Clock &clock,
                       Notifier &notifier, TrafficStore *traffic, std::function<bool()> filterOn);
    ~ProtectionServices();

    ProtectionStore &store() { return *m_store; }
    ProtectionMonitor &monitor() { return *m_monitor; }

private:
    FilterService m_filterNames;
    std::unique_ptr<FilterServiceClient> m_client;
    std::unique_ptr<ProtectionFilterLink> m_link;
    std::unique_ptr<ProtectionStore> m_store;
    std::unique_ptr<ProtectionMonitor> m_monitor;
};

} // namespace zoradur
