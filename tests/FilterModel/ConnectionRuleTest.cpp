#include "FilterModel/ConnectionRule.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

ConnectionRule plainRule()
{
    return ConnectionRule{QUuid::fromString(u"0a1b2c3d-4e5f-4a6b-8c7d-8e9fa0b1c2d3"_s),
                          u"process:curl"_s,
                          u"example.com"_s,
                          u""_s,
                          u"any"_s,
                          false,
                          u"Work"_s,
                          std::nullopt,
                          std::nullopt,
                          std::nullopt};
}

} // namespace

TEST(ConnectionRule, RoundTripsEveryFieldWithDatesSinceTheReferenceDate)
{
    ConnectionRule rule = plainRule();
    rule.host = u"10.0.0.0/8"_s;
    rule.port = u"443"_s;
    rule.allowed = true;
    rule.expires = Date::fromSecondsSinceReference(700'000'000.25);
    rule.transport = u"udp"_s;
    rule.exact = true;

    const Result<QJsonValue> json = json::encode(rule);
    ASSERT_TRUE(json.ok());
    const QJsonObject object = json->toObject();
    EXPECT_EQ(object.value(u"id").toString(), u"0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3"_s);
    EXPECT_EQ(object.value(u"expires").toDouble(), 700'000'000.25);
    EXPECT_EQ(json::decode<ConnectionRule>(*json), rule);
}

TEST(ConnectionRule, WritesOnlyTheSevenRequiredKeysWhenOptionalsAreAbsent)
{
    const Result<QJsonValue> json = json::encode(plainRule());
    ASSERT_TRUE(json.ok());
    EXPECT_EQ(json->toObject().keys(),
              (QStringList{u"allowed"_s, u"app"_s, u"direction"_s, u"host"_s, u"id"_s, u"port"_s,
                           u"profile"_s}));

    QJsonObject withNulls = json->toObject();
    for (const QString &key : {u"expires"_s, u"transport"_s, u"exact"_s})
        withNulls.insert(key, QJsonValue::Null);
    EXPECT_EQ(json::decode<ConnectionRule>(withNulls), plainRule());
}

TEST(ConnectionRule, FailsWhenARequiredKeyIsMissingOrAValueHasTheWrongType)
{
    const QJsonObject valid = json::encode(plainRule())->toObject();
    for (const QString &key : json::fieldNames<ConnectionRule>().first(7)) {
        SCOPED_TRACE(key.toStdString());
        QJsonObject broken = valid;
        broken.remove(key);
        const Result<ConnectionRule> decoded = json::decode<ConnectionRule>(broken);
        ASSERT_FALSE(decoded.ok());
        EXPECT_EQ(decoded.message(), u"The value at “%1” is missing."_s.arg(key));
    }

    struct Row
    {
        const char *name;
        QString key;
        QJsonValue value;
    };
    const Row rows[] = {
        {"port as a number", u"port"_s, 443},
        {"allowed as text", u"allowed"_s, u"true"_s},
        {"exact as text", u"exact"_s, u"true"_s},
        {"id not a UUID", u"id"_s, u"rule-1"_s},
        {"expires as ISO text", u"expires"_s, u"2025-01-01T00:00:00Z"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QJsonObject broken = valid;
        broken.insert(row.key, row.value);
        EXPECT_FALSE(json::decode<ConnectionRule>(broken).ok());
    }
}

TEST(ConnectionRule, KeepsDecodedTextsAsWritten)
{
    // Canonical forms are the constructor's business; a decoded rule matches only what it says.
    const Result<ConnectionRule> decoded = json::decodeBytes<ConnectionRule>(
        R"({"id":"0a1b2c3d-4e5f-4a6b-8c7d-8e9fa0b1c2d3","app":"a","host":" Example.COM. ",)"
        R"("port":"","direction":"any","allowed":true,"profile":"Work","transport":"QUIC"})");
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded->host, u" Example.COM. "_s);
    EXPECT_EQ(decoded->transport, u"QUIC"_s);
}
