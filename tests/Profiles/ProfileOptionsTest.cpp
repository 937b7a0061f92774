#include "Settings/SavedPreferences.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;
using Mode = NewAppPolicy::Mode;

namespace {
const QString work = u"Work"_s;
const QString unrestricted = u"Unrestricted"_s;
} // namespace

TEST(ProfileOptionsResolution, NewAppModeFallsBackToTheGlobalFlags)
{
    struct Row
    {
        const char *name;
        std::optional<bool> ask;
        bool defaultAllow;
        std::optional<bool> alert;
        Mode expected;
    };
    const Row rows[] = {
        {"allow", std::nullopt, true, std::nullopt, Mode::allow},
        {"alert", std::nullopt, true, true, Mode::alert},
        {"ask wins", true, true, true, Mode::ask},
        {"block", false, false, true, Mode::block},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SavedPreferences preferences;
        preferences.askNewApps = row.ask;
        preferences.defaultAllow = row.defaultAllow;
        preferences.alertNewApps = row.alert;
        EXPECT_EQ(preferences.newAppMode(work), row.expected);
        EXPECT_EQ(preferences.defaultNewAppMode(), row.expected);
    }
}

TEST(ProfileOptionsResolution, UnrestrictedNeverHoldsNewApps)
{
    SavedPreferences preferences;
    preferences.setNewAppMode(unrestricted, Mode::ask);
    EXPECT_EQ(preferences.newAppMode(unrestricted), Mode::ask);
    EXPECT_FALSE(preferences.effectiveNewAppMode(unrestricted));
    EXPECT_EQ(preferences.newAppModeTitle(unrestricted), u"Allow new apps"_s);
    preferences.setNewAppMode(work, Mode::ask);
    EXPECT_TRUE(preferences.effectiveNewAppMode(work));
}

TEST(ProfileOptionsResolution, AppleAndVpnFallBack)
{
    SavedPreferences preferences;
    EXPECT_FALSE(preferences.allowsApple(work));
    preferences.allowApple = true;
    EXPECT_TRUE(preferences.allowsApple(work));
    preferences.setAllowsApple(work, false);
    EXPECT_FALSE(preferences.allowsApple(work));
    EXPECT_EQ(preferences.profileOptions->value(work).apple, false);

    EXPECT_EQ(preferences.vpnRequirement(work), ProfileVPNRequirement::inherit);
    EXPECT_FALSE(preferences.anyProfileRequiresVPN());
    preferences.setVPNRequirement(u"Custom-1"_s, ProfileVPNRequirement::required);
    EXPECT_TRUE(preferences.anyProfileRequiresVPN());
}

TEST(ProfileOptionsChanges, ClearingTheLastOptionDropsEntryAndMap)
{
    SavedPreferences preferences;
    preferences.setVPNRequirement(work, ProfileVPNRequirement::off);
    EXPECT_EQ(preferences.profileOptions->value(work),
              (ProfileOptions{{}, ProfileVPNRequirement::off, {}, {}, {}}));
    preferences.setVPNRequirement(work, ProfileVPNRequirement::inherit);
    EXPECT_FALSE(preferences.profileOptions);

    preferences.setNewAppMode(work, Mode::block);
    EXPECT_EQ(preferences.profileOptions->value(work),
              (ProfileOptions{Mode::block, {}, {}, {}, {}}));

    preferences = SavedPreferences{};
    preferences.setGoal(work, u"Only work"_s);
    preferences.setAutoDecides(work, true);
    preferences.setAutoDecides(work, false);
    EXPECT_EQ(preferences.profileOptions->value(work),
              (ProfileOptions{{}, {}, {}, u"Only work"_s, {}}));
    EXPECT_FALSE(preferences.autoDecides(work));
}

TEST(ProfileOptionsChanges, GoalIsTrimmedCutAndClearedWhenBlank)
{
    SavedPreferences preferences;
    preferences.setGoal(work, u"  "_s + QString(1200, u'é') + u"\n"_s);
    EXPECT_EQ(preferences.goal(work), QString(1000, u'é'));
    // One user-perceived character made of two code points counts once.
    preferences.setGoal(work, QString(999, u'a') + u"e\u0301x"_s);
    EXPECT_EQ(preferences.goal(work), QString(999, u'a') + u"e\u0301"_s);
    for (const std::optional<QString> &blank :
         {std::optional<QString>(u" \n\t"_s), std::optional<QString>()}) {
        preferences.setGoal(work, blank);
        EXPECT_FALSE(preferences.goal(work));
        EXPECT_FALSE(preferences.profileOptions);
    }
}

TEST(ProfileOptionsChanges, KillSwitchFollowsTheProfilesOwnChoice)
{
    const Date until = Date::fromSecondsSince1970(1'800'000'000);
    SavedPreferences preferences;
    preferences.profile = NetworkProfile::work;
    preferences.killSwitch = true;
    preferences.killSwitchAllowedUntil = until;
    preferences.setVPNRequirement(work, ProfileVPNRequirement::required);

    preferences.setDefaultKillSwitch(false);
    EXPECT_FALSE(preferences.killSwitch);
    EXPECT_EQ(preferences.killSwitchAllowedUntil, until);

    preferences.killSwitch = true;
    preferences.setProfileKillSwitch(false);
    EXPECT_EQ(preferences.vpnRequirement(work), ProfileVPNRequirement::off);
    EXPECT_EQ(preferences.killSwitch, true);
    EXPECT_FALSE(preferences.killSwitchAllowedUntil);

    SavedPreferences inheriting;
    inheriting.setProfileKillSwitch(true);
    EXPECT_EQ(inheriting.killSwitch, true);
    inheriting.killSwitchAllowedUntil = until;
    inheriting.setDefaultKillSwitch(true);
    EXPECT_EQ(inheriting.killSwitchAllowedUntil, until);
    inheriting.setProfileKillSwitch(false);
    EXPECT_FALSE(inheriting.killSwitch);
    EXPECT_FALSE(inheriting.killSwitchAllowedUntil);
}

TEST(ProfileOptionsChanges, DefaultNewAppModeWritesTheThreeFlags)
{
    SavedPreferences preferences;
    preferences.setDefaultNewAppMode(Mode::alert);
    EXPECT_EQ(preferences.alertNewApps, true);
    EXPECT_TRUE(preferences.defaultAllow);
    preferences.setDefaultNewAppMode(Mode::ask);
    EXPECT_EQ(preferences.askNewApps, true);
    EXPECT_FALSE(preferences.alertNewApps);
    EXPECT_TRUE(preferences.defaultAllow);
    preferences.setDefaultNewAppMode(Mode::block);
    EXPECT_FALSE(preferences.askNewApps);
    EXPECT_FALSE(preferences.defaultAllow);
}
