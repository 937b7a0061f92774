#pragma once

#include "DiagnosticServices.h"
#include "Kit/AppIconSource.h"
#include "Kit/KitServices.h"
#include "Models/BackgroundStoreWriter.h"
#include "Models/LocalFiles.h"
#include "Models/Paths.h"
#include "Models/UserDefaults.h"
#include "NotificationRouting.h"
#include "Pasteboard.h"
#include "SpeechSynthesizer.h"
#include "Platform/Clock.h"
#include "Platform/Keychain.h"
#include "Platform/LoginItems.h"
#include "Platform/Notifier.h"
#include "Platform/SoftwareUpdater.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <span>

class QQmlEngine;

namespace zoradur {

class AgentIconPaths;
class AgentLogServices;
class AppSessions;
class AwakeServices;
class AgentNetworkLogStore;
class ApprovalCenter;
class ApprovalServices;
class BudgetWatch;
class DestinationHistoryStore;
class DiagnosticStore;
class FilterController;
class FilterServices;
class HistoryForgetting;
class KillSwitchMonitor;
class KillSwitchServices;
class MovedAsideNotice;
class NewAppReview;
class ProfileScheduleUpkeep;
class ProtectionMonitor;
class ProtectionServices;
class ProtectionStore;
class ProtectionViewServices;
class TrafficServices;
class ToolsStore;
class TrafficStore;
class AgentConnectStore;
class AppIconController;
class AppListContext;
class AppIconSetting;
class AppUpdates;
class CommandLineLink;
class CommandRelayServices;
struct OpenedDeepLink;
class SurfaceVisibility;
class UnsavedSettingsNotice;
class WorkspaceNavigation;
class ProfileFileInbox;

// Owns the one shared instance of every service and store of the running application and
// hands each its collaborators. Nothing else creates them; tests compose their own.
//
// It is also the application's delegate: the launch completion, the one-time start of every
// service in a fixed order when the first surface appears, the opening of links and documents,
// notification answers and the quit order. Each step of the start and quit orders is one
// function, run from a table in order; a step whose subsystem is not built yet is an empty,
// named function that the issue building that subsystem fills.
class AppServices : public QObject
{
    Q_OBJECT

public:
    // Where the running app lives, for the two things that depend on it: the login item is
    // registered only for an installed app, and the command-line link only points at an
    // installed copy.
    struct Installation
    {
        QString executable;
        // The system's install prefix first (the login item needs it), then the user's.
        QStringList installRoots;

        // The prefix `executable` was installed under, whatever prefix the build was
        // configured with: its folder is the prefix's bin folder and the prefix holds the
        // app's desktop entry. None for a build folder or a copy on its own.
        [[nodiscard]] static std::optional<QString> prefixOf(const QString &executable);
        // The app runs from under one of its install roots.
        [[nodiscard]] bool runsInstalled() const;
        // The agent skills that ship with this copy of the app: in its prefix's data folder,
        // else beside it (a build folder); empty when neither holds any.
        [[nodiscard]] QString skillsFolder() const;
    };

    struct Dependencies
    {
        Paths paths;
        std::unique_ptr<Clock> clock;
        // Where app icons come from; the desktop's icon theme when none is given.
        std::unique_ptr<AppIconSource> appIconSource;
        // The platform's services; the Linux ones when none are given.
        std::unique_ptr<Notifier> notifier;
        std::unique_ptr<LoginItems> loginItems;
        std::unique_ptr<SoftwareUpdater> updater;
        // Where secrets are kept: the desktop's secret store when none is given.
        std::unique_ptr<Keychain> keychain = {};
        // The desktop's clipboard when none is given.
        std::unique_ptr<Pasteboard> pasteboard = {};
        // The desktop's voice when none is given.
        std::unique_ptr<SpeechSynthesizer> speech = {};
        Installation installation;
        // ZORADUR_SNAPSHOT is set: stores keep no files and two launch recoveries are skipped.
        bool snapshot = false;
        // The person's home folder, which data removal never deletes.
        QString home;
        // Samples the system's traffic and measures the network; tests that only need the
        // stores leave it off.
        bool monitorsTraffic = true;
        // Builds the diagnostics store; none: the system's own readings while the app samples
        // traffic, else no diagnostics store.
        DiagnosticServices::Factory diagnostics = {};
    };

    explicit AppServices(Dependencies dependencies, QObject *parent = nullptr);
    ~AppServices() override;

    // Brings up the services in order; a failure leaves the application without a place to
    // keep its files, which it cannot run without.
    [[nodiscard]] Result<void> start();
    // Stops the services in the reverse order and writes what is still queued: the quit
    // order, once.
    void stop();

