#include "Diagnostics/DiagnosticProbe.h"
#include "Diagnostics/RegexCaptures.h"

#include "ProbeRig.h"
#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using Probe = DiagnosticProbe;

} // namespace

TEST(ProbeReaders, PingRepliesLossAndOffsets)
{
    // macOS numbers its first probe 0 and prints time<1 for the quickest replies.
    const PingResult mac =
        Probe::parsePing(ProbeRig::fixture("diagnostics/ping-macos.txt"), u"gw"_s, 0.25);
    EXPECT_EQ(mac.samples, (QList<double>{2.114, 1, 3.482, 2.001}));
    EXPECT_EQ(mac.lossPercent, 0);
    EXPECT_EQ(mac.sampleOffsets, (QList<double>{0, 0.25, 0.5, 0.75}));
    EXPECT_EQ(mac.host, u"gw"_s);

    // iputils numbers from 1; a lost third probe leaves a gap.
    const PingResult linux =
        Probe::parsePing(ProbeRig::fixture("diagnostics/ping-iputils.txt"), u"1.1.1.1"_s, 0.25, 1);
    EXPECT_EQ(linux.samples, (QList<double>{12.3, 14.1, 11.8}));
    EXPECT_EQ(linux.lossPercent, 25);
    EXPECT_EQ(linux.sampleOffsets, (QList<double>{0, 0.25, 0.75}));

    const PingResult silent = Probe::parsePing(
        ProbeRig::fixture("diagnostics/ping-iputils-silent.txt"), u"10.9.9.9"_s, 0.25, 1);
    EXPECT_TRUE(silent.samples.isEmpty());
    EXPECT_EQ(silent.lossPercent, 100);
    EXPECT_EQ(silent.sampleOffsets, QList<double>());

    // A reply without a sequence number: the samples stay, the offsets cannot be told.
    const PingResult odd = Probe::parsePing(
        u"reply from x: icmp_seq=0 time=5 ms\nreply time=7 ms\n"_s, u"x"_s, 1);
    EXPECT_EQ(odd.samples, (QList<double>{5, 7}));
    EXPECT_EQ(odd.sampleOffsets, std::nullopt);
    EXPECT_EQ(odd.lossPercent, std::nullopt);
}

TEST(ProbeReaders, DnsTimeRouteServicesAndResolvers)
{
    EXPECT_EQ(Probe::dnsMilliseconds(ProbeRig::fixture("diagnostics/dig-bind9.txt")), 23);
    EXPECT_EQ(Probe::dnsMilliseconds(ProbeRig::fixture("diagnostics/dig-timeout.txt")),
              std::nullopt);

    EXPECT_EQ(Probe::parseDefaultRoute(ProbeRig::fixture("diagnostics/route-macos.txt")),
              (Probe::DefaultRoute{u"192.168.1.1"_s, u"en0"_s}));
    EXPECT_EQ(Probe::parseDefaultRoute(ProbeRig::fixture("diagnostics/route-macos-tunnel.txt")),
              (Probe::DefaultRoute{std::nullopt, u"utun4"_s}));
    EXPECT_EQ(Probe::parseDefaultRoute(u"route: writing to routing socket: not in table"_s),
              Probe::DefaultRoute());

    const QString order = ProbeRig::fixture("diagnostics/networksetup-order-macos.txt");
    EXPECT_EQ(Probe::serviceName(order, u"en0"_s), u"Wi-Fi"_s);
    EXPECT_EQ(Probe::serviceName(order, u"en7"_s), u"USB 10/100/1000 LAN"_s);
    EXPECT_EQ(Probe::serviceName(order, u"en9"_s), std::nullopt);
    EXPECT_EQ(Probe::serviceName(u"(Hardware Port: Wi-Fi, Device: en0)"_s, u"en0"_s),
              std::nullopt);

    EXPECT_EQ(Probe::resolvers(ProbeRig::fixture("diagnostics/scutil-dns-macos.txt")),
              (QStringList{u"1.1.1.1"_s, u"192.168.1.1"_s}));
}

