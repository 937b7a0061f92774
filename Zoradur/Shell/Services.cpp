#include "Services.h"

#include "AppServices.h"
#include "ApprovalServices.h"
#include "FilterControl/FilterController.h"
#include "FilterControl/KillSwitchMonitor.h"
#include "FooterStatus.h"
#include "Protection/ProtectionMonitor.h"
#include "Protection/ProtectionStore.h"
#include "Traffic/TrafficStore.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QQmlEngine>

Q_DECLARE_LOGGING_CATEGORY(lcShell)

namespace zoradur {

Services *Services::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    AppServices *services = AppServices::of(qmlEngine);
    if (!services) {
        qCCritical(lcShell) << "The engine was not built over the application's services";
        return nullptr;
    }
    return new Services(*services);
}

Services::Services(AppServices &services)
    : m_services(services)
    , m_started(services.isStarted())
    , m_overview(new OverviewReadings(services.trafficStore(), services.clock(), this))
{
    if (FilterController *filter = services.filterController())
        connect(filter, &FilterController::activeChanged, this, &Services::refresh);
    if (TrafficStore *traffic = services.trafficStore()) {
        connect(traffic, &TrafficStore::preferencesChanged, this, &Services::refresh);
        connect(traffic, &TrafficStore::unsavedPreferencesReasonChanged, this,
                &Services::refresh);
    }
    connect(&services, &AppServices::protectionStarted, this, &Services::followProtection);
    connect(&services, &AppServices::killSwitchStarted, this, &Services::killSwitchChanged);
    followProtection();
    if (DiagnosticStore *diagnostics = services.diagnosticStore()) {
        const auto hand = [this, diagnostics] {
            m_overview->setDiagnostics(OverviewReadings::diagnosticsOf(*diagnostics));
        };
        connect(diagnostics, &DiagnosticStore::snapshotChanged, m_overview, hand);
        connect(diagnostics, &DiagnosticStore::findingsLevelChanged, m_overview, hand);
        hand();
    }
    m_clockTick.setInterval(60'000);
    connect(&m_clockTick, &QTimer::timeout, this, &Services::refresh);
    m_clockTick.start();
    refresh();
    makeDashboard();
}

// The window's model over the app's stores. The kill-switch monitor joins with the one-time
// start; the window's live-readings surface goes to the diagnostics store, as the popover's
// does; dropped profile files go to the profile inbox; product measurement, not built yet,
// leaves its hook empty.
void Services::makeDashboard()
{
    TrafficStore *traffic = m_services.trafficStore();
    if (!traffic)
        return;
    FilterController *filter = m_services.filterController();
    AppServices &services = m_services;
    m_dashboard = new DashboardModel(
        {
            .navigation = services.navigation(),
            .traffic = *traffic,
            .defaults = services.userDefaults(),
            .clock = services.clock(),
            .pushPolicy =
                [filter = QPointer(filter)](const FilterController::PolicyInputs &inputs) {
                    if (filter)
                        filter->pushPolicy(inputs);
                },
            .recordMeasurement =
                [&services](const QString &feature, const QString &result) {
                    services.recordMeasurement(feature, result);
                },
            .setSurface =
                [store = QPointer<DiagnosticStore>(services.diagnosticStore())](
                    const QUuid &surface, std::optional<bool> radar) {
                    if (!store)
                        return;
                    store->setSurface(surface, radar ? std::optional(DiagnosticStore::Surface{
                                                           *radar, false})
                                                     : std::nullopt);
                },
            .openProfile =
                [&services](const QUrl &url) { services.profileInbox().open(url.toLocalFile()); },
            .tools = services.toolsStore(),
            .diagnostics = services.diagnosticStore(),
        },
        this);
    const auto followKillSwitch = [this] {
        m_dashboard->setKillSwitch(m_services.killSwitchMonitor());
    };
    connect(&services, &AppServices::stepRan, this, followKillSwitch);
    followKillSwitch();
}

ApprovalContext *Services::approvals() const
{
    ApprovalServices *approvals = m_services.approvals();
    return approvals ? &approvals->context() : nullptr;
}

void Services::followProtection()
{
    ProtectionMonitor *monitor = m_services.protectionMonitor();
    if (!monitor)
        return;
    connect(monitor, &ProtectionMonitor::deliveredChanged, this, &Services::refresh,
            Qt::UniqueConnection);
    ProtectionStore &store = monitor->store();
    for (const auto signal : {&ProtectionStore::stateChanged, &ProtectionStore::indexChanged,
                              &ProtectionStore::updatingChanged})
        connect(&store, signal, this, &Services::refresh, Qt::UniqueConnection);
    refresh();
}

void Services::refresh()
{
    const auto update = [this](auto &field, auto value, void (Services::*changed)()) {
        if (field == value)
            return false;
        field = std::move(value);
        if (changed)
            Q_EMIT(this->*changed)();
        return true;
    };
    const bool active = m_services.isFilterActive();
    update(m_filterActive, active, &Services::filterActiveChanged);
    const TrafficStore *traffic = m_services.trafficStore();
    update(m_rulesNeedFilter, traffic && FooterStatus::rulesNeedFilter(traffic->preferences()),
           &Services::rulesNeedFilterChanged);
    update(m_settingsNotSaved,
           traffic ? traffic->unsavedPreferencesReason().value_or(QString()) : QString(),
           &Services::settingsNotSavedChanged);

    const ProtectionMonitor *monitor = m_services.protectionMonitor();
    const std::optional<ProtectionMonitor::HealthLine> line =
        monitor ? monitor->healthLines(active, m_services.clock().now()) : std::nullopt;
    bool changed = update(m_protectionOn, monitor && monitor->isOn(), nullptr);
    changed |= update(m_protectionStatus, line ? line->text : QString(), nullptr);
    changed |= update(m_protectionHealthy, line && line->good, nullptr);
    if (changed)
        Q_EMIT protectionChanged();
}

WorkspaceNavigation *Services::navigation() const
{
    return &m_services.navigation();
}

AppUpdates *Services::updates() const
{
    return &m_services.updates();
}

CommandLineLink *Services::commandLineLink() const
{
    return &m_services.commandLineLink();
}

AgentConnectStore *Services::agentConnect() const
{
    return m_services.agentConnect();
}

HistoryForgetting *Services::historyForgetting() const
{
    return &m_services.historyForgetting();
}

AgentNetworkLogStore *Services::agentLog() const
{
    return m_services.agentNetworkLog();
}

AgentIconPaths *Services::agentIcons() const
{
    return m_services.agentIconPaths();
}

Pasteboard *Services::pasteboard() const
{
    return &m_services.pasteboard();
}

ProtectionViewServices *Services::protection() const
{
    return m_services.protectionViews();
}

TrafficStore *Services::trafficStore() const
{
    return m_services.trafficStore();
}

AppListContext *Services::appList() const
{
    return m_services.appList();
}

UserDefaults *Services::userDefaults() const
{
    return m_services.isStarted() ? &m_services.userDefaults() : nullptr;
}

AppIconSetting *Services::appIcon() const
{
    return &m_services.appIconSetting();
}

FilterController *Services::filter() const
{
    return m_services.filterController();
}

KillSwitchMonitor *Services::killSwitch() const
{
    return m_services.killSwitchMonitor();
}

ToolsStore *Services::tools() const
{
    return m_services.toolsStore();
}

DiagnosticStore *Services::diagnostics() const
{
    return m_services.diagnosticStore();
}

void Services::exportUsage()
{
    m_services.exportUsage();
}

ProfileFileInbox *Services::profileInbox() const
{
    return &m_services.profileInbox();
}

QString Services::chooseProfileFile() const
{
    const auto &open = m_services.profileFileDialogs().open;
    return open ? open() : QString();
}

QString Services::chooseProfileSaveLocation(const QString &suggestedName) const
{
    const auto &save = m_services.profileFileDialogs().save;
    return save ? save(suggestedName) : QString();
}

} // namespace zoradur
