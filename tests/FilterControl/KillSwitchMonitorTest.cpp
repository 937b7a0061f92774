#include "FilterControl/KillSwitchMonitor.h"

#include "FilterControl/KillSwitchRig.h"
#include "Traffic/TrafficStoreFixture.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using Status = KillSwitchState::Status;

const QString armedBoot = u"killSwitch.armedBoot"_s;

class KillSwitchMonitorTest : public TrafficStoreFixture, public KillSwitchRig
{
protected:
    KillSwitchMonitorTest()
        : KillSwitchRig(TrafficStoreFixture::clock, TrafficStoreFixture::folder.path())
    { }

    void SetUp() override
    {
        store->modifyPreferences([](SavedPreferences &p) { p.profile = NetworkProfile::work; });
    }

    void start() { KillSwitchRig::start(*store); }

    void setPreferences(const std::function<void(SavedPreferences &)> &change)
    {
        store->modifyPreferences(change);
        settle();
    }

    void turnOn()
    {
        setPreferences([](SavedPreferences &p) { p.killSwitch = true; });
    }

    std::optional<Status> status() const
    {
        if (!monitor.state())
            return std::nullopt;
        return monitor.state()->status;
    }

    QStringList postedIdentifiers() const
    {
        QStringList identifiers;
        for (const NotificationRequest &request : notifier.posted)
            identifiers.append(request.identifier);
        return identifiers;
    }

    std::unique_ptr<TrafficStore> store = makeStore();
};

} // namespace

TEST_F(KillSwitchMonitorTest, ArmsTheFirstTimeTheVpnCarriesAllTrafficAndStaysArmedThisBoot)
{
    start();
    turnOn();
    // Turning it on without a VPN never cuts anything off.
    EXPECT_EQ(status(), Status::waiting);
    EXPECT_FALSE(defaults.contains(armedBoot));
    EXPECT_FALSE(controller->killSwitch().armed);
    EXPECT_EQ(controller->killSwitch().vpnApps, QStringList{u"net.mullvad.vpn"_s});

    changeExit(vpnUp);
    EXPECT_EQ(status(), Status::protected_);
    EXPECT_EQ(monitor.state()->vpnName, u"Mullvad"_s);
    EXPECT_EQ(defaults.value(armedBoot), *boot.bootID);
    KillSwitchPolicy armed;
    armed.armed = true;
    armed.tunnel = u"wg0"_s;
    armed.vpnApps = {u"net.mullvad.vpn"_s};
    EXPECT_EQ(controller->killSwitch(), armed);

    changeExit(vpnDown);
    EXPECT_EQ(status(), Status::blocking);
    EXPECT_TRUE(monitor.engaged());
    EXPECT_EQ(defaults.value(armedBoot), *boot.bootID);
    EXPECT_TRUE(controller->killSwitch().armed);
    EXPECT_TRUE(controller->killSwitch().vpnDown);
    ASSERT_EQ(notifier.posted.size(), 1);
    EXPECT_EQ(notifier.posted.first(),
              (NotificationRequest{u"kill-switch"_s,
                                   u"Blocked: VPN is down"_s,
                                   u"Zoradur holds new connections back until your VPN is back, so "
                                   u"nothing leaks over this network. Reconnect it, or allow "
                                   u"traffic for 5 minutes."_s,
                                   u"killSwitch"_s,
                                   {}}));

    // Back up: the blocked notice goes.
    changeExit(vpnUp);
    EXPECT_EQ(status(), Status::protected_);
    EXPECT_EQ(notifier.withdrawn.count(u"kill-switch"_s), 1);
}

