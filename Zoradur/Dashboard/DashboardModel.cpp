#include "DashboardModel.h"

#include "DashboardScrollRequests.h"
#include "DashboardSections.h"
#include "Diagnostics/DiagnosticStore.h"
#include "Explainer/ToolsStore.h"
#include "FilterControl/KillSwitchMonitor.h"
#include "Models/UserDefaults.h"
#include "Platform/Clock.h"
#include "Shell/MenuBarStatusImage.h"
#include "Shell/NetworkPlibState.h"
#include "Shell/ShellDefaults.h"
#include "Shell/WorkspaceNavigation.h"
#include "Traffic/TrafficStore.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

DashboardModel::DashboardModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_scrollRequests(new DashboardScrollRequests(m_deps.navigation, m_deps.defer, this))
{
    WorkspaceNavigation &navigation = m_deps.navigation;
    connect(&navigation, &WorkspaceNavigation::selectionChanged, this, [this] {
        Q_EMIT selectionChanged();
        if (m_shown)
            updateSurface();
    });
    connect(&navigation, &WorkspaceNavigation::filterSetupChanged, this, [this] {
        if (m_shown)
            takeFilterSetup();
    });
    connect(&navigation, &WorkspaceNavigation::navigateRequested, this,
            &DashboardModel::navigateRequested);
    for (const auto signal : {&WorkspaceNavigation::onboardingChanged,
                              &WorkspaceNavigation::shareChanged,
                              &WorkspaceNavigation::teamsReportChanged,
                              &WorkspaceNavigation::digestChanged, &WorkspaceNavigation::reportChanged})
        connect(&navigation, signal, this, &DashboardModel::followSheets);
    connect(m_scrollRequests, &DashboardScrollRequests::scrollRequested, this,
            &DashboardModel::scrollRequested);

    TrafficStore &traffic = m_deps.traffic;
    connect(&traffic, &TrafficStore::preferencesChanged, this, &DashboardModel::preferencesChanged);
    connect(&traffic, &TrafficStore::errorTextChanged, this, &DashboardModel::refreshAlert);
    connect(&traffic, &TrafficStore::networkPathChanged, this, &DashboardModel::plibStateChanged);
    if (DiagnosticStore *diagnostics = m_deps.diagnostics) {
        connect(diagnostics, &DiagnosticStore::snapshotChanged, this,
                &DashboardModel::plibStateChanged);
        connect(diagnostics, &DiagnosticStore::errorChanged, this, &DashboardModel::refreshAlert);
    }
    connect(&m_deps.defaults, &UserDefaults::changed, this, [this](const QString &key) {
        if (key == ShellDefaults::measurementFirstValue.key()
            || key == ShellDefaults::measurementInvitationSeen.key())
            Q_EMIT invitationChanged();
    });

    followSheets();
    refreshAlert();
}

DashboardModel::~DashboardModel() = default;

QString DashboardModel::highlightedSection() const
{
    return DashboardSections::highlightedSection(m_deps.navigation.selection());
}

DashboardPages::Page DashboardModel::page() const
{
    return DashboardPages::page(m_deps.navigation.selection());
}

DashboardPages::Content DashboardModel::content() const
{
    return DashboardPages::content(m_deps.navigation.selection());
}

bool DashboardModel::contentCapped() const
{
    return DashboardPages::contentCapped(m_deps.navigation.selection());
}

bool DashboardModel::toolsStripShown() const
{
    return highlightedSection() == "Tools"_L1;
}

bool DashboardModel::killSwitchEngaged() const
{
    return m_killSwitch && m_killSwitch->engaged();
}

bool DashboardModel::killSwitchBlocking() const
{
    return m_killSwitch && m_killSwitch->state() && m_killSwitch->state()->isBlocking();
}

double DashboardModel::killSwitchBarWidth() const
{
    return DashboardPages::killSwitchBar(m_deps.navigation.selection()).maxWidth.value_or(0);
}

double DashboardModel::killSwitchBarPadding() const
{
    return DashboardPages::killSwitchBar(m_deps.navigation.selection()).sidePadding;
}

// Measurement is optional: the invitation stays away while it is on. Nothing turns it on
// yet, so only the two user defaults decide.
bool DashboardModel::showsInvitation() const
{
    const UserDefaults &defaults = m_deps.defaults;
    return ShellDefaults::flag(defaults, ShellDefaults::measurementFirstValue)
        && !ShellDefaults::flag(defaults, ShellDefaults::measurementInvitationSeen);
}

