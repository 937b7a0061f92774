#include "Models/TrafficFormat.h"

#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <limits>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale german(QLocale::German, QLocale::Germany);
// Writes its numbers with Arabic-Indic digits.
const QLocale arabic(QLocale::Arabic, QLocale::Egypt);

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double twoTo64 = 18446744073709551616.0;

} // namespace

TEST(TrafficFormat, BytesRoundToTheUnitsStep)
{
    struct Row
    {
        quint64 count;
        QString english;
        QString german;
    };
    const Row rows[] = {
        {0, u"0 B"_s, u"0 B"_s},
        {999, u"999 B"_s, u"999 B"_s},
        {1'000, u"1 KB"_s, u"1 KB"_s},
        {1'499, u"1 KB"_s, u"1 KB"_s},
        {1'500, u"2 KB"_s, u"2 KB"_s},
        {999'499, u"999 KB"_s, u"999 KB"_s},
        {999'500, u"1 MB"_s, u"1 MB"_s},
        {1'250'000, u"1.3 MB"_s, u"1,3 MB"_s},
        {1'949'999, u"1.9 MB"_s, u"1,9 MB"_s},
        {999'949'999, u"999.9 MB"_s, u"999,9 MB"_s},
        {999'950'000, u"1 GB"_s, u"1 GB"_s},
        {1'500'000'000, u"1.5 GB"_s, u"1,5 GB"_s},
        {1'050'000'000, u"1.05 GB"_s, u"1,05 GB"_s},
        {12'345'678'901, u"12.35 GB"_s, u"12,35 GB"_s},
        {999'994'999'999, u"999.99 GB"_s, u"999,99 GB"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.count);
        EXPECT_EQ(TrafficFormat::bytes(row.count, english), row.english);
        EXPECT_EQ(TrafficFormat::bytes(row.count, german), row.german);
    }
}

TEST(TrafficFormat, TerabytesAndOtherDigitsUseTheLocalesOwnStyle)
{
    EXPECT_EQ(TrafficFormat::bytes(2'000'000'000'000, english), u"2.00 TB"_s);
    EXPECT_EQ(TrafficFormat::bytes(2'500'000'000'000, german), u"2,50 TB"_s);
    // The largest counts are capped rather than overflowing the locale's formatter.
    EXPECT_TRUE(
        TrafficFormat::bytes(std::numeric_limits<quint64>::max(), english).endsWith(u" EB"_s));

    EXPECT_EQ(TrafficFormat::bytes(7, arabic), arabic.toString(7) + u" B"_s);
    const QString megabytes = TrafficFormat::bytes(1'250'000, arabic);
    EXPECT_EQ(megabytes, arabic.formattedDataSize(1'250'000, 2, QLocale::DataSizeSIFormat));
    EXPECT_FALSE(megabytes.contains(u'1'));
}

TEST(TrafficFormat, BitRatesRoundHalfAwayFromZero)
{
    struct Row
    {
        double bytesPerSecond;
        QString english;
        QString german;
    };
    const Row rows[] = {
        {0.0, u"0 bps"_s, u"0 bps"_s},
        {100.0, u"800 bps"_s, u"800 bps"_s},
        {1'250.0, u"10 kbps"_s, u"10 kbps"_s},
        {124'937.5, u"1.0 Mbps"_s, u"1,0 Mbps"_s}, // 999,500 bits: not below the kbps limit
        {125'000.0, u"1.0 Mbps"_s, u"1,0 Mbps"_s},
        {156'250.0, u"1.3 Mbps"_s, u"1,3 Mbps"_s}, // 1.25 Mbps
        {1'500'000.0, u"12.0 Mbps"_s, u"12,0 Mbps"_s},
        {125'000'000.0, u"1.00 Gbps"_s, u"1,00 Gbps"_s},
        {131'250'000.0, u"1.05 Gbps"_s, u"1,05 Gbps"_s},
        {187'500'000.0, u"1.50 Gbps"_s, u"1,50 Gbps"_s},
        {156'250'000'000.0, u"1,250.00 Gbps"_s, u"1.250,00 Gbps"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.bytesPerSecond);
        EXPECT_EQ(TrafficFormat::bitRate(row.bytesPerSecond, english), row.english);
        EXPECT_EQ(TrafficFormat::bitRate(row.bytesPerSecond, german), row.german);
    }
    EXPECT_EQ(TrafficFormat::bitRate(125'000.0, arabic), arabic.toString(1.0, 'f', 1) + u" Mbps"_s);
}

TEST(TrafficFormat, CompactRatesStayWhole)
{
    struct Row
    {
        double bytesPerSecond;
        bool bits;
        QString text;
    };
    const Row rows[] = {
        {0.0, false, u"0 B/s"_s},          {999.4, false, u"999 B/s"_s},
        {999.5, false, u"1 KB/s"_s},       {1'234'567.0, false, u"1 MB/s"_s},
        {1'500'000.0, false, u"2 MB/s"_s}, {998'600'000.0, false, u"999 MB/s"_s},
        {1e15, false, u"999 GB/s"_s},      {infinity, false, u"—"_s},
        {notANumber, false, u"—"_s},       {-1.0, false, u"—"_s},
        {125'000.0, true, u"1 Mbps"_s},    {100.0, true, u"800 bps"_s},
        {1e15, true, u"999 Gbps"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(TrafficFormat::compactRate(row.bytesPerSecond, row.bits, english), row.text);
        EXPECT_EQ(TrafficFormat::compactRate(row.bytesPerSecond, row.bits, german), row.text);
    }
    EXPECT_EQ(TrafficFormat::compactRate(42.0, false, arabic), arabic.toString(42) + u" B/s"_s);
}

TEST(TrafficFormat, RatesFollowTheBitsChoiceOnEveryCall)
{
    test::TemporaryFolder folder;
    UserDefaults defaults(folder.file(u"defaults.ini"_s));

    // Missing means bytes.
    EXPECT_EQ(TrafficFormat::rate(1'250'000.0, defaults, english), u"1.3 MB/s"_s);
    EXPECT_EQ(TrafficFormat::rate(1'250'000.0, defaults, german), u"1,3 MB/s"_s);
    EXPECT_EQ(TrafficFormat::rate(999.9, defaults, english), u"999 B/s"_s);

    defaults.set(TrafficFormat::menuBitsKey, true);
    EXPECT_EQ(defaults.value(u"menu.bits"_s), QVariant(true));
    EXPECT_EQ(TrafficFormat::rate(1'250'000.0, defaults, english), u"10.0 Mbps"_s);
    EXPECT_EQ(TrafficFormat::rate(1'250'000.0, defaults, german), u"10,0 Mbps"_s);

    defaults.set(TrafficFormat::menuBitsKey, false);
    EXPECT_EQ(TrafficFormat::rate(1'250'000.0, defaults, english), u"1.3 MB/s"_s);
}

TEST(TrafficFormat, RatesThatCannotBeShownGiveADash)
{
    test::TemporaryFolder folder;
    UserDefaults defaults(folder.file(u"defaults.ini"_s));
    for (const bool bits : {false, true}) {
        defaults.set(TrafficFormat::menuBitsKey, bits);
        for (const double value : {infinity, notANumber, -1.0, twoTo64}) {
            SCOPED_TRACE(value);
            EXPECT_EQ(TrafficFormat::rate(value, defaults, english), u"—"_s);
        }
    }
    EXPECT_EQ(TrafficFormat::bitRate(-0.5, english), u"—"_s);
}
