#include "Protection/ProtectionList.h"

#include "Settings/SavedPreferences.h"
#include "Protection/BlocklistSubscription.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

const Date now = Date::fromSecondsSince1970(1'750'000'000);

QStringList ids(const QList<ProtectionList> &lists)
{
    QStringList result;
    for (const ProtectionList &list : lists)
        result.append(list.id);
    return result;
}

BlocklistSubscription subscription(int n, std::optional<bool> enabled = std::nullopt)
{
    return {u"sub-%1"_s.arg(n, 8, 10, QChar(u'0')), u"List %1"_s.arg(n),
            u"https://lists.example/%1.txt"_s.arg(n), enabled, std::nullopt};
}

// Names kept for examples and tests never reach a publisher: a list there would fail on every
// update.
bool isReservedHost(const QString &host)
{
    for (const QString &suffix : {u"example"_s, u"test"_s, u"invalid"_s, u"localhost"_s,
                                  u"example.com"_s, u"example.net"_s, u"example.org"_s}) {
        if (host == suffix || host.endsWith(u'.' + suffix))
            return true;
    }
    return false;
}

} // namespace

TEST(ProtectionLists, CatalogueIsDownloadedOverHttpsFromRealPublishers)
{
    const QList<ProtectionList> all = ProtectionLists::all();
    ASSERT_EQ(all.size(), 8);
    QSet<QString> seen;
    for (const ProtectionList &list : all) {
        SCOPED_TRACE(list.id.toStdString());
        EXPECT_TRUE(BlocklistSubscription::checkedURL(list.url.toString()));
        EXPECT_EQ(list.homepage.scheme(), u"https"_s);
        EXPECT_FALSE(isReservedHost(list.url.host())) << qPrintable(list.url.toString());
        EXPECT_FALSE(isReservedHost(list.homepage.host())) << qPrintable(list.homepage.toString());
        EXPECT_FALSE(list.licence.isEmpty());
        EXPECT_GE(list.minimum, 1000);
        seen.insert(list.id);
    }
    EXPECT_EQ(seen.size(), all.size());
    EXPECT_EQ(
        ids(ProtectionLists::threats()),
        (QStringList{u"tamrel-tif-mini"_s, u"tamrel-tif-ips"_s, u"urlhaus"_s, u"tamrel-fake"_s}));
    EXPECT_EQ(ProtectionLists::threats().at(2).category, ProtectionCategory::malware);
    EXPECT_EQ(ProtectionLists::threats().at(3).category, ProtectionCategory::scam);
}

TEST(ProtectionLists, TrackerFallsBackToTheDefaultList)
{
    EXPECT_EQ(ProtectionLists::tracker(u"velmarsh"_s).url.path(),
              u"/StevenBlack/hosts/master/hosts"_s);
    EXPECT_EQ(ProtectionLists::tracker(u"nope"_s).id, ProtectionLists::defaultTrackerID);
    EXPECT_EQ(ProtectionLists::tracker(std::nullopt).id, ProtectionLists::defaultTrackerID);
}

TEST(ProtectionLists, ActiveFollowsTheSwitchesInOrder)
{
    SavedPreferences preferences;
    EXPECT_EQ(ProtectionLists::active(preferences).size(), 4); // threats on, trackers off

    preferences.protectThreats = false;
    EXPECT_TRUE(ProtectionLists::active(preferences).isEmpty());
    preferences.agentGuard = true;
    EXPECT_EQ(ProtectionLists::active(preferences).size(), 4);

    preferences.protectTrackers = true;
    preferences.trackerList = u"oisd-small"_s;
    preferences.blocklistSubscriptions = QList{subscription(1)};
    const QList<ProtectionList> active = ProtectionLists::active(preferences);
    ASSERT_EQ(active.size(), 6);
    EXPECT_EQ(active.at(4).id, u"oisd-small"_s);
    EXPECT_EQ(active.at(5).id, u"sub-00000001"_s);
    EXPECT_EQ(active.at(5).category, ProtectionCategory::blocklist);
    EXPECT_EQ(active.at(5).group, ProtectionList::Group::subscriptions);
    EXPECT_EQ(active.at(5).minimum, 1);
}

