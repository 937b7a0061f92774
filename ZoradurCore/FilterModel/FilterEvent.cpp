#include "FilterEvent.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

class HostList
{
public:
    void add(const std::optional<QString> &candidate)
    {
        if (!candidate)
            return;
        QString host = candidate->trimmed().toLower();
        if (host.isEmpty() || host == "unknown endpoint"_L1)
            return;
        if (host.startsWith("*."_L1))
            host.remove(0, 2);
        if (host.isEmpty() || m_hosts.contains(host))
            return;
        m_hosts.append(host);
    }

    QStringList take() { return std::move(m_hosts); }

private:
    QStringList m_hosts;
};

bool allNumeric(QStringView text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.isDigit() || c.isNumber(); });
}

// "host:port" gives the host; a text with no colon, several colons (a bare IPv6 address) or a
// non-numeric tail stays whole.
QString withoutPort(const QString &text)
{
    if (text.count(u':') != 1)
        return text;
    const qsizetype colon = text.indexOf(u':');
    return allNumeric(QStringView(text).sliced(colon + 1)) ? text.first(colon) : text;
}

std::optional<QString> traceHost(const FilterReason &reason)
{
    switch (reason.kind()) {
    case FilterReason::Kind::connectionRule:
        return reason.get<ConnectionRule>().host;
    case FilterReason::Kind::protection:
        return reason.get<ProtectionDetail>().host;
    case FilterReason::Kind::siteAllowed:
    case FilterReason::Kind::blocklist:
        return reason.get<QString>();
    case FilterReason::Kind::subscribedList:
        return reason.get<FilterReason::ListEntry>().entry;
    default:
        return std::nullopt;
    }
}

} // namespace

QStringList FilterEvent::historyHosts() const
{
    HostList hosts;

    const qsizetype open = endpoint.indexOf(u'[');
    const qsizetype close = endpoint.indexOf(u']');
    if (endpoint.startsWith(u'[') && close > open)
        hosts.add(endpoint.sliced(open + 1, close - open - 1));
    else
        hosts.add(withoutPort(endpoint));

    if (protection)
        hosts.add(protection->host);

    static constexpr QStringView blocklistPrefix = u"Blocklist: ";
    static constexpr QStringView destinationPrefix = u"Destination rule: ";
    if (reason.startsWith(blocklistPrefix)) {
        hosts.add(reason.sliced(blocklistPrefix.size()));
    } else if (reason.startsWith(destinationPrefix)) {
        const QString rest = reason.sliced(destinationPrefix.size());
        hosts.add(withoutPort(rest.section(u" · "_s, 0, 0)));
    }

    if (trace) {
        for (const DecisionTrace::Match &match : trace->matches)
            hosts.add(traceHost(match.reason));
    }
    return hosts.take();
}

} // namespace zoradur
