#include "Models/NetworkSession.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

TEST(NetworkSession, ConstructorLeavesSignatureAndStartAbsent)
{
    const QUuid budget = QUuid::fromString(u"6F1C2A3E-0000-4000-8000-00000000ABCD"_s);
    const NetworkSession session(u"Home"_s, 10, 20, true, 5, 1, budget);
    EXPECT_EQ(session.name, u"Home"_s);
    EXPECT_EQ(session.received, 10u);
    EXPECT_EQ(session.sent, 20u);
    EXPECT_EQ(session.identified, true);
    EXPECT_EQ(session.local, 5u);
    EXPECT_EQ(session.unattributed, 1u);
    EXPECT_EQ(session.budgetSession, budget);
    EXPECT_FALSE(session.routeSignature);
    EXPECT_FALSE(session.since);
}

TEST(NetworkSession, RoundTripsAndWritesOnlyPresentFields)
{
    NetworkSession session(u"Office"_s, 1, 2);
    const Result<QJsonValue> bare = json::encode(session);
    ASSERT_TRUE(bare.ok());
    EXPECT_EQ(bare->toObject().keys(), (QStringList {u"name"_s, u"received"_s, u"sent"_s}));

    session.routeSignature = u"sig"_s;
    session.since = Date::fromSecondsSinceReference(42.0);
    session.budgetSession = QUuid::fromString(u"6f1c2a3e-0000-4000-8000-00000000abcd"_s);
    const Result<QJsonValue> full = json::encode(session);
    ASSERT_TRUE(full.ok());
    EXPECT_EQ(full->toObject().value(u"since").toDouble(), 42.0);
    EXPECT_EQ(full->toObject().value(u"budgetSession").toString(),
              u"6F1C2A3E-0000-4000-8000-00000000ABCD"_s);
    EXPECT_EQ(json::decode<NetworkSession>(*full), session);
}

TEST(NetworkSession, RefusesMissingRequiredKeysAndWrongTypes)
{
    struct Row
    {
        const char *name;
        QByteArray json;
        bool decodes;
    };
    const Row rows[] = {
        {"nulls read as absent", R"({"name":"a","received":1,"sent":2,"local":null})", true},
        {"missing name", R"({"received":1,"sent":2})", false},
        {"missing sent", R"({"name":"a","received":1})", false},
        {"text count", R"({"name":"a","received":"1","sent":2})", false},
        {"wrong optional", R"({"name":"a","received":1,"sent":2,"identified":1})", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(json::decodeBytes<NetworkSession>(row.json).ok(), row.decodes);
    }
}
