#pragma once

#include "AgentConnectStore.h"
#include "AppIconChoice.h"
#include "Agents/AgentIconPaths.h"
#include "Agents/AgentNetworkLogStoreForeign.h"
#include "AppList/AppListContext.h"
#include "AppUpdates.h"
#include "CommandLineToolRow.h"
#include "Dashboard/DashboardModel.h"
#include "Dashboard/OverviewReadings.h"
#include "Approvals/ApprovalContext.h"
#include "Explainer/ToolsStore.h"
#include "FilterControl/FilterController.h"
#include "FilterControl/HistoryForgetting.h"
#include "FilterControl/KillSwitchMonitor.h"
#include "DiagnosticStoreForeign.h"
#include "Models/UserDefaults.h"
#include "Pasteboard.h"
#include "Profiles/ProfileFileInbox.h"
#include "Protection/ProtectionViewServices.h"
#include "Traffic/TrafficStore.h"
#include "WorkspaceNavigation.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace zoradur {

class AppServices;

// How views reach the application's services: one per engine, built over the AppServices the
// engine was attached to, so a view test's engine gets its fakes.
class Services : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool started READ started CONSTANT)
    Q_PROPERTY(zoradur::WorkspaceNavigation *navigation READ navigation CONSTANT)
    Q_PROPERTY(zoradur::AppUpdates *updates READ updates CONSTANT)
    Q_PROPERTY(bool filterActive READ filterActive NOTIFY filterActiveChanged)
    Q_PROPERTY(bool rulesNeedFilter READ rulesNeedFilter NOTIFY rulesNeedFilterChanged)
    Q_PROPERTY(bool protectionOn READ protectionOn NOTIFY protectionChanged)
    Q_PROPERTY(QString protectionStatus READ protectionStatus NOTIFY protectionChanged)
    Q_PROPERTY(bool protectionHealthy READ protectionHealthy NOTIFY protectionChanged)
    Q_PROPERTY(QString settingsNotSaved READ settingsNotSaved NOTIFY settingsNotSavedChanged)
    Q_PROPERTY(zoradur::AppIconSetting *appIcon READ appIcon CONSTANT)
    Q_PROPERTY(zoradur::CommandLineLink *commandLineLink READ commandLineLink CONSTANT)
    Q_PROPERTY(zoradur::HistoryForgetting *historyForgetting READ historyForgetting CONSTANT)
    Q_PROPERTY(zoradur::FilterController *filter READ filter CONSTANT)
    Q_PROPERTY(zoradur::KillSwitchMonitor *killSwitch READ killSwitch NOTIFY killSwitchChanged)
    Q_PROPERTY(zoradur::ToolsStore *tools READ tools CONSTANT)
    // Also where surfaces register for live readings; none without diagnostics.
    Q_PROPERTY(zoradur::DiagnosticStore *diagnostics READ diagnostics CONSTANT)
    // The main window's model; none before the services started.
    Q_PROPERTY(zoradur::DashboardModel *dashboard READ dashboard CONSTANT)
    Q_PROPERTY(zoradur::TrafficStore *trafficStore READ trafficStore CONSTANT)
    // What the app list, the app chooser and the firewall panel act through; none before the
    // services started.
    Q_PROPERTY(zoradur::AppListContext *appList READ appList CONSTANT)
    Q_PROPERTY(zoradur::UserDefaults *userDefaults READ userDefaults CONSTANT)
    Q_PROPERTY(zoradur::OverviewReadings *overview READ overview CONSTANT)
    Q_PROPERTY(zoradur::AgentNetworkLogStore *agentLog READ agentLog CONSTANT)
    Q_PROPERTY(zoradur::AgentIconPaths *agentIcons READ agentIcons CONSTANT)
    // What the approval views act through; none before the services started.
    Q_PROPERTY(zoradur::ApprovalContext *approvals READ approvals CONSTANT)
    // The agents panel's store; none before the services started.
    Q_PROPERTY(zoradur::AgentConnectStore *agentConnect READ agentConnect CONSTANT)
    Q_PROPERTY(zoradur::Pasteboard *pasteboard READ pasteboard CONSTANT)
    // What the Protection views reach; none before the services started.
    Q_PROPERTY(zoradur::ProtectionViewServices *protection READ protection CONSTANT)
    Q_PROPERTY(zoradur::ProfileFileInbox *profileInbox READ profileInbox CONSTANT)

public:
    static Services *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    // Whether the services were up when the engine first asked for them.
    bool started() const { return m_started; }
    WorkspaceNavigation *navigation() const;
    AppUpdates *updates() const;
    // Whether the network filter judges connections.
    bool filterActive() const { return m_filterActive; }
    // The person's app or destination rules only work through the filter.
    bool rulesNeedFilter() const { return m_rulesNeedFilter; }
    // Protection's state for the footer: whether it is switched on, and its status line for
    // the filter's current state (empty when it has none) with whether all is well.
    bool protectionOn() const { return m_protectionOn; }
    QString protectionStatus() const { return m_protectionStatus; }
    bool protectionHealthy() const { return m_protectionHealthy; }
    // Why settings changes are not being saved; empty while they are.
    QString settingsNotSaved() const { return m_settingsNotSaved; }
    AppIconSetting *appIcon() const;
    CommandLineLink *commandLineLink() const;
    // Erases history through the running stores.
    HistoryForgetting *historyForgetting() const;
    DashboardModel *dashboard() const { return m_dashboard; }
    // The app's traffic store and user defaults; none before the services started.
    TrafficStore *trafficStore() const;
    UserDefaults *userDefaults() const;
    AppListContext *appList() const;
    // The Overview cards' readings of the connection, the checks and the journal.
    OverviewReadings *overview() const { return m_overview; }
    ApprovalContext *approvals() const;
    AgentConnectStore *agentConnect() const;
    Pasteboard *pasteboard() const;
    ProtectionViewServices *protection() const;
    // The network filter's controller, the kill-switch monitor (once the services started), the
    // expert tools' state and the diagnostics store.
    FilterController *filter() const;
    KillSwitchMonitor *killSwitch() const;
    ToolsStore *tools() const;
    DiagnosticStore *diagnostics() const;
    // The agent network log and where its runs' icons come from; none before the services
    // started.
    AgentNetworkLogStore *agentLog() const;
    AgentIconPaths *agentIcons() const;
    // "Export usage…": asks where to save, then writes the usage history there.
    Q_INVOKABLE void exportUsage();
    ProfileFileInbox *profileInbox() const;
    // Asks for a profile file to read, or where to write one; empty when cancelled.
    Q_INVOKABLE QString chooseProfileFile() const;
    Q_INVOKABLE QString chooseProfileSaveLocation(const QString &suggestedName) const;

Q_SIGNALS:
    void filterActiveChanged();
    void rulesNeedFilterChanged();
    void protectionChanged();
    void settingsNotSavedChanged();
    void killSwitchChanged();

private:
    explicit Services(AppServices &services);

    void followProtection();
    void makeDashboard();
    // Reads the filter's, the rules' and Protection's state again and says what changed.
    void refresh();

    AppServices &m_services;
    bool m_started;
    bool m_filterActive = false;
    bool m_rulesNeedFilter = false;
    bool m_protectionOn = false;
    QString m_protectionStatus;
    bool m_protectionHealthy = false;
    QString m_settingsNotSaved;
    DashboardModel *m_dashboard = nullptr;
    OverviewReadings *m_overview;
    // The status line tells how long ago the lists were confirmed.
    QTimer m_clockTick;
};

} // namespace zoradur
