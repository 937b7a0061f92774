#pragma once

#include "Models/Date.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace zoradur {

// The kinds of share card the dashboard can present on request.
enum class ShareCardKind { week, speed, place, wrapped };
// The sub-pages of the Connections workspace.
enum class ConnectionsPage { table, map, log, blocked, rules };
// The live-session sections of the dashboard.
enum class RealtimeActivity { calls, gaming, cloudGaming, streaming, remote, agents };
// The tabs of the provider report sheet.
enum class ProviderReportTab { quick, complaint, credit };

[[nodiscard]] std::optional<ShareCardKind> shareCardKind(const QString &rawValue);

// The one model through which every part of the app steers the dashboard window: the selected
// section and one-shot requests (mailboxes) that the dashboard's views act on and clear. A
// setter notifies only when the value changes, except for requests that carry no equality
// (the radar section request), which notify on every assignment. Opening the dashboard is
// announced through `dismissMenuBarRequested` then `openDashboardRequested`; the window
// actions listen.
class WorkspaceNavigation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Reached through Services.navigation")
    Q_PROPERTY(QString selection READ selection WRITE setSelection NOTIFY selectionChanged)
    Q_PROPERTY(bool filterSetup READ filterSetup WRITE setFilterSetup NOTIFY filterSetupChanged)
    Q_PROPERTY(bool digest READ digest WRITE setDigest NOTIFY digestChanged)
    Q_PROPERTY(bool onboarding READ onboarding WRITE setOnboarding NOTIFY onboardingChanged)
    Q_PROPERTY(QStringList sections READ sectionList CONSTANT)
    // The settings row to light up; empty while none is.
    Q_PROPERTY(QString settingsHighlightAnchor READ settingsHighlightAnchor NOTIFY
                   settingsHighlightChanged)

public:
    struct AgentLogRequest
    {
        QUuid session;
        bool review = false;
        QUuid id;

        bool operator==(const AgentLogRequest &) const = default;
    };

    struct RadarSectionRequest
    {
        QString section;
        QUuid id;
    };

    // Resolves a settings anchor to the name of its page; the settings catalogue fills it.
    using SettingsAnchorResolver = std::function<std::optional<QString>(const QString &anchor)>;

    // The sections of the dashboard's sidebar, in order; Settings and Devices are selected
    // from elsewhere.
    static const QStringList sections;

    explicit WorkspaceNavigation(QObject *parent = nullptr);

    QStringList sectionList() const { return sections; }

    const QString &selection() const { return m_selection; }
    void setSelection(const QString &selection);

    const std::optional<AgentLogRequest> &agentLogRequest() const { return m_agentLogRequest; }
    void setAgentLogRequest(const std::optional<AgentLogRequest> &request);
    const std::optional<QUuid> &speedComparisonRequest() const { return m_speedComparisonRequest; }
    void setSpeedComparisonRequest(const std::optional<QUuid> &request);
    const std::optional<ShareCardKind> &share() const { return m_share; }
    void setShare(const std::optional<ShareCardKind> &share);
    const std::optional<QString> &doctorApp() const { return m_doctorApp; }
    void setDoctorApp(const std::optional<QString> &app);
    const std::optional<QUuid> &doctorRequest() const { return m_doctorRequest; }
    void setDoctorRequest(const std::optional<QUuid> &request);
    const std::optional<QString> &device() const { return m_device; }
    void setDevice(const std::optional<QString> &device);
    const std::optional<ConnectionsPage> &connectionsPage() const { return m_connectionsPage; }
    void setConnectionsPage(const std::optional<ConnectionsPage> &page);
    const std::optional<QString> &connectionsQuery() const { return m_connectionsQuery; }
    void setConnectionsQuery(const std::optional<QString> &query);
    const std::optional<Date> &connectionsBlockedDay() const { return m_connectionsBlockedDay; }
    void setConnectionsBlockedDay(const std::optional<Date> &day);
    const QString &settingsPage() const { return m_settingsPage; }
    void setSettingsPage(const QString &page);
    const std::optional<QString> &settingsAnchor() const { return m_settingsAnchor; }
    void setSettingsAnchor(const std::optional<QString> &anchor);
    const std::optional<QString> &settingsHighlight() const { return m_settingsHighlight; }
    void setSettingsHighlight(const std::optional<QString> &highlight);
    QString settingsHighlightAnchor() const { return m_settingsHighlight.value_or(QString()); }
    bool addingProfile() const { return m_addingProfile; }
    void setAddingProfile(bool adding);
    bool teamsReport() const { return m_teamsReport; }
    void setTeamsReport(bool report);
    bool digest() const { return m_digest; }
    void setDigest(bool digest);
    const std::optional<QString> &healthAnchor() const { return m_healthAnchor; }
    void setHealthAnchor(const std::optional<QString> &anchor);
    const std::optional<RadarSectionRequest> &radarSectionRequest() const
    {
        return m_radarSectionRequest;
    }
    void setRadarSectionRequest(const std::optional<RadarSectionRequest> &request);
    const std::optional<QUuid> &routeWatchRequest() const { return m_routeWatchRequest; }
    void setRouteWatchRequest(const std::optional<QUuid> &request);
    bool onboarding() const { return m_onboarding; }
    void setOnboarding(bool onboarding);
    const std::optional<RealtimeActivity> &expandRealtime() const { return m_expandRealtime; }
    void setExpandRealtime(const std::optional<RealtimeActivity> &activity);
    bool filterSetup() const { return m_filterSetup; }
    void setFilterSetup(bool setup);
    const std::optional<ProviderReportTab> &report() const { return m_report; }
    void setReport(const std::optional<ProviderReportTab> &tab);

    // The dashboard window once it exists (not observed, not kept alive), so that views can
    // tell whether it is open.
    QWindow *dashboardWindow() const { return m_dashboardWindow; }
    void setDashboardWindow(QWindow *window) { m_dashboardWindow = window; }

    // The settings pages and how anchors resolve to them; the settings window sets both.
    void setSettingsPages(QStringList pages, SettingsAnchorResolver resolver);

    // Closes the menu-bar panel, then opens or raises the dashboard.
    Q_INVOKABLE void openDashboard();
    // Closes the menu-bar panel when it is open.
    void dismissMenuBar() { Q_EMIT dismissMenuBarRequested(); }
    // Opens Settings at a row: its page when the anchor resolves to one, else Settings as it
    // was left.
    Q_INVOKABLE void openSettings(const QString &anchor);
    void openRules(const std::optional<QString> &query);
    void openBlocked(const std::optional<Date> &day);
    // The blocked connections of every day.
    Q_INVOKABLE void openAllBlocked() { openBlocked(std::nullopt); }
    // Asks the main window to start the network filter's set-up, and opens it.
    Q_INVOKABLE void startFilterSetup();
    // For views: an invalid date opens the blocked connections of every day.
    Q_INVOKABLE void openBlockedDay(const QDateTime &day);
    Q_INVOKABLE void openRadarSection(const QString &section);
    // Views ask for the Tools or Settings section; the window actions select it and open the
    // dashboard.
    Q_INVOKABLE void requestTools() { Q_EMIT toolsRequested(); }
    Q_INVOKABLE void requestSettings() { Q_EMIT settingsRequested(); }
    // "zoradur.navigate": asks the open surfaces to show a section (the dashboard) or a tab
    // (the menu-bar popover). A signal of this process only: no other program can post it.
    Q_INVOKABLE void navigate(const QVariant &object) { Q_EMIT navigateRequested(object); }

