#include "Platform/Linux/LinuxRouteEvents.h"

#include "FakeInterfaceKinds.h"
#include "NetlinkMessages.h"

#include <gtest/gtest.h>

#include <linux/if_addr.h>
#include <sys/socket.h>
#include <linux/rtnetlink.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray link(quint16 type, int index, const QByteArray &name)
{
    ifinfomsg info{};
    info.ifi_index = index;
    return netlink::message(type, netlink::bytesOf(info)
                                      + netlink::attribute(IFLA_IFNAME, name + QByteArray(1, '\0')));
}

QByteArray route(quint16 type, quint32 outgoing)
{
    rtmsg message{};
    message.rtm_family = AF_INET;
    message.rtm_table = RT_TABLE_MAIN;
    return netlink::message(type, netlink::bytesOf(message)
                                      + netlink::attribute(RTA_OIF, netlink::bytesOf(outgoing)));
}

QByteArray address(int index)
{
    ifaddrmsg message{};
    message.ifa_family = AF_INET;
    message.ifa_index = quint32(index);
    return netlink::message(RTM_NEWADDR, netlink::bytesOf(message));
}

} // namespace

TEST(RouteEvents, ReadsWhichInterfaceEachAnnouncementIsAbout)
{
    const QByteArray datagram = link(RTM_DELLINK, 7, "veth1a2b") + route(RTM_NEWROUTE, 3)
        + address(2) + netlink::done();
    EXPECT_EQ(LinuxRouteEvents::parse(datagram),
              (QList<LinuxRouteEvents::Message>{{7, u"veth1a2b"_s}, {3, {}}, {2, {}}}));
    EXPECT_TRUE(LinuxRouteEvents::parse(datagram.left(datagram.size() - 40)).size() < 3)
        << "a cut message is not read";
}

TEST(RouteEvents, OnlyLocalLinksAreNoNewsOfTheNetwork)
{
    FakeInterfaceKinds kinds;
    kinds.setKind(u"veth1a2b"_s, InterfaceKind::virtualLink);
    kinds.setKind(u"docker0"_s, InterfaceKind::virtualLink);
    kinds.setKind(u"wlan0"_s, InterfaceKind::wifi);
    const auto nameOf = [](int index) {
        return index == 5 ? u"docker0"_s : index == 3 ? u"wlan0"_s : QString();
    };
    const struct
    {
        const char *name;
        QList<LinuxRouteEvents::Message> messages;
        bool concerns;
    } rows[] = {
        {"a container's link goes", {{7, u"veth1a2b"_s}}, false},
        {"a route on the container bridge", {{5, {}}}, false},
        {"a route on the Wi-Fi", {{3, {}}}, true},
        {"bridge and Wi-Fi together", {{5, {}}, {3, {}}}, true},
        {"an interface that cannot be named", {{9, {}}}, true},
        {"a route without an interface", {{0, {}}}, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LinuxRouteEvents::concernsTraffic(row.messages, kinds, nameOf), row.concerns);
    }
}
