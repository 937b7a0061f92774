#include "AgentSessionListModel.h"

namespace zoradur {

AgentSessionListModel::AgentSessionListModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

void AgentSessionListModel::setRows(QList<Row> rows)
{
    if (rows == m_rows)
        return;
    // The same runs in the same order change in place, so the column keeps its scroll.
    const bool sameRuns = rows.size() == m_rows.size()
        && std::ranges::equal(rows, m_rows, {}, &Row::id, &Row::id);
    if (!sameRuns) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    m_rows = std::move(rows);
    Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
}

int AgentSessionListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AgentSessionListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case TitleRole:
        return row.title;
    case SummaryRole:
        return row.summary;
    case RunningRole:
        return row.running;
    case ReviewCountRole:
        return row.reviewCount;
    case ShownRole:
        return row.shown;
    default:
        return {};
    }
}

QHash<int, QByteArray> AgentSessionListModel::roleNames() const
{
    return {{TitleRole, "title"},
            {SummaryRole, "summary"},
            {RunningRole, "running"},
            {ReviewCountRole, "reviewCount"},
            {ShownRole, "shown"}};
}

} // namespace zoradur
