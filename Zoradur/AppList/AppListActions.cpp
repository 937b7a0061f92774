// The actions of the app list: sorting, filtering and folding, the rule buttons and the
// 15-minute choices, the bulk rules and quitting a process.
#include "AppListViewModel.h"

#include "AppListContext.h"
#include "AppListDefaults.h"
#include "AppListModel.h"
#include "AppRuleWrites.h"
#include "Models/UserDefaults.h"
#include "Profiles/NetworkProfile.h"
#include "Shell/WorkspaceNavigation.h"
#include "Traffic/ProcessControl.h"
#include "Traffic/TrafficStore.h"

#include <QUuid>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

void AppListViewModel::setSort(const AppListColumns::Sort &sort)
{
    if (sort == m_state.sort)
        return;
    // A new column rebuilds the popover's steady order from its first sort.
    if (sort.column != m_state.sort.column)
        m_order.reset();
    m_state.sort = sort;
    Q_EMIT sortChanged();
    refresh();
}

void AppListViewModel::cycleSort(const QString &column)
{
    if (!m_context)
        return;
    const AppListColumns::Sort next = AppListColumns::cycle(m_state.sort, column);
    setSort(next);
    m_context->defaults().set(AppListDefaults::sort, next.column);
}

void AppListViewModel::selectFilter(const QString &filter)
{
    if (m_context && filter != m_context->store().filter())
        m_context->store().setFilter(filter);
}

void AppListViewModel::chooseFilter(const QString &filter)
{
    selectFilter(filter);
    setListMenu(false);
}

void AppListViewModel::toggleSearching()
{
    setSearching(!m_searching);
    if (!m_searching)
        setSearch(QString());
}

void AppListViewModel::toggleGroup(const QString &groupID)
{
    if (!m_state.expandedGroups.remove(groupID))
        m_state.expandedGroups.insert(groupID);
    refresh();
}

void AppListViewModel::setExpanded(const std::optional<QString> &app)
{
    if (m_state.expanded == app)
        return;
    m_state.expanded = app;
    Q_EMIT expandedChanged();
    refresh();
}

void AppListViewModel::toggleDetails(const QString &appID)
{
    setExpanded(m_state.expanded == appID ? std::nullopt : std::optional(appID));
}

AppMemberModel *AppListViewModel::members(const QString &groupID) const
{
    return m_rows ? m_rows->members(groupID) : nullptr;
}

void AppListViewModel::setBandwidth(const std::optional<QString> &rowKey)
{
    if (m_state.bandwidth == rowKey)
        return;
    m_state.bandwidth = rowKey;
    updateBandwidthPanel();
    Q_EMIT bandwidthChanged();
    refresh();
}

void AppListViewModel::openBandwidth(const QString &rowKey)
{
    setBandwidth(rowKey);
}

void AppListViewModel::closeBandwidth()
{
    setBandwidth(std::nullopt);
}

void AppListViewModel::flipRule(const QString &appID)
{
    const std::optional<AppTraffic> app = appOf(appID);
    if (!app || unrestricted())
        return;
    AppRuleWrites::flip(m_context->store(), *app, m_context->agents());
    m_context->recordBlocking();
}

void AppListViewModel::toggleGroupAccess(const QString &groupID)
{
    const UnchangedRow *row = rowOf(groupID);
    if (!row || unrestricted())
        return;
    // The row as drawn: its members, how many of them are allowed and its owner key.
    const UnchangedRow drawn = *row;
    AppRuleWrites::toggleGroup(m_context->store(), drawn.group, drawn.allowedCount, drawn.ownerKey,
                               m_context->agents());
    m_context->recordBlocking();
}

void AppListViewModel::temporaryRule(const QString &appID, bool allow)
{
    const std::optional<AppTraffic> app = appOf(appID);
    if (!app || !AppRuleWrites::temporaryChoice(m_context->store(), *app, allow).enabled)
        return;
    m_context->store().setTemporaryRule(app->id, allow, 15);
    m_context->recordBlocking();
}

void AppListViewModel::requestStop(int pid, bool force)
{
    if (!m_context)
        return;
    Result<ProcessSelection> selected = m_context->processControl().select(pid);
    if (!selected) {
        m_context->store().setErrorText(selected.message());
        return;
    }
    m_processToStop = *std::move(selected);
    m_forceStop = force;
    m_confirmStop = true;
    Q_EMIT stopChanged();
}

void AppListViewModel::acceptStop()
{
    m_confirmStop = false;
    Q_EMIT stopChanged();
    if (!m_processToStop || !m_context)
        return;
    // The confirmation closes first; the stop follows on the next turn of the event loop and
    // stops only the very process that was confirmed.
    QMetaObject::invokeMethod(
        this,
        [this, selection = *m_processToStop] {
            if (!m_context)
                return;
            const Result<void> stopped = m_context->processControl().stop(selection, m_forceStop);
            if (!stopped)
                m_context->store().setErrorText(stopped.message());
        },
        Qt::QueuedConnection);
}

void AppListViewModel::cancelStop()
{
    m_confirmStop = false;
    m_processToStop.reset();
    Q_EMIT stopChanged();
}

void AppListViewModel::allowAll()
{
    setListMenu(false);
    if (!m_context || unrestricted())
        return;
    m_context->store().setAllApps(true);
}

void AppListViewModel::requestBlockAll()
{
    setListMenu(false);
    if (!m_context || unrestricted())
        return;
    m_confirmBlockAll = true;
    Q_EMIT confirmBlockAllChanged();
}

void AppListViewModel::acceptBlockAll()
{
    if (!std::exchange(m_confirmBlockAll, false))
        return;
    Q_EMIT confirmBlockAllChanged();
    m_context->store().setAllApps(false);
    m_context->recordBlocking();
}

void AppListViewModel::cancelBlockAll()
{
    if (std::exchange(m_confirmBlockAll, false))
        Q_EMIT confirmBlockAllChanged();
}

void AppListViewModel::whyCantConnect(const QString &appID)
{
    if (!m_context)
        return;
    WorkspaceNavigation &navigation = m_context->navigation();
    navigation.setDoctorApp(appID);
    navigation.setDoctorRequest(QUuid::createUuid());
    navigation.setSelection(u"Wi-Fi"_s);
    navigation.openDashboard();
}

void AppListViewModel::showRules(const QString &name)
{
    if (m_context)
        m_context->navigation().openRules(name);
}

void AppListViewModel::showAll()
{
    if (!m_context)
        return;
    m_context->navigation().setSelection(u"Overview"_s);
    m_context->navigation().openDashboard();
}

} // namespace zoradur
