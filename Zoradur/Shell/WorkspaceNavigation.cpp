#include "WorkspaceNavigation.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// Stores the value and notifies only when it differs from the stored one.
template<typename T, typename Signal>
void assign(WorkspaceNavigation *navigation, T &stored, const T &value, Signal changed)
{
    if (stored == value)
        return;
    stored = value;
    Q_EMIT(navigation->*changed)();
}

} // namespace

const QStringList WorkspaceNavigation::sections = {
    u"Overview"_s, u"Connections"_s, u"Wi-Fi"_s, u"Speed"_s, u"Radar"_s, u"History"_s, u"Tools"_s,
};

std::optional<ShareCardKind> shareCardKind(const QString &rawValue)
{
    static const std::pair<QLatin1StringView, ShareCardKind> kinds[] = {
        {"week"_L1, ShareCardKind::week},
        {"speed"_L1, ShareCardKind::speed},
        {"place"_L1, ShareCardKind::place},
        {"wrapped"_L1, ShareCardKind::wrapped},
    };
    for (const auto &[name, kind] : kinds) {
        if (rawValue == name)
            return kind;
    }
    return std::nullopt;
}

WorkspaceNavigation::WorkspaceNavigation(QObject *parent)
    : QObject(parent)
    , m_resolveAnchor([](const QString &) { return std::optional<QString>(); })
{ }

void WorkspaceNavigation::setSelection(const QString &selection)
{
    assign(this, m_selection, selection, &WorkspaceNavigation::selectionChanged);
}

void WorkspaceNavigation::setAgentLogRequest(const std::optional<AgentLogRequest> &request)
{
    assign(this, m_agentLogRequest, request, &WorkspaceNavigation::agentLogRequestChanged);
}

void WorkspaceNavigation::setSpeedComparisonRequest(const std::optional<QUuid> &request)
{
    assign(this, m_speedComparisonRequest, request,
           &WorkspaceNavigation::speedComparisonRequestChanged);
}

void WorkspaceNavigation::setShare(const std::optional<ShareCardKind> &share)
{
    assign(this, m_share, share, &WorkspaceNavigation::shareChanged);
}

void WorkspaceNavigation::setDoctorApp(const std::optional<QString> &app)
{
    assign(this, m_doctorApp, app, &WorkspaceNavigation::doctorAppChanged);
}

void WorkspaceNavigation::setDoctorRequest(const std::optional<QUuid> &request)
{
    assign(this, m_doctorRequest, request, &WorkspaceNavigation::doctorRequestChanged);
}

void WorkspaceNavigation::setDevice(const std::optional<QString> &device)
{
    assign(this, m_device, device, &WorkspaceNavigation::deviceChanged);
}

void WorkspaceNavigation::setConnectionsPage(const std::optional<ConnectionsPage> &page)
{
    assign(this, m_connectionsPage, page, &WorkspaceNavigation::connectionsPageChanged);
}

void WorkspaceNavigation::setConnectionsQuery(const std::optional<QString> &query)
{
    assign(this, m_connectionsQuery, query, &WorkspaceNavigation::connectionsQueryChanged);
}

void WorkspaceNavigation::setConnectionsBlockedDay(const std::optional<Date> &day)
{
    assign(this, m_connectionsBlockedDay, day, &WorkspaceNavigation::connectionsBlockedDayChanged);
}

void WorkspaceNavigation::setSettingsPage(const QString &page)
{
    assign(this, m_settingsPage, page, &WorkspaceNavigation::settingsPageChanged);
}

void WorkspaceNavigation::setSettingsAnchor(const std::optional<QString> &anchor)
{
    assign(this, m_settingsAnchor, anchor, &WorkspaceNavigation::settingsAnchorChanged);
}

void WorkspaceNavigation::setSettingsHighlight(const std::optional<QString> &highlight)
{
    assign(this, m_settingsHighlight, highlight, &WorkspaceNavigation::settingsHighlightChanged);
}

