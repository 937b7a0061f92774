// The one-time start of every service, in its fixed order. A service's hooks hold the stores
// they read weakly and answer a stated fallback when those are gone.

#include "AppServices.h"

#include "Agents/AgentLogServices.h"
#include "Agents/AgentNetworkLogStore.h"
#include "Agents/AgentEventSpool.h"
#include "AppUpdates.h"
#include "Awake/AppSessions.h"
#include "Awake/AwakeServices.h"
#include "Protection/ProtectionViewServices.h"
#include "Approvals/ApprovalCenter.h"
#include "CommandRelayServices.h"
#include "Diagnostics/DiagnosticStore.h"
#include "Budgets/BudgetWatch.h"
#include "FilterControl/DestinationHistoryStore.h"
#include "FilterControl/FilterController.h"
#include "FilterControl/FilterEventJournal.h"
#include "FilterControl/HistoryForgetting.h"
#include "FilterControl/KillSwitchMonitor.h"
#include "FilterServices.h"
#include "KillSwitchServices.h"
#include "Profiles/ProfileScheduleUpkeep.h"
#include "Protection/ProtectionStore.h"
#include "ProtectionServices.h"
#include "ServiceHooks.h"
#include "Relay/AppRelay.h"
#include "SurfaceVisibility.h"
#include "Traffic/TrafficStore.h"
#include "TrafficServices.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

Q_DECLARE_LOGGING_CATEGORY(lcShell)

