#include "ProtectionServices.h"

#include "Models/Paths.h"
#include "Platform/HttpFetch.h"
#include "Protection/ProtectionFilterLink.h"
#include "Protection/ProtectionStore.h"

namespace zoradur {

ProtectionServices::ProtectionServices(const Paths &paths, UserDefaults &defaults,
                                       const Clock &clock, Notifier &notifier,
                                       ApprovalCenter *approvals, ProtectionMonitor::Hooks hooks)
    : m_link(approvals ? std::make_unique<ApprovalCenterProtectionLink>(*approvals) : nullptr)
    , m_store(std::make_unique<ProtectionStore>(
          ProtectionUpdater(ProtectionUpdater::defaultDirectory(paths),
                            std::make_shared<NetworkHttpFetch>()),
          defaults, clock))
    , m_monitor(std::make_unique<ProtectionMonitor>(*m_store, notifier, clock, std::move(hooks),
                                                    m_link.get()))
{ }

ProtectionServices::~ProtectionServices() = default;

} // namespace zoradur
