#pragma once

#include "Explainer/SocketDestination.h"
#include "Explainer/ToolsStore.h"
#include "FilterControl/FilterController.h"
#include "SocketListModel.h"
#include "Traffic/TrafficStore.h"
#include "Models/UserDefaults.h"
#include "Shell/WorkspaceNavigation.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace zoradur {


inline constexpr DefaultsKey<bool> connectionsMapKey{"connections.map", true};

// The state of the Connections workspace that its pages share: which page shows, the socket
// filters and selection, the sampling loop that keeps the socket inventory fresh while the
// table or the map is on screen, and the inspector's actions on the selected socket.
class ConnectionsWorkspace : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zoradur::TrafficStore *store MEMBER m_store NOTIFY inputsChanged REQUIRED)
    Q_PROPERTY(zoradur::FilterController *filtering MEMBER m_filtering NOTIFY inputsChanged
                   REQUIRED)
    Q_PROPERTY(zoradur::ToolsStore *tools READ tools WRITE setTools NOTIFY inputsChanged REQUIRED)
    Q_PROPERTY(zoradur::WorkspaceNavigation *navigation READ navigation WRITE setNavigation
                   NOTIFY inputsChanged REQUIRED)
    Q_PROPERTY(zoradur::UserDefaults *defaults READ defaults WRITE setDefaults NOTIFY
                   inputsChanged REQUIRED)

    Q_PROPERTY(int pageSelection READ pageSelection WRITE setPageSelection NOTIFY pageChanged)
    Q_PROPERTY(bool socketPage READ isSocketPage NOTIFY pageChanged)
    Q_PROPERTY(QString rulesQuery MEMBER m_rulesQuery NOTIFY rulesQueryChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY filtersChanged)
    Q_PROPERTY(bool historical READ historical WRITE setHistorical NOTIFY filtersChanged)
    Q_PROPERTY(bool live READ live WRITE setLive NOTIFY liveChanged)
    // The country filter's two-letter code; empty while every country shows.
    Q_PROPERTY(QString country READ country WRITE setCountry NOTIFY filtersChanged)
    Q_PROPERTY(QString countryChip READ countryChip NOTIFY filtersChanged)
    // The chosen process id; -1 while every application shows.
    Q_PROPERTY(int process READ processFilter NOTIFY filtersChanged)
    // The selected socket's id; empty while none is selected.
    Q_PROPERTY(QString selected READ selectedText WRITE setSelectedText NOTIFY selectionChanged)
    Q_PROPERTY(zoradur::SocketListModel *visibleSockets READ visibleSocketsModel CONSTANT)
    Q_PROPERTY(zoradur::SocketListModel *applications READ applicationsModel CONSTANT)
    Q_PROPERTY(QString socketCount READ socketCount NOTIFY rowsChanged)
    // The tools store's state, for the header's Refresh button and output line.
    Q_PROPERTY(bool busy READ busy NOTIFY toolsStateChanged)
    Q_PROPERTY(QString output READ output NOTIFY toolsStateChanged)

    // The inspector.
    Q_PROPERTY(bool hasSelectedSocket READ hasSelectedSocket NOTIFY selectedSocketChanged)
    Q_PROPERTY(QString selectedProcess READ selectedProcess NOTIFY selectedSocketChanged)
    Q_PROPERTY(QString selectedSummary READ selectedSummary NOTIFY selectedSocketChanged)
    Q_PROPERTY(QString selectedEndpoint READ selectedEndpoint NOTIFY selectedSocketChanged)
    Q_PROPERTY(QString selectedObserved READ selectedObserved NOTIFY selectedSocketChanged)
    Q_PROPERTY(QString selectedRemote READ selectedRemote NOTIFY selectedSocketChanged)
    Q_PROPERTY(bool selectedHasRemote READ selectedHasRemote NOTIFY selectedSocketChanged)
    Q_PROPERTY(QString favoriteTitle READ favoriteTitle NOTIFY selectedSocketChanged)
    Q_PROPERTY(QString detail READ detail NOTIFY detailChanged)
    Q_PROPERTY(QString direction MEMBER m_direction NOTIFY directionChanged)
    Q_PROPERTY(bool temporary MEMBER m_temporary NOTIFY temporaryChanged)
    Q_PROPERTY(bool inspecting READ inspecting NOTIFY inspectingChanged)
    Q_PROPERTY(bool canSaveRule READ canSaveRule NOTIFY profileChanged)
    Q_PROPERTY(QString profileNote READ profileNote NOTIFY profileChanged)

