#include "Platform/Linux/LinuxInterfaceKinds.h"

#include "FakeInterfaceKinds.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string_view>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

// One interface's folder as sysfs shows it: the link type and the marker entries present.
struct SysfsInterface
{
    QString name;
    int type = 1;
    QStringList markers; // "device", "wireless", "phy80211", "tun_flags", "bridge"
    QByteArray uevent;
    int index = 2;
};

void addInterface(const test::TemporaryFolder &sysfs, const SysfsInterface &interface)
{
    ASSERT_TRUE(QDir(sysfs.path()).mkpath(interface.name));
    sysfs.write(interface.name + u"/ifindex"_s, QByteArray::number(interface.index) + '\n');
    sysfs.write(interface.name + u"/type"_s, QByteArray::number(interface.type) + '\n');
    sysfs.write(interface.name + u"/uevent"_s,
                "INTERFACE=" + interface.name.toUtf8() + '\n' + interface.uevent);
    for (const QString &marker : interface.markers)
        ASSERT_TRUE(QDir(sysfs.path()).mkpath(interface.name + u'/' + marker));
}

} // namespace

TEST(LinuxInterfaceKinds, ClassifiesInterfacesFromSysfs)
{
    const test::TemporaryFolder sysfs;
    const struct
    {
        SysfsInterface interface;
        InterfaceKind kind;
    } rows[] = {
        {{u"lo"_s, 772, {}, {}}, InterfaceKind::loopback},
        {{u"enp0s31f6"_s, 1, {u"device"_s}, {}}, InterfaceKind::wired},
        {{u"wlp2s0"_s, 1, {u"device"_s, u"phy80211"_s, u"wireless"_s}, "DEVTYPE=wlan\n"},
         InterfaceKind::wifi},
        {{u"wlx00c0ca"_s, 1, {u"device"_s, u"phy80211"_s}, {}}, InterfaceKind::wifi},
        {{u"tap0"_s, 1, {u"tun_flags"_s}, {}}, InterfaceKind::tunnel},
        {{u"vpn0"_s, 65534, {}, {}}, InterfaceKind::tunnel},
        {{u"ppp0"_s, 512, {}, {}}, InterfaceKind::tunnel},
        {{u"gre1"_s, 778, {}, {}}, InterfaceKind::tunnel},
        {{u"virbr0"_s, 1, {u"bridge"_s}, "DEVTYPE=bridge\n"}, InterfaceKind::virtualLink},
        {{u"wwan0"_s, 65534, {u"device"_s}, "DEVTYPE=wwan\n"}, InterfaceKind::other},
        {{u"wwan1"_s, 1, {u"device"_s}, "DEVTYPE=wwan\n"}, InterfaceKind::other},
        {{u"dummy0"_s, 1, {}, {}}, InterfaceKind::other},
        // Names that VPN clients and container runtimes give decide before sysfs.
        {{u"wg0"_s, 65534, {}, {}}, InterfaceKind::tunnel},
        {{u"tun0"_s, 65534, {u"tun_flags"_s}, {}}, InterfaceKind::tunnel},
        {{u"tailscale0"_s, 65534, {u"tun_flags"_s}, {}}, InterfaceKind::tunnel},
        {{u"docker0"_s, 1, {u"bridge"_s}, {}}, InterfaceKind::virtualLink},
        {{u"br-3f2a9c"_s, 1, {u"bridge"_s}, {}}, InterfaceKind::virtualLink},
        {{u"veth9c1e2a7"_s, 1, {}, {}}, InterfaceKind::virtualLink},
    };
    for (const auto &row : rows)
        addInterface(sysfs, row.interface);
    const LinuxInterfaceKinds kinds(sysfs.path());
    for (const auto &row : rows) {
        SCOPED_TRACE(qPrintable(row.interface.name));
        EXPECT_EQ(kinds.kind(row.interface.name), row.kind);
    }
    for (const QString &name : {u"eth9"_s, u"../tmp"_s, QString()}) {
        SCOPED_TRACE(qPrintable(name));
        EXPECT_EQ(kinds.kind(name), InterfaceKind::other);
    }
}

