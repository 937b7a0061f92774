#pragma once

#include "DashboardAlert.h"
#include "DashboardPages.h"
#include "FilterControl/FilterController.h"
#include "Shell/DeferStep.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <functional>
#include <optional>

namespace zoradur {

class Clock;
class DashboardScrollRequests;
class DiagnosticStore;
class KillSwitchMonitor;
class ToolsStore;
class TrafficStore;
class UserDefaults;
class WorkspaceNavigation;

// The main window's model: which section the header marks and which page shows, the window's
// own state (the filter set-up request of its footer, its surface identity), the sheets the
// navigation model asks for, the alert, the analytics invitation and the hooks that run while
// the window is open (the filter gets every settings change, the live-readings surface follows
// the page, "zoradur.navigate" selects a section). Services builds one per engine over the
// app's stores; the window tells it when it appears and disappears.
class DashboardModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Reached through Services.dashboard")
    Q_PROPERTY(QString highlightedSection READ highlightedSection NOTIFY selectionChanged)
    Q_PROPERTY(zoradur::DashboardPages::Page page READ page NOTIFY selectionChanged)
    Q_PROPERTY(zoradur::DashboardPages::Content content READ content NOTIFY selectionChanged)
    Q_PROPERTY(bool contentCapped READ contentCapped NOTIFY selectionChanged)
    Q_PROPERTY(bool toolsStripShown READ toolsStripShown NOTIFY selectionChanged)
    Q_PROPERTY(bool killSwitchEngaged READ killSwitchEngaged NOTIFY killSwitchChanged)
    Q_PROPERTY(bool killSwitchBlocking READ killSwitchBlocking NOTIFY killSwitchChanged)
    // The bar's width cap (0: none) and side padding for the selection.
    Q_PROPERTY(double killSwitchBarWidth READ killSwitchBarWidth NOTIFY selectionChanged)
    Q_PROPERTY(double killSwitchBarPadding READ killSwitchBarPadding NOTIFY selectionChanged)
    Q_PROPERTY(bool showsInvitation READ showsInvitation NOTIFY invitationChanged)
    Q_PROPERTY(bool setup READ setup WRITE setSetup NOTIFY setupChanged)
    Q_PROPERTY(QUuid surfaceID READ surfaceID NOTIFY surfaceIDChanged)
    // The mascot's state (its raw value) and its words.
    Q_PROPERTY(QString plibState READ plibState NOTIFY plibStateChanged)
    Q_PROPERTY(QString plibDescription READ plibDescription NOTIFY plibStateChanged)
    Q_PROPERTY(bool alertShown READ alertShown NOTIFY alertChanged)
    Q_PROPERTY(QString alertMessage READ alertMessage NOTIFY alertChanged)
    Q_PROPERTY(bool onboardingShown READ onboardingShown NOTIFY sheetsChanged)
    Q_PROPERTY(bool shareShown READ shareShown NOTIFY sheetsChanged)
    Q_PROPERTY(bool teamsReportShown READ teamsReportShown NOTIFY sheetsChanged)
    Q_PROPERTY(bool digestShown READ digestShown NOTIFY sheetsChanged)
    Q_PROPERTY(bool reportShown READ reportShown NOTIFY sheetsChanged)

public:
    // The sheets bound to the navigation model's requests.
    enum class Sheet { Onboarding, Share, TeamsReport, Digest, Report };
    Q_ENUM(Sheet)

    struct Dependencies
    {
        WorkspaceNavigation &navigation;
        TrafficStore &traffic;
        UserDefaults &defaults;
        const Clock &clock;
        // Hands the settings to the network filter (the app: FilterController::pushPolicy).
        std::function<void(const FilterController::PolicyInputs &)> pushPolicy;
        // Records a product-measurement event: feature and result.
        std::function<void(const QString &, const QString &)> recordMeasurement;
        // Registers the window as a surface that wants live readings (with the radar flag) or
        // removes it (none). Empty while no diagnostics store exists.
        std::function<void(const QUuid &, std::optional<bool>)> setSurface = {};
        // Opens a dropped shared-profile file for import. Empty until profile files can be
        // opened; every drop is refused meanwhile.
        std::function<void(const QUrl &)> openProfile = {};
        // How the scroll requests wait; the event loop's timers when empty.
        DeferStep defer = {};
        // The expert tools' state, whose socket list shows an app's destinations.
        ToolsStore *tools = nullptr;
        // The latest check's state for the mascot and the diagnostics' error for the alert;
        // none without a diagnostics store.
        DiagnosticStore *diagnostics = nullptr;
    };

