#pragma once

#include "Agents/AgentLogEntry.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

class AgentIconPaths;

// The icons of a small overlapping row of agent runs: one per distinct icon (or per agent name
// for runs drawn as a letter tile), the first three when there are at most three, else the
// first two and a count of the rest.
class AgentIconList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the views that show agent icons.")
    // How many distinct runs the row leaves out; 0 for none.
    Q_PROPERTY(int extra READ extra NOTIFY extraChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { PathRole = Qt::UserRole + 1, LetterRole, IdentityRole };

    struct Icon
    {
        // Empty for a letter tile.
        QString path;
        // The agent's first letter in upper case.
        QString letter;
        QString identity;

        bool operator==(const Icon &) const = default;
    };

    explicit AgentIconList(QObject *parent = nullptr);

    // The distinct icons of the runs in their order, and how many of them are shown.
    [[nodiscard]] static QList<Icon> distinct(const QList<AgentLogEntry> &entries,
                                              AgentIconPaths &paths);
    [[nodiscard]] static qsizetype shownCount(qsizetype distinct);

    void setEntries(const QList<AgentLogEntry> &entries, AgentIconPaths &paths);
    const QList<Icon> &shown() const { return m_shown; }
    int extra() const { return m_extra; }
    int count() const { return int(m_shown.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void extraChanged();
    void countChanged();

private:
    QList<Icon> m_shown;
    int m_extra = 0;
};

} // namespace zoradur
