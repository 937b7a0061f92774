#include "ZoradurPowerHelper/Helper.h"

#include "FakeLidMachine.h"
#include "PowerWire/DNSHelperWire.h"
#include "PowerWire/LidWire.h"
#include "PowerWire/ServiceOrder.h"
#include "Support/ManualClock.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QMap>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

// NetworkManager as the helper sees it: saved connections with their manual servers, the
// interfaces it lists, the service order; every write is recorded.
struct FakeNetwork final : NetworkSettings
{
    bool running = true;
    QMap<QString, QStringList> dns{{u"Wired connection 1"_s, {}}, {u"Home"_s, {u"8.8.8.8"_s, u"1.1.1.1"_s}}};
    bool unreadableServers = false;
    std::optional<QString> writeFailure;
    QStringList order{u"Wired connection 1"_s, u"Home"_s};
    bool orderIgnored = false;
    QStringList listedInterfaces{u"enp3s0"_s, u"wlp2s0"_s};
    QStringList writes;

    bool available() const override { return running; }
    std::optional<QStringList> services() override { return dns.keys(); }
    std::optional<QStringList> dnsServers(const QString &service) override
    {
        if (unreadableServers || !dns.contains(service))
            return std::nullopt;
        return dns.value(service);
    }
    Outcome setDNS(const QString &service, const QStringList &servers) override
    {
        writes.append(u"dns "_s + service + u' ' + servers.join(u','));
        if (writeFailure)
            return {false, *writeFailure};
        dns[service] = servers;
        return {true, {}};
    }
    QStringList interfaces() override { return listedInterfaces; }
    bool renewAddress(const QString &interface) override
    {
        writes.append(u"renew "_s + interface);
        return true;
    }
    std::optional<QStringList> serviceOrder() override { return order; }
    Outcome setServiceOrder(const QStringList &wanted) override
    {
        writes.append(u"order "_s + wanted.join(u','));
        if (!orderIgnored)
            order = wanted;
        return {true, {}};
    }
};

class HelperTest : public ::testing::Test
{
public:
    Helper &helper()
    {
        if (!m_helper) {
            m_keeper = std::make_unique<LidKeeper>(folder.path(), machine.system());
            m_helper = std::make_unique<Helper>(*m_keeper, network, clock);
            m_helper->recover();
        }
        return *m_helper;
    }
    // A new helper process over the same state folder.
    Helper &restart()
    {
        m_helper.reset();
        m_keeper.reset();
        return helper();
    }

    QByteArray lease(double hours, bool onlyOnAC = false) const
    {
        return *LidWire::encode(LidLease{clock.now().addingSeconds(hours * 3600), u"Build"_s, 20, onlyOnAC});
    }
    LidHoldStatus read(const QByteArray &reply) const { return *LidWire::decodeStatus(reply); }
    LidHoldStatus hold(double hours = 1, quint32 caller = 1000) { return read(helper().hold(lease(hours), caller)); }
    LidHoldStatus status() { return read(helper().status()); }
    QString lastReason() { return status().released.value_or(LidRelease{}).reason; }

    test::TemporaryFolder folder;
    test::ManualClock clock;
    test::FakeLidMachine machine;
    FakeNetwork network;

private:
    std::unique_ptr<LidKeeper> m_keeper;
    std::unique_ptr<Helper> m_helper;
};

TEST_F(HelperTest, HoldMakesTheCallerTheOwnerAndBadRequestsChangeNothing)
{
    ASSERT_TRUE(hold(1, 1000).lease);
    EXPECT_EQ(helper().owner(), 1000u);
    EXPECT_EQ(machine.setting, true);

    QByteArray padded = lease(2);
    padded.insert(padded.size() - 1, QByteArray(4096 - padded.size(), ' '));
    ASSERT_EQ(padded.size(), 4096);
    EXPECT_EQ(read(helper().hold(padded, 1001)).lease->until, clock.now().addingSeconds(7200));
    EXPECT_EQ(helper().owner(), 1001u);

    const LidHoldStatus before = status();
    const QByteArray rejected[] = {
        padded + ' ',
        R"({"until":1750000000,"reason":"x","batteryFloor":20,"onlyOnAC":false})",
        "not json",
    };
    for (const QByteArray &request : rejected) {
        EXPECT_EQ(read(helper().hold(request, 1002)), before) << request.left(60).toStdString();
        EXPECT_EQ(helper().owner(), 1001u);
    }
}