void DashboardModel::setSetup(bool setup)
{
    if (setup == m_setup)
        return;
    m_setup = setup;
    Q_EMIT setupChanged();
}

// Without a diagnostics store there is no latest check: the mascot says offline or checking.
QString DashboardModel::plibState() const
{
    return PlibState::rawValue(PlibState::evaluate(m_deps.traffic.connected(),
                                                   PlibState::snapshotFacts(m_deps.diagnostics),
                                                   m_deps.clock.now()));
}

QString DashboardModel::plibDescription() const
{
    const NetworkPlibState state = PlibState::evaluate(
        m_deps.traffic.connected(), PlibState::snapshotFacts(m_deps.diagnostics),
        m_deps.clock.now());
    return MenuBarStatusImages::tip(state, killSwitchBlocking());
}

QString DashboardModel::alertMessage() const
{
    const std::optional<DashboardAlert::Presented> shown = m_alert.presented();
    return shown ? shown->message : QString();
}

bool DashboardModel::onboardingShown() const
{
    return sheetRequest(Sheet::Onboarding).isValid();
}

bool DashboardModel::shareShown() const
{
    return sheetRequest(Sheet::Share).isValid();
}

bool DashboardModel::teamsReportShown() const
{
    return sheetRequest(Sheet::TeamsReport).isValid();
}

bool DashboardModel::digestShown() const
{
    return sheetRequest(Sheet::Digest).isValid();
}

bool DashboardModel::reportShown() const
{
    return sheetRequest(Sheet::Report).isValid();
}

void DashboardModel::setKillSwitch(KillSwitchMonitor *monitor)
{
    if (m_killSwitch == monitor)
        return;
    if (m_killSwitch)
        disconnect(m_killSwitch, nullptr, this, nullptr);
    m_killSwitch = monitor;
    if (monitor) {
        connect(monitor, &KillSwitchMonitor::stateChanged, this, [this] {
            Q_EMIT killSwitchChanged();
            Q_EMIT plibStateChanged();
        });
    }
    Q_EMIT killSwitchChanged();
    Q_EMIT plibStateChanged();
}

void DashboardModel::appear()
{
    if (m_shown)
        return;
    m_shown = true;
    // Only changes made while the window is open reach the filter from here.
    m_pushedPreferences = m_deps.traffic.preferences();
    updateSurface();
    takeFilterSetup();
}

void DashboardModel::disappear()
{
    if (!m_shown)
        return;
    m_shown = false;
    m_pushedPreferences.reset();
    if (m_deps.setSurface)
        m_deps.setSurface(m_surfaceID, std::nullopt);
    m_scrollRequests->disappear();
    // A reopened window is a new surface with its footer's set-up closed.
    m_surfaceID = QUuid::createUuid();
    Q_EMIT surfaceIDChanged();
    setSetup(false);
}

void DashboardModel::select(const QString &section)
{
    m_deps.navigation.setSelection(section);
    if (const std::optional<QString> feature = DashboardSections::viewedFeature(section);
        feature && m_deps.recordMeasurement)
        m_deps.recordMeasurement(*feature, u"viewed"_s);
}

void DashboardModel::showDestinations(const QString &app)
{
    if (ToolsStore *tools = m_deps.tools) {
        tools->setFilter(app);
        tools->setSection(u"Connections"_s);
    }
    select(u"Connections"_s);
    // The sockets are read once the page is on its way.
    if (m_deps.tools)
        QMetaObject::invokeMethod(m_deps.tools, &ToolsStore::refreshSockets, Qt::QueuedConnection);
}

QString DashboardModel::sectionTitle(const QString &section) const
{
    return DashboardSections::title(section);
}

QString DashboardModel::buttonTarget(const QString &section) const
{
    return DashboardSections::buttonTarget(section);
}

void DashboardModel::shareWeek()
{
    m_deps.navigation.setShare(ShareCardKind::week);
    m_deps.navigation.openDashboard();
}

void DashboardModel::declineInvitation()
{
    m_deps.defaults.set(ShellDefaults::measurementInvitationSeen, true);
}

void DashboardModel::reviewSharing()
{
    m_deps.defaults.set(ShellDefaults::measurementInvitationSeen, true);
    m_deps.navigation.openSettings(u"analytics"_s);
}

bool DashboardModel::dropProfiles(const QList<QUrl> &urls)
{
    if (!m_deps.openProfile)
        return false;
    bool taken = false;
    for (const QUrl &url : urls) {
        if (!DashboardSections::isProfileFile(url.path()))
            continue;
        m_deps.openProfile(url);
        taken = true;
    }
    return taken;
}