TEST_F(KillSwitchMonitorTest, ABootArmedEarlierNoLongerCountsAndIsForgotten)
{
    defaults.setValue(armedBoot, u"an-earlier-boot"_s);
    store->modifyPreferences([](SavedPreferences &p) { p.killSwitch = true; });
    start();
    EXPECT_EQ(status(), Status::waiting);
    EXPECT_FALSE(defaults.contains(armedBoot));
    EXPECT_TRUE(notifier.posted.isEmpty());

    changeExit(vpnUp);
    EXPECT_EQ(defaults.value(armedBoot), *boot.bootID);

    // Turned off: disarmed, the boot forgotten, nothing watched any more.
    monitor.setEnabled(false);
    settle();
    pass();
    EXPECT_EQ(monitor.state(), std::nullopt);
    EXPECT_FALSE(defaults.contains(armedBoot));
    EXPECT_EQ(controller->killSwitch(), KillSwitchPolicy{});
    EXPECT_FALSE(reader.watching);
    EXPECT_FALSE(monitor.exitPath().has_value());
}

TEST_F(KillSwitchMonitorTest, AnAllowanceLetsTrafficThroughUntilItEnds)
{
    start();
    turnOn();
    changeExit(vpnUp);
    changeExit(vpnDown);
    ASSERT_EQ(status(), Status::blocking);

    monitor.allowFor(5);
    const Date until = TrafficStoreFixture::clock.now().addingSeconds(300);
    EXPECT_EQ(status(), Status::allowed);
    EXPECT_EQ(monitor.state()->allowedUntil, until);
    EXPECT_TRUE(monitor.engaged());
    EXPECT_EQ(controller->killSwitch().allowedUntil, until);
    EXPECT_EQ(notifier.withdrawn.count(u"kill-switch"_s), 1);

    pass(299);
    EXPECT_EQ(status(), Status::allowed);
    pass(1);
    EXPECT_EQ(status(), Status::blocking);
    EXPECT_EQ(store->preferences().killSwitchAllowedUntil, std::nullopt);
    EXPECT_EQ(controller->killSwitch().allowedUntil, std::nullopt);
    // More than a minute after the first: a second notice.
    EXPECT_EQ(postedIdentifiers(), (QStringList{u"kill-switch"_s, u"kill-switch"_s}));

    // Blocking again within the minute posts no third notice.
    monitor.allowFor(5);
    monitor.blockAgain();
    EXPECT_EQ(status(), Status::blocking);
    EXPECT_EQ(notifier.posted.size(), 2);

    // An allowance while the VPN is up ends in the same evaluation.
    changeExit(vpnUp);
    monitor.allowFor(5);
    EXPECT_EQ(status(), Status::protected_);
    EXPECT_EQ(store->preferences().killSwitchAllowedUntil, std::nullopt);
}

TEST_F(KillSwitchMonitorTest, ReadsTheExitPathOnlyWhenSomethingChangedOrTheLastReadingIsOld)
{
    start();
    // Nothing wants the switch: no watching and no reading, every five seconds.
    EXPECT_EQ(reader.reads, 0);
    EXPECT_FALSE(reader.watching);
    EXPECT_TRUE(monitor.isRunning());

    turnOn();
    EXPECT_TRUE(reader.watching);
    EXPECT_EQ(reader.reads, 1);
    for (int second = 1; second < 30; ++second)
        pass();
    EXPECT_EQ(reader.reads, 1);
    pass();
    EXPECT_EQ(reader.reads, 2);

    reader.change();
    pass();
    EXPECT_EQ(reader.reads, 3);

    // The clock set back: a reading at once.
    pass(-3600);
    EXPECT_EQ(reader.reads, 4);

    // While a reading waits on the system, passes evaluate what is held, and a change seen
    // meanwhile makes the next pass read again.
    reader.hold(true);
    reader.set(vpnUp);
    reader.change();
    TrafficStoreFixture::clock.advance(1);
    monitor.tick(TrafficStoreFixture::clock.now());
    EXPECT_TRUE(monitor.isReading());
    reader.change();
    TrafficStoreFixture::clock.advance(1);
    monitor.tick(TrafficStoreFixture::clock.now());
    EXPECT_EQ(status(), Status::waiting);
    reader.hold(false);
    settle();
    EXPECT_EQ(status(), Status::protected_);
    EXPECT_EQ(reader.reads, 5);
    pass();
    EXPECT_EQ(reader.reads, 6);
}

