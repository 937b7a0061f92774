#include "RecentBlocksModel.h"

#include "Approvals/AgentPrompt.h"
#include "FilterControl/FilterController.h"
#include "Models/RelativeTime.h"
#include "Platform/Clock.h"
#include "Shell/Pasteboard.h"
#include "Shell/WorkspaceNavigation.h"
#include "Traffic/TrafficStore.h"

#include <QCoreApplication>

namespace zoradur {

namespace {

QString text(const char *source)
{
    return QCoreApplication::translate("RecentBlocksPopover", source);
}

} // namespace

RecentBlocksModel::RecentBlocksModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

void RecentBlocksModel::setServices(ProtectionViewServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    Q_EMIT inputsChanged();
    refresh();
}

void RecentBlocksModel::setStore(TrafficStore *store)
{
    if (m_store == store)
        return;
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    // What the organisation blocks may change with the settings.
    if (store)
        connect(store, &TrafficStore::preferencesChanged, this, &RecentBlocksModel::refresh);
    Q_EMIT inputsChanged();
    refresh();
}

void RecentBlocksModel::setFiltering(FilterController *filtering)
{
    if (m_filtering == filtering)
        return;
    if (m_filtering)
        disconnect(&m_filtering->eventJournal(), nullptr, this, nullptr);
    m_filtering = filtering;
    if (filtering)
        connect(&filtering->eventJournal(), &FilterEventJournal::eventsChanged, this,
                &RecentBlocksModel::refresh);
    Q_EMIT inputsChanged();
    refresh();
}

void RecentBlocksModel::refresh()
{
    beginResetModel();
    if (m_services && m_filtering) {
        m_now = m_services->clock().now();
        m_rows = recentBlockRows(m_filtering->eventJournal().events(), m_now,
                                 m_services->lookups());
    } else {
        m_rows.clear();
    }
    endResetModel();
    Q_EMIT rowsChanged();
}

int RecentBlocksModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RecentBlocksModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const RecentBlockRow &row = m_rows.at(index.row());
    switch (role) {
    case IdRole:
        return row.id;
    case TitleRole:
        return row.title;
    case DetailRole:
        return row.detail;
    case SymbolRole:
        return row.symbol.value_or(QString());
    case PathRole:
        return row.path.value_or(QString());
    case CountRole:
        return qlonglong(row.count);
    case WhenRole:
        return RelativeTime::named(row.last, m_now);
    case ActionRole:
        return QVariant::fromValue(action(row));
    default:
        return {};
    }
}

QHash<int, QByteArray> RecentBlocksModel::roleNames() const
{
    return {{IdRole, "id"},       {TitleRole, "title"}, {DetailRole, "detail"},
            {SymbolRole, "symbol"}, {PathRole, "path"},   {CountRole, "count"},
            {WhenRole, "when"},   {ActionRole, "action"}};
}

QString RecentBlocksModel::summary() const
{
    return m_rows.isEmpty()
        ? text("Zoradur blocked nothing in the last 30 minutes, so it isn’t the cause.")
        : text("What Zoradur blocked in the last 30 minutes. Allow one for an hour to see if that "
             "fixes it.");
}

QStringList RecentBlocksModel::releasableKeys(const RecentBlockRow &row) const
{
    QStringList keys;
    for (const QString &key : row.keys) {
        if (!m_store || !m_store->organisationBlocks(key))
            keys.append(key);
    }
    return keys;
}

RecentBlocksModel::Action RecentBlocksModel::action(const RecentBlockRow &row) const
{
    if (m_allowed.contains(row.id))
        return Action::Allowed;
    return releasableKeys(row).isEmpty() ? Action::None : Action::Allow;
}

void RecentBlocksModel::allowForAnHour(int row)
{
    if (row < 0 || row >= m_rows.size() || !m_store)
        return;
    // A copy: the store's change below reads the journal again and replaces the rows.
    const RecentBlockRow blocked = m_rows.at(row);
    const QStringList keys = releasableKeys(blocked);
    if (keys.isEmpty())
        return;
    m_allowed.insert(blocked.id);
    for (const QString &key : keys)
        m_store->setTemporaryRule(key, true, allowMinutes);
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).id == blocked.id)
            Q_EMIT dataChanged(index(i), index(i), {ActionRole});
    }
}

QString RecentBlocksModel::copyTitle() const
{
    if (!m_copyFailure.isEmpty())
        return m_copyFailure;
    return m_copied ? text("Copied") : text("Ask your agent");
}

void RecentBlocksModel::copyAgentPrompt()
{
    if (!m_services)
        return;
    const QString profile = m_store ? m_store->preferences().profile.title() : QString();
    const Result<void> copiedNow =
        m_services->pasteboard().copyText(AgentPrompt::troubleshooting(profile));
    m_copied = copiedNow.ok();
    m_copyFailure = copiedNow.ok() ? QString() : copiedNow.message();
    Q_EMIT copyChanged();
    // Each copy waits on its own; the first wait to end turns the label back.
    m_services->defer()(copiedMilliseconds, this, [this] {
        m_copied = false;
        m_copyFailure.clear();
        Q_EMIT copyChanged();
    });
}

void RecentBlocksModel::openAllBlocked()
{
    Q_EMIT closeRequested();
    if (m_services)
        m_services->navigation().openAllBlocked();
}

} // namespace zoradur
