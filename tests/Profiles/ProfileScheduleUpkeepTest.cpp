#include "Profiles/ProfileScheduleUpkeep.h"

#include "FakeSleepWake.h"
#include "Profiles/NetworkProfile.h"
#include "Traffic/TrafficStoreFixture.h"

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// A store on Unrestricted with a Work schedule from 09:00 to 18:00 every day, at 08:00.
class ProfileScheduleUpkeepTest : public TrafficStoreFixture
{
protected:
    FakeSleepWake wake;
    bool focusHolds = false;

    void SetUp() override { clock.set(*zone.date(QDate(2026, 3, 9), QTime(8, 0))); }

    std::unique_ptr<TrafficStore> scheduledStore()
    {
        auto store = makeStore();
        store->modifyPreferences([](SavedPreferences &preferences) {
            preferences.profile = NetworkProfile::unrestricted;
            preferences.profileSchedules =
                QList<ProfileSchedule>{{QUuid::createUuid(), NetworkProfile::work.rawValue,
                                        ProfileSchedule::everyDay, 9 * 60, 18 * 60, true}};
        });
        return store;
    }

    std::unique_ptr<ProfileScheduleUpkeep> makeUpkeep()
    {
        return std::make_unique<ProfileScheduleUpkeep>(
            clock, &wake,
            ProfileScheduleUpkeep::Hooks{[this] { return focusHolds; },
                                         [this] {
                                             return zone;
                                         }});
    }
};

TEST_F(ProfileScheduleUpkeepTest, AppliesAtStartOnTicksAndRightAfterAWake)
{
    const auto store = scheduledStore();
    const auto upkeep = makeUpkeep();
    clock.advance(3600);
    upkeep->start(*store);
    EXPECT_TRUE(upkeep->isStarted());
    EXPECT_EQ(store->preferences().profile, NetworkProfile::work) << "the first run is at once";

    // The schedule ended while the machine slept: the wake puts the profile back at once.
    clock.advance(10 * 3600);
    EXPECT_EQ(store->preferences().profile, NetworkProfile::work);
    wake.wake();
    EXPECT_EQ(store->preferences().profile, NetworkProfile::unrestricted);

    // A second start does not run again.
    clock.set(*zone.date(QDate(2026, 3, 10), QTime(10, 0)));
    upkeep->start(*store);
    EXPECT_EQ(store->preferences().profile, NetworkProfile::unrestricted);
    upkeep->tick(clock.now());
    EXPECT_EQ(store->preferences().profile, NetworkProfile::work);
}

TEST_F(ProfileScheduleUpkeepTest, ChangesNothingWhileAFocusHoldsTheProfileOrTheStoreIsGone)
{
    auto store = scheduledStore();
    const auto upkeep = makeUpkeep();
    focusHolds = true;
    clock.advance(3600);
    upkeep->start(*store);
    EXPECT_EQ(store->preferences().profile, NetworkProfile::unrestricted);
    focusHolds = false;
    upkeep->tick(clock.now());
    EXPECT_EQ(store->preferences().profile, NetworkProfile::work);

    store.reset();
    upkeep->tick(clock.now());
    wake.wake();
}

} // namespace
