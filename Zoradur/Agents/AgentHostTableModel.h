#pragma once

#include "Agents/AgentLogEntry.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include <utility>

namespace zoradur {

// The destinations of one agent run as the host table lays them out: a heading per process,
// then one row per destination with its cells' texts, colours and tips. Host names come from
// outside (the filter, lookups) and are shown as plain text only.
class AgentHostTableModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the agent network log panel.")

public:
    enum Role {
        IsGroupRole = Qt::UserRole + 1,
        ProcessRole,
        CountRole,
        HostRole,
        ReverseRole,
        AddressesRole,
        PortRole,
        PortWarningRole,
        SentRole,
        SentWarningRole,
        ReceivedRole,
        ConnectionsRole,
        LastSeenRole,
        WarningsRole,
        WarningsNeedReviewRole,
        MarksRole,
        NotesTipRole,
        StripedRole,
        BlockedRole,
        SpokenRole,
    };

    // One line of the table: a process heading or a destination.
    struct Line
    {
        bool isGroup = false;
        QString process;
        // The heading's "3 hosts".
        QString count;
        QString host;
        bool reverse = false;
        // The addresses behind the name, for the host's tip.
        QString addresses;
        QString port;
        bool portWarning = false;
        QString sent;
        bool sentWarning = false;
        QString received;
        QString connections;
        QString lastSeen;
        // Flags that warn ("plain HTTP", "Blocked: list"), and those that only mark ("first
        // time", "address only").
        QString warnings;
        bool warningsNeedReview = false;
        QString marks;
        QString notesTip;
        // Every second row of a group, counted from its first.
        bool striped = false;
        bool blocked = false;
        // The whole line as a screen reader says it.
        QString spoken;

        bool operator==(const Line &) const = default;
    };

    using Groups = QList<std::pair<QString, QList<AgentHostSummary>>>;

    explicit AgentHostTableModel(QObject *parent = nullptr);

    [[nodiscard]] static QList<Line> lines(const Groups &groups,
                                           const QLocale &locale = QLocale(),
                                           const QTimeZone &zone = QTimeZone::systemTimeZone());
    [[nodiscard]] static Line hostLine(const AgentHostSummary &host, qsizetype position,
                                       const QLocale &locale, const QTimeZone &zone);

    void setGroups(const Groups &groups);
    const QList<Line> &currentLines() const { return m_lines; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<Line> m_lines;
};

} // namespace zoradur
