#include "Diagnostics/DiagnosticProbe.h"
#include "Platform/Linux/LinuxWiFiClient.h"
#include "Platform/Linux/LinuxWiFiRadio.h"
#include "Platform/Linux/Nl80211.h"

#include "NetlinkMessages.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

#include <linux/genetlink.h>
#include <linux/nl80211.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// nl80211 messages as the kernel sends them: a generic netlink header and attributes.
constexpr quint16 family = 0x1c;

QByteArray genl(quint8 command, const QByteArray &attributes, quint16 type = family)
{
    genlmsghdr header{};
    header.cmd = command;
    header.version = 1;
    return netlink::message(type, netlink::bytesOf(header) + attributes);
}

QByteArray u32(quint16 type, quint32 value)
{
    return netlink::attribute(type, netlink::bytesOf(value));
}

QByteArray u8(quint16 type, qint8 value)
{
    return netlink::attribute(type, netlink::bytesOf(value));
}

QByteArray text(quint16 type, const char *value)
{
    return netlink::attribute(type, QByteArray(value) + '\0');
}

QByteArray element(quint8 id, const QByteArray &body)
{
    return QByteArray(1, char(id)) + char(body.size()) + body;
}

const QByteArray apAddress = QByteArray::fromHex("a42bb0112233");

// An RSN element offering the given key managements with CCMP.
QByteArray rsn(std::initializer_list<quint8> akms)
{
    QByteArray body = QByteArray::fromHex("0100" "000fac04" "0100" "000fac04");
    body += char(akms.size());
    body += '\0';
    for (const quint8 akm : akms)
        body += QByteArray::fromHex("000fac") + char(akm);
    body += QByteArray::fromHex("0000");
    return element(48, body);
}

QByteArray bss(quint32 frequency, qint32 signal, quint16 capability, const QByteArray &elements,
               bool joined = false)
{
    QByteArray fields = netlink::attribute(NL80211_BSS_BSSID, apAddress)
        + u32(NL80211_BSS_FREQUENCY, frequency)
        + netlink::attribute(NL80211_BSS_SIGNAL_MBM, netlink::bytesOf(signal))
        + netlink::attribute(NL80211_BSS_BEACON_INTERVAL, netlink::bytesOf(quint16(100)))
        + netlink::attribute(NL80211_BSS_CAPABILITY, netlink::bytesOf(capability))
        + netlink::attribute(NL80211_BSS_INFORMATION_ELEMENTS, elements);
    if (joined)
        fields += u32(NL80211_BSS_STATUS, NL80211_BSS_STATUS_ASSOCIATED);
    return genl(NL80211_CMD_NEW_SCAN_RESULTS, netlink::attribute(NL80211_ATTR_BSS, fields));
}

const QByteArray homeElements = element(0, "Lumen") + rsn({2, 8})
    + element(61, QByteArray::fromHex("240500000000000000000000000000000000000000"))
    + element(192, QByteArray::fromHex("012a00fcff"));

} // namespace

TEST(WiFiRadio, ReadsTheJoinedLinkFromTheKernelsReplies)
{
    const QByteArray interface = genl(
        NL80211_CMD_NEW_INTERFACE,
        u32(NL80211_ATTR_IFINDEX, 3) + text(NL80211_ATTR_IFNAME, "wlp2s0")
            + u32(NL80211_ATTR_WIPHY, 0) + u32(NL80211_ATTR_WIPHY_FREQ, 5180)
            + u32(NL80211_ATTR_CHANNEL_WIDTH, NL80211_CHAN_WIDTH_80)
            + u32(NL80211_ATTR_WIPHY_TX_POWER_LEVEL, 2000)
            + netlink::attribute(NL80211_ATTR_SSID, "Lumen"));
    const QByteArray rate = u32(NL80211_RATE_INFO_BITRATE32, 8667) + u8(NL80211_RATE_INFO_VHT_MCS, 9);
    const QByteArray station = genl(
        NL80211_CMD_NEW_STATION,
        netlink::attribute(NL80211_ATTR_MAC, apAddress)
            + netlink::attribute(NL80211_ATTR_STA_INFO,
                                 u8(NL80211_STA_INFO_SIGNAL, -61)
                                     + netlink::attribute(NL80211_STA_INFO_TX_BITRATE, rate)));
    const auto survey = [](quint32 frequency, qint8 noise, bool inUse) {
        QByteArray info = u32(NL80211_SURVEY_INFO_FREQUENCY, frequency)
            + u8(NL80211_SURVEY_INFO_NOISE, noise);
        if (inUse)
            info += netlink::attribute(NL80211_SURVEY_INFO_IN_USE, {});
        return genl(NL80211_CMD_NEW_SURVEY_RESULTS,
                    netlink::attribute(NL80211_ATTR_SURVEY_INFO, info));
    };
    const QByteArray surveys = survey(2412, -88, false) + survey(5180, -92, true);
    const QByteArray scan = bss(5180, -6100, 0x0011, homeElements, true);
    const QByteArray regulatory =
        genl(NL80211_CMD_GET_REG, text(NL80211_ATTR_REG_ALPHA2, "DE"));

    const QList<Nl80211::Interface> interfaces = Nl80211::interfaces(interface, family);
    ASSERT_EQ(interfaces.size(), 1);
    const WiFiInterfaceReading reading = Nl80211::reading(
        interfaces.constFirst(), true, Nl80211::station(station, family),
        Nl80211::surveys(surveys, family), Nl80211::bssList(scan, family).value(0),
        Nl80211::regulatoryCountry(regulatory, family));
    EXPECT_EQ(reading.interfaceName, u"wlp2s0"_s);
    EXPECT_EQ(reading.channel, 36);
    EXPECT_EQ(reading.width, WiFiChannelWidth::width80);
    EXPECT_EQ(reading.bssid, u"a4:2b:b0:11:22:33"_s);
    EXPECT_EQ(reading.noise, -92);
    EXPECT_EQ(reading.countryCode, u"DE"_s);

    const RadioSample sample = DiagnosticProbe::radioSample(reading);
    EXPECT_EQ(sample.ssid, u"Lumen"_s);
    EXPECT_EQ(sample.rssi, -61);
    EXPECT_DOUBLE_EQ(*sample.transmitMbps, 866.7);
    EXPECT_EQ(sample.band, u"5 GHz"_s);
    EXPECT_EQ(sample.standard, u"Wi-Fi 5"_s);
    EXPECT_EQ(sample.security, u"WPA2/WPA3 Personal"_s);
    EXPECT_EQ(sample.transmitPowerDBm, 20);

    // Joined to nothing, or switched off.
    Nl80211::Interface idle = interfaces.constFirst();
    idle.frequency.reset();
    EXPECT_EQ(DiagnosticProbe::radioSample(
                  Nl80211::reading(idle, true, std::nullopt, {}, std::nullopt, std::nullopt)),
              RadioSample());
    EXPECT_EQ(DiagnosticProbe::radioSample(Nl80211::reading(interfaces.constFirst(), false,
                                                            std::nullopt, {}, std::nullopt,
                                                            std::nullopt))
                  .radioOff,
              true);
}

