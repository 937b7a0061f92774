#include "Protection/ProtectionPreferences.h"
#include "Protection/ProtectionStatus.h"

#include "Settings/SavedPreferences.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

const Date now = Date::fromSecondsSince1970(1'750'000'000);

ProtectionListState stateOf(qint64 entries, std::optional<Date> updated = std::nullopt)
{
    ProtectionListState state;
    state.entries = entries;
    state.updated = updated;
    return state;
}

} // namespace

TEST(ProtectionPreferences, SettingsForTheFilterTakeTheDefaultsOfAbsentSwitches)
{
    SavedPreferences preferences;
    ProtectionSettings settings = ProtectionPreferences::settings(preferences, std::nullopt);
    EXPECT_TRUE(settings.threats);
    EXPECT_FALSE(settings.trackers);
    EXPECT_FALSE(settings.agentGuard);
    EXPECT_FALSE(settings.blocklists);
    EXPECT_EQ(settings.uploadLimit, 10'000'000U);

    const struct
    {
        qint64 megabytes;
        quint64 bytes;
    } limits[]{{0, 1'000'000}, {25, 25'000'000}, {20'000, 10'000'000'000}, {-3, 1'000'000}};
    for (const auto &limit : limits) {
        SCOPED_TRACE(limit.megabytes);
        preferences.agentGuardUploadMB = limit.megabytes;
        EXPECT_EQ(ProtectionPreferences::settings(preferences, std::nullopt).uploadLimit,
                  limit.bytes);
    }

    preferences.protectThreats = true;
    preferences.protectTrackers = true;
    preferences.allowedSites =
        QStringList{u"B.example"_s, u"bad host"_s, u"a.example"_s, u"b.example"_s};
    preferences.blocklistSubscriptions = QList<BlocklistSubscription>{
        {u"sub-00000001"_s, u"One"_s, u"https://a.example/1"_s, std::nullopt, std::nullopt}};
    settings = ProtectionPreferences::settings(preferences, u"abc"_s);
    EXPECT_TRUE(settings.threats);
    EXPECT_TRUE(settings.trackers);
    EXPECT_TRUE(settings.blocklists);
    EXPECT_EQ(settings.digest, u"abc"_s);
    EXPECT_EQ(settings.allowed, (QStringList{u"b.example"_s, u"a.example"_s, u"b.example"_s}));
}

TEST(ProtectionStatus, SumsBuiltInListsAndTakesTheOldestUpdate)
{
    SavedPreferences preferences;
    preferences.protectTrackers = true;
    preferences.blocklistSubscriptions = QList<BlocklistSubscription>{
        {u"sub-00000001"_s, u"One"_s, u"https://a.example/1"_s, std::nullopt, std::nullopt}};
    const QMap<QString, ProtectionListState> states{
        {u"tamrel-tif-mini"_s, stateOf(100, now)},
        {u"urlhaus"_s, stateOf(50, now.addingSeconds(-100))},
        {u"tamrel-light"_s, stateOf(7, now)},
        {u"sub-00000001"_s, stateOf(30, now.addingSeconds(-5'000))},
    };
    const ProtectionStatus status = ProtectionStatus::make(preferences, std::nullopt, states);
    EXPECT_EQ(status.threatEntries, 150);
    EXPECT_EQ(status.trackerEntries, 7);
    EXPECT_EQ(status.updated, now.addingSeconds(-5'000));
    EXPECT_EQ(status.uploadLimitMB, 10);
    EXPECT_EQ(status.trackerList, u"tamrel-light"_s);
    ASSERT_EQ(status.lists.size(), 6);
    EXPECT_EQ(status.lists[1].id, u"tamrel-tif-ips"_s);
    EXPECT_EQ(status.lists[1].entries, 0);
    EXPECT_FALSE(status.lists[1].updated || status.lists[1].checked || status.lists[1].error);
    EXPECT_EQ(status.lists[2].category, u"malware"_s);
    EXPECT_EQ(status.lists[5].category, u"blocklist"_s);

    const QJsonObject json = json::encode(status)->toObject();
    EXPECT_FALSE(json.contains(u"filterActive"));
    EXPECT_TRUE(json.value(u"allowedSites").isArray());
    EXPECT_EQ(json::decode<ProtectionStatus>(json), status);
}
