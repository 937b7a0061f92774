#include "AppMemberModel.h"

#include "AppRowRoles.h"

namespace zoradur {

AppMemberModel::AppMemberModel(const AppListContext &context, QObject *parent)
    : KeyedListModel(parent)
    , m_context(context)
{ }

void AppMemberModel::setRows(QList<AppRowReading> rows)
{
    replaceRows(m_rows, std::move(rows), [](const AppRowReading &row) { return row.id(); });
}

int AppMemberModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AppMemberModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    return AppRowRoles::appRow(*m_rows.at(index.row()), role, m_context);
}

QHash<int, QByteArray> AppMemberModel::roleNames() const
{
    return AppRowRoles::names();
}

} // namespace zoradur
