#include "AppServices.h"

#include "AgentConnectStore.h"
#include "AppIconChoice.h"
#include "Agents/AgentLogServices.h"
#include "Awake/AwakeServices.h"
#include "AppList/AppListContext.h"
#include "AppUpdates.h"
#include "ApprovalServices.h"
#include "Budgets/BudgetWatch.h"
#include "CommandLineToolRow.h"
#include "Explainer/ToolsStore.h"
#include "FilterControl/FilterController.h"
#include "FilterControl/HistoryForgetting.h"
#include "FilterServices.h"
#include "KillSwitchServices.h"
#include "Kit/AppIconCache.h"
#include "Kit/KitServices.h"
#include "Kit/XdgAppIconSource.h"
#include "Diagnostics/DiagnosticStore.h"
#include "LocalDataRemoval.h"
#include "MovedAsideNotice.h"
#include "Pasteboard.h"
#include "Profiles/ProfileFileInbox.h"
#include "Platform/Linux/LinuxNotifier.h"
#include "Platform/Linux/SecretServiceKeychain.h"
#include "Platform/Linux/UnavailableSoftwareUpdater.h"
#include "Platform/Linux/XdgLoginItems.h"
#include "Protection/ProtectionViewServices.h"
#include "ProtectionServices.h"
#include "Settings/InterimSettingsPages.h"
#include "TrafficServices.h"
#include "UnsavedSettingsNotice.h"
#include "UsageExport.h"
#include "WorkspaceNavigation.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QLoggingCategory>
#include <QQmlEngine>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcShell, "zoradur.shell")

