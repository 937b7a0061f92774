#pragma once

#include "AppListRows.h"
#include "Models/AppListOrder.h"
#include "Traffic/ProcessSelection.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>

Q_MOC_INCLUDE("AppListContext.h")
Q_MOC_INCLUDE("AppListModel.h")
Q_MOC_INCLUDE("AppMemberModel.h")
Q_MOC_INCLUDE("AppRowDetails.h")

namespace zoradur {

class AppListContext;
class AppListModel;
class AppMemberModel;
class AppRowDetails;

// The live app list's state and actions: the rows of the groups shown with their chips,
// search, sort and folding; the open details and bandwidth panel; the rule buttons, the
// 15-minute choices, "Allow all" and "Block all"; and quitting a process after the person
// confirmed. Two lists (the popover's, compact, and the main window's) share the store's
// filter and search and the stored sort column and grouping; the rest is each list's own.
class AppListViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zoradur::AppListContext *context READ context WRITE setContext NOTIFY contextChanged
                   REQUIRED)
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY compactChanged)
    Q_PROPERTY(zoradur::AppListModel *rows READ rows NOTIFY contextChanged)
    Q_PROPERTY(zoradur::AppRowDetails *details READ details NOTIFY contextChanged)
    Q_PROPERTY(QString sortColumn READ sortColumn NOTIFY sortChanged)
    Q_PROPERTY(bool descending READ descending NOTIFY sortChanged)
    Q_PROPERTY(bool groupHelpers READ groupHelpers WRITE setGroupHelpers NOTIFY groupHelpersChanged)
    Q_PROPERTY(bool searching READ searching WRITE setSearching NOTIFY searchingChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY listChanged)
    Q_PROPERTY(QString filter READ filter NOTIFY listChanged)
    Q_PROPERTY(bool listMenu READ listMenu WRITE setListMenu NOTIFY listMenuChanged)
    Q_PROPERTY(int allCount READ allCount NOTIFY listChanged)
    Q_PROPERTY(int activeCount READ activeCount NOTIFY listChanged)
    Q_PROPERTY(int blockedCount READ blockedCount NOTIFY listChanged)
    Q_PROPERTY(int visibleCount READ visibleCount NOTIFY listChanged)
    Q_PROPERTY(Shows shows READ shows NOTIFY listChanged)
    Q_PROPERTY(QString showAllText READ showAllText NOTIFY listChanged)
    Q_PROPERTY(QString footnote READ footnote NOTIFY listChanged)
    Q_PROPERTY(bool unrestricted READ unrestricted NOTIFY listChanged)
    Q_PROPERTY(QString allowAllTitle READ allowAllTitle NOTIFY listChanged)
    Q_PROPERTY(QString blockAllTitle READ blockAllTitle NOTIFY listChanged)
    Q_PROPERTY(QString blockAllQuestion READ blockAllQuestion NOTIFY listChanged)
    Q_PROPERTY(bool confirmBlockAll READ confirmBlockAll NOTIFY confirmBlockAllChanged)
    Q_PROPERTY(bool confirmStop READ confirmStop NOTIFY stopChanged)
    Q_PROPERTY(QString stopTitle READ stopTitle NOTIFY stopChanged)
    Q_PROPERTY(QString stopMessage READ stopMessage NOTIFY stopChanged)
    Q_PROPERTY(QString stopButton READ stopButton NOTIFY stopChanged)
    Q_PROPERTY(QString expanded READ expanded NOTIFY expandedChanged)
    Q_PROPERTY(QString bandwidth READ bandwidth NOTIFY bandwidthChanged)
    Q_PROPERTY(QString bandwidthName READ bandwidthName NOTIFY bandwidthChanged)
    Q_PROPERTY(QString bandwidthPath READ bandwidthPath NOTIFY bandwidthChanged)
    Q_PROPERTY(QList<QString> bandwidthIds READ bandwidthIds NOTIFY bandwidthChanged)
    Q_PROPERTY(
        QList<QString> bandwidthNetworkKeys READ bandwidthNetworkKeys NOTIFY bandwidthChanged)

