#pragma once

#include <QString>

#include <memory>

namespace zoradur {

class BootSession;
class Clock;
class FilterController;
class FilterPreferences;
class FilterService;
class FilterServiceApprovals;
class FilterServiceClient;
class ProcessTable;
class SystemExtensions;

// The filter controller of the running application with what it reaches the filter through:
// the filter's service, its stored configuration and the system's installer of the filter.
// AppServices owns one.
class FilterServices
{
public:
    FilterServices(const QString &directory, const Clock &clock);
    ~FilterServices();

    FilterController &controller() { return *m_controller; }

private:
    std::unique_ptr<FilterService> m_names;
    std::unique_ptr<FilterServiceClient> m_client;
    std::unique_ptr<FilterPreferences> m_preferences;
    std::unique_ptr<SystemExtensions> m_extensions;
    std::unique_ptr<FilterServiceApprovals> m_approvals;
    std::unique_ptr<BootSession> m_boot;
    std::unique_ptr<ProcessTable> m_processes;
    std::unique_ptr<FilterController> m_controller;
};

} // namespace zoradur
