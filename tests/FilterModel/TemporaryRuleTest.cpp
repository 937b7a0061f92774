#include "FilterModel/TemporaryRule.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

TEST(TemporaryRule, RoundTripsAndLeavesAbsentOwnershipAndPidOut)
{
    const TemporaryRule owned{true, Date::fromSecondsSinceReference(1000.5),
                              QUuid::fromString(u"6f1c2a3e-0000-4000-8000-00000000abcd"_s), 4242};
    const Result<QJsonValue> json = json::encode(owned);
    ASSERT_TRUE(json.ok());
    EXPECT_EQ(json->toObject().value(u"ownership").toString(),
              u"6F1C2A3E-0000-4000-8000-00000000ABCD"_s);
    EXPECT_EQ(json->toObject().value(u"pid").toInteger(), 4242);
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
    const TemporaryRule anyProcess{true, now.addingSeconds(1), {}, {}};
    const TemporaryRule bound{true, now.addingSeconds(1), {}, 42};
    struct Row
    {
        const char *name;
        TemporaryRule rule;
        std::optional<qint32> pid;
        Date at;
        bool applies;
    };
    const Row rows[] = {
        {"one second before expiry", anyProcess, 7, now, true},
        {"at expiry", anyProcess, 7, now.addingSeconds(1), false},
        {"after expiry", anyProcess, std::nullopt, now.addingSeconds(2), false},
        {"no pid on the rule, flow without pid", anyProcess, std::nullopt, now, true},
        {"bound, same pid", bound, 42, now, true},
        {"bound, other pid", bound, 43, now, false},
        {"bound, flow without pid", bound, std::nullopt, now, false},
        {"bound, same pid but expired", bound, 42, now.addingSeconds(1), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.rule.applies(row.pid, row.at), row.applies);
    }
}
