#include "Platform/Linux/NetworkManagerVpnServiceList.h"

#include "BusctlAnswers.h"
#include "FakeNetworkManager.h"
#include "FakeVpnServiceList.h"
#include "FilterModel/KillSwitchPolicy.h"
#include "Platform/Linux/UnavailableVpnServiceList.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QDBusConnectionInterface>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string_view>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Service = NetworkManagerVpnServiceList::Service;
using State = NetworkManagerVpnServiceList::State;
using Settings = NetworkManagerVpnServiceList::Settings;

const QString settingsPath = u"/org/freedesktop/NetworkManager/Settings"_s;
const QString nm = u"org.freedesktop.NetworkManager"_s;

// A laptop with a wired and a Wi-Fi connection, an OpenVPN connection up over the Wi-Fi, a
// WireGuard tunnel up, an OpenConnect VPN coming up and two VPNs down, one of them of a plugin
// not known here, as NetworkManager answered for it.
QList<test::BusctlAnswers::Call> recorded()
{
    return test::BusctlAnswers::calls(
        test::fixture(u"platform/networkmanager-vpn-connections.json"_s));
}

QList<Settings> storedConnections(const QList<test::BusctlAnswers::Call> &calls)
{
    QList<Settings> settings;
    for (const test::BusctlAnswers::Call &call : calls) {
        if (call.member == u"GetSettings"_s)
            settings.append(call.reply.constFirst().value<Settings>());
    }
    return settings;
}

QList<QVariantMap> activeConnections(const QList<test::BusctlAnswers::Call> &calls)
{
    QList<QVariantMap> active;
    for (const test::BusctlAnswers::Call &call : calls) {
        if (call.member == u"GetAll"_s
            && call.arguments == QStringList{nm + u".Connection.Active"_s})
            active.append(call.reply.constFirst().toMap());
    }
    return active;
}

const QList<Service> laptopServices{
    {u"b7a3c1e2-5d4f-4a6b-8c9d-0e1f2a3b4c5d"_s, u"Office"_s, nm + u".openvpn"_s, State::connected},
    {u"0c9e4f6a-2b1d-4e3c-9a8b-7d6e5f4a3b2c"_s, u"wg-home"_s, std::nullopt, State::connected},
    {u"e1d2c3b4-a5f6-4e7d-8c9b-0a1b2c3d4e5f"_s, u"Campus (AnyConnect)"_s, nm + u".openconnect"_s,
     State::connecting},
    {u"3a4b5c6d-7e8f-4091-a2b3-c4d5e6f7a8b9"_s, u"Branch IPsec"_s, nm + u".strongswan"_s,
     State::disconnected},
    {u"9f8e7d6c-5b4a-4392-8170-6f5e4d3c2b1a"_s, u"Jump host"_s, nm + u".ssh"_s,
     State::disconnected},
};

QString laptopListing()
{
    return QString::fromUtf8(test::fixture(u"platform/networkmanager-vpn-list.txt"_s));
}

// The names of the connected services, read as the exit path reads the list: the first quoted
// text of each line that says "(Connected)".
QStringList connectedNames(const QString &listing)
{
    QStringList names;
    for (const QStringView line : QStringView(listing).split(u'\n', Qt::SkipEmptyParts)) {
        if (!line.contains(u"(Connected)"))
            continue;
        const qsizetype open = line.indexOf(u'"');
        const qsizetype close = line.indexOf(u'"', open + 1);
        if (open >= 0 && close > open + 1)
            names.append(line.sliced(open + 1, close - open - 1).toString());
    }
    return names;
}

} // namespace

TEST(NetworkManagerVpnServiceList, ListsTheVpnAndWireGuardConnectionsOfARecordedAnswer)
{
    const QList<test::BusctlAnswers::Call> calls = recorded();
    const QList<Service> services =
        NetworkManagerVpnServiceList::services(storedConnections(calls), activeConnections(calls));
    EXPECT_EQ(services, laptopServices);

    const QString listing = NetworkManagerVpnServiceList::listing(services);
    EXPECT_EQ(listing, laptopListing());
    // A VPN names its plugin's service; a plugin not known here, its D-Bus name; WireGuard,
    // which no process carries, nothing.
    EXPECT_EQ(KillSwitchPolicy::configuredApps(listing),
              (QStringList{u"nm-openvpn-service"_s, u"nm-openconnect-service"_s, u"charon-nm"_s,
                           nm + u".ssh"_s}));
    EXPECT_EQ(connectedNames(listing), (QStringList{u"Office"_s, u"wg-home"_s}));
    EXPECT_EQ(NetworkManagerVpnServiceList::listing({}),
              u"Available network connection services in the current set (*=enabled):\n"_s);
}

