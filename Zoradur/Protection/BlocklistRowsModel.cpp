#include "BlocklistRowsModel.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

void BlocklistRowsModel::setRows(const QList<BlocklistStatus::Row> &rows, Date now)
{
    QStringList statuses;
    for (const BlocklistStatus::Row &row : rows)
        statuses.append(row.statusText(now));
    if (rows == m_rows && statuses == m_statuses)
        return;
    beginResetModel();
    m_rows = rows;
    m_statuses = statuses;
    endResetModel();
}

int BlocklistRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant BlocklistRowsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const BlocklistStatus::Row &row = m_rows.at(index.row());
    switch (role) {
    case IdRole:
        return row.id;
    case NameRole:
        return row.name;
    case StatusRole:
        return m_statuses.at(index.row());
    case FailedRole:
        return row.error.has_value();
    case TipRole:
        return tip(row);
    case OnRole:
        return row.on;
    default:
        return {};
    }
}

QHash<int, QByteArray> BlocklistRowsModel::roleNames() const
{
    return {{IdRole, "id"},         {NameRole, "name"}, {StatusRole, "status"},
            {FailedRole, "failed"}, {TipRole, "tip"},   {OnRole, "on"}};
}

QString BlocklistRowsModel::tip(const BlocklistStatus::Row &row)
{
    if (!row.skipped || *row.skipped < 1)
        return row.url;
    return row.url + u'\n'
        + QCoreApplication::translate("ProtectionSettingsGroup",
                                      "%1 lines skipped (rules Zoradur can’t use)")
              .arg(*row.skipped);
}

} // namespace zoradur
