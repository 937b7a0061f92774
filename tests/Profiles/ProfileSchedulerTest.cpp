#include "Profiles/ProfileScheduler.h"

#include "Models/Calendar.h"
#include "Settings/SavedPreferences.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

const Calendar berlin(QTimeZone("Europe/Berlin"), 2);

// Monday 9 March 2026, Berlin wall time.
Date monday(int hour, int minute = 0, int dayOffset = 0)
{
    return *berlin.date(QDate(2026, 3, 9 + dayOffset), QTime(hour, minute));
}

ProfileSchedule schedule(const QString &profile, QList<qint64> days, qint64 start, qint64 end)
{
    return ProfileSchedule{QUuid::createUuid(), profile, std::move(days), start, end, true};
}

class ProfileSchedulerTest : public ::testing::Test
{
protected:
    // Runs the scheduler at a moment and says which profile the person is on afterwards.
    QString runAt(Date date, bool focus = false)
    {
        changed = ProfileScheduler::apply(preferences, date, focus, berlin);
        return preferences.profile.rawValue;
    }

    SavedPreferences preferences;
    bool changed = false;
};

} // namespace

TEST_F(ProfileSchedulerTest, OverlappingSchedulesHandOverAndRestoreTheFirstProfile)
{
    const ProfileSchedule work = schedule(u"Work"_s, ProfileSchedule::weekdays, 540, 1080);
    const ProfileSchedule lunch = schedule(u"Travel"_s, ProfileSchedule::everyDay, 720, 780);
    preferences.profile = NetworkProfile::unrestricted;
    preferences.profileSchedules = QList<ProfileSchedule>{work, lunch};

    EXPECT_EQ(runAt(monday(8, 59)), u"Unrestricted"_s);
    EXPECT_FALSE(changed);
    EXPECT_EQ(runAt(monday(9)), u"Work"_s);
    EXPECT_EQ(preferences.profileScheduleState, (ProfileScheduleState{work.id, u"Unrestricted"_s}));
    EXPECT_EQ(runAt(monday(12)), u"Travel"_s);
    EXPECT_EQ(preferences.profileScheduleState,
              (ProfileScheduleState{lunch.id, u"Unrestricted"_s}));
    EXPECT_EQ(runAt(monday(13)), u"Work"_s);
    EXPECT_EQ(runAt(monday(18)), u"Unrestricted"_s);
    EXPECT_TRUE(changed);
    EXPECT_FALSE(preferences.profileScheduleState);
}

TEST_F(ProfileSchedulerTest, AProfileChosenByHandStaysAndIsNotRestored)
{
    preferences.profile = NetworkProfile::unrestricted;
    preferences.profileSchedules =
        QList<ProfileSchedule>{schedule(u"Work"_s, ProfileSchedule::weekdays, 540, 1080)};
    runAt(monday(9));
    preferences.profile = NetworkProfile::essentials;
    EXPECT_EQ(runAt(monday(10)), u"Travel"_s);
    EXPECT_FALSE(changed);
    EXPECT_EQ(runAt(monday(18)), u"Travel"_s);
    EXPECT_TRUE(changed);
    EXPECT_FALSE(preferences.profileScheduleState);
}

TEST_F(ProfileSchedulerTest, EqualStartsPickTheEarlierScheduleAndSameProfileStillCounts)
{
    const ProfileSchedule first = schedule(u"Work"_s, ProfileSchedule::everyDay, 540, 600);
    const ProfileSchedule second = schedule(u"Travel"_s, ProfileSchedule::everyDay, 540, 660);
    preferences.profile = NetworkProfile::work;
    preferences.profileSchedules = QList<ProfileSchedule>{first, second};
    EXPECT_EQ(runAt(monday(9)), u"Work"_s);
    EXPECT_TRUE(changed);
    EXPECT_EQ(preferences.profileScheduleState, (ProfileScheduleState{first.id, u"Work"_s}));
}