TEST(ProbeReaders, PhysicalRouteUnderATunnel)
{
    FakeInterfaceKinds kinds;
    using Service = RouteSnapshot::Service;
    const auto snapshot = [](QList<Service> services, std::optional<QString> primary) {
        RouteSnapshot result;
        result.services = std::move(services);
        result.ipv4PrimaryInterface = std::move(primary);
        return std::optional<RouteSnapshot>(result);
    };
    const Service wifi = ProbeRig::link(u"en0"_s, u"192.168.1.1"_s);
    const Service usb = ProbeRig::link(u"en7"_s, u"10.0.0.1"_s);
    const Service tunnel = ProbeRig::link(u"utun3"_s, u"10.8.0.1"_s);
    const Service named = ProbeRig::link(u"en5"_s, u"router.lan"_s);

    EXPECT_EQ(Probe::physicalRoute(snapshot({wifi, tunnel}, u"utun3"_s), kinds),
              (Probe::PhysicalRoute{u"en0"_s, u"192.168.1.1"_s}));
    EXPECT_EQ(Probe::physicalRoute(snapshot({wifi, usb}, std::nullopt), kinds), std::nullopt);
    EXPECT_EQ(Probe::physicalRoute(snapshot({wifi, usb}, u"en7"_s), kinds),
              (Probe::PhysicalRoute{u"en7"_s, u"10.0.0.1"_s}));
    EXPECT_EQ(Probe::physicalRoute(snapshot({wifi, wifi}, std::nullopt), kinds),
              (Probe::PhysicalRoute{u"en0"_s, u"192.168.1.1"_s}));
    EXPECT_EQ(Probe::physicalRoute(snapshot({named}, std::nullopt), kinds), std::nullopt);
    EXPECT_EQ(Probe::physicalRoute(std::nullopt, kinds), std::nullopt);
}

TEST(ProbeReaders, LinkAddressOfTheInterface)
{
    using Family = InterfaceAddress::Family;
    const QList<InterfaceAddress> addresses{{u"en0"_s, Family::ipv6, u"FE80::1"_s},
                                            {u"en0"_s, Family::ipv4, u"169.254.7.1"_s},
                                            {u"en7"_s, Family::ipv6, u"2001:db8::5"_s}};
    EXPECT_EQ(Probe::linkAddressState(u"en0"_s, addresses), LinkAddressState::selfAssigned);
    EXPECT_EQ(Probe::linkAddressState(u"en7"_s, addresses), LinkAddressState::assigned);
    EXPECT_EQ(Probe::linkAddressState(u"en0"_s, std::nullopt), LinkAddressState::none);
}

TEST(ProbeReaders, OnlyAddressesAndHostNamesArePinged)
{
    for (const QString &host : {u"192.168.1.1"_s, u"fe80::1%wlp2s0"_s, u"example.com"_s,
                                u"router.lan."_s, u"gw-1"_s}) {
        SCOPED_TRACE(host.toStdString());
        EXPECT_TRUE(Probe::isPingable(host));
    }
    for (const QString &host : {u""_s, u"-f"_s, u"--help"_s, u"a b"_s, u"x;rm"_s,
                                u"fe80::1%$(id)"_s, u"-1.1.1.1"_s, u"host%en0"_s}) {
        SCOPED_TRACE(host.toStdString());
        EXPECT_FALSE(Probe::isPingable(host));
    }

    ProbeRig rig;
    std::optional<PingResult> result;
    rig.probe.ping(u"-f"_s, 4, 0.25, &rig.probe, [&](PingResult r) { result = std::move(r); });
    ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(rig.tools.requests.isEmpty());
    EXPECT_EQ(*result, (PingResult{u"-f"_s, {}, std::nullopt, QList<double>()}));

    // A ping is awaited for its probes and three seconds more.
    result.reset();
    rig.probe.ping(u"192.168.1.1"_s, 4, 0.25, &rig.probe, [&](PingResult r) { result = r; });
    ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
    EXPECT_EQ(rig.tools.timeouts, QList<double>{7});
    EXPECT_EQ(result->samples.size(), 4);
}

TEST(ProbeReaders, RadioReadingsFollowTheirAbsentValueRules)
{
    WiFiInterfaceReading reading;
    reading.interfaceName = u"wlp2s0"_s;
    reading.poweredOn = true;
    EXPECT_EQ(Probe::radioSample(reading), RadioSample());
    EXPECT_EQ(Probe::radioSample(std::nullopt).radioOff, true);
    reading.poweredOn = false;
    EXPECT_EQ(Probe::radioSample(reading), (RadioSample{.radioOff = true}));

    reading.poweredOn = true;
    reading.channel = 37;
    reading.band = WiFiChannelBand::band6GHz;
    reading.width = WiFiChannelWidth::width160;
    reading.phyMode = 6;
    reading.rssi = 0;
    reading.noise = -95;
    reading.securityMode = 11;
    reading.transmitPowerMilliwatts = 31;
    reading.ssid = QString();
    const RadioSample sample = Probe::radioSample(reading);
    EXPECT_EQ(sample.rssi, std::nullopt);
    EXPECT_EQ(sample.noise, -95);
    EXPECT_EQ(sample.band, u"6 GHz"_s);
    EXPECT_EQ(sample.widthMHz, 160);
    EXPECT_EQ(sample.standard, u"Wi-Fi 6E"_s);
    EXPECT_EQ(sample.phyMode, u"802.11ax"_s);
    EXPECT_EQ(sample.security, u"WPA3 Personal"_s);
    EXPECT_EQ(sample.transmitPowerDBm, 15);
    EXPECT_EQ(sample.ssid, std::nullopt);
    EXPECT_EQ(sample.radioOff, std::nullopt);
}

