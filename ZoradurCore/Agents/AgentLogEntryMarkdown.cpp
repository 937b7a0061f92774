// The text form of one agent run: what a person pastes into a ticket, a chat or a review.

#include "AgentLogEntry.h"

#include "Models/TrafficFormat.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

QString text(const char *source)
{
    return QCoreApplication::translate("AgentRunReport", source);
}

// A bar in a name would end its table cell.
QString escaped(QString cell)
{
    return cell.replace(u'|', u"\\|"_s);
}

QString row(const QStringList &cells)
{
    return u"| "_s + cells.join(u" | "_s) + u" |"_s;
}

} // namespace

QString AgentLogEntry::markdown(bool flaggedOnly, bool reviewOnly, const QLocale &locale,
                                const QTimeZone &zone) const
{
    QStringList lines;
    lines.append(u"## "_s + title());
    lines.append(QString());

    const QString ending = end ? timeText(*end, locale, zone) : text("running");
    lines.append(dateTimeText(start, locale, zone) + u" – "_s + ending + u" · "_s
                 + hostCountText() + u" · ↑ "_s + TrafficFormat::bytes(sent, locale)
                 + u" ↓ "_s + TrafficFormat::bytes(received, locale));
    lines.append(QString());

    QList<AgentHostSummary> shown;
    for (const AgentHostSummary &summary : hosts) {
        const bool wanted = reviewOnly    ? summary.needsReview()
                            : flaggedOnly ? summary.isFlagged()
                                          : true;
        if (wanted)
            shown.append(summary);
    }
    if (shown.isEmpty()) {
        lines.append(reviewOnly    ? text("Nothing to review in this session.")
                     : flaggedOnly ? text("Nothing flagged.")
                                   : text("No connections recorded."));
    } else {
        lines.append(row({text("Process"), text("Host"), text("Port"), text("Sent"),
                          text("Received"), text("Connections"), text("Notes")}));
        lines.append(u"|---|---|---|--:|--:|--:|---|"_s);
        for (const AgentHostSummary &summary : std::as_const(shown)) {
            QString host = summary.host;
            if (summary.nameSource == u"reverse")
                host += text(" (reverse DNS)");
            lines.append(row({escaped(summary.process), escaped(host),
                              summary.port + u'/' + summary.transport,
                              TrafficFormat::bytes(summary.sent, locale),
                              TrafficFormat::bytes(summary.received, locale),
                              QString::number(summary.connections),
                              escaped(summary.flagText())}));
        }
    }

    if (unmatchedSent > 0 || unmatchedReceived > 0) {
        lines.append(QString());
        lines.append(text("Also ↑ %1 ↓ %2 on connections that closed before Zoradur saw where "
                          "they went.")
                         .arg(TrafficFormat::bytes(unmatchedSent, locale),
                              TrafficFormat::bytes(unmatchedReceived, locale)));
    }
    lines.append(QString());
    lines.append(text("Recorded by Zoradur from this computer’s own network statistics. Hosts are "
                      "named from the Zoradur filter, local lookups of well-known hosts, or "
                      "reverse DNS."));
    return lines.join(u'\n');
}

} // namespace zoradur