void WorkspaceNavigation::setAddingProfile(bool adding)
{
    assign(this, m_addingProfile, adding, &WorkspaceNavigation::addingProfileChanged);
}

void WorkspaceNavigation::setTeamsReport(bool report)
{
    assign(this, m_teamsReport, report, &WorkspaceNavigation::teamsReportChanged);
}

void WorkspaceNavigation::setDigest(bool digest)
{
    assign(this, m_digest, digest, &WorkspaceNavigation::digestChanged);
}

void WorkspaceNavigation::setHealthAnchor(const std::optional<QString> &anchor)
{
    assign(this, m_healthAnchor, anchor, &WorkspaceNavigation::healthAnchorChanged);
}

void WorkspaceNavigation::setRadarSectionRequest(const std::optional<RadarSectionRequest> &request)
{
    // Every request counts, even for the section already asked for.
    m_radarSectionRequest = request;
    Q_EMIT radarSectionRequestChanged();
}

void WorkspaceNavigation::setRouteWatchRequest(const std::optional<QUuid> &request)
{
    assign(this, m_routeWatchRequest, request, &WorkspaceNavigation::routeWatchRequestChanged);
}

void WorkspaceNavigation::setOnboarding(bool onboarding)
{
    assign(this, m_onboarding, onboarding, &WorkspaceNavigation::onboardingChanged);
}

void WorkspaceNavigation::setExpandRealtime(const std::optional<RealtimeActivity> &activity)
{
    assign(this, m_expandRealtime, activity, &WorkspaceNavigation::expandRealtimeChanged);
}

void WorkspaceNavigation::setFilterSetup(bool setup)
{
    assign(this, m_filterSetup, setup, &WorkspaceNavigation::filterSetupChanged);
}

void WorkspaceNavigation::setReport(const std::optional<ProviderReportTab> &tab)
{
    assign(this, m_report, tab, &WorkspaceNavigation::reportChanged);
}

void WorkspaceNavigation::setSettingsPages(QStringList pages, SettingsAnchorResolver resolver)
{
    m_settingsPages = std::move(pages);
    m_resolveAnchor = std::move(resolver);
}

void WorkspaceNavigation::startFilterSetup()
{
    setFilterSetup(true);
    openDashboard();
}

void WorkspaceNavigation::openDashboard()
{
    Q_EMIT dismissMenuBarRequested();
    Q_EMIT openDashboardRequested();
}

void WorkspaceNavigation::openSettings(const QString &anchor)
{
    // A page's own name resolves to itself; the resolver knows the rows.
    std::optional<QString> page = m_resolveAnchor(anchor);
    if (!page && m_settingsPages.contains(anchor))
        page = anchor;
    if (page && m_settingsPages.contains(*page)) {
        setSettingsPage(*page);
        setSettingsAnchor(anchor);
    }
    setSelection(u"Settings"_s);
    openDashboard();
}

void WorkspaceNavigation::openRules(const std::optional<QString> &query)
{
    setConnectionsQuery(query);
    setConnectionsPage(ConnectionsPage::rules);
    setSelection(u"Connections"_s);
    openDashboard();
}

void WorkspaceNavigation::openBlocked(const std::optional<Date> &day)
{
    setConnectionsBlockedDay(day);
    setConnectionsPage(ConnectionsPage::blocked);
    setSelection(u"Connections"_s);
    openDashboard();
}

void WorkspaceNavigation::openBlockedDay(const QDateTime &day)
{
    openBlocked(day.isValid() ? std::optional<Date>(Date::fromDateTime(day)) : std::nullopt);
}

void WorkspaceNavigation::openRadarSection(const QString &section)
{
    setRadarSectionRequest(RadarSectionRequest{section, QUuid::createUuid()});
    setSelection(u"Radar"_s);
    openDashboard();
}

} // namespace zoradur
