#include "FilterControl/ConnectionLogStore.h"

#include "Settings/SavedPreferences.h"
#include "Support/QtPrinters.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

const Date now = Date::fromSecondsSince1970(1'740'837'909.0); // 2025-03-01T14:05:09Z

ConnectionLogEntry row(const QString &destination, double age)
{
    ConnectionLogEntry entry;
    entry.app = u"com.example.app"_s;
    entry.destination = destination;
    entry.first = now.addingSeconds(-age - 10);
    entry.last = now.addingSeconds(-age);
    return entry;
}

} // namespace

TEST(ConnectionLogStore, KeepsTheLastHourMostRecentFirstInAStableOrder)
{
    ConnectionLogStore store;
    ConnectionLogSnapshot snapshot;
    snapshot.entries = {row(u"hour.example"_s, 3600), row(u"a.example"_s, 60),
                        row(u"almost.example"_s, 3599), row(u"b.example"_s, 60),
                        row(u"new.example"_s, 5)};
    snapshot.since = now.addingSeconds(-7200);
    store.apply(snapshot, now);
    QStringList order;
    for (const ConnectionLogEntry &entry : store.entries())
        order.append(entry.destination);
    EXPECT_EQ(order,
              (QStringList{u"new.example"_s, u"a.example"_s, u"b.example"_s, u"almost.example"_s}));
    EXPECT_EQ(store.since(), snapshot.since);
    EXPECT_EQ(store.updated(), now);

    int entries = 0;
    QObject::connect(&store, &ConnectionLogStore::entriesChanged, [&] { ++entries; });
    store.apply(snapshot, now.addingSeconds(0.5));
    EXPECT_EQ(entries, 0);
    EXPECT_EQ(store.updated(), now.addingSeconds(0.5));
}

TEST(ConnectionLogStore, AnOldSnapshotLeavesNoRowsButStampsTheStore)
{
    ConnectionLogStore store;
    store.apply(ConnectionLogSnapshot{{row(u"old.example"_s, 4000)}, {}, now}, now);
    EXPECT_TRUE(store.entries().isEmpty());
    EXPECT_EQ(store.since(), now);
    EXPECT_EQ(store.updated(), now);
}

TEST(ConnectionLogRelay, EncodesSortedKeysWithIsoDatesAndDefaultsTheSettings)
{
    ConnectionLogStore store;
    const ConnectionLogRelay empty = ConnectionLogRelay::make(store, SavedPreferences{}, true);
    EXPECT_TRUE(empty.recording);
    EXPECT_FALSE(empty.browsers);
    EXPECT_EQ(*empty.encoded(),
              R"({"browsers":false,"entries":[],"filterActive":true,"recording":true})");

    store.apply(ConnectionLogSnapshot{{row(u"a.example"_s, 0)}, {}, now}, now);
    const QByteArray bytes = *ConnectionLogRelay::make(store, SavedPreferences{}, false).encoded();
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    EXPECT_EQ(object.value(u"since"_s).toString(), u"2025-03-01T14:05:09Z"_s);
    EXPECT_TRUE(bytes.contains(R"("last":"2025-03-01T14:05:09Z")"));
    const Result<ConnectionLogRelay> decoded =
        json::decodeBytes<ConnectionLogRelay>(bytes, {DateCoding::iso8601});
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->entries, store.entries());
}
