#include "PowerWire/LidKeeper.h"
#include "PowerWire/LidPolicy.h"
#include "PowerWire/LidWire.h"

#include "FakeLidMachine.h"
#include "Support/ManualClock.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

using Reasons = LidKeeper::Reasons;

using FakeMachine = test::FakeLidMachine;

class LidKeeperTest : public ::testing::Test
{
public:
    LidKeeper &keeper()
    {
        if (!m_keeper)
            m_keeper = std::make_unique<LidKeeper>(folder.path(), machine.system());
        return *m_keeper;
    }
    // A new keeper over the same folder, as after a restart of its host.
    LidKeeper &restart()
    {
        m_keeper.reset();
        return keeper();
    }

    LidLease lease(double hours, qint64 floor = 20, bool onlyOnAC = false) const
    {
        return {clock.now().addingSeconds(hours * 3600), u"Build"_s, floor, onlyOnAC};
    }
    LidHoldStatus hold(double hours = 1) { return keeper().hold(lease(hours), clock.now()); }
    LidHoldStatus check() { return keeper().check(clock.now()); }

    bool hasMarker() const { return folder.exists(u"marker.json"_s); }
    std::optional<QString> lastReason() const
    {
        const std::optional<LidRelease> released = m_keeper->status().released;
        return released ? std::optional<QString>(released->reason) : std::nullopt;
    }

    test::TemporaryFolder folder;
    test::ManualClock clock;
    FakeMachine machine;

private:
    std::unique_ptr<LidKeeper> m_keeper;
};