TEST(ProbeReaders, ScannedNetworksAndCrowding)
{
    ScannedNetwork hidden;
    hidden.rssi = -70;
    hidden.securityModes = {4, 11};
    const NearbyNetwork fourth = Probe::nearbyNetwork(hidden, 3);
    EXPECT_EQ(fourth.id, u"hidden-3"_s);
    EXPECT_EQ(fourth.ssid, u"Hidden network"_s);
    EXPECT_EQ(fourth.band, u"Unknown"_s);
    EXPECT_EQ(fourth.widthMHz, 20);
    EXPECT_EQ(fourth.security, u"WPA2/WPA3 Personal"_s);

    NearbyNetwork wide;
    wide.band = u"2.4 GHz"_s;
    wide.channel = 6;
    wide.widthMHz = 40;
    wide.rssi = -50;
    EXPECT_DOUBLE_EQ(channelCrowding(5, u"2.4 GHz"_s, {wide}), 50 * (1 - 1.0 / 8));
    EXPECT_DOUBLE_EQ(channelCrowding(14, u"2.4 GHz"_s, {wide}), 0);
    wide.widthMHz = 0;
    EXPECT_DOUBLE_EQ(channelCrowding(9, u"2.4 GHz"_s, {wide}), 50 * (1 - 3.0 / 4));
    EXPECT_DOUBLE_EQ(channelCrowding(10, u"2.4 GHz"_s, {wide}), 0);
}

TEST(ProbeReaders, ScansRetryWhileTheRadioIsBusy)
{
    ProbeRig rig;
    const WiFiScanFailure busy{WiFiScanFailure::Kind::busy, u"busy"_s};
    ScannedNetwork strong;
    strong.bssid = u"aa:bb:cc:dd:ee:01"_s;
    strong.ssid = u"Lumen"_s;
    strong.rssi = -40;
    ScannedNetwork weak = strong;
    weak.bssid = u"aa:bb:cc:dd:ee:02"_s;
    weak.rssi = -80;
    rig.scanner.results = {busy, QList<ScannedNetwork>{weak, strong}};
    std::optional<Result<QList<NearbyNetwork>>> scan;
    rig.probe.scanNetworks(&rig.probe, [&](Result<QList<NearbyNetwork>> r) { scan = r; });
    ASSERT_TRUE(spinUntil([&] { return scan.has_value(); }));
    ASSERT_TRUE(scan->ok());
    EXPECT_EQ(rig.scanner.scans, 2);
    EXPECT_EQ(scan->value().constFirst().id, u"aa:bb:cc:dd:ee:01"_s);

    rig.radio.set(std::nullopt);
    scan.reset();
    rig.probe.scanNetworks(&rig.probe, [&](Result<QList<NearbyNetwork>> r) { scan = r; });
    ASSERT_TRUE(spinUntil([&] { return scan.has_value(); }));
    EXPECT_EQ(scan->message(), u"Wi-Fi is unavailable or switched off."_s);
}

TEST(ProbeReaders, ReadsRepliesAsTheirPatternsDo)
{
    // The reply reader against the patterns it stands for, on outputs that try its edges.
    const QStringList outputs{
        ProbeRig::fixture("diagnostics/ping-macos.txt"),
        ProbeRig::fixture("diagnostics/ping-iputils.txt"),
        u"time=5ms time=6 ms time= 7 ms time=.\tms time=8\r\nms uptime=9ms time<1ms"_s,
        u"icmp_seq=1 time=2 ms\nicmp_seq=2\ntime=3 ms icmp_seq= time=4 icmp_seq=3time<5ms"_s,
        u"icmp_seq=4 ttl time=x icmp_seq=5 tim time=6 msicmp_seq=66 timetime=7ms\n"_s,
        u"time=1.2.3 ms time=99"_s,
    };
    for (const QString &output : outputs) {
        SCOPED_TRACE(output.toStdString());
        const PingResult read = Probe::parsePing(output, u"h"_s, 1);
        QList<double> samples;
        for (const QString &capture : regexCaptures(u"time[=<]([0-9.]+)\\s*ms"_s, output)) {
            bool ok = false;
            if (const double value = capture.toDouble(&ok); ok)
                samples.append(value);
        }
        EXPECT_EQ(read.samples, samples);
        QList<double> sequence;
        for (const QString &capture : regexCaptures(u"icmp_seq=([0-9]+).*?time[=<]"_s, output))
            sequence.append(capture.toDouble());
        EXPECT_EQ(read.sampleOffsets.has_value(), sequence.size() == samples.size());
        if (read.sampleOffsets) {
            EXPECT_EQ(*read.sampleOffsets, sequence);
        }
    }
}