public:
    // The picker's order.
    enum class Page { Table, Map, Log, Blocked, Rules };
    Q_ENUM(Page)

    // How long the loop waits between two samples.
    static constexpr int sampleInterval = 5'000;
    // A destination rule made with "Expires in 15 minutes" lasts this long.
    static constexpr double temporaryRuleSeconds = 900;

    using CountryLookup = std::function<std::optional<QString>(const QString &host)>;

    explicit ConnectionsWorkspace(QObject *parent = nullptr);
    ~ConnectionsWorkspace() override;

    ToolsStore *tools() const { return m_tools; }
    void setTools(ToolsStore *tools);
    WorkspaceNavigation *navigation() const { return m_navigation; }
    void setNavigation(WorkspaceNavigation *navigation);
    UserDefaults *defaults() const { return m_defaults; }
    void setDefaults(UserDefaults *defaults);
    // Where countries come from; none are known without it.
    void setCountryLookup(CountryLookup lookup);

    // --- Pages ---
    std::optional<ConnectionsPage> page() const { return m_page; }
    ConnectionsPage shownPage() const;
    int pageSelection() const { return int(shownPage()); }
    void setPageSelection(int page);
    void select(ConnectionsPage page);
    bool isSocketPage() const { return !m_page.has_value(); }
    std::optional<Date> blockedDay() const { return m_blockedDay; }
    const QString &rulesQuery() const { return m_rulesQuery; }
    // Takes over a request another part of the app left in the navigation model.
    Q_INVOKABLE void applyNavigationRequest();

    // --- Filters ---
    const QString &query() const { return m_query; }
    void setQuery(const QString &query);
    bool historical() const { return m_historical; }
    void setHistorical(bool historical);
    bool live() const { return m_live; }
    void setLive(bool live);
    QString country() const { return m_country.value_or(QString()); }
    void setCountry(const QString &country);
    QString countryChip() const;
    int processFilter() const { return m_process.value_or(-1); }
    // -1 for "All applications". Either way the selection is cleared.
    Q_INVOKABLE void chooseApplication(int pid);

    [[nodiscard]] bool socketMatches(const SocketDestination &row) const;
    QList<SocketDestination> visibleSockets() const;
    QList<SocketDestination> processSockets() const;
    std::optional<SocketDestination> selectedSocket() const;
    SocketListModel *visibleSocketsModel() const { return m_visible; }
    SocketListModel *applicationsModel() const { return m_applications; }
    QString socketCount() const;
    bool busy() const { return m_tools && m_tools->busy(); }
    QString output() const { return m_tools ? m_tools->output() : QString(); }
    // The row's country code, when it has a remote address the country table knows.
    std::optional<QString> countryOf(const SocketDestination &row) const;

    // --- Selection and inspector ---
    QString selectedText() const { return m_selected.value_or(QString()); }
    void setSelectedText(const QString &id);
    void setSelected(const std::optional<QString> &id);
    bool hasSelectedSocket() const { return m_selectedSocket.has_value(); }
    QString selectedProcess() const;
    QString selectedSummary() const;
    QString selectedEndpoint() const;
    QString selectedObserved() const;
    QString selectedRemote() const;
    bool selectedHasRemote() const;
    QString favoriteTitle() const;
    const QString &detail() const { return m_detail; }
    bool inspecting() const { return m_inspecting; }
    bool canSaveRule() const;
    QString profileNote() const;

    Q_INVOKABLE void toggleFavorite();
    Q_INVOKABLE void resolveName();
    Q_INVOKABLE void signature();
    Q_INVOKABLE void saveDestinationRule(bool allowed);
    Q_INVOKABLE void showEveryRule() { select(ConnectionsPage::rules); }

    // --- Sampling ---
    // Starts the loop: takes over the tools' filter and samples at once when it may; the view
    // calls it when it comes on screen.
    Q_INVOKABLE void start();
    // One pass of the loop.
    void tick();
    Q_INVOKABLE void refresh();

Q_SIGNALS:
    void inputsChanged();
    void pageChanged();
    void rulesQueryChanged();
    void filtersChanged();
    void liveChanged();
    void selectionChanged();
    void rowsChanged();
    void selectedSocketChanged();
    void detailChanged();
    void directionChanged();
    void temporaryChanged();
    void inspectingChanged();
    void profileChanged();
    void blockedDayChanged();
    void toolsStateChanged();

private:
    void takeToolsFilter();
    void updateRows();
    void setDetail(const QString &detail);
    void setInspecting(bool inspecting);
    // Runs an inspector operation and keeps its answer only while the same socket is selected.
    void runSocketTool(
        const std::function<void(QObject *context, std::function<void(QString)> done)> &operation);

    QPointer<TrafficStore> m_store;
    QPointer<FilterController> m_filtering;
    QPointer<ToolsStore> m_tools;
    QPointer<WorkspaceNavigation> m_navigation;
    QPointer<UserDefaults> m_defaults;
    CountryLookup m_countryLookup;

    std::optional<ConnectionsPage> m_page;
    QString m_rulesQuery;
    std::optional<Date> m_blockedDay;
    std::optional<qint32> m_process;
    std::optional<QString> m_selected;
    QString m_query;
    bool m_historical = false;
    bool m_live = true;
    QString m_detail;
    QString m_direction = QStringLiteral("any");
    bool m_temporary = true;
    bool m_inspecting = false;
    std::optional<QString> m_country;
    bool m_started = false;

    std::optional<SocketDestination> m_selectedSocket;
    SocketListModel *m_visible;
    SocketListModel *m_applications;
    QTimer m_loop;
    QObject *m_operation = nullptr;
};

} // namespace zoradur