TEST_F(ProfileSchedulerTest, AFocusFilterDefersTheSwitch)
{
    preferences.profile = NetworkProfile::unrestricted;
    preferences.profileSchedules =
        QList<ProfileSchedule>{schedule(u"Work"_s, ProfileSchedule::weekdays, 540, 1080)};
    EXPECT_EQ(runAt(monday(9), true), u"Unrestricted"_s);
    EXPECT_FALSE(changed);
    EXPECT_EQ(runAt(monday(9, 10)), u"Work"_s);
}

TEST_F(ProfileSchedulerTest, AnAutomaticSwitchKeepsTheActiveProfile)
{
    preferences.profile = NetworkProfile::essentials;
    preferences.autoProfileFrom = u"Unrestricted"_s;
    preferences.profileSchedules =
        QList<ProfileSchedule>{schedule(u"Work"_s, ProfileSchedule::weekdays, 540, 1080)};
    EXPECT_EQ(runAt(monday(9)), u"Travel"_s);
    EXPECT_EQ(preferences.autoProfileFrom, u"Work"_s);
    runAt(monday(18));
    EXPECT_EQ(preferences.autoProfileFrom, u"Unrestricted"_s);
}

TEST_F(ProfileSchedulerTest, SwitchingOffOrEditingTheAppliedSchedule)
{
    ProfileSchedule work = schedule(u"Work"_s, ProfileSchedule::weekdays, 540, 1080);
    preferences.profile = NetworkProfile::unrestricted;
    preferences.profileSchedules = QList<ProfileSchedule>{work};
    runAt(monday(9));

    SavedPreferences switchedOff = preferences;
    (*switchedOff.profileSchedules)[0].enabled = false;
    ProfileScheduler::apply(switchedOff, monday(10), false, berlin);
    EXPECT_EQ(switchedOff.profile, NetworkProfile::unrestricted);

    // Same id, new profile: nothing until the occurrence ends, then nothing to restore.
    (*preferences.profileSchedules)[0].profile = u"Travel"_s;
    EXPECT_EQ(runAt(monday(10)), u"Work"_s);
    EXPECT_EQ(runAt(monday(18)), u"Work"_s);
    EXPECT_FALSE(preferences.profileScheduleState);

    // A previous profile that was removed is not restored.
    preferences.profile = NetworkProfile{u"Custom-1"_s};
    preferences.profileDefinitions = QList<ProfileDefinition>{{u"Custom-1"_s, u"Home"_s, {}}};
    runAt(monday(9, 0, 1));
    preferences.profileDefinitions.reset();
    EXPECT_EQ(runAt(monday(18, 0, 1)), u"Travel"_s);
}

TEST(ProfileSchedulerNextChange, FindsTheNextDifferentScheduleStrictlyLater)
{
    const ProfileSchedule morning = schedule(u"Work"_s, ProfileSchedule::everyDay, 540, 720);
    const ProfileSchedule afternoon = schedule(u"Work"_s, ProfileSchedule::everyDay, 720, 900);
    const QList<ProfileSchedule> both{morning, afternoon};
    EXPECT_EQ(ProfileScheduler::nextChange(both, monday(10), berlin),
              (ProfileScheduler::Change{monday(12), afternoon}));
    EXPECT_EQ(ProfileScheduler::nextChange(both, monday(9), berlin),
              (ProfileScheduler::Change{monday(12), afternoon}));
    EXPECT_EQ(ProfileScheduler::nextChange(both, monday(8), berlin),
              (ProfileScheduler::Change{monday(9), morning}));

    const ProfileSchedule nights = schedule(u"Travel"_s, ProfileSchedule::everyDay, 1320, 360);
    EXPECT_EQ(ProfileScheduler::nextChange({nights}, monday(23), berlin),
              (ProfileScheduler::Change{monday(6, 0, 1), std::nullopt}));

    ProfileSchedule off = morning;
    off.enabled = false;
    EXPECT_FALSE(
        ProfileScheduler::nextChange({off, schedule(u"Work"_s, {}, 1, 2)}, monday(8), berlin));
}
