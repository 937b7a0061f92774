#include "Protection/BlocklistSubscription.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

TEST(BlocklistSubscription, RoundTripsWithTheAddedDateSinceTheReferenceDate)
{
    const BlocklistSubscription subscription{u"sub-1a2b3c4d"_s, u"My list"_s,
                                             u"https://lists.example/hosts.txt"_s, false,
                                             Date::fromSecondsSinceReference(760'000'000)};
    const Result<QJsonValue> json = json::encode(subscription);
    ASSERT_TRUE(json.ok());
    EXPECT_EQ(json->toObject().value(u"added").toDouble(), 760'000'000.0);
    EXPECT_EQ(json::decode<BlocklistSubscription>(*json), subscription);
}

TEST(BlocklistSubscription, LeavesAbsentOptionalsOutAndRequiresIdNameAndUrl)
{
    const BlocklistSubscription on{u"sub-1a2b3c4d"_s, u"n"_s, u"https://a.example/"_s, {}, {}};
    EXPECT_EQ(json::encode(on)->toObject().keys(), (QStringList{u"id"_s, u"name"_s, u"url"_s}));
    EXPECT_EQ(json::decodeBytes<BlocklistSubscription>(
                  R"({"id":"sub-1a2b3c4d","name":"n","url":"https://a.example/","enabled":null})"),
              on);

    for (const QByteArray &broken :
         {QByteArray(R"({"name":"n","url":"u"})"), QByteArray(R"({"id":"i","url":"u"})"),
          QByteArray(R"({"id":"i","name":"n"})"),
          QByteArray(R"({"id":"i","name":"n","url":"u","enabled":1})")}) {
        SCOPED_TRACE(broken.toStdString());
        EXPECT_FALSE(json::decodeBytes<BlocklistSubscription>(broken).ok());
    }
}
