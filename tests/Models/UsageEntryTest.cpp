#include "Models/UsageEntry.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString coreDevice = u"CoreDeviceService"_s;

// A row in which the device service claims far more than the row received.
UsageEntry inflatedRow(quint64 appReceived, quint64 appSent = 0)
{
    UsageEntry row;
    row.date = Date::fromSecondsSinceReference(700'000'000.0);
    row.received = 1'000'000;
    row.sent = 200'000;
    row.unattributed = 0;
    row.apps = {{coreDevice, appReceived + appSent}, {u"com.example.mail"_s, 500'000}};
    row.appsSent = QMap<QString, quint64> {{coreDevice, appSent}, {u"com.example.mail"_s, 1'000}};
    return row;
}

} // namespace

TEST(UsageEntry, RepairMovesImplausibleDeviceServiceBytesOut)
{
    const UsageEntry row = inflatedRow(3'000'000'000);
    const UsageEntry repaired = row.excludingCoreDeviceBytes();
    EXPECT_FALSE(repaired.apps.contains(coreDevice));
    EXPECT_FALSE(repaired.appsSent->contains(coreDevice));
    EXPECT_EQ(repaired.excludedCoreDeviceBytes, (ByteCount {3'000'000'000, 0}));
    // Everything else, including the row's own totals and other apps, stays.
    EXPECT_EQ(repaired.received, row.received);
    EXPECT_EQ(repaired.sent, row.sent);
    EXPECT_EQ(repaired.apps.value(u"com.example.mail"_s), 500'000u);
    EXPECT_EQ(repaired.id, row.id);
    // A repaired row is not repaired again.
    EXPECT_EQ(repaired.excludingCoreDeviceBytes(), repaired);
}

TEST(UsageEntry, RepairKeepsThePlausibleSide)
{
    // Received is inflated, sent (150,000 against the row's 200,000) is plausible.
    const UsageEntry repaired = inflatedRow(3'000'000'000, 150'000).excludingCoreDeviceBytes();
    EXPECT_EQ(repaired.apps.value(coreDevice), 150'000u);
    EXPECT_EQ(repaired.appsSent->value(coreDevice), 150'000u);
    EXPECT_EQ(repaired.excludedCoreDeviceBytes, (ByteCount {3'000'000'000, 0}));

    // Both sides inflated.
    UsageEntry both = inflatedRow(3'000'000'000, 400'000'000);
    both.sent = 1'000;
    const UsageEntry cleared = both.excludingCoreDeviceBytes();
    EXPECT_FALSE(cleared.apps.contains(coreDevice));
    EXPECT_EQ(cleared.excludedCoreDeviceBytes, (ByteCount {3'000'000'000, 400'000'000}));
}

TEST(UsageEntry, RepairLeavesOtherRowsUnchanged)
{
    struct Row
    {
        const char *name;
        UsageEntry row;
    };
    UsageEntry smallSurplus = inflatedRow(90'000'000);
    UsageEntry withoutUnattributed = inflatedRow(3'000'000'000);
    withoutUnattributed.unattributed.reset();
    UsageEntry allowanceOnly = inflatedRow(3'000'000'000);
    allowanceOnly.allowanceOnly = true;
    UsageEntry withoutSentMap = inflatedRow(3'000'000'000);
    withoutSentMap.appsSent.reset();
    UsageEntry emptySentMap = inflatedRow(3'000'000'000);
    emptySentMap.appsSent = QMap<QString, quint64> {};
    UsageEntry sentAboveTotal = inflatedRow(3'000'000'000);
    sentAboveTotal.appsSent->insert(coreDevice, 3'000'000'001);
    UsageEntry repairedBefore = inflatedRow(3'000'000'000);
    repairedBefore.excludedCoreDeviceBytes = ByteCount {};
    UsageEntry otherApp = inflatedRow(3'000'000'000);
    otherApp.apps.remove(coreDevice);
    const Row rows[] = {
        {"surplus under 100 MB", smallSurplus}, {"no unattributed count", withoutUnattributed},
        {"allowance-only row", allowanceOnly},  {"no sent map", withoutSentMap},
        {"empty sent map", emptySentMap},       {"sent part above the app's total", sentAboveTotal},
        {"repaired before", repairedBefore},    {"no device service entry", otherApp},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.row.excludingCoreDeviceBytes(), row.row);
    }
}

TEST(UsageEntry, TotalStopsAtTheLargestCount)
{
    UsageEntry row;
    row.received = 5;
    row.sent = 7;
    EXPECT_EQ(row.total(), 12u);
    row.received = std::numeric_limits<quint64>::max() - 1;
    EXPECT_EQ(row.total(), std::numeric_limits<quint64>::max());
}

TEST(UsageEntry, CodesPresentFieldsOnlyWithDatesSince2001)
{
    UsageEntry row = inflatedRow(3'000'000'000);
    row.networkKey = u"wifi:Home"_s;
    row.localBytes = 12;
    row.metered = false;
    row.excludedCoreDeviceBytes = ByteCount {1, 2};
    const Result<QJsonValue> json = json::encode(row);
    ASSERT_TRUE(json.ok());
    const QJsonObject object = json->toObject();
    EXPECT_EQ(object.value(u"date").toDouble(), 700'000'000.0);
    EXPECT_EQ(object.value(u"id").toString(), row.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(object.value(u"excludedCoreDeviceBytes").toObject(),
              (QJsonObject {{u"received"_s, 1}, {u"sent"_s, 2}}));
    for (const char *absent : {"appsLocal", "allowanceOnly"})
        EXPECT_FALSE(object.contains(QLatin1StringView(absent))) << absent;
    EXPECT_EQ(json::decode<UsageEntry>(*json), row);
}

TEST(UsageEntry, DecodesOlderRowsAndRefusesRowsWithoutRequiredKeys)
{
    const QByteArray minimal =
        R"({"id":"6F1C2A3E-0000-4000-8000-00000000ABCD","date":10.5,"received":1,"sent":2,)"
        R"("apps":{"a":3},"networkKey":null})";
    const Result<UsageEntry> decoded = json::decodeBytes<UsageEntry>(minimal);
    ASSERT_TRUE(decoded.ok()) << decoded.message().toStdString();
    EXPECT_EQ(decoded->date, Date::fromSecondsSinceReference(10.5));
    EXPECT_FALSE(decoded->networkKey);
    EXPECT_FALSE(decoded->metered);
    EXPECT_FALSE(decoded->appsSent);

    for (const char *key : {"id", "date", "received", "sent", "apps"}) {
        SCOPED_TRACE(key);
        QJsonObject object = json::parseDocument(minimal, nullptr).toObject();
        object.remove(QLatin1StringView(key));
        EXPECT_FALSE(json::decode<UsageEntry>(object).ok());
    }
    const QByteArray wrongType =
        R"({"id":"6F1C2A3E-0000-4000-8000-00000000ABCD","date":1,"received":1,"sent":2,)"
        R"("apps":{},"metered":"yes"})";
    EXPECT_FALSE(json::decodeBytes<UsageEntry>(wrongType).ok());
}

TEST(UsageEntry, SplitsAnAppsBytesIntoSentAndReceived)
{
    UsageEntry split;
    split.received = 300;
    split.sent = 100;
    split.apps = {{u"a"_s, 10}, {u"b"_s, 6}, {u"c"_s, 0}};
    // 10 × 100 / 400 = 2.5 rounds away from zero; 6 × 100 / 400 = 1.5 likewise.
    EXPECT_EQ(split.appSent(), (QMap<QString, quint64> {{u"a"_s, 3}, {u"b"_s, 2}, {u"c"_s, 0}}));
    EXPECT_EQ(split.sentBytes(u"a"_s), 3u);
    EXPECT_EQ(split.sentBytes(u"a"_s, 1'000), 250u);
    EXPECT_EQ(split.sentBytes(u"missing"_s), 0u);

    UsageEntry idle = split;
    idle.received = 0;
    idle.sent = 0;
    EXPECT_TRUE(idle.appSent().isEmpty());
    EXPECT_EQ(idle.sentBytes(u"a"_s), 0u);

    // A stored split is the answer, even where it lacks an app.
    UsageEntry stored = split;
    stored.appsSent = QMap<QString, quint64> {{u"a"_s, 9}};
    EXPECT_EQ(stored.appSent(), (QMap<QString, quint64> {{u"a"_s, 9}}));
    EXPECT_EQ(stored.sentBytes(u"a"_s), 9u);
    EXPECT_EQ(stored.sentBytes(u"b"_s), 0u);
}

TEST(UsageEntry, NewRowsGetTheirOwnIdentity)
{
    const Date date = Date::fromSecondsSinceReference(1.0);
    EXPECT_NE(UsageEntry::make(date, 1, 2).id, UsageEntry::make(date, 1, 2).id);
    EXPECT_FALSE(UsageEntry::make(date, 1, 2).id.isNull());
}
