#include "AgentIconList.h"

#include "AgentIconPaths.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

AgentIconList::AgentIconList(QObject *parent)
    : QAbstractListModel(parent)
{ }

QList<AgentIconList::Icon> AgentIconList::distinct(const QList<AgentLogEntry> &entries,
                                                   AgentIconPaths &paths)
{
    QList<Icon> icons;
    for (const AgentLogEntry &entry : entries) {
        const std::optional<QString> path = paths.iconPath(entry);
        Icon icon{path.value_or(QString()), entry.agent.left(1).toUpper(),
                  path ? *path : u"letter:"_s + entry.agent};
        if (std::ranges::none_of(icons, [&](const Icon &kept) {
                return kept.identity == icon.identity;
            }))
            icons.append(std::move(icon));
    }
    return icons;
}

qsizetype AgentIconList::shownCount(qsizetype distinct)
{
    return distinct < 4 ? distinct : 2;
}

void AgentIconList::setEntries(const QList<AgentLogEntry> &entries, AgentIconPaths &paths)
{
    const QList<Icon> all = distinct(entries, paths);
    const QList<Icon> shown = all.first(shownCount(all.size()));
    if (shown != m_shown) {
        const bool counted = shown.size() != m_shown.size();
        beginResetModel();
        m_shown = shown;
        endResetModel();
        if (counted)
            Q_EMIT countChanged();
    }
    const int extra = int(all.size() - shown.size());
    if (extra != m_extra) {
        m_extra = extra;
        Q_EMIT extraChanged();
    }
}

int AgentIconList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant AgentIconList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const Icon &icon = m_shown.at(index.row());
    switch (role) {
    case PathRole:
        return icon.path;
    case LetterRole:
        return icon.letter;
    case IdentityRole:
        return icon.identity;
    default:
        return {};
    }
}

QHash<int, QByteArray> AgentIconList::roleNames() const
{
    return {{PathRole, "path"}, {LetterRole, "letter"}, {IdentityRole, "identity"}};
}

} // namespace zoradur
