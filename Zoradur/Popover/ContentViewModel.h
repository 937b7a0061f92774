#pragma once

#include "Explainer/ToolsStore.h"
#include "FilterControl/FilterController.h"
#include "Kit/SegmentOption.h"
#include "Models/UserDefaults.h"
#include "PopoverAlert.h"
#include "PopoverHealth.h"
#include "Settings/SavedPreferences.h"
#include "Diagnostics/DiagnosticStore.h"
#include "Shell/WorkspaceNavigation.h"
#include "Traffic/TrafficStore.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace zoradur {

// The menu-bar popover's state and housekeeping: the selected tab (from the tab bar, Ctrl+1…5,
// the Health jump and the navigate notice), the surface it registers for live Wi-Fi readings
// while a page wants them, the policy it pushes to the filter when the settings change while
// it is open, how often it was opened, the error alert, and the actions that leave it for the
// dashboard. Its view tells it when it appears and disappears through `shown`.
class ContentViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zoradur::TrafficStore *store READ store WRITE setStore NOTIFY inputsChanged
                   REQUIRED)
    Q_PROPERTY(zoradur::FilterController *filtering MEMBER m_filtering NOTIFY inputsChanged
                   REQUIRED)
    Q_PROPERTY(zoradur::WorkspaceNavigation *navigation READ navigation WRITE setNavigation
                   NOTIFY inputsChanged REQUIRED)
    Q_PROPERTY(zoradur::UserDefaults *defaults MEMBER m_defaults NOTIFY inputsChanged REQUIRED)
    // Where the popover registers for live readings and what its health reads; may be none.
    Q_PROPERTY(zoradur::DiagnosticStore *diagnostics READ diagnostics WRITE setDiagnostics
                   NOTIFY inputsChanged REQUIRED)
    Q_PROPERTY(zoradur::ToolsStore *tools MEMBER m_tools NOTIFY inputsChanged REQUIRED)
    // The menu-bar popover: counts its openings and tells the diagnostics it is one.
    Q_PROPERTY(bool compact MEMBER m_compact NOTIFY inputsChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(Content content READ content NOTIFY tabChanged)
    // The tab bar's options, kept up to date (badges, spoken titles); a list of SegmentOption.
    Q_PROPERTY(QList<QObject *> tabOptions READ tabOptions CONSTANT)
    Q_PROPERTY(bool metered READ metered NOTIFY meteredChanged)
    Q_PROPERTY(bool alertShown READ alertShown NOTIFY alertChanged)
    Q_PROPERTY(QString alertMessage READ alertMessage NOTIFY alertChanged)

public:
    // What the scrolling area shows; a tab value outside the table shows the Overview.
    enum class Content { Overview, Health, Speed, Radar, History };
    Q_ENUM(Content)

    explicit ContentViewModel(QObject *parent = nullptr);
    ~ContentViewModel() override;

    TrafficStore *store() const { return m_store; }
    void setStore(TrafficStore *store);
    WorkspaceNavigation *navigation() const { return m_navigation; }
    void setNavigation(WorkspaceNavigation *navigation);
    DiagnosticStore *diagnostics() const { return m_diagnostics; }
    void setDiagnostics(DiagnosticStore *diagnostics);

    bool shown() const { return m_shown; }
    // True: the popover appeared; false: it disappeared.
    void setShown(bool shown);
    const QUuid &surfaceID() const { return m_surfaceID; }

    const QString &tab() const { return m_tab; }
    void setTab(const QString &tab);
    Content content() const { return contentOf(m_tab); }
    [[nodiscard]] static Content contentOf(QStringView tab);
    QList<QObject *> tabOptions() const;
    const QList<SegmentOption *> &options() const { return m_options; }

    bool metered() const;
    bool alertShown() const { return m_alert.has_value(); }
    QString alertMessage() const { return m_alert ? m_alert->message : QString(); }
    const std::optional<PopoverAlert::Shown> &alert() const { return m_alert; }

    // The verdict: the Health tab.
    Q_INVOKABLE void openHealth();
    // Ctrl+1…5: the tab at that place of the tab bar.
    Q_INVOKABLE void selectShortcut(int digit);
    // The footer's buttons: the dashboard on Connections or Settings.
    Q_INVOKABLE void openConnections();
    Q_INVOKABLE void openSettings();
    // The app list's "show destinations": the dashboard's Connections with the tools' socket
    // table filtered to the app, and the sockets read afresh.
    Q_INVOKABLE void showDestinations(const QString &app);
    // The alert's OK and any other dismissal.
    Q_INVOKABLE void dismissAlert();

Q_SIGNALS:
    void inputsChanged();
    void shownChanged();
    void tabChanged();
    void meteredChanged();
    void alertChanged();

private:
    void appear();
    void disappear();
    // Tells the live readings what the shown tab wants.
    void registerSurface();
    void refreshTabOptions();
    void refreshAlert();
    void preferencesChanged();
    void openDashboardOn(const QString &section);
    PopoverAlert::Errors errors() const;

    QPointer<TrafficStore> m_store;
    QPointer<FilterController> m_filtering;
    QPointer<WorkspaceNavigation> m_navigation;
    QPointer<UserDefaults> m_defaults;
    QPointer<DiagnosticStore> m_diagnostics;
    QList<QMetaObject::Connection> m_diagnosticsConnections;
    QPointer<ToolsStore> m_tools;
    bool m_compact = true;
    bool m_shown = false;
    const QUuid m_surfaceID = QUuid::createUuid();
    QString m_tab;
    QList<SegmentOption *> m_options;
    // The settings the last push (or the appearance) saw: a change that leaves them equal
    // pushes nothing.
    std::optional<SavedPreferences> m_pushedPreferences;
    std::optional<PopoverAlert::Shown> m_alert;
    std::optional<QString> m_dismissedSave;
    QList<QMetaObject::Connection> m_storeConnections;
    QMetaObject::Connection m_navigateConnection;
};

} // namespace zoradur
