#include "MenuChoices.h"

namespace zoradur {

MenuChoices::MenuChoices(QObject *parent)
    : QAbstractListModel(parent)
{ }

void MenuChoices::setChoices(QList<Choice> choices)
{
    if (choices == m_choices)
        return;
    const qsizetype before = m_choices.size();
    beginResetModel();
    m_choices = std::move(choices);
    endResetModel();
    if (before != m_choices.size())
        Q_EMIT countChanged();
}

int MenuChoices::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant MenuChoices::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_choices.size())
        return {};
    const Choice &choice = m_choices.at(index.row());
    switch (role) {
    case TitleRole:
        return choice.title;
    case DividerRole:
        return choice.divider;
    case EnabledRole:
        return choice.enabled;
    case ActionRole:
        return choice.action;
    default:
        return {};
    }
}

QHash<int, QByteArray> MenuChoices::roleNames() const
{
    return {{TitleRole, "title"},
            {DividerRole, "divider"},
            {EnabledRole, "isEnabled"},
            {ActionRole, "actionId"}};
}

} // namespace zoradur