public:
    // What the list shows below its column header.
    enum class Shows {
        Rows,
        Loading, // the store has not loaded yet: placeholder rows
        Filtered, // nothing matches the search or the filter
        Waiting, // nothing has used the network yet
    };
    Q_ENUM(Shows)

    explicit AppListViewModel(QObject *parent = nullptr);
    ~AppListViewModel() override;

    AppListContext *context() const { return m_context; }
    void setContext(AppListContext *context);
    bool compact() const { return m_state.compact; }
    void setCompact(bool compact);
    AppListModel *rows() const { return m_rows; }
    AppRowDetails *details() const { return m_details; }

    QString sortColumn() const { return m_state.sort.column; }
    bool descending() const { return m_state.sort.descending; }
    bool groupHelpers() const { return m_state.groupHelpers; }
    void setGroupHelpers(bool group);
    bool searching() const { return m_searching; }
    void setSearching(bool searching);
    QString search() const;
    void setSearch(const QString &search);
    QString filter() const;
    bool listMenu() const { return m_listMenu; }
    void setListMenu(bool open);

    int allCount() const { return int(m_counts.all); }
    int activeCount() const { return int(m_counts.active); }
    int blockedCount() const { return int(m_counts.blocked); }
    int visibleCount() const { return int(m_visible); }
    Shows shows() const;
    // "Show all 31" under a compact list of more than 30; empty otherwise.
    QString showAllText() const;
    // "Showing 1,000 of 1,001 · search to find more" under a full list; empty otherwise.
    QString footnote() const;
    bool unrestricted() const;
    QString allowAllTitle() const;
    QString blockAllTitle() const;
    QString blockAllQuestion() const;
    bool confirmBlockAll() const { return m_confirmBlockAll; }
    bool confirmStop() const { return m_confirmStop; }
    QString stopTitle() const;
    QString stopMessage() const;
    QString stopButton() const;
    const std::optional<ProcessSelection> &processToStop() const { return m_processToStop; }
    bool forceStop() const { return m_forceStop; }
    QString expanded() const { return m_state.expanded.value_or(QString()); }
    QString bandwidth() const { return m_state.bandwidth.value_or(QString()); }
    QString bandwidthName() const { return m_bandwidthPanel.name; }
    QString bandwidthPath() const { return m_bandwidthPanel.path; }
    QStringList bandwidthIds() const { return m_bandwidthPanel.ids; }
    QStringList bandwidthNetworkKeys() const { return m_bandwidthPanel.networkKeys; }

    Q_INVOKABLE static QString columnTitle(const QString &column);
    Q_INVOKABLE static QString sortTip(const QString &column);
    Q_INVOKABLE static QString chipTitle(const QString &filter);
    Q_INVOKABLE static QString filterTitle(const QString &filter);
    Q_INVOKABLE static QStringList filters();

    // The list came on screen or left it: the steady order starts afresh, and the watch of
    // the downloads system services make for apps runs only meanwhile.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    // Reads the store again now (the list does so at each change of the store).
    Q_INVOKABLE void refresh();

    Q_INVOKABLE void cycleSort(const QString &column);
    // A chip: sets the filter. A row of the options menu: sets it and closes the menu.
    Q_INVOKABLE void selectFilter(const QString &filter);
    Q_INVOKABLE void chooseFilter(const QString &filter);
    // The search button: opens the search row, or closes it and empties the search.
    Q_INVOKABLE void toggleSearching();
    Q_INVOKABLE void toggleGroup(const QString &groupID);
    Q_INVOKABLE void toggleDetails(const QString &appID);
    Q_INVOKABLE AppMemberModel *members(const QString &groupID) const;
    Q_INVOKABLE void openBandwidth(const QString &rowKey);
    Q_INVOKABLE void closeBandwidth();

    // The rule button of an app row and of a group row.
    Q_INVOKABLE void flipRule(const QString &appID);
    Q_INVOKABLE void toggleGroupAccess(const QString &groupID);
    // "Allow 15 min" and "Block 15 min".
    Q_INVOKABLE void temporaryRule(const QString &appID, bool allow);

    // "Quit…" and "Force quit…": the process is identified first; the stop waits for the
    // person's confirmation.
    Q_INVOKABLE void requestStop(int pid, bool force);
    Q_INVOKABLE void acceptStop();
    Q_INVOKABLE void cancelStop();

    Q_INVOKABLE void allowAll();
    Q_INVOKABLE void requestBlockAll();
    Q_INVOKABLE void acceptBlockAll();
    Q_INVOKABLE void cancelBlockAll();

    // The context menu: the connection doctor for the app, and the rules page searching for
    // its name.
    Q_INVOKABLE void whyCantConnect(const QString &appID);
    Q_INVOKABLE void showRules(const QString &name);
    // "Show all": the main window's Overview page, which lists every app.
    Q_INVOKABLE void showAll();

Q_SIGNALS:
    void contextChanged();
    void compactChanged();
    void sortChanged();
    void groupHelpersChanged();
    void searchingChanged();
    void listChanged();
    void listMenuChanged();
    void confirmBlockAllChanged();
    void stopChanged();
    void expandedChanged();
    void bandwidthChanged();

private:
    struct BandwidthPanel
    {
        QString name;
        QString path;
        QStringList ids;
        QStringList networkKeys;
        bool operator==(const BandwidthPanel &) const = default;
    };

    // What the list's properties besides its rows say; told when it changes.
    struct Facts
    {
        QString filter;
        QString search;
        AppListRows::ChipCounts counts;
        qsizetype visible = 0;
        Shows shows = Shows::Rows;
        QString profile;
        bool operator==(const Facts &) const = default;
    };
    Facts facts() const;
    void scheduleRefresh();
    void followDefaults(const QString &key);
    void setSort(const AppListColumns::Sort &sort);
    void setExpanded(const std::optional<QString> &app);
    void setBandwidth(const std::optional<QString> &rowKey);
    void updateBandwidthPanel();
    void restartDelegationWatch();
    void watchDelegations();
    const UnchangedRow *rowOf(const QString &groupID) const;
    std::optional<AppTraffic> appOf(const QString &appID) const;

    QPointer<AppListContext> m_context;
    AppListModel *m_rows = nullptr;
    AppRowDetails *m_details = nullptr;
    AppListRows::State m_state;
    AppListOrder m_order;
    AppListRows::ChipCounts m_counts;
    qsizetype m_visible = 0;
    bool m_searching = false;
    bool m_listMenu = false;
    bool m_confirmBlockAll = false;
    bool m_confirmStop = false;
    bool m_forceStop = false;
    std::optional<ProcessSelection> m_processToStop;
    BandwidthPanel m_bandwidthPanel;
    bool m_shown = false;
    bool m_refreshPending = false;
    QTimer m_delegationWatch;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace zoradur
