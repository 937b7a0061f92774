#pragma once

#include "CommandResult.h"
#include "DiagnosticSnapshot.h"
#include "NearbyNetwork.h"

#include "ExitPath/ExitPath.h"
#include "Models/Result.h"
#include "Models/SerialQueue.h"
#include "Platform/InterfaceAddresses.h"
#include "Platform/WiFiScanner.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zoradur {

class Clock;
class ConnectionChecks;
class CurrentRoute;
class DiagnosticTools;
class ExitPathSource;
class InterfaceKinds;
class RouteLookup;
class WiFiRadio;
struct RouteSnapshot;

// Measures the connection: reads the Wi-Fi radio, scans for networks, pings hosts, and takes
// whole diagnostic samples. Readings of the radio, scans and the blocking reads of a sample
// run one at a time on the probe's own queue; pings and tool runs go on beside them. Every
// answer comes back on the probe's thread, once, unless its `context` has gone. Each owner
// holds a probe of its own.
class DiagnosticProbe : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        DiagnosticTools &tools;
        const WiFiRadio &radio;
        WiFiScanner &scanner;
        ExitPathSource &exitPaths;
        ConnectionChecks &checks;
        // The links with their routers: the physical route under a tunnel, the service names,
        // the gateway's hardware address.
        const CurrentRoute &route;
        // Which interface the kernel sends IPv4 internet traffic to.
        const RouteLookup &routes;
        const InterfaceAddresses &addresses;
        const InterfaceKinds &kinds;
        const Clock &clock;
    };

    // Where the default route goes.
    struct DefaultRoute
    {
        std::optional<QString> gateway;
        std::optional<QString> interface;

        bool operator==(const DefaultRoute &) const = default;
    };

    // The physical link and router under a tunnel.
    struct PhysicalRoute
    {
        QString interface;
        QString router;

        bool operator==(const PhysicalRoute &) const = default;
    };

    // The run's fixed targets.
    static constexpr auto internetTarget = "1.1.1.1";
    static constexpr auto secondaryTarget = "8.8.8.8";
    static constexpr int internetCount = 4;
    static constexpr int secondaryCount = 2;
    static constexpr double pingInterval = 0.25;
    static constexpr double queryTimeout = 8;

    explicit DiagnosticProbe(Dependencies dependencies, QObject *parent = nullptr);
    ~DiagnosticProbe() override;

    // The joined Wi-Fi link; every field absent and `radioOff` without a Wi-Fi interface or
    // with the radio off.
    void radioSample(QObject *context, std::function<void(RadioSample)> done);
    // The networks nearby, strongest first, or why there are none: the radio is off or
    // missing, or the system stayed busy with another scan for five attempts.
    void scanNetworks(QObject *context, std::function<void(Result<QList<NearbyNetwork>>)> done);
    // The band names the hardware can use.
    void supportedBands(QObject *context, std::function<void(QSet<QString>)> done);

    // `count` pings `interval` seconds apart, each awaited at most a second. A host that is
    // neither an address nor a host name is not pinged: no samples, no loss figure.
    void ping(const QString &host, int count, double interval, QObject *context,
              std::function<void(PingResult)> done);
    // The DNS lookup timing query; its time is read with `dnsMilliseconds`.
    void dnsTimingQuery(QObject *context, std::function<void(CommandResult)> done);
    void routeQuery(QObject *context, std::function<void(CommandResult)> done);
    void serviceOrderQuery(QObject *context, std::function<void(CommandResult)> done);
    void resolverQuery(QObject *context, std::function<void(CommandResult)> done);

    // One whole sample (see DiagnosticProbeRun.cpp). Never fails: what cannot be measured is
    // missing from the sample or counts as lost.
    void sample(bool checkPortal, bool offline, std::optional<ExitPath> exitPath,
                QObject *context, std::function<void(DiagnosticSnapshot)> done);

    // Readers of tool output; what they cannot match is missing, never an error.
    [[nodiscard]] static PingResult parsePing(const QString &output, const QString &host,
                                              double interval, int sequenceBase = 0);
    [[nodiscard]] static std::optional<double> dnsMilliseconds(const QString &output);
    [[nodiscard]] static DefaultRoute parseDefaultRoute(const QString &output);
    [[nodiscard]] static std::optional<QString> serviceName(const QString &output,
                                                            const QString &device);
    // Every resolver named, each once, in ascending text order.
    [[nodiscard]] static QStringList resolvers(const QString &output);

    // The one physical link with a router: the primary one when it is physical, else the
    // only one; none when no link or two different ones qualify.
    [[nodiscard]] static std::optional<PhysicalRoute>
    physicalRoute(const std::optional<RouteSnapshot> &snapshot, const InterfaceKinds &kinds);
    [[nodiscard]] static LinkAddressState
    linkAddressState(const QString &interfaceName,
                     const std::optional<QList<InterfaceAddress>> &addresses);
    // Whether ping may be asked about the text: an IP address, or a host name.
    [[nodiscard]] static bool isPingable(const QString &host);

    // The Wi-Fi readings as the samples and scans keep them.
    [[nodiscard]] static RadioSample radioSample(const std::optional<WiFiInterfaceReading> &reading);
    [[nodiscard]] static NearbyNetwork nearbyNetwork(const ScannedNetwork &network, int position);
    // "2.4 GHz", "5 GHz", "6 GHz"; none for another band.
    [[nodiscard]] static std::optional<QString> bandName(WiFiChannelBand band);

private:
    friend class ProbeRun;

    Dependencies m_dependencies;
    // The probe's own executor: radio readings, scans and the blocking reads of a sample.
    SerialQueue m_queue{QStringLiteral("co.orvel.zoradur.diagnostics.probe")};
};

// How crowded a channel is for a network on it: each network of the band whose channel
// overlaps adds its signal above -100 dBm, weighted by how close it sits.
[[nodiscard]] double channelCrowding(int channel, const QString &band,
                                     const QList<NearbyNetwork> &networks);

} // namespace zoradur