TEST(ProtectionLists, SubscribedCutsAtEightBeforeDroppingBrokenAddresses)
{
    SavedPreferences preferences;
    QList<BlocklistSubscription> stored{subscription(0, false)};
    for (int n = 1; n <= 10; ++n)
        stored.append(subscription(n));
    stored[3].url = u"http://lists.example/3.txt"_s;
    stored[5].id = u"../../.config/x"_s; // a hand-edited id must never name a file
    preferences.blocklistSubscriptions = stored;
    const QStringList inForce = ids(ProtectionLists::subscribed(preferences));
    EXPECT_EQ(inForce.size(), 6);
    EXPECT_FALSE(inForce.contains(u"sub-00000003"_s));
    EXPECT_FALSE(inForce.contains(u"../../.config/x"_s));
    EXPECT_FALSE(inForce.contains(u"sub-00000009"_s));
    EXPECT_EQ(inForce.last(), u"sub-00000008"_s);
}

TEST(BlocklistSubscription, AddressCheckAcceptsOnlyPlainHttps)
{
    const std::optional<QUrl> accepted =
        BlocklistSubscription::checkedURL(u"  HTTPS://Lists.Example/a.txt \n"_s);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->host(), u"lists.example"_s);
    for (const QString &refused : {u"http://lists.example/a"_s, u"ftp://lists.example/a"_s,
                                   u"https:///a.txt"_s, u"https://me@lists.example/a"_s,
                                   u"https://me:pw@lists.example/a"_s, u"lists"_s, QString()}) {
        SCOPED_TRACE(refused.toStdString());
        EXPECT_FALSE(BlocklistSubscription::checkedURL(refused));
    }
}

TEST(BlocklistSubscription, AddChecksAddressDuplicateAndLimitInOrder)
{
    SavedPreferences preferences;
    const Result<BlocklistSubscription> first =
        BlocklistSubscription::add(u" https://lists.example/a.txt "_s, u"   "_s, preferences, now);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first->name, u"lists.example"_s);
    EXPECT_EQ(first->url, u"https://lists.example/a.txt"_s);
    EXPECT_TRUE(first->id.startsWith(u"sub-"_s));
    EXPECT_EQ(first->id.size(), 12);
    EXPECT_EQ(first->id, first->id.toLower());
    EXPECT_EQ(first->added, now);
    EXPECT_FALSE(first->enabled);

    EXPECT_EQ(
        BlocklistSubscription::add(u"https://lists.example/a.txt"_s, std::nullopt, preferences, now)
            .message(),
        u"You already subscribe to this list."_s);
    EXPECT_EQ(
        BlocklistSubscription::add(u"http://lists.example/b.txt"_s, std::nullopt, preferences, now)
            .message(),
        u"Use the list’s https:// address."_s);

    const QString longName(75, u'n');
    const Result<BlocklistSubscription> named =
        BlocklistSubscription::add(u"https://lists.example/b.txt"_s, longName, preferences, now);
    EXPECT_EQ(named->name, longName.left(60));

    for (int n = 0; n < 6; ++n)
        ASSERT_TRUE(BlocklistSubscription::add(u"https://lists.example/%1"_s.arg(n), std::nullopt,
                                               preferences, now)
                        .ok());
    ASSERT_TRUE(BlocklistSubscription::setEnabled(false, first->id, preferences));
    const SavedPreferences full = preferences;
    EXPECT_EQ(
        BlocklistSubscription::add(u"https://lists.example/a.txt"_s, std::nullopt, preferences, now)
            .message(),
        u"You already subscribe to this list."_s);
    EXPECT_EQ(
        BlocklistSubscription::add(u"https://lists.example/new"_s, std::nullopt, preferences, now)
            .message(),
        u"You can subscribe to at most 8 lists."_s);
    EXPECT_EQ(preferences, full);
}

TEST(BlocklistSubscription, RemoveAndSetEnabledKeepTheDefaultForm)
{
    SavedPreferences preferences;
    preferences.blocklistSubscriptions = QList{subscription(1)};
    EXPECT_TRUE(BlocklistSubscription::setEnabled(false, u"sub-00000001"_s, preferences));
    EXPECT_EQ(preferences.blocklistSubscriptions->front().enabled, false);
    EXPECT_TRUE(BlocklistSubscription::setEnabled(true, u"sub-00000001"_s, preferences));
    EXPECT_FALSE(preferences.blocklistSubscriptions->front().enabled.has_value());
    EXPECT_FALSE(BlocklistSubscription::setEnabled(true, u"sub-x"_s, preferences));

    EXPECT_FALSE(BlocklistSubscription::remove(u"sub-x"_s, preferences));
    EXPECT_TRUE(BlocklistSubscription::remove(u"sub-00000001"_s, preferences));
    EXPECT_FALSE(preferences.blocklistSubscriptions.has_value());
}
