#include "Models/Date.h"
#include "Models/Saturating.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

TEST(Date, ConvertsBetweenTheTwoEpochs)
{
    const Date reference = Date::fromSecondsSinceReference(0.0);
    EXPECT_DOUBLE_EQ(reference.secondsSince1970(), 978307200.0);
    const Date withFraction = Date::fromSecondsSince1970(1'700'000'000.25);
    EXPECT_DOUBLE_EQ(withFraction.secondsSinceReference(), 1'700'000'000.25 - 978307200.0);
}

TEST(Date, WritesIsoInUtcWithMillisecondsOnlyWhenThereIsAFraction)
{
    EXPECT_EQ(Date::fromSecondsSinceReference(0.0).toIso8601(), u"2001-01-01T00:00:00Z"_s);
    EXPECT_EQ(Date::fromSecondsSince1970(1.5).toIso8601(), u"1970-01-01T00:00:01.500Z"_s);
}

TEST(Date, ReadsIsoWithZonesAndLongFractions)
{
    struct Row
    {
        const char *text;
        std::optional<double> seconds;
    };
    const Row rows[] = {
            {"2001-01-01T00:00:00Z", 978307200.0},
            {"2001-01-01T01:00:00+01:00", 978307200.0},
            {"1970-01-01T00:00:01.250Z", 1.25},
            {"1970-01-01T00:00:01.123456Z", 1.123456},
            {"2001-01-01T00:00:00", std::nullopt}, // no zone: a different moment everywhere
            {"2001-01-01", std::nullopt},
            {"not a date", std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        const auto parsed = Date::fromIso8601(QString::fromLatin1(row.text));
        ASSERT_EQ(parsed.has_value(), row.seconds.has_value());
        if (parsed) {
            EXPECT_NEAR(parsed->secondsSince1970(), *row.seconds, 1e-6);
        }
    }
}

TEST(Saturating, ClampsRealsToTheCountRange)
{
    constexpr quint64 max = std::numeric_limits<quint64>::max();
    EXPECT_EQ(saturatingU64(-1.0), 0u);
    EXPECT_EQ(saturatingU64(std::numeric_limits<double>::quiet_NaN()), 0u);
    EXPECT_EQ(saturatingU64(12.9), 12u);
    EXPECT_EQ(saturatingU64(18446744073709551616.0), max);
    EXPECT_EQ(saturatingU64(std::numeric_limits<double>::infinity()), max);
    EXPECT_EQ(saturatingAdd(max, 1), max);
    EXPECT_EQ(saturatingSub(3, 5), 0u);
    EXPECT_EQ(roundedU64(2.5), 3u);
}
