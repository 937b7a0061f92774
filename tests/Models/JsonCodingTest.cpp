#include "Models/JsonCoding.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

enum class Shade { light, dark };

struct Sample
{
    QString name;
    quint64 bytes = 0;
    std::optional<bool> enabled;
    std::optional<Date> at;
    std::optional<QUuid> id;
    QMap<QString, QList<Shade>> shades;
    std::optional<qint64> offset = std::nullopt;

    bool operator==(const Sample &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"name", self.name);
        visit(u"bytes", self.bytes);
        visit(u"enabled", self.enabled);
        visit(u"at", self.at);
        visit(u"id", self.id);
        visit(u"shades", self.shades);
        visit(u"offset", self.offset);
    }
};

} // namespace

template<>
struct zoradur::RawValues<Shade>
{
    static constexpr std::array table{std::pair{Shade::light, u"light"},
                                      std::pair{Shade::dark, u"dark"}};
};

TEST(JsonCoding, RoundTripsARecordAndLeavesAbsentOptionalsOut)
{
    Sample sample{u"one"_s, 18'000'000'000'000'000'000ull, std::nullopt,
                  Date::fromSecondsSinceReference(12.5),
                  QUuid::fromString(u"6f1c2a3e-0000-4000-8000-00000000abcd"_s),
                  {{u"k"_s, {Shade::dark, Shade::light}}}};
    const Result<QJsonValue> json = json::encode(sample);
    ASSERT_TRUE(json.ok());
    const QJsonObject object = json->toObject();
    EXPECT_FALSE(object.contains(u"enabled"));
    EXPECT_EQ(object.value(u"at").toDouble(), 12.5);
    EXPECT_EQ(object.value(u"id").toString(), u"6F1C2A3E-0000-4000-8000-00000000ABCD"_s);
    EXPECT_EQ(json::decode<Sample>(*json), sample);
}