Q_SIGNALS:
    void selectionChanged();
    void agentLogRequestChanged();
    void speedComparisonRequestChanged();
    void shareChanged();
    void doctorAppChanged();
    void doctorRequestChanged();
    void deviceChanged();
    void connectionsPageChanged();
    void connectionsQueryChanged();
    void connectionsBlockedDayChanged();
    void settingsPageChanged();
    void settingsAnchorChanged();
    void settingsHighlightChanged();
    void addingProfileChanged();
    void teamsReportChanged();
    void digestChanged();
    void healthAnchorChanged();
    void radarSectionRequestChanged();
    void routeWatchRequestChanged();
    void onboardingChanged();
    void expandRealtimeChanged();
    void filterSetupChanged();
    void reportChanged();

    void dismissMenuBarRequested();
    void openDashboardRequested();
    void toolsRequested();
    void settingsRequested();
    void navigateRequested(const QVariant &object);

private:
    QString m_selection = QStringLiteral("Overview");
    std::optional<AgentLogRequest> m_agentLogRequest;
    std::optional<QUuid> m_speedComparisonRequest;
    std::optional<ShareCardKind> m_share;
    std::optional<QString> m_doctorApp;
    std::optional<QUuid> m_doctorRequest;
    std::optional<QString> m_device;
    std::optional<ConnectionsPage> m_connectionsPage;
    std::optional<QString> m_connectionsQuery;
    std::optional<Date> m_connectionsBlockedDay;
    QString m_settingsPage = QStringLiteral("general");
    std::optional<QString> m_settingsAnchor;
    std::optional<QString> m_settingsHighlight;
    bool m_addingProfile = false;
    bool m_teamsReport = false;
    bool m_digest = false;
    std::optional<QString> m_healthAnchor;
    std::optional<RadarSectionRequest> m_radarSectionRequest;
    std::optional<QUuid> m_routeWatchRequest;
    bool m_onboarding = false;
    std::optional<RealtimeActivity> m_expandRealtime;
    bool m_filterSetup = false;
    std::optional<ProviderReportTab> m_report;

    QPointer<QWindow> m_dashboardWindow;
    QStringList m_settingsPages{QStringLiteral("general")};
    SettingsAnchorResolver m_resolveAnchor;
};

} // namespace zoradur
