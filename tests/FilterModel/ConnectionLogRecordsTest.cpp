#include "FilterModel/BrowserApps.h"
#include "FilterModel/ConnectionLogSnapshot.h"
#include "FilterModel/NewAppSighting.h"

#include "Support/QtPrinters.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

ConnectionLogEntry row()
{
    return ConnectionLogEntry{u"A"_s, u"a"_s, u"d"_s, std::nullopt, std::nullopt, u"outgoing"_s,
                              u"block"_s, u"App rule"_s, 1, Date::fromSecondsSince1970(100),
                              Date::fromSecondsSince1970(100)};
}

} // namespace

TEST(ConnectionLogEntry, IdLeavesOutProcessReasonAndCounts)
{
    const ConnectionLogEntry a = row();
    EXPECT_EQ(a.id(), u"A|d|||outgoing|block"_s);
    ConnectionLogEntry b = a;
    b.process = u"other"_s;
    b.reason = u"other"_s;
    EXPECT_EQ(a.id(), b.id());
    EXPECT_NE(a, b);
}

TEST(ConnectionLogSnapshot, WritesEntriesAndHitsAlwaysAndSinceOnlyWhenSet)
{
    ConnectionLogSnapshot snapshot;
    QJsonObject object = json::encode(snapshot, {DateCoding::iso8601})->toObject();
    EXPECT_EQ(object.keys(), (QStringList{u"entries"_s, u"hits"_s}));
    EXPECT_TRUE(object.value(u"hits"_s).isObject());

    snapshot.entries = {row()};
    snapshot.hits = {{u"app:Work|A"_s, 3}};
    snapshot.since = Date::fromSecondsSince1970(1'740'837'909);
    object = json::encode(snapshot, {DateCoding::iso8601})->toObject();
    EXPECT_EQ(object.value(u"since"_s).toString(), u"2025-03-01T14:05:09Z"_s);
    EXPECT_EQ(json::decode<ConnectionLogSnapshot>(object, {DateCoding::iso8601}).value(),
              snapshot);
}

TEST(NewAppSighting, DestinationsAreRequired)
{
    QJsonObject object{{u"app"_s, u"A"_s},
                       {u"process"_s, u"a"_s},
                       {u"first"_s, u"2025-03-01T14:05:09Z"_s},
                       {u"last"_s, u"2025-03-01T14:05:09Z"_s},
                       {u"connections"_s, 1}};
    EXPECT_FALSE(json::decode<NewAppSighting>(object, {DateCoding::iso8601}));
    object.insert(u"destinations"_s, QJsonArray{});
    const auto decoded = json::decode<NewAppSighting>(object, {DateCoding::iso8601});
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->id(), u"A"_s);
}

TEST(BrowserApps, MatchesByExactPrefix)
{
    EXPECT_EQ(BrowserApps::prefixes().size(), 15);
    EXPECT_TRUE(BrowserApps::contains(u"org.mozilla.firefox"_s));
    EXPECT_TRUE(BrowserApps::contains(u"com.google.Chrome.canary"_s));
    EXPECT_FALSE(BrowserApps::contains(u"com.google.chrome"_s));
    EXPECT_FALSE(BrowserApps::contains(u"org.mozilla"_s));
}

namespace {

TEST(BrowserApps, KnowsLinuxBrowsersByExecutableAndDesktopId)
{
    const struct
    {
        const char *app;
        bool browser;
    } cases[] = {
        {"process:firefox-esr", true},
        {"process:chromium", true},
        {"process:WebKitNetworkProcess", true},
        {"process:firefox-helper", false},
        {"process:curl", false},
        {"process:", false},
        {"process:Safari", false},
        {"com.microsoft.Edge", true},
        {"org.gnome.Epiphany", true},
        {"org.mozilla.firefox", true},
        {"org.gnome.Epiphany.Devel", false},
        {"org.gnome.Nautilus", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.app);
        EXPECT_EQ(BrowserApps::contains(QString::fromLatin1(c.app)), c.browser);
    }
}

} // namespace