    const Paths &paths() const { return m_paths; }
    const Clock &clock() const { return *m_clock; }
    LocalFiles &localFiles() { return m_localFiles; }
    UserDefaults &userDefaults() { return *m_userDefaults; }
    BackgroundStoreWriter &storeWriter() { return m_storeWriter; }
    KitServices &kit() { return *m_kit; }
    // Present once started.
    TrafficStore *trafficStore();
    FilterController *filterController();
    ApprovalCenter *approvalCenter();
    NewAppReview *newAppReview();
    // The approval window's presenter and decider with what the approval views act through.
    ApprovalServices *approvals() { return m_approvals.get(); }
    DestinationHistoryStore *destinationHistory();
    ProfileScheduleUpkeep *profileScheduleUpkeep();
    BudgetWatch *budgetWatch() { return m_budgetWatch.get(); }
    // The traffic store as late readers hold it: empty until the services started, and
    // never keeping the store alive.
    QPointer<TrafficStore> sharedTraffic() const { return m_sharedTraffic; }
    // Present once the services started.
    ProtectionStore *protectionStore();
    ProtectionMonitor *protectionMonitor();
    // What the Protection views reach; present once started, its monitor once the services
    // started.
    ProtectionViewServices *protectionViews() const { return m_protectionViews; }
    // Erases history through the running stores; each joins as the start brings it up.
    HistoryForgetting &historyForgetting() { return *m_historyForgetting; }
    KillSwitchMonitor *killSwitchMonitor();
    // What the app list, the app chooser and the per-app firewall panel act through beside
    // the traffic store; present once started.
    AppListContext *appList() const { return m_appList; }
    // The agent network log, made on first use once the services started; none before.
    AgentNetworkLogStore *agentNetworkLog();
    AgentIconPaths *agentIconPaths();
    // The expert tools' state (the diagnostics store takes it over once it exists); present
    // once started.
    ToolsStore *toolsStore() { return m_tools.get(); }
    // The diagnostics store, which also keeps the surfaces that want live Wi-Fi readings;
    // present once started, when the app measures the network.
    DiagnosticStore *diagnosticStore();
    // The diagnostics store as late readers hold it.
    QPointer<DiagnosticStore> sharedDiagnostics() const { return m_sharedDiagnostics; }
    bool isStarted() const { return m_started; }

    // An engine built over these services: its `Services` singleton and the kit's shared
    // pieces come from here.
    void attach(QQmlEngine &engine);
    static AppServices *of(const QQmlEngine *engine);

    WorkspaceNavigation &navigation() { return *m_navigation; }
    AppUpdates &updates() { return *m_updates; }
    AppIconSetting &appIconSetting() { return *m_appIconSetting; }
    CommandLineLink &commandLineLink() { return *m_commandLineLink; }
    Pasteboard &pasteboard() { return *m_pasteboard; }
    // The work sessions and their coordinator; present once started.
    AppSessions *appSessions() const;
    // The agents panel's store; present once started.
    AgentConnectStore *agentConnect() const { return m_agentConnect; }
    // Whether anything of the app is on screen; present once the services have started.
    SurfaceVisibility *surfaceVisibility() const { return m_surfaceVisibility; }
    Notifier &notifier() { return *m_notifier; }
    bool isConfigured() const { return m_configured; }
    // The network filter is on and installed.
    bool isFilterActive() const;

