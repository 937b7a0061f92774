#include "FilterModel/TemporaryRule.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

TEST(TemporaryRule, RoundTripsAndLeavesAbsentOwnershipAndPidOut)
{
    const TemporaryRule owned{true, Date::fromSecondsSinceReference(1000.5),
                              QUuid::fromString(u"6f1c2a3e-0000-4000-8000-00000000abcd"_s), 4242,
                              Date::fromSecondsSinceReference(900.25)};
    const Result<QJsonValue> json = json::encode(owned);
    ASSERT_TRUE(json.ok());
    EXPECT_EQ(json->toObject().value(u"ownership").toString(),
              u"6F1C2A3E-0000-4000-8000-00000000ABCD"_s);
    EXPECT_EQ(json->toObject().value(u"pid").toInteger(), 4242);
    EXPECT_EQ(json->toObject().value(u"pidStarted").toDouble(), 900.25);
    EXPECT_EQ(json::decode<TemporaryRule>(*json), owned);

    const TemporaryRule plain{false, Date::fromSecondsSinceReference(1000.5), {}, {}};
    const Result<QJsonValue> plainJson = json::encode(plain);
    EXPECT_EQ(plainJson->toObject().keys(), (QStringList{u"allowed"_s, u"expires"_s}));
    EXPECT_EQ(json::decodeBytes<TemporaryRule>(
                  R"({"allowed":false,"expires":1000.5,"ownership":null,"pid":null})"),
              plain);
}

TEST(TemporaryRule, FailsWithoutExpiryOrWithAPidBeyond32Bits)
{
    EXPECT_FALSE(json::decodeBytes<TemporaryRule>(R"({"allowed":true})").ok());
    EXPECT_FALSE(json::decodeBytes<TemporaryRule>(R"({"expires":5})").ok());
    EXPECT_FALSE(
        json::decodeBytes<TemporaryRule>(R"({"allowed":true,"expires":5,"pid":2147483648})").ok());
}

TEST(TemporaryRule, AppliesBeforeItsExpiryAndOnlyToItsOwnProcess)
{
    const Date now = Date::fromSecondsSinceReference(5000);
    const Date started = Date::fromSecondsSince1970(1'700'000'000.123456);
    const TemporaryRule anyProcess{true, now.addingSeconds(1), {}, {}};
    const TemporaryRule bound{true, now.addingSeconds(1), {}, 42};
    const TemporaryRule instance{true, now.addingSeconds(1), {}, 42, started};
    struct Row
    {
        const char *name;
        TemporaryRule rule;
        std::optional<qint32> pid;
        std::optional<Date> pidStarted;
        Date at;
        bool applies;
    };
    const Row rows[] = {
        {"one second before expiry", anyProcess, 7, {}, now, true},
        {"at expiry", anyProcess, 7, {}, now.addingSeconds(1), false},
        {"after expiry", anyProcess, std::nullopt, {}, now.addingSeconds(2), false},
        {"no pid on the rule, flow without pid", anyProcess, std::nullopt, {}, now, true},
        {"bound, same pid", bound, 42, {}, now, true},
        {"bound by pid alone, any start time", bound, 42, started.addingSeconds(60), now, true},
        {"bound, other pid", bound, 43, {}, now, false},
        {"bound, flow without pid", bound, std::nullopt, {}, now, false},
        {"bound, same pid but expired", bound, 42, {}, now.addingSeconds(1), false},
        {"instance, same start", instance, 42, started, now, true},
        {"instance, start read again through a file", instance, 42,
         Date::fromSecondsSinceReference(started.secondsSinceReference()), now, true},
        {"instance, pid reused by a later process", instance, 42, started.addingSeconds(3), now,
         false},
        {"instance, a microsecond apart", instance, 42, started.addingSeconds(1e-6), now, false},
        {"instance, flow start unknown", instance, 42, {}, now, false},
        {"instance, other pid with the same start", instance, 43, started, now, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.rule.applies(row.pid, row.pidStarted, row.at), row.applies);
    }
}

TEST(TemporaryRule, PrunesRulesOfEndedProcessesAskingOncePerProcess)
{
    const Date expires = Date::fromSecondsSinceReference(10);
    const Date started = Date::fromSecondsSince1970(1'700'000'000.5);
    QMap<QString, TemporaryRule> rules{
        {u"process:a"_s, {true, expires, {}, 42}},
        {u"process:b"_s, {false, expires, {}, 42}},
        {u"process:c"_s, {true, expires, {}, 7}},
        {u"process:d"_s, {true, expires, {}, 7, started}},
        {u"process:e"_s, {true, expires, {}, {}}},
    };
    QList<std::pair<qint32, std::optional<Date>>> asked;
    // 42 has ended; 7 still runs, but no longer the process that started at `started`.
    const bool removed = TemporaryRule::pruneExited(rules, [&](qint32 pid, std::optional<Date> at) {
        asked.append({pid, at});
        return pid == 7 && !at;
    });
    EXPECT_TRUE(removed);
    EXPECT_EQ(rules.keys(), (QStringList{u"process:c"_s, u"process:e"_s}));
    EXPECT_EQ(asked.size(), 3);
    EXPECT_EQ(asked.count({42, std::nullopt}), 1);
    EXPECT_EQ(asked.count({7, started}), 1);

    QMap<QString, TemporaryRule> unbound{{u"process:e"_s, {true, expires, {}, {}}}};
    bool askedUnbound = false;
    EXPECT_FALSE(TemporaryRule::pruneExited(unbound, [&](qint32, std::optional<Date>) {
        askedUnbound = true;
        return false;
    }));
    EXPECT_EQ(unbound.size(), 1);
    EXPECT_FALSE(askedUnbound);
}
