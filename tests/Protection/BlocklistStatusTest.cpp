#include "Protection/BlocklistStatus.h"

#include "Settings/SavedPreferences.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

const Date now = Date::fromSecondsSince1970(1'750'000'000);
const QLocale english(QLocale::English, QLocale::UnitedStates);

BlocklistStatus::Row row(bool on, qint64 entries, std::optional<QString> error,
                         std::optional<Date> updated)
{
    BlocklistStatus::Row result;
    result.on = on;
    result.entries = entries;
    result.error = std::move(error);
    result.updated = updated;
    return result;
}

} // namespace

TEST(BlocklistStatus, StatusLineTakesTheFirstMatchingCondition)
{
    const QString page = u"a web page, not a list"_s;
    const struct
    {
        const char *name;
        BlocklistStatus::Row row;
        QString text;
    } cases[]{
        {"off wins over an error", row(false, 0, page, std::nullopt), u"Off"_s},
        {"first download failed", row(true, 0, page, std::nullopt),
         u"Couldn’t download: a web page, not a list"_s},
        {"kept copy", row(true, 48'213, page, now.addingSeconds(-60)),
         u"Kept the last good copy (48,213 entries). a web page, not a list"_s},
        {"never downloaded", row(true, 0, std::nullopt, std::nullopt),
         u"Downloads when the network filter is on"_s},
        {"updated", row(true, 48'213, std::nullopt, now.addingSeconds(-7'300)),
         u"48,213 entries · updated 2 hours ago"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.row.statusText(now, english), c.text);
    }
}

TEST(BlocklistStatus, RowsFollowTheSubscriptionsAndTheirState)
{
    SavedPreferences preferences;
    EXPECT_TRUE(BlocklistStatus(preferences, {}, std::nullopt).lists.isEmpty());
    const QJsonObject empty =
        json::encode(BlocklistStatus(preferences, {}, std::nullopt))->toObject();
    EXPECT_EQ(empty.keys(),
              (QStringList{u"lists"_s, u"maximumEntriesPerList"_s, u"maximumLists"_s,
                           u"maximumMegabytes"_s}));
    EXPECT_EQ(empty.value(u"maximumMegabytes").toInt(), 16);

    preferences.blocklistSubscriptions = QList<BlocklistSubscription>{
        {u"sub-00000001"_s, u"One"_s, u"https://a.example/1"_s, false, std::nullopt},
        {u"sub-00000002"_s, u"Two"_s, u"https://a.example/2"_s, std::nullopt, std::nullopt},
    };
    ProtectionState state;
    ProtectionListState downloaded;
    downloaded.entries = 30;
    downloaded.skipped = 2;
    downloaded.updated = now;
    downloaded.checked = now;
    state.lists.insert(u"sub-00000001"_s, downloaded);

    const BlocklistStatus status(preferences, state, true);
    ASSERT_EQ(status.lists.size(), 2);
    EXPECT_FALSE(status.lists[0].on);
    EXPECT_EQ(status.lists[0].entries, 30);
    EXPECT_EQ(status.lists[0].skipped, 2);
    EXPECT_TRUE(status.lists[1].on);
    EXPECT_EQ(status.lists[1].entries, 0);
    EXPECT_FALSE(status.lists[1].updated || status.lists[1].checked || status.lists[1].error);
    EXPECT_EQ(json::decode<BlocklistStatus>(*json::encode(status)), status);
}
