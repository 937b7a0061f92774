#include "Platform/Linux/LinuxWiFiClient.h"

#include "FakeWiFiClient.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string_view>

#include <linux/genetlink.h>
#include <linux/netlink.h>
#include <linux/nl80211.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr quint16 nl80211Family = 0x1c;

QByteArray attribute(quint16 type, const QByteArray &payload)
{
    const nlattr header{static_cast<quint16>(NLA_HDRLEN + payload.size()), type};
    QByteArray bytes(reinterpret_cast<const char *>(&header), sizeof header);
    bytes.append(payload);
    bytes.append(QByteArray(NLA_ALIGN(payload.size()) - payload.size(), '\0'));
    return bytes;
}

template<typename Number>
QByteArray number(Number value)
{
    return QByteArray(reinterpret_cast<const char *>(&value), sizeof value);
}

// A netlink message as the kernel sends it: header, generic header, attributes.
QByteArray message(quint16 type, quint8 command, const QByteArray &attributes)
{
    nlmsghdr header{};
    header.nlmsg_len = NLMSG_HDRLEN + GENL_HDRLEN + attributes.size();
    header.nlmsg_type = type;
    header.nlmsg_seq = 1;
    genlmsghdr generic{};
    generic.cmd = command;
    generic.version = 1;
    QByteArray bytes(reinterpret_cast<const char *>(&header), NLMSG_HDRLEN);
    bytes.append(reinterpret_cast<const char *>(&generic), GENL_HDRLEN);
    bytes.append(attributes);
    return bytes;
}

QByteArray interfaceReply(const std::optional<QByteArray> &ssid)
{
    QByteArray attributes = attribute(NL80211_ATTR_IFINDEX, number<quint32>(3))
        + attribute(NL80211_ATTR_IFNAME, QByteArray("wlp2s0\0", 7))
        + attribute(NL80211_ATTR_IFTYPE, number<quint32>(NL80211_IFTYPE_STATION));
    if (ssid)
        attributes += attribute(NL80211_ATTR_SSID, *ssid);
    attributes += attribute(NL80211_ATTR_WIPHY_FREQ, number<quint32>(5180));
    return message(nl80211Family, NL80211_CMD_NEW_INTERFACE, attributes);
}

} // namespace

TEST(LinuxWiFiClient, ReadsTheFamilyOfTheWirelessConfiguration)
{
    const QByteArray reply =
        message(GENL_ID_CTRL, CTRL_CMD_NEWFAMILY,
                attribute(CTRL_ATTR_FAMILY_NAME, QByteArray("nl80211\0", 8))
                    + attribute(CTRL_ATTR_FAMILY_ID, number<quint16>(nl80211Family)));
    EXPECT_EQ(LinuxWiFiClient::familyIdentifier(reply), nl80211Family);
    EXPECT_EQ(LinuxWiFiClient::familyIdentifier(reply.first(reply.size() - 4)), std::nullopt);
}

TEST(LinuxWiFiClient, ReadsTheJoinedNetworksNameOnlyWhenItIsText)
{
    const struct
    {
        const char *name;
        QByteArray reply;
        std::optional<QString> networkName;
    } rows[] = {
        {"joined", interfaceReply(QByteArray("Caf\xc3\xa9 Lumen")), u"Café Lumen"_s},
        {"not joined", interfaceReply(std::nullopt), std::nullopt},
        {"a name that is no text", interfaceReply(QByteArray("\xff\xfe\x01", 3)), std::nullopt},
        {"a reply of another family",
         message(GENL_ID_CTRL, CTRL_CMD_NEWFAMILY,
                 attribute(NL80211_ATTR_SSID, QByteArray("Lumen"))),
         std::nullopt},
        {"a reply cut short", interfaceReply(QByteArray("Lumen")).chopped(12), std::nullopt},
        {"an attribute longer than its message",
         message(nl80211Family, NL80211_CMD_NEW_INTERFACE,
                 number(nlattr{200, NL80211_ATTR_SSID}) + QByteArray("Lumen\0\0\0", 8)),
         std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LinuxWiFiClient::joinedNetworkName(row.reply, nl80211Family), row.networkName);
    }
}

TEST(LinuxWiFiClient, ListsTheInterfacesSysfsMarksAsWireless)
{
    const test::TemporaryFolder sysfs;
    for (const QString &path :
         {u"wlp2s0/wireless"_s, u"wlx00c0ca/phy80211"_s, u"enp0s31f6/device"_s, u"lo"_s})
        ASSERT_TRUE(QDir(sysfs.path()).mkpath(path));
    EXPECT_EQ(LinuxWiFiClient(sysfs.path()).interfaceNames(),
              (QSet<QString>{u"wlp2s0"_s, u"wlx00c0ca"_s}));
    EXPECT_TRUE(LinuxWiFiClient(sysfs.file(u"missing"_s)).interfaceNames().isEmpty());
}

namespace {

struct Implementation
{
    const char *name;
    std::function<std::unique_ptr<WiFiClient>()> make;

    friend void PrintTo(const Implementation &implementation, std::ostream *out)
    {
        *out << implementation.name;
    }
};

class WiFiClientContract : public ::testing::TestWithParam<Implementation>
{
protected:
    void SetUp() override
    {
        if (std::string_view(GetParam().name) == "Linux" && !QFile::exists(u"/sys/class/net"_s))
            GTEST_SKIP() << "no sysfs network classes on this system";
        client = GetParam().make();
    }

    std::unique_ptr<WiFiClient> client;
};

} // namespace

TEST_P(WiFiClientContract, NamesNetworksOnlyOnWiFiInterfaces)
{
    EXPECT_EQ(client->networkName(u"lo"_s), std::nullopt);
    EXPECT_EQ(client->networkName(u"zz-no-such-link"_s), std::nullopt);
    EXPECT_FALSE(client->interfaceNames().contains(u"lo"_s));
    for (const QString &name : client->interfaceNames()) {
        SCOPED_TRACE(qPrintable(name));
        const std::optional<QString> network = client->networkName(name);
        EXPECT_TRUE(!network || !network->isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Implementations, WiFiClientContract,
    ::testing::Values(Implementation{"Linux",
                                     [] {
                                         return std::make_unique<LinuxWiFiClient>();
                                     }},
                      Implementation{"Fake",
                                     [] {
                                         auto fake = std::make_unique<test::FakeWiFiClient>();
                                         fake->names = {u"wlan0"_s, u"wlan1"_s};
                                         fake->networks.insert(u"wlan0"_s, u"Lumen"_s);
                                         return fake;
                                     }}),
    [](const ::testing::TestParamInfo<Implementation> &info) {
        return std::string(info.param.name);
    });