TEST(LinuxInterfaceKinds, KeepsAnAnswerPerInterfaceButAsksAgainForOneNotYetThere)
{
    const test::TemporaryFolder sysfs;
    addInterface(sysfs, {u"wlan0"_s, 1, {u"device"_s, u"wireless"_s}, {}, 3});
    const LinuxInterfaceKinds kinds(sysfs.path());
    EXPECT_EQ(kinds.kind(u"wlan0"_s), InterfaceKind::wifi);
    EXPECT_EQ(kinds.kind(u"eth1"_s), InterfaceKind::other);

    // A link that has gone keeps its answer; one that has just appeared gets its own.
    ASSERT_TRUE(QDir(sysfs.file(u"wlan0"_s)).removeRecursively());
    addInterface(sysfs, {u"eth1"_s, 1, {u"device"_s}, {}, 4});
    EXPECT_EQ(kinds.kind(u"wlan0"_s), InterfaceKind::wifi);
    EXPECT_EQ(kinds.kind(u"eth1"_s), InterfaceKind::wired);
}

TEST(LinuxInterfaceKinds, AsksAgainForALinkMadeAgainUnderTheSameName)
{
    const test::TemporaryFolder sysfs;
    addInterface(sysfs, {u"vpn0"_s, 65534, {u"tun_flags"_s}, {}, 5});
    const LinuxInterfaceKinds kinds(sysfs.path());
    EXPECT_EQ(kinds.kind(u"vpn0"_s), InterfaceKind::tunnel);

    // The same link, as long as its index stays: the answer is not read again.
    ASSERT_TRUE(QDir(sysfs.path()).mkpath(u"vpn0/bridge"_s));
    EXPECT_EQ(kinds.kind(u"vpn0"_s), InterfaceKind::tunnel);

    // The tunnel deleted and a bridge made under its name, with the next index.
    ASSERT_TRUE(QDir(sysfs.file(u"vpn0"_s)).removeRecursively());
    addInterface(sysfs, {u"vpn0"_s, 1, {u"bridge"_s}, "DEVTYPE=bridge\n", 9});
    EXPECT_EQ(kinds.kind(u"vpn0"_s), InterfaceKind::virtualLink);
    EXPECT_EQ(kinds.kind(u"vpn0"_s), InterfaceKind::virtualLink);
}

namespace {

struct Implementation
{
    const char *name;
    std::function<std::unique_ptr<InterfaceKinds>()> make;

    friend void PrintTo(const Implementation &implementation, std::ostream *out)
    {
        *out << implementation.name;
    }
};

class InterfaceKindsContract : public ::testing::TestWithParam<Implementation>
{
protected:
    void SetUp() override
    {
        if (std::string_view(GetParam().name) == "Linux"
            && !QFile::exists(u"/sys/class/net/lo/type"_s))
            GTEST_SKIP() << "no sysfs network classes on this system";
        kinds = GetParam().make();
    }

    std::unique_ptr<InterfaceKinds> kinds;
};

} // namespace

TEST_P(InterfaceKindsContract, KnowsTheLoopbackAndCallsUnknownNamesOther)
{
    EXPECT_EQ(kinds->kind(u"lo"_s), InterfaceKind::loopback);
    EXPECT_TRUE(kinds->isLocalOnly(u"lo"_s));
    EXPECT_FALSE(kinds->isPhysical(u"lo"_s));
    EXPECT_EQ(kinds->kind(u"zz-no-such-link"_s), InterfaceKind::other);
}

INSTANTIATE_TEST_SUITE_P(
    Implementations, InterfaceKindsContract,
    ::testing::Values(Implementation{"Linux",
                                     [] {
                                         return std::make_unique<LinuxInterfaceKinds>();
                                     }},
                      Implementation{"Fake",
                                     [] {
                                         return std::make_unique<test::FakeInterfaceKinds>();
                                     }}),
    [](const ::testing::TestParamInfo<Implementation> &info) {
        return std::string(info.param.name);
    });