TEST(JsonCoding, RefusesMissingRequiredKeysAndWrongTypes)
{
    struct Row
    {
        const char *name;
        QByteArray json;
        QString error;
    };
    const Row rows[] = {
            {"missing required", R"({"bytes":1,"shades":{}})",
             u"The value at “name” is missing."_s},
            {"null required", R"({"name":null,"bytes":1,"shades":{}})",
             u"The value at “name” is missing."_s},
            {"wrong type", R"({"name":"a","bytes":1,"enabled":"yes","shades":{}})",
             u"The value at “enabled” is not a Boolean."_s},
            {"negative count", R"({"name":"a","bytes":-1,"shades":{}})",
             u"The value at “bytes” is not a whole number in range."_s},
            {"fractional count", R"({"name":"a","bytes":1.5,"shades":{}})",
             u"The value at “bytes” is not a whole number in range."_s},
            {"unknown enum", R"({"name":"a","bytes":1,"shades":{"k":["dim"]}})",
             u"The value at “shades.k.0” is not one of the known values."_s},
            {"short uuid", R"({"name":"a","bytes":1,"id":"6F1C2A3E","shades":{}})",
             u"The value at “id” is not an identifier."_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const Result<Sample> decoded = json::decodeBytes<Sample>(row.json);
        ASSERT_FALSE(decoded.ok());
        EXPECT_EQ(decoded.message(), row.error);
    }
}

TEST(JsonCoding, ReadsNullOptionalsAsAbsentAndUuidsInEitherCase)
{
    const Result<Sample> decoded = json::decodeBytes<Sample>(
            R"({"name":"a","bytes":2,"enabled":null,"id":"6f1c2a3e-0000-4000-8000-00000000abcd","shades":{}})");
    ASSERT_TRUE(decoded.ok());
    EXPECT_FALSE(decoded->enabled.has_value());
    EXPECT_EQ(decoded->id, QUuid::fromString(u"6F1C2A3E-0000-4000-8000-00000000ABCD"_s));
}

TEST(JsonCoding, CodesDatesAsTheFileAsks)
{
    const Date date = Date::fromSecondsSince1970(978307200.0 + 60.0);
    EXPECT_EQ(json::encode(date, {DateCoding::secondsSinceReference})->toDouble(), 60.0);
    EXPECT_EQ(json::encode(date, {DateCoding::secondsSince1970})->toDouble(), 978307260.0);
    EXPECT_EQ(json::encode(date, {DateCoding::iso8601})->toString(),
              u"2001-01-01T00:01:00Z"_s);
}

TEST(JsonCoding, FailsToWriteARealThatIsNotFinite)
{
    const Result<QJsonValue> json = json::encode(std::numeric_limits<double>::infinity());
    EXPECT_FALSE(json.ok());
}

TEST(JsonCoding, ListsFieldNamesInDeclarationOrder)
{
    EXPECT_EQ(json::fieldNames<Sample>(),
              (QStringList{u"name"_s, u"bytes"_s, u"enabled"_s, u"at"_s, u"id"_s, u"shades"_s,
                           u"offset"_s}));
}

// The bytes written straight from the records are the bytes Qt's writer gives for the same
// values: members in its key order, its escapes, its numbers, absent optionals left out.
TEST(JsonCoding, WritesTheBytesQtWouldWrite)
{
    struct Row
    {
        const char *name;
        Sample sample;
    };
    const QString unpaired = QString(QChar(0xD800)) + u"x"_s;
    const Row rows[] = {
        {"plain texts, whole numbers", {u"one"_s, 0, true, std::nullopt, std::nullopt, {}}},
        {"escapes and control characters",
         {u"a \"quoted\" \\ path\n\ttab \u0001 \u007f"_s, 42, false, std::nullopt, std::nullopt,
          {}}},
        {"non-ASCII texts and keys",
         {u"Café ☕ 𝄞"_s, 1, std::nullopt, std::nullopt, std::nullopt,
          {{u"é"_s, {Shade::dark}}, {u"B"_s, {}}, {u"a"_s, {Shade::light, Shade::dark}},
           {u"ab"_s, {}}}}},
        {"an unpaired surrogate", {unpaired, 1, std::nullopt, std::nullopt, std::nullopt, {}}},
        {"the largest whole count and one past it",
         {QString(), 9'223'372'036'854'775'807ull, std::nullopt,
          Date::fromSecondsSinceReference(-0.0), std::nullopt, {}}},
        {"a count kept as a real", {QString(), 18'000'000'000'000'000'000ull, std::nullopt,
                                    Date::fromSecondsSinceReference(1e16), std::nullopt, {}}},
        {"reals in their shortest form",
         {u"x"_s, 10'000'000'000'000'000ull, std::nullopt, Date::fromSecondsSinceReference(0.1),
          QUuid::fromString(u"6f1c2a3e-0000-4000-8000-00000000abcd"_s), {}}},
        {"a fraction of a second", {u"x"_s, 3, std::nullopt,
                                    Date::fromSecondsSinceReference(787'000'000.123456),
                                    std::nullopt, {}}},
        {"negative whole numbers", {u"x"_s, 3, std::nullopt, std::nullopt, std::nullopt, {}, -90}},
        {"the smallest whole number", {u"x"_s, 3, std::nullopt, std::nullopt, std::nullopt, {},
                                       std::numeric_limits<qint64>::min()}},
    };
    QList<Sample> all;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const Result<QByteArray> written = json::encodeBytes(row.sample);
        ASSERT_TRUE(written.ok());
        EXPECT_EQ(*written, json::compactBytes(*json::encode(row.sample)));
        EXPECT_EQ(json::decodeBytes<Sample>(*written), row.sample);
        all.append(row.sample);
    }
    EXPECT_EQ(*json::encodeBytes(all), json::compactBytes(*json::encode(all)));
    const QMap<QString, Sample> byName{{u"z"_s, all.first()}, {u"Z"_s, all.last()}};
    EXPECT_EQ(*json::encodeBytes(byName), json::compactBytes(*json::encode(byName)));

    Sample infinite;
    infinite.at = Date::fromSecondsSinceReference(std::numeric_limits<double>::infinity());
    EXPECT_FALSE(json::encodeBytes(QList<Sample>{infinite}).ok());
}
