#pragma once

#include <QString>
#include <QTimer>

#include <memory>

namespace zoradur {

class ApprovalCenter;
class BootSession;
class Clock;
class DestinationAppResolver;
class DestinationHistoryStore;
class FilterController;
class FilterPreferences;
class FilterService;
class NewAppReview;
class FilterServiceClient;
class ProcessTable;
class SystemExtensions;
class TrafficStore;

// The filter controller of the running application with what it reaches the filter through:
// the filter's service, its stored configuration, the system's installer of the filter, and
// the approval center with the review list of new apps; and the destination history, which
// records live traffic under the host names the filter saw. AppServices owns one.
class FilterServices
{
public:
    // `movesFiles`: this process may move a damaged store file aside (LocalFiles::moves()).
    FilterServices(const QString &directory, const Clock &clock, bool movesFiles = true);
    ~FilterServices();

    FilterController &controller() { return *m_controller; }
    ApprovalCenter &approvals() { return *m_approvals; }
    NewAppReview &newApps() { return *m_newApps; }
    DestinationHistoryStore &destinationHistory() { return *m_destinations; }

    // Once: the destination history takes its settings from the traffic store, host names
    // from the approval center and the app of each process from the resolver, records every
    // traffic sample, and a 30-second timer keeps the filter's host names fresh. The traffic
    // store is held weakly.
    void startDestinationHistory(TrafficStore &traffic);
    bool destinationHistoryStarted() const { return m_destinationTimer.isActive(); }
    // One timer tick: an overgrown resolver cache is emptied, and while the filter is on and
    // the history records anything, the filter's host names are fetched again.
    void refreshDestinationNames();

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
    std::unique_ptr<DestinationAppResolver> m_destinationApps;
    std::unique_ptr<DestinationHistoryStore> m_destinations;
    QTimer m_destinationTimer;
};

} // namespace zoradur
