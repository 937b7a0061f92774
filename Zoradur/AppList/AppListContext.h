#pragma once

#include "Traffic/AppTraffic.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace zoradur {

class AgentIdentification;
class AppBundles;
class AppDisplayNames;
class ApprovalCenter;
class Clock;
class CodeSignatures;
class DesktopEntries;
class FilterController;
class ProcessControl;
class ProcessTable;
class TrafficStore;
class UserDefaults;
class WorkspaceNavigation;

// What the app list, the app chooser and the per-app firewall panel read and act through
// beside the traffic store: how rows are named and grouped, the filter and its delegated
// downloads, the process control that quits a process, code signatures, the programs of the
// installed applications, the main window's navigation and product measurement. The app
// makes one over its services; tests make their own over fakes.
class AppListContext : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Reached through Services.appList")

public:
    struct Dependencies
    {
        TrafficStore &store;
        UserDefaults &defaults;
        WorkspaceNavigation &navigation;
        const AgentIdentification &agents;
        const AppBundles &bundles;
        AppDisplayNames &displayNames;
        const ProcessTable &processes;
        const DesktopEntries &desktopEntries;
        const CodeSignatures &signatures;
        ProcessControl &processControl;
        // None where the app runs without the filter (view tests).
        FilterController *filter = nullptr;
        ApprovalCenter *approvals = nullptr;
        // Feature and result.
        std::function<void(const QString &, const QString &)> recordMeasurement = {};
    };

    explicit AppListContext(Dependencies dependencies, QObject *parent = nullptr);

    TrafficStore &store() const { return m_deps.store; }
    UserDefaults &defaults() const { return m_deps.defaults; }
    WorkspaceNavigation &navigation() const { return m_deps.navigation; }
    const AgentIdentification &agents() const { return m_deps.agents; }
    const AppBundles &bundles() const { return m_deps.bundles; }
    AppDisplayNames &displayNames() const { return m_deps.displayNames; }
    const ProcessTable &processes() const { return m_deps.processes; }
    const DesktopEntries &desktopEntries() const { return m_deps.desktopEntries; }
    const CodeSignatures &signatures() const { return m_deps.signatures; }
    ProcessControl &processControl() const { return m_deps.processControl; }
    FilterController *filter() const { return m_deps.filter; }
    ApprovalCenter *approvals() const { return m_deps.approvals; }
    bool filterActive() const;

    void recordMeasurement(const QString &feature, const QString &result) const;
    // "blocking" and "completed": every rule the list writes records this.
    void recordBlocking() const;

    // The name an app key is shown under in the system downloads line: a process key's
    // process name, an installed application's display name, else the key itself. The
    // answers are kept; past 256 the table is emptied before the next one is kept.
    QString appName(const QString &appKey);
    static constexpr qsizetype appNameCapacity = 256;
    qsizetype appNamesKept() const { return m_appNames.size(); }

private:
    Dependencies m_deps;
    QHash<QString, QString> m_appNames;
};

} // namespace zoradur