    // Launch completion: runs once, before any surface appears.
    void finishLaunching();
    // The one-time start of every service, called each time a dashboard or menu-bar surface
    // appears; only the first call does anything.
    void startServices();
    // Shared-profile documents and links of the app's scheme, in order.
    void openUrls(const QStringList &arguments);
    // The app was launched again; with no window on screen the dashboard opens.
    void reopen(bool hasVisibleWindows);
    // The settings' uninstall flow asks for the app's data to go at quit.
    void setRemoveAllDataAtQuit(bool remove) { m_removeAllDataAtQuit = remove; }
    // Inserts or replaces the category, then hands the whole set to the notifier, so that no
    // registration drops another's buttons.
    void registerNotificationCategory(const NotificationCategory &category);
    // How a speed-test link reaches the diagnostics store: whether the current network is
    // metered (none when unknown), and starting an unscheduled test once the running one ends.
    struct SpeedTestHooks
    {
        std::function<std::optional<bool>()> isMetered;
        std::function<void()> startAfterRunning;
    };
    void setSpeedTestHooks(SpeedTestHooks hooks) { m_speedTests = std::move(hooks); }
    // Files of the app that data removal deletes when it may not delete the whole folder.
    void addKnownFile(const QString &name);
    // "Export usage…": asks where to save, through the dialog set here, and writes the usage
    // history there. Nothing is asked until a dialog is set.
    void setUsageExportDialog(std::function<QString(const QString &suggested)> ask);
    void exportUsage();
    // Where profile files are read from and written to: each asks the person and answers the
    // chosen path, empty when the dialog was cancelled. Nothing is asked until they are set.
    struct ProfileFileDialogs
    {
        std::function<QString()> open;
        std::function<QString(const QString &suggestedName)> save;
    };
    void setProfileFileDialogs(ProfileFileDialogs dialogs);
    const ProfileFileDialogs &profileFileDialogs() const { return m_profileFileDialogs; }
    // The queue of opened profile files, shown one at a time by Settings.
    ProfileFileInbox &profileInbox() { return *m_profileInbox; }
    // Product measurement is not built yet: its events (feature, result) go nowhere until it
    // is, and nothing counts as recorded.
    void recordMeasurement(const QString &feature, const QString &result)
    {
        Q_UNUSED(feature);
        Q_UNUSED(result);
    }
    // Shows the data-removal alert; logged when no window can show it.
    void setAlert(std::function<void(const QString &message, const QString &detail)> alert);

Q_SIGNALS:
    // A step of the launch, start or quit order ran (its function's name).
    void stepRan(const QString &step);
    // The quit order has run; the application may end.
    void stopped();
    // The Protection monitor exists from now on.
    void protectionStarted();
    // The kill-switch monitor exists from now on.
    void killSwitchStarted();

private:
    struct Step
    {
        const char *name;
        void (AppServices::*run)();
        // Skipped while ZORADUR_SNAPSHOT is set.
        bool skippedInSnapshot = false;
    };
    static std::span<const Step> launchSteps();
    static std::span<const Step> startSteps();
    static std::span<const Step> quitSteps();
    void runSteps(std::span<const Step> steps);

    // Made with the root stores, before any surface: the Focus filter's providers and its
    // filter in force, and the shortcuts' parameters.
    void connectFocusFilter();
    // The app list's context over the traffic services, the filter and the navigation.
    void makeAppListContext();
    void updateShortcutParameters();

    // Launch completion, in order.
    void setRegularPolicy();
    void activateApplication();
    void applyDockPresence();
    void applyAppIcon();
    void startOrganisationMode();
    void startUpdates();
    void registerLoginItem();
    void refreshCommandLineLink();
    void refreshAgentConnections();

    // The one-time start, in order.
    void createStatusMenus();
    void hookBriefHealth();
    void restoreHealthGuideFilter();
    void resumeMeasurementWithdrawal();
    void hookUpdatesDeferOnMetered();
    void startFilterPolling();
    void hookOrganisationPolicy();
    void startKillSwitchMonitor();
    void hookDataPackAlerts();
    void registerDataPackCategory();
    void startBudgetWatch();
    void keepRootStores();
    void presentOnboarding();
    void startGamePill();
    void startSteamUpdates();
    void startAppSessions();
    void startAgentNetworkLog();
    void startDestinationHistory();
    void startProfileScheduleUpkeep();
    void handEventJournalToHistoryForgetting();
    void startProtectionMonitor();
    void startStreamingOverlay();
    void hookCallStore();
    void hookRemoteSessions();
    void hookStreams();
    void hookCloudGaming();
    void becomeNotificationDelegate();
    void startMeetingWatch();
    void startDeviceWatch();
    void hookDiagnosticsWatchers();
    void hookScreenVisibility();
    void hookNodeWatchCallLive();
    void startFastestDNSWatch();
    void recoverPortalDNS();
    void enableDeviceNetworks();
    void recoverInternetPriorityHold();
    void hookLinkQualityAlerts();
    void wireBluetoothAudio();
    void wireCasting();
    void wireHousehold();
    void wireHomeUsage();
    void startCalls();
    void startRemoteSessions();
    void attachStreams();
    void attachCloudGaming();
    void startServiceWatch();
    void startPlanChecks();
    void wireServiceSpeed();
    void wireRouteWatches();
    void wireHotspot();
    void startCreditWatch();
    void startDigestWatch();
    void startWidgetFeed();
    void startShareInvitations();
    void startProxyMonitor();
    void startUploads();
    void hookDiagnosticsSnapshots();
    void hookDiagnosticsMetered();
    void hookSignInPageWatch();
    void startCommandRelay();
    void recoverAirDropLink();
    void restoreBluetoothPowerAtStart();
    void startDiagnostics();

