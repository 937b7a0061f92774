#include "GoalPresetList.h"

#include "Approvals/ApprovalGoalPreset.h"

namespace zoradur {

GoalPresetList::GoalPresetList(QObject *parent)
    : QAbstractListModel(parent)
{ }

int GoalPresetList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(RawValues<ApprovalGoalPreset>::table.size());
}

QVariant GoalPresetList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ApprovalGoalPreset preset = RawValues<ApprovalGoalPreset>::table[index.row()].first;
    switch (role) {
    case SymbolRole:
        return ApprovalGoalPresets::symbol(preset);
    case TitleRole:
        return ApprovalGoalPresets::title(preset);
    case DetailRole:
        return ApprovalGoalPresets::detail(preset);
    default:
        return {};
    }
}

QHash<int, QByteArray> GoalPresetList::roleNames() const
{
    return {{SymbolRole, "symbol"}, {TitleRole, "title"}, {DetailRole, "detail"}};
}

} // namespace zoradur