    explicit DashboardModel(Dependencies dependencies, QObject *parent = nullptr);
    ~DashboardModel() override;

    QString highlightedSection() const;
    DashboardPages::Page page() const;
    DashboardPages::Content content() const;
    bool contentCapped() const;
    bool toolsStripShown() const;
    bool killSwitchEngaged() const;
    bool killSwitchBlocking() const;
    double killSwitchBarWidth() const;
    double killSwitchBarPadding() const;
    bool showsInvitation() const;
    bool setup() const { return m_setup; }
    void setSetup(bool setup);
    QUuid surfaceID() const { return m_surfaceID; }
    QString plibState() const;
    QString plibDescription() const;
    bool alertShown() const { return m_alert.presented().has_value(); }
    QString alertMessage() const;
    bool onboardingShown() const;
    bool shareShown() const;
    bool teamsReportShown() const;
    bool digestShown() const;
    bool reportShown() const;
    DashboardScrollRequests &scrollRequests() { return *m_scrollRequests; }
    bool isShown() const { return m_shown; }

    // The kill-switch monitor arrives with the one-time start of the services.
    void setKillSwitch(KillSwitchMonitor *monitor);

    // The window appeared or disappeared: a new surface identity, the filter set-up request
    // taken up, the hooks on or off.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    // The one way the header, the Tools strip and the pages change the section: sets the
    // selection and records the viewed event of the sections that have one, on every call.
    Q_INVOKABLE void select(const QString &section);
    // The app list's "Destinations…": the open sockets of the app (or whatever the text
    // names) in Connections, read afresh.
    Q_INVOKABLE void showDestinations(const QString &app);
    // The header's title of a section.
    Q_INVOKABLE QString sectionTitle(const QString &section) const;
    // What a section button selects.
    Q_INVOKABLE QString buttonTarget(const QString &section) const;
    // The share button: last week's card, in this window brought forward.
    Q_INVOKABLE void shareWeek();
    // The invitation's "No thanks" and "Review sharing".
    Q_INVOKABLE void declineInvitation();
    Q_INVOKABLE void reviewSharing();
    // Takes the shared-profile files among dropped files, in order; false refuses the drop.
    Q_INVOKABLE bool dropProfiles(const QList<QUrl> &urls);
    // OK or any dismissal of the alert.
    Q_INVOKABLE void dismissAlert();
    // A sheet was dismissed: its request is cleared only while the navigation model still
    // holds the one the sheet was opened for; a newer one stays and keeps the sheet up.
    Q_INVOKABLE void dismissSheet(zoradur::DashboardModel::Sheet sheet);
    // The scrolling page area came on screen or left it.
    Q_INVOKABLE void pageAreaAppeared();
    Q_INVOKABLE void pageAreaDisappeared();

Q_SIGNALS:
    void selectionChanged();
    void killSwitchChanged();
    void invitationChanged();
    void setupChanged();
    void surfaceIDChanged();
    void plibStateChanged();
    void alertChanged();
    void sheetsChanged();
    // Scroll the page area to the item carrying `anchor`.
    void scrollRequested(const QString &anchor, bool animated);

private:
    static constexpr int sheetCount = 5;

    void updateSurface();
    void takeFilterSetup();
    void preferencesChanged();
    void navigateRequested(const QVariant &object);
    void refreshAlert();
    QVariant sheetRequest(Sheet sheet) const;
    void followSheets();

    Dependencies m_deps;
    DashboardScrollRequests *m_scrollRequests = nullptr;
    QPointer<KillSwitchMonitor> m_killSwitch;
    bool m_shown = false;
    bool m_setup = false;
    QUuid m_surfaceID = QUuid::createUuid();
    // The settings last handed to the filter (or seen when the window appeared).
    std::optional<SavedPreferences> m_pushedPreferences;
    DashboardAlert m_alert;
    // The request each sheet was opened for; invalid while it is closed.
    std::array<QVariant, sheetCount> m_presented{};
};

} // namespace zoradur