TEST(LidPolicy, NormalizesLeases)
{
    const Date start = Date::fromSecondsSince1970(1'750'000'000);
    const auto normalized = [&](double hours, const QString &reason, qint64 floor) {
        return LidPolicy::normalized({start.addingSeconds(hours * 3600), reason, floor, true},
                                     start);
    };
    EXPECT_EQ(normalized(10, u"x"_s, 20).until, start.addingSeconds(8 * 3600));
    EXPECT_EQ(normalized(2, u"x"_s, 20).until, start.addingSeconds(2 * 3600));
    EXPECT_EQ(normalized(1, u"  \n \t"_s, 20).reason, u"Zoradur"_s);
    EXPECT_EQ(normalized(1, u"  Build \n"_s, 20).reason, u"Build"_s);
    EXPECT_EQ(normalized(1, QString(100, u'r'), 20).reason, QString(80, u'r'));
    EXPECT_EQ(normalized(1, u"x"_s, 0).batteryFloor, 5);
    EXPECT_EQ(normalized(1, u"x"_s, 95).batteryFloor, 90);
    EXPECT_TRUE(normalized(1, u"x"_s, 95).onlyOnAC);
}

TEST(LidPolicy, ReadsTheSleepDisabledLine)
{
    const QString settings = u"System-wide power settings:\n SleepDisabled\t\t1\n"_s;
    EXPECT_EQ(LidPolicy::parseSleepDisabled(settings), true);
    EXPECT_EQ(LidPolicy::parseSleepDisabled(u"\r\n SleepDisabled 0\n"_s), false);
    EXPECT_EQ(LidPolicy::parseSleepDisabled(u"SleepDisabled yes\nSleepDisabled 1"_s), false);
    EXPECT_EQ(LidPolicy::parseSleepDisabled(u"SleepDisabled 1 extra\n"_s), std::nullopt);
    EXPECT_EQ(LidPolicy::parseSleepDisabled(u"sleepdisabled 1\n"_s), std::nullopt);
    EXPECT_EQ(LidPolicy::parseSleepDisabled(QString()), std::nullopt);
}

TEST_F(LidKeeperTest, HoldsTurnsTheSettingOnAndPutsItBack)
{
    const LidHoldStatus held = hold(10);
    ASSERT_TRUE(held.lease);
    EXPECT_EQ(held.lease->until, clock.now().addingSeconds(8 * 3600));
    EXPECT_EQ(held.since, clock.now());
    EXPECT_EQ(machine.setting, true);
    ASSERT_TRUE(hasMarker());
    EXPECT_EQ(LidWire::decodeMarker(folder.read(u"marker.json"_s)).toOptional(),
              (LidKeeperMarker{false, clock.now()}));

    // A renewal an hour later that asks for eight more hours keeps the first start's limit.
    clock.advance(3600);
    EXPECT_EQ(hold(8).lease->until, held.lease->until);
    EXPECT_EQ(keeper().status().since, held.since);

    const LidHoldStatus ended = keeper().end(u"no longer needed"_s, clock.now());
    EXPECT_FALSE(ended.lease);
    EXPECT_FALSE(ended.since);
    EXPECT_EQ(ended.released, (LidRelease{u"no longer needed"_s, clock.now()}));
    EXPECT_EQ(machine.setting, false);
    EXPECT_FALSE(hasMarker());
}

TEST_F(LidKeeperTest, RefusesHoldsThatAFailsafeWouldEnd)
{
    const struct
    {
        const char *name;
        PowerState power;
        LidLease lease;
        std::optional<QString> refusal;
    } rows[] = {
        {"at the floor on battery", {30, false, u"nominal"_s, false}, lease(1, 30),
         u"battery at 30%"_s},
        {"above the floor", {31, false, u"nominal"_s, false}, lease(1, 30), std::nullopt},
        {"a desktop has no floor", {std::nullopt, false, u"nominal"_s, false}, lease(1, 90),
         std::nullopt},
        {"mains only, on battery", {90, false, u"nominal"_s, false}, lease(1, 20, true),
         Reasons::unplugged.toString()},
        {"mains only, on mains", {90, true, u"nominal"_s, false}, lease(1, 20, true),
         std::nullopt},
        {"serious", {90, true, u"serious"_s, false}, lease(1), Reasons::runningHot.toString()},
        {"fair", {90, true, u"fair"_s, false}, lease(1), std::nullopt},
        {"an end already past", {90, true, u"nominal"_s, false}, lease(0),
         Reasons::timeLimit.toString()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        test::TemporaryFolder own;
        FakeMachine fresh;
        fresh.power = row.power;
        LidKeeper keeper(own.path(), fresh.system());
        const LidHoldStatus status = keeper.hold(row.lease, clock.now());
        EXPECT_EQ(status.lease.has_value(), !row.refusal);
        if (row.refusal) {
            EXPECT_EQ(status.released, (LidRelease{*row.refusal, clock.now()}));
            EXPECT_TRUE(fresh.sets.isEmpty());
            EXPECT_FALSE(own.exists(u"marker.json"_s));
        }
    }
}

TEST_F(LidKeeperTest, EndsRunningHoldsAtEachFailsafe)
{
    const struct
    {
        const char *name;
        bool onlyOnAC;
        std::function<void(LidKeeperTest &)> happen;
        std::optional<QString> reason;
    } rows[] = {
        {"the cord is pulled on a mains-only hold", true,
         [](LidKeeperTest &t) { t.machine.power.onAC = false; }, Reasons::unplugged.toString()},
        {"the cord is pulled on any hold", false,
         [](LidKeeperTest &t) { t.machine.power.onAC = false; }, std::nullopt},
        {"the battery falls to the floor", false,
         [](LidKeeperTest &t) { t.machine.power = {20, false, u"nominal"_s, false}; },
         u"battery at 20%"_s},
        {"it runs hot", false,
         [](LidKeeperTest &t) { t.machine.power.thermal = u"critical"_s; },
         Reasons::runningHot.toString()},
        {"the lease's end comes", false, [](LidKeeperTest &t) { t.clock.advance(3600); },
         Reasons::timeLimit.toString()},
        {"a second before it", false, [](LidKeeperTest &t) { t.clock.advance(3599); },
         std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        LidKeeperTest &t = *this;
        t.machine = FakeMachine();
        t.restart().hold(lease(1, 20, row.onlyOnAC), clock.now());
        ASSERT_TRUE(keeper().check(clock.now()).lease);
        row.happen(t);
        const LidHoldStatus status = check();
        EXPECT_EQ(status.lease.has_value(), !row.reason);
        if (row.reason) {
            EXPECT_EQ(lastReason(), row.reason);
            EXPECT_EQ(machine.setting, false);
            EXPECT_FALSE(hasMarker());
        } else {
            t.keeper().end(u"next row"_s, clock.now());
        }
    }
}

TEST_F(LidKeeperTest, OutlivesTheAppForTheGracePeriodOnly)
{
    hold();
    keeper().disconnect(clock.now());
    clock.advance(59);
    EXPECT_TRUE(check().lease);
    clock.advance(1);
    EXPECT_FALSE(check().lease);
    EXPECT_EQ(lastReason(), Reasons::appQuit.toString());
    EXPECT_EQ(machine.setting, false);

    // A request within the grace period cancels it.
    hold();
    keeper().disconnect(clock.now());
    clock.advance(30);
    hold();
    clock.advance(40);
    EXPECT_TRUE(check().lease);

    // A departure with nothing held is nothing to a later hold.
    keeper().end(u"done"_s, clock.now());
    keeper().disconnect(clock.now());
    hold();
    clock.advance(120);
    EXPECT_TRUE(check().lease);
}

TEST_F(LidKeeperTest, NeverTouchesASettingThatWasAlreadyOn)
{
    machine.setting = true;
    hold();
    EXPECT_EQ(LidWire::decodeMarker(folder.read(u"marker.json"_s))->previous, true);
    keeper().end(u"done"_s, clock.now());
    EXPECT_TRUE(machine.sets.isEmpty());
    EXPECT_EQ(machine.setting, true);
    EXPECT_FALSE(hasMarker());
}

TEST_F(LidKeeperTest, RefusesWhenTheSystemDoes)
{
    machine.refuseOn = true;
    const LidHoldStatus refused = hold();
    EXPECT_FALSE(refused.lease);
    EXPECT_EQ(lastReason(), Reasons::refused.toString());
    EXPECT_FALSE(hasMarker());

    machine = FakeMachine();
    machine.setting = std::nullopt;
    EXPECT_FALSE(restart().hold(lease(1), clock.now()).lease);
    EXPECT_EQ(lastReason(), Reasons::unreadable.toString());

    // A state folder that cannot be made: a file is in its place.
    machine = FakeMachine();
    folder.write(u"state"_s, "not a folder");
    LidKeeper blocked(folder.file(u"state"_s), machine.system());
    EXPECT_EQ(blocked.hold(lease(1), clock.now()).released->reason, Reasons::unsaved.toString());
    EXPECT_TRUE(machine.sets.isEmpty());
}

TEST_F(LidKeeperTest, TurnsTheSettingBackOnWhenSomethingElseTurnedItOff)
{
    hold();
    machine.setting = false;
    EXPECT_TRUE(check().lease);
    EXPECT_EQ(machine.setting, true);

    machine.setting = false;
    machine.refuseOn = true;
    EXPECT_FALSE(check().lease);
    EXPECT_EQ(lastReason(), Reasons::refused.toString());

    machine = FakeMachine();
    restart().hold(lease(1), clock.now());
    machine.setting = std::nullopt;
    EXPECT_FALSE(check().lease);
    EXPECT_EQ(lastReason(), Reasons::unreadable.toString());
}

TEST_F(LidKeeperTest, RestoresAfterACrashAndKeepsItsLastRelease)
{
    hold();
    machine.refuseOff = true;
    // The host went down without ending the hold; the marker says how to put things back.
    restart().recover(clock.now());
    EXPECT_TRUE(hasMarker()) << "a restore that failed keeps the marker for the next try";
    machine.refuseOff = false;
    clock.advance(10);
    EXPECT_FALSE(check().lease);
    EXPECT_FALSE(hasMarker());
    EXPECT_EQ(machine.setting, false);
    EXPECT_EQ(check().released,
              (LidRelease{Reasons::helperRestarted.toString(), clock.now()}));

    // Without a marker a restart still reports the last release, read from released.json in
    // seconds since 2001.
    const QJsonObject released = QJsonDocument::fromJson(folder.read(u"released.json"_s)).object();
    EXPECT_EQ(released.value(u"date"_s).toDouble(), clock.now().secondsSinceReference());
    restart().recover(clock.now());
    EXPECT_EQ(keeper().status().released->reason, Reasons::helperRestarted.toString());
}

TEST_F(LidKeeperTest, RefusesNewHoldsWhileAMarkerCannotBeRead)
{
    folder.write(u"marker.json"_s, "{not json");
    const LidHoldStatus status = hold();
    EXPECT_FALSE(status.lease);
    EXPECT_EQ(lastReason(), Reasons::unrestorable.toString());
    EXPECT_EQ(folder.read(u"marker.json"_s), "{not json");
    check();
    EXPECT_EQ(folder.read(u"marker.json"_s), "{not json");
    EXPECT_TRUE(machine.sets.isEmpty());

    // A readable leftover is put back first, and the new hold goes ahead.
    folder.write(u"marker.json"_s, *LidWire::encodeFile(LidKeeperMarker{false, clock.now()}));
    machine.setting = true;
    EXPECT_TRUE(hold().lease);
    EXPECT_EQ(machine.sets, (QList<bool>{false, true}));
}

TEST_F(LidKeeperTest, WritesNothingWhenIdle)
{
    EXPECT_EQ(check(), LidHoldStatus());
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

} // namespace
} // namespace zoradur
