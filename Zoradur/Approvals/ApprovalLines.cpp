#include "ApprovalLines.h"

namespace zoradur {

ApprovalLines::ApprovalLines(QObject *parent)
    : QAbstractListModel(parent)
{ }

void ApprovalLines::setLines(QList<ApprovalCardText::Line> lines)
{
    if (lines == m_lines)
        return;
    const qsizetype before = m_lines.size();
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
    if (before != m_lines.size())
        Q_EMIT countChanged();
}

QStringList ApprovalLines::texts() const
{
    QStringList texts;
    for (const ApprovalCardText::Line &line : m_lines)
        texts.append(line.text);
    return texts;
}

int ApprovalLines::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant ApprovalLines::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const ApprovalCardText::Line &line = m_lines.at(index.row());
    switch (role) {
    case TextRole:
        return line.text;
    case SymbolRole:
        return line.symbol;
    case ToneRole:
        return int(line.tone);
    case IsPathRole:
        return line.isPath;
    default:
        return {};
    }
}

QHash<int, QByteArray> ApprovalLines::roleNames() const
{
    return {{TextRole, "text"}, {SymbolRole, "symbol"}, {ToneRole, "tone"}, {IsPathRole, "isPath"}};
}

} // namespace zoradur