TEST(WiFiRadio, ScanResultsNameSecurityWidthAndHiddenNetworks)
{
    const QByteArray wpaOnly = element(221, QByteArray::fromHex("0050f201" "0100" "0050f202"
                                                                "0100" "0050f202" "0100"
                                                                "0050f202"));
    const QByteArray oweTransition = element(221, QByteArray::fromHex("506f9a1c0000"));
    // A 6 GHz access point announcing 160 MHz in its HE operation element.
    const QByteArray he6 = element(255, QByteArray::fromHex("24" "000002" "00" "0000" "25" "03"
                                                            "27" "2f" "00"));
    const struct
    {
        const char *name;
        quint32 frequency;
        quint16 capability;
        QByteArray elements;
        QSet<int> modes;
        WiFiChannelWidth width;
        std::optional<QString> ssid;
    } rows[] = {
        {"WPA2 and WPA3 at 80 MHz", 5180, 0x11, homeElements, {4, 11}, WiFiChannelWidth::width80,
         u"Lumen"_s},
        {"old WPA", 2437, 0x11, element(0, "Cafe") + wpaOnly, {2}, WiFiChannelWidth::other,
         u"Cafe"_s},
        {"WEP", 2437, 0x11, element(0, "Old"), {1}, WiFiChannelWidth::other, u"Old"_s},
        {"open with an Enhanced Open twin", 2437, 0x01, element(0, "") + oweTransition, {0, 15},
         WiFiChannelWidth::other, std::nullopt},
        {"6 GHz", 6135, 0x11, element(0, "Six") + rsn({8}) + he6, {11},
         WiFiChannelWidth::width160, u"Six"_s},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QList<Nl80211::Bss> found =
            Nl80211::bssList(bss(row.frequency, -5000, row.capability, row.elements), family);
        ASSERT_EQ(found.size(), 1);
        const ScannedNetwork network = Nl80211::scanned(found.constFirst(), {});
        EXPECT_EQ(network.securityModes, row.modes);
        EXPECT_EQ(network.width, row.width);
        EXPECT_EQ(network.ssid, row.ssid);
        EXPECT_EQ(network.rssi, -50);
    }
}

TEST(WiFiRadio, NamesTheMulticastGroupsOfTheFamily)
{
    const auto group = [](quint16 index, const char *name, quint32 id) {
        return netlink::attribute(index, text(CTRL_ATTR_MCAST_GRP_NAME, name)
                                             + u32(CTRL_ATTR_MCAST_GRP_ID, id));
    };
    const QByteArray reply = genl(
        CTRL_CMD_NEWFAMILY,
        netlink::attribute(CTRL_ATTR_FAMILY_ID, netlink::bytesOf(family))
            + netlink::attribute(CTRL_ATTR_MCAST_GROUPS,
                                 group(1, "config", 5) + group(2, "scan", 6) + group(3, "mlme", 8)),
        GENL_ID_CTRL);
    EXPECT_EQ(Nl80211::multicastGroup(reply, "mlme"), 8u);
    EXPECT_EQ(Nl80211::multicastGroup(reply, "config"), 5u);
    EXPECT_EQ(Nl80211::multicastGroup(reply, "vendor"), std::nullopt);
    EXPECT_EQ(Nl80211::multicastGroup(reply.first(reply.size() - 8), "mlme"), std::nullopt);
}

TEST(WiFiRadio, OnThisMachine)
{
    const LinuxWiFiClient client;
    const LinuxWiFiRadio radio(client);
    if (client.interfaceNames().isEmpty()) {
        EXPECT_EQ(radio.read(), std::nullopt);
        EXPECT_TRUE(radio.supportedBands().isEmpty());
        GTEST_SKIP() << "no Wi-Fi interface here";
    }
    const std::optional<WiFiInterfaceReading> reading = radio.read();
    ASSERT_TRUE(reading);
    EXPECT_TRUE(client.interfaceNames().contains(reading->interfaceName));
}
