#include "AppListViewModel.h"

#include "AppListContext.h"
#include "AppListDefaults.h"
#include "AppListModel.h"
#include "AppRowDetails.h"
#include "Approvals/ApprovalCenter.h"
#include "FilterControl/FilterController.h"
#include "FilterModel/ProfileRuleIdentity.h"
#include "Models/TrafficFormat.h"
#include "Models/UserDefaults.h"
#include "Profiles/NetworkProfile.h"
#include "Traffic/AppDisplayNames.h"
#include "Traffic/SystemDownloads.h"
#include "Traffic/TrafficStore.h"

#include <QCoreApplication>
#include <QLocale>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// The delegated downloads are asked for this often while a download service is listed.
constexpr int delegationInterval = 15'000;

QString text(const char *source)
{
    return QCoreApplication::translate("AppListView", source);
}

} // namespace

AppListViewModel::AppListViewModel(QObject *parent)
    : QObject(parent)
{
    m_delegationWatch.setInterval(delegationInterval);
    connect(&m_delegationWatch, &QTimer::timeout, this, &AppListViewModel::watchDelegations);
}

AppListViewModel::~AppListViewModel() = default;

void AppListViewModel::setContext(AppListContext *context)
{
    if (m_context == context)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    delete m_rows;
    delete m_details;
    m_rows = nullptr;
    m_details = nullptr;
    m_context = context;
    if (m_context) {
        m_rows = new AppListModel(*m_context, this);
        m_details = new AppRowDetails(*m_context, this);
        TrafficStore &store = m_context->store();
        for (const auto signal : {&TrafficStore::appsChanged, &TrafficStore::liveSeriesChanged,
                                  &TrafficStore::preferencesChanged, &TrafficStore::readyChanged})
            m_connections.append(connect(&store, signal, this, &AppListViewModel::scheduleRefresh));
        m_connections.append(connect(&m_context->defaults(), &UserDefaults::changed, this,
                                     &AppListViewModel::followDefaults));
        if (FilterController *filter = m_context->filter()) {
            m_connections.append(connect(filter, &FilterController::activeChanged, this, [this] {
                scheduleRefresh();
                restartDelegationWatch();
            }));
        }
        if (ApprovalCenter *approvals = m_context->approvals()) {
            m_connections.append(connect(approvals, &ApprovalCenter::delegationsChanged, this,
                                         &AppListViewModel::scheduleRefresh));
        }
        const UserDefaults &defaults = m_context->defaults();
        m_state.sort = {defaults.get(AppListDefaults::sort), true};
        m_state.groupHelpers = defaults.get(AppListDefaults::groupHelpers);
        m_state.bits = defaults.get(TrafficFormat::menuBitsKey);
    }
    Q_EMIT contextChanged();
    Q_EMIT sortChanged();
    Q_EMIT groupHelpersChanged();
    refresh();
    // Everything the list says now comes from the new context.
    Q_EMIT listChanged();
}

void AppListViewModel::setCompact(bool compact)
{
    if (m_state.compact == compact)
        return;
    m_state.compact = compact;
    Q_EMIT compactChanged();
    refresh();
}

void AppListViewModel::scheduleRefresh()
{
    // A sample changes the apps and their series one after the other: one pass reads both.
    if (std::exchange(m_refreshPending, true))
        return;
    QMetaObject::invokeMethod(this, &AppListViewModel::refresh, Qt::QueuedConnection);
}

void AppListViewModel::followDefaults(const QString &key)
{
    const UserDefaults &defaults = m_context->defaults();
    if (key == AppListDefaults::sort.key()) {
        const QString column = defaults.get(AppListDefaults::sort);
        if (column != m_state.sort.column)
            setSort({column, true});
    } else if (key == AppListDefaults::groupHelpers.key()) {
        const bool group = defaults.get(AppListDefaults::groupHelpers);
        if (group != m_state.groupHelpers) {
            m_state.groupHelpers = group;
            Q_EMIT groupHelpersChanged();
            refresh();
        }
    } else if (key == TrafficFormat::menuBitsKey.key()) {
        m_state.bits = defaults.get(TrafficFormat::menuBitsKey);
        refresh();
    }
}

