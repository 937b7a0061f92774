#include "FilterServices.h"

#include "Approvals/ApprovalCenter.h"
#include "Approvals/NewAppReview.h"
#include "FilterControl/DestinationAppResolver.h"
#include "FilterControl/DestinationHistoryStore.h"
#include "FilterControl/FilterController.h"
#include "Ipc/FilterService.h"
#include "Ipc/FilterServiceClient.h"
#include "Platform/Clock.h"
#include "Platform/Linux/LinuxBootSession.h"
#include "Platform/Linux/LinuxFilterPreferences.h"
#include "Platform/Linux/LinuxProcessTable.h"
#include "Platform/Linux/SystemdSystemExtensions.h"
#include "Platform/Linux/UnavailableSystemExtensions.h"
#include "Traffic/TrafficStore.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace zoradur {

namespace {

constexpr int destinationNamesInterval = 30'000;

// The filter can be installed where the app's install put its executable beside the unit;
// elsewhere (a build run from its folder) it is not available.
std::unique_ptr<SystemExtensions> systemExtensions()
{
    SystemdSystemExtensions::Tools tools = SystemdSystemExtensions::systemTools();
    if (!QFileInfo(tools.filter).isExecutable())
        return std::make_unique<UnavailableSystemExtensions>();
    return std::make_unique<SystemdSystemExtensions>(std::move(tools));
}

} // namespace

FilterServices::FilterServices(const QString &directory, const Clock &clock, bool movesFiles)
    : m_names(std::make_unique<FilterService>())
    , m_client(std::make_unique<FilterServiceClient>(*m_names))
    , m_preferences(std::make_unique<LinuxFilterPreferences>(*m_client))
    , m_extensions(systemExtensions())
    , m_newApps(std::make_unique<NewAppReview>(
          QDir(directory).filePath(QString::fromLatin1(NewAppReview::fileName)), movesFiles))
    , m_approvals(std::make_unique<ApprovalCenter>(*m_client, clock, m_newApps.get()))
    , m_boot(std::make_unique<LinuxBootSession>())
    , m_processes(std::make_unique<LinuxProcessTable>())
{
    m_controller = std::make_unique<FilterController>(FilterController::Dependencies{
        .clock = clock,
        .preferences = *m_preferences,
        .extensions = *m_extensions,
        .approvals = *m_approvals,
        .service = *m_names,
        .boot = *m_boot,
        .processes = *m_processes,
        .client = m_client.get(),
        .folder = directory,
    });
    m_destinationApps = std::make_unique<DestinationAppResolver>(*m_processes);
    m_destinations =
        std::make_unique<DestinationHistoryStore>(directory, clock.now(), Calendar::current());
    m_destinationTimer.setInterval(destinationNamesInterval);
    QObject::connect(&m_destinationTimer, &QTimer::timeout, &m_destinationTimer,
                     [this] { refreshDestinationNames(); });
}

FilterServices::~FilterServices() = default;

void FilterServices::startDestinationHistory(TrafficStore &traffic)
{
    if (m_destinationTimer.isActive())
        return;
    const QPointer<TrafficStore> store = &traffic;
    DestinationHistoryStore &history = *m_destinations;
    history.setSettings(
        [store] { return store ? store->preferences().destinationHistory : std::nullopt; });
    history.setNames([approvals = m_approvals.get()] {
        const QMap<QString, QString> &names = approvals->hostnames();
        return QHash<QString, QString>(names.keyValueBegin(), names.keyValueEnd());
    });
    history.setResolve([store, apps = m_destinationApps.get()](
                           const ProcessTraffic &process) -> std::optional<DestinationApp> {
        return store ? apps->resolve(process, *store) : std::nullopt;
    });
    traffic.addSnapshotObserver(
        [history = QPointer<DestinationHistoryStore>(&history)](const TrafficSnapshot &snapshot) {
            if (history)
                history->ingest(snapshot);
        });
    m_destinationTimer.start();
}

void FilterServices::refreshDestinationNames()
{
    m_destinationApps->trimCache();
    // The reply lands in the approval center, whose table the history's names hook reads.
    if (m_controller->isActive() && m_destinations->isRecording())
        m_approvals->fetchHostnames();
}

} // namespace zoradur
