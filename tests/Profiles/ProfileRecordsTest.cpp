#include "Profiles/ProfileDefinition.h"
#include "Profiles/ProfileOptions.h"
#include "Profiles/ProfileScheduleState.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

TEST(ProfileDefinition, RoundTripsAndRequiresOnlyTheId)
{
    const ProfileDefinition named{u"Custom-1A2B3C4D"_s, u"My Office"_s, u"house"_s};
    EXPECT_EQ(json::decode<ProfileDefinition>(*json::encode(named)), named);

    const ProfileDefinition bare{u"Work"_s, {}, {}};
    EXPECT_EQ(json::encode(bare)->toObject().keys(), QStringList{u"id"_s});
    EXPECT_EQ(json::decodeBytes<ProfileDefinition>(R"({"id":"Work","name":null})"), bare);
    EXPECT_FALSE(json::decodeBytes<ProfileDefinition>(R"({"name":"Home"})").ok());
}

TEST(ProfileOptions, RoundTripsUnderItsStoredKeys)
{
    const ProfileOptions options{NewAppPolicy::Mode::alert, ProfileVPNRequirement::required, false,
                                 u"Only work apps"_s, true};
    const Result<QJsonValue> json = json::encode(options);
    ASSERT_TRUE(json.ok());
    const QJsonObject object = json->toObject();
    EXPECT_EQ(object.keys(), (QStringList{u"apple"_s, u"auto"_s, u"goal"_s, u"mode"_s, u"vpn"_s}));
    EXPECT_EQ(object.value(u"mode").toString(), u"alert"_s);
    EXPECT_EQ(object.value(u"vpn").toString(), u"required"_s);
    EXPECT_EQ(json::decode<ProfileOptions>(*json), options);

    EXPECT_TRUE(json::encode(ProfileOptions{})->toObject().isEmpty());
    EXPECT_EQ(json::decodeBytes<ProfileOptions>("{}"), ProfileOptions{});
}

TEST(ProfileOptions, FailsOnATextOutsideTheRawValues)
{
    for (const QByteArray &broken : {QByteArray(R"({"mode":"Ask"})"), QByteArray(R"({"vpn":"on"})"),
                                     QByteArray(R"({"auto":"yes"})")}) {
        SCOPED_TRACE(broken.toStdString());
        EXPECT_FALSE(json::decodeBytes<ProfileOptions>(broken).ok());
    }
}

TEST(ProfileScheduleState, WritesOnlyPresentFieldsAndReadsAnEmptyObject)
{
    const ProfileScheduleState state{QUuid::fromString(u"6f1c2a3e-0000-4000-8000-00000000abcd"_s),
                                     u"Unrestricted"_s};
    const Result<QJsonValue> json = json::encode(state);
    ASSERT_TRUE(json.ok());
    EXPECT_EQ(json->toObject().value(u"applied").toString(),
              u"6F1C2A3E-0000-4000-8000-00000000ABCD"_s);
    EXPECT_EQ(json::decode<ProfileScheduleState>(*json), state);

    EXPECT_TRUE(json::encode(ProfileScheduleState{})->toObject().isEmpty());
    EXPECT_EQ(json::decodeBytes<ProfileScheduleState>(R"({"applied":null})"),
              ProfileScheduleState{});
    EXPECT_FALSE(json::decodeBytes<ProfileScheduleState>(R"({"applied":"Work"})").ok());
}
