#pragma once

#include <QString>

#include <memory>

namespace zoradur {

class ApprovalCenter;
class BootSession;
class Clock;
class FilterController;
class FilterPreferences;
class FilterService;
class NewAppReview;
class FilterServiceClient;
class ProcessTable;
class SystemExtensions;

// The filter controller of the running application with what it reaches the filter through:
// the filter's service, its stored configuration, the system's installer of the filter, and
// the approval center with the review list of new apps.
// AppServices owns one.
class FilterServices
{
public:
    // `movesFiles`: this process may move a damaged store file aside (LocalFiles::moves()).
    FilterServices(const QString &directory, const Clock &clock, bool movesFiles = true);
    ~FilterServices();

    FilterController &controller() { return *m_controller; }
    ApprovalCenter &approvals() { return *m_approvals; }
    NewAppReview &newApps() { return *m_newApps; }

private:
    std::unique_ptr<FilterService> m_names;
    std::unique_ptr<FilterServiceClient> m_client;
    std::unique_ptr<FilterPreferences> m_preferences;
    std::unique_ptr<SystemExtensions> m_extensions;
    std::unique_ptr<NewAppReview> m_newApps;
    std::unique_ptr<ApprovalCenter> m_approvals;
    std::unique_ptr<BootSession> m_boot;
    std::unique_ptr<ProcessTable> m_processes;
    std::unique_ptr<FilterController> m_controller;
};

} // namespace zoradur