void AppListViewModel::refresh()
{
    m_refreshPending = false;
    if (!m_context)
        return;
    const TrafficStore &store = m_context->store();
    const Facts before = facts();
    AppListRows::Result result = AppListRows::build(
        {store, m_context->agents(), m_context->bundles(), m_context->displayNames()}, m_state,
        m_order);
    m_counts = result.counts;
    m_visible = result.visible;
    m_rows->setRows(std::move(result.rows));
    m_details->update(m_state.expanded ? appOf(*m_state.expanded) : std::nullopt);
    updateBandwidthPanel();
    if (facts() != before)
        Q_EMIT listChanged();
}

AppListViewModel::Facts AppListViewModel::facts() const
{
    return {filter(), search(),
            m_counts, m_visible,
            shows(),  m_context ? m_context->store().preferences().profile.rawValue : QString()};
}

void AppListViewModel::setGroupHelpers(bool group)
{
    if (!m_context || group == m_state.groupHelpers)
        return;
    m_state.groupHelpers = group;
    m_context->defaults().set(AppListDefaults::groupHelpers, group);
    Q_EMIT groupHelpersChanged();
    refresh();
}

void AppListViewModel::setSearching(bool searching)
{
    if (m_searching == searching)
        return;
    m_searching = searching;
    Q_EMIT searchingChanged();
}

QString AppListViewModel::search() const
{
    return m_context ? m_context->store().search() : QString();
}

void AppListViewModel::setSearch(const QString &search)
{
    if (m_context && search != m_context->store().search())
        m_context->store().setSearch(search);
}

QString AppListViewModel::filter() const
{
    return m_context ? m_context->store().filter() : AppListColumns::allApps.toString();
}

void AppListViewModel::setListMenu(bool open)
{
    if (m_listMenu == open)
        return;
    m_listMenu = open;
    Q_EMIT listMenuChanged();
}

AppListViewModel::Shows AppListViewModel::shows() const
{
    if (m_visible > 0 || !m_context)
        return Shows::Rows;
    if (!m_context->store().ready())
        return Shows::Loading;
    if (!search().isEmpty() || filter() != AppListColumns::allApps)
        return Shows::Filtered;
    return Shows::Waiting;
}

QString AppListViewModel::showAllText() const
{
    if (!m_state.compact || m_visible <= AppListRows::compactLimit)
        return {};
    return text(QT_TRANSLATE_NOOP("AppListView", "Show all %1")).arg(m_visible);
}

QString AppListViewModel::footnote() const
{
    if (m_state.compact || m_visible <= AppListRows::windowLimit)
        return {};
    const QLocale locale;
    return text(QT_TRANSLATE_NOOP("AppListView", "Showing %1 of %2 · search to find more"))
        .arg(locale.toString(AppListRows::windowLimit), locale.toString(m_visible));
}

bool AppListViewModel::unrestricted() const
{
    return m_context && m_context->store().preferences().profile == NetworkProfile::unrestricted;
}

QString AppListViewModel::allowAllTitle() const
{
    const QString title = m_context ? m_context->store().preferences().profile.title() : QString();
    return text(QT_TRANSLATE_NOOP("AppListView", "Allow all in %1")).arg(title);
}

QString AppListViewModel::blockAllTitle() const
{
    const QString title = m_context ? m_context->store().preferences().profile.title() : QString();
    return text(QT_TRANSLATE_NOOP("AppListView", "Block all in %1…")).arg(title);
}

QString AppListViewModel::blockAllQuestion() const
{
    const QString title = m_context ? m_context->store().preferences().profile.title() : QString();
    return text(QT_TRANSLATE_NOOP("AppListView", "Block every app in %1?")).arg(title);
}

QString AppListViewModel::stopTitle() const
{
    return m_forceStop ? text(QT_TRANSLATE_NOOP("AppListView", "Force quit this process?"))
                       : text(QT_TRANSLATE_NOOP("AppListView", "Quit this process?"));
}

QString AppListViewModel::stopMessage() const
{
    if (!m_processToStop)
        return {};
    const QString sentence = m_forceStop
        ? text(QT_TRANSLATE_NOOP("AppListView",
                                 "Unsaved work may be lost. Only "
                                 "this process will be stopped."))
        : text(QT_TRANSLATE_NOOP("AppListView",
                                 "Zoradur will ask this process to "
                                 "quit. Only this PID is affected."));
    return text(QT_TRANSLATE_NOOP("AppListView", "PID %1 · %2"))
               .arg(QString::number(m_processToStop->pid), m_processToStop->name)
        + u'\n' + sentence;
}