    // The quit order.
    void restoreFastestDNS();
    void restorePortalDNS();
    void releaseInternetPriority();
    void stopRadioCheck();
    void restoreBluetoothPowerAtQuit();
    void stopWidgetFeed();
    void releaseFocusFilter();
    void releaseUploads();
    void releaseCalls();
    void releaseStreams();
    void releaseCloudGaming();
    void releaseCasting();
    void stopHousehold();
    void stopHomeUsage();
    void clearAirDropMarker();
    void stopDiagnostics();
    void stopKillSwitchMonitor();
    void stopTraffic();
    void flushDestinationHistory();
    void flushRuleHits();
    void persistAgentNetworkLog();
    void flushStoreWriter();
    void removeDataIfAsked();

    void handleDeepLink(const OpenedDeepLink &link);
    void routeNotification(const NotificationResponse &response);

    Paths m_paths;
    std::unique_ptr<Clock> m_clock;
    LocalFiles m_localFiles;
    std::unique_ptr<UserDefaults> m_userDefaults;
    BackgroundStoreWriter m_storeWriter;
    std::unique_ptr<AppIconSource> m_appIconSource;
    std::unique_ptr<KitServices> m_kit;
    bool m_monitorsTraffic = true;
    std::unique_ptr<TrafficServices> m_traffic;
    std::unique_ptr<FilterServices> m_filter;
    UnsavedSettingsNotice *m_unsavedSettings = nullptr;
    bool m_started = false;

    std::unique_ptr<Notifier> m_notifier;
    std::unique_ptr<LoginItems> m_loginItems;
    std::unique_ptr<SoftwareUpdater> m_updater;
    std::unique_ptr<Keychain> m_keychain;
    std::unique_ptr<Pasteboard> m_pasteboard;
    std::unique_ptr<SpeechSynthesizer> m_speech;
    // After the filter, the traffic store, the keychain and the clipboard, which it uses, so
    // that it goes first.
    std::unique_ptr<ApprovalServices> m_approvals;
    // Hears of damaged files moved aside from the first store load on; goes before the notifier.
    std::unique_ptr<MovedAsideNotice> m_movedAsideNotice;
    // Posts through the notifier; made with the root stores, it goes before them all.
    std::unique_ptr<BudgetWatch> m_budgetWatch;
    // After the notifier and the stores it reads, so that it goes first.
    std::unique_ptr<ProtectionServices> m_protection;
    std::unique_ptr<KillSwitchServices> m_killSwitch;
    // After the stores it reads, so that it goes first.
    std::unique_ptr<AgentLogServices> m_agentLog;
    std::unique_ptr<AwakeServices> m_awake;
    std::unique_ptr<ToolsStore> m_tools;
    AppListContext *m_appList = nullptr;
    DiagnosticServices::Factory m_makeDiagnostics;
    // After the tools store and the defaults it uses, so that it goes first.
    std::unique_ptr<DiagnosticServices> m_diagnostics;
    QPointer<TrafficStore> m_sharedTraffic;
    QPointer<DiagnosticStore> m_sharedDiagnostics;
    Installation m_installation;
    bool m_snapshot = false;
    QString m_home;
    WorkspaceNavigation *m_navigation = nullptr;
    HistoryForgetting *m_historyForgetting = nullptr;
    AppUpdates *m_updates = nullptr;
    CommandLineLink *m_commandLineLink = nullptr;
    AgentConnectStore *m_agentConnect = nullptr;
    CommandRelayServices *m_commandRelay = nullptr;
    AppIconController *m_appIcon = nullptr;
    AppIconSetting *m_appIconSetting = nullptr;
    SurfaceVisibility *m_surfaceVisibility = nullptr;
    ProtectionViewServices *m_protectionViews = nullptr;
    NotificationHandlers m_notificationHandlers;
    QHash<QString, NotificationCategory> m_notificationCategories;
    QStringList m_notificationCategoryOrder;
    QStringList m_knownFiles;
    SpeedTestHooks m_speedTests;
    std::function<void(const QString &, const QString &)> m_alert;
    std::function<QString(const QString &)> m_usageExportDialog;
    ProfileFileDialogs m_profileFileDialogs;
    ProfileFileInbox *m_profileInbox = nullptr;
    // The oldest opened profile file the window was last brought forward for.
    QString m_shownProfileItem;
    bool m_launched = false;
    bool m_configured = false;
    bool m_removeAllDataAtQuit = false;
};

} // namespace zoradur
