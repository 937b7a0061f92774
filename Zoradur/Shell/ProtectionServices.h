#pragma once

#include "Protection/ProtectionMonitor.h"

#include <memory>

namespace zoradur {

class ApprovalCenter;
class Clock;
class Notifier;
class Paths;
class ProtectionFilterLink;
class ProtectionStore;
class UserDefaults;

// The Protection lists of the running application: the store of the lists and their index,
// and the monitor that keeps them current, hands the index to the filter's service and posts
// the block notices. AppServices owns one from the one-time start on.
class ProtectionServices
{
public:
    // `approvals` reaches the filter, none when the app has no filter; it must outlive this.
    ProtectionServices(const Paths &paths, UserDefaults &defaults, const Clock &clock,
                       Notifier &notifier, ApprovalCenter *approvals,
                       ProtectionMonitor::Hooks hooks);
    ~ProtectionServices();

    ProtectionStore &store() { return *m_store; }
    ProtectionMonitor &monitor() { return *m_monitor; }

private:
    std::unique_ptr<ProtectionFilterLink> m_link;
    std::unique_ptr<ProtectionStore> m_store;
    std::unique_ptr<ProtectionMonitor> m_monitor;
};

} // namespace zoradur