namespace zoradur {

namespace {

NotificationCategory category(const char *identifier, const char *action, const char *title,
                              const char *comment, bool opensApp = false)
{
    return NotificationCategory{
        QString::fromLatin1(identifier),
        {NotificationAction{QString::fromLatin1(action),
                            QCoreApplication::translate("Notifications", title, comment),
                            opensApp}}};
}

} // namespace

std::span<const AppServices::Step> AppServices::startSteps()
{
    static const Step steps[] = {
        {"createStatusMenus", &AppServices::createStatusMenus},
        {"hookBriefHealth", &AppServices::hookBriefHealth},
        {"restoreHealthGuideFilter", &AppServices::restoreHealthGuideFilter},
        {"resumeMeasurementWithdrawal", &AppServices::resumeMeasurementWithdrawal},
        {"hookUpdatesDeferOnMetered", &AppServices::hookUpdatesDeferOnMetered},
        {"startFilterPolling", &AppServices::startFilterPolling},
        {"hookOrganisationPolicy", &AppServices::hookOrganisationPolicy},
        {"startKillSwitchMonitor", &AppServices::startKillSwitchMonitor},
        {"hookDataPackAlerts", &AppServices::hookDataPackAlerts},
        {"registerDataPackCategory", &AppServices::registerDataPackCategory},
        {"startBudgetWatch", &AppServices::startBudgetWatch},
        {"keepRootStores", &AppServices::keepRootStores},
        {"presentOnboarding", &AppServices::presentOnboarding},
        {"startGamePill", &AppServices::startGamePill},
        {"startSteamUpdates", &AppServices::startSteamUpdates},
        {"startAppSessions", &AppServices::startAppSessions},
        {"startAgentNetworkLog", &AppServices::startAgentNetworkLog},
        {"startDestinationHistory", &AppServices::startDestinationHistory},
        {"startProfileScheduleUpkeep", &AppServices::startProfileScheduleUpkeep},
        {"handEventJournalToHistoryForgetting", &AppServices::handEventJournalToHistoryForgetting},
        {"startProtectionMonitor", &AppServices::startProtectionMonitor},
        {"startStreamingOverlay", &AppServices::startStreamingOverlay},
        {"hookCallStore", &AppServices::hookCallStore},
        {"hookRemoteSessions", &AppServices::hookRemoteSessions},
        {"hookStreams", &AppServices::hookStreams},
        {"hookCloudGaming", &AppServices::hookCloudGaming},
        {"becomeNotificationDelegate", &AppServices::becomeNotificationDelegate},
        {"startMeetingWatch", &AppServices::startMeetingWatch},
        {"startDeviceWatch", &AppServices::startDeviceWatch},
        {"hookDiagnosticsWatchers", &AppServices::hookDiagnosticsWatchers},
        {"hookScreenVisibility", &AppServices::hookScreenVisibility},
        {"hookNodeWatchCallLive", &AppServices::hookNodeWatchCallLive},
        {"startFastestDNSWatch", &AppServices::startFastestDNSWatch},
        {"recoverPortalDNS", &AppServices::recoverPortalDNS, true},
        {"enableDeviceNetworks", &AppServices::enableDeviceNetworks},
        {"recoverInternetPriorityHold", &AppServices::recoverInternetPriorityHold, true},
        {"hookLinkQualityAlerts", &AppServices::hookLinkQualityAlerts},
        {"wireBluetoothAudio", &AppServices::wireBluetoothAudio},
        {"wireCasting", &AppServices::wireCasting},
        {"wireHousehold", &AppServices::wireHousehold},
        {"wireHomeUsage", &AppServices::wireHomeUsage},
        {"startCalls", &AppServices::startCalls},
        {"startRemoteSessions", &AppServices::startRemoteSessions},
        {"attachStreams", &AppServices::attachStreams},
        {"attachCloudGaming", &AppServices::attachCloudGaming},
        {"startServiceWatch", &AppServices::startServiceWatch},
        {"startPlanChecks", &AppServices::startPlanChecks},
        {"wireServiceSpeed", &AppServices::wireServiceSpeed},
        {"wireRouteWatches", &AppServices::wireRouteWatches},
        {"wireHotspot", &AppServices::wireHotspot},
        {"startCreditWatch", &AppServices::startCreditWatch},
        {"startDigestWatch", &AppServices::startDigestWatch},
        {"startWidgetFeed", &AppServices::startWidgetFeed},
        {"startShareInvitations", &AppServices::startShareInvitations},
        {"startProxyMonitor", &AppServices::startProxyMonitor},
        {"startUploads", &AppServices::startUploads},
        {"hookDiagnosticsSnapshots", &AppServices::hookDiagnosticsSnapshots},
        {"hookDiagnosticsMetered", &AppServices::hookDiagnosticsMetered},
        {"hookSignInPageWatch", &AppServices::hookSignInPageWatch},
        {"startCommandRelay", &AppServices::startCommandRelay},
        {"recoverAirDropLink", &AppServices::recoverAirDropLink},
        {"restoreBluetoothPowerAtStart", &AppServices::restoreBluetoothPowerAtStart},
    };
    return steps;
}

void AppServices::startServices()
{
    if (!m_started)
        return;
    if (!m_configured) {
        m_configured = true;
        runSteps(startSteps());
    }
    // Called on every appearance, like the start; the diagnostics store starts its checks
    // only once.
    startDiagnostics();
}

// The status items' right-click menus are made by the tray's status items, with the icons
// they belong to.
void AppServices::createStatusMenus() { }
// The diagnostics store's brief health reading, from the health briefing of its latest sample.
void AppServices::hookBriefHealth() { }
// The health guide gets the filter controller and turns the filter back on when a test of an
// earlier run left it off ("healthGuide.filterOff").
void AppServices::restoreHealthGuideFilter() { }
// Product measurement finishes a withdrawal an earlier run could not complete.
void AppServices::resumeMeasurementWithdrawal() { }

void AppServices::hookUpdatesDeferOnMetered()
{
    // With "pauseUpdaters" unset or on, scheduled checks wait while the traffic store reports a
    // metered network; without a traffic store they never wait.
    m_updates->setDeferOnMetered([traffic = QPointer<TrafficStore>(trafficStore())] {
        if (!traffic)
            return false;
        return traffic->preferences().pauseUpdaters.value_or(true) && traffic->isMetered();
    });
}

// The filter controller remembers the traffic store and starts polling the filter.
void AppServices::startFilterPolling()
{
    if (FilterController *filter = filterController(); filter && trafficStore())
        filter->startPolling(*trafficStore());
}
// Organisation mode: whether its blocked apps are applied, and pushing the policy again.
void AppServices::hookOrganisationPolicy() { }

// The kill-switch monitor follows the VPN and hands the filter controller its policy; its
// blocked notice carries a button that lets traffic through for five minutes.
void AppServices::startKillSwitchMonitor()
{
    registerNotificationCategory(
        category("killSwitch", "killSwitch.allow",
                 QT_TRANSLATE_NOOP("Notifications", "Allow for 5 minutes"),
                 "Notification button: lets traffic through without the VPN for five minutes"));
    if (!m_killSwitch)
        m_killSwitch = std::make_unique<KillSwitchServices>(*m_clock, *m_userDefaults, *m_notifier);
    KillSwitchMonitor &monitor = m_killSwitch->monitor();
    m_notificationHandlers.allowKillSwitchFor = [&monitor](int minutes) {
        monitor.allowFor(minutes);
    };
    monitor.start(trafficStore(), filterController());
    Q_EMIT killSwitchStarted();
}

// The budget watch posts data-pack alerts with the "datapack" category when they offer to
// hold big uploads.
void AppServices::hookDataPackAlerts()
{
    m_budgetWatch->setPackAlert(
            [notifier = m_notifier.get()](const DataPackAlert &alert) { alert.post(*notifier); });
}

void AppServices::registerDataPackCategory()
{
    registerNotificationCategory(
        category("datapack", "datapack.hold",
                 QT_TRANSLATE_NOOP("Notifications", "Hold big uploads until Wi-Fi"),
                 "Notification button on a data pack alert"));
}

void AppServices::startBudgetWatch()
{
    if (TrafficStore *traffic = trafficStore())
        m_budgetWatch->start(*traffic);
}

// The traffic store and the diagnostics store are shared weakly with late readers (Focus
// filter, intents).
void AppServices::keepRootStores()
{
    m_sharedTraffic = trafficStore();
    m_sharedDiagnostics = diagnosticStore();
}

// Onboarding, shown over the traffic store and the diagnostics store when it is due.
void AppServices::presentOnboarding() { }
// The game pill.
void AppServices::startGamePill() { }
// Steam-update watching over the traffic store.
void AppServices::startSteamUpdates() { }
// The front-app list and the coordinator of agent runs and keep-awake holds; erasing history
// reaches the running sessions from now on. The coordinator ticks over the traffic store.
void AppServices::startAppSessions()
{
    if (!m_awake)
        m_awake = std::make_unique<AwakeServices>(m_snapshot ? QString() : m_paths.root(),
                                                  AgentEventSpool::url(m_paths), m_home,
                                                  *m_userDefaults, *m_clock, *m_notifier);
    m_historyForgetting->setSessionStore(&m_awake->sessions().store());
    if (TrafficStore *traffic = trafficStore())
        m_awake->sessions().start(*traffic);
}

AppSessions *AppServices::appSessions() const
{
    return m_awake ? &m_awake->sessions() : nullptr;
}
// The agent network log: the filter's host names, every traffic snapshot and a 15-second
// refresh of those names while agents run; erasing history reaches it from now on.
void AppServices::startAgentNetworkLog()
{
    TrafficStore *traffic = trafficStore();
    AgentNetworkLogStore *log = agentNetworkLog();
    if (!traffic || !log)
        return;
    m_agentLog->start(*traffic, filterController(), approvalCenter());
    m_historyForgetting->setAgentNetworkLog(log);
}

void AppServices::startDestinationHistory()
{
    if (TrafficStore *traffic = trafficStore(); traffic && m_filter)
        m_filter->startDestinationHistory(*traffic);
}

// No Focus filter holds a profile until the Focus-filter store exists.
void AppServices::startProfileScheduleUpkeep()
{
    if (m_traffic)
        m_traffic->profileSchedules().start(m_traffic->store());
}

// Erasing history reaches blocked attempts through the journal the filter controller fetches
// into, so what it erases leaves memory and file together and the next fetch keeps it out;
// the destination history, recording since two steps before, is reached the same way.
void AppServices::handEventJournalToHistoryForgetting()
{
    if (!m_filter)
        return;
    m_historyForgetting->setEventJournal(&m_filter->controller().eventJournal());
    m_historyForgetting->setDestinationHistory(&m_filter->destinationHistory());
}

// The Protection lists' store and its monitor: update cycles, the options and the index for
// the filter, and notices of the blocks in the filter's event journal.
void AppServices::startProtectionMonitor()
{
    if (m_protection)
        return;
    ProtectionMonitor::Hooks hooks;
    hooks.filterOn = [this] { return isFilterActive(); };
    hooks.preferences = [traffic = QPointer<TrafficStore>(trafficStore())]()
            -> std::optional<SavedPreferences> {
        if (!traffic)
            return std::nullopt;
        return traffic->preferences();
    };
    FilterController *filter = filterController();
    hooks.applySettings = [filter = QPointer<FilterController>(filter)](
                                  const ProtectionSettings &settings) {
        if (filter)
            filter->setProtection(settings);
    };
    if (filter) {
        hooks.events = [journal = QPointer<FilterEventJournal>(&filter->eventJournal())] {
            return journal ? journal->events() : QList<FilterEvent>{};
        };
    }
    // The hosts agents are known to use keep Protection's agent guard quiet about them; the
    // blocks of agents' processes join their runs in the log. The apps' display names join as
    // the app list reaches the shell.
    const QPointer<AgentNetworkLogStore> agentLog = agentNetworkLog();
    hooks.knownHosts = [agentLog] { return agentLog ? agentLog->knownAgentHosts() : QStringList(); };
    hooks.recordBlock = [agentLog](const FilterEvent &event) {
        if (agentLog)
            agentLog->recordBlock(event);
    };
    m_protection = std::make_unique<ProtectionServices>(
            m_paths, *m_userDefaults, *m_clock, *m_notifier, approvalCenter(),
            std::move(hooks));
    ProtectionMonitor &monitor = m_protection->monitor();
    m_historyForgetting->setProtectionStore(&m_protection->store());
    // New blocks notify as soon as the journal has them, not only at the next tick.
    if (filter) {
        FilterEventJournal &journal = filter->eventJournal();
        connect(&journal, &FilterEventJournal::eventsChanged, &monitor,
                [this, &monitor, &journal] { monitor.ingest(journal.events(), m_clock->now()); });
    }
    monitor.start();
    if (m_protectionViews)
        m_protectionViews->setMonitor(&monitor);
    Q_EMIT protectionStarted();
}

// The streaming overlay controller, holding the traffic store weakly.
void AppServices::startStreamingOverlay() { }
// The call store's report notices and the dish reading.
void AppServices::hookCallStore() { }
// The remote-session store's report notices and the dish reading.
void AppServices::hookRemoteSessions() { }
// Streams: report notices, the dish, metered (true without a traffic store) and the uplink
// of the network's last speed test.
void AppServices::hookStreams() { }

void AppServices::hookCloudGaming()
{
    // The store's hooks (report and issue notices, the dish, metered, the budget left, host
    // names) arrive with the cloud-gaming store; its category is the app's.
    registerNotificationCategory(category(
        "zoradur.cloud-gaming", "pause-cloud-gaming", QT_TRANSLATE_NOOP("Notifications", "Pause"),
        "Notification button: pauses AirDrop and background transfers during a cloud game"));
}

void AppServices::becomeNotificationDelegate()
{
    connect(m_notifier.get(), &Notifier::responded, this, &AppServices::routeNotification,
            Qt::UniqueConnection);
}

// The meeting watch, which registers its own notification categories.
void AppServices::startMeetingWatch() { }
// The device watch over the diagnostics store.
void AppServices::startDeviceWatch() { }
// Router slowdowns, stuck mesh nodes and fastest-DNS offers become notices.
void AppServices::hookDiagnosticsWatchers() { }
// Whether anything of the app is on screen, for the traffic store, the destination history and
// the agent log (as it arrives). The traffic store also feeds the menu-bar readings, so it
// keeps quiet only while none of those is on either.
void AppServices::hookScreenVisibility()
{
    m_surfaceVisibility = new SurfaceVisibility(*m_clock, *m_userDefaults, this);
    QPointer<SurfaceVisibility> surfaces = m_surfaceVisibility;
    if (TrafficStore *traffic = trafficStore())
        traffic->setViewsAreHidden([surfaces] { return surfaces && surfaces->nothingShown(); });
    if (DestinationHistoryStore *history = destinationHistory())
        history->setViewsAreHidden([surfaces] { return surfaces && !surfaces->surfaceVisible(); });
    if (AgentNetworkLogStore *log = agentNetworkLog())
        log->setViewsAreHidden([surfaces] { return surfaces && !surfaces->surfaceVisible(); });
}
// The mesh-node watch asks whether a call is live.
void AppServices::hookNodeWatchCallLive() { }
// The fastest-DNS watch with the DNS applier.
void AppServices::startFastestDNSWatch() { }
// DNS servers a sign-in-page repair of an earlier run left changed.
void AppServices::recoverPortalDNS() { }
// The device-network watch with the service-order applier.
void AppServices::enableDeviceNetworks() { }
// A connection an earlier run left first in the service order.
void AppServices::recoverInternetPriorityHold() { }
// Line-quality notices of the device-network watch.
void AppServices::hookLinkQualityAlerts() { }

void AppServices::wireBluetoothAudio()
{
    // The watch's notices, paired devices and busiest app arrive with the Bluetooth-audio
    // watch; its category is the app's.
    registerNotificationCategory(category("zoradur.bluetooth-audio", "pause-airdrop",
                                          QT_TRANSLATE_NOOP("Notifications", "Pause AirDrop"),
                                          "Notification button", true));
}

// The casting watch and the apps it holds.
void AppServices::wireCasting() { }
// The household store.
void AppServices::wireHousehold() { }
// The home-usage store.
void AppServices::wireHomeUsage() { }
// The call store's loop over the traffic store and the diagnostics store.
void AppServices::startCalls() { }
// The remote-session store over the traffic store and the diagnostics store.
void AppServices::startRemoteSessions() { }
// The stream store, polling allowed.
void AppServices::attachStreams() { }
// The cloud-gaming store over the traffic store and the diagnostics store.
void AppServices::attachCloudGaming() { }
// The service watch with its status and network-block notices.
void AppServices::startServiceWatch() { }
// The plan-check scheduler.
void AppServices::startPlanChecks() { }
// The service-speed watch with its providers.
void AppServices::wireServiceSpeed() { }
// The route watches, alerting through the network journal.
void AppServices::wireRouteWatches() { }
// The hotspot watch with its providers.
void AppServices::wireHotspot() { }
// The outage-credit watch.
void AppServices::startCreditWatch() { }
// The weekly digest.
void AppServices::startDigestWatch() { }
// The widget feed.
void AppServices::startWidgetFeed() { }
// Share invitations over the traffic store and the network journal.
void AppServices::startShareInvitations() { }
// The proxy monitor.
void AppServices::startProxyMonitor() { }
// Big uploads held on a data pack that asks for it.
void AppServices::startUploads() { }
// Each diagnostics sample names the network the traffic counts on, then the hotspot names
// are kept in step. The fix-it centre and organisation mode join as they arrive.
void AppServices::hookDiagnosticsSnapshots()
{
    DiagnosticStore *diagnostics = diagnosticStore();
    if (!diagnostics)
        return;
    diagnostics->setOnSnapshot([traffic = QPointer<TrafficStore>(trafficStore()),
                                defaults = m_userDefaults.get()](const DiagnosticSnapshot &sample) {
        ServiceHooks::diagnosticSample(traffic.data(), *defaults, sample);
    });
}

// Whether the network is metered, as the diagnostics store asks it of the traffic store.
void AppServices::hookDiagnosticsMetered()
{
    if (DiagnosticStore *diagnostics = diagnosticStore()) {
        diagnostics->setMetered([traffic = QPointer<TrafficStore>(trafficStore())] {
            return ServiceHooks::diagnosticsMetered(traffic.data());
        });
    }
}

void AppServices::hookSignInPageWatch()
{
    // The watch's place names arrive with the sign-in-page watch; the category is the app's.
    registerNotificationCategory(category("zoradur.portal", "open-sign-in",
                                          QT_TRANSLATE_NOOP("Notifications", "Open sign-in page"),
                                          nullptr));
}

// The command relay: the command-line tool's and the agents' requests, answered through the
// running stores. Keep-awake's sessions and lid helper join the handler as they arrive.
void AppServices::startCommandRelay()
{
    if (m_commandRelay)
        return;
    RelayedCommandHandler::Services services;
    services.clock = m_clock.get();
    services.historyForgetting = m_historyForgetting;
    services.approvals = approvalCenter();
    services.killSwitch = killSwitchMonitor();
    services.sessions = appSessions();
    services.diagnostics = diagnosticStore();
    services.inspection.protectionIndex = [this]() -> std::shared_ptr<const ProtectionIndex> {
        const ProtectionStore *store = protectionStore();
        return store ? store->index() : nullptr;
    };
    m_commandRelay = new CommandRelayServices(AppRelay::folder(m_paths.root()), *m_clock,
                                              std::move(services), trafficStore(),
                                              filterController(), this);
    if (const Result<void> listening = m_commandRelay->listen(); !listening)
        qCWarning(lcShell).noquote() << "The command relay is not listening:"
                                     << listening.message();
}
// An AirDrop link an earlier run left paused.
void AppServices::recoverAirDropLink() { }
// Bluetooth an earlier radio check left off ("radioCheck.bluetoothOff").
void AppServices::restoreBluetoothPowerAtStart() { }
// The diagnostics store's readings, watches and check loop; a repeated start starts nothing
// twice.
void AppServices::startDiagnostics()
{
    if (DiagnosticStore *diagnostics = diagnosticStore())
        diagnostics->start();
}

} // namespace zoradur