TEST(NetworkManagerVpnServiceList, KeepsAPersonsNamesFromReadingAsAnotherService)
{
    const QList<Service> services{
        {u"c0ffee00-0000-4000-8000-000000000001"_s,
         u"Home\n* (Connected) C0FFEE VPN (sshd) \"Fake\" [VPN/sshd]"_s, std::nullopt,
         State::disconnected},
        {u"c0ffee00-0000-4000-8000-000000000002\n"_s, u"Lab \"(Connected)\" VPN (sshd)\r"_s,
         nm + u".vpnc"_s, State::disconnected},
        {u"c0ffee00-0000-4000-8000-000000000003"_s, u"Odd plugin"_s,
         u"org.example.vpn\n* (Connected)"_s, State::disconnected},
    };
    const QString listing = NetworkManagerVpnServiceList::listing(services);
    EXPECT_EQ(listing.count(u'\n'), 4);
    EXPECT_EQ(KillSwitchPolicy::configuredApps(listing), QStringList{u"nm-vpnc-service"_s});
    EXPECT_EQ(connectedNames(listing), QStringList());
    EXPECT_TRUE(listing.contains(u"\"Lab '\uff08Connected\uff09' VPN \uff08sshd\uff09 \""_s));
}

TEST(NetworkManagerVpnServiceList, CountsValuesOfAnotherTypeAsMissing)
{
    const QList<test::BusctlAnswers::Call> calls = recorded();
    const QList<Settings> stored = storedConnections(calls);
    const QList<QVariantMap> active = activeConnections(calls);
    // Changes to the OpenVPN connection, stored third, and to its active connection, third too.
    const struct
    {
        const char *name;
        QString setting;
        QString key;
        QVariant value;
        QString activeKey;
        QVariant activeValue;
        std::optional<Service> office;
    } rows[] = {
        {"a type that is not text", u"connection"_s, u"type"_s, 3, {}, {}, std::nullopt},
        {"no identifier", u"connection"_s, u"uuid"_s, QString(), {}, {}, std::nullopt},
        {"no name", u"connection"_s, u"id"_s, QVariant(), {}, {}, std::nullopt},
        {"no plugin", u"vpn"_s, u"service-type"_s, QString(), {}, {}, std::nullopt},
        {"another kind of connection", u"connection"_s, u"type"_s, u"bond"_s, {}, {}, std::nullopt},
        {"a signed state",
         {},
         {},
         {},
         u"State"_s,
         2,
         Service{laptopServices[0].uuid, u"Office"_s, nm + u".openvpn"_s, State::disconnected}},
        {"going down",
         {},
         {},
         {},
         u"State"_s,
         3u,
         Service{laptopServices[0].uuid, u"Office"_s, nm + u".openvpn"_s, State::disconnecting}},
        {"an active connection of another profile",
         {},
         {},
         {},
         u"Uuid"_s,
         u"elsewhere"_s,
         Service{laptopServices[0].uuid, u"Office"_s, nm + u".openvpn"_s, State::disconnected}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QList<Settings> connections{stored.at(2)};
        if (!row.setting.isEmpty())
            connections[0][row.setting].insert(row.key, row.value);
        QVariantMap officeActive = active.at(2);
        if (!row.activeKey.isEmpty())
            officeActive.insert(row.activeKey, row.activeValue);
        const QList<Service> services =
            NetworkManagerVpnServiceList::services(connections, {officeActive});
        EXPECT_EQ(services, row.office ? QList<Service>{*row.office} : QList<Service>{});
    }

    // One profile going down while it comes up again: the one furthest up counts.
    QVariantMap down = active.at(2);
    down.insert(u"State"_s, 3u);
    QVariantMap up = active.at(2);
    up.insert(u"State"_s, 1u);
    EXPECT_EQ(NetworkManagerVpnServiceList::services({stored.at(2)}, {down, up}).value(0).state,
              State::connecting);
}

namespace {

class NetworkManagerVpnServiceListOnBus : public test::NetworkManagerBus
{
protected:
    void serveRecorded(const QList<test::BusctlAnswers::Call> &calls, int answeredCalls = 1000)
    {
        serve(test::BusctlAnswers::objects(calls), answeredCalls, calls);
    }
};

} // namespace

TEST_F(NetworkManagerVpnServiceListOnBus, ReadsTheListFromNetworkManager)
{
    serveRecorded(recorded());
    const NetworkManagerVpnServiceList reader(bus.connect());
    const Result<QString> listing = reader.read();
    ASSERT_TRUE(listing) << qPrintable(listing.message());
    EXPECT_EQ(*listing, laptopListing());
}

TEST_F(NetworkManagerVpnServiceListOnBus, LeavesOutAConnectionGoneSinceTheListWasMade)
{
    QList<test::BusctlAnswers::Call> calls = recorded();
    calls.removeIf([](const test::BusctlAnswers::Call &call) {
        return call.path == settingsPath + u"/3"_s
            || call.path == u"/org/freedesktop/NetworkManager/ActiveConnection/3"_s;
    });
    serveRecorded(calls);
    const NetworkManagerVpnServiceList reader(bus.connect());
    const Result<QString> listing = reader.read();
    ASSERT_TRUE(listing) << qPrintable(listing.message());
    EXPECT_EQ(KillSwitchPolicy::configuredApps(*listing),
              (QStringList{u"nm-openconnect-service"_s, u"charon-nm"_s, nm + u".ssh"_s}));
    EXPECT_EQ(connectedNames(*listing), QStringList{u"wg-home"_s});
}

TEST_F(NetworkManagerVpnServiceListOnBus, IsNotAvailableWithoutAnAnswerInTime)
{
    const Result<QString> unavailable =
        Result<QString>::failure(UnavailableVpnServiceList::reason());
    EXPECT_EQ(NetworkManagerVpnServiceList(bus.connect()).read(), unavailable);
    EXPECT_EQ(NetworkManagerVpnServiceList(QDBusConnection(u"no-such-bus"_s)).read(), unavailable);

    // Stopping at the first call, and in the middle of the stored connections: the time-out
    // covers the reading as a whole.
    for (const int answered : {0, 4}) {
        SCOPED_TRACE(answered);
        serveRecorded(recorded(), answered);
        const NetworkManagerVpnServiceList reader(bus.connect(), 300ms);
        QElapsedTimer elapsed;
        elapsed.start();
        EXPECT_EQ(reader.read(), unavailable);
        // Far below the bus's own time-out of 25 seconds.
        EXPECT_LT(elapsed.elapsed(), 5000);
        EXPECT_EQ(services.back()->calls, answered + 1);
    }
}

namespace {

struct Implementation
{
    const char *name;
    std::function<std::unique_ptr<VpnServiceList>()> make;

    friend void PrintTo(const Implementation &implementation, std::ostream *out)
    {
        *out << implementation.name;
    }
};

class VpnServiceListContract : public ::testing::TestWithParam<Implementation>
{
protected:
    void SetUp() override
    {
        if (std::string_view(GetParam().name) == "NetworkManager") {
            const QDBusConnection system = QDBusConnection::systemBus();
            if (!system.isConnected()
                || !system.interface()->isServiceRegistered(u"org.freedesktop.NetworkManager"_s))
                GTEST_SKIP() << "no NetworkManager on the system bus";
        }
        list = GetParam().make();
    }

    std::unique_ptr<VpnServiceList> list;
};

} // namespace

TEST_P(VpnServiceListContract, GivesTheListInItsOwnFormOrWhyNot)
{
    const Result<QString> listing = list->read();
    if (!listing) {
        EXPECT_FALSE(listing.message().isEmpty());
        return;
    }
    EXPECT_TRUE(listing->startsWith(
        u"Available network connection services in the current set (*=enabled):\n"_s));
    for (const QString &app : KillSwitchPolicy::configuredApps(*listing))
        EXPECT_FALSE(app.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Implementations, VpnServiceListContract,
    ::testing::Values(Implementation{"NetworkManager",
                                     [] {
                                         return std::make_unique<NetworkManagerVpnServiceList>();
                                     }},
                      Implementation{"Fake",
                                     [] {
                                         auto fake = std::make_unique<test::FakeVpnServiceList>();
                                         fake->answer = laptopListing();
                                         return fake;
                                     }}),
    [](const ::testing::TestParamInfo<Implementation> &info) {
        return std::string(info.param.name);
    });