void DashboardModel::dismissAlert()
{
    const std::optional<DashboardAlert::Source> source = m_alert.dismiss();
    if (source == DashboardAlert::Source::traffic)
        m_deps.traffic.setErrorText(std::nullopt);
    if (source == DashboardAlert::Source::diagnostics && m_deps.diagnostics)
        m_deps.diagnostics->setError(std::nullopt);
    // Clearing the store's error refreshes on its own; an acknowledged save error does not.
    refreshAlert();
}

void DashboardModel::dismissSheet(Sheet sheet)
{
    const auto index = static_cast<std::size_t>(sheet);
    const QVariant held = sheetRequest(sheet);
    if (!held.isValid() || held != m_presented[index]) {
        // A newer request replaced the one on screen: it stays, and the sheet now shows it.
        m_presented[index] = held;
        return;
    }
    WorkspaceNavigation &navigation = m_deps.navigation;
    switch (sheet) {
    case Sheet::Onboarding:
        navigation.setOnboarding(false);
        break;
    case Sheet::Share:
        navigation.setShare(std::nullopt);
        break;
    case Sheet::TeamsReport:
        navigation.setTeamsReport(false);
        break;
    case Sheet::Digest:
        navigation.setDigest(false);
        break;
    case Sheet::Report:
        navigation.setReport(std::nullopt);
        break;
    }
}

void DashboardModel::pageAreaAppeared()
{
    m_scrollRequests->appear();
}

void DashboardModel::pageAreaDisappeared()
{
    m_scrollRequests->disappear();
}

void DashboardModel::updateSurface()
{
    if (m_deps.setSurface)
        m_deps.setSurface(m_surfaceID, DashboardPages::surfaceRadar(m_deps.navigation.selection()));
}

// The footer opens the filter's set-up; the request is taken up once.
void DashboardModel::takeFilterSetup()
{
    if (!m_deps.navigation.filterSetup())
        return;
    m_deps.navigation.setFilterSetup(false);
    setSetup(true);
}

// The store tells of every modification, also one that changed nothing: only a record that
// differs from the last one handed over goes to the filter.
void DashboardModel::preferencesChanged()
{
    if (!m_shown || !m_deps.pushPolicy)
        return;
    const TrafficStore &traffic = m_deps.traffic;
    if (m_pushedPreferences == traffic.preferences())
        return;
    m_pushedPreferences = traffic.preferences();
    m_deps.pushPolicy({traffic.preferences(), traffic.budgetReached(), traffic.quotaReachedApps(),
                       traffic.isMetered()});
}

void DashboardModel::navigateRequested(const QVariant &object)
{
    if (!m_shown || object.typeId() != QMetaType::QString)
        return;
    m_deps.navigation.setSelection(object.toString());
}

void DashboardModel::refreshAlert()
{
    const TrafficStore &traffic = m_deps.traffic;
    const bool wasShown = alertShown();
    const QString wasMessage = alertMessage();
    m_alert.update({m_deps.diagnostics ? m_deps.diagnostics->error() : std::nullopt,
                    traffic.preferencesSaveError(), traffic.actionError(),
                    traffic.monitoringError()});
    if (alertShown() != wasShown || alertMessage() != wasMessage)
        Q_EMIT alertChanged();
}

QVariant DashboardModel::sheetRequest(Sheet sheet) const
{
    const WorkspaceNavigation &navigation = m_deps.navigation;
    const auto flag = [](bool on) { return on ? QVariant(true) : QVariant(); };
    switch (sheet) {
    case Sheet::Onboarding:
        return flag(navigation.onboarding());
    case Sheet::Share:
        return navigation.share() ? QVariant(int(*navigation.share())) : QVariant();
    case Sheet::TeamsReport:
        return flag(navigation.teamsReport());
    case Sheet::Digest:
        return flag(navigation.digest());
    case Sheet::Report:
        return navigation.report() ? QVariant(int(*navigation.report())) : QVariant();
    }
    return {};
}

// A sheet opens for the request that arrives while it is closed and closes when its request
// is gone; a request replaced while the sheet is up is only taken up on dismissal.
void DashboardModel::followSheets()
{
    for (int index = 0; index < sheetCount; ++index) {
        const QVariant held = sheetRequest(Sheet(index));
        QVariant &presented = m_presented[std::size_t(index)];
        if (!held.isValid() || !presented.isValid())
            presented = held;
    }
    Q_EMIT sheetsChanged();
}

} // namespace zoradur
