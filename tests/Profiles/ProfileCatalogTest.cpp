#include "Profiles/ProfileCatalog.h"
#include "Profiles/NetworkProfile.h"

#include "Settings/SavedPreferences.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

// The catalogue is process-wide: every test starts and ends with it empty.
class ProfileCatalogTest : public ::testing::Test
{
protected:
    void SetUp() override { ProfileCatalog::registerDefinitions(std::nullopt); }
    void TearDown() override { ProfileCatalog::registerDefinitions(std::nullopt); }
};

const QString officeID = u"Custom-0FF1CE00"_s;

QList<ProfileDefinition> officeAndRenamedWork()
{
    return {{officeID, u"My  Office"_s, u"building.2"_s},
            {u"Work"_s, u"Day Job"_s, u"not-a-symbol"_s}};
}

} // namespace

TEST_F(ProfileCatalogTest, UserProfilesAreUnknownUntilRegistered)
{
    EXPECT_FALSE(NetworkProfile::fromRawValue(officeID));
    EXPECT_EQ(NetworkProfile::allCases(), NetworkProfile::builtIns());
    EXPECT_EQ(NetworkProfile{officeID}.title(), officeID);
    EXPECT_EQ(NetworkProfile{officeID}.symbol(), u"house"_s);

    ProfileCatalog::registerDefinitions(officeAndRenamedWork());
    EXPECT_EQ(NetworkProfile::fromRawValue(officeID), NetworkProfile{officeID});
    EXPECT_EQ(NetworkProfile::allCases(),
              (QList<NetworkProfile>{NetworkProfile::essentials, NetworkProfile::work,
                                     NetworkProfile::unrestricted, NetworkProfile{officeID}}));
    EXPECT_EQ(NetworkProfile::ruleProfiles(),
              (QList<NetworkProfile>{NetworkProfile::essentials, NetworkProfile::work,
                                     NetworkProfile{officeID}}));
    EXPECT_EQ(NetworkProfile{officeID}.title(), u"My  Office"_s);
    EXPECT_EQ(NetworkProfile{officeID}.symbol(), u"building.2"_s);
    EXPECT_EQ(NetworkProfile{officeID}.commandName(), u"my-office"_s);
    EXPECT_EQ(NetworkProfile{officeID}.subtitle(), u"Your own rules."_s);
}

TEST_F(ProfileCatalogTest, ABuiltInDefinitionRenamesButNeverAddsAnEntry)
{
    ProfileCatalog::registerDefinitions(officeAndRenamedWork());
    EXPECT_EQ(NetworkProfile::work.title(), u"Day Job"_s);
    // A symbol outside the offered list falls back to the default.
    EXPECT_EQ(NetworkProfile::work.symbol(), u"laptopcomputer"_s);
    EXPECT_EQ(NetworkProfile::work.commandName(), u"work"_s);

    SavedPreferences preferences;
    preferences.profileDefinitions = officeAndRenamedWork();
    EXPECT_EQ(preferences.profiles(),
              (QList<NetworkProfile>{NetworkProfile::essentials, NetworkProfile::work,
                                     NetworkProfile::unrestricted, NetworkProfile{officeID}}));
    EXPECT_EQ(preferences.profileTitle(u"Work"_s), u"Day Job"_s);
    EXPECT_EQ(preferences.profileTitle(u"Travel"_s), u"Essentials"_s);
    EXPECT_EQ(preferences.profileTitle(u"Custom-GONE0000"_s), u"Custom-GONE0000"_s);
}

TEST_F(ProfileCatalogTest, AnEmptyNameFallsBackToTheBuiltInTitleOrTheId)
{
    ProfileCatalog::registerDefinitions(
        QList<ProfileDefinition>{{u"Travel"_s, u""_s, {}}, {officeID, u""_s, {}}});
    EXPECT_EQ(NetworkProfile::essentials.title(), u"Essentials"_s);
    EXPECT_EQ(NetworkProfile{officeID}.title(), officeID);
}

TEST_F(ProfileCatalogTest, MatchingResolvesTypedNames)
{
    ProfileCatalog::registerDefinitions(officeAndRenamedWork());
    struct Row
    {
        QString typed;
        std::optional<NetworkProfile> expected;
    };
    const Row rows[] = {
        {u"  Essentials "_s, NetworkProfile::essentials},
        {u"TRAVEL"_s, NetworkProfile::essentials},
        {u"unrestricted"_s, NetworkProfile::unrestricted},
        {u"work"_s, NetworkProfile::work},
        {u"day job"_s, NetworkProfile::work},
        {u"DAY-JOB"_s, NetworkProfile::work},
        {u"my-office"_s, NetworkProfile{officeID}},
        {u"MY OFFICE"_s, NetworkProfile{officeID}},
        {u"my  office"_s, NetworkProfile{officeID}},
        {u""_s, std::nullopt},
        {u" \t "_s, std::nullopt},
        {u"home"_s, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.typed.toStdString());
        EXPECT_EQ(NetworkProfile::matching(row.typed), row.expected);
    }
}

TEST_F(ProfileCatalogTest, RegisteringTheSameListTwiceKeepsIt)
{
    ProfileCatalog::registerDefinitions(officeAndRenamedWork());
    ProfileCatalog::registerDefinitions(officeAndRenamedWork());
    EXPECT_EQ(ProfileCatalog::customDefinitions(),
              QList<ProfileDefinition>{officeAndRenamedWork().first()});
    EXPECT_EQ(ProfileCatalog::definition(u"Work"_s), officeAndRenamedWork().last());
}

TEST(NetworkProfileTexts, BuiltInTableAndRules)
{
    EXPECT_EQ(NetworkProfile::essentials.builtInTitle(), u"Essentials"_s);
    EXPECT_EQ(NetworkProfile::essentials.subtitle(), u"Only the apps you allow can connect."_s);
    EXPECT_EQ(NetworkProfile::essentials.commandName(), u"essentials"_s);
    EXPECT_EQ(NetworkProfile::unrestricted.defaultSymbol(), u"globe"_s);
    EXPECT_FALSE(NetworkProfile{u"Custom-12345678"_s}.builtInTitle());
    EXPECT_FALSE(NetworkProfile::unrestricted.hasRules());
    EXPECT_TRUE(NetworkProfile{u"no such profile"_s}.hasRules());
    EXPECT_EQ(NetworkProfile::nameKey(u" My \t Office\n"_s), u"my-office"_s);
    EXPECT_EQ(NetworkProfile::nameKey(u"Home\u00A0Office"_s), u"home-office"_s);
    EXPECT_EQ(ProfileSymbols::all().size(), 14);
}
