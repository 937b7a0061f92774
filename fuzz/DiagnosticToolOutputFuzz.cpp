// What the diagnostic tools print is read by several parsers: ping, dig, the default route,
// the service order, the resolvers, the resolver file, the trace answer and the VPN service
// list. Whatever the text, each stays within it and gives only what the text holds, and the
// hand-written reader of ping's replies finds exactly what its patterns would.
#include "Diagnostics/DiagnosticProbe.h"
#include "Diagnostics/RegexCaptures.h"
#include "ExitPath/ExitPathSource.h"
#include "ExitPath/VPNApps.h"
#include "FilterModel/AddressRange.h"
#include "Platform/Linux/LinuxResolverSource.h"

#include <cmath>
#include <cstdlib>

using namespace zoradur;

namespace {

void require(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString text = QString::fromUtf8(bytes);

    // The reply reader finds what its patterns find.
    {
        const PingResult read = DiagnosticProbe::parsePing(text, QStringLiteral("h"), 1);
        QList<double> samples;
        for (const QString &capture :
             regexCaptures(QStringLiteral("time[=<]([0-9.]+)\\s*ms"), text)) {
            bool ok = false;
            if (const double value = capture.toDouble(&ok); ok)
                samples.append(value);
        }
        require(read.samples == samples);
        QList<double> sequence;
        for (const QString &capture :
             regexCaptures(QStringLiteral("icmp_seq=([0-9]+).*?time[=<]"), text)) {
            bool ok = false;
            if (const double value = capture.toDouble(&ok); ok)
                sequence.append(value);
        }
        require(read.sampleOffsets.has_value() == (sequence.size() == samples.size()));
        if (read.sampleOffsets)
            require(*read.sampleOffsets == sequence);
    }
    for (const int base : {0, 1}) {
        const PingResult ping = DiagnosticProbe::parsePing(text, QStringLiteral("h"), 0.25, base);
        require(ping.host == QStringLiteral("h"));
        for (const double sample : ping.samples)
            require(std::isfinite(sample) && sample >= 0);
        if (ping.sampleOffsets)
            require(ping.sampleOffsets->size() == ping.samples.size());
    }
    if (const std::optional<double> dns = DiagnosticProbe::dnsMilliseconds(text))
        require(*dns >= 0);

    const DiagnosticProbe::DefaultRoute route = DiagnosticProbe::parseDefaultRoute(text);
    for (const std::optional<QString> &part : {route.gateway, route.interface}) {
        if (part)
            require(!part->isEmpty() && text.contains(*part));
    }
    if (const std::optional<QString> service =
            DiagnosticProbe::serviceName(text, QStringLiteral("en0")))
        require(text.contains(*service));

    const QStringList resolvers = DiagnosticProbe::resolvers(text);
    for (qsizetype i = 1; i < resolvers.size(); ++i)
        require(resolvers[i - 1] < resolvers[i]);
    for (const QString &server : LinuxResolverSource::fromResolverFile(bytes))
        require(AddressRange::addressBytes(server).has_value());

    if (const std::optional<QString> address = ExitPathSource::parseTraceAddress(text))
        require(AddressRange::addressBytes(*address).has_value() && text.contains(*address));
    for (const QString &provider : VPNApps::parseServiceList(text))
        require(!provider.isEmpty() && text.contains(provider));
    return 0;
}
