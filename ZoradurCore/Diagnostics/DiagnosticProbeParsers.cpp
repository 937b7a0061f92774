// The readers of tool output and system state that turn them into the facts of a sample.
#include "DiagnosticProbe.h"

#include "RegexCaptures.h"

#include "Explainer/PlausibleHost.h"
#include "FilterModel/AddressRange.h"
#include "Platform/CurrentRoute.h"
#include "Platform/InterfaceKinds.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>
#include <charconv>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

bool isDigitOrPoint(QChar c)
{
    return (c >= u'0' && c <= u'9') || c == u'.';
}

// The captures are digits and points: read as the C library reads them, the whole text or
// nothing, without a detour through a locale.
std::optional<double> number(QStringView text)
{
    std::array<char, 64> digits;
    if (text.size() > qsizetype(digits.size())) {
        bool ok = false;
        const double value = text.toDouble(&ok);
        return ok ? std::optional<double>(value) : std::nullopt;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!isDigitOrPoint(c))
            return std::nullopt;
        digits[std::size_t(i)] = char(c.unicode());
    }
    double value = 0;
    const char *end = digits.data() + text.size();
    const auto [stopped, error] = std::from_chars(digits.data(), end, value);
    if (error != std::errc() || stopped != end)
        return std::nullopt;
    return value;
}

std::optional<QString> firstCapture(const QString &pattern, const QString &text)
{
    const QStringList captures = regexCaptures(pattern, text);
    return captures.isEmpty() ? std::nullopt : std::optional<QString>(captures.constFirst());
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// What "\\s" matches in the patterns: the ASCII white space.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

qsizetype runOf(const QString &text, qsizetype from, bool (*take)(QChar))
{
    qsizetype end = from;
    while (end < text.size() && take(text[end]))
        ++end;
    return end;
}

// A ping's reply lines are read by hand rather than through the regular expressions, which
// cost a match object each and make a long ping slow to read. They find exactly what
// "time[=<]([0-9.]+)\\s*ms" and "icmp_seq=([0-9]+).*?time[=<]" find: the tests and the fuzz
// target hold the two readings side by side.
template<typename Take>
void eachReplyTime(const QString &text, Take take)
{
    qsizetype from = 0;
    for (;;) {
        const qsizetype found = text.indexOf(u"time"_s, from);
        if (found < 0)
            return;
        from = found + 1;
        const qsizetype sign = found + 4;
        if (sign >= text.size() || (text[sign] != u'=' && text[sign] != u'<'))
            continue;
        const qsizetype end = runOf(text, sign + 1, isDigitOrPoint);
        if (end == sign + 1)
            continue;
        const qsizetype unit = runOf(text, end, isBlank);
        if (QStringView(text).sliced(unit).startsWith(u"ms")) {
            take(QStringView(text).sliced(sign + 1, end - sign - 1));
            from = unit + 2;
        }
    }
}

template<typename Take>
void eachSequenceNumber(const QString &text, Take take)
{
    qsizetype from = 0;
    for (;;) {
        const qsizetype found = text.indexOf(u"icmp_seq="_s, from);
        if (found < 0)
            return;
        from = found + 1;
        const qsizetype start = found + 9;
        const qsizetype end = runOf(text, start, isDigit);
        if (end == start)
            continue;
        // The nearest "time=" or "time<" before the line ends.
        const qsizetype lineEnd = text.indexOf(u'\n', end);
        const qsizetype limit = lineEnd < 0 ? text.size() : lineEnd;
        for (qsizetype at = text.indexOf(u"time"_s, end); at >= 0 && at + 5 <= limit;
             at = text.indexOf(u"time"_s, at + 1)) {
            if (text[at + 4] == u'=' || text[at + 4] == u'<') {
                take(QStringView(text).sliced(start, end - start));
                from = at + 5;
                break;
            }
        }
    }
}

bool isRouterAddress(const std::optional<QString> &router)
{
    return router && AddressRange::addressBytes(*router).has_value();
}

} // namespace

PingResult DiagnosticProbe::parsePing(const QString &output, const QString &host, double interval,
                                      int sequenceBase)
{
    PingResult result;
    result.host = host;
    eachReplyTime(output, [&result](QStringView capture) {
        if (const std::optional<double> milliseconds = number(capture))
            result.samples.append(*milliseconds);
    });
    // The summary closes the output: the pattern is looked for from the line of its first
    // "% packet loss" on, which finds the same first match (a number never spans lines)
    // without trying every reply line's digits.
    if (const qsizetype summary = output.indexOf(u"% packet loss"_s); summary >= 0) {
        const QString tail = output.sliced(output.lastIndexOf(u'\n', summary) + 1);
        forEachCapture(u"([0-9.]+)% packet loss"_s, tail, [&result](QStringView capture) {
            result.lossPercent = number(capture);
            return false;
        });
    }
    QList<double> sequence;
    eachSequenceNumber(output, [&sequence](QStringView capture) {
        if (const std::optional<double> value = number(capture))
            sequence.append(*value);
    });
    if (sequence.size() == result.samples.size()) {
        QList<double> offsets;
        offsets.reserve(sequence.size());
        for (const double value : sequence)
            offsets.append((value - sequenceBase) * interval);
        result.sampleOffsets = offsets;
    }
    return result;
}

