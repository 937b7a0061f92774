#include "AgentHostTableModel.h"

#include "Models/TrafficFormat.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

AgentHostTableModel::AgentHostTableModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

AgentHostTableModel::Line AgentHostTableModel::hostLine(const AgentHostSummary &host,
                                                        qsizetype position,
                                                        const QLocale &locale,
                                                        const QTimeZone &zone)
{
    Line line;
    line.process = host.process;
    line.host = host.host;
    line.reverse = host.nameSource == u"reverse";
    line.addresses = host.addresses.join(u", "_s);
    line.port = host.port + u'/' + host.transport;
    line.portWarning = host.flags.contains(AgentHostFlag::plainHTTP);
    line.sent = TrafficFormat::bytes(host.sent, locale);
    line.sentWarning = host.flags.contains(AgentHostFlag::largeUpload);
    line.received = TrafficFormat::bytes(host.received, locale);
    line.connections = QString::number(host.connections);
    line.lastSeen = AgentLogEntry::timeText(host.last, locale, zone);
    QStringList warnings;
    QStringList marks;
    QStringList explanations;
    for (const AgentHostFlag flag : host.flags) {
        const bool mark = flag == AgentHostFlag::newHost || flag == AgentHostFlag::addressOnly;
        (mark ? marks : warnings).append(host.flagLabel(flag));
        explanations.append(AgentHostFlags::explanation(flag));
    }
    line.warnings = warnings.join(u", "_s);
    line.warningsNeedReview = host.needsReview();
    line.marks = marks.join(u", "_s);
    line.notesTip = explanations.join(u'\n');
    line.striped = position % 2 == 1;
    line.blocked = host.flags.contains(AgentHostFlag::blocked);
    QStringList spoken{line.host, line.port, line.sent, line.received, line.connections,
                       line.lastSeen, line.warnings, line.marks};
    spoken.removeAll(QString());
    line.spoken = spoken.join(u", "_s);
    return line;
}

QList<AgentHostTableModel::Line> AgentHostTableModel::lines(const Groups &groups,
                                                            const QLocale &locale,
                                                            const QTimeZone &zone)
{
    QList<Line> lines;
    for (const auto &[process, hosts] : groups) {
        Line heading;
        heading.isGroup = true;
        heading.process = process;
        heading.count = AgentLogEntry::hostCountText(hosts.size());
        heading.spoken = process + u", "_s + heading.count;
        lines.append(heading);
        for (qsizetype position = 0; position < hosts.size(); ++position)
            lines.append(hostLine(hosts.at(position), position, locale, zone));
    }
    return lines;
}

void AgentHostTableModel::setGroups(const Groups &groups)
{
    QList<Line> fresh = lines(groups);
    if (fresh == m_lines)
        return;
    beginResetModel();
    m_lines = std::move(fresh);
    endResetModel();
}

int AgentHostTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant AgentHostTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const Line &line = m_lines.at(index.row());
    switch (role) {
    case IsGroupRole:
        return line.isGroup;
    case ProcessRole:
        return line.process;
    case CountRole:
        return line.count;
    case HostRole:
        return line.host;
    case ReverseRole:
        return line.reverse;
    case AddressesRole:
        return line.addresses;
    case PortRole:
        return line.port;
    case PortWarningRole:
        return line.portWarning;
    case SentRole:
        return line.sent;
    case SentWarningRole:
        return line.sentWarning;
    case ReceivedRole:
        return line.received;
    case ConnectionsRole:
        return line.connections;
    case LastSeenRole:
        return line.lastSeen;
    case WarningsRole:
        return line.warnings;
    case WarningsNeedReviewRole:
        return line.warningsNeedReview;
    case MarksRole:
        return line.marks;
    case NotesTipRole:
        return line.notesTip;
    case StripedRole:
        return line.striped;
    case BlockedRole:
        return line.blocked;
    case SpokenRole:
        return line.spoken;
    default:
        return {};
    }
}

QHash<int, QByteArray> AgentHostTableModel::roleNames() const
{
    return {{IsGroupRole, "isGroup"},
            {ProcessRole, "process"},
            {CountRole, "count"},
            {HostRole, "host"},
            {ReverseRole, "reverse"},
            {AddressesRole, "addresses"},
            {PortRole, "port"},
            {PortWarningRole, "portWarning"},
            {SentRole, "sent"},
            {SentWarningRole, "sentWarning"},
            {ReceivedRole, "received"},
            {ConnectionsRole, "connections"},
            {LastSeenRole, "lastSeen"},
            {WarningsRole, "warnings"},
            {WarningsNeedReviewRole, "warningsNeedReview"},
            {MarksRole, "marks"},
            {NotesTipRole, "notesTip"},
            {StripedRole, "striped"},
            {BlockedRole, "blocked"},
            {SpokenRole, "spoken"}};
}

} // namespace zoradur