TEST_F(HelperTest, AHoldNotRenewedForAMinuteEndsAsTheAppGone)
{
    hold();
    // The app renews every 20 seconds: the hold goes on for as long as it does.
    for (int i = 0; i < 6; ++i) {
        clock.advance(20);
        EXPECT_FALSE(helper().tick());
        hold();
    }
    clock.advance(59);
    helper().tick();
    EXPECT_TRUE(status().lease);
    clock.advance(1);
    helper().tick();
    EXPECT_FALSE(status().lease);
    EXPECT_EQ(lastReason(), u"Zoradur quit"_s);
    EXPECT_EQ(machine.setting, false);
}

TEST_F(HelperTest, ReleaseRecordsEightyCharactersAndClearsTheOwner)
{
    hold();
    const LidHoldStatus released = read(helper().release(QString(200, u'r')));
    EXPECT_FALSE(released.lease);
    EXPECT_EQ(released.released->reason, QString(80, u'r'));
    EXPECT_FALSE(helper().owner());
    // Nothing held: nothing recorded.
    clock.advance(5);
    EXPECT_EQ(read(helper().release(u"again"_s)).released, released.released);
}

TEST_F(HelperTest, StatusRunsTheFailsafes)
{
    hold(50.0 / 3600);
    clock.advance(50);
    EXPECT_FALSE(status().lease);
    EXPECT_EQ(lastReason(), u"time limit reached"_s);
}

TEST_F(HelperTest, ExitsOnlyWhenIdleForTwoMinutesWithoutAHold)
{
    helper();
    clock.advance(120);
    EXPECT_FALSE(helper().tick());
    clock.advance(1);
    EXPECT_TRUE(helper().tick());

    // A hold keeps it up for hours without a call; once the hold ends the idle time counts.
    hold(8);
    for (int i = 0; i < 100; ++i) {
        clock.advance(19);
        hold(8);
    }
    for (int i = 0; i < 6; ++i) {
        clock.advance(Helper::tickSeconds);
        EXPECT_FALSE(helper().tick());
    }
    EXPECT_FALSE(status().lease);
    clock.advance(60);
    EXPECT_FALSE(helper().tick());
    clock.advance(1);
    EXPECT_TRUE(helper().tick());
}

TEST_F(HelperTest, StopAndRestartPutTheSettingBack)
{
    hold();
    helper().stop();
    EXPECT_EQ(lastReason(), u"Zoradur’s helper stopped"_s);
    EXPECT_FALSE(folder.exists(u"marker.json"_s));
    EXPECT_EQ(machine.setting, false);

    // Killed while holding: the next process puts the setting back before its first answer.
    hold();
    restart();
    EXPECT_EQ(machine.setting, false);
    EXPECT_FALSE(folder.exists(u"marker.json"_s));
    EXPECT_EQ(lastReason(), u"Zoradur’s helper restarted"_s);
}

TEST_F(HelperTest, WritesDNSOnlyForAListedServiceWhoseServersAreAsExpected)
{
    const QString notListed = u"Zoradur’s helper only sets a listed network service’s DNS to IP addresses."_s;
    const QString changed = u"The service’s DNS settings changed."_s;
    const auto request = [](const QString &service, const QStringList &servers,
                            std::optional<QStringList> expected = std::nullopt) {
        return *DNSHelperWire::encode(DNSHelperRequest{service, servers, expected});
    };
    const struct
    {
        const char *what;
        QByteArray request;
        bool guarded;
        DNSHelperReply reply;
        QString write;
    } rows[] = {
        {"set", request(u"Home"_s, {u"9.9.9.9"_s}), false, {true, {}, false}, u"dns Home 9.9.9.9"_s},
        {"clear", request(u"Home"_s, {}), false, {true, {}, false}, u"dns Home "_s},
        {"expected in another order", request(u"Home"_s, {u"9.9.9.9"_s}, QStringList{u"1.1.1.1"_s, u"8.8.8.8"_s}),
         true, {true, {}, false}, u"dns Home 9.9.9.9"_s},
        {"expected none, has none", request(u"Wired connection 1"_s, {u"1.1.1.1"_s}, QStringList{}), true,
         {true, {}, false}, u"dns Wired connection 1 1.1.1.1"_s},
        {"expected none, has some", request(u"Home"_s, {u"9.9.9.9"_s}, QStringList{}), false,
         {false, changed, true}, {}},
        {"guarded without expectation", request(u"Home"_s, {u"9.9.9.9"_s}), true,
         {false, u"Missing expected DNS settings."_s, true}, {}},
        {"not listed", request(u"Office"_s, {u"9.9.9.9"_s}), false, {false, notListed, true}, {}},
        {"a host name", request(u"Home"_s, {u"dns.example"_s}), false, {false, notListed, true}, {}},
        {"unreadable", "{\"service\":", false, {false, u"Unreadable DNS request."_s, true}, {}},
        {"too large", request(u"Home"_s, {}).leftJustified(2049, ' '), false,
         {false, u"Unreadable DNS request."_s, true}, {}},
    };
    for (const auto &row : rows) {
        FakeNetwork fresh;
        std::swap(network, fresh);
        const QByteArray reply = row.guarded ? helper().setDNSIfUnchanged(row.request) : helper().setDNS(row.request);
        EXPECT_EQ(*DNSHelperWire::decodeReply(reply), row.reply) << row.what;
        EXPECT_EQ(network.writes, row.write.isEmpty() ? QStringList{} : QStringList{row.write}) << row.what;
    }

    network.writeFailure = QString(400, u'e');
    EXPECT_EQ(*DNSHelperWire::decodeReply(helper().setDNS(request(u"Home"_s, {}))),
              (DNSHelperReply{false, QString(300, u'e'), false}));
    network.unreadableServers = true;
    EXPECT_EQ(*DNSHelperWire::decodeReply(helper().setDNS(request(u"Home"_s, {}, QStringList{}))),
              (DNSHelperReply{false, changed, true}));
}