std::optional<double> DiagnosticProbe::dnsMilliseconds(const QString &output)
{
    const std::optional<QString> time = firstCapture(u"Query time: ([0-9.]+) msec"_s, output);
    return time ? number(*time) : std::nullopt;
}

DiagnosticProbe::DefaultRoute DiagnosticProbe::parseDefaultRoute(const QString &output)
{
    return {firstCapture(u"gateway:\\s+([^\\s]+)"_s, output),
            firstCapture(u"interface:\\s+(\\S+)"_s, output)};
}

std::optional<QString> DiagnosticProbe::serviceName(const QString &output, const QString &device)
{
    static const QRegularExpression newline(u"[\\r\\n\\x{2028}\\x{2029}\\x0b\\x0c\\x85]"_s);
    const QString deviceMark = u"Device: "_s + device + u')';
    std::optional<QString> candidate;
    for (const QString &line : output.split(newline)) {
        if (line.startsWith(u'(') && line.contains(u')') && !line.contains(u"Hardware Port:"_s))
            candidate = line.sliced(line.indexOf(u')') + 1).trimmed();
        else if (line.contains(deviceMark))
            return candidate;
    }
    return std::nullopt;
}

QStringList DiagnosticProbe::resolvers(const QString &output)
{
    QStringList found = regexCaptures(u"nameserver\\[[0-9]+\\] : ([^\\s]+)"_s, output);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

std::optional<DiagnosticProbe::PhysicalRoute>
DiagnosticProbe::physicalRoute(const std::optional<RouteSnapshot> &snapshot,
                               const InterfaceKinds &kinds)
{
    if (!snapshot)
        return std::nullopt;
    const auto qualifies = [&](const RouteSnapshot::Service &service) {
        return service.interfaceName && kinds.isPhysical(*service.interfaceName)
            && isRouterAddress(service.router);
    };
    if (snapshot->ipv4PrimaryInterface) {
        for (const RouteSnapshot::Service &service : snapshot->services) {
            if (service.interfaceName == snapshot->ipv4PrimaryInterface && qualifies(service))
                return PhysicalRoute{*service.interfaceName, *service.router};
        }
    }
    // Without a physical primary link, one physical link with a router is the answer; two
    // make the physical network ambiguous.
    QList<PhysicalRoute> candidates;
    for (const RouteSnapshot::Service &service : snapshot->services) {
        const PhysicalRoute candidate{service.interfaceName.value_or(QString()),
                                      service.router.value_or(QString())};
        if (qualifies(service) && !candidates.contains(candidate))
            candidates.append(candidate);
    }
    return candidates.size() == 1 ? std::optional<PhysicalRoute>(candidates.constFirst())
                                  : std::nullopt;
}

LinkAddressState
DiagnosticProbe::linkAddressState(const QString &interfaceName,
                                  const std::optional<QList<InterfaceAddress>> &addresses)
{
    if (!addresses || addresses->isEmpty())
        return LinkAddressState::none;
    QStringList ipv4;
    bool globalIPv6 = false;
    for (const InterfaceAddress &address : *addresses) {
        if (address.interfaceName != interfaceName)
            continue;
        if (address.family == InterfaceAddress::Family::ipv4)
            ipv4.append(address.address);
        else if (!address.address.toLower().startsWith(u"fe80"_s))
            globalIPv6 = true;
    }
    return classifyLinkAddress(ipv4, globalIPv6);
}

bool DiagnosticProbe::isPingable(const QString &host)
{
    // An address may carry the zone of the link it is on ("fe80::1%wlp2s0").
    const qsizetype zone = host.indexOf(u'%');
    if (zone < 0)
        return isPlausibleHost(host);
    const QStringView address = QStringView(host).first(zone);
    const QStringView link = QStringView(host).sliced(zone + 1);
    return AddressRange::addressBytes(address).has_value() && isPlausibleHost(address)
        && isPlausibleHost(link);
}

double channelCrowding(int channel, const QString &band, const QList<NearbyNetwork> &networks)
{
    double crowding = 0;
    for (const NearbyNetwork &network : networks) {
        if (network.band != band)
            continue;
        const int distance = std::abs(network.channel - channel);
        int span = network.widthMHz / 5;
        bool counts = false;
        if (band == u"2.4 GHz"_s && network.widthMHz < 20) {
            span = 4;
            counts = distance <= 3;
        } else if (band != u"2.4 GHz"_s && network.widthMHz < 5) {
            span = 1;
            counts = distance == 0;
        } else {
            counts = distance < span;
        }
        if (counts)
            crowding += (1 - double(distance) / span) * std::max(1, network.rssi + 100);
    }
    return crowding;
}

} // namespace zoradur