namespace zoradur {

namespace {
constexpr char userDefaultsFile[] = "user-defaults.ini";
// Every file and folder the stores keep in the app's folder.
constexpr const char *storeFiles[] = {
        "alerts.json",
        "preferences.json",
        "usage.json",
        "usage-tail.jsonl",
        "network-sessions.json",
        "sleeps.json",
        "hotspot-names.json",
        "profile-rule-sightings.json",
        "rule-hits.json",
        "destination-history.json",
        "filter-events.json",
        "filter-events-removed.json",
        "new-apps.json",
        "agent-network-log.json",
        "agent-network-log.json.changes",
        "Protection",
        "agent-events.jsonl",
        "agent-events.jsonl.lock",
        "agent-event.log",
        "agent-event.log.1",
};
} // namespace

AppServices::AppServices(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_paths(std::move(dependencies.paths))
    , m_clock(std::move(dependencies.clock))
    , m_appIconSource(std::move(dependencies.appIconSource))
    , m_monitorsTraffic(dependencies.monitorsTraffic)
    , m_notifier(std::move(dependencies.notifier))
    , m_loginItems(std::move(dependencies.loginItems))
    , m_updater(std::move(dependencies.updater))
    , m_keychain(std::move(dependencies.keychain))
    , m_pasteboard(std::move(dependencies.pasteboard))
    , m_speech(std::move(dependencies.speech))
    , m_installation(std::move(dependencies.installation))
    , m_snapshot(dependencies.snapshot)
    , m_home(dependencies.home.isEmpty() ? QDir::homePath() : dependencies.home)
{
    m_makeDiagnostics = std::move(dependencies.diagnostics);
    if (!m_clock)
        m_clock = std::make_unique<SystemClock>();
    if (!m_appIconSource)
        m_appIconSource = std::make_unique<XdgAppIconSource>();
    if (!m_notifier)
        m_notifier = std::make_unique<LinuxNotifier>();
    if (!m_loginItems)
        m_loginItems = std::make_unique<XdgLoginItems>(XdgLoginItems::defaultAutostartFolder(),
                                                       m_installation.executable);
    if (!m_updater)
        m_updater = std::make_unique<UnavailableSoftwareUpdater>();
    if (!m_keychain)
        m_keychain = std::make_unique<SecretServiceKeychain>();
    if (!m_pasteboard)
        m_pasteboard = std::make_unique<ClipboardPasteboard>();
    if (!m_speech)
        m_speech = std::make_unique<DesktopSpeechSynthesizer>();
    m_movedAsideNotice = std::make_unique<MovedAsideNotice>(m_paths.root(), *m_notifier);
    m_kit = std::make_unique<KitServices>(*m_clock, *m_appIconSource);
    m_navigation = new WorkspaceNavigation(this);
    m_profileInbox = new ProfileFileInbox(
        [this](const QString &anchor) { m_navigation->openSettings(anchor); }, this);
    // Each opened profile file that becomes the oldest brings the window forward, where
    // Settings shows it.
    connect(m_profileInbox, &ProfileFileInbox::queueChanged, this, [this] {
        const QString first = m_profileInbox->firstID();
        if (first == std::exchange(m_shownProfileItem, first) || first.isEmpty())
            return;
        m_navigation->openDashboard();
    });
    // Settings opens at the rows that exist so far until the settings workspace arrives.
    InterimSettingsPages::install(*m_navigation);
    m_historyForgetting = new HistoryForgetting(*m_clock, Calendar::current(), this);
    m_updates = new AppUpdates(*m_updater, this);
    // The app's copy of the command-line tool, looked up once per process.
    m_commandLineLink = new CommandLineLink(
        CommandLineTool::Environment::system(m_home),
        CommandLineTool::locate(m_installation.executable, m_installation.installRoots), this);
    m_alert = [](const QString &message, const QString &detail) {
        qCWarning(lcShell).noquote() << message << detail;
    };
}

AppServices::~AppServices()
{
    stop();
}

Result<void> AppServices::start()
{
    if (m_started)
        return {};
    const bool existed = QFileInfo::exists(m_paths.root());
    if (const Result<void> ready = m_paths.ensureRoot(); !ready)
        return ready;
    // Only a folder the app made itself may later be deleted whole.
    if (!existed) {
        if (const Result<void> marked = LocalDataRemoval::markOwnFolder(m_paths.root()); !marked)
            qCWarning(lcShell).noquote() << "The data folder is not marked:" << marked.message();
    }
    m_userDefaults = std::make_unique<UserDefaults>(
            m_paths.file(QString::fromLatin1(userDefaultsFile)), this);
    addKnownFile(QString::fromLatin1(userDefaultsFile));
    // What the stores keep in the folder, with the copies of damaged files they moved aside, so
    // that removing the app's data from a folder it does not own still takes all of its own.
    for (const char *name : storeFiles) {
        addKnownFile(QString::fromLatin1(name));
        addKnownFile(QString::fromLatin1(name) + u".corrupt"_s);
    }
    m_appIcon = new AppIconController(
            *m_userDefaults,
            [] {
                const auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
                return application
                        && application->palette().color(QPalette::Window).lightness() < 128;
            },
            [](const std::optional<QImage> &image) {
                if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
                    return;
                // No image: the icon installed with the app.
                QGuiApplication::setWindowIcon(image ? QIcon(QPixmap::fromImage(*image))
                                                     : QIcon::fromTheme(u"co.orvel.zoradur"_s));
            },
            this);
    m_appIconSetting = new AppIconSetting(*m_userDefaults, this);
    m_agentConnect = new AgentConnectStore(
        {
            .environment = [home = m_home] { return AgentEnvironment(home); },
            .skillsFolder = m_installation.skillsFolder(),
            .commandPath =
                [this](QObject *context, AgentCommandPath::Done done) {
                    AgentCommandPath::find(m_commandLineLink->environment(),
                                           m_commandLineLink->appCopy(),
                                           m_installation.runsInstalled(), context,
                                           std::move(done));
                },
            .defaults = *m_userDefaults,
        },
        this);
    m_traffic = std::make_unique<TrafficServices>(m_paths.root(), *m_clock, m_localFiles,
                                                  m_monitorsTraffic);
    // Settings that stop being saved are told at once, also before any surface is up.
    m_unsavedSettings = new UnsavedSettingsNotice(m_traffic->store(), *m_notifier, this);
    m_filter = std::make_unique<FilterServices>(m_paths.root(), *m_clock, m_localFiles.moves());
    m_approvals = std::make_unique<ApprovalServices>(ApprovalServices::Dependencies{
        .defaults = *m_userDefaults,
        .clock = *m_clock,
        .store = m_traffic->store(),
        .filter = *m_filter,
        .navigation = *m_navigation,
        .keychain = *m_keychain,
        .pasteboard = *m_pasteboard,
        .recordMeasurement =
            [this](const QString &feature, const QString &result) {
                recordMeasurement(feature, result);
            },
    });
    m_budgetWatch = std::make_unique<BudgetWatch>(m_paths.root(), *m_notifier, *m_clock,
                                                  m_localFiles.moves());
    m_tools = std::make_unique<ToolsStore>(*m_clock);
    AppIconCache *icons = m_kit->appIcons();
    m_protectionViews = new ProtectionViewServices(
            ProtectionViewServices::Dependencies{
                    .clock = *m_clock,
                    .navigation = *m_navigation,
                    .pasteboard = *m_pasteboard,
                    .traffic = &m_traffic->store(),
                    .filter = &m_filter->controller(),
                    .lookups =
                            RecentBlockLookups{
                                    .bundlePath =
                                            [icons = QPointer<AppIconCache>(icons)](
                                                    const QString &app) {
                                                return icons ? icons->bundlePath(app)
                                                             : std::nullopt;
                                            },
                                    .appDisplayName =
                                            [traffic = m_traffic.get()](const QString &path) {
                                                return traffic->displayNames().appDisplayName(
                                                        path);
                                            },
                            },
            },
            this);
    makeAppListContext();
    // The other root store, which takes the tools store over.
    if (!m_makeDiagnostics && m_monitorsTraffic)
        m_makeDiagnostics = &DiagnosticServices::system;
    if (m_makeDiagnostics) {
        m_diagnostics = m_makeDiagnostics(*m_clock, *m_userDefaults, *m_tools);
        // The radar's walking hints are spoken by the desktop's voice, not by the store.
        DiagnosticStore &diagnostics = m_diagnostics->store();
        SpeechSynthesizer *speech = m_speech.get();
        connect(&diagnostics, &DiagnosticStore::hintSpoken, this,
                [speech](const QString &hint) { speech->speak(hint); });
        connect(&diagnostics, &DiagnosticStore::speakingStopped, this,
                [speech] { speech->stop(); });
    }
    connectFocusFilter();
    updateShortcutParameters();
    qCInfo(lcShell).noquote() << "Files are kept in" << m_paths.root();
    m_started = true;
    return {};
}

void AppServices::makeAppListContext()
{
    TrafficServices &traffic = *m_traffic;
    m_appList = new AppListContext(
            {
                    .store = traffic.store(),
                    .defaults = *m_userDefaults,
                    .navigation = *m_navigation,
                    .agents = traffic.agents(),
                    .bundles = traffic.bundles(),
                    .displayNames = traffic.displayNames(),
                    .processes = traffic.processes(),
                    .desktopEntries = traffic.desktopEntries(),
                    .signatures = traffic.signatures(),
                    .processControl = traffic.processControl(),
                    .filter = &m_filter->controller(),
                    .approvals = &m_filter->approvals(),
                    .recordMeasurement =
                            [this](const QString &feature, const QString &result) {
                                recordMeasurement(feature, result);
                            },
            },
            this);
}

TrafficStore *AppServices::trafficStore()
{
    return m_traffic ? &m_traffic->store() : nullptr;
}

DiagnosticStore *AppServices::diagnosticStore()
{
    return m_diagnostics ? &m_diagnostics->store() : nullptr;
}

FilterController *AppServices::filterController()
{
    return m_filter ? &m_filter->controller() : nullptr;
}

ApprovalCenter *AppServices::approvalCenter()
{
    return m_filter ? &m_filter->approvals() : nullptr;
}

NewAppReview *AppServices::newAppReview()
{
    return m_filter ? &m_filter->newApps() : nullptr;
}

DestinationHistoryStore *AppServices::destinationHistory()
{
    return m_filter ? &m_filter->destinationHistory() : nullptr;
}

ProfileScheduleUpkeep *AppServices::profileScheduleUpkeep()
{
    return m_traffic ? &m_traffic->profileSchedules() : nullptr;
}

bool AppServices::isFilterActive() const
{
    return m_filter && m_filter->controller().isActive();
}

AgentNetworkLogStore *AppServices::agentNetworkLog()
{
    if (!m_started)
        return nullptr;
    if (!m_agentLog)
        m_agentLog = std::make_unique<AgentLogServices>(m_paths.root(), m_home, *m_clock,
                                                        *m_kit->appIcons());
    return &m_agentLog->store();
}

AgentIconPaths *AppServices::agentIconPaths()
{
    return agentNetworkLog() ? &m_agentLog->iconPaths() : nullptr;
}

ProtectionStore *AppServices::protectionStore()
{
    return m_protection ? &m_protection->store() : nullptr;
}

ProtectionMonitor *AppServices::protectionMonitor()
{
    return m_protection ? &m_protection->monitor() : nullptr;
}

KillSwitchMonitor *AppServices::killSwitchMonitor()
{
    return m_killSwitch ? &m_killSwitch->monitor() : nullptr;
}

// The Focus-filter store gets its providers (the traffic store, the live processes, the apps
// call mode skips), starts observing and applies the filter in force, or none.
void AppServices::connectFocusFilter() { }
// The shortcuts provider's parameters.
void AppServices::updateShortcutParameters() { }

namespace {
constexpr char engineProperty[] = "zoradurAppServices";
}

void AppServices::attach(QQmlEngine &engine)
{
    engine.setProperty(engineProperty, QVariant::fromValue<QObject *>(this));
    m_kit->attach(engine);
}

AppServices *AppServices::of(const QQmlEngine *engine)
{
    return engine ? qobject_cast<AppServices *>(engine->property(engineProperty).value<QObject *>())
                  : nullptr;
}

void AppServices::stop()
{
    if (!m_started)
        return;
    runSteps(quitSteps());
    m_started = false;
    Q_EMIT stopped();
}

void AppServices::runSteps(std::span<const Step> steps)
{
    for (const Step &step : steps) {
        if (step.skippedInSnapshot && m_snapshot)
            continue;
        (this->*step.run)();
        Q_EMIT stepRan(QString::fromLatin1(step.name));
    }
}

void AppServices::registerNotificationCategory(const NotificationCategory &category)
{
    if (!m_notificationCategories.contains(category.identifier))
        m_notificationCategoryOrder.append(category.identifier);
    m_notificationCategories.insert(category.identifier, category);
    QList<NotificationCategory> all;
    for (const QString &identifier : std::as_const(m_notificationCategoryOrder))
        all.append(m_notificationCategories.value(identifier));
    m_notifier->setCategories(all);
}

void AppServices::addKnownFile(const QString &name)
{
    if (!m_knownFiles.contains(name))
        m_knownFiles.append(name);
}

void AppServices::setProfileFileDialogs(ProfileFileDialogs dialogs)
{
    m_profileFileDialogs = std::move(dialogs);
}

void AppServices::setUsageExportDialog(std::function<QString(const QString &)> ask)
{
    m_usageExportDialog = std::move(ask);
}

void AppServices::exportUsage()
{
    if (m_usageExportDialog)
        UsageExport::run(trafficStore(), m_usageExportDialog);
}

void AppServices::setAlert(std::function<void(const QString &, const QString &)> alert)
{
    m_alert = std::move(alert);
}

} // namespace zoradur
