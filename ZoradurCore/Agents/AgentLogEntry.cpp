#include "AgentLogEntry.h"

#include "FilterModel/AgentHost.h"
#include "Models/Saturating.h"
#include "Models/TrafficFormat.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <numeric>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

QString text(const char *source)
{
    return QCoreApplication::translate("AgentLogEntry", source);
}

} // namespace

QString AgentHostSummary::id() const
{
    QString text = process + u'|' + host + u'|' + port + u'|' + transport;
    if (blocked)
        text += "|blocked"_L1;
    return text;
}

bool AgentHostSummary::needsReview() const
{
    return flags.contains(AgentHostFlag::blocked) || flags.contains(AgentHostFlag::largeUpload)
        || (sent > 0 && flags.contains(AgentHostFlag::shareOrTunnel));
}

QString AgentHostSummary::flagLabel(AgentHostFlag flag) const
{
    switch (flag) {
    case AgentHostFlag::blocked:
        if (blockedBy)
            return AgentHostFlags::title(flag) + u": "_s + *blockedBy;
        break;
    case AgentHostFlag::shareOrTunnel:
        if (category)
            return *category;
        break;
    default:
        break;
    }
    return AgentHostFlags::title(flag);
}

QString AgentHostSummary::flagText() const
{
    QStringList parts;
    for (const AgentHostFlag flag : flags)
        parts.append(flagLabel(flag));
    return parts.join(u", "_s);
}

QString AgentLogEntry::displayName() const
{
    return AgentHost::label(agent, hostApp);
}

QString AgentLogEntry::title() const
{
    if (!project)
        return displayName();
    return displayName() + u" · "_s + *project;
}

QString AgentLogEntry::hostCountText(qint64 count)
{
    if (count == 1)
        return text("1 host");
    return text("%1 hosts").arg(count);
}

QString AgentLogEntry::sentText(const QLocale &locale) const
{
    return text("%1 sent since it started").arg(TrafficFormat::bytes(sent, locale));
}

QString AgentLogEntry::sentShortText(const QLocale &locale) const
{
    return text("%1 since start").arg(TrafficFormat::bytes(sent, locale));
}

QString AgentLogEntry::menuLine(const QLocale &locale) const
{
    return QStringList{displayName(), hostCountText(), sentText(locale)}.join(u" · "_s);
}

qint64 AgentLogEntry::reviewHostCount() const
{
    QSet<QString> names;
    for (const AgentHostSummary &row : hosts) {
        if (row.needsReview())
            names.insert(row.host.toLower());
    }
    return names.size();
}

QList<std::pair<QString, QList<AgentHostSummary>>> AgentLogEntry::hostsByProcess() const
{
    QList<std::pair<QString, QList<AgentHostSummary>>> groups;
    QHash<QString, qsizetype> positions;
    QList<quint64> sums;
    for (const AgentHostSummary &row : hosts) {
        auto found = positions.constFind(row.process);
        if (found == positions.cend()) {
            found = positions.insert(row.process, groups.size());
            groups.append({row.process, {}});
            sums.append(0);
        }
        groups[*found].second.append(row);
        sums[*found] = saturatingAdd(sums[*found], row.sent);
    }
    QList<qsizetype> order(groups.size());
    std::iota(order.begin(), order.end(), 0);
    std::ranges::stable_sort(order, [&](qsizetype a, qsizetype b) {
        if (sums[a] != sums[b])
            return sums[a] > sums[b];
        return groups[a].first < groups[b].first;
    });
    QList<std::pair<QString, QList<AgentHostSummary>>> sorted;
    sorted.reserve(groups.size());
    for (const qsizetype index : order)
        sorted.append(std::move(groups[index]));
    return sorted;
}

QString AgentLogEntry::dateTimeText(Date date, const QLocale &locale, const QTimeZone &zone)
{
    // The locale's long date without its weekday and with the month abbreviated, then the
    // short time: "3 Dec 2025 14:05" or "Dec 3, 2025 2:05 PM".
    QString pattern = locale.dateFormat(QLocale::LongFormat);
    pattern.remove(QRegularExpression(u"d{4}[,.\\s]*"_s));
    pattern.replace(QRegularExpression(u"M{4}"_s), u"MMM"_s);
    const QDateTime local = date.toDateTime().toTimeZone(zone);
    return locale.toString(local.date(), pattern.trimmed()) + u' '
        + locale.toString(local.time(), QLocale::ShortFormat);
}

QString AgentLogEntry::timeText(Date date, const QLocale &locale, const QTimeZone &zone)
{
    return locale.toString(date.toDateTime().toTimeZone(zone).time(), QLocale::ShortFormat);
}

} // namespace zoradur
