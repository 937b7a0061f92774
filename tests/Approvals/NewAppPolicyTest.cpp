#include "Approvals/NewAppPolicy.h"

#include "Models/JsonCoding.h"
#include "Settings/SavedPreferences.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

using Mode = NewAppPolicy::Mode;

TEST(NewAppPolicy, CodesEachModeAsItsRawValueInDeclarationOrder)
{
    const std::array expected{std::pair{Mode::allow, u"allow"_s},
                              std::pair{Mode::alert, u"alert"_s}, std::pair{Mode::ask, u"ask"_s},
                              std::pair{Mode::block, u"block"_s}};
    const auto cases = allCases<Mode>();
    ASSERT_EQ(cases.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].second.toStdString());
        EXPECT_EQ(cases[i], expected[i].first);
        EXPECT_EQ(json::encode(expected[i].first)->toString(), expected[i].second);
        EXPECT_EQ(json::decode<Mode>(expected[i].second), expected[i].first);
    }
}

TEST(NewAppPolicy, RefusesTextThatDiffersFromARawValue)
{
    for (const QString &text : {u"Allow"_s, u"ASK"_s, u""_s, u"allow "_s}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(fromRawValue<Mode>(text).has_value());
        EXPECT_FALSE(json::decode<Mode>(text).ok());
    }
}

TEST(NewAppPolicy, ActiveProfileModeOverridesThePreferenceWideFlags)
{
    SavedPreferences preferences;
    preferences.profile = NetworkProfile::work;
    preferences.askNewApps = true;
    EXPECT_EQ(preferences.currentNewAppMode(), Mode::ask);
    preferences.setNewAppMode(NetworkProfile::work.rawValue, Mode::allow);
    EXPECT_EQ(preferences.currentNewAppMode(), Mode::allow);
    preferences.profile = NetworkProfile::essentials;
    EXPECT_EQ(preferences.currentNewAppMode(), Mode::ask);
}

TEST(NewAppPolicy, HoldsForApprovalOnlyWhenAskingOrWatchingDestinations)
{
    struct Row
    {
        const char *name;
        NetworkProfile profile;
        std::optional<Mode> profileMode;
        bool askNewApps;
        QList<QString> askDestinations;
        bool expected;
    };
    const Row rows[] = {
            {"unrestricted never holds", NetworkProfile::unrestricted, {}, true, {u"a"_s}, false},
            {"ask mode holds", NetworkProfile::work, {}, true, {}, true},
            {"block with a watched app holds", NetworkProfile::work, Mode::block, false, {u"a"_s},
             true},
            {"block alone does not", NetworkProfile::work, Mode::block, true, {}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SavedPreferences preferences;
        preferences.profile = row.profile;
        if (row.profileMode)
            preferences.setNewAppMode(row.profile.rawValue, *row.profileMode);
        if (row.askNewApps)
            preferences.askNewApps = true;
        for (const QString &app : row.askDestinations)
            AskDestinations::set(app, true, preferences);
        EXPECT_EQ(preferences.holdsForApproval(), row.expected);
    }
}

TEST(NewAppPolicy, AskDestinationsStaysSortedUniqueAndAbsentWhenEmpty)
{
    SavedPreferences preferences;
    AskDestinations::set(u"org.b"_s, true, preferences);
    AskDestinations::set(u"com.a"_s, true, preferences);
    AskDestinations::set(u"org.b"_s, true, preferences);
    EXPECT_EQ(preferences.askDestinations, (QList<QString>{u"com.a"_s, u"org.b"_s}));
    EXPECT_TRUE(AskDestinations::contains(u"com.a"_s, preferences));
    AskDestinations::set(u"com.a"_s, false, preferences);
    AskDestinations::set(u"org.b"_s, false, preferences);
    EXPECT_FALSE(preferences.askDestinations.has_value());
    EXPECT_FALSE(AskDestinations::contains(u"com.a"_s, preferences));
}
