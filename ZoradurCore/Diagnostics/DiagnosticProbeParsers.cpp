// The readers of tool output and system state that turn them into the facts of a sample.
#include "DiagnosticProbe.h"

#include "RegexCaptures.h"

#include "FilterModel/AddressRange.h"
#include "Platform/CurrentRoute.h"
#include "Platform/InterfaceKinds.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

std::optional<double> number(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<QString> firstCapture(const QString &pattern, const QString &text)
{
    const QStringList captures = regexCaptures(pattern, text);
    return captures.isEmpty() ? std::nullopt : std::optional<QString>(captures.constFirst());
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
    for (const QString &capture : regexCaptures(u"time[=<]([0-9.]+)\\s*ms"_s, output)) {
        if (const std::optional<double> milliseconds = number(capture))
            result.samples.append(*milliseconds);
    }
    if (const std::optional<QString> loss = firstCapture(u"([0-9.]+)% packet loss"_s, output))
        result.lossPercent = number(*loss);
    QList<double> sequence;
    for (const QString &capture : regexCaptures(u"icmp_seq=([0-9]+).*?time[=<]"_s, output)) {
        if (const std::optional<double> value = number(capture))
            sequence.append(*value);
    }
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
    if (host.isEmpty() || host.size() > 253)
        return false;
    // An address, with an interface zone where a link-local address needs one.
    const qsizetype zone = host.indexOf(u'%');
    if (AddressRange::addressBytes(host)) {
        static const QRegularExpression zoneName(u"^[A-Za-z0-9_.-]+$"_s);
        return zone < 0 || zoneName.match(QStringView(host).sliced(zone + 1)).hasMatch();
    }
    // A host name: dot-separated labels of letters, digits and inner hyphens.
    static const QRegularExpression hostName(
        u"^(?!-)[A-Za-z0-9-]{1,63}(?<!-)(\\.(?!-)[A-Za-z0-9-]{1,63}(?<!-))*\\.?$"_s);
    return hostName.match(host).hasMatch();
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