TEST_F(HelperTest, RenewsOnlyAListedInterface)
{
    const QString refused = u"Zoradur’s helper only renews a listed network interface."_s;
    const struct
    {
        QString interface;
        bool renewed;
    } rows[] = {
        {u"wlp2s0"_s, true}, {u"enp3s0"_s, true}, {u"lo"_s, false}, {u"enp3s0 "_s, false},
        {u""_s, false},      {QString(16, u'e'), false},
    };
    for (const auto &row : rows) {
        network.writes.clear();
        const DNSHelperReply reply = *DNSHelperWire::decodeReply(helper().renewAddress(row.interface));
        const DNSHelperReply expected =
            row.renewed ? DNSHelperReply{true, {}, std::nullopt} : DNSHelperReply{false, refused, std::nullopt};
        EXPECT_EQ(reply, expected) << row.interface.toStdString();
        EXPECT_EQ(network.writes.size(), row.renewed ? 1 : 0);
    }
}

TEST_F(HelperTest, ReordersOnlyTheOrderItWasShownAndChecksItTook)
{
    const auto request = [](const QStringList &order, const QStringList &expected) {
        return *ServiceOrderRequest{order, expected}.encode();
    };
    const QStringList now{u"Wired connection 1"_s, u"Home"_s};
    const QStringList swapped{u"Home"_s, u"Wired connection 1"_s};
    const QString changed = u"The service order changed, or the request names other services."_s;

    EXPECT_EQ(*DNSHelperWire::decodeReply(helper().setServiceOrder(request(swapped, swapped))),
              (DNSHelperReply{false, changed, true}));
    EXPECT_EQ(*DNSHelperWire::decodeReply(helper().setServiceOrder("[]")),
              (DNSHelperReply{false, u"Unreadable service order request."_s, true}));
    EXPECT_TRUE(network.writes.isEmpty());

    network.orderIgnored = true;
    EXPECT_EQ(*DNSHelperWire::decodeReply(helper().setServiceOrder(request(swapped, now))),
              (DNSHelperReply{false, u"The system didn’t take the new service order."_s, false}));
    network.orderIgnored = false;
    EXPECT_EQ(*DNSHelperWire::decodeReply(helper().setServiceOrder(request(swapped, now))),
              (DNSHelperReply{true, {}, false}));
    EXPECT_EQ(network.order, swapped);
}

TEST_F(HelperTest, WithoutNetworkManagerChangesNothing)
{
    network.running = false;
    const QByteArray replies[] = {
        helper().setDNS(*DNSHelperWire::encode(DNSHelperRequest{u"Home"_s, {}, std::nullopt})),
        helper().renewAddress(u"wlp2s0"_s),
        helper().setServiceOrder(*ServiceOrderRequest{{u"Home"_s}, {u"Home"_s}}.encode()),
    };
    for (const QByteArray &reply : replies)
        EXPECT_FALSE(DNSHelperWire::decodeReply(reply)->ok);
    EXPECT_TRUE(network.writes.isEmpty());
}

} // namespace
} // namespace zoradur