TEST_F(KillSwitchMonitorTest, DeliversNothingBeforeTheFiltersConfigurationHasLoaded)
{
    // The filter kept an armed policy from the last run; the app's first word must not get in
    // the way of taking it up.
    KillSwitchPolicy stored;
    stored.armed = true;
    stored.tunnel = u"wg0"_s;
    makeController(false);
    filterPreferences.stored = {true, true,
                                QVariantMap{{u"enabled"_s, true},
                                            {u"killSwitch"_s, stored.configuration()}}};
    store->modifyPreferences([](SavedPreferences &p) { p.killSwitch = true; });
    start();
    pass();
    EXPECT_EQ(monitor.state(), std::nullopt);
    EXPECT_FALSE(defaults.contains(armedBoot));

    filterPreferences.settle();
    EXPECT_EQ(controller->killSwitch(), stored);
    learnFilterState();
    ASSERT_TRUE(controller->stateKnown());
    settle();
    // The VPN is down and the switch was not armed in this boot.
    EXPECT_EQ(status(), Status::waiting);
    EXPECT_FALSE(controller->killSwitch().armed);
}

TEST_F(KillSwitchMonitorTest, AProfileThatRequiresTheVpnBlocksWithoutArmingAndOnlyItsStateShows)
{
    start();
    setPreferences([](SavedPreferences &p) {
        p.setVPNRequirement(p.profile.rawValue, ProfileVPNRequirement::required);
    });
    pass();
    EXPECT_EQ(status(), Status::blocking);
    EXPECT_FALSE(defaults.contains(armedBoot));
    // The profile's requirement reaches the filter with the profile's own policy.
    EXPECT_FALSE(controller->killSwitch().armed);

    // The global switch on and the active profile's off: nothing shows, while the filter
    // still gets the global switch's policy.
    monitor.setVPNRequirement(ProfileVPNRequirement::off, NetworkProfile::work.rawValue);
    monitor.setKillSwitch(true);
    settle();
    changeExit(vpnUp);
    EXPECT_EQ(monitor.state(), std::nullopt);
    EXPECT_FALSE(monitor.engaged());
    EXPECT_TRUE(controller->killSwitch().armed);
    EXPECT_EQ(monitor.report(Calendar::current()).value(u"enabled"_s), false);
}

TEST_F(KillSwitchMonitorTest, TellsOnceWhenTheFilterGoesOffUnderAnActiveSwitch)
{
    start();
    turnOn();
    changeExit(vpnUp);
    ASSERT_EQ(status(), Status::protected_);

    controller->turnOff();
    filterPreferences.settle();
    settle();
    EXPECT_EQ(status(), Status::needsFilter);
    ASSERT_EQ(notifier.posted.size(), 1);
    EXPECT_EQ(notifier.posted.first().identifier, u"kill-switch-lapsed"_s);
    EXPECT_EQ(notifier.posted.first().title, u"VPN kill switch needs the network filter"_s);
    EXPECT_EQ(notifier.posted.first().body,
              u"Nothing can be blocked while the network filter is off. Turn it on to use the "
              u"kill switch."_s);
    pass();
    EXPECT_EQ(notifier.posted.size(), 1);
}

TEST_F(KillSwitchMonitorTest, StopsForQuittingAndLeavesTheFiltersPolicyAsItWas)
{
    start();
    turnOn();
    changeExit(vpnUp);
    reader.set(vpnDown);
    reader.change();
    monitor.stop();
    pass();
    EXPECT_FALSE(monitor.isRunning());
    EXPECT_FALSE(reader.watching);
    EXPECT_EQ(status(), Status::protected_);
    EXPECT_TRUE(controller->killSwitch().armed);
    EXPECT_FALSE(controller->killSwitch().vpnDown);
}