QString AppListViewModel::stopButton() const
{
    return m_forceStop ? text(QT_TRANSLATE_NOOP("AppListView", "Force quit"))
                       : text(QT_TRANSLATE_NOOP("AppListView", "Quit"));
}

QString AppListViewModel::columnTitle(const QString &column)
{
    return AppListColumns::title(column);
}

QString AppListViewModel::sortTip(const QString &column)
{
    return AppListColumns::sortTip(column);
}

QString AppListViewModel::chipTitle(const QString &filter)
{
    return AppListColumns::chipTitle(filter);
}

QString AppListViewModel::filterTitle(const QString &filter)
{
    return AppListColumns::filterTitle(filter);
}

QStringList AppListViewModel::filters()
{
    QStringList values;
    for (const QStringView filter : AppListColumns::filters)
        values.append(filter.toString());
    return values;
}

void AppListViewModel::appear()
{
    m_shown = true;
    m_order.reset();
    refresh();
    restartDelegationWatch();
}

void AppListViewModel::disappear()
{
    m_shown = false;
    m_delegationWatch.stop();
}

void AppListViewModel::restartDelegationWatch()
{
    m_delegationWatch.stop();
    if (!m_shown || !m_context || !m_context->filterActive())
        return;
    watchDelegations();
    m_delegationWatch.start();
}

void AppListViewModel::watchDelegations()
{
    if (!m_context || !m_context->filterActive()) {
        m_delegationWatch.stop();
        return;
    }
    ApprovalCenter *approvals = m_context->approvals();
    if (!approvals)
        return;
    const QList<AppTraffic> &apps = m_context->store().apps();
    if (std::any_of(apps.cbegin(), apps.cend(), [](const AppTraffic &app) {
            return SystemDownloads::service(app).has_value();
        }))
        approvals->fetchDelegations();
}

const UnchangedRow *AppListViewModel::rowOf(const QString &groupID) const
{
    if (!m_rows)
        return nullptr;
    for (const std::shared_ptr<const UnchangedRow> &row : m_rows->rows()) {
        if (row->id() == groupID)
            return row.get();
    }
    return nullptr;
}

std::optional<AppTraffic> AppListViewModel::appOf(const QString &appID) const
{
    if (!m_context)
        return std::nullopt;
    for (const AppTraffic &app : m_context->store().apps()) {
        if (app.id == appID)
            return app;
    }
    return std::nullopt;
}

void AppListViewModel::updateBandwidthPanel()
{
    BandwidthPanel panel;
    const std::optional<QString> &rowKey = m_state.bandwidth;
    if (rowKey && rowKey->startsWith("group:"_L1)) {
        const UnchangedRow *row = rowOf(rowKey->sliced(6));
        if (!row)
            return;
        panel.name = row->group.summary.name;
        panel.path = row->group.summary.bundlePath.value_or(QString());
        for (const AppTraffic &member : row->group.members)
            panel.ids.append(member.id);
        if (row->id().startsWith("owner:"_L1)) {
            for (const AppTraffic &member : row->group.members) {
                if (const std::optional<QString> owner = member.ownerKey(m_context->bundles())) {
                    panel.networkKeys = {*owner};
                    break;
                }
            }
        }
        if (panel.networkKeys.isEmpty()) {
            for (const AppTraffic &member : row->group.members)
                panel.networkKeys.append(member.agentKey(m_context->agents()));
        }
    } else if (rowKey && rowKey->startsWith("app:"_L1)) {
        const std::optional<AppTraffic> app = appOf(rowKey->sliced(4));
        if (!app)
            return;
        AppDisplayNames &names = m_context->displayNames();
        if (app->ownerPath)
            panel.name = names.appDisplayName(*app->ownerPath);
        else if (const std::optional<QString> bundle = app->bundlePath
                     ? ProfileRuleIdentity::enclosingAppPath(*app->bundlePath)
                     : std::nullopt)
            panel.name = names.appDisplayName(*bundle);
        else
            panel.name = app->name;
        panel.path = app->ownerPath.value_or(app->bundlePath.value_or(QString()));
        panel.ids = {app->id};
        panel.networkKeys = {app->agentKey(m_context->agents())};
    }
    if (panel == m_bandwidthPanel)
        return;
    m_bandwidthPanel = std::move(panel);
    Q_EMIT bandwidthChanged();
}

} // namespace zoradur
